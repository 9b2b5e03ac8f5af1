#include "formats/rtf/QMVRtfDest.h"

#include <algorithm>

#include "document/QMVCharRuns.h"
#include "document/QMVLogEditor.h"
#include "document/QMVLogPara.h"
#include "document/QMVLogParas.h"
#include "document/QMVLogSelection.h"
#include "foundation/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVPictures.h"
#include "foundation/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/QMVString.h"

namespace qmv {

namespace {

// The largest picture a file may embed (bytes of data).
constexpr size_t kMaxPictureBytes = size_t{256} << 20;

// The code page of an RTF character set ("\fcharset"); 0 for the document's own.
int32_t CharsetCodePage(int32_t ACharset) {
  switch (ACharset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
  }
}

UString TrimName(const UString& S) {
  UString T = Trim(S);
  while (!T.empty() && T.back() == u';') T.pop_back();
  return Trim(T);
}

}  // namespace

// ---------------------------------------------------------------------------
// base

void TRtfDestination::FlushBytes() {
  if (FBytes.empty()) return;
  FText += FReader->DecodeBytes(FBytes, FReader->CodePage());
  FBytes.clear();
}

void TRtfDestination::EndDest() {
  FlushBytes();
  if (FParentDest) FParentDest->ChildEndDest(this);
  FGroupLevel = 0;
}

void TRtfDestination::ParseChar(TRtfRIS&, uint8_t ACh) { FBytes += static_cast<char>(ACh); }

// ---------------------------------------------------------------------------
// colour table

void TRtfDestColorTable::BeginDest() {
  TRtfDestination::BeginDest();
  FColorTable.clear();
  FR = FG = FB = 0;
  FAny = false;
}

void TRtfDestColorTable::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  const uint8_t V = static_cast<uint8_t>(AValue & 0xFF);
  switch (AProp) {
    case ipropRed: FR = V; FAny = true; break;
    case ipropGreen: FG = V; FAny = true; break;
    case ipropBlue: FB = V; FAny = true; break;
    default: break;
  }
}

void TRtfDestColorTable::EndComposedValue() {
  // A table of more entries than any palette has is a hostile file.
  if (FColorTable.size() < 65536)
    FColorTable.push_back((uint32_t{FR} << 16) | (uint32_t{FG} << 8) | FB);
  // Each entry stands alone: a component it omits is 0, not the previous one.
  FR = FG = FB = 0;
  FAny = false;
}

uint32_t TRtfDestColorTable::Color(int32_t AIndex, uint32_t ADefault) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FColorTable.size())) return ADefault;
  return FColorTable[static_cast<size_t>(AIndex)];
}

// ---------------------------------------------------------------------------
// font table

TRtfDestFontTable::TRtfDestFontTable(TQMVReadRTF* AReader) : TRtfDestination(AReader, idestFontTbl) {
  FDefaultFont.Name = u"Arial";
  FDefaultFont.Id = -1;
}

void TRtfDestFontTable::ParseChar(TRtfRIS&, uint8_t ACh) {
  // Names are read at the entry's level; nested groups hold alternatives.
  if (FCurrFont < 0 || FGroupLevel > 1) return;
  FBytes += static_cast<char>(ACh);
}

void TRtfDestFontTable::ParseUnicode(char16_t ACh) {
  if (FCurrFont < 0 || FGroupLevel > 1) return;
  Finish();
  FText += ACh;
}

void TRtfDestFontTable::Finish() {
  if (FCurrFont < 0) return;
  if (!FBytes.empty()) {
    const int32_t Cp = FFonts[static_cast<size_t>(FCurrFont)].CodePage;
    FText += FReader->DecodeBytes(FBytes, Cp ? Cp : FReader->CodePage());
    FBytes.clear();
  }
}

void TRtfDestFontTable::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  if (AProp == ipropFont) {
    Finish();
    if (FCurrFont >= 0 && FFonts[static_cast<size_t>(FCurrFont)].Name.empty())
      FFonts[static_cast<size_t>(FCurrFont)].Name = TrimName(FText);
    FText.clear();
    if (FFonts.size() >= 32768) {
      FCurrFont = -1;
      return;
    }
    TRtfFont F;
    F.Id = AValue;
    FFonts.push_back(F);
    FCurrFont = static_cast<int>(FFonts.size()) - 1;
  } else if (AProp == ipropCharSet && FCurrFont >= 0) {
    FFonts[static_cast<size_t>(FCurrFont)].CodePage = CharsetCodePage(AValue);
  }
}

void TRtfDestFontTable::EndComposedValue() {
  Finish();
  if (FCurrFont >= 0) {
    TRtfFont& F = FFonts[static_cast<size_t>(FCurrFont)];
    if (F.Name.empty()) F.Name = TrimName(FText);
  }
  FText.clear();
  FCurrFont = -1;
}

void TRtfDestFontTable::EndGroup() {
  if (FGroupLevel == 1) EndComposedValue();
  TRtfDestination::EndGroup();
}

const TRtfFont& TRtfDestFontTable::GetFont(int32_t AId) const {
  // Later entries with the same number win, as the last definition does.
  for (auto It = FFonts.rbegin(); It != FFonts.rend(); ++It)
    if (It->Id == AId && !It->Name.empty()) return *It;
  return FDefaultFont;
}

// ---------------------------------------------------------------------------
// streams and pictures

void TRtfDestStream::ParseChar(TRtfRIS& ARIS, uint8_t ACh) {
  if (FStream.size() >= kMaxPictureBytes) return;
  if (ARIS == risBin) {
    FStream += static_cast<char>(ACh);
    return;
  }
  int V;
  if (ACh >= '0' && ACh <= '9')
    V = ACh - '0';
  else if (ACh >= 'a' && ACh <= 'f')
    V = ACh - 'a' + 10;
  else if (ACh >= 'A' && ACh <= 'F')
    V = ACh - 'A' + 10;
  else
    return;  // spaces and other separators between the digits carry nothing
  if (FCurrByteUpper) {
    FCurrByte = static_cast<uint8_t>(V << 4);
    FCurrByteUpper = false;
  } else {
    FStream += static_cast<char>(FCurrByte | V);
    FCurrByteUpper = true;
  }
}

void TRtfDestStream::EndDest() {
  TRtfDestination::EndDest();
  FStream.clear();
  FIsRaw = false;
  FCurrByteUpper = true;
}

void TRtfDestPict::Clear() {
  FPictType = aptUnknown;
  FWidth = FHeight = 0;
  FGoalWidth = FGoalHeight = 0;
  FScaleX = FScaleY = 1.0;
  FCropLeft = FCropTop = FCropRight = FCropBottom = FTag = 0;
}

void TRtfDestPict::SetPictType(TQMVPictureType AType) {
  FPictType = AType;
  if (AType == aptWMF && FStream.empty()) {
    // Windows metafile records get the placeable header a metafile file has.
    uint16_t W[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 0, 0, 96, 0, 0, 0};
    uint16_t Sum = 0;
    for (int I = 0; I < 10; ++I) Sum ^= W[I];
    W[10] = Sum;
    for (uint16_t X : W) {
      FStream += static_cast<char>(X & 0xFF);
      FStream += static_cast<char>(X >> 8);
    }
  }
}

void TRtfDestPict::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropPictureBMP: SetPictType(aptBMP); break;
    case ipropPicturePNG: SetPictType(aptPNG); break;
    case ipropPictureJPG: SetPictType(aptJPG); break;
    case ipropPictureWMF: SetPictType(aptWMF); break;
    case ipropPictureEMF: SetPictType(aptEMF); break;
    case ipropPicturePIC: SetPictType(aptPIC); break;
    case ipropPictureRAW: SetPictType(aptRAW); break;
    case ipropPictWidth: FWidth = AValue; break;
    case ipropPictHeigth: FHeight = AValue; break;
    case ipropPictGoalWidth: FGoalWidth = AValue / 20.0; break;
    case ipropPictGoalHeight: FGoalHeight = AValue / 20.0; break;
    case ipropPictScaleX: FScaleX = AValue / 100.0; break;
    case ipropPictScaleY: FScaleY = AValue / 100.0; break;
    case ipropPictCropT: FCropTop = AValue; break;
    case ipropPictCropB: FCropBottom = AValue; break;
    case ipropPictCropL: FCropLeft = AValue; break;
    case ipropPictCropR: FCropRight = AValue; break;
    case ipropBlipTag: FTag = AValue; break;
    default: break;
  }
}

void TRtfDestPict::EndDest() {
  if (!FStream.empty() && FStream.size() < kMaxPictureBytes) {
    static const char16_t* const kExt[] = {u"bmp", u"jpg", u"png", u"gif", u"emf",
                                           u"wmf", u"pic", u"tif", u"raw", u"_unknown_"};
    TQMVLogDocEditor& D = *FReader->Document();
    TMemoryStream S(FStream);
    TQMVPicture* Pic = nullptr;
    try {
      Pic = FPictType == aptUnknown ? D.Pictures()->AddPicture(S) : D.Pictures()->AddPicture(S, kExt[FPictType]);
    } catch (const EQMVError&) {
      Pic = nullptr;  // data the picture store cannot take adds nothing
    }
    // A bitmap that decodes to no pixels is data the store could not read.
    const bool Bitmap = FPictType == aptBMP || FPictType == aptPNG || FPictType == aptJPG;
    if (Pic && Bitmap && Pic->Width() <= 0 && Pic->Height() <= 0) Pic = nullptr;
    if (Pic) {
      // "\picw"/"\pich" are pixels for bitmaps and 0.01 mm for metafiles;
      // the goal sizes are twips.
      const bool Meta = FPictType == aptWMF || FPictType == aptEMF || FPictType == aptPIC;
      const double Unit = Meta ? 72.0 / 2540.0 : 72.0 / 96.0;
      double W = FGoalWidth * FScaleX, H = FGoalHeight * FScaleY;
      if (W <= 0) W = FWidth > 0 ? FWidth * Unit * (FScaleX > 0 ? FScaleX : 1) : Pic->Width() * 0.75;
      if (H <= 0) H = FHeight > 0 ? FHeight * Unit * (FScaleY > 0 ? FScaleY : 1) : Pic->Height() * 0.75;
      TQMVLogPara* P = FReader->GetPara();
      TQMVCharRunGraphic* R = P->Runs().AddGraphic(Pic);
      if (TQMVGraphicObj* G = R->Graphic()) {
        if (W > 0 && W < 31680) G->SetWidth(W);
        if (H > 0 && H < 31680) G->SetHeight(H);
      }
    }
  }
  TRtfDestStream::EndDest();
}

// ---------------------------------------------------------------------------
// bookmarks

void TRtfDestBookmark::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  if (AProp == ipropBkmkColFirst) FColFirst = AValue;
  if (AProp == ipropBkmkColLast) FColLast = AValue;
}

void TRtfDestBookmark::EndDest() {
  TRtfDestination::EndDest();
  const UString Name = Trim(FText);
  if (Name.empty()) return;
  auto& Pending = FReader->Bookmarks();
  TQMVLogPara* P = FReader->GetPara();
  if (FType == idestBkmkStart) {
    if (Pending.count(Name)) return;
    TQMVBookmark* B = P->AppendBookmark(Name);
    if (!B) return;
    B->SetFirstCol(FColFirst);
    B->SetLastCol(FColLast);
    Pending[Name] = B;
    return;
  }
  const auto It = Pending.find(Name);
  if (It == Pending.end()) return;
  TQMVBookmark* B = It->second;
  Pending.erase(It);
  auto* Sel = dynamic_cast<TQMVFieldSelectionImpl*>(B->Selection());
  if (!Sel) return;
  // With nothing since the start the bookmark stays a point.
  if (Sel->FFirstPara != P || P->CRLast() != Sel->FFirstRun) P->EndBookmark(B);
}

// ---------------------------------------------------------------------------
// style sheet

void TRtfDestStylesheet::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropParaStyle: FKind = skPara; FId = AValue; break;
    case ipropCharRunStyle: FKind = skChar; FId = AValue; break;
    case ipropTableStyle:
    case ipropSectStyle: FKind = skOther; FId = AValue; break;
    default: break;
  }
}

void TRtfDestStylesheet::BeginGroup() {
  TRtfDestination::BeginGroup();
  if (FGroupLevel == 1) {
    FKind = skNone;
    FId = 0;
    FText.clear();
    FBytes.clear();
  }
}

void TRtfDestStylesheet::EndGroup() {
  if (FGroupLevel == 1) {
    FlushBytes();
    const UString Name = TrimName(FText);
    TQMVStyles* Styles = FReader->Document()->Styles();
    TQMVStyle* Style = nullptr;
    if (!Name.empty() && Styles && FKind == skNone) FKind = skPara;  // "\s0" may be left out
    if (!Name.empty() && Styles && FKind == skPara) {
      Style = Styles->FindByName(Name, astPara);
      if (!Style) Style = Styles->AddPara(Name);
    } else if (!Name.empty() && Styles && FKind == skChar) {
      Style = Styles->FindByName(Name, astCharRun);
      if (!Style) Style = Styles->AddChar(Name);
    }
    if (Style) {
      Style->SetTag(FId);
      if (FKind == skChar) FReader->Styles()[FId] = Style;
    }
    FKind = skNone;
  }
  if (FGroupLevel <= 1) {
    FText.clear();
    FBytes.clear();
  }
  TRtfDestination::EndGroup();
}

// ---------------------------------------------------------------------------
// fields

namespace {

// The words of a field instruction: quoted arguments keep their spaces.
std::vector<UString> InstrWords(const UString& S) {
  std::vector<UString> Out;
  size_t I = 0;
  while (I < S.size()) {
    while (I < S.size() && (S[I] == u' ' || S[I] == u'\t')) ++I;
    if (I >= S.size()) break;
    UString W;
    if (S[I] == u'"') {
      ++I;
      while (I < S.size() && S[I] != u'"') {
        // Field syntax escapes a quote or a backslash inside quotes.
        if (S[I] == u'\\' && I + 1 < S.size() && (S[I + 1] == u'"' || S[I + 1] == u'\\')) ++I;
        W += S[I++];
      }
      if (I < S.size()) ++I;
      Out.push_back(W.empty() ? UString(u"\"\"") : W);
      continue;
    }
    while (I < S.size() && S[I] != u' ' && S[I] != u'\t') W += S[I++];
    Out.push_back(W);
  }
  return Out;
}

}  // namespace

void TRtfDestField::ChangeType(TRtfIDEST AType) {
  const bool ToResult = FType == idestFieldInstr && AType == idestFieldResult;
  TRtfDestination::ChangeType(AType);
  if (!ToResult) return;
  FlushBytes();
  const UString Instr = Trim(FText);
  const std::vector<UString> W = InstrWords(Instr);
  if (W.empty()) return;
  FResultStarted = true;
  if (UpperCase(W[0]) == u"HYPERLINK") {
    UString Url, Anchor;
    for (size_t I = 1; I < W.size(); ++I) {
      const UString Sw = LowerCase(W[I]);
      // Switches with an argument: \l anchor, \o tooltip, \t target frame.
      if (Sw == u"\\l" || Sw == u"\\o" || Sw == u"\\t") {
        if (I + 1 < W.size()) {
          if (Sw == u"\\l") Anchor = W[I + 1];
          ++I;
        }
        continue;
      }
      if (!W[I].empty() && W[I][0] == u'\\') continue;
      if (Url.empty()) Url = W[I] == u"\"\"" ? UString() : W[I];
    }
    if (Url.empty() && Anchor.empty()) {
      FResultStarted = false;
      return;
    }
    UString Address = Url.empty() ? Anchor : (Anchor.empty() ? Url : Url + u"#" + Anchor);
    TQMVHyperlink* L =
        FReader->Document()->Hyperlinks()->Add(Address, Url.empty() ? ahtBookmark : ahtURL);
    FReader->SetFieldResult(acrtHyperlink, UString(), L);
    return;
  }
  // The whole instruction, switches included, so the field keeps its type.
  FReader->SetFieldResult(acrtSimpleField, Instr, nullptr);
}

void TRtfDestField::EndDest() {
  TRtfDestination::EndDest();
  if (FResultStarted) FReader->EndFieldResult();
  FResultStarted = false;
}

void TRtfDestField::ParseChar(TRtfRIS& ARIS, uint8_t ACh) {
  if (FInstrDone || FText.size() + FBytes.size() > 32768) return;
  TRtfDestination::ParseChar(ARIS, ACh);
}

void TRtfDestField::ParseUnicode(char16_t ACh) {
  if (FInstrDone) return;
  FlushBytes();
  FText += ACh;
}

void TRtfDestField::ApplyKeyword(TRtfIPROP AProp, int32_t) {
  if (AProp == ipropDataField) FInstrDone = true;
}

// ---------------------------------------------------------------------------
// annotations

void TRtfDestComment::ApplyKeyword(TRtfIPROP AProp, int32_t) {
  if (AProp == ipropPar) {
    FlushBytes();
    FText += u'\r';
  }
}

void TRtfDestComment::ChildEndDest(TRtfDestination* AChild) { FRef = Trim(AChild->Text()); }

void TRtfDestComment::EndDest() {
  TRtfDestination::EndDest();
  auto& Comments = FReader->Comments();
  if (FType == idestAnnStart) {
    const UString Id = Trim(FText);
    if (Comments.count(Id)) return;
    TQMVLogPara* P = FReader->GetPara();
    TQMVCHPX* List = FReader->CHP().Count() ? &FReader->CHP() : nullptr;
    TQMVComment* C = P->AppendComment(List, UString(), UString());
    Comments[Id] = C;
    FReader->LastComment() = C;
  } else if (FType == idestAnnEnd) {
    const auto It = Comments.find(Trim(FText));
    if (It != Comments.end()) FReader->GetPara()->EndComment(It->second);
  } else {
    TQMVComment* C = nullptr;
    const auto It = Comments.find(FRef);
    if (It != Comments.end()) {
      C = It->second;
    } else {
      // A comment on a point has no range marks; its text is kept all the same.
      TQMVCHPX* List = FReader->CHP().Count() ? &FReader->CHP() : nullptr;
      C = FReader->GetPara()->AppendComment(List, UString(), UString());
      FReader->LastComment() = C;
      if (!FReader->PendingAuthor().empty()) C->SetAuthor(FReader->PendingAuthor());
      if (!FReader->PendingInitials().empty()) C->SetInitials(FReader->PendingInitials());
    }
    UString T = FText;
    // The reference group's text is collected by its own destination.
    while (!T.empty() && (T.back() == u'\r' || T.back() == u' ')) T.pop_back();
    C->Text().Clear();
    C->Text().SetText(T);
  }
}

void TRtfDestStringParam::EndDest() {
  TRtfDestination::EndDest();
  const UString V = Trim(FText);
  TQMVComment* C = FReader->LastComment();
  switch (FType) {
    case idestAnnAuthor:
      FReader->PendingAuthor() = V;
      if (C && C->Author().empty()) C->SetAuthor(V);
      break;
    case idestAnnInitials:
      FReader->PendingInitials() = V;
      if (C && C->Initials().empty()) C->SetInitials(V);
      break;
    case idestGenerator: {
      UString G = V;
      while (!G.empty() && G.back() == u';') G.pop_back();
      FReader->SetGenerator(G);
      break;
    }
    default:
      break;
  }
}

TRftDestListText::TRftDestListText(TQMVReadRTF* AReader) : TRtfDestination(AReader, idestBullet) {
  AReader->SetAutoNumbering(anstBullet);
}

// ---------------------------------------------------------------------------
// headers, footers and notes

void TRtfDestSubDoc::BeginDest() {
  TRtfDestination::BeginDest();
  TQMVLogDocEditor& D = *FReader->Document();
  TQMVLogDocEditor* Sub = nullptr;
  switch (FType) {
    case idestHeader: Sub = D.Headers()->AddDefault(); break;
    case idestHeaderFirst: Sub = D.Headers()->AddFirst(); break;
    case idestHeaderEven: Sub = D.Headers()->AddEven(); break;
    case idestFooter: Sub = D.Footers()->AddDefault(); break;
    case idestFooterFirst: Sub = D.Footers()->AddFirst(); break;
    case idestFooterEven: Sub = D.Footers()->AddEven(); break;
    default: break;
  }
  if (Sub) {
    // A second group of the same kind replaces the first.
    Sub->Paras().ClearItems();
    FReader->BeginSubDoc(Sub->Paras(), nullptr);
    FStarted = true;
    return;
  }
  // A note: its reference goes where the body text stands now; the note
  // itself is made when its content starts, after "\ftnalt" has said
  // whether it is an endnote.
  FBodyPara = FReader->GetPara();
  FReader->SetEndnote(false);
  FReader->SetPendingNote(this);
}

void TRtfDestSubDoc::StartNote() {
  if (FStarted || !FBodyPara) return;
  FStarted = true;
  TQMVLogDocEditor& D = *FReader->Document();
  TQMVLogPara* NotePara = D.DoInsertFootnoteEndnote(TQMVLogPos(FBodyPara, QMVEndOfPara), FReader->Endnote());
  TQMVLogDocEditor* Area = FReader->Endnote() ? D.Endnotes() : D.Footnotes();
  FReader->BeginSubDoc(Area->Paras(), NotePara);
}

void TRtfDestSubDoc::EndDest() {
  TRtfDestination::EndDest();
  if (FType == idestFootnote) {
    FReader->SetPendingNote(nullptr);
    StartNote();
  }
  if (FStarted) FReader->EndSubDoc();
  FStarted = false;
}

}  // namespace qmv
