/*
 * Supplies both ends of the DOCX reader tests: it packs XML strings into DOCX bytes in memory, and
 * prints a document model as text for comparison. Build swaps placeholders such as {H1} or
 * {L:name} for relationship ids while it writes the parts, so the main document goes out last.
 * Dump prints the stories, with DumpParas recursing through table cells, while DumpSheet prints
 * defaults, styles, list levels and paragraph references and hands the document properties to
 * DumpProps. The property formatters return fragments that start with a blank, or an empty string
 * when nothing is set, so callers join them without checks. Changing the wording, order or number
 * format of a fragment changes the expected texts that contain it.
 */
#include "tests/formats/docx/DocxTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVTableProps.h"
#include "package/OPC_DOCX.h"

namespace docxtest {

using namespace qmv;

// The body goes in as it stands, without escaping, so it must be well-formed XML. Just the
// prefixes w and r are declared; a body that uses another prefix has to declare it itself.
std::string Document(const std::string& ABody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\"" + kW +
         "\" xmlns:r=\"" + kR + "\"><w:body>" + ABody + "</w:body></w:document>";
}

namespace {

// Replaces each occurrence in place. The search goes on behind the inserted text, so a replacement
// that contains the searched text is not expanded again and the loop ends.
void Replace(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// %g drops trailing zeros and keeps six significant digits: 12.0 prints as "12" and 11.50 as
// "11.5". Tiny differences left by unit conversion therefore do not show in a dump.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Pads to six digits but does not cut longer values: 0x1F gives "00001F", while 0xFF000000 gives
// all eight digits.
std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", v);
  return buf;
}

// Prints the character properties that are present in this set, in a fixed order and not in the
// order they are stored. A null set gives an empty string, the same as a set without any of these
// properties. Revisions are not part of the output; callers add them.
std::string Chpx(const TQMVCHPX* c) {
  if (!c) return "";
  std::string s;
  // Find returns a negative index for a property that is absent. Testing presence before reading
  // the value keeps "not set" apart from "set to off".
  auto has = [&](TQMVChpId id) { return c->Find(id) >= 0; };
  // Bold and italic have three outcomes: nothing when unset, " b" when on and " b0" when
  // explicitly off, as when a run cancels the bold of its style. The strike, caps, hidden and
  // border marks tell just that the property is present.
  if (has(qmciBold)) s += c->GetBold() ? " b" : " b0";
  if (has(qmciItalic)) s += c->GetItalic() ? " i" : " i0";
  if (has(qmciStrikeThrough)) s += " strike";
  if (has(qmciUnderline)) s += " u=" + std::to_string(int(c->GetUnderline()));
  if (has(qmciSize)) s += " sz=" + Num(c->GetSize());
  if (has(qmciFontName)) s += " font=" + ToUtf8(c->GetAsString(qmciFontName));
  if (has(qmciColor)) s += " color=" + Hex(c->GetColor());
  if (has(qmciFillColor)) s += " fill=" + Hex(c->GetFillColor());
  if (has(qmciSubSuperscript)) s += " vert=" + std::to_string(int(c->GetSubSuperscript()));
  if (has(qmciSmallCaps)) s += " smallcaps";
  if (has(qmciAllCaps)) s += " caps";
  if (has(qmciHidden)) s += " hidden";
  if (has(qmciHighlightColor)) s += " hl=" + std::to_string(int(c->GetHighlightColor()));
  if (has(qmciBorder)) s += " border";
  return s;
}

// The counterpart of Chpx for paragraphs: values appear if the paragraph properties hold them
// directly. The style is not printed here; SheetParas does that.
std::string Papx(const TQMVPAPX* p, bool ASkipEmpty) {
  if (!p) return "";
  std::string s;
  auto has = [&](TQMVPapId id) { return p->Has(id); };
  if (has(qmpiAlignment)) s += " align=" + std::to_string(int(p->GetAlignment()));
  if (has(qmpiIndentLeft)) s += " left=" + Num(p->GetIndentLeft());
  if (has(qmpiIndentRight)) s += " right=" + Num(p->GetIndentRight());
  if (has(qmpiIndentFirstLine)) s += " first=" + Num(p->GetIndentFirstLine());
  if (has(qmpiIndentHanging)) s += " hanging=" + Num(p->GetIndentHanging());
  if (has(qmpiSpaceBefore)) s += " before=" + Num(p->GetSpaceBefore());
  if (has(qmpiSpaceAfter)) s += " after=" + Num(p->GetSpaceAfter());
  if (has(qmpiLineSpacing)) s += " line=" + Num(p->GetLineSpacing());
  if (has(qmpiLineSpacingType)) s += " rule=" + std::to_string(int(p->GetLineSpacingType()));
  if (has(qmpiColor)) s += " shd=" + Hex(p->GetColor());
  if (has(qmpiKeepNext)) s += " keepnext";
  if (has(qmpiPageBreakBefore)) s += p->GetPageBreakBefore() ? " pagebb" : " pagebb=0";
  if (has(qmpiOutlineLevel)) s += " outline=" + std::to_string(p->GetOutlineLevel());
  if (has(qmpiBorderTop)) s += " btop=" + Num(p->GetBorderTop()->Width);
  // An explicit but empty tab list prints " tabs=0" unless ASkipEmpty is set. With the flag, such
  // a list looks the same as no list, so a model can be compared with its saved and reread copy.
  if (has(qmpiTabStops) && !(ASkipEmpty && p->GetTabStops()->Count() == 0))
    s += " tabs=" + std::to_string(p->GetTabStops()->Count());
  // The direction flag is read as a plain member and not looked up by id, so a false value prints
  // nothing.
  if (p->RTL) s += " rtl";
  if (p->GetRevision()) s += " pfmt";
  // The paragraph mark has character properties and a revision of its own. The revision is printed
  // separately because Chpx leaves it out.
  if (const TQMVRevisionData* m = p->GetCHPX() ? p->GetCHPX()->GetRevision() : nullptr)
    s += " mark-rev" + std::to_string(int(m->GetRevType()));
  // A mark whose set holds none of the printed properties still gives " mark{ }", so its presence
  // shows. With bold set it reads " mark{ b }".
  if (p->GetCHPX()) s += " mark{" + Chpx(p->GetCHPX()) + " }";
  return s;
}

// Lengths in twips, as the file keeps them.
std::string Len(double v) { return std::to_string(std::lround(v * 20)); }

// Gives one complete line, line break included, unlike the fragment formatters. Margins run left,
// top, right, bottom. A page of 612 by 792 points prints as "section 12240x15840". A page number
// start of 0 counts as set and is printed; a negative one means there is none.
std::string Sep(const TQMVSEP& s) {
  return "section " + Len(s.GetPageWidth()) + "x" + Len(s.GetPageHeight()) + " marg " + Len(s.GetMargLeft()) + "," +
         Len(s.GetMargTop()) + "," + Len(s.GetMargRight()) + "," + Len(s.GetMargBottom()) + " hf " +
         Len(s.GetMargHeader()) + "," + Len(s.GetMargFooter()) + " cols " + std::to_string(s.GetCols().Count()) +
         " type " + std::to_string(int(s.GetType_())) + (s.GetTitlePg() ? " titlepg" : "") +
         (s.GetPageNumStart() >= 0 ? " start " + std::to_string(s.GetPageNumStart()) : "") +
         (s.GetBiDi() ? " bidi" : "") + "\n";
}

// A border: style, width (eighths of a point in the schema's range for lines), colour, space.
std::string Bdr(const char* AName, const TQMVDocPropBorder* b) {
  // A null border prints nothing, but a border of style stbNil still prints its style number, so
  // "no border given" and "border switched off" stay distinct.
  if (!b) return "";
  std::string s = std::string(" ") + AName + "=" + std::to_string(int(b->Style));
  // The width is rounded to whole eighths and held between 2 and 96 of them, so that a model width
  // and its saved form print alike. A width of 0.1 becomes 0.8, rounds to 1, is raised to 2 and
  // prints as 0.25; a width of 20 becomes 160, is cut to 96 and prints as 12.
  if (b->Style != stbNil)
    s += "/" + Num(std::clamp(std::nearbyint(b->Width * 8), 2.0, 96.0) / 8) + "/" + Hex(b->Color) + "/" + Num(b->Space);
  return s;
}

// A table's own formatting (what its style gives is the style's).
std::string Tapx(const TQMVTAPX& tp) {
  // Tests for the property in this set itself, so that a value coming from the table style does
  // not show up as the table's own.
  auto own = [&](TQMVTapId AId) { return tp.Find(AId) >= 0; };
  std::string s;
  if (tp.GetStyle()) s += " style=" + ToUtf8(tp.GetStyle()->GetId());
  if (own(qmtiAlignment)) s += " jc=" + std::to_string(int(tp.GetAlignment()));
  if (own(qmtiIndent)) s += " ind=" + Num(tp.GetIndent());
  // The order of this list, and of the border list below, is the print order.
  const std::pair<TQMVTapId, const char*> margs[] = {
      {qmtiCellMargLeft, "ml"}, {qmtiCellMargTop, "mt"}, {qmtiCellMargRight, "mr"}, {qmtiCellMargBottom, "mb"}};
  for (const auto& [id, name] : margs)
    if (own(id)) s += std::string(" ") + name + "=" + Num(tp.GetAsFloat(id));
  const std::pair<TQMVTapId, const char*> sides[] = {{qmtiBorderLeft, "bl"},        {qmtiBorderTop, "bt"},
                                                     {qmtiBorderRight, "br"},       {qmtiBorderBottom, "bb"},
                                                     {qmtiBorderInsideHoriz, "bh"}, {qmtiBorderInsideVert, "bv"}};
  for (const auto& [id, name] : sides)
    if (own(id)) s += Bdr(name, tp.GetBorder(id));
  // Caption, look and cell spacing have no lookup by id here; an empty caption or a negative
  // number stands for "not set". A look or a spacing of 0 is therefore printed.
  if (!tp.GetCaption().empty()) s += " caption=\"" + ToUtf8(tp.GetCaption()) + "\"";
  if (tp.GetLook() >= 0) s += " look=" + std::to_string(tp.GetLook());
  if (tp.GetCellSpacing() >= 0) s += " spacing=" + Num(tp.GetCellSpacing());
  // Raw values, the horizontal anchor, position code and offset first, then the same three for the
  // vertical direction.
  if (const TTAPXFloating* f = tp.GetFloating())
    s += " float=" + std::to_string(f->HorzAnchor) + "," + std::to_string(f->TblpXSpec) + "," + std::to_string(f->TblpX) +
         "," + std::to_string(f->VertAnchor) + "," + std::to_string(f->TblpYSpec) + "," + std::to_string(f->TblpY);
  return s;
}

// The borders of a row or cell.
std::string Borders(const TQMVTableBorderProps& p) {
  // Sides without a border drop out because Bdr returns an empty string for null. The inside
  // borders come last, under the same short names that Tapx uses.
  return Bdr("bl", p.GetBorders().GetLeft()) + Bdr("bt", p.GetBorders().GetTop()) + Bdr("br", p.GetBorders().GetRight()) +
         Bdr("bb", p.GetBorders().GetBottom()) + Bdr("bh", p.GetBorderInsideHoriz()) + Bdr("bv", p.GetBorderInsideVert());
}

// The borders, diagonals, fill and margins of a cell or of a table style's cells.
std::string CellFormat(const TQMVTableCellProps& cp) {
  // A fill of 0xFF000000 stands for "no fill" and is left out, whereas plain black, 0x000000,
  // prints as "fill=000000". Margins are tested through their own set flags and not by value, so a
  // margin explicitly set to 0 still prints as "ml=0".
  return Borders(cp) + Bdr("tl2br", cp.GetBorderTl2br()) + Bdr("tr2bl", cp.GetBorderTr2bl()) +
         (cp.GetFillColor() != 0xFF000000u ? " fill=" + Hex(cp.GetFillColor()) : "") +
         (cp.GetMargLeftSet() ? " ml=" + Num(cp.GetMargLeft()) : "") +
         (cp.GetMargTopSet() ? " mt=" + Num(cp.GetMargTop()) : "") +
         (cp.GetMargRightSet() ? " mr=" + Num(cp.GetMargRight()) : "") +
         (cp.GetMargBottomSet() ? " mb=" + Num(cp.GetMargBottom()) : "");
}

// A form field's kind, instruction and data.
std::string FormData(const TQMVComplexField& F) {
  // Enabled is the silent case and "disabled" the printed one, so an ordinary field stays short.
  std::string s = std::to_string(int(F.Type_())) + " \"" + ToUtf8(F.InstrText()) + "\" name=" + ToUtf8(F.Name()) +
                  (F.Enabled() ? "" : " disabled") + (F.CalcOnExit() ? " calc" : "");
  for (const UString* t : {&F.EntryMacro(), &F.ExitMacro(), &F.HelpText(), &F.StatusText()})
    if (!t->empty()) s += " \"" + ToUtf8(*t) + "\"";
  // The kind of data is told by which accessor returns a pointer; the others must return null for
  // their block to be skipped.
  if (const TQMVComplexFieldText* d = F.Data().Text())
    s += " text default=" + ToUtf8(d->Default_()) + " format=" + ToUtf8(d->Format()) + " max=" +
         std::to_string(d->MaxLength()) + " type=" + std::to_string(int(d->TextType()));
  if (const TQMVComplexFieldCheckBox* d = F.Data().CheckBox())
    s += std::string(" check") + (d->Checked() ? " checked" : "") + (d->Default_() ? " default" : "") + " size=" +
         Num(d->Size()) + (d->AutoSize() ? " auto" : "");
  // Result and default are printed as the stored numbers, followed by the list values in their
  // order.
  if (const TQMVComplexFieldList* d = F.Data().List()) {
    s += " list result=" + std::to_string(d->Result()) + " default=" + std::to_string(d->Default_());
    for (int k = 0; k < d->Values().Count(); ++k) s += " \"" + ToUtf8(d->Values()[k]) + "\"";
  }
  return s;
}

}  // namespace

// Prints a story line by line and calls itself for the content of table cells. AIndent counts
// levels of two blanks each; runs, sections and frames stand one level below their paragraph.
std::string DumpParas(const TQMVLogParas& AParas, int AIndent, bool ASkipEmpty) {
  const std::string pad(static_cast<size_t>(AIndent) * 2, ' ');
  std::string out;
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) {
      const TQMVLogPara* p = AParas.GetParas(i);
      out += pad + "p" + Papx(p->PAPX(), ASkipEmpty) + "\n";
      for (int r = 0; r < p->Count(); ++r) {
        const TQMVCharRun* run = p->GetItems(r);
        // Filters text runs alone. Breaks, tabs, notes and linked runs carry meaning without text
        // and must stay in the dump.
        if (ASkipEmpty && run->Type_() == acrtText && run->Text().empty()) continue;
        // While kind stays empty, the run is printed as its quoted text further down. Each special
        // run type fills kind in its own branch, and the casts in those branches rely on the type
        // tested just before.
        std::string kind = run->Type_() == acrtTab ? "tab" : run->Type_() == acrtBreak ? "break" : "";
        if (run->Type_() == acrtFootnote || run->Type_() == acrtFootnoteRef) {
          const auto* note = static_cast<const TQMVCharRunFootnote*>(run);
          kind = std::string(note->GetIsEndnote() ? "endnote" : "footnote") + (note->IsRef() ? " ref " : " mark ") +
                 ToUtf8(note->Text());
        }
        // Bookmarks, comments, permissions, complex fields and moves are chains of linked runs.
        // The first run of a chain has no LinkedPrev and prints the details, which are read from
        // the object that GetFirst gives; later runs print just an end or separator mark. "linked"
        // remains for a chain that no branch below recognises.
        if (run->Type_() == acrtLinked) {
          auto& l = const_cast<TQMVCharRunLinked&>(static_cast<const TQMVCharRunLinked&>(*run));
          const TQMVBookmark* b = l.LinkedType() == acrltBookmark ? l.GetFirst()->AsBookmark() : nullptr;
          kind = b ? std::string(l.LinkedPrev() ? "bookmark end " : "bookmark ") + ToUtf8(b->Name()) : "linked";
          if (const TQMVComment* c = l.LinkedType() == acrltComment ? l.GetFirst()->AsComment() : nullptr) {
            // The end run names no author, as the start run already did.
            kind = l.LinkedPrev() ? "comment end" : "comment " + ToUtf8(c->Author()) + "/" + ToUtf8(c->Initials());
            if (!l.LinkedPrev()) {
              // Shows whether the comment has a date, not which one, so the dump does not depend
              // on the time itself.
              kind += c->DateTime() > 0 ? " dated" : "";
              for (int k = 0; k < c->Text().Count(); ++k) kind += " \"" + ToUtf8(c->Text()[k]) + "\"";
            }
          }
          if (const TQMVPermission* pm = l.LinkedType() == acrltPermission ? l.GetFirst()->AsPermission() : nullptr)
            kind = l.LinkedPrev() ? "perm end" : "perm " + ToUtf8(pm->Id()) + " grp=" + std::to_string(int(pm->EditGroup())) +
                                                  " by=" + ToUtf8(pm->EditBy());
          if (const TQMVComplexField* f = l.LinkedType() == acrltComplexField ? l.GetFirst()->AsComplex() : nullptr) {
            // A field chain has up to three marks, told apart by its links: no previous run is the
            // start, a previous and a next run is the separator, a previous run alone is the end.
            // A field without a separator thus goes straight from "field ..." to "field end".
            kind = l.LinkedPrev() ? (l.LinkedNext() ? "field sep" : "field end") : "field " + FormData(*f);
          }
          if (l.LinkedType() == acrltRevision && l.Revision())
            kind = std::string(l.LinkedPrev() ? "move end " : "move ") + ToUtf8(l.Revision()->GetName());
        }
        if (run->Type_() == acrtHyperlink) {
          const TQMVHyperlink* h = static_cast<const TQMVCharRunHyperlink*>(run)->Hyperlink();
          // "#" introduces a bookmark inside the document and "=" any other kind of address. A run
          // without its hyperlink object prints "=?".
          kind = "\"" + ToUtf8(run->Text()) + "\" link" + (h && h->Type_() == ahtBookmark ? "#" : "=") +
                 (h ? ToUtf8(h->Address()) : "?");
        }
        if (run->Type_() == acrtSimpleField) {
          const TQMVSimpleField* f = static_cast<const TQMVCharRunSimpleField*>(run)->SimpField();
          // The run's text is the field's shown result; the instruction follows it. A missing
          // field object prints "?" in its place.
          kind = "\"" + ToUtf8(run->Text()) + "\" field=" + (f ? ToUtf8(f->InstrText()) : "?") +
                 (f && f->Locked() ? " locked" : "");
        }
        // Character properties follow the text or the kind. Linked runs get no "rev" suffix,
        // because a revision chain has already been printed as a move. " fmt" marks a run that
        // holds revised character properties, without listing them.
        out += pad + "  " + (kind.empty() ? "\"" + ToUtf8(run->Text()) + "\"" : kind) + Chpx(run->CHPX()) +
               (run->Revision() && run->Type_() != acrtLinked ? " rev" + std::to_string(int(run->Revision()->GetRevType())) : "") +
               (run->RevisionCHPX() ? " fmt" : "") + "\n";
      }
      // Section properties kept on a paragraph are printed after its runs. Those of the document
      // itself are not here; Dump prints them as its first line.
      if (p->SEP()) out += pad + "  " + Sep(*p->SEP());
      if (const TQMVParaFrame* f = p->Frame())
        out += pad + "  frame dropcap=" + std::to_string(f->DropCap) + " lines=" + std::to_string(f->Lines) +
               " wrap=" + std::to_string(f->Wrap) + " hanchor=" + std::to_string(f->HAnchor) + "\n";
    } else {
      // An item that is not a paragraph is taken to be a table; the cast does not check it.
      const TQMVTable* t = static_cast<const TQMVTable*>(AParas.GetItems(i));
      const TQMVTAPX& tp = t->TAPX();
      // Width and width type are printed for each table, set or not, because Tapx does not include
      // them.
      out += pad + "table w=" + Num(tp.GetWidth()) + " type=" + std::to_string(int(tp.GetWidthType())) + Tapx(tp) + "\n";
      for (int r = 0; r < t->Count(); ++r) {
        const TQMVTableRow* row = t->GetRows(r);
        // Row flags appear when true. Skipped grid columns print as count and width, so two
        // columns of 30 in total give " before=2/30".
        out += pad + "  row h=" + Num(row->AHeight()) + (row->Permission() ? " perm" : "") + (row->HeaderRow() ? " header" : "") +
               (row->CantSplit() ? " cantsplit" : "") +
               (row->GridBefore() ? " before=" + std::to_string(row->GridBefore()) + "/" + Num(row->WBefore()) : "") +
               (row->Props() ? Borders(*row->Props()) : "") + "\n";
        for (int c = 0; c < row->Count(); ++c) {
          const TQMVTableCell* cell = row->Cells(c);
          const TQMVTableCellProps& cp = cell->Props();
          // Merge state is printed as separate flags, so one cell can show several of them. A cell
          // that is not read-only is marked "editable", and top alignment is left out as the plain
          // case.
          out += pad + "    cell w=" + Num(cp.GetWidth()) + " type=" + std::to_string(int(cp.GetWidthType())) +
                 (cell->GridSpan() ? " span=" + std::to_string(cell->GridSpan()) : "") +
                 (cell->MergedRoot() ? " root" : "") + (cell->Merged() ? " merged" : "") +
                 (cell->MergedLast() ? " last" : "") + (cell->ReadOnly() ? "" : " editable") + CellFormat(cp) +
                 (cell->AlignVert() != atcavTop ? " va=" + std::to_string(int(cell->AlignVert())) : "") + "\n";
          // Three levels deeper than the table: with AIndent 0 the table starts at column 0, its
          // rows at 2, its cells at 4 and the cell's paragraphs at 6. Nested tables continue from
          // there.
          out += DumpParas(cell->Paras(), AIndent + 3, ASkipEmpty);
        }
      }
    }
  }
  return out;
}

// The order is fixed: the document's section, the body, headers, footers, footnotes, endnotes.
// Titles such as "header first" stand at the left edge and their paragraphs one level in.
std::string Dump(const TQMVLogDocEditor& ADoc, bool ASkipEmpty) {
  std::string out = Sep(*ADoc.SEP());
  out += DumpParas(ADoc.Paras(), 0, ASkipEmpty);
  // Variants that do not exist leave no title behind, so a missing header differs from an empty
  // one, which still prints its title.
  auto hf = [&](const char* name, TQMVHeadersFooters* h) {
    if (!h) return;
    if (h->Default_()) out += std::string(name) + " default\n" + DumpParas(h->Default_()->Paras(), 1, ASkipEmpty);
    if (h->First()) out += std::string(name) + " first\n" + DumpParas(h->First()->Paras(), 1, ASkipEmpty);
    if (h->Even()) out += std::string(name) + " even\n" + DumpParas(h->Even()->Paras(), 1, ASkipEmpty);
  };
  hf("header", ADoc.Headers());
  hf("footer", ADoc.Footers());
  // The notes story is printed if the list of notes has entries; a story object alone is not
  // enough. The endnotes below follow the same rule.
  if (ADoc.Footnotes() && ADoc.FootnotesList() && ADoc.FootnotesList()->Count() > 0)
    out += "footnotes\n" + DumpParas(ADoc.Footnotes()->Paras(), 1, ASkipEmpty);
  if (ADoc.Endnotes() && ADoc.EndnotesList() && ADoc.EndnotesList()->Count() > 0)
    out += "endnotes\n" + DumpParas(ADoc.Endnotes()->Paras(), 1, ASkipEmpty);
  return out;
}

// The document part is created first, because images and other parts hang their relationships on
// it, but written last, when the ids are known. A placeholder without a matching entry in the
// package stays in the XML as it is.
std::string Build(const TPackage& APackage) {
  TMemoryStream out;
  TOPC_DOCX opc;
  opc.OpenWrite(out);
  TOPCItem* doc = opc.CreateDocument();
  // A working copy: the package is const, and the placeholders are replaced step by step in this
  // string.
  std::string body = APackage.Document;
  // Relationship ids belong to the part that holds them, so a link used in both a header and the
  // body gets one relationship in each. The name is looked for first, so parts that do not use it
  // get no stray relationship. Several uses in one part share one id, and the URL itself goes to
  // the relationship, not into the XML.
  auto links = [&](TOPCItem* APart, std::string& AXml) {
    for (const auto& [name, url] : APackage.Links)
      if (AXml.find("{L:" + name + "}") != std::string::npos)
        Replace(AXml, "{L:" + name + "}", ToUtf8(opc.ItemCreateExternal(APart, OPCRelType(u"hyperlink"), U8(url))->GetId()));
  };
  // The id of the header goes into the body, while link placeholders in the header's own XML are
  // resolved against the header part.
  for (const auto& [n, headerXml] : APackage.Headers) {
    TOPCItem* h = opc.CreateHeader(n);
    Replace(body, "{H" + std::to_string(n) + "}", ToUtf8(h->GetId()));
    std::string xml = headerXml;
    links(h, xml);
    TMemoryStream s(xml);
    opc.ItemWrite(h, s);
    opc.ItemClose(h);
  }
  // Like the headers, but without link replacement: "{L:name}" in a footer is written unchanged.
  for (const auto& [n, xml] : APackage.Footers) {
    TOPCItem* f = opc.CreateFooter(n);
    Replace(body, "{F" + std::to_string(n) + "}", ToUtf8(f->GetId()));
    TMemoryStream s(xml);
    opc.ItemWrite(f, s);
    opc.ItemClose(f);
  }
  // Creates just a relationship to the target; no image bytes enter the package.
  for (const auto& [name, target] : APackage.Images) {
    TOPCItem* i = opc.ItemCreateExternal(doc, OPCRelType(u"image"), U8(target));
    Replace(body, "{I:" + name + "}", ToUtf8(i->GetId()));
  }
  // The key is the full target, and its first five characters are cut for the part name:
  // "word/comments.xml" becomes "comments.xml". The key needs at least five characters, or substr
  // throws. The placeholder in the body uses the uncut key.
  for (const auto& [target, part] : APackage.Parts) {
    TOPCItem* i = opc.ItemCreate(doc, OPCRelType(U8(part.first).c_str()), U8(target.substr(5)), UString());
    Replace(body, "{P:" + target + "}", ToUtf8(i->GetId()));
    std::string xml = part.second;
    links(i, xml);
    TMemoryStream s(xml);
    opc.ItemWrite(i, s);
    opc.ItemClose(i);
  }
  if (!APackage.Settings.empty()) {
    TMemoryStream s(APackage.Settings);
    opc.AddSettings(s);
  }
  // Must come after the loops above: from here on the body is final and can be written.
  links(doc, body);
  TMemoryStream d(body);
  opc.ItemWrite(doc, d);
  // The package is closed before the bytes are taken from the stream.
  opc.Close();
  return out.Bytes();
}

// With the maps and settings left empty, Build adds neither parts nor relationships beyond the
// document, so placeholders in the body are not replaced.
std::string BuildBody(const std::string& ABody) {
  TPackage p;
  p.Document = Document(ABody);
  return Build(p);
}

}  // namespace docxtest

namespace docxtest {

namespace {

// Gives one "para" line for each paragraph, also for one without style or list, so that the lines
// keep their position. Tables add no line of their own; their cells are walked in row order,
// without indentation.
void SheetParas(const TQMVLogParas& AParas, std::string& AOut, int ALevel) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (!AParas.IsPara(i)) {
      const auto* t = static_cast<const TQMVTable*>(AParas.GetItems(i));
      // Limits the recursion: a table met at level 8 is passed over. With the body at level 0,
      // eight tables nested in each other are still walked and a ninth is not.
      for (int r = 0; r < t->Count() && ALevel < 8; ++r)
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) SheetParas(t->GetRows(r)->Cells(c)->Paras(), AOut, ALevel + 1);
      continue;
    }
    const TQMVPAPX* p = AParas.GetParas(i)->PAPX();
    std::string s;
    if (p && p->GetStyle()) s += " style=" + ToUtf8(p->GetStyle()->GetId());
    // The dynamic_cast yields null both for a missing numbering and for one of another type, and
    // neither prints a list.
    if (const auto* n = p ? dynamic_cast<const TQMVNumbering*>(p->GetNumbering()) : nullptr)
      s += " list=" + std::to_string(n->GetNumListId()) + "/" + std::to_string(n->GetLevel());
    AOut += "para" + s + "\n";
  }
}

}  // namespace

// Works on single characters without parsing the XML, so text content is treated like tags.
std::string Tight(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') continue;
    // Drops a blank that stands directly before ">" or "/>": "<w:b />" becomes "<w:b/>". Of two
    // such blanks just the last one goes. The size checks keep the look-ahead inside the string.
    if (s[i] == ' ' && i + 1 < s.size() && (s[i + 1] == '>' || (s[i + 1] == '/' && i + 2 < s.size() && s[i + 2] == '>')))
      continue;
    out.push_back(s[i]);
  }
  return out;
}

// Styles, lists and paragraphs are printed in the order the model holds them, so a change of order
// shows up as a difference. Empty tab lists are left out throughout, whatever flag Dump is given.
std::string DumpSheet(const TQMVLogDocEditor& ADoc, bool AProps) {
  const TQMVCHP& chp = ADoc.MasterCHP();
  const TQMVPAP& pap = ADoc.MasterPAP();
  // Line spacing is scaled by 240 and rounded: 1.15 prints as "line=276" and single spacing as
  // "line=240".
  std::string out = "defaults font=" + ToUtf8(chp.FontName) + " sz=" + Num(chp.Size) + " before=" +
                    Num(pap.SpaceBefore) + " after=" + Num(pap.SpaceAfter) + " line=" + Num(std::nearbyint(pap.LineSpacing * 240)) +
                    " rule=" + std::to_string(int(pap.LineSpacingType)) + "\n";
  const TQMVStyles& st = *ADoc.Styles();
  for (int i = 0; i < st.Count(); ++i) {
    const TQMVStyle* y = st.GetStyle(i);
    out += "style " + std::to_string(int(y->Type_())) + " " + ToUtf8(y->GetId()) + " \"" + ToUtf8(y->GetName()) + "\"";
    if (y->GetDefault()) out += " default";
    if (y->GetHidden()) out += " hidden";
    if (y->GetPriority() > 0) out += " prio=" + std::to_string(y->GetPriority());
    if (y->GetBasedOn()) out += " based=" + ToUtf8(y->GetBasedOn()->GetId());
    // Next and link are read from paragraph styles alone; the type test is what makes the cast
    // valid.
    if (y->Type_() == astPara) {
      const auto* ps = static_cast<const TQMVParaStyle*>(y);
      if (ps->GetNext()) out += " next=" + ToUtf8(ps->GetNext()->GetId());
      if (ps->GetLink()) out += " link=" + ToUtf8(ps->GetLink()->GetId());
    }
    out += Papx(y->GetPAPX(), true) + Chpx(y->GetCHPX());
    if (y->Type_() == astTable) {
      // A table style's table formatting, its width among it.
      const TQMVTAPX& tp = *static_cast<const TQMVTableStyle*>(y)->GetTAPX();
      out += " table" + Tapx(tp);
      // Unlike the width in DumpParas, this one is printed just when the style sets a width type.
      if (tp.Find(qmtiWidthType) >= 0) out += " w=" + std::to_string(int(tp.GetWidthType())) + "/" + Num(tp.GetWidth());
      const auto* ts = static_cast<const TQMVTableStyle*>(y);
      // What is set, whether or not the file gave an empty element for it.
      auto part = [](const char* AName, const std::string& AText) {
        return AText.empty() ? AText : " " + std::string(AName) + AText;
      };
      if (ts->GetCellProps()) out += part("cells", CellFormat(*ts->GetCellProps()));
      // The conditional formats, each with what it sets.
      for (int k = 0; ts->GetProps() && k < ts->GetProps()->Count(); ++k) {
        // Begins with a line break because the style's own line is still open. The last condition,
        // or the style line itself if there are none, is closed by the break after this block.
        const TQMVTableStyleProp& c = *ts->GetProps()->GetItems(k);
        out += "\n  cond " + std::to_string(int(c.Type_)) + (c.RowHeight > 0 ? " h=" + Num(c.RowHeight) : "") +
               Papx(c.GetPAPX(), true) + Chpx(c.GetCHPX()) + (c.GetTAPX() ? part("table", Tapx(*c.GetTAPX())) : "") +
               (c.GetCellProps() ? part("cells", CellFormat(*c.GetCellProps())) : "");
      }
    }
    out += "\n";
  }
  const TQMVNumberings& nums = *ADoc.Numberings();
  for (int i = 0; i < nums.Count(); ++i) {
    const TQMVNumberingsList* list = nums.GetItems(i);
    out += "list " + std::to_string(list->GetId()) + "\n";
    // Each level is printed with its own paragraph and character properties, which give the
    // indents and look of the number.
    for (int l = 0; l < list->Count(); ++l) {
      const TQMVNumbering* n = list->GetItems(l);
      out += "  level " + std::to_string(n->GetLevel()) + " fmt=" + std::to_string(int(n->GetStyle())) + "/" +
             std::to_string(int(n->GetStyleEx())) + " suff=" + std::to_string(n->GetSuffix()) + " text=\"" +
             ToUtf8(n->GetText()) + "\" align=" + std::to_string(int(n->GetAlign())) + " start=" +
             std::to_string(n->GetStartVal()) + Papx(n->GetPAPX(), true) + Chpx(n->GetCHPX()) + "\n";
    }
  }
  SheetParas(ADoc.Paras(), out, 0);
  if (AProps) out += DumpProps(ADoc);
  return out;
}

// Empty texts are skipped, and a document without a properties object gives an empty string. Dates
// count in days: they are turned into milliseconds, rounded, then cut to seconds, so 1.5 gives
// 129600000 and prints as 129600. A date of 0 counts as not set.
std::string DumpProps(const TQMVLogDocEditor& ADoc) {
  std::string out;
  if (const TQMVDocumentProperties* p = ADoc.DocumentProps()) {
    auto text = [&](const char* name, const UString& v) {
      if (!v.empty()) out += std::string(name) + "=" + ToUtf8(v) + "\n";
    };
    text("title", p->GetTitle());
    text("subject", p->GetSubject());
    text("author", p->GetAuthor());
    text("tags", p->GetTags());
    text("comment", p->GetComment());
    text("modifiedby", p->GetLastModifiedBy());
    text("revision", p->GetRevision());
    text("category", p->GetCategories());
    text("status", p->GetStatus());
    text("template", p->GetTemplate());
    text("company", p->GetCompany());
    text("linkbase", p->GetHyperlinkBase());
    // Dates to the whole second, as a save writes them.
    for (const auto& [name, v] : {std::pair{"printed", p->GetLastPrinted()}, std::pair{"created", p->GetCreated()},
                                  std::pair{"modified", p->GetLastModified()}})
      if (v > 0) out += std::string(name) + "=" + std::to_string(std::llround(v * 86400000) / 1000) + "\n";
  }
  return out;
}

}  // namespace docxtest
