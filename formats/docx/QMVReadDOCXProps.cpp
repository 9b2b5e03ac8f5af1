// Character, paragraph, table and border properties from the bound trees.
#include <algorithm>
#include <charconv>
#include <string>

#include "bindings/wordml/WmlProps.h"
#include "bindings/wordml/WmlUnions.h"
#include "document/editor/QMVLogEditor.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVShade.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/props/QMVTabStops.h"
#include "foundation/styles/QMVStyles.h"

namespace qmv {

namespace {

// What the binding holds in an integer, twips or half-point attribute the file left out.
constexpr int32_t kUnset = 0x7FFFFFF0;

// The model's border styles are the schema's, in the same order.
static_assert(static_cast<int>(wml::stbZigZagStitch) == static_cast<int>(qmv::stbZigZagStitch));
static_assert(static_cast<int>(wml::stbNil) == static_cast<int>(qmv::stbNil));

bool On(const std::unique_ptr<wml::TCT_OnOff>& AFlag) { return AFlag && AFlag->IsOn(); }

int32_t IntOr(int32_t AValue, int32_t ADefault) { return AValue == kUnset ? ADefault : AValue; }

// A colour attribute: an RGB value, or automatic (also "auto" and absent).
uint32_t ColorOf(const wml::TST_HexColor& AColor) {
  return AColor.nVal == 1 ? static_cast<uint32_t>(AColor.Val2) & 0xFFFFFF : 0xFF000000;
}

// A table width's number: twentieths of a point, fiftieths of a percent, or
// a percentage when it ends in "%"; 0 when it holds no number.
int32_t WidthNumber(const UString& AText, bool* APercent = nullptr) {
  const std::string s = ToUtf8(AText);
  int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc()) return 0;
  if (APercent) *APercent = !s.empty() && s.back() == '%';
  return v;
}

// The model's alignment of a w:jc; false for the kinds it has none of.
bool AlignOf(const std::unique_ptr<wml::TCT_Jc>& AJc, TQMVPapTextAlign& AAlign) {
  if (!AJc) return false;
  switch (AJc->FVal) {
    case wml::stjLeft: AAlign = qmptaLeft; return true;
    case wml::stjCenter: AAlign = qmptaCenter; return true;
    case wml::stjRight: AAlign = qmptaRight; return true;
    case wml::stjBoth:
    case wml::stjDistribute: AAlign = qmptaJustify; return true;
    default: return false;
  }
}

}  // namespace

void TQMVReadDOCX::DoBorder(const wml::TCT_Border& ABorder, TQMVDocPropBorder& ATarget) {
  ATarget.Style = ABorder.FVal < TST_BorderCount ? static_cast<TST_Border>(ABorder.FVal) : stbSingle;
  if (ATarget.Style == stbNil) return;
  double sz = IntOr(ABorder.FSz, 0);
  if (sz < 0.5) sz = 0.5;
  if (sz > 200) sz = 200;
  ATarget.Width = sz / 8;
  ATarget.Color = ColorOf(ABorder.FColor);
  ATarget.Space = IntOr(ABorder.FSpace, 0);
}

void TQMVReadDOCX::DoCHPX(const wml::TEG_RPrBase& R, TQMVCHPX& ACHPX) {
  ACHPX.Clear();
  if (R.FRStyle) {
    TQMVStyle* st = FDoc->Styles()->Find(R.FRStyle->FVal);
    if (st && st->Type_() == astCharRun) ACHPX.SetStyle(static_cast<TQMVCharStyle*>(st));
  }
  if (const wml::TCT_Fonts* f = R.FRFonts.get()) {
    UString name = f->FHAnsi;
    if (name.empty()) name = f->FAscii;
    if (name.empty()) {
      auto theme = [&](wml::TST_Theme t) -> UString {
        if (t == wml::sttMajorAscii || t == wml::sttMajorHAnsi) return FMajorFont;
        if (t == wml::sttMinorAscii || t == wml::sttMinorHAnsi) return FMinorFont;
        return UString();
      };
      name = theme(f->FHAnsiTheme);
      if (name.empty()) name = theme(f->FAsciiTheme);
    }
    // The complex-script font is not the Latin text's: an rFonts naming only
    // it leaves the font the style or the document defaults give.
    if (!name.empty()) ACHPX.SetFontName(name);
    if (!f->FAscii.empty()) ACHPX.SetAscii(f->FAscii);
    if (!f->FHAnsi.empty()) ACHPX.SethAnsi(f->FHAnsi);
    if (!f->FEastAsia.empty()) ACHPX.SetEastAsia(f->FEastAsia);
  }
  if (R.FB) ACHPX.SetBold(On(R.FB));
  if (R.FI) ACHPX.SetItalic(On(R.FI));
  if (R.FCaps) ACHPX.SetAllCaps(On(R.FCaps));
  if (R.FSmallCaps) ACHPX.SetSmallCaps(On(R.FSmallCaps));
  if (R.FStrike) ACHPX.SetStrikeThrough(On(R.FStrike));
  if (R.FDstrike) ACHPX.SetStrikeThrough(On(R.FDstrike));
  if (R.FOutline) ACHPX.SetOutline(On(R.FOutline));
  if (R.FShadow) ACHPX.SetShadow(On(R.FShadow));
  if (R.FEmboss) ACHPX.SetEmboss(On(R.FEmboss));
  if (R.FImprint) ACHPX.SetEngrave(On(R.FImprint));
  if (R.FVanish) ACHPX.SetHidden(On(R.FVanish));
  // "auto" is the automatic colour, not a value.
  // A w:color whose value is no colour (reported when read) sets nothing.
  if (R.FColor && wml::BndUnionIsSet(R.FColor->FVal)) ACHPX.SetColor(ColorOf(R.FColor->FVal));
  if (R.FSz) {
    const int32_t v = R.FSz->FVal;
    if (v > 0 && v <= 3276) ACHPX.SetSize(v / 2.0);
  }
  if (R.FHighlight && R.FHighlight->FVal <= wml::sthcNone)
    ACHPX.SetHighlightColor(static_cast<TQMVHighlighColor>(R.FHighlight->FVal));
  if (const wml::TCT_Underline* u = R.FU.get()) {
    // The model's underline kinds are the schema's, in its order.
    ACHPX.SetUnderline(static_cast<TQMVChpUnderline>(u->FVal <= wml::stuWavyDouble ? u->FVal : wml::stuSingle));
    if (wml::BndUnionIsSet(u->FColor)) ACHPX.SetUnderlineColor(ColorOf(u->FColor));
  }
  if (R.FBdr) DoBorder(*R.FBdr, *ACHPX.AddBorder());
  if (R.FShd) {
    const uint32_t fill = ColorOf(R.FShd->FFill);
    if (fill != 0xFF000000) ACHPX.SetFillColor(fill);
  }
  if (R.FVertAlign) {
    if (R.FVertAlign->FVal == wml::stvarSuperscript) ACHPX.SetSubSuperscript(qmcssSuperscript);
    else if (R.FVertAlign->FVal == wml::stvarSubscript) ACHPX.SetSubSuperscript(qmcssSubscript);
  }
  if (R.FRtl) ACHPX.SetRTL(On(R.FRtl));
  // The run's languages as the file writes them: a tag, or a four-digit
  // language identifier (kept for the way back, naming no tag).
  if (const wml::TCT_Language* l = R.FLang.get()) {
    if (wml::BndUnionIsSet(l->FVal)) ACHPX.SetLang(wml::BndUnionWrite(l->FVal));
    if (wml::BndUnionIsSet(l->FEastAsia)) ACHPX.SetLangEastAsia(wml::BndUnionWrite(l->FEastAsia));
    if (wml::BndUnionIsSet(l->FBidi)) ACHPX.SetLangBidi(wml::BndUnionWrite(l->FBidi));
  }
}

void TQMVReadDOCX::DoPAPX(const wml::TEG_PPrBase& P, TQMVPAPX& APAPX) {
  if (P.FPStyle) {
    TQMVStyle* st = FDoc->Styles()->Find(P.FPStyle->FVal);
    if (st && st->Type_() == astPara) APAPX.SetStyle(st);
  }
  if (P.FKeepNext && On(P.FKeepNext)) APAPX.SetKeepNext(true);
  if (P.FPageBreakBefore) APAPX.SetPageBreakBefore(On(P.FPageBreakBefore));
  if (const wml::TCT_NumPr* num = P.FNumPr.get(); num && num->FNumId)
    APAPX.SetNumbering(FindNumbering(num->FNumId->FVal, num->FIlvl ? IntOr(num->FIlvl->FVal, 0) : 0));
  if (const wml::TCT_PBdr* b = P.FPBdr.get()) {
    if (b->FLeft) DoBorder(*b->FLeft, *APAPX.AddBorderLeft());
    if (b->FTop) DoBorder(*b->FTop, *APAPX.AddBorderTop());
    if (b->FRight) DoBorder(*b->FRight, *APAPX.AddBorderRight());
    if (b->FBottom) DoBorder(*b->FBottom, *APAPX.AddBorderBottom());
  }
  if (const wml::TCT_Shd* s = P.FShd.get()) {
    const uint32_t fill = ColorOf(s->FFill);
    // A shading without its pattern is a plain fill, as "clear" is.
    if (s->FVal == wml::stsClear || s->FVal > wml::stsPct95) {
      if (fill != 0xFF000000) APAPX.SetColor(fill);
    } else if (s->FVal != wml::stsNil && s->FVal <= wml::stsPct95) {
      TQMVPAPXShade* shade = APAPX.AddShade();
      shade->Pattern = s->FVal;  // the model's patterns are the schema's, in its order
      shade->Color.Color = ColorOf(s->FColor);
      shade->Fill.Color = fill;
    }
  }
  if (const wml::TCT_Tabs* t = P.FTabs.get()) {
    TQMVTabStops* tabs = APAPX.AddTabStops(FDoc->DOP());
    for (int i = 0; t->FTabBndList && i < t->FTabBndList->Count(); ++i) {
      const wml::TCT_TabStop* tab = t->FTabBndList->Items(i);
      if (tab->FVal == wml::sttjClear) continue;
      TQMVTabStopAlignment a = atsaLeft;
      if (tab->FVal == wml::sttjCenter) a = atsaCenter;
      else if (tab->FVal == wml::sttjRight) a = atsaRight;
      else if (tab->FVal == wml::sttjDecimal) a = atsaDecimal;
      else if (tab->FVal == wml::sttjNum) a = atsaNum;
      const int ld = tab->FLeader <= wml::stttMiddleDot ? tab->FLeader : 0;
      tabs->Add(IntOr(tab->FPos, 0) / 20.0, a, static_cast<TQMVTabStopLeader>(ld));
    }
  }
  if (P.FBidi) APAPX.RTL = On(P.FBidi);
  if (const wml::TCT_Spacing* s = P.FSpacing.get()) {
    // Twips up to the schema's 31680 (1584 pt); larger values are not spacing.
    if (s->FBefore != kUnset && s->FBefore >= 0 && s->FBefore <= 31680) APAPX.SetSpaceBefore(s->FBefore / 20.0);
    if (s->FAfter != kUnset && s->FAfter >= 0 && s->FAfter <= 31680) APAPX.SetSpaceAfter(s->FAfter / 20.0);
    // Automatic spacing (paragraphs of web pages) stands for 14 pt, whatever
    // the lengths beside it say, as word processors lay it out.
    auto on = [](wml::TST_OnOff AValue) {
      return AValue == wml::stooTrue || AValue == wml::stooOn || AValue == wml::stoo1;
    };
    if (on(s->FBeforeAutospacing)) APAPX.SetSpaceBefore(14);
    if (on(s->FAfterAutospacing)) APAPX.SetSpaceAfter(14);
    const int32_t v = s->FLine;
    if (v != kUnset && v > 0 && v <= 31680) {
      if (s->FLineRule == wml::stlsrExact || s->FLineRule == wml::stlsrAtLeast) {
        // Exact and at-least spacing are lengths in twips.
        APAPX.SetLineSpacing(v / 20.0);
        APAPX.SetLineSpacingType(s->FLineRule == wml::stlsrExact ? aplstExactly : aplstAtLeast);
      } else {
        APAPX.SetLineSpacing(v / 240.0);
        APAPX.SetLineSpacingType(aplstMultiple);
      }
    }
  }
  if (const wml::TCT_Ind* ind = P.FInd.get()) {
    // Only the attributes the file gives: the rest reads through the style chain.
    auto set = [&](int32_t a, int32_t alt, void (TQMVPAPX::*setter)(double)) {
      if (a != kUnset) (APAPX.*setter)(a / 20.0);
      else if (alt != kUnset) (APAPX.*setter)(alt / 20.0);
    };
    set(ind->FLeft, ind->FStart, &TQMVPAPX::SetIndentLeft);
    set(ind->FRight, ind->FEnd, &TQMVPAPX::SetIndentRight);
    set(ind->FFirstLine, kUnset, &TQMVPAPX::SetIndentFirstLine);
    set(ind->FHanging, kUnset, &TQMVPAPX::SetIndentHanging);
  }
  if (P.FContextualSpacing && On(P.FContextualSpacing)) APAPX.SetContextualSpacing(true);
  if (TQMVPapTextAlign a; AlignOf(P.FJc, a)) APAPX.SetAlignment(a);
  if (P.FOutlineLvl) {
    const int32_t v = P.FOutlineLvl->FVal;
    if (v >= 0 && v <= 9) APAPX.SetOutlineLevel(v);
  }
}

void TQMVReadDOCX::DoTAPX(const wml::TEG_TblPrBase& T, TQMVTAPX& ATAPX) {
  if (T.FTblStyle) {
    TQMVStyle* st = FDoc->Styles()->Find(T.FTblStyle->FVal);
    if (st && st->Type_() == astTable) ATAPX.SetStyle(static_cast<TQMVTableStyle*>(st));
  }
  if (const wml::TCT_TblWidth* w = T.FTblW.get()) {
    bool percent = false;
    const int32_t n = WidthNumber(w->FW, &percent);
    if (w->FType == wml::sttwNil) {
      ATAPX.SetWidthType(atwtNone);
    } else if (w->FType == wml::sttwPct) {
      // Fiftieths of a percent; some writers give "100%".
      ATAPX.SetWidth(percent ? n / 100.0 : n / 5000.0);
      ATAPX.SetWidthType(atwtPercent);
    } else if (w->FType == wml::sttwAuto) {
      ATAPX.SetWidthType(atwtAuto);
    } else {
      ATAPX.SetWidth(n / 20.0);
      ATAPX.SetWidthType(atwtPoints);
    }
  }
  if (TQMVPapTextAlign a; AlignOf(T.FJc, a)) ATAPX.SetAlignment(a);
  if (const wml::TCT_TblWidth* ind = T.FTblInd.get(); ind && (ind->FType == wml::sttwDxa || ind->FType > wml::sttwAuto))
    ATAPX.SetIndent(WidthNumber(ind->FW) / 20.0);
  if (const wml::TCT_TblBorders* b = T.FTblBorders.get()) {
    auto side = [&](const std::unique_ptr<wml::TCT_Border>& a, const std::unique_ptr<wml::TCT_Border>& alt,
                    TQMVDocPropBorder* (TQMVTAPX::*add)()) {
      if (const wml::TCT_Border* s = a ? a.get() : alt.get()) DoBorder(*s, *(ATAPX.*add)());
    };
    side(b->FLeft, b->FStart, &TQMVTAPX::AddBorderLeft);
    side(b->FTop, nullptr, &TQMVTAPX::AddBorderTop);
    side(b->FRight, b->FEnd, &TQMVTAPX::AddBorderRight);
    side(b->FBottom, nullptr, &TQMVTAPX::AddBorderBottom);
    side(b->FInsideH, nullptr, &TQMVTAPX::AddBorderInsideHoriz);
    side(b->FInsideV, nullptr, &TQMVTAPX::AddBorderInsideVert);
  }
  if (const wml::TCT_TblCellMar* m = T.FTblCellMar.get()) {
    auto mar = [&](const std::unique_ptr<wml::TCT_TblWidth>& a, const std::unique_ptr<wml::TCT_TblWidth>& alt,
                   void (TQMVTAPX::*set)(double)) {
      if (const wml::TCT_TblWidth* s = a ? a.get() : alt.get()) (ATAPX.*set)(WidthNumber(s->FW) / 20.0);
    };
    mar(m->FLeft, m->FStart, &TQMVTAPX::SetCellMargLeft);
    mar(m->FTop, nullptr, &TQMVTAPX::SetCellMargTop);
    mar(m->FRight, m->FEnd, &TQMVTAPX::SetCellMargRight);
    mar(m->FBottom, nullptr, &TQMVTAPX::SetCellMargBottom);
  }
  if (T.FTblCaption) ATAPX.SetCaption(T.FTblCaption->FVal);
  if (const wml::TCT_TblLook* l = T.FTblLook.get()) {
    // The bits of w:val, then the attributes that name them one by one.
    int32_t look = l->FVal == -16 ? 0 : l->FVal & 0xFFFF;
    auto bit = [&](wml::TST_OnOff AValue, int32_t ABit) {
      if (AValue == static_cast<wml::TST_OnOff>(255)) return;
      const bool on = AValue == wml::stooTrue || AValue == wml::stooOn || AValue == wml::stoo1;
      look = on ? look | ABit : look & ~ABit;
    };
    bit(l->FFirstRow, 0x20);
    bit(l->FLastRow, 0x40);
    bit(l->FFirstColumn, 0x80);
    bit(l->FLastColumn, 0x100);
    bit(l->FNoHBand, 0x200);
    bit(l->FNoVBand, 0x400);
    ATAPX.SetLook(look);
  }
  if (const wml::TCT_TblWidth* w = T.FTblCellSpacing.get(); w && w->FType != wml::sttwPct && w->FType != wml::sttwNil)
    ATAPX.SetCellSpacing(std::max(0, WidthNumber(w->FW)) / 20.0);
  if (const wml::TCT_TblPPr* f = T.FTblpPr.get()) {
    // Kept as the file gives it: twips, and the schema's values counted from 1 (0: absent).
    TTAPXFloating& fl = *ATAPX.CreateFloating();
    auto enumOf = [](uint16_t AValue) { return AValue == 255 ? 0 : AValue + 1; };
    fl.LeftFromText = IntOr(f->FLeftFromText, 0);
    fl.RightFromText = IntOr(f->FRightFromText, 0);
    fl.TopFromText = IntOr(f->FTopFromText, 0);
    fl.BottomFromText = IntOr(f->FBottomFromText, 0);
    fl.VertAnchor = enumOf(f->FVertAnchor);
    fl.HorzAnchor = enumOf(f->FHorzAnchor);
    fl.TblpXSpec = enumOf(f->FTblpXSpec);
    fl.TblpX = IntOr(f->FTblpX, 0);
    fl.TblpYSpec = enumOf(f->FTblpYSpec);
    fl.TblpY = IntOr(f->FTblpY, 0);
  }
}

// (The conditional-format bits of the row are read with its cells.)
void TQMVReadDOCX::DoTrPr(const wml::TEG_TrPrBase& T, TQMVTableRow& ARow, TQMVTAPX& ATableTAPX) {
  if (T.FTrHeight) ARow.SetAHeight(IntOr(T.FTrHeight->FVal, 0) / 20.0);
  if (On(T.FTblHeader)) ARow.SetHeaderRow(true);
  if (On(T.FCantSplit)) ARow.SetCantSplit(true);
  if (T.FGridBefore) ARow.SetGridBefore(IntOr(T.FGridBefore->FVal, 0));
  if (const wml::TCT_TblWidth* w = T.FWBefore.get(); w && w->FType == wml::sttwDxa)
    ARow.SetWBefore(WidthNumber(w->FW) / 20.0);
  if (const wml::TCT_TblWidth* w = T.FTblCellSpacing.get();
      w && ATableTAPX.GetCellSpacing() < 0 && w->FType != wml::sttwPct && w->FType != wml::sttwNil)
    ATableTAPX.SetCellSpacing(std::max(0, WidthNumber(w->FW)) / 20.0);
}

}  // namespace qmv
