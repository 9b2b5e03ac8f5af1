#include "formats/rtf/QMVWriteRTF.h"

#include <charconv>
#include <cmath>

#include "document/QMVCharRun.h"
#include "document/QMVFootnotes.h"
#include "document/QMVLogEditor.h"
#include "document/QMVLogPara.h"
#include "document/QMVLogParas.h"
#include "document/QMVLogSelection.h"
#include "document/QMVTable.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVGrPicture.h"
#include "foundation/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVNumbering.h"
#include "foundation/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVSectionProps.h"
#include "foundation/QMVStyles.h"
#include "foundation/QMVTableProps.h"
#include "layout/QMVLayoutNumbers.h"
#include "platform/QMVCodePage1252.h"
#include "platform/QMVError.h"
#include "platform/QMVImageCodecs.h"

namespace qmv {

namespace {

int64_t Twips(double APoints) { return static_cast<int64_t>(std::nearbyint(APoints * 20)); }

// The style word of a border style (the reader's table in reverse).
const char* BorderWord(TST_Border AStyle) {
  switch (AStyle) {
    case stbNil:
    case stbNone: return nullptr;
    case stbThick: return "brdrth";
    case stbDouble: return "brdrdb";
    case stbDotted: return "brdrdot";
    case stbDashed: return "brdrdash";
    case stbDotDash: return "brdrdashd";
    case stbDotDotDash: return "brdrdashdd";
    case stbTriple: return "brdrtriple";
    case stbThinThickSmallGap: return "brdrthtnsg";
    case stbThickThinSmallGap: return "brdrtnthsg";
    case stbThinThickThinSmallGap: return "brdrtnthtnsg";
    case stbThinThickMediumGap: return "brdrthtnmg";
    case stbThickThinMediumGap: return "brdrtnthmg";
    case stbThinThickThinMediumGap: return "brdrtnthtnmg";
    case stbThinThickLargeGap: return "brdrthtnlg";
    case stbThickThinLargeGap: return "brdrtnthlg";
    case stbThinThickThinLargeGap: return "brdrtnthtnlg";
    case stbWave: return "brdrwavy";
    case stbDoubleWave: return "brdrwavydb";
    case stbDashSmallGap: return "brdrdashsm";
    case stbOutset: return "brdroutset";
    case stbInset: return "brdrinset";
    default: return "brdrs";
  }
}

const char* const kUnderlineWord[] = {nullptr,     "ul",        "ulw",     "uldb",       "ulth",      "uld",
                                      "ulthd",     "uldash",    "ulthdash", "ulldash",   "ulthldash", "uldashd",
                                      "ulthdashd", "uldashdd",  "ulthdashdd", "ulwave",  "ulhwave",   "ululdbwave"};

// A field instruction argument: quoted, with its quotes and backslashes
// escaped as field syntax wants, then escaped as RTF text.
std::string QuotedArg(UStringView AText) {
  UString Q = u"\"";
  for (char16_t C : AText) {
    if (C == u'"' || C == u'\\') Q += u'\\';
    if (C < 32) continue;
    Q += C;
  }
  Q += u'"';
  return TQMVWriteRTF::EscapeText(Q);
}

// RTF has no word for TIFF: such a picture is written as PNG. False when
// the data cannot be decoded.
bool TiffAsPng(std::string& AData) {
  try {
    AData = EncodePNG(DecodeTIFF(AData));
    return true;
  } catch (const EQMVError&) {
    return false;
  }
}

}  // namespace

TQMVWriteRTF::TQMVWriteRTF(TQMVLogDocEditor* ADoc) : FDoc(ADoc) {
  if (!ADoc) throw EQMVError(u"Document is missing");
}

void TQMVWriteRTF::WProp(std::string_view AWord, int64_t N) {
  FOut += '\\';
  FOut += AWord;
  FOut += std::to_string(N);
}

void TQMVWriteRTF::WPropTwips(std::string_view AWord, double APoints) { WProp(AWord, Twips(APoints)); }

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
        default: Nfc = 0; break;
      }
      WProp("levelnfc", Nfc);
      if (N->GetAlign() == qmptaCenter) W("\\leveljc1");
      if (N->GetAlign() == qmptaRight) W("\\leveljc2");
      WProp("levelstartat", std::max(N->GetStartVal(), 0));
      // What follows the label: a tab (RTF's default), a space or nothing.
      if (N->GetSuffix() == 1 || N->GetSuffix() == 2) WProp("levelfollow", N->GetSuffix());
      W(LevelText(*N, T == anstNone || T == anstBullet));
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

// ---------------------------------------------------------------------------
// paragraphs

// The section that paragraph AFrom of the body belongs to: the one its
// section's last paragraph carries, the document's for the last section.
const TQMVSEP& TQMVWriteRTF::SectionAt(const TQMVLogParas& AParas, int AFrom) const {
  for (int I = AFrom; I < AParas.Count(); ++I)
    if (AParas.IsPara(I) && AParas.GetParas(I)->SEP()) return *AParas.GetParas(I)->SEP();
  return *FDoc->SEP();
}

// A section's own settings after its "\sectd": how it starts, its page
// where that is not the document's, and its columns.
void TQMVWriteRTF::DoSection(const TQMVSEP& S) {
  switch (S.GetType_()) {
    case astContinous: W("\\sbknone"); break;
    case astNextColumn: W("\\sbkcol"); break;
    case astEvenPage: W("\\sbkeven"); break;
    case astOddPage: W("\\sbkodd"); break;
    default: break;  // a new page, as RTF assumes
  }
  const TQMVSEP& D = *FDoc->SEP();
  if (&S != &D) {
    const std::pair<const char*, TQMVSEPLength> kLengths[] = {
        {"pgwsxn", aslPageWidth}, {"pghsxn", aslPageHeight}, {"marglsxn", aslMargLeft},
        {"margtsxn", aslMargTop}, {"margrsxn", aslMargRight}, {"margbsxn", aslMargBottom}};
    for (const auto& [Word, L] : kLengths)
      if (Twips(S.GetLength(L)) != Twips(D.GetLength(L))) WPropTwips(Word, S.GetLength(L));
    if (S.GetLandscape()) W("\\lndscpsxn");
  }
  if (FMain && S.GetTitlePg()) W("\\titlepg");  // headers and footers are the main document's
  if (const TQMVSEPCols& C = S.GetCols(); C.Count() > 1) {
    // The mean gap between the columns (the last one's space is no gap).
    double Gaps = 0;
    for (int I = 0; I + 1 < C.Count(); ++I) Gaps += C.GetItems(I)->Space;
    WProp("cols", C.Count());
    WPropTwips("colsx", Gaps / (C.Count() - 1));
  }
}

void TQMVWriteRTF::DoParas(const TQMVLogParas& AParas, int ALevel) {
  // List labels as the layout numbers them, for readers without lists.
  TQMVListNumbering Numbering;
  const bool Body = &AParas == FBody;
  for (int I = 0; I < AParas.Count(); ++I) {
    const bool Last = I == AParas.Count() - 1;
    if (AParas.IsTable(I)) {
      DoTable(*static_cast<const TQMVTable*>(AParas.GetItems(I)), ALevel + 1);
      continue;
    }
    const TQMVLogPara& P = *AParas.GetParas(I);
    if (dynamic_cast<const TQMVNumbering*>(P.PAPX()->GetNumbering()))
      QMVDoParaNumbering(const_cast<TQMVLogPara&>(P), Numbering);  // sets the label the layout shows
    else
      QMVResetParaNumbering(P, Numbering);
    DoPara(P, ALevel);
    // The cell end follows a cell's last paragraph (after "\\par" when its
    // mark was read from one). An empty last paragraph outside tables gets
    // its mark all the same: without one a reader has nothing to make it of.
    if (!Last || P.Pilcrow() || (ALevel == 0 && P.GetText().empty())) W("\\par");
    if (ALevel > 0 && Last) continue;
    // A section ends with its last paragraph; the next one starts with its
    // own settings.
    if (P.SEP() && !Last && Body) {
      W("\\sect\\sectd");
      DoSection(SectionAt(AParas, I + 1));
    }
  }
}

void TQMVWriteRTF::DoPara(const TQMVLogPara& APara, int ALevel) {
  W("\\pard");
  if (ALevel > 0) {
    W("\\intbl");
    if (ALevel > 1) WProp("itap", ALevel);
  }
  const TQMVPAPX* X = APara.PAPX();
  if (auto* N = dynamic_cast<TQMVNumbering*>(X->GetNumbering())) {
    const auto It = std::find(FLists.begin(), FLists.end(), N->GetNumList());
    if (It != FLists.end()) {
      // The label as text, in the level's font, ended by a tab.
      UString Label = APara.NumbText();
      if (N->GetStyle() == anstBullet) {
        const UString& T = N->GetText();
        Label = T.empty() ? UString(1, u'\u2022') : T.substr(0, T[0] >= 0xD800 && T[0] < 0xDC00 && T.size() > 1 ? 2 : 1);
      }
      if (!Label.empty()) {
        W("{\\listtext\\pard\\plain");
        DoCHPX(nullptr, N->GetCHPX() && N->GetCHPX()->Count() > 0 ? N->GetCHPX() : nullptr);
        W(" ");
        WStrUC(Label);
        W(N->GetSuffix() == 1 ? " }" : N->GetSuffix() == 2 ? "}" : "\\tab}");
      }
      WProp("ls", (It - FLists.begin()) + 1);
      WProp("ilvl", N->GetLevel());
    }
  }
  if (const TQMVTabStops* T = X->GetTabStops()) {
    for (int I = 0; I < T->Count(); ++I) {
      const TQMVTabStop* S = T->GetItems(I);
      static const char* const kAlign[] = {nullptr, nullptr, "tqc", "tqr", "tqdec", nullptr};
      static const char* const kLeader[] = {nullptr, "tldot", "tlhyph", "tlul", "tlth", "tlmdot"};
      if (kAlign[S->Alignment]) WProp(kAlign[S->Alignment]);
      if (kLeader[S->Leader]) WProp(kLeader[S->Leader]);
      WPropTwips("tx", S->Position);
    }
  }
  DoPAPX(APara);
  if (const TQMVParaFrame* F = APara.Frame()) {
    static const char* const kV[] = {"pvpara", "pvmrg", "pvpg"};
    static const char* const kH[] = {"phcol", "phmrg", "phpg"};
    WProp(kV[std::clamp(F->VAnchor, 0, 2)]);
    WProp(kH[std::clamp(F->HAnchor, 0, 2)]);
    if (F->H != TQMVParaFrame::NotGiven && F->H >= 1) WProp("absh", F->H);
    if (F->W != TQMVParaFrame::NotGiven && F->W >= 1) WProp("absw", F->W);
    if (F->X != TQMVParaFrame::NotGiven) WProp(F->X < 0 ? "posnegx" : "posx", F->X);
    if (F->Y != TQMVParaFrame::NotGiven) WProp(F->Y < 0 ? "posnegy" : "posy", F->Y);
    if (F->HSpace != TQMVParaFrame::NotGiven && F->HSpace >= 1) WProp("dxfrtext", F->HSpace);
    static const char* const kWrap[] = {"wrapdefault", "overlay", "wraparound", "wraptight", "wrapthrough", "nowrap"};
    WProp(kWrap[std::clamp(F->Wrap, 0, 5)]);
  }
  // Runs; a stretch of hyperlink runs on one hyperlink is one field.
  const TQMVHyperlink* Open = nullptr;
  for (int I = 0; I < APara.Count(); ++I) {
    const TQMVCharRun* Run = APara.GetItems(I);
    const TQMVHyperlink* Link =
        Run->Type_() == acrtHyperlink ? static_cast<const TQMVCharRunHyperlink*>(Run)->Hyperlink() : nullptr;
    if (Open && Link != Open) {
      W("}}");
      Open = nullptr;
    }
    if (Link && !Open) {
      // The instruction in a group of its own, as Word writes it (some
      // readers, pandoc among them, find the link only so).
      W("{\\field{\\*\\fldinst {HYPERLINK ");
      if (Link->Type_() == ahtBookmark) W("\\\\l ");
      W(QuotedArg(Link->Address()));
      W("}}{\\fldrslt ");
      Open = Link;
    }
    DoCharRun(APara, I);
  }
  if (Open) W("}}");
  // The paragraph's floating objects, anchored here.
  if (const TQMVGraphicObjList* Gs = APara.Graphics())
    for (int J = 0; J < Gs->Count(); ++J) DoGraphic(*Gs->Items(J));
}

void TQMVWriteRTF::DoPAPX(const TQMVLogPara& APara) {
  // What the paragraph looks like, as RTF has no styles of ours to refer to;
  // the numbering level's indents go with the list table instead.
  TQMVParaData D;
  const TQMVRootData* Root = APara.RootData();
  if (Root && Root->GetMasterPAP()) D.Reset(*Root->GetMasterPAP());
  if (APara.Cell()) {
    D.SetSpaceBefore(0);
    D.SetSpaceAfter(0);
  }
  D.Apply(*APara.PAPX());
  static const char* const kAlign[] = {"ql", "qc", "qr", "qj"};
  WProp(kAlign[std::clamp<int>(D.GetAlignment(), 0, 3)]);
  // Shading: none and white are the page.
  const uint32_t Shade = D.GetColor();
  if ((Shade & 0xFF000000) == 0 && Shade != 0xFFFFFF) {
    const int Bg = ColorIndex(Shade);
    if (Bg > 0) WProp("cbpat", Bg);
  }
  const double Li = D.GetIndentLeft(), Ri = D.GetIndentRight();
  if (Li != 0) WPropTwips("li", Li);
  if (Ri != 0) WPropTwips("ri", Ri);
  const double Fi = D.GetIndentFirstLine(), Hang = D.GetIndentHanging();
  if (Hang != 0)
    WPropTwips("fi", -Hang);
  else if (Fi != 0)
    WPropTwips("fi", Fi);
  // Line spacing the paragraph sets, or any other than a reader's default
  // (which a document of another format need not share).
  const TQMVPAP Default;
  const bool OwnSpacing = APara.PAPX()->Has(qmpiLineSpacing) || Default.LineSpacing != D.GetLineSpacing() ||
                          Default.LineSpacingType != D.GetLineSpacingType();
  if (OwnSpacing && D.GetLineSpacing() != 0) {
    // A multiple in 240ths; an exact or least height (points) in twips.
    const TQMVPAPLineSpacingType T = D.GetLineSpacingType();
    const bool Height = T == aplstAtLeast || T == aplstExactly;
    const double V = D.GetLineSpacing() * (Height ? 20 : 240);
    WProp("sl", static_cast<int64_t>(std::nearbyint(T == aplstExactly ? -V : V)));
    W(T == aplstAtLeast || T == aplstExactly ? "\\slmult0" : "\\slmult1");
  }
  const double Sb = D.GetSpaceBefore(), Sa = D.GetSpaceAfter();
  if (Sb != 0) WPropTwips("sb", Sb);
  if (Sa != 0) WPropTwips("sa", Sa);
  const TQMVDocPropBorders& B = D.GetBorders();
  DoBorder("brdrl", B.GetLeft());
  DoBorder("brdrt", B.GetTop());
  DoBorder("brdrr", B.GetRight());
  DoBorder("brdrb", B.GetBottom());
}

void TQMVWriteRTF::DoBorder(const char* AKeyword, const TQMVDocPropBorder* B) {
  if (!B) return;
  const char* Word = BorderWord(B->Style);
  if (!Word) return;
  WProp(AKeyword);
  WProp(Word);
  WPropTwips("brdrw", B->Width);
  WPropTwips("brsp", B->Space);
  WProp("brdrcf", ColorIndex(B->Color));
}

// ---------------------------------------------------------------------------
// runs

void TQMVWriteRTF::DoCHPX(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX, const TQMVCHP* AMaster) {
  const TQMVCHP& M = AMaster ? *AMaster : FDoc->MasterCHP();
  // Nothing but the master record: its font and size.
  if (!ACHPX && !(APAPX && (APAPX->GetStyle() || APAPX->GetCHPX()))) {
    WProp("f", FontIndex(M.FontName));
    WProp("fs", static_cast<int64_t>(std::nearbyint(M.Size * 2)));
    return;
  }
  TQMVFontDataDoc F;
  ResolveFont(APAPX, ACHPX, F, &M);
  if (F.GetBold()) W("\\b");
  if (F.GetItalic()) W("\\i");
  if (F.GetStrikeOut()) W("\\strike");
  WProp("cf", ColorIndex(F.GetColor()));
  const int U = F.GetUnderline();
  if (U > 0 && U < QMVChpUnderlineCount) WProp(kUnderlineWord[U]);
  if (U > 0) WProp("ulc", ColorIndex(F.GetULColor()));
  if (F.GetSubSuperscript() == qmcssSubscript) W("\\sub");
  if (F.GetSubSuperscript() == qmcssSuperscript) W("\\super");
  // The run's size, its own or its styles', as it is before the reduction
  // sub- and superscript are drawn with (four fifths).
  const double Size = F.GetSubSuperscript() == qmcssNone ? F.GetSize() : F.GetSize() / 0.8;
  WProp("fs", static_cast<int64_t>(std::nearbyint(Size * 2)));
  if (ACHPX && ACHPX->GetStyle()) {
    const auto It = std::find(FCharStyles.begin(), FCharStyles.end(), ACHPX->GetStyle());
    if (It != FCharStyles.end()) {
      WProp("cs", (It - FCharStyles.begin()) + 1);
      // A reader applies the style named here, so what the run turns off of
      // it is written off (a run of an underlined style without underline).
      TQMVFontDataDoc St;
      St.Apply(M);
      St.Apply(**It);
      if (St.GetBold() && !F.GetBold()) W("\\b0");
      if (St.GetItalic() && !F.GetItalic()) W("\\i0");
      if (St.GetStrikeOut() && !F.GetStrikeOut()) W("\\strike0");
      if (St.GetUnderline() > 0 && U == 0) W("\\ulnone");
      if (St.GetSubSuperscript() != qmcssNone && F.GetSubSuperscript() == qmcssNone) W("\\nosupersub");
    }
  }
  WProp("f", FontIndex(F.GetName()));
}

void TQMVWriteRTF::DoCharRun(const TQMVLogPara& APara, int& AIndex) {
  const TQMVCharRun& Run = *APara.GetItems(AIndex);
  const TQMVCharRunType T = Run.Type_();
  if (T == acrtText || T == acrtHyperlink) {
    if (Run.RawText().empty()) return;
    // Each run in a group of its own: its formatting ends with it (a reader
    // such as LibreOffice mis-reads "\\plain\\super" run after run).
    W("{\\plain");
    DoCHPX(APara.PAPX(), Run.CHPX(), &MasterOf(&Run));
    W(" ");
    WStrUC(Run.RawText());
    W("}");
    return;
  }
  switch (T) {
    case acrtTab:
      W("\\tab");
      break;
    case acrtBreak: {
      const auto B = static_cast<const TQMVCharRunBreak&>(Run).BreakType();
      if (B == acrbtLineBreak) W("\\line");
      if (B == acrbtPageBreak) W("\\page");
      if (B == acrbtColumn) W("\\column");
      break;
    }
    case acrtGraphic:
      if (const TQMVGraphicObj* G = static_cast<const TQMVCharRunGraphic&>(Run).Graphic()) {
        if (G->Type_() == agtPicture)
          DoPicture(*G);
        else
          DoGraphic(*G);  // an inline shape (a text box) is a shape where it stands
      }
      break;
    case acrtPicture: {
      const auto& P = static_cast<const TQMVCharRunPicture&>(Run);
      const TQMVPictureType PT = P.OrigType();
      if (P.Origdata().Size() == 0) break;
      // A bitmap without its file header, as a device-independent bitmap is.
      std::string Data = P.Origdata().Bytes();
      if (PT == aptBMP && Data.size() > 14 && Data[0] == 'B' && Data[1] == 'M') Data.erase(0, 14);
      if (PT == aptWMF && Data.size() > 22 && static_cast<unsigned char>(Data[0]) == 0xD7 &&
          static_cast<unsigned char>(Data[1]) == 0xCD)
        Data.erase(0, 22);  // the records without the placeable header
      // Data of a type RTF has no word for (GIF) is not written as another type.
      const char* Word = PT == aptJPG ? "\\jpegblip" : PT == aptEMF ? "\\emfblip" : PT == aptBMP ? "\\dibitmap0"
                         : PT == aptPNG ? "\\pngblip" : PT == aptWMF ? "\\wmetafile8" : nullptr;
      if (PT == aptTIF && TiffAsPng(Data)) Word = "\\pngblip";
      if (!Word) break;
      W("{\\pict");
      WProp("picw", P.Bitmap().PixWidth());
      WProp("pich", P.Bitmap().PixHeight());
      WPropTwips("picwgoal", P.Bitmap().PixWidth() * 0.75);
      WPropTwips("pichgoal", P.Bitmap().PixHeight() * 0.75);
      W(Word);
      W(" ");
      static const char kHex[] = "0123456789ABCDEF";
      for (unsigned char C : Data) {
        FOut += kHex[C >> 4];
        FOut += kHex[C & 15];
      }
      W("}");
      break;
    }
    case acrtSimpleField: {
      // The field and every simple-field run of the same instruction that
      // follows it share one field group.
      const auto* F = static_cast<const TQMVCharRunSimpleField&>(Run).SimpField();
      const UString Instr = F ? Trim(F->InstrText()) : UString();
      W("{\\field{\\*\\fldinst {");
      WStrUC(Instr);
      W("}}{\\fldrslt ");
      for (;;) {
        const TQMVCharRun& R = *APara.GetItems(AIndex);
        W("{\\plain");
        DoCHPX(APara.PAPX(), R.CHPX(), &MasterOf(&R));
        W(" ");
        WStrUC(R.RawText());
        W("}");
        if (AIndex + 1 >= APara.Count()) break;
        const TQMVCharRun* N = APara.GetItems(AIndex + 1);
        if (N->Type_() != acrtSimpleField) break;
        const auto* NF = static_cast<const TQMVCharRunSimpleField*>(N)->SimpField();
        if ((NF ? Trim(NF->InstrText()) : UString()) != Instr) break;
        ++AIndex;
      }
      W("}}");
      break;
    }
    case acrtLinked: {
      auto& L = const_cast<TQMVCharRunLinked&>(static_cast<const TQMVCharRunLinked&>(Run));
      if (L.LinkedType() == acrltComment) {
        DoComment(L);
        break;
      }
      if (L.LinkedType() != acrltBookmark) break;
      const TQMVBookmark* B = L.GetFirst()->AsBookmark();
      if (!B) break;
      if (!L.LinkedPrev()) {
        W("{\\*\\bkmkstart ");
        WStrUC(B->Name());
        W("}");
      }
      if (!L.LinkedNext()) {
        W("{\\*\\bkmkend ");
        WStrUC(B->Name());
        W("}");
      }
      break;
    }
    case acrtFootnoteRef:
      DoNote(Run);
      break;
    case acrtFootnote:
      W("{\\super\\chftn}");
      break;
    default:
      break;
  }
}

void TQMVWriteRTF::DoComment(TQMVCharRunLinked& ARun) {
  const TQMVComment* C = ARun.GetFirst()->AsComment();
  if (!C) return;
  auto [It, New] = FCommentIds.emplace(C, static_cast<int>(FCommentIds.size()) + 1);
  const std::string Id = std::to_string(It->second);
  if (!ARun.LinkedPrev()) W("{\\*\\atrfstart " + Id + "}");
  if (ARun.LinkedNext()) return;
  W("{\\*\\atrfend " + Id + "}{\\*\\atnid ");
  WStrUC(C->Initials());
  W("}{\\*\\atnauthor ");
  WStrUC(C->Author());
  W("}\\chatn{\\*\\annotation{\\*\\atnref " + Id + "}");
  for (int I = 0; I < C->Text().Count(); ++I) {
    if (I > 0) W("\\par ");
    WStrUC(C->Text()[I]);
  }
  W("}");
}

void TQMVWriteRTF::DoNote(const TQMVCharRun& ARun) {
  const auto& Ref = static_cast<const TQMVCharRunFootnote&>(ARun);
  const TQMVFootnoteItem* Item = dynamic_cast<const TQMVFootnoteItem*>(Ref.Footnote());
  const bool End = Ref.IsEndnoteRef();
  TQMVLogDocEditor* Area = End ? FDoc->Endnotes() : FDoc->Footnotes();
  W("{\\super\\chftn}{\\footnote");
  if (End) W("\\ftnalt");
  // The note's own mark is written where its mark run stands, after the
  // paragraph's properties (see DoCharRun); a note without paragraphs
  // still gets one.
  if (!Item || !Area) W("{\\super\\chftn}");
  if (Item && Area) {
    // The note's paragraphs: from its mark up to the next note's mark.
    const TQMVLogParas& Ps = Area->Paras();
    bool In = false;
    bool First = true;
    for (int I = 0; I < Ps.Count(); ++I) {
      if (!Ps.IsPara(I)) continue;
      const TQMVLogPara& P = *Ps.GetParas(I);
      const TQMVCharRun* Mark = P.Count() ? P.GetItems(0) : nullptr;
      const bool IsMark = Mark && Mark->Type_() == acrtFootnote;
      if (IsMark) {
        if (In) break;
        In = static_cast<const TQMVCharRunFootnote*>(Mark)->Footnote() == Item;
      }
      if (!In) continue;
      if (!First) W("\\par");
      First = false;
      DoPara(P, 0);
    }
  }
  W("}");
}

// ---------------------------------------------------------------------------
// tables

void TQMVWriteRTF::DoTable(const TQMVTable& ATable, int ALevel) {
  const bool Nested = ALevel > 1;
  for (int R = 0; R < ATable.Count(); ++R) {
    const TQMVTableRow& Row = *ATable.GetRows(R);
    // The row definition: before the cells at the top level, in
    // "\nesttableprops" after them when nested.
    std::string Def;
    {
      std::string Saved;
      Saved.swap(FOut);
      W("\\trowd");
      WPropTwips("trgaph", 5.4);
      if (Row.RawHeight() > 0) WPropTwips("trrh", Row.RawHeight());
      // The table's width as given: a share of the page, points, or none.
      const TQMVTAPX& TP = ATable.TAPX();
      if (TP.GetWidthType() == atwtPercent) {
        W("\\trftsWidth2");
        WProp("trwWidth", static_cast<int64_t>(std::nearbyint(TP.GetWidth() * 5000)));
      } else if (TP.GetWidthType() == atwtPoints && TP.GetWidth() > 0) {
        W("\\trftsWidth3");
        WPropTwips("trwWidth", TP.GetWidth());
      }
      double X = 0;
      for (int C = 0; C < Row.Count(); ++C) {
        const TQMVTableCell& Cell = *Row.Cells(C);
        auto Side = [&](const char* AWord, const TQMVDocPropBorder* ABorder) {
          if (!ABorder || !BorderWord(ABorder->Style)) return;
          WProp(AWord);
          WProp(BorderWord(ABorder->Style));
          WPropTwips("brdrw", ABorder->Width);
          WProp("brdrcf", ColorIndex(ABorder->Color));
        };
        // The borders the cell is drawn with: its own, else its row's, else
        // the table's (outer or inside by where the cell stands).
        Side("clbrdrl", Cell.BorderLeft());
        Side("clbrdrt", Cell.BorderTop());
        Side("clbrdrr", Cell.BorderRight());
        Side("clbrdrb", Cell.BorderBottom());
        if (Cell.MergedRoot()) W("\\clvmgf");
        if (Cell.Merged()) W("\\clvmrg");
        if (Cell.AlignVert() == atcavCenter) W("\\clvertalc");
        if (Cell.AlignVert() == atcavBottom) W("\\clvertalb");
        const int Fill = ColorIndex(Cell.FillColor());
        if (Fill > 0) WProp("clcbpat", Fill);
        // A share of the table is written as the share and, for "\\cellx",
        // as the points it comes to now.
        if (Cell.Props().GetWidthType() == atwtPercent) {
          W("\\clftsWidth2");
          WProp("clwWidth", static_cast<int64_t>(std::nearbyint(Cell.Props().GetWidth() * 5000)));
          X += Cell.CalculatedWidth();
        } else {
          W("\\clftsWidth3");
          WPropTwips("clwWidth", Cell.Props().GetWidth());
          X += Cell.Props().GetWidth();
        }
        WPropTwips("cellx", X);
      }
      Def.swap(FOut);
      FOut.swap(Saved);
    }
    if (!Nested) W(Def);
    for (int C = 0; C < Row.Count(); ++C) {
      const TQMVTableCell& Cell = *Row.Cells(C);
      if (Cell.Paras().Count() == 0 || Cell.Paras().IsTable(Cell.Paras().Count() - 1)) {
        // A cell ends with a paragraph, also after a nested table.
        DoParas(Cell.Paras(), ALevel);
        W("\\pard\\intbl");
        if (Nested) WProp("itap", ALevel);
      } else {
        DoParas(Cell.Paras(), ALevel);
      }
      W(Nested ? "\\nestcell" : "\\cell");
    }
    if (Nested) {
      W("{\\*\\nesttableprops");
      W(Def);
      W("\\nestrow}");
    } else {
      W("\\row");
    }
  }
  // Text after the table starts with its own paragraph properties.
  W("\\pard");
  if (ALevel > 1) {
    W("\\intbl");
    WProp("itap", ALevel - 1);
  }
}

// ---------------------------------------------------------------------------
// pictures

void TQMVWriteRTF::DoPicture(const TQMVGraphicObj& AGraphic) {
  const auto* G = dynamic_cast<const TQMVGraphicPicture*>(&AGraphic);
  if (!G || !G->Picture()) return;
  TQMVPicture& P = *G->Picture();
  std::string Data = P.OrigData().Bytes();
  if (Data.empty()) return;
  const TQMVPictureType T = P.OrigType();
  const char* Word = nullptr;
  switch (T) {
    case aptJPG: Word = "\\jpegblip"; break;
    case aptPNG: Word = "\\pngblip"; break;
    case aptEMF: Word = "\\emfblip"; break;
    case aptWMF:
      Word = "\\wmetafile8";
      // The records without the placeable header a metafile file starts with.
      if (Data.size() > 22 && static_cast<unsigned char>(Data[0]) == 0xD7 &&
          static_cast<unsigned char>(Data[1]) == 0xCD)
        Data.erase(0, 22);
      break;
    case aptBMP:
      Word = "\\dibitmap0";
      // A device-independent bitmap has no file header.
      if (Data.size() > 14 && Data[0] == 'B' && Data[1] == 'M') Data.erase(0, 14);
      break;
    case aptTIF:
      if (!TiffAsPng(Data)) return;
      Word = "\\pngblip";
      break;
    default: return;  // no RTF word for the type (GIF): the picture cannot be written
  }
  W("{\\pict");
  W(Word);
  WProp("picw", P.Width());
  WProp("pich", P.Height());
  // A cropped picture: the goal is the whole picture at the shown scale,
  // the crops what is cut off it (fractions in the model, twips here).
  const double KeepW = 1 - G->CropLeft() - G->CropRight(), KeepH = 1 - G->CropTop() - G->CropBottom();
  const double GoalW = KeepW > 0.01 ? G->Width() / KeepW : G->Width();
  const double GoalH = KeepH > 0.01 ? G->Height() / KeepH : G->Height();
  WPropTwips("picwgoal", GoalW);
  WPropTwips("pichgoal", GoalH);
  if (KeepW > 0.01) {
    if (G->CropLeft() != 0) WPropTwips("piccropl", G->CropLeft() * GoalW);
    if (G->CropRight() != 0) WPropTwips("piccropr", G->CropRight() * GoalW);
  }
  if (KeepH > 0.01) {
    if (G->CropTop() != 0) WPropTwips("piccropt", G->CropTop() * GoalH);
    if (G->CropBottom() != 0) WPropTwips("piccropb", G->CropBottom() * GoalH);
  }
  W(" ");
  static const char kHex[] = "0123456789ABCDEF";
  FOut.reserve(FOut.size() + Data.size() * 2 + 1);
  for (unsigned char C : Data) {
    FOut += kHex[C >> 4];
    FOut += kHex[C & 15];
  }
  W("}");
}

// ---------------------------------------------------------------------------
// shapes

const TQMVLogDocEditor* TQMVWriteRTF::TextBoxDoc(const TQMVGraphicObj& AGraphic) {
  const auto* R = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
  const TQMVGrTextBox* Box = R ? R->TextBox() : nullptr;
  return Box ? static_cast<const TQMVLogDocEditor*>(Box->Owner()) : nullptr;
}

// A drawing object as a shape: its box and anchors, its kind, fill and line,
// a text box's paragraphs ("\shptxt") or a picture ("pib"); then what readers
// without shapes show instead: the picture, or the text box's paragraphs.
void TQMVWriteRTF::DoGraphic(const TQMVGraphicObj& AGraphic) {
  const auto* Ln = dynamic_cast<const TQMVGraphicLine*>(&AGraphic);
  if (!Ln) return;  // barcodes have no shape of ours
  const auto* R = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
  const bool Line = !R;
  const auto* Pic = AGraphic.Type_() == agtPicture ? static_cast<const TQMVGraphicPicture*>(&AGraphic) : nullptr;
  const TQMVLogDocEditor* Box = TextBoxDoc(AGraphic);
  if (Pic && !Pic->Picture()) return;
  auto Sp = [&](const char* AName, const std::string& AValue) {
    W("{\\sp{\\sn ");
    W(AName);
    W("}{\\sv ");
    W(AValue);
    W("}}");
  };
  // Colours are 0xBBGGRR in shape properties.
  auto Bgr = [](uint32_t C) {
    return std::to_string(((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF));
  };
  const bool Inline = AGraphic.Wrap() == agowInLine;
  W("{\\shp{\\*\\shpinst");
  // The box; a line may run left or up from its start (flipped).
  const double L = Inline ? 0 : AGraphic.PosLeft(), T = Inline ? 0 : AGraphic.PosTop();
  const bool FlipH = AGraphic.Width() < 0, FlipV = AGraphic.Height() < 0;
  WPropTwips("shpleft", std::min(L, L + AGraphic.Width()));
  WPropTwips("shptop", std::min(T, T + AGraphic.Height()));
  WPropTwips("shpright", std::max(L, L + AGraphic.Width()));
  WPropTwips("shpbottom", std::max(T, T + AGraphic.Height()));
  switch (AGraphic.HorizPosRel()) {
    case agohprPage: W("\\shpbxpage"); break;
    case agohprMargin:
    case agohprLeftMargin:
    case agohprRightMargin:
    case agohprInsideMargin:
    case agohprOutsideMargin: W("\\shpbxmargin"); break;
    default: W("\\shpbxcolumn"); break;
  }
  switch (AGraphic.VertPosRel()) {
    case agovprPage: W("\\shpbypage"); break;
    case agovprMargin:
    case agovprTopMargin:
    case agovprBottomMargin:
    case agovprInsideMargin:
    case agovprOutsideMargin: W("\\shpbymargin"); break;
    default: W("\\shpbypara"); break;
  }
  switch (AGraphic.Wrap()) {
    case agowInLine: W("\\shpwr1"); break;  // in its line: no text beside or under it
    case agow_ParaLeft: W("\\shpwr2\\shpwrk2"); break;  // the object on the left, text on its right
    case agow_ParaRight: W("\\shpwr2\\shpwrk1"); break;
    case agowBehind: W("\\shpwr3\\shpfblwtxt1"); break;
    default: W("\\shpwr3\\shpfblwtxt0"); break;
  }
  WProp("shpz", std::max<int32_t>(AGraphic.ZIndex(), 0));
  // A rectangle, rounded rectangle or ellipse keeps its kind around a text
  // box; other shapes with one are text boxes, and those without rectangles.
  int Kind = 1;
  if (Line) Kind = 20;
  else if (Pic) Kind = 75;
  else if (AGraphic.Type_() == agtRoundRect) Kind = 2;
  else if (AGraphic.Type_() == agtEllipse) Kind = 3;
  else if (Box && AGraphic.Type_() != agtRectangle) Kind = 202;
  Sp("shapeType", std::to_string(Kind));
  if (Inline) Sp("fPseudoInline", "1");
  if (FlipH) Sp("fFlipH", "1");
  if (FlipV) Sp("fFlipV", "1");
  // Degrees as 16.16 fixed point, clockwise.
  if (R && R->Angle() != 0) Sp("rotation", std::to_string(static_cast<int64_t>(std::nearbyint(-R->Angle() * 65536))));
  if (!Pic) {
    if (R) {
      Sp("fFilled", R->Filled() ? "1" : "0");
      if (R->Filled()) Sp("fillColor", Bgr(R->FillColor()));
    }
    Sp("fLine", Ln->Stroked() ? "1" : "0");
    if (Ln->Stroked()) {
      Sp("lineColor", Bgr(Ln->StrokeColor()));
      Sp("lineWidth", std::to_string(static_cast<int64_t>(std::nearbyint(Ln->StrokeWeight() * 12700))));
    }
  }
  if (Box) {
    const TQMVGrTextBox& B = *R->TextBox();
    // Insets in EMU.
    Sp("dxTextLeft", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargLeft() * 12700))));
    Sp("dyTextTop", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargTop() * 12700))));
    Sp("dxTextRight", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargRight() * 12700))));
    Sp("dyTextBottom", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargBottom() * 12700))));
    W("{\\shptxt ");
    DoParas(Box->Paras(), 0);
    W("}");
  }
  if (Pic) {
    W("{\\sp{\\sn pib}{\\sv ");
    DoPicture(AGraphic);
    W("}}");
  }
  W("}{\\shprslt ");
  if (Pic) {
    DoPicture(AGraphic);
  } else if (Box && Box->Paras().Count() > 0) {
    // The text box's paragraphs after the anchor's text, the last one
    // ended by the anchor's own paragraph mark.
    W("\\par ");
    DoParas(Box->Paras(), 0);
  }
  W("}}");
}

}  // namespace qmv
