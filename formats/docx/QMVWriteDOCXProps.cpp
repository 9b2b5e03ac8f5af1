// Character, paragraph, section, table and border properties onto the bound
// trees: the one mapping of the model's property lists for the style sheet,
// the list definitions and the story parts.
#include <bitset>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <type_traits>

#include "bindings/wordml/WmlProps.h"
#include "bindings/wordml/WmlRuns.h"
#include "bindings/wordml/WmlStory.h"
#include "bindings/wordml/WmlStyles.h"
#include "bindings/wordml/WmlUnions.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVShade.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/props/QMVTabStops.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/styles/QMVStyles.h"

namespace qmv {

namespace {

// The model's border styles, underlines and highlight colours are the schema's, in its order.
static_assert(static_cast<int>(wml::stbNil) == static_cast<int>(qmv::stbNil));
// The casts in DoCHPX carry the model's number straight over as the schema's, after a check
// against these counts. Adding a value on one side alone breaks the build here instead of shifting
// what is written.
static_assert(static_cast<int>(wml::stuWavyDouble) + 1 == static_cast<int>(QMVChpUnderlineCount));
static_assert(static_cast<int>(wml::sthcNone) + 1 == static_cast<int>(QMVHighlighColorCount));

// Points to twips (or another factor), halves to even.
int32_t Tw(double APoints, double AFactor = 20) {
  // The factor chooses the unit: 20 for twips, 2 for half-points, 240 for parts of a line, 5000
  // for a width kept as a fraction, 1 for whole points. In the default rounding mode 0.125 pt
  // gives 2.5 and so 2, while 0.375 pt gives 7.5 and so 8.
  return static_cast<int32_t>(std::nearbyint(APoints * AFactor));
}

// A conditional-format mask as the twelve binary digits of the file, most significant first.
UString Bits12(uint16_t AMask) {
  UString s;
  // Leading zeros stay, so the text is always twelve digits long: 0x801 becomes "100000000001".
  // The four bits above the twelfth are dropped.
  for (int bit = 11; bit >= 0; --bit) s += (AMask >> bit) & 1 ? u'1' : u'0';
  return s;
}

// Table widths are held as text in the bound tree, as the format also allows other notations
// there, so the rounded number is turned into digits.
UString TwText(double APoints, double AFactor = 20) { return U8(std::to_string(Tw(APoints, AFactor))); }

// Colours are a union of a keyword and a number, and nVal tells which of the two members holds the
// value. It has to be set together with that member.
wml::TST_HexColor Hex(uint32_t AColor) {
  wml::TST_HexColor c;
  // 0xFF000000 is the model's automatic colour and must be caught before the mask below, which
  // would turn it into plain 0, the same as an explicit black. For any other value the top byte is
  // ignored.
  if (AColor == 0xFF000000u) {
    c.nVal = 0;
    c.Val1 = wml::sthcaAuto;
  } else {
    c.nVal = 1;
    c.Val2 = static_cast<int32_t>(AColor & 0xFFFFFFu);
  }
  return c;
}

// An on/off element: bare when on, "0" when off.
void SetOn(wml::TCT_OnOff* AFlag, bool AOn) { AFlag->FVal = AOn ? wml::stooOn : wml::stoo0; }

// An absolute width needs both halves: the number in twips and the type that says so. 5.4 pt
// becomes "108" with type dxa.
void Width(wml::TCT_TblWidth& AWidth, double APoints) {
  AWidth.FW = TwText(APoints);
  AWidth.FType = wml::sttwDxa;
}

}  // namespace

// Shared by runs, paragraphs, tables, rows and cells. A style number past the schema's list is
// written as a single line, so the cast below stays within the enum.
void TQMVWriteDOCX::DoBorder(wml::TCT_Border& B, const TQMVDocPropBorder& ABorder) {
  const int style = ABorder.Style < TST_BorderCount ? ABorder.Style : stbSingle;
  B.FVal = static_cast<wml::TST_Border>(style);
  // A nil border says that there is no line, so it carries its style alone, without size, space or
  // colour.
  if (ABorder.Style == stbNil) return;
  // Line widths are counted in eighths of a point and then clamped: 0.5 pt gives 4, 0.1 pt gives 1
  // and is raised to 2, 20 pt gives 160 and is cut to 96.
  double sz = std::nearbyint(ABorder.Width * 8);
  if (sz < 2) sz = 2;
  if (sz > 96) sz = 96;  // the schema's range of w:sz for lines
  B.FSz = static_cast<int32_t>(sz);
  // Unlike the width, the distance to the text is in whole points, hence the factor of 1.
  B.FSpace = Tw(ABorder.Space, 1);
  B.FColor = Hex(ABorder.Color);
}

// Writes the values the list itself sets and leaves the rest to the styles. The same method serves
// current properties, the former ones inside a tracked change, and paragraph marks, so it must not
// touch revisions; its callers DoRPr and DoMarkRPr do that.
void TQMVWriteDOCX::DoCHPX(wml::TEG_RPrBase& R, const TQMVCHPX& C) {
  // The ids the run sets, taken in one walk: asking the list for each of the
  // two dozen written here was a search apiece.
  std::bitset<QMVChpIdCount> present;
  // Ids outside the table are passed over, since bitset::set throws on a position beyond its size.
  // The lambda below still finds such an id by searching the list.
  for (int i = 0; i < C.Count(); ++i)
    if (const int32_t id = C.GetItems(i)->Id; id >= 0 && id < QMVChpIdCount) present.set(static_cast<size_t>(id));
  auto has = [&](TQMVChpId id) {
    return id >= 0 && id < QMVChpIdCount ? present.test(static_cast<size_t>(id)) : C.Find(id) >= 0;
  };
  if (has(qmciStyle) && C.GetStyle()) R.Create_RStyle()->FVal = C.GetStyle()->GetId();
  // One element holds all the font slots, so it is created once if at least one of the four ids is
  // set.
  if (has(qmciFontName) || has(qmciEastAsia) || has(qmciAscii) || has(qmcihAnsi)) {
    wml::TCT_Fonts& f = *R.Create_RFonts();
    // The general name fills three slots first and the specific names then overwrite theirs, so
    // this order matters. With general name A and a high-ANSI name B, ascii and cs get A and hAnsi
    // gets B. The East Asian slot is not filled from the general name.
    if (has(qmciFontName)) {
      UString name = C.GetAsString(qmciFontName);
      f.FCs = name;
      f.FHAnsi = name;
      // The move empties the local string, so it has to come after the two copies.
      f.FAscii = std::move(name);
    }
    // The fonts of the two ranges the file gave apart stay apart.
    if (has(qmciAscii)) f.FAscii = C.GetAsString(qmciAscii);
    if (has(qmcihAnsi)) f.FHAnsi = C.GetAsString(qmcihAnsi);
    if (has(qmciEastAsia)) f.FEastAsia = C.GetAsString(qmciEastAsia);
  }
  // The value is read only when the run sets it: most runs set two or three.
  auto onoff = [&](TQMVChpId id, wml::TCT_OnOff* (wml::TEG_RPrBase::*make)(), bool (TQMVCHPX::*get)() const) {
    // An off that is set is written as well, as "0", because leaving it out would let a style's on
    // show through. The getter and the creating method come as member pointers, so neither is
    // called for an id that is not set.
    if (has(id)) SetOn((R.*make)(), (C.*get)());
  };
  onoff(qmciBold, &wml::TEG_RPrBase::Create_B, &TQMVCHPX::GetBold);
  onoff(qmciItalic, &wml::TEG_RPrBase::Create_I, &TQMVCHPX::GetItalic);
  onoff(qmciAllCaps, &wml::TEG_RPrBase::Create_Caps, &TQMVCHPX::GetAllCaps);
  onoff(qmciSmallCaps, &wml::TEG_RPrBase::Create_SmallCaps, &TQMVCHPX::GetSmallCaps);
  onoff(qmciStrikeThrough, &wml::TEG_RPrBase::Create_Strike, &TQMVCHPX::GetStrikeThrough);
  onoff(qmciOutline, &wml::TEG_RPrBase::Create_Outline, &TQMVCHPX::GetOutline);
  onoff(qmciShadow, &wml::TEG_RPrBase::Create_Shadow, &TQMVCHPX::GetShadow);
  onoff(qmciEmboss, &wml::TEG_RPrBase::Create_Emboss, &TQMVCHPX::GetEmboss);
  onoff(qmciEngrave, &wml::TEG_RPrBase::Create_Imprint, &TQMVCHPX::GetEngrave);
  onoff(qmciHidden, &wml::TEG_RPrBase::Create_Vanish, &TQMVCHPX::GetHidden);
  if (has(qmciColor)) R.Create_Color()->FVal = Hex(C.GetColor());
  // Font sizes are in half-points: 10.5 pt is written as 21.
  if (has(qmciSize)) R.Create_Sz()->FVal = Tw(C.GetSize(), 2);
  // The count check guards the cast: a number past the last highlight colour writes no element.
  if (has(qmciHighlightColor) && C.GetHighlightColor() < QMVHighlighColorCount)
    R.Create_Highlight()->FVal = static_cast<wml::TST_HighlightColor>(C.GetHighlightColor());
  // The underline's colour is an attribute of the underline element, so it is written along with a
  // style and not by itself.
  if (has(qmciUnderline) && C.GetUnderline() < QMVChpUnderlineCount) {
    wml::TCT_Underline& u = *R.Create_U();
    u.FVal = static_cast<wml::TST_Underline>(C.GetUnderline());
    if (has(qmciUnderlineColor)) u.FColor = Hex(C.GetUnderlineColor());
  }
  if (has(qmciBorder) && C.GetBorder()) DoBorder(*R.Create_Bdr(), *C.GetBorder());
  // A plain background is a shading with the clear pattern, where the fill colour alone shows and
  // the pattern colour can stay automatic. An automatic fill means no background and writes no
  // element.
  if (has(qmciFillColor) && C.GetFillColor() != 0xFF000000u) {
    wml::TCT_Shd& s = *R.Create_Shd();
    s.FVal = wml::stsClear;
    s.FColor = Hex(0xFF000000u);
    s.FFill = Hex(C.GetFillColor());
  }
  if (has(qmciSubSuperscript) && C.GetSubSuperscript() != qmcssNone)
    R.Create_VertAlign()->FVal =
        C.GetSubSuperscript() == qmcssSuperscript ? wml::stvarSuperscript : wml::stvarSubscript;
  onoff(qmciRTL, &wml::TEG_RPrBase::Create_Rtl, &TQMVCHPX::GetRTL);
  // Languages are judged by their text rather than by the set ids: if all three are empty there is
  // no element, otherwise one element takes them all.
  const UString lang = C.GetLang(), eastAsia = C.GetLangEastAsia(), bidi = C.GetLangBidi();
  if (!lang.empty() || !eastAsia.empty() || !bidi.empty()) {
    wml::TCT_Language& l = *R.Create_Lang();
    wml::BndUnionRead(lang, l.FVal);
    wml::BndUnionRead(eastAsia, l.FEastAsia);
    wml::BndUnionRead(bidi, l.FBidi);
  }
}

// Writes the current properties first and then, if the run's formatting was changed under
// tracking, the former ones inside the change record. Other kinds of revision on the run are
// ignored here.
void TQMVWriteDOCX::DoRPr(wml::TCT_RPr& ATarget, const TQMVCHPX& C) {
  DoCHPX(*ATarget.FEG_RPrBase, C);
  const auto* rev = dynamic_cast<const TQMVRevisionDataCHPX*>(C.GetRevision());
  if (!rev || rev->GetRevType() != artFormatCHPX) return;
  wml::TCT_RPrChange& ch = *ATarget.Create_RPrChange();
  // The counter is the writer's own and is shared by the insertions, deletions and format changes
  // of this file, so each record takes a fresh number. Taking an id without advancing it would
  // give two records the same one.
  ch.FId = FRevisionId++;
  ch.FAuthor = rev->GetAuthor();
  // A date of zero or less counts as not known, and the attribute is then left out.
  if (rev->GetDate() > 0) ch.FDate = rev->GetDate();
  // The former properties are created even when the revision holds no list. The empty element then
  // says that the run had no direct formatting before the change.
  wml::TCT_RPrOriginal& former = *ch.Create_RPr();
  if (rev->GetCHPX()) DoCHPX(*former.FEG_RPrBase, *rev->GetCHPX());
}

// A paragraph mark carries one revision, so at most one of the two parts here writes a record: an
// inserted or deleted mark in the first, a format change in the second. The mark's own properties
// are written in either case.
void TQMVWriteDOCX::DoMarkRPr(wml::TCT_ParaRPr& ATarget, const TQMVCHPX& AMark) {
  if (const TQMVRevisionData* rev = AMark.GetRevision();
      rev && (rev->GetRevType() == artInsert || rev->GetRevType() == artDelete)) {
    // The change leads the mark's properties.
    wml::TCT_TrackChange& t = rev->GetRevType() == artInsert ? *ATarget.Create_Ins() : *ATarget.Create_Del();
    t.FId = FRevisionId++;
    t.FAuthor = rev->GetAuthor();
    if (rev->GetDate() > 0) t.FDate = rev->GetDate();
  }
  DoCHPX(*ATarget.FEG_RPrBase, AMark);
  const auto* rev = dynamic_cast<const TQMVRevisionDataCHPX*>(AMark.GetRevision());
  // An inserted or deleted mark leaves here, as its record already stands ahead of the properties.
  if (!rev || rev->GetRevType() != artFormatCHPX) return;
  wml::TCT_ParaRPrChange& ch = *ATarget.Create_RPrChange();
  ch.FId = FRevisionId++;
  ch.FAuthor = rev->GetAuthor();
  if (rev->GetDate() > 0) ch.FDate = rev->GetDate();
  wml::TCT_ParaRPrOriginal& former = *ch.Create_RPr();
  if (rev->GetCHPX()) DoCHPX(*former.FEG_RPrBase, *rev->GetCHPX());
}

// Fills the properties common to paragraphs, styles and former states. AIsPara marks a real
// paragraph, for which the default style is left out and a list inherited from a style may have to
// be cancelled. P may be null, and then just the frame is written.
void TQMVWriteDOCX::DoPAPX(wml::TEG_PPrBase& T, const TQMVPAPX* P, const TQMVParaFrame* AFrame, bool AIsPara) {
  if (AFrame) {
    const TQMVParaFrame& f = *AFrame;
    wml::TCT_FramePr& fr = *T.Create_FramePr();
    // Zero is a valid position or size in a frame, so absence has its own marker, NotGiven, and a
    // 0 is written.
    auto num = [](int32_t v, int32_t& target) {
      if (v != TQMVParaFrame::NotGiven) target = v;
    };
    // The model counts the schema's values from 0, alignments from 1; the first is the default.
    auto pick = [](int32_t v, int ACount, int AFrom, auto& target) {
      // The count is an exclusive limit on the model's number. For the horizontal alignment, with
      // count 6 and base 1, the values 1 to 5 become the schema's 0 to 4; for the drop cap, with
      // count 3 and base 0, 1 and 2 pass unchanged. 0 and numbers out of range leave the attribute
      // unset.
      if (v > 0 && v < ACount) target = static_cast<std::remove_reference_t<decltype(target)>>(v - AFrom);
    };
    pick(f.DropCap, 3, 0, fr.FDropCap);
    num(f.Lines, fr.FLines);
    num(f.W, fr.FW);
    num(f.H, fr.FH);
    num(f.VSpace, fr.FVSpace);
    num(f.HSpace, fr.FHSpace);
    pick(f.Wrap, 6, 0, fr.FWrap);
    pick(f.HAnchor, 3, 0, fr.FHAnchor);
    pick(f.VAnchor, 3, 0, fr.FVAnchor);
    num(f.X, fr.FX);
    pick(f.XAlign, 6, 1, fr.FXAlign);
    num(f.Y, fr.FY);
    pick(f.YAlign, 7, 1, fr.FYAlign);
    pick(f.HRule, 3, 0, fr.FHRule);
    if (f.AnchorLock) fr.FAnchorLock = wml::stoo1;
  }
  // The test stands after the frame so that a paragraph without a property list still keeps its
  // frame.
  if (!P) return;
  auto has = [&](TQMVPapId id) { return P->Has(id); };
  // The default paragraph style is what a paragraph naming none has: left
  // out, as the reader gives it to every unstyled paragraph.
  if (has(qmpiStyle) && P->GetStyle() && !(AIsPara && P->GetStyle() == FDoc->Styles()->DefaultPara()))
    T.Create_PStyle()->FVal = P->GetStyle()->GetId();
  if (has(qmpiKeepNext) && P->GetKeepNext()) SetOn(T.Create_KeepNext(), true);
  // An explicit off is written too: it switches off a style's break.
  if (has(qmpiPageBreakBefore)) SetOn(T.Create_PageBreakBefore(), P->GetPageBreakBefore());
  // The cast gives null both for a missing numbering and for an object of another type, and both
  // are then handled as having no list of their own.
  const auto* n = dynamic_cast<const TQMVNumbering*>(P->GetNumbering());
  // This empty branch also keeps the paragraph out of the last one, so no cancelling reference to
  // list 0 is written for it either.
  if (n && AIsPara && FDoc->_FixNumbering()) {
    // The document's switch: paragraphs keep no list reference (the lists are still written).
  } else if (n) {
    wml::TCT_NumPr& np = *T.Create_NumPr();
    np.Create_Ilvl()->FVal = n->GetLevel();
    // List ids count from 0 in the model, but 0 in the file means no list, so list 0 is written as
    // 1. The ids given to the list definitions must follow the same shift.
    np.Create_NumId()->FVal = n->GetNumListId() + 1;
  } else if (AIsPara) {
    // A paragraph without numbering would still inherit a list from its style. The loop climbs the
    // chain of base styles until one with a numbering turns up; if one does, the paragraph refers
    // to list 0, which switches the inherited list off.
    bool styleList = false;
    for (const TQMVStyle* st = P->GetStyle(); st && !styleList; st = st->GetBasedOn())
      styleList = st->GetPAPX() && st->GetPAPX()->GetNumbering();
    if (styleList) {
      wml::TCT_NumPr& np = *T.Create_NumPr();
      np.Create_Ilvl()->FVal = 0;
      np.Create_NumId()->FVal = 0;
    }
  }
  // The container is created when at least one side exists, so a paragraph without borders gets no
  // empty element.
  if (P->GetBorderLeft() || P->GetBorderTop() || P->GetBorderRight() || P->GetBorderBottom()) {
    wml::TCT_PBdr& b = *T.Create_PBdr();
    if (P->GetBorderTop()) DoBorder(*b.Create_Top(), *P->GetBorderTop());
    if (P->GetBorderLeft()) DoBorder(*b.Create_Left(), *P->GetBorderLeft());
    if (P->GetBorderBottom()) DoBorder(*b.Create_Bottom(), *P->GetBorderBottom());
    if (P->GetBorderRight()) DoBorder(*b.Create_Right(), *P->GetBorderRight());
  }
  // A usable pattern wins over the plain background colour, as there is room for one shading
  // element. With no pattern, or one outside the schema's range, the plain colour gets its turn
  // below.
  if (const TQMVPAPXShade* sh = has(qmpiShade) ? P->GetShade() : nullptr;
      sh && sh->Pattern > wml::stsNil && sh->Pattern <= wml::stsPct95) {
    // A patterned shading: the model's patterns are the schema's, in its order.
    wml::TCT_Shd& s = *T.Create_Shd();
    s.FVal = static_cast<wml::TST_Shd>(sh->Pattern);
    s.FColor = Hex(sh->Color.Color);
    s.FFill = Hex(sh->Fill.Color);
  } else if (has(qmpiColor) && P->GetColor() != 0xFF000000u) {
    wml::TCT_Shd& s = *T.Create_Shd();
    s.FVal = wml::stsClear;
    s.FColor = Hex(0xFF000000u);
    s.FFill = Hex(P->GetColor());
  }
  if (const TQMVTabStops* tabs = P->GetTabStops(); tabs && tabs->Count() > 0) {
    // The list is created after the count check, so an empty set of tab stops leaves no element
    // behind.
    auto& list = *T.Create_Tabs()->Create_TabBndList();
    for (int i = 0; i < tabs->Count(); ++i) {
      const TQMVTabStop& t = *tabs->GetItems(i);
      wml::TCT_TabStop& w = *list.Add();
      // The model's alignments are the schema's without the bar tab.
      static const wml::TST_TabJc kAlign[] = {wml::sttjClear, wml::sttjLeft,    wml::sttjCenter,
                                              wml::sttjRight, wml::sttjDecimal, wml::sttjNum};
      // An alignment past the table's end falls back to index 1, a left tab, and the table is
      // never read out of bounds.
      w.FVal = kAlign[t.Alignment <= atsaNum ? t.Alignment : 1];
      // No leader is the default and is left out, and a number past the last known leader is
      // treated likewise.
      if (t.Leader != atslNone && t.Leader <= atslMiddleDot) w.FLeader = static_cast<wml::TST_TabTlc>(t.Leader);
      w.FPos = Tw(t.Position);
    }
  }
  if (P->RTL) SetOn(T.Create_Bidi(), true);
  if (has(qmpiSpaceBefore) || has(qmpiSpaceAfter) || has(qmpiLineSpacing)) {
    wml::TCT_Spacing& s = *T.Create_Spacing();
    if (has(qmpiSpaceBefore)) s.FBefore = Tw(P->GetSpaceBefore());
    if (has(qmpiSpaceAfter)) s.FAfter = Tw(P->GetSpaceAfter());
    if (has(qmpiLineSpacing)) {
      const TQMVPAPLineSpacingType t = P->GetLineSpacingType();
      // The line value has two units, told apart by the rule. Exact and at-least heights are
      // points turned into twips, so 12 pt gives 240; the others are multiples of a line in
      // 240ths, so single gives 240, one and a half 360, and a multiple of 1.15 gives 276.
      if (t == aplstExactly || t == aplstAtLeast) {
        s.FLine = Tw(P->GetLineSpacing());
        s.FLineRule = t == aplstExactly ? wml::stlsrExact : wml::stlsrAtLeast;
      } else {
        s.FLine = Tw(t == aplst1_5Lines ? 1.5 : t == aplstDouble ? 2 : t == aplstSingle ? 1 : P->GetLineSpacing(), 240);
        s.FLineRule = wml::stlsrAuto;
      }
    }
  }
  // Each indent is written if it is itself set, zero included, so that a 0 can override what a
  // style gives.
  if (has(qmpiIndentLeft) || has(qmpiIndentRight) || has(qmpiIndentFirstLine) || has(qmpiIndentHanging)) {
    wml::TCT_Ind& ind = *T.Create_Ind();
    if (has(qmpiIndentLeft)) ind.FLeft = Tw(P->GetIndentLeft());
    if (has(qmpiIndentRight)) ind.FRight = Tw(P->GetIndentRight());
    if (has(qmpiIndentFirstLine)) ind.FFirstLine = Tw(P->GetIndentFirstLine());
    if (has(qmpiIndentHanging)) ind.FHanging = Tw(P->GetIndentHanging());
  }
  if (has(qmpiContextualSpacing) && P->GetContextualSpacing()) SetOn(T.Create_ContextualSpacing(), true);
  // An alignment beyond justify is written as the schema's first value instead of being cast out
  // of range.
  if (has(qmpiAlignment))
    T.Create_Jc()->FVal = static_cast<wml::TST_Jc>(P->GetAlignment() <= qmptaJustify ? P->GetAlignment() : 0);
  if (has(qmpiOutlineLevel)) T.Create_OutlineLvl()->FVal = P->GetOutlineLevel();
}

// Puts a paragraph's properties together: the shared part, the mark's formatting, the section that
// ends with this paragraph, and the record of a format change. P, the section and the mark may
// each be null, and the part in question is then left out.
void TQMVWriteDOCX::DoPPr(wml::TCT_PPr& ATarget, const TQMVPAPX* P, const TQMVSEP* ASEP, const TQMVCHPX* AMark,
                          const TQMVParaFrame* AFrame, bool AIsPara) {
  DoPAPX(*ATarget.FEG_PPrBase, P, AFrame, AIsPara);
  if (AMark) DoMarkRPr(*ATarget.Create_RPr(), *AMark);
  if (ASEP) DoSectPr(*ATarget.Create_SectPr(), *ASEP);
  if (P) ParaFormatChange(ATarget, *P);
}

// The form for properties that belong to no paragraph, such as a table style's conditional
// formats. With AIsPara false the style reference is always written if set, and no inherited list
// is cancelled.
void TQMVWriteDOCX::DoPPrGeneral(wml::TCT_PPrGeneral& ATarget, const TQMVPAPX& P) {
  DoPAPX(*ATarget.FEG_PPrBase, &P, nullptr, false);
  ParaFormatChange(ATarget, P);
}

// A template because the two targets are unrelated types that both offer Create_PPrChange; the
// rest of the work is the same for both.
template <typename TPPr>
void TQMVWriteDOCX::ParaFormatChange(TPPr& ATarget, const TQMVPAPX& P) {
  const auto* rev = dynamic_cast<const TQMVRevisionDataPAPX*>(P.GetRevision());
  if (!rev || rev->GetRevType() != artFormatPAPX) return;
  wml::TCT_PPrChange& ch = *ATarget.Create_PPrChange();
  ch.FId = FRevisionId++;
  ch.FAuthor = rev->GetAuthor();
  if (rev->GetDate() > 0) ch.FDate = rev->GetDate();
  wml::TCT_PPrBase& former = *ch.Create_PPr();
  // The former state is written as plain properties, without a frame and not as a paragraph, so a
  // change away from the default style names that style. If no former list was kept, the element
  // stays empty.
  if (rev->GetPAPX()) DoPAPX(*former.FEG_PPrBase, rev->GetPAPX(), nullptr, false);
}

// Page size and margins are written for every section, while type, columns, page number, title
// page and direction appear only where they differ from the format's default. FHF must be filled
// with its relationship ids before this is called.
void TQMVWriteDOCX::DoSectPr(wml::TCT_SectPr& ATarget, const TQMVSEP& S) {
  // The document's headers and footers serve every section; a section
  // without references would show none before the last section's.
  for (const HF& h : FHF) {
    wml::TCT_HdrFtrRef& r = h.Header ? *ATarget.Add_w_headerReference() : *ATarget.Add_w_footerReference();
    // Any kind other than "first" and "even" becomes the default header or footer.
    const std::string_view kind = h.Kind;
    r.FType = kind == "first" ? wml::sthfFirst : kind == "even" ? wml::sthfEven : wml::sthfDefault;
    r.FR_Id = h.RId;
  }
  wml::TEG_SectPrContents& c = *ATarget.FEG_SectPrContents;
  static const wml::TST_SectionMark kType[] = {wml::stsmNextPage,   wml::stsmContinuous, wml::stsmEvenPage,
                                               wml::stsmOddPage,    wml::stsmNextColumn, wml::stsmNextPage};
  // The model numbers its section types in another order than the schema, so they go through the
  // table; the upper check keeps the index within its six entries.
  if (S.GetType_() != astUndefined && S.GetType_() <= astNextPage) c.Create_Type()->FVal = kType[S.GetType_()];
  wml::TCT_PageSz& sz = *c.Create_PgSz();
  // A page of 612 by 792 pt gives 12240 by 15840. Width and height are written as the model holds
  // them; the landscape flag is added without swapping them.
  sz.FW = Tw(S.GetPageWidth());
  sz.FH = Tw(S.GetPageHeight());
  if (S.GetLandscape()) sz.FOrient = wml::stpoLandscape;
  wml::TCT_PageMar& m = *c.Create_PgMar();
  m.FTop = Tw(S.GetMargTop());
  m.FRight = Tw(S.GetMargRight());
  m.FBottom = Tw(S.GetMargBottom());
  m.FLeft = Tw(S.GetMargLeft());
  m.FHeader = Tw(S.GetMargHeader());
  m.FFooter = Tw(S.GetMargFooter());
  m.FGutter = Tw(S.GetGutter());
  // A single column is the default and needs no element. Several columns are described by their
  // number and the average gap between them.
  if (S.GetCols().Count() > 1) {
    wml::TCT_Columns& cols = *c.Create_Cols();
    cols.FNum = S.GetCols().Count();
    cols.FSpace = Tw(S.GetCols().AverageColSpace());
  }
  // Numbering may start at 0, so it takes a negative value to say that no start is set.
  if (S.GetPageNumStart() >= 0) c.Create_PgNumType()->FStart = S.GetPageNumStart();
  if (S.GetTitlePg()) SetOn(c.Create_TitlePg(), true);
  if (S.GetBiDi()) SetOn(c.Create_Bidi(), true);
}

// Serves both tables and table styles. For a table, AStyle false, the style reference, width and
// layout are part of the output; for a style, they are left out unless the width is set in its own
// list.
void TQMVWriteDOCX::DoTAPX(wml::TEG_TblPrBase& T, const TQMVTAPX& tp, bool AStyle) {
  // Only the table's own values: what its style gives stays the style's.
  auto own = [&](TQMVTapId AId) { return tp.Find(AId) >= 0; };
  if (tp.GetStyle() && !AStyle) T.Create_TblStyle()->FVal = tp.GetStyle()->GetId();
  if (const TTAPXFloating* f = tp.GetFloating()) {
    // The schema's values counted from 1, 0 for absent (as the reader keeps them).
    wml::TCT_TblPPr& p = *T.Create_TblpPr();
    auto tw = [](int32_t AValue, int32_t& ATarget) {
      if (AValue != 0) ATarget = AValue;
    };
    auto pick = [](int32_t AValue, int ACount, auto& ATarget) {
      // Here the count is an inclusive limit, unlike in the frame's pick: with a count of 3, the
      // values 1 to 3 become 0 to 2, and 0 leaves the attribute unset.
      if (AValue >= 1 && AValue <= ACount) ATarget = static_cast<std::remove_reference_t<decltype(ATarget)>>(AValue - 1);
    };
    tw(f->LeftFromText, p.FLeftFromText);
    tw(f->RightFromText, p.FRightFromText);
    tw(f->TopFromText, p.FTopFromText);
    tw(f->BottomFromText, p.FBottomFromText);
    pick(f->VertAnchor, 3, p.FVertAnchor);
    pick(f->HorzAnchor, 3, p.FHorzAnchor);
    pick(f->TblpXSpec, 5, p.FTblpXSpec);
    tw(f->TblpX, p.FTblpX);
    pick(f->TblpYSpec, 6, p.FTblpYSpec);
    tw(f->TblpY, p.FTblpY);
  }
  // A table always states its width, if need be as automatic, whereas a style states it just when
  // it sets one, so that it imposes nothing by accident.
  if (!AStyle || own(qmtiWidthType)) {
    wml::TCT_TblWidth& w = *T.Create_TblW();
    switch (tp.GetWidthType()) {
      // Relative widths are in fiftieths of a percent and the model holds a fraction: 0.5 gives
      // "2500", which is half, and 1 gives "5000", the full width.
      case atwtPercent: w.FW = TwText(tp.GetWidth(), 5000); w.FType = wml::sttwPct; break;
      case atwtPoints: Width(w, tp.GetWidth()); break;
      default: w.FW = u"0"; w.FType = wml::sttwAuto;
    }
  }
  if (own(qmtiAlignment))
    T.Create_Jc()->FVal = static_cast<wml::TST_Jc>(tp.GetAlignment() <= qmptaJustify ? tp.GetAlignment() : 0);
  // For a style an indent of 0 counts if it is set, since it may override a base style; for a
  // table 0 is the same as none.
  if (AStyle ? own(qmtiIndent) : tp.GetIndent() != 0) Width(*T.Create_TblInd(), tp.GetIndent());
  {
    auto side = [&](TQMVTapId AId, wml::TCT_Border* (wml::TCT_TblBorders::*make)()) {
      // The borders element comes into being with the first side that is written and is reused by
      // the others, so a table without borders of its own gets none.
      if (own(AId) && tp.GetBorder(AId)) DoBorder(*(T.GetOrCreate_TblBorders()->*make)(), *tp.GetBorder(AId));
    };
    side(qmtiBorderTop, &wml::TCT_TblBorders::Create_Top);
    side(qmtiBorderLeft, &wml::TCT_TblBorders::Create_Left);
    side(qmtiBorderBottom, &wml::TCT_TblBorders::Create_Bottom);
    side(qmtiBorderRight, &wml::TCT_TblBorders::Create_Right);
    side(qmtiBorderInsideHoriz, &wml::TCT_TblBorders::Create_InsideH);
    side(qmtiBorderInsideVert, &wml::TCT_TblBorders::Create_InsideV);
  }
  if (!AStyle) T.Create_TblLayout()->FType = wml::sttltAutofit;
  {
    auto mar = [&](TQMVTapId AId, double AValue, wml::TCT_TblWidth* (wml::TCT_TblCellMar::*make)()) {
      // Margins follow the same pattern as the borders: the ownership test comes first, so the
      // container never stands empty. The values are read by the caller in any case and used when
      // the id is the table's own.
      if (own(AId)) Width(*(T.GetOrCreate_TblCellMar()->*make)(), AValue);
    };
    mar(qmtiCellMargTop, tp.GetCellMargTop(), &wml::TCT_TblCellMar::Create_Top);
    mar(qmtiCellMargLeft, tp.GetCellMargLeft(), &wml::TCT_TblCellMar::Create_Left);
    mar(qmtiCellMargBottom, tp.GetCellMargBottom(), &wml::TCT_TblCellMar::Create_Bottom);
    mar(qmtiCellMargRight, tp.GetCellMargRight(), &wml::TCT_TblCellMar::Create_Right);
  }
  if (!tp.GetCaption().empty()) T.Create_TblCaption()->FVal = tp.GetCaption();
  // Zero spacing is a real setting and is written; a negative value means that none was given.
  if (tp.GetCellSpacing() >= 0) Width(*T.Create_TblCellSpacing(), tp.GetCellSpacing());
  // A negative look means none, while 0 is written with all its attributes off. A look of 0x04A0
  // is 0x400, 0x80 and 0x20, which turns on no vertical bands, first column and first row.
  if (tp.GetLook() >= 0) {
    // The bits, and the attributes that name them, as later versions read them.
    wml::TCT_TblLook& l = *T.Create_TblLook();
    l.FVal = tp.GetLook();
    auto bit = [&](int32_t ABit) { return (tp.GetLook() & ABit) ? wml::stoo1 : wml::stoo0; };
    l.FFirstRow = bit(0x20);
    l.FLastRow = bit(0x40);
    l.FFirstColumn = bit(0x80);
    l.FLastColumn = bit(0x100);
    l.FNoHBand = bit(0x200);
    l.FNoVBand = bit(0x400);
  }
}

// The formatting that cells and table styles have in common: borders, fill and margins. Width,
// span, merging and vertical alignment belong to real cells and are added by DoTcPr.
void TQMVWriteDOCX::DoCellFormat(wml::TEG_TcPrBase& T, const TQMVTableCellProps& p) {
  const TQMVDocPropBorder* const sides[] = {p.GetBorders().GetTop(),    p.GetBorders().GetLeft(),
                                            p.GetBorders().GetBottom(), p.GetBorders().GetRight(),
                                            p.GetBorderInsideHoriz(),   p.GetBorderInsideVert(),
                                            p.GetBorderTl2br(),         p.GetBorderTr2bl()};
  // This list and the one above are paired by index, so a side added to or moved in one must be
  // added to or moved in the other.
  wml::TCT_Border* (wml::TCT_TcBorders::*const make[])() = {
      &wml::TCT_TcBorders::Create_Top,     &wml::TCT_TcBorders::Create_Left,    &wml::TCT_TcBorders::Create_Bottom,
      &wml::TCT_TcBorders::Create_Right,   &wml::TCT_TcBorders::Create_InsideH, &wml::TCT_TcBorders::Create_InsideV,
      &wml::TCT_TcBorders::Create_Tl2br,   &wml::TCT_TcBorders::Create_Tr2bl};
  for (size_t i = 0; i < std::size(sides); ++i)
    if (sides[i]) DoBorder(*(T.GetOrCreate_TcBorders()->*make[i])(), *sides[i]);
  if (p.GetFillColor() != 0xFF000000u) {
    wml::TCT_Shd& s = *T.Create_Shd();
    s.FVal = wml::stsClear;
    s.FColor = Hex(0xFF000000u);
    s.FFill = Hex(p.GetFillColor());
  }
  if (p.HasMargs()) {
    wml::TCT_TcMar& m = *T.Create_TcMar();
    // Each margin has its own flag, so a margin set to 0 is written and one not set stays with the
    // table.
    if (p.GetMargTopSet()) Width(*m.Create_Top(), p.GetMargTop());
    if (p.GetMargLeftSet()) Width(*m.Create_Left(), p.GetMargLeft());
    if (p.GetMargBottomSet()) Width(*m.Create_Bottom(), p.GetMargBottom());
    if (p.GetMargRightSet()) Width(*m.Create_Right(), p.GetMargRight());
  }
}

// Adds a table style's conditional formats, one entry for each part of the table, and then the
// cell formatting that holds for the whole style. The parts go through the same methods as direct
// formatting, so both follow the same rules.
void TQMVWriteDOCX::DoTblStylePr(wml::TCT_Style& ATarget, const TQMVTableStyle& AStyle) {
  if (const TQMVTableStyleProps* props = AStyle.GetProps()) {
    for (int i = 0; i < props->Count(); ++i) {
      const TQMVTableStyleProp& p = *props->GetItems(i);
      // Created with the first entry, so a style without conditional formats gets no empty list.
      if (!ATarget.FTblStylePrBndList) ATarget.Create_TblStylePrBndList();
      wml::TCT_TblStylePr& w = *ATarget.FTblStylePrBndList->Add();
      // The number is cast without a table or a range check, so the model's part types must keep
      // the schema's order.
      w.FType = static_cast<wml::TST_TblStyleOverrideType>(p.Type_);
      if (p.GetPAPX()) DoPPrGeneral(*w.Create_PPr(), *p.GetPAPX());
      if (p.GetCHPX() && p.GetCHPX()->Count() > 0) DoRPr(*w.Create_RPr(), *p.GetCHPX());
      // Passing true keeps the entry from naming a style or stating a width and layout it does not
      // set.
      if (p.GetTAPX()) DoTAPX(*w.Create_TblPr()->FEG_TblPrBase, *p.GetTAPX(), true);
      if (p.RowHeight > 0) w.Create_TrPr()->FEG_TrPrBase->Create_TrHeight()->FVal = Tw(p.RowHeight);
      if (p.GetCellProps()) DoCellFormat(*w.Create_TcPr()->FEG_TcPrBase, *p.GetCellProps());
    }
  }
  if (AStyle.GetCellProps()) DoCellFormat(*ATarget.Create_TcPr()->FEG_TcPrBase, *AStyle.GetCellProps());
}

// Writes borders into the row's exceptions to the table properties and everything else into the
// row's own properties; each of the two elements is created when there is something to put in it.
void TQMVWriteDOCX::DoRowPr(wml::TCT_Row& ATarget, const TQMVTableRow& ARow) {
  if (const TQMVTableRowProps* rp = ARow.Props()) {
    // The row's own borders, in place of the table's.
    const TQMVDocPropBorder* const sides[] = {rp->GetBorders().GetTop(),    rp->GetBorders().GetLeft(),
                                              rp->GetBorders().GetBottom(), rp->GetBorders().GetRight(),
                                              rp->GetBorderInsideHoriz(),   rp->GetBorderInsideVert()};
    // Paired by index with the sides above; both lists must keep the same order.
    wml::TCT_Border* (wml::TCT_TblBorders::*const make[])() = {
        &wml::TCT_TblBorders::Create_Top,    &wml::TCT_TblBorders::Create_Left,
        &wml::TCT_TblBorders::Create_Bottom, &wml::TCT_TblBorders::Create_Right,
        &wml::TCT_TblBorders::Create_InsideH, &wml::TCT_TblBorders::Create_InsideV};
    for (size_t i = 0; i < std::size(sides); ++i)
      if (sides[i])
        DoBorder(*(ATarget.GetOrCreate_TblPrEx()->FEG_TblPrExBase->GetOrCreate_TblBorders()->*make[i])(), *sides[i]);
  }
  // Lists the conditions of all the properties written below, so that an ordinary row gets no
  // empty element. A new row property has to be added to this test too, or it is lost on rows that
  // set nothing else.
  if (ARow.CnfStyle() == 0 && !(ARow.AHeight() > 0) && !ARow.HeaderRow() && !ARow.CantSplit() &&
      ARow.GridBefore() == 0)
    return;
  wml::TEG_TrPrBase& t = *ATarget.Create_TrPr()->FEG_TrPrBase;
  if (ARow.CnfStyle() != 0) t.Create_CnfStyle()->FVal = Bits12(ARow.CnfStyle());
  // The width of the skipped space has a meaning only together with the number of skipped grid
  // columns, so it is not written without one.
  if (ARow.GridBefore() > 0) {
    t.Create_GridBefore()->FVal = ARow.GridBefore();
    if (ARow.WBefore() > 0) Width(*t.Create_WBefore(), ARow.WBefore());
  }
  if (ARow.CantSplit()) t.Create_CantSplit()->SetIsOn(true);
  if (ARow.AHeight() > 0) t.Create_TrHeight()->FVal = Tw(ARow.AHeight());
  if (ARow.HeaderRow()) t.Create_TblHeader()->SetIsOn(true);
}

// Adds what belongs to a single cell around the formatting it shares with styles. A width that is
// neither a percentage nor in points writes no element and leaves the width to the table's layout.
void TQMVWriteDOCX::DoTcPr(wml::TEG_TcPrBase& t, const TQMVTableCell& ACell) {
  const TQMVTableCellProps& p = ACell.Props();
  if (ACell.CnfStyle() != 0) t.Create_CnfStyle()->FVal = Bits12(ACell.CnfStyle());
  if (p.GetWidthType() == atwtPercent) {
    wml::TCT_TblWidth& w = *t.Create_TcW();
    w.FW = TwText(p.GetWidth(), 5000);
    w.FType = wml::sttwPct;
  } else if (p.GetWidthType() == atwtPoints) {
    Width(*t.Create_TcW(), p.GetWidth());
  }
  if (ACell.GridSpan() > 1) t.Create_GridSpan()->FVal = ACell.GridSpan();
  // The root is tested first, so a cell that answers yes to both questions starts the merge. The
  // covered cells below must still be written and marked as continuing, as the format has no row
  // span count.
  if (ACell.MergedRoot()) t.Create_VMerge()->FVal = wml::stmRestart;
  else if (ACell.Merged()) t.Create_VMerge()->FVal = wml::stmContinue;
  DoCellFormat(t, p);
  static const wml::TST_VerticalJc kV[] = {wml::stvjTop, wml::stvjCenter, wml::stvjBottom, wml::stvjBoth};
  // Top is the default and is left out; the upper check keeps the index within the four entries of
  // the table.
  if (ACell.AlignVert() != atcavTop && ACell.AlignVert() <= atcavBoth) t.Create_VAlign()->FVal = kV[ACell.AlignVert()];
}

}  // namespace qmv
