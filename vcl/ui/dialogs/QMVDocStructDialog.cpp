/*
 * Shows how a document is built: a tree of its paragraphs, runs, tables and cells beside a list of
 * the properties of the chosen node. Execute gathers the styles and sub documents, and BuildTree
 * fills the tree and, in step with it, FRefs, which ties a node to its kind and object. Choosing a
 * node looks up that entry, collects label and value pairs in FTempLines and hands them to
 * ShowLines. The entries are plain pointers into the document, so they hold only while it stays
 * unchanged; the form itself only reads.
 */
#include "vcl/ui/dialogs/QMVDocStructDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyRow.h"
#include "document/runs/QMVCharRun.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVTabStops.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/styles/QMVStyles.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

namespace {

// AFormat must hold exactly one conversion for a double. The result is cut at 63 characters, which
// snprintf ensures by the buffer's size.
UString Fmt(const char* AFormat, double AValue) {
  char buf[64];
  std::snprintf(buf, sizeof buf, AFormat, AValue);
  return U8(buf);
}

// The number in "%.6X" is a least count of digits: 0xFF gives "0000FF", while a value with a top
// byte, such as 0xFF000000, still prints all eight.
UString Hex(const char* AFormat, uint32_t AValue) {
  char buf[32];
  std::snprintf(buf, sizeof buf, AFormat, AValue);
  return U8(buf);
}

UString Num(int64_t AValue) { return U8(std::to_string(AValue)); }

// Gives the prefix for a run with a revision and an empty text for one without. Id 12 of type 1
// gives "Rev(12), I ".
UString RevisionPart(const TQMVRevisionData* R) {
  if (!R) return UString();
  static const char16_t* const kinds[] = {u"), ? ", u"), I ", u"), D ", u"), MF ", u"), MT ", u"), F,CHPX ",
                                          u"), F,PAPX "};
  const int t = static_cast<int>(R->GetRevType());
  // A type past the table's end takes entry 0, shown as "?", instead of reading beyond it.
  return u"Rev(" + Num(R->GetId()) + kinds[t < 7 ? t : 0];
}

// Describes what a linked run points to and which part of the chain it is. Question marks stand in
// when the target is missing, so a broken link can still be listed.
UString LinkedBody(const TQMVCharRunLinked& L) {
  UString part;
  switch (L.LinkedType()) {
    case acrltBookmark: {
      const TQMVBookmark* b = L.AsBookmark();
      part = u"Bookmark \"" + (b ? b->Name() : UString(u"???")) + u"\"";
      break;
    }
    case acrltPermission: {
      const TQMVPermission* p = L.AsPermission();
      part = u"Permission \"" + (p ? p->Id() : UString(u"???")) + u"\"";
      break;
    }
    case acrltComment: part = u"Comment"; break;
    case acrltComplexField: part = u"Complex"; break;
    case acrltRevision: {
      const TQMVLogPara* p = L.AsPara();
      // At most ten characters are taken; substr from 0 is valid for an empty paragraph too.
      part = u"Revision, para: " + (p ? p->GetPlainText().substr(0, 10) : UString(u"???"));
      break;
    }
  }
  static const char16_t* const positions[] = {u"], Single", u"], First ->", u"], <- Middle ->", u"], <- Last"};
  // The entry also closes the bracket that QMVDocStructRunText opens, as in: Linked Bookmark "a"],
  // Single. The table must keep the order of the position values, which index it without a check.
  return u"Linked " + part + positions[L.Position()];
}

// Has no default case; a value outside the list falls through to the empty text at the end.
const char16_t* BreakName(TQMVCharRunBreakType T) {
  switch (T) {
    case acrbtLineBreak: return u"Line break";
    case acrbtPageBreak: return u"Page break";
    case acrbtColumn: return u"Column";
    case acrbMarker: return u"Marker";
    case acrbtSeparator: return u"Separator";
    case acrbtContinuationSeparator: return u"Continuation separator";
  }
  return u"";
}

UString Bool(bool V) { return V ? u"True" : u"False"; }

}  // namespace

// Puts a run on one line. The opening bracket and the index are added in the last statement, so
// the texts of most cases bring only the closing one. A run at index 2 that starts at 40 with the
// text abc gives: [2 CR, CP=40] "abc".
UString QMVDocStructRunText(const TQMVCharRun& R, int AIndex) {
  const UString ro = R.ReadOnly() ? u"Read only, " : u" ";
  UString body;
  switch (R.Type_()) {
    case acrtText: body = u"CR," + ro + u"CP=" + Num(R.StartPos()) + u"] \"" + R.GetText() + u"\""; break;
    case acrtTab: body = u"[Tab]"; break;
    case acrtBreak: {
      const auto* b = dynamic_cast<const TQMVCharRunBreak*>(&R);
      // Should the cast fail, the run is shown as a line break, so b is not used while null.
      body = UString(u"Break, ") + BreakName(b ? b->BreakType() : acrbtLineBreak) + u"]";
      break;
    }
    case acrtGraphic: body = u"Graphic]"; break;
    case acrtPicture: break;
    case acrtHyperlink: {
      const auto* h = dynamic_cast<const TQMVCharRunHyperlink*>(&R);
      // A run without its hyperlink object keeps its line, with an empty address before the text.
      body = u"Hyperlink] " + (h && h->Hyperlink() ? h->Hyperlink()->Address() : UString()) + u" \"" + R.GetText() +
             u"\"";
      break;
    }
    case acrtSimpleField: {
      const auto* f = dynamic_cast<const TQMVCharRunSimpleField*>(&R);
      body = u"Simple field: " + (f && f->SimpField() ? f->SimpField()->InstrText() : UString()) + u"] \"" +
             R.GetText() + u"\"";
      break;
    }
    // The cast is unchecked and relies on the type value just switched on.
    case acrtLinked: body = LinkedBody(static_cast<const TQMVCharRunLinked&>(R)); break;
    case acrtFootnote:
    case acrtFootnoteRef: body = u"Footnote # " + R.GetText() + u"]"; break;
    default: body = R.GetText(); break;
  }
  return RevisionPart(R.Revision()) + u"[" + Num(AIndex) + u" " + body;
}

// Only Close has a modal result, so viewing a style or adding rows keeps the form open. The two
// combo boxes are drop-down lists, which keeps their index tied to a real entry.
TfrmDocStruct::TfrmDocStruct(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Document structure", 981, 627, tk::bsSizeable);
  SetName(u"frmDocStruct");
  QMVPlaceLabel(*this, u"lblStruct", u"Structure", 8, 8, 200);
  tvStruct = QMVPlace<tk::TTreeView>(*this, u"tvStruct", 8, 26, 560, 550);
  QMVPlaceLabel(*this, u"lblProps", u"Properties", 576, 8, 200);
  lbDocProps = QMVPlace<tk::TListBox>(*this, u"lbDocProps", 576, 26, 397, 550);
  QMVPlaceLabel(*this, u"lblSubDocs", u"Sub docs", 8, 592, 60);
  cbSubDocs = QMVPlace<tk::TComboBox>(*this, u"cbSubDocs", 70, 588, 170, 21);
  cbSubDocs->Style = tk::csDropDownList;
  QMVPlaceLabel(*this, u"lblStyles", u"Styles", 256, 592, 50);
  cbStyles = QMVPlace<tk::TComboBox>(*this, u"cbStyles", 306, 588, 200, 21);
  cbStyles->Style = tk::csDropDownList;
  btnViewStyle = QMVPlaceButton(*this, u"btnViewStyle", u"View", 514, 586, tk::mrNone);
  btnRows = QMVPlaceButton(*this, u"btnRows", u"Add rows", 600, 586, tk::mrNone);
  btnRows->SetEnabled(false);
  btnClose = QMVPlaceButton(*this, u"btnClose", u"Close", 898, 586, tk::mrCancel, false, true);
  tvStruct->OnChange = [this](tk::TComponent*, tk::TTreeNode* N) { NodeSelected(N); };
  cbSubDocs->OnSelect = [this](tk::TComponent*) {
    const int i = cbSubDocs->ItemIndex();
    // The combo box and FSubDocs run in parallel, so the chosen index also finds the document.
    if (i >= 0 && i < static_cast<int>(FSubDocs.size())) BuildTree(FSubDocs[static_cast<size_t>(i)]);
  };
  btnViewStyle->OnClick = [this](tk::TComponent*) { ViewStyle(); };
  btnRows->OnClick = [this](tk::TComponent*) { AddRows(); };
}

TfrmDocStruct::~TfrmDocStruct() = default;

// Fills everything anew, so the form can be shown again for another document. A null document is
// allowed: the lists stay empty and the tree has just its root.
void TfrmDocStruct::Execute(TQMVLogDocEditor* ADoc) {
  FDoc = ADoc;
  cbStyles->Items.clear();
  FStyles.clear();
  if (ADoc && ADoc->Styles()) {
    TStringList all;
    ADoc->Styles()->GetAllStyles(all);
    for (int i = 0; i < all.Count(); ++i) {
      // The list keeps each style as an untyped object beside its name, so the cast depends on
      // GetAllStyles storing nothing else there.
      auto* s = reinterpret_cast<TQMVStyle*>(all.Objects(i));
      if (!s) continue;
      // The pointer and the name are added together and a null is skipped for both, as ViewStyle
      // uses the combo box index on FStyles.
      FStyles.push_back(s);
      cbStyles->Items.push_back(s->GetName());
    }
  }
  cbSubDocs->Items.clear();
  FSubDocs.clear();
  // A part the document lacks is left out of both lists, which keeps their indexes equal.
  auto add = [this](const char16_t* AName, TQMVLogDocEditor* D) {
    if (!D) return;
    cbSubDocs->Items.push_back(AName);
    FSubDocs.push_back(D);
  };
  // Comes first so that index 0, selected below, is the document whose tree is built at the start.
  add(u"Main doc", ADoc);
  if (ADoc) {
    // Notes are listed only when they have paragraphs, while headers and footers are listed as
    // soon as they exist.
    if (ADoc->Footnotes() && ADoc->Footnotes()->Paras().Count() > 0) add(u"Footnotes", ADoc->Footnotes());
    if (ADoc->Endnotes() && ADoc->Endnotes()->Paras().Count() > 0) add(u"Endnotes", ADoc->Endnotes());
    if (const TQMVHeadersFooters* h = ADoc->Headers()) {
      add(u"Header - default", h->Default_());
      add(u"Header - first", h->First());
      add(u"Header - even", h->Even());
    }
    if (const TQMVHeadersFooters* f = ADoc->Footers()) {
      add(u"Footer - default", f->Default_());
      add(u"Footer - first", f->First());
      add(u"Footer - even", f->Even());
    }
  }
  if (!FSubDocs.empty()) cbSubDocs->SetItemIndex(0);
  BuildTree(ADoc);
  ShowModal();
}

// Data holds the entry's position in FRefs counted from 1, not its address, because the vector may
// move its entries as it grows. The first node gets 1 and leads to FRefs[0]; 0 is left to mean "no
// entry".
tk::TTreeNode* TfrmDocStruct::AddNode(tk::TTreeNode* AParent, const UString& AText, TNodeKind AKind, void* AObject) {
  tk::TTreeNode* n = AParent->Add(AText);
  FRefs.push_back({AKind, AObject});
  n->Data = reinterpret_cast<void*>(FRefs.size());
  return n;
}

// A null node, a node without an entry such as the root, and a number past the end all give an
// empty TNodeRef, so callers need only look at its kind.
TfrmDocStruct::TNodeRef TfrmDocStruct::Ref(const tk::TTreeNode* ANode) const {
  const size_t i = ANode ? reinterpret_cast<size_t>(ANode->Data) : 0;
  return i > 0 && i <= FRefs.size() ? FRefs[i - 1] : TNodeRef{};
}

void TfrmDocStruct::BuildTree(TQMVLogDocEditor* ADoc) {
  tvStruct->Clear();
  // Has to go together with the tree: the numbers in the nodes count into this vector, and old
  // entries would shift those of the new nodes.
  FRefs.clear();
  lbDocProps->Items.clear();
  // No paragraph is chosen in the new tree, and AddRows works on the chosen one.
  btnRows->SetEnabled(false);
  tk::TTreeNode* root = tvStruct->AddRoot(UString());
  if (ADoc) AddItems(root, ADoc->Paras());
  // Every node expanded.
  std::vector<tk::TTreeNode*> open{root};
  // Uses its own stack in place of recursion. Each node is taken off once and puts its children
  // on, so the loop ends when the whole tree is expanded, however deep the tables are nested.
  while (!open.empty()) {
    tk::TTreeNode* n = open.back();
    open.pop_back();
    n->SetExpanded(true);
    for (int i = 0; i < n->Count(); ++i) open.push_back(n->Item(i));
  }
}

// Adds one level of content. Tables go to AddTable, which calls back here for the paragraphs of
// each cell, so a table inside a cell appears below that cell.
void TfrmDocStruct::AddItems(tk::TTreeNode* AParent, const TQMVLogParas& AParas) {
  for (int i = 0; i < AParas.Count(); ++i) {
    // Tables and paragraphs share one index, so the number shown counts tables too: a paragraph
    // after a first paragraph and a table is "Para 2".
    if (AParas.IsTable(i)) {
      AddTable(AParent, *AParas.GetItems(i)->AsTable(), i);
      continue;
    }
    TQMVLogPara* p = AParas.GetParas(i);
    tk::TTreeNode* n =
        AddNode(AParent, u"Para " + Num(i) + u" " + p->GetPlainText().substr(0, 30) + u"...", nkPara, p);
    // The runs are added in order, and k serves both for the number in the text and for finding
    // the object.
    for (int k = 0; k < p->Count(); ++k) AddNode(n, QMVDocStructRunText(*p->GetItems(k), k), nkRun, p->GetItems(k));
  }
}

// One buffer serves the table, row and cell texts in turn; each is turned into a string before the
// next is written.
void TfrmDocStruct::AddTable(tk::TTreeNode* AParent, TQMVTable& T, int) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Table,W = %.2f, Rows = %d", T.CalculatedWidth(), T.Count());
  tk::TTreeNode* tn = AddNode(AParent, U8(buf), nkTable, &T);
  for (int r = 0; r < T.Count(); ++r) {
    TQMVTableRow* row = T.GetRows(r);
    std::snprintf(buf, sizeof buf, "Row %d, height %.1fpt, Pix height %.0f", r, row->Height(), row->PixHeight());
    // A row has no object to show. Choosing it ends in the default case of NodeSelected and leaves
    // the property list empty.
    tk::TTreeNode* rn = AddNode(tn, U8(buf), nkRow, nullptr);
    for (int c = 0; c < row->Count(); ++c) {
      TQMVTableCell* cell = row->Cells(c);
      std::snprintf(buf, sizeof buf, "Col %d, width %.1fpt", c, cell->Width());
      UString flags;
      // The bits are tested one by one because a cell can have several. Root and last together
      // give " [ MergedRoot MergedLast ]", and none leaves the brackets out.
      if (cell->Flags() & atcfMergedRoot) flags += u"MergedRoot ";
      if (cell->Flags() & atcfMerged) flags += u"Merged ";
      if (cell->Flags() & atcfMergedLast) flags += u"MergedLast ";
      UString text = U8(buf) + (flags.empty() ? UString() : u" [ " + flags + u"]") +
                     (cell->ReadOnly() ? UString(u" ReadOnly") : UString());
      tk::TTreeNode* cn = AddNode(rn, text, nkCell, cell);
      AddItems(cn, cell->Paras());
    }
  }
}

void TfrmDocStruct::Line(const UString& ALabel, const UString& AValue) { FTempLines.emplace_back(ALabel, AValue); }

// Needs two passes, as the longest label must be known before the first one can be padded.
void TfrmDocStruct::ShowLines() {
  size_t width = 0;
  for (const auto& l : FTempLines) width = std::max(width, l.first.size());
  lbDocProps->Items.clear();
  for (const auto& l : FTempLines) {
    UString s = l.first;
    // Two more than the longest label, so resize adds blanks and does not cut. With "Id" and
    // "Style" both labels become 7 characters long before the colon.
    s.resize(width + 2, u' ');
    lbDocProps->Items.push_back(s + u": " + l.second);
  }
  lbDocProps->Invalidate();
}

// Writes nothing for a missing border. The side comes first, and the blank in front of the labels
// after it marks them as belonging to it.
void TfrmDocStruct::BorderLines(const UString& ASide, const TQMVDocPropBorder* B) {
  if (!B) return;
  Line(u"Border", ASide);
  Line(u" Width", Fmt("%.2fpt", B->Width));
  // The mask drops the top byte, so the value keeps to six digits.
  Line(u" Color", Hex("%.6X", B->Color & 0xFFFFFF));
  const int s = static_cast<int>(B->Style);
  // The style is a number from the document used as an index, so one outside the table gives an
  // empty text.
  Line(u" Style", s >= 0 && s < TST_BorderCount ? UString(TST_BorderStr[s]) : UString());
  Line(u" Space", Fmt("%.2fpt", B->Space));
}

// Lists what these properties set themselves; Find tells a value that is set from one that is not.
// It serves runs, styles and the formatting of a paragraph's number alike, and appends to
// FTempLines without clearing it.
void TfrmDocStruct::CharLines(const TQMVCHPX* X) {
  if (!X || X->Count() == 0) {
    Line(u"No CHPX");
    return;
  }
  Line(u"####### CHPX");
  if (X->Find(qmciFontName) >= 0) Line(u"Font name", X->GetFontName());
  if (X->Find(qmciSize) >= 0) Line(u"Font size", Fmt("%.1f pt", X->GetSize()));
  UString style;
  if (X->GetAsBoolean(qmciBold)) style += u"Bold ";
  if (X->GetAsBoolean(qmciItalic)) style += u"Italic ";
  if (X->GetAsBoolean(qmciStrikeThrough)) style += u"Strike through";
  // Bold, italic and strike through are gathered into one line, which is left out when none of
  // them is on.
  if (!style.empty()) Line(u"Style", style);
  // Both tests are needed: an underline can be set and yet be "none", and then its name and colour
  // have nothing to tell.
  if (X->Find(qmciUnderline) >= 0 && X->GetUnderline() != qmcuNone) {
    Line(u"Underline", QMVChpUnderlineName[X->GetUnderline()]);
    Line(u"Underline color", Hex("%.6X", X->GetUnderlineColor() & 0xFFFFFF));
  }
  if (X->Find(qmciSubSuperscript) >= 0) {
    if (X->GetSubSuperscript() == qmcssSubscript) Line(u"Subscript", u"True");
    if (X->GetSubSuperscript() == qmcssSuperscript) Line(u"Superscript", u"True");
  }
  if (X->Find(qmciColor) >= 0) Line(u"Color", Hex("%.6X", X->GetColor()));
  if (X->Find(qmciFillColor) >= 0 && X->GetFillColor() != 0xFF000000u)
    Line(u"Fill color", Hex("%.6X", X->GetFillColor()));
  if (X->Find(qmciColorHLinkHoover) >= 0) Line(u"Color HLink hoover", Hex("%.6X", X->GetColorHLinkHoover()));
  if (X->Find(qmciColorHLinkVisited) >= 0) Line(u"Color HLink visited", Hex("%.6X", X->GetColorHLinkVisited()));
  if (X->Find(qmciHighlightColor) >= 0) {
    const int h = static_cast<int>(X->GetHighlightColor());
    // Entry 0 and numbers past the colour table give no line, which also keeps the index within
    // it.
    if (h > 0 && h < QMVHighlighColorCount) Line(u"Highlight color", Hex("%.6X", QMVHighlighColorVals[h]));
  }
  if (const TQMVCharStyle* s = X->GetStyle()) Line(u"Style", s->GetName());
  // Eight digits, unlike BorderLines, so the top byte can be seen here.
  if (const TQMVDocPropBorder* b = X->GetBorder()) Line(u"Border", u"Color=" + Hex("%.8X", b->Color));
  if (X->GetAsBoolean(qmciMisspelled)) Line(u"Misspelled", u"Yes");
  if (const TQMVRevisionData* r = X->GetRevision()) {
    static const char16_t* const types[] = {u"", u"Insert", u"Delete", u"Move from", u"Move to", u"CHPX", u"PAPX"};
    Line(u"**** Revision ****");
    Line(u"Id", Num(r->GetId()));
    // The remainder keeps the index within the seven names; a type of 7 would show as the first,
    // empty one.
    Line(u"Type", types[static_cast<int>(r->GetRevType()) % 7]);
    Line(u"Name", r->GetName());
    Line(u"Author", r->GetAuthor());
    if (r->GetEnabled())
      Line(u"Enabled", u"True");
    else
      Line(u"Enable", u"False");
    Line(u"Color", Hex("%.6X", r->GetColor()));
  }
}

// Appends the paragraph properties for a paragraph or a style. As in CharLines, an empty set gives
// one line saying so, so the list shows that the properties were looked for.
void TfrmDocStruct::ParaLines(const TQMVPAPX* X) {
  if (!X || X->Count() == 0) {
    Line(u"No PAXP");
    return;
  }
  Line(u"####### PAPX");
  static const char16_t* const align[] = {u"Left", u"Center", u"Right", u"Justify"};
  if (X->Find(qmpiAlignment) >= 0) Line(u"Alignment", align[X->GetAlignment() % 4]);
  const struct {
    const char16_t* Label;
    double Value;
  } indents[] = {{u"Indent left", X->GetIndentLeft()},
                 {u"Indent right", X->GetIndentRight()},
                 {u"Indent first line", X->GetIndentFirstLine()},
                 {u"Indent hanging", X->GetIndentHanging()}};
  // Indents are judged by their value, not by Find. One set to 0 is left out, while a space before
  // of 0 that is set gets its line.
  for (const auto& i : indents)
    if (i.Value != 0) Line(i.Label, Fmt("%.1f", i.Value));
  if (X->Find(qmpiLineSpacing) >= 0) Line(u"Line spacing", Fmt("%.2f", X->GetLineSpacing()));
  if (X->Find(qmpiSpaceBefore) >= 0) Line(u"Space before", Fmt("%.1f", X->GetSpaceBefore()));
  if (X->Find(qmpiSpaceAfter) >= 0) Line(u"Space after", Fmt("%.1f", X->GetSpaceAfter()));
  BorderLines(u"Left", X->GetBorderLeft());
  BorderLines(u"Top", X->GetBorderTop());
  BorderLines(u"Right", X->GetBorderRight());
  BorderLines(u"Bottom", X->GetBorderBottom());
  if (X->Find(qmpiColor) >= 0) Line(u"Color", Hex("%.8X", X->GetColor()));
  // The dynamic_cast yields null both for no numbering and for an object of another class, and the
  // whole block is then skipped.
  if (const auto* n = dynamic_cast<const TQMVNumbering*>(X->GetNumbering())) {
    static const char16_t* const styles[] = {u"None",       u"Bullet",     u"Decimal",     u"Decimal)",   u"LowerRoman",
                                             u"UpperRoman", u"LowerLetter", u"LowerLetter)", u"UpperLetter"};
    static const char16_t* const aligns[] = {u"aLeft", u"aCenter", u"aRight", u"aJustify"};
    Line(u"--- NUMBERING ---");
    Line(u"####### Numbering");
    Line(u"Id", Num(n->GetId()));
    Line(u"Level", Num(n->GetLevel()));
    // The remainder only protects the table while QMVNumberingStyleTypeCount is not above its nine
    // names; a new style needs a name here too.
    Line(u"Style", styles[n->GetStyle() % QMVNumberingStyleTypeCount]);
    Line(u"Text", n->GetText());
    Line(u"Align", aligns[n->GetAlign() % 4]);
    if (n->GetPicture()) Line(u"Picture", u"YES");
    // The number's own formatting comes between the heading and the closing dashes, which sets it
    // apart from that of the text.
    if (n->GetCHPX()) CharLines(n->GetCHPX());
    Line(u"-----------------");
  }
  if (const TQMVStyle* s = X->GetStyle()) Line(u"Style", s->GetName());
  if (const TQMVTabStops* t = X->GetTabStops()) {
    static const char16_t* const aligns[] = {u"Clear", u"Left", u"Center", u"Right", u"Decimal", u"Num"};
    Line(u"####### Tab Stops");
    for (int i = 0; i < t->Count(); ++i) {
      const TQMVTabStop& stop = *t->GetItems(i);
      // Position and alignment form the label and the index is the value, as in "Pos: 36.0 Align:
      // Left" with " Tab# 0". Such long labels widen the label column for the whole list.
      Line(Fmt("Pos: %.1f", stop.Position) + u" Align: " + aligns[stop.Alignment % 6], u" Tab# " + Num(i));
    }
  }
}

// The kind says what the untyped object is, so the casts below are right only if AddNode was given
// a matching pair. A new kind of node needs its case here, or its properties stay empty.
void TfrmDocStruct::NodeSelected(tk::TTreeNode* ANode) {
  FTempLines.clear();
  // Switched off for every node first, so that only the paragraph case has to switch it on.
  btnRows->SetEnabled(false);
  const TNodeRef r = Ref(ANode);
  switch (r.Kind) {
    case nkPara: {
      const auto* p = static_cast<const TQMVLogPara*>(r.Object);
      ParaLines(p->PAPX());
      if (const TQMVGraphicObjList* g = p->Graphics(); g && g->Count() > 0) {
        static const char16_t* const types[] = {u"Unknown",   u"Line",      u"Rotate",    u"Shape",
                                                u"Picture",   u"Barcode",   u"Rectangle", u"HorizLine",
                                                u"RoundRect", u"Ellipse"};
        static const char16_t* const boxes[] = {u"Normal", u"Frame", u"Table"};
        Line(u"####### Graphics");
        for (int i = 0; i < g->Count(); ++i) {
          const TQMVGraphicObj* o = g->Items(i);
          Line(u"Type", types[o->Type_() % 10]);
          // This r is the graphic and hides the node's entry of the same name within the if. A
          // rotated object without a text box gets just its type.
          if (const auto* r = dynamic_cast<const TQMVGraphicRotate*>(o); r && r->TextBox())
            Line(u"  TextBox", boxes[r->TextBox()->Type_() % 3]);
        }
      }
      // Physical rows hang on paragraphs, so AddRows has something to add only here.
      btnRows->SetEnabled(true);
      break;
    }
    case nkRun: CharLines(static_cast<const TQMVCharRun*>(r.Object)->CHPX()); break;
    case nkTable: {
      const TQMVTAPX& x = static_cast<const TQMVTable*>(r.Object)->TAPX();
      static const char16_t* const align[] = {u"Left", u"Center", u"Right", u"Justify"};
      static const char16_t* const types[] = {u"Automatic", u"Automatic", u"Percent", u"Points"};
      Line(u"####### TAPX");
      Line(u"Alignment", align[x.GetAlignment() % 4]);
      if (const TQMVTableStyle* s = x.GetStyle()) Line(u"Style", s->GetName());
      Line(u"Indent", Fmt("%.1f", x.GetIndent()));
      Line(u"Width", Fmt("%.1f", x.GetWidth()));
      Line(u"Width type", types[x.GetWidthType() % 4]);
      BorderLines(u"Left", x.GetBorderLeft());
      BorderLines(u"Top", x.GetBorderTop());
      BorderLines(u"Right", x.GetBorderRight());
      BorderLines(u"Bottom", x.GetBorderBottom());
      break;
    }
    case nkCell: {
      const TQMVTableCellProps& x = static_cast<const TQMVTableCell*>(r.Object)->Props();
      Line(u"####### Cell properties");
      Line(u"Fill color", Hex("%.6X", x.GetFillColor()));
      BorderLines(u"Left", x.GetBorders().GetLeft());
      BorderLines(u"Top", x.GetBorders().GetTop());
      BorderLines(u"Right", x.GetBorders().GetRight());
      BorderLines(u"Bottom", x.GetBorders().GetBottom());
      break;
    }
    // Nodes of this kind come from AddRows alone; BuildTree does not make them.
    case nkPhyRow: {
      const auto* w = static_cast<const TQMVPhyRow*>(r.Object);
      Line(u"####### Row");
      const struct {
        const char16_t* Label;
        double Value;
      } values[] = {{u"Height", w->Height()},       {u"Ascent", w->Ascent()},     {u"Descent", w->Descent()},
                    {u"LineHeight", w->LineHeight()}, {u"BreakCharEx", w->BreakCharExtra()},
                    {u"Col", static_cast<double>(w->Col())}, {u"ColX", w->ColX()}, {u"Width", w->Width()},
                    {u"PagWidth", w->PagWidth()},   {u"X", w->X()},               {u"XOffs", w->XOffset()},
                    {u"Y", w->Y()},                 {u"Y1", w->Y1()},             {u"Y2", w->Y2()},
                    {u"CRPos1", static_cast<double>(w->CRPos1())}, {u"CRPos2", static_cast<double>(w->CRPos2())}};
      // %g drops trailing zeros and keeps six digits: 12.50 shows as 12.5, but 1234567 as
      // 1.23457e+06.
      for (const auto& v : values) Line(v.Label, Fmt("%g", v.Value));
      break;
    }
    default: break;
  }
  // Called for unknown kinds too, so the properties of the node before do not stay in the list.
  ShowLines();
}

// Adds the laid-out rows below the chosen paragraph, after its runs. They come on demand and not
// with the tree, and BuildTree drops them when it starts over.
void TfrmDocStruct::AddRows() {
  tk::TTreeNode* n = tvStruct->Selected();
  const TNodeRef r = Ref(n);
  // The kind is tested again here, so the cast below does not depend on the button's state.
  if (r.Kind != nkPara) return;
  const auto* p = static_cast<const TQMVLogPara*>(r.Object);
  const TQMVPhyRows& rows = p->Rows();
  for (int k = 0; k < rows.Count(); ++k) {
    TQMVPhyRow* row = rows.Items(k);
    char buf[48];
    // The position is rounded to a whole number for the text only, so 12.6 reads y=13; the row's
    // properties give it as %g prints it.
    std::snprintf(buf, sizeof buf, "Row: %d y=%d, \"", k, static_cast<int>(std::lround(row->Y())));
    // The new entry goes to the end of FRefs, so the numbers held by existing nodes stay valid.
    AddNode(n, U8(buf) + row->PlainText() + u"\"", nkPhyRow, row);
  }
  n->SetExpanded(true);
}

// Uses the same list as the tree, so the style's lines replace those of the chosen node until
// another node is chosen.
void TfrmDocStruct::ViewStyle() {
  const int i = cbStyles->ItemIndex();
  // With nothing chosen the index is -1, which must be caught before the conversion to size_t
  // would make it huge.
  if (i < 0 || i >= static_cast<int>(FStyles.size())) return;
  const TQMVStyle* s = FStyles[static_cast<size_t>(i)];
  FTempLines.clear();
  switch (s->Type_()) {
    case astPara: Line(u"###### Paragraph Style", s->GetName()); break;
    case astCharRun: Line(u"###### Character Style", s->GetName()); break;
    default: Line(u"###### Table Style", s->GetName()); break;
  }
  Line(u"Id", s->GetId());
  // Only the direct parent is named; what the style takes over from it is not mixed into the lines
  // below.
  if (const TQMVStyle* b = s->GetBasedOn()) Line(u"Based on", b->GetName());
  Line(u"Default", Bool(s->GetDefault()));
  Line(u"Priority", Num(s->GetPriority()));
  Line(u"Hidden", Bool(s->GetHidden()));
  // A paragraph style passes both tests and gets both sections. A character style gives only the
  // character lines and a table style only the paragraph lines.
  if (s->Type_() != astCharRun) ParaLines(s->GetPAPX());
  if (s->Type_() != astTable) CharLines(s->GetCHPX());
  ShowLines();
}

}  // namespace qmv
