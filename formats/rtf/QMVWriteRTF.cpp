// The RTF writer's entry points, text escaping, the collection pass and the
// document frame: page settings, font, colour and style tables, list tables,
// headers and footers.
#include "formats/rtf/QMVWriteRTF.h"

#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/tables/QMVTable.h"
#include "formats/rtf/QMVWriteRTFParts.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/QMVError.h"

namespace qmv {

TQMVWriteRTF::TQMVWriteRTF(TQMVLogDocEditor* ADoc) : FDoc(ADoc) {
  if (!ADoc) throw EQMVError(u"Document is missing");
}

void TQMVWriteRTF::WProp(std::string_view AWord, int64_t N) {
  FOut += '\\';
  FOut += AWord;
  FOut += std::to_string(N);
}

void TQMVWriteRTF::WPropTwips(std::string_view AWord, double APoints) { WProp(AWord, RtfTwips(APoints)); }

std::string TQMVWriteRTF::EscapeText(UStringView AText) {
  std::string Out;
  Out.reserve(AText.size());
  for (char16_t C : AText) {
    if (C == u'\\' || C == u'{' || C == u'}') {
      Out += '\\';
      Out += static_cast<char>(C);
    } else if (C == u'\t') {
      Out += "\\tab ";
    } else if (C < 32) {
      // Control characters are no text; a line feed would end nothing.
    } else if (C < 128) {
      Out += static_cast<char>(C);
    } else {
      // A signed 16-bit number, then the fallback byte for readers
      // without Unicode ("\uc1" is in force).
      Out += "\\u";
      Out += std::to_string(static_cast<int16_t>(C));
      const std::string B = ToCp1252(UString(1, C));
      const unsigned char F = B.empty() ? '?' : static_cast<unsigned char>(B[0]);
      if (F < 128 && F >= 32 && F != '\\' && F != '{' && F != '}') {
        Out += static_cast<char>(F);
      } else if (F >= 128) {
        static const char kHex[] = "0123456789abcdef";
        Out += "\\'";
        Out += kHex[F >> 4];
        Out += kHex[F & 15];
      } else {
        Out += '?';
      }
    }
  }
  return Out;
}

void TQMVWriteRTF::SaveToFile(const UString& AFileName, TQMVLogSelection* ASelection) {
  TFileStream S(ToUtf8(AFileName), TFileMode::fmCreate);
  SaveToStream(S, ASelection);
}

void TQMVWriteRTF::SaveToStream(TStream& AStream, TQMVLogSelection* ASelection) {
  FOut.clear();
  if (ASelection) {
    // The selection's own content, with its own fonts, colours and lists.
    TQMVLogParas Paras(FDoc, FDoc->ParaManager());
    ASelection->TagPilcrow();
    ASelection->CopyContent(Paras);
    DoMainDocument(Paras, false);
  } else {
    DoMainDocument(FDoc->Paras(), true);
  }
  AStream.WriteBuffer(FOut.data(), static_cast<int64_t>(FOut.size()));
}

void QMVWriteRtfStream(TQMVLogDocEditor& ADoc, TStream& AStream, TQMVLogSelection* ASelection) {
  TQMVWriteRTF W(&ADoc);
  W.SaveToStream(AStream, ASelection);
}

// ---------------------------------------------------------------------------
// collection

void TQMVWriteRTF::AddColor(uint32_t AColor) {
  if (AColor == 0 || (AColor & 0xFF000000) != 0) return;  // black and "no colour" use index 0
  for (uint32_t C : FColorTable)
    if (C == AColor) return;
  FColorTable.push_back(AColor);
}

int TQMVWriteRTF::ColorIndex(uint32_t AColor) const {
  for (size_t I = 0; I < FColorTable.size(); ++I)
    if (FColorTable[I] == AColor) return static_cast<int>(I) + 1;
  return 0;
}

void TQMVWriteRTF::AddFont(const UString& AName) {
  if (AName.empty() || FFontIndex.count(AName)) return;
  FFontIndex[AName] = static_cast<int>(FFontTable.size());
  FFontTable.push_back(AName);
}

int TQMVWriteRTF::FontIndex(const UString& AName) const {
  const auto It = FFontIndex.find(AName);
  return It == FFontIndex.end() ? 0 : It->second;
}

// The master record a run resolves against: its own document's (a text
// box or note has its own), else the written document's.
const TQMVCHP& TQMVWriteRTF::MasterOf(const TQMVCharRun* ARun) const {
  const TQMVRootData* Root = ARun ? ARun->RootData() : nullptr;
  return Root && Root->GetMasterCHP() ? *Root->GetMasterCHP() : FDoc->MasterCHP();
}

void TQMVWriteRTF::ResolveFont(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX, TQMVFontDataDoc& F,
                               const TQMVCHP* AMaster) const {
  F.Apply(AMaster ? *AMaster : FDoc->MasterCHP());
  if (APAPX && APAPX->GetStyle()) F.Apply(*APAPX->GetStyle());
  if (APAPX && APAPX->GetCHPX()) F.Apply(*APAPX->GetCHPX());
  if (ACHPX) F.Apply(*ACHPX);
}

void TQMVWriteRTF::CollectCHPX(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX, const TQMVCHP* AMaster) {
  // What the run is written with: styles resolved.
  TQMVFontDataDoc F;
  ResolveFont(APAPX, ACHPX, F, AMaster);
  AddFont(F.GetName());
  AddColor(F.GetColor());
  AddColor(F.GetULColor());
}

void TQMVWriteRTF::Collect(const TQMVLogParas& AParas) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I)) {
      const auto* T = static_cast<const TQMVTable*>(AParas.GetItems(I));
      for (int R = 0; R < T->Count(); ++R)
        for (int C = 0; C < T->GetRows(R)->Count(); ++C) {
          const TQMVTableCell* Cell = T->GetRows(R)->Cells(C);
          AddColor(Cell->FillColor());
          for (const TQMVDocPropBorder* B : {Cell->BorderLeft(), Cell->BorderTop(), Cell->BorderRight(), Cell->BorderBottom()})
            if (B) AddColor(B->Color);
          Collect(Cell->Paras());
        }
      continue;
    }
    const TQMVLogPara* P = AParas.GetParas(I);
    const TQMVPAPX* X = P->PAPX();
    TQMVParaData D;
    P->SetupParaData(D);
    if (D.GetColor() != 0xFFFFFF) AddColor(D.GetColor());
    const TQMVDocPropBorders& Bs = D.GetBorders();
    for (const TQMVDocPropBorder* B : {Bs.GetLeft(), Bs.GetTop(), Bs.GetRight(), Bs.GetBottom()})
      if (B) AddColor(B->Color);
    if (X->GetNumbering()) {
      FHasNumbering = true;
      if (auto* L = dynamic_cast<TQMVNumbering*>(X->GetNumbering()))
        if (L->GetNumList() && std::find(FLists.begin(), FLists.end(), L->GetNumList()) == FLists.end()) {
          FLists.push_back(L->GetNumList());
          // The label's font (bullets often use a symbol font).
          for (int J = 0; J < L->GetNumList()->Count(); ++J)
            CollectCHPX(nullptr, L->GetNumList()->GetItems(J)->GetCHPX());
        }
    }
    for (int R = 0; R < P->Count(); ++R) {
      const TQMVCharRun* Run = P->GetItems(R);
      CollectCHPX(X, Run->CHPX(), &MasterOf(Run));
      if (Run->Type_() == acrtGraphic)
        if (const TQMVGraphicObj* G = static_cast<const TQMVCharRunGraphic*>(Run)->Graphic())
          if (const TQMVLogDocEditor* Box = TextBoxDoc(*G)) Collect(Box->Paras());
    }
    if (const TQMVGraphicObjList* Gs = P->Graphics())
      for (int J = 0; J < Gs->Count(); ++J)
        if (const TQMVLogDocEditor* Box = TextBoxDoc(*Gs->Items(J))) Collect(Box->Paras());
  }
}

// ---------------------------------------------------------------------------
// the frame

void TQMVWriteRTF::DoMainDocument(const TQMVLogParas& AParas, bool AWhole) {
  TQMVLogDocEditor& D = *FDoc;
  if (D.Bookmarks()) D.Bookmarks()->Reindex();
  AddFont(D.MasterCHP().FontName);
  Collect(AParas);
  if (const TQMVStyles* St = D.Styles())
    for (int I = 0; I < St->Count(); ++I)
      if (const TQMVStyle* Y = St->GetStyle(I); Y && Y->Type_() == astCharRun) {
        FCharStyles.push_back(Y);
        CollectCHPX(nullptr, Y->GetCHPX());
      }
  const bool Main = AWhole && D.IsMaster();
  auto SubDocs = [&](auto AFn) {
    for (TQMVHeadersFooters* H : {D.Headers(), D.Footers()})
      if (H)
        for (TQMVLogDocEditor* S : {H->Default_(), H->First(), H->Even()})
          if (S) AFn(*S);
  };
  if (Main) {
    SubDocs([&](TQMVLogDocEditor& S) { Collect(S.Paras()); });
    if (D.Footnotes()) Collect(D.Footnotes()->Paras());
    if (D.Endnotes()) Collect(D.Endnotes()->Paras());
  }

  W("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0");
  const TQMVSEP& S = *D.SEP();
  WPropTwips("paperw", S.GetPageWidth());
  WPropTwips("paperh", S.GetPageHeight());
  WPropTwips("margl", S.GetMargLeft());
  WPropTwips("margt", S.GetMargTop());
  WPropTwips("margr", S.GetMargRight());
  WPropTwips("margb", S.GetMargBottom());
  if (S.GetLandscape()) W("\\landscape");
  // The note separators readers draw above the notes.
  W("{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}");
  W("{\\fonttbl");
  for (size_t I = 0; I < FFontTable.size(); ++I) {
    W("{\\f");
    W(std::to_string(I));
    W("\\fnil\\fcharset0 ");
    // A ";" would end the name early.
    UString Name = FFontTable[I];
    for (char16_t& C : Name)
      if (C == u';') C = u' ';
    WStrUC(Name);
    W(";}");
  }
  W("}");
  if (!FColorTable.empty()) {
    W("{\\colortbl;");
    for (uint32_t C : FColorTable) {
      WProp("red", (C >> 16) & 0xFF);
      WProp("green", (C >> 8) & 0xFF);
      WProp("blue", C & 0xFF);
      W(";");
    }
    W("}");
  }
  DoStyleSheet();
  W("{\\*\\generator Wordloom_2.00.53}");
  if (FHasNumbering && !FLists.empty()) DoListTables();
  // The first section's settings; its headers and footers belong to it.
  W("\\sectd");
  FMain = Main;
  DoSection(SectionAt(AParas, 0));
  if (Main) {
    struct THF {
      TQMVLogDocEditor* Doc;
      const char* Word;
    };
    const THF kHF[] = {{D.Headers()->First(), "{\\headerf "}, {D.Headers()->Default_(), "{\\header "},
                       {D.Headers()->Even(), "{\\headerl "},  {D.Footers()->First(), "{\\footerf "},
                       {D.Footers()->Default_(), "{\\footer "}, {D.Footers()->Even(), "{\\footerl "}};
    for (const THF& H : kHF) {
      if (!H.Doc) continue;
      W(H.Word);
      DoParas(H.Doc->Paras(), 0);
      W("}");
    }
  }
  FBody = &AParas;
  DoParas(AParas, 0);
  FBody = nullptr;
  W("}");
}

// Character styles only: paragraphs are written as they look, so a
// paragraph style would add nothing a reader needs.
void TQMVWriteRTF::DoStyleSheet() {
  if (FCharStyles.empty()) return;
  W("{\\stylesheet");
  for (size_t I = 0; I < FCharStyles.size(); ++I) {
    W("{\\*");
    WProp("cs", static_cast<int64_t>(I) + 1);
    W("\\additive");
    DoCHPX(nullptr, FCharStyles[I]->GetCHPX());
    W(" ");
    UString Name = FCharStyles[I]->GetName().empty() ? FCharStyles[I]->GetId() : FCharStyles[I]->GetName();
    for (char16_t& C : Name)
      if (C == u';') C = u' ';
    WStrUC(Name);
    W(";}");
  }
  W("}");
}

// The level text and level numbers of a list level: a length byte that
// counts exactly the characters that follow, each "%N" of the level's own
// text (level N's number) as the byte N - 1, and the positions of those
// bytes. A bullet level is its first character.
std::string TQMVWriteRTF::LevelText(const TQMVNumbering& ALevel, bool ABullet) {
  static const char kHex[] = "0123456789abcdef";
  auto Byte = [](int N) { return std::string("\\'") + kHex[(N >> 4) & 15] + kHex[N & 15]; };
  UString Text = ALevel.GetText();
  if (ABullet) {
    Text = Text.empty() ? UString(1, u'\u2022') : Text.substr(0, Text[0] >= 0xD800 && Text[0] < 0xDC00 && Text.size() > 1 ? 2 : 1);
  }
  // A numbered level without text shows no label, and is written so.
  std::string Body, Numbers;
  int Len = 0;
  for (size_t I = 0; I < Text.size() && Len < 255; ++I) {
    const char16_t C = Text[I];
    ++Len;
    if (!ABullet && C == u'%' && I + 1 < Text.size() && Text[I + 1] >= u'1' && Text[I + 1] <= u'9') {
      Body += Byte(Text[++I] - u'1');
      Numbers += Byte(Len);
    } else {
      Body += EscapeText(UStringView(&Text[I], 1));
    }
  }
  return "{\\leveltext" + Byte(Len) + Body + ";}{\\levelnumbers" + Numbers + ";}";
}

void TQMVWriteRTF::DoListTables() {
  W("{\\*\\listtable");
  for (size_t I = 0; I < FLists.size(); ++I) {
    const TQMVNumberingsList* L = FLists[I];
    W("{\\list\\listtemplateid");
    W(std::to_string(2000 + I));
    for (int J = 0; J < L->Count() && J <= QMVNumberingMaxLevel; ++J) {
      const TQMVNumbering* N = L->GetItems(J);
      W("{\\listlevel");
      const TQMVNumberingStyleType T = N->GetStyle();
      int Nfc = 0;
      switch (T) {
        case anstNone: Nfc = 255; break;
        case anstBullet: Nfc = 23; break;
        case anstUpperRoman: Nfc = 1; break;
        case anstLowerRoman: Nfc = 2; break;
        case anstLowerLetter:
        case anstLowerLetterParen: Nfc = 4; break;
        case anstUpperLetter: Nfc = 3; break;
        default:
          // A decimal level may be an ordinal, number words or leading zeros.
          switch (N->GetStyleEx()) {
            case anstxOrdinal: Nfc = 5; break;
            case anstxCardinalText: Nfc = 6; break;
            case anstxOrdinalText: Nfc = 7; break;
            case anstxDecimalZero: Nfc = 22; break;
            default: Nfc = 0; break;
          }
          break;
      }
      WProp("levelnfc", Nfc);
      if (N->GetAlign() == qmptaCenter) W("\\leveljc1");
      if (N->GetAlign() == qmptaRight) W("\\leveljc2");
      WProp("levelstartat", std::max(N->GetStartVal(), 0));
      // What follows the label: a tab (RTF's default), a space or nothing.
      if (N->GetSuffix() == 1 || N->GetSuffix() == 2) WProp("levelfollow", N->GetSuffix());
      // A level of no number shows no label (a bullet would stand in for its empty text).
      W(T == anstNone ? std::string("{\\leveltext\\'00;}{\\levelnumbers;}") : LevelText(*N, T == anstBullet));
      const TQMVPAPX* PX = N->GetPAPX();
      if (PX) {
        WPropTwips("li", PX->GetIndentLeft());
        WPropTwips("fi", PX->GetIndentFirstLine() != 0 ? PX->GetIndentFirstLine() : -PX->GetIndentHanging());
        WPropTwips("tx", PX->GetIndentLeft());
      }
      // The label's font and size (a bullet's symbol font).
      if (N->GetCHPX() && N->GetCHPX()->Count() > 0) DoCHPX(nullptr, N->GetCHPX());
      W("}");
    }
    WProp("listid", 1000 + static_cast<int64_t>(I));
    W("}");
  }
  W("}{\\*\\listoverridetable");
  for (size_t I = 0; I < FLists.size(); ++I) {
    W("{\\listoverride");
    WProp("listid", 1000 + static_cast<int64_t>(I));
    W("\\listoverridecount0");
    WProp("ls", static_cast<int64_t>(I) + 1);
    W("}");
  }
  W("}");
}

}  // namespace qmv
