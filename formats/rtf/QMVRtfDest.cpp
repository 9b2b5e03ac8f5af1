/*
 * Turns the RTF groups that are not plain body text into document objects: colours, fonts,
 * pictures, bookmarks, styles, fields, comments, headers, notes, lists and shapes. Bytes, UTF-16
 * units and property words are gathered in member buffers while a group is open, and the result is
 * built when a group or the whole destination ends. Undecoded bytes wait in FBytes and are
 * appended to FText on a flush, so code that adds UTF-16 text or reads FText flushes first.
 * Destinations meet through maps held by the reader, so order matters: a list must be registered
 * before an override can name it, and a bookmark or comment must begin before its end mark is
 * matched.
 */
#include "formats/rtf/QMVRtfDest.h"

#include <algorithm>
#include <unordered_map>

#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"

namespace qmv {

namespace {

// The largest picture a file may embed (bytes of data).
constexpr size_t kMaxPictureBytes = size_t{256} << 20;

// The code page of an RTF character set ("\fcharset"); 0 for the document's own.
int32_t CharsetCodePage(int32_t ACharset) {
  // A result of 0 makes TRtfDestFontTable::Finish fall back to the reader's code page, so an
  // unlisted character set needs no case here. Example: set 204 gives 1251, set 0 gives 0.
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

// Trims on both sides of the semicolon removal because a space may stand before the terminator: "
// Arial ;" becomes "Arial ;", then "Arial ", then "Arial". Semicolons inside the name stay.
UString TrimName(const UString& S) {
  UString T = Trim(S);
  while (!T.empty() && T.back() == u';') T.pop_back();
  return Trim(T);
}

}  // namespace

// ---------------------------------------------------------------------------
// base

void TRtfDestination::FlushBytes() {
  // Decoding the pending bytes together keeps a character of two bytes whole, which decoding byte
  // by byte would split. Clearing FBytes afterwards keeps a second flush from adding the same text
  // again.
  if (FBytes.empty()) return;
  FText += FReader->DecodeBytes(FBytes, FReader->CodePage());
  FBytes.clear();
}

// The flush comes before ChildEndDest because a parent reads this object's Text() there. Overrides
// that need the collected text call this first and read FText afterwards.
void TRtfDestination::EndDest() {
  FlushBytes();
  if (FParentDest) FParentDest->ChildEndDest(this);
  FGroupLevel = 0;
}

void TRtfDestination::ParseChar(TRtfRIS&, uint8_t ACh) { FBytes += static_cast<char>(ACh); }

// ---------------------------------------------------------------------------
// colour table

void TRtfDestColorTable::BeginDest() {
  // The table starts empty on every begin, so a second colour table replaces the first instead of
  // continuing its numbering.
  TRtfDestination::BeginDest();
  FColorTable.clear();
  FR = FG = FB = 0;
  FAny = false;
}

void TRtfDestColorTable::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  // Keeps the low eight bits: 255 stays 255, while 256 wraps to 0.
  const uint8_t V = static_cast<uint8_t>(AValue & 0xFF);
  switch (AProp) {
    case ipropRed: FR = V; FAny = true; break;
    case ipropGreen: FG = V; FAny = true; break;
    case ipropBlue: FB = V; FAny = true; break;
    default: break;
  }
}

// Adds one entry, packed as 0xRRGGBB: red 255, green 128 and blue 0 give 0xFF8000. An entry that
// named no component still takes an index, since the colours after it are addressed by position.
void TRtfDestColorTable::EndComposedValue() {
  // A table of more entries than any palette has is a hostile file.
  if (FColorTable.size() < 65536)
    FColorTable.push_back((uint32_t{FR} << 16) | (uint32_t{FG} << 8) | FB);
  // Each entry stands alone: a component it omits is 0, not the previous one.
  FR = FG = FB = 0;
  FAny = false;
}

// Indexes count from 0 in table order. A negative index, one past the end, or any index into an
// empty table gives the caller's default.
uint32_t TRtfDestColorTable::Color(int32_t AIndex, uint32_t ADefault) const {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(FColorTable.size())) return ADefault;
  return FColorTable[static_cast<size_t>(AIndex)];
}

// ---------------------------------------------------------------------------
// font table

TRtfDestFontTable::TRtfDestFontTable(TQMVReadRTF* AReader) : TRtfDestination(AReader, idestFontTbl) {
  // GetFont hands this out when no named entry matches. Its Id of -1 is the same value the
  // character state uses for having no font.
  FDefaultFont.Name = u"Arial";
  FDefaultFont.Id = -1;
}

void TRtfDestFontTable::ParseChar(TRtfRIS&, uint8_t ACh) {
  // Names are read at the entry's level; nested groups hold alternatives.
  if (FCurrFont < 0 || FGroupLevel > 1) return;
  FBytes += static_cast<char>(ACh);
}

// The pending bytes are decoded first, otherwise this character would land in front of text that
// was read before it.
void TRtfDestFontTable::ParseUnicode(char16_t ACh) {
  if (FCurrFont < 0 || FGroupLevel > 1) return;
  Finish();
  FText += ACh;
}

// Uses the code page of the current entry and not just the document's, so the character set has to
// be known before the bytes are decoded. That is why ParseChar collects bytes only. With character
// set 204 the name is decoded as 1251.
void TRtfDestFontTable::Finish() {
  if (FCurrFont < 0) return;
  if (!FBytes.empty()) {
    const int32_t Cp = FFonts[static_cast<size_t>(FCurrFont)].CodePage;
    FText += FReader->DecodeBytes(FBytes, Cp ? Cp : FReader->CodePage());
    FBytes.clear();
  }
}

void TRtfDestFontTable::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  // A new font number also closes the entry before it, so a table whose entries have no terminator
  // still gets its names. FCurrFont is an index into FFonts, not the RTF number, which is kept in
  // Id.
  if (AProp == ipropFont) {
    Finish();
    if (FCurrFont >= 0 && FFonts[static_cast<size_t>(FCurrFont)].Name.empty())
      FFonts[static_cast<size_t>(FCurrFont)].Name = TrimName(FText);
    FText.clear();
    // Past this many entries FCurrFont becomes -1, which makes ParseChar, ParseUnicode and the
    // character set case ignore everything up to the next font word.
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

// A name already set is kept, so a second call for the same entry cannot blank it. Setting
// FCurrFont to -1 drops any text between this entry and the next font word.
void TRtfDestFontTable::EndComposedValue() {
  Finish();
  if (FCurrFont >= 0) {
    TRtfFont& F = FFonts[static_cast<size_t>(FCurrFont)];
    if (F.Name.empty()) F.Name = TrimName(FText);
  }
  FText.clear();
  FCurrFont = -1;
}

// Closes an entry whose group ends without a terminator. The level is tested before the base call,
// while it is still that of the closing group.
void TRtfDestFontTable::EndGroup() {
  if (FGroupLevel == 1) EndComposedValue();
  TRtfDestination::EndGroup();
}

// Entries without a name are passed over, so a later nameless duplicate does not hide an earlier
// usable one. The caller gets a reference into FFonts or to the default font, never null.
const TRtfFont& TRtfDestFontTable::GetFont(int32_t AId) const {
  // Later entries with the same number win, as the last definition does.
  for (auto It = FFonts.rbegin(); It != FFonts.rend(); ++It)
    if (It->Id == AId && !It->Name.empty()) return *It;
  return FDefaultFont;
}

// ---------------------------------------------------------------------------
// streams and pictures

void TRtfDestStream::ParseChar(TRtfRIS& ARIS, uint8_t ACh) {
  // Data stops growing at the limit. TRtfDestPict::EndDest accepts only sizes below that limit, so
  // a picture cut off here is dropped as a whole and not stored in part.
  if (FStream.size() >= kMaxPictureBytes) return;
  // Binary data is taken byte for byte; the digit decoding below applies to the hexadecimal form
  // alone.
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
  // Two digits make one byte, upper half first: "4" leaves 0x40 in FCurrByte, then "D" appends
  // 0x4D. FCurrByteUpper tells which half comes next, and a last digit without a partner is never
  // appended.
  if (FCurrByteUpper) {
    FCurrByte = static_cast<uint8_t>(V << 4);
    FCurrByteUpper = false;
  } else {
    FStream += static_cast<char>(FCurrByte | V);
    FCurrByteUpper = true;
  }
}

// Empties the data, so a derived class must use FStream before it calls this. Resetting
// FCurrByteUpper keeps an odd number of digits from shifting every byte of the next picture by
// half.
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

// The header has to precede the data, so it is written while FStream is still empty, and a
// repeated type word does not add it twice. Its 11 words are stored low byte first, 22 bytes in
// all.
void TRtfDestPict::SetPictType(TQMVPictureType AType) {
  FPictType = AType;
  if (AType == aptWMF && FStream.empty()) {
    // Windows metafile records get the placeable header a metafile file has.
    uint16_t W[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 0, 0, 96, 0, 0, 0};
    // The checksum is the XOR of the ten words before it. Here 0xCDD7 ^ 0x9AC6 is 0x5711, and with
    // 96 (0x60) it becomes 0x5771.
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
    // Goal sizes become points at once (1440 twips give 72), and scales become factors (50 gives
    // 0.5). The crops stay in twips and are converted in EndDest, where the goal size they are
    // measured against is known.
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
    // Indexed by FPictType, so the order must follow TQMVPictureType; a change to that enumeration
    // has to be repeated here. An unknown type does not use the table: the store is called without
    // an extension.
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
      // Converts a stored size to points: 2540 units of a metafile or 96 pixels of a bitmap both
      // give 72.
      const double Unit = Meta ? 72.0 / 2540.0 : 72.0 / 96.0;
      // What the crops (twips of the goal size) leave of the picture.
      const double GoalW = FGoalWidth, GoalH = FGoalHeight;
      // Crops count only when they leave something of a known goal size; otherwise they are
      // ignored for both the size and the crop fractions below.
      const bool CropW = GoalW > 0 && FCropLeft / 20.0 + FCropRight / 20.0 < GoalW;
      const bool CropH = GoalH > 0 && FCropTop / 20.0 + FCropBottom / 20.0 < GoalH;
      // Cropping comes before scaling: a goal of 100 points with 200 twips cut from each side and
      // a scale of 0.5 gives (100 - 10 - 10) * 0.5 = 40 points.
      double W = (CropW ? GoalW - FCropLeft / 20.0 - FCropRight / 20.0 : GoalW) * FScaleX;
      double H = (CropH ? GoalH - FCropTop / 20.0 - FCropBottom / 20.0 : GoalH) * FScaleY;
      // Without a usable goal size the stored size is taken, and without that the decoded pixels
      // at 0.75 point each. A scale of zero or less counts as 1 for the stored size, so the
      // picture cannot vanish.
      if (W <= 0) W = FWidth > 0 ? FWidth * Unit * (FScaleX > 0 ? FScaleX : 1) : Pic->Width() * 0.75;
      if (H <= 0) H = FHeight > 0 ? FHeight * Unit * (FScaleY > 0 ? FScaleY : 1) : Pic->Height() * 0.75;
      std::unique_ptr<TQMVGraphicObj> Own;
      TQMVGraphicObj* G = nullptr;
      // Inside a shape the graphic stays owned here until its size and crops are set, then goes to
      // SetPicture, which decides where it is anchored. Otherwise it joins the runs of the current
      // paragraph straight away.
      if (FShape) {
        Own = std::make_unique<TQMVGraphicPicture>(Pic);
        G = Own.get();
      } else {
        G = FReader->GetPara()->Runs().AddGraphic(Pic)->Graphic();
      }
      if (G) {
        // A size outside this range is not applied, and the graphic keeps the size it was made
        // with.
        if (W > 0 && W < 31680) G->SetWidth(W);
        if (H > 0 && H < 31680) G->SetHeight(H);
        if (auto* GP = dynamic_cast<TQMVGraphicPicture*>(G)) {
          if (CropW) {
            // Crops are stored as fractions of the uncropped goal size: 200 twips are 10 points,
            // which is 0.1 of a goal of 100 points.
            GP->SetCropLeft(FCropLeft / 20.0 / GoalW);
            GP->SetCropRight(FCropRight / 20.0 / GoalW);
          }
          if (CropH) {
            GP->SetCropTop(FCropTop / 20.0 / GoalH);
            GP->SetCropBottom(FCropBottom / 20.0 / GoalH);
          }
        }
      }
      if (Own) FShape->SetPicture(std::move(Own));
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

// A start is entered in the pending map and the matching end takes it out. A second start of a
// name still pending is ignored, an end without a start does nothing, and once closed a name can
// be started again.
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
    case ipropStyleBasedOn:
      if (FGroupLevel == 1) FDef.BasedOn = AValue;
      break;
    // Resets are not kept. The words of a style are replayed after those of its base, so a stored
    // reset would wipe out what the base had just set.
    case ipropNil:
    case ipropPlain:
    case ipropPard:
      break;
    default:
      // Words of the entry itself, not of a group inside it (a key code).
      if (FGroupLevel == 1 && FDef.Props.size() < QMVRtfMaxStyleProps) FDef.Props.emplace_back(AProp, AValue);
      break;
  }
}

// Level 1 is one style entry. Everything gathered for the entry before it is dropped here, while
// deeper groups leave the entry being read untouched.
void TRtfDestStylesheet::BeginGroup() {
  TRtfDestination::BeginGroup();
  if (FGroupLevel == 1) {
    FKind = skNone;
    FId = 0;
    FText.clear();
    FBytes.clear();
    FDef = TRtfStyleDef();
  }
}

namespace {

// Keys are lowered one character at a time, so "Heading 1" and "heading 1" find the same style.
// Both Indexed and FindStyle must use it, or lookups would miss.
UString LoweredName(const UString& AName) {
  UString K(AName);
  for (char16_t& C : K) C = CharLower(C);
  return K;
}

}  // namespace

void TRtfDestStylesheet::Indexed(TQMVStyle* AStyle, bool AChar) {
  FByName[AChar ? 1 : 0].emplace(LoweredName(AStyle->GetName()), AStyle);  // the first of a name stays
}

// Looks names up in two maps, paragraph styles at 0 and character styles at 1, in place of a walk
// over all styles per entry. The maps are rebuilt when the style list is another object or its
// count has changed since they were filled.
TQMVStyle* TRtfDestStylesheet::FindStyle(TQMVStyles& AStyles, const UString& AName, bool AChar) {
  if (FIndexOf != &AStyles || FIndexCount != AStyles.Count()) {
    FByName[0].clear();
    FByName[1].clear();
    for (int I = 0; I < AStyles.Count(); ++I) {
      TQMVStyle* S = AStyles.GetStyle(I);
      if (S->Type_() == astPara || S->Type_() == astCharRun) Indexed(S, S->Type_() == astCharRun);
    }
    FIndexOf = &AStyles;
    FIndexCount = AStyles.Count();
  }
  const auto& Map = FByName[AChar ? 1 : 0];
  const auto It = Map.find(LoweredName(AName));
  return It == Map.end() ? nullptr : It->second;
}

// Makes the style when the entry's own group closes. An existing style of the same name and kind
// is reused; it then receives the file's number and formatting words.
void TRtfDestStylesheet::EndGroup() {
  if (FGroupLevel == 1) {
    FlushBytes();
    const UString Name = TrimName(FText);
    TQMVStyles* Styles = FReader->Document()->Styles();
    TQMVStyle* Style = nullptr;
    if (!Name.empty() && Styles && FKind == skNone) FKind = skPara;  // "\s0" may be left out
    if (!Name.empty() && Styles && (FKind == skPara || FKind == skChar)) {
      const bool Char = FKind == skChar;
      Style = FindStyle(*Styles, Name, Char);
      if (!Style) {
        Style = Char ? static_cast<TQMVStyle*>(Styles->AddChar(Name)) : Styles->AddPara(Name);
        // When the list grew by exactly one, the new style is added to the index and the rebuild
        // is saved. With any other count FIndexCount stays behind, and the next FindStyle rebuilds
        // the maps.
        if (Style && FIndexCount + 1 == Styles->Count()) {
          Indexed(Style, Char);
          FIndexCount = Styles->Count();
        }
      }
    }
    if (Style) {
      Style->SetTag(FId);
      // Styles() receives character styles only. The formatting words go to a separate map per
      // kind, so paragraph style 5 and character style 5 do not overwrite each other.
      if (FKind == skChar) FReader->Styles()[FId] = Style;
      FReader->StyleDefs(FKind == skChar)[FId] = std::move(FDef);
    }
    FDef = TRtfStyleDef();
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
  // Splits at spaces and tabs: HYPERLINK "a b" \o "tip" gives the four words HYPERLINK, a b, \o
  // and tip. A quote that is never closed takes the rest of the string.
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
      // An empty quoted argument is kept as two quote characters, so it still holds its place in
      // the list. The address loop in ChangeType turns that form back into an empty string.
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
  // Worked out before the base call, which replaces FType. The same object reads the instruction
  // and then the result, and this change between the two is the moment when the instruction is
  // complete.
  const bool ToResult = FType == idestFieldInstr && AType == idestFieldResult;
  TRtfDestination::ChangeType(AType);
  if (!ToResult) return;
  FlushBytes();
  const UString Instr = Trim(FText);
  const std::vector<UString> W = InstrWords(Instr);
  if (W.empty()) return;
  FResultStarted = true;
  if (UpperCase(W[0]) == u"HYPERLINK") {
    UString Url, Anchor, Tooltip;
    for (size_t I = 1; I < W.size(); ++I) {
      const UString Sw = LowerCase(W[I]);
      // Switches with an argument: \l anchor, \o tooltip, \t target frame.
      if (Sw == u"\\l" || Sw == u"\\o" || Sw == u"\\t") {
        // The argument is skipped along with its switch; otherwise a tooltip or a frame name could
        // be taken for the address.
        if (I + 1 < W.size()) {
          if (Sw == u"\\l") Anchor = W[I + 1];
          if (Sw == u"\\o") Tooltip = W[I + 1];
          ++I;
        }
        continue;
      }
      if (!W[I].empty() && W[I][0] == u'\\') continue;
      if (Url.empty()) Url = W[I] == u"\"\"" ? UString() : W[I];
    }
    // With neither address nor anchor no link is made. FResultStarted goes back to false so that
    // EndDest does not end a field result that was never set.
    if (Url.empty() && Anchor.empty()) {
      FResultStarted = false;
      return;
    }
    // Joins the two parts: address "doc" with anchor "top" gives "doc#top" as a URL link, and the
    // anchor alone gives "top" as a link to a bookmark.
    UString Address = Url.empty() ? Anchor : (Anchor.empty() ? Url : Url + u"#" + Anchor);
    TQMVHyperlink* L =
        FReader->Document()->Hyperlinks()->Add(Address, Url.empty() ? ahtBookmark : ahtURL);
    L->SetTooltip(Tooltip);
    FReader->SetFieldResult(acrtHyperlink, UString(), L);
    return;
  }
  // The whole instruction, switches included, so the field keeps its type.
  FReader->SetFieldResult(acrtSimpleField, Instr, nullptr);
}

// EndFieldResult must pair with the SetFieldResult made in ChangeType, so it is called only if a
// result was started.
void TRtfDestField::EndDest() {
  TRtfDestination::EndDest();
  if (FResultStarted) FReader->EndFieldResult();
  FResultStarted = false;
}

void TRtfDestField::ParseChar(TRtfRIS& ARIS, uint8_t ACh) {
  // Text after the data field word is not part of the instruction. The limit counts decoded and
  // pending text together, because bytes may stay undecoded until the result begins.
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
  // A paragraph end within the comment becomes a carriage return in its text. Pending bytes are
  // flushed first so that the break falls behind them.
  if (AProp == ipropPar) {
    FlushBytes();
    FText += u'\r';
  }
}

// The reference group ends before the annotation that holds it, so FRef is set by the time this
// object's own EndDest looks the comment up.
void TRtfDestComment::ChildEndDest(TRtfDestination* AChild) { FRef = Trim(AChild->Text()); }

// Serves three group kinds. A range start makes the comment and files it under its id, a range end
// closes it, and the annotation itself fills in the text of the comment FRef names.
void TRtfDestComment::EndDest() {
  TRtfDestination::EndDest();
  auto& Comments = FReader->Comments();
  if (FType == idestAnnStart) {
    const UString Id = Trim(FText);
    if (Comments.count(Id)) return;
    TQMVLogPara* P = FReader->GetPara();
    // An empty character list is passed as null instead of as a list without items.
    const TQMVCHPX* List = FReader->CHP().Count() ? &FReader->CHP() : nullptr;
    TQMVComment* C = P->AppendComment(List, UString(), UString());
    Comments[Id] = C;
    FReader->LastComment() = C;
  } else if (FType == idestAnnEnd) {
    // The entry stays in the map after the range ends, because the annotation with the text may
    // come later and finds its comment by the same id.
    const auto It = Comments.find(Trim(FText));
    if (It != Comments.end()) FReader->GetPara()->EndComment(It->second);
  } else {
    TQMVComment* C = nullptr;
    const auto It = Comments.find(FRef);
    if (It != Comments.end()) {
      C = It->second;
    } else {
      // A comment on a point has no range marks; its text is kept all the same.
      const TQMVCHPX* List = FReader->CHP().Count() ? &FReader->CHP() : nullptr;
      C = FReader->GetPara()->AppendComment(List, UString(), UString());
      FReader->LastComment() = C;
      // Author and initials may have been read before this comment existed. TRtfDestStringParam
      // left them with the reader, and they are picked up here.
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
  // The value is both kept for a comment still to be made and given to the latest comment, where
  // it fills an empty field but does not replace one already set.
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

// Creating the destination is enough to switch the reader to bullet numbering; this does not wait
// for the group to end.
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
    // Bookmarks it held are no longer waiting for their end.
    std::unordered_map<UString, TQMVBookmark*>& Pending = FReader->Bookmarks();
    // So are the comments begun in it, which its marker runs own: a later
    // reference or end naming one would reach a freed comment.
    const auto Going = D.StoryItems(*Sub);
    // A comment counts as lost when either end of its range lies in a paragraph about to be
    // removed. This runs before EmptySubDoc, while the paragraphs its selection points to still
    // exist.
    const auto Goes = [&Going](const TQMVComment* C) {
      const auto* Sel = C ? dynamic_cast<const TQMVFieldSelectionImpl*>(C->Selection()) : nullptr;
      return Sel && (Going.count(Sel->FFirstPara) || Going.count(Sel->FLastPara));
    };
    std::erase_if(FReader->Comments(), [&Goes](const auto& AEntry) { return Goes(AEntry.second); });
    if (Goes(FReader->LastComment())) FReader->LastComment() = nullptr;
    D.EmptySubDoc(*Sub, [&Pending](TQMVBookmark* B) {
      std::erase_if(Pending, [B](const auto& AEntry) { return AEntry.second == B; });
    });
    // Body text goes to the header or footer from here on. FStarted records the switch so that
    // EndDest undoes it exactly once.
    FReader->BeginSubDoc(Sub->Paras(), nullptr);
    FStarted = true;
    return;
  }
  // A note: its reference goes where the body text stands now; the note
  // itself is made when its content starts, after "\ftnalt" has said
  // whether it is an endnote.
  FBodyPara = FReader->GetPara();
  // Every note begins as a footnote, so the choice made for an earlier endnote does not carry
  // over.
  FReader->SetEndnote(false);
  FReader->SetPendingNote(this);
}

// Does nothing when the note is already made or no body paragraph was recorded, so it may be
// called again. The reference goes to the end of the paragraph remembered at BeginDest, and
// reading goes on in the note's own paragraph.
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
  // A note group without content never triggered StartNote, so the note is made here and its
  // reference is not lost. It must happen before EndSubDoc, which needs a switch to undo.
  if (FType == idestFootnote) {
    FReader->SetPendingNote(nullptr);
    StartNote();
  }
  if (FStarted) FReader->EndSubDoc();
  FStarted = false;
}

}  // namespace qmv

namespace qmv {

// ---------------------------------------------------------------------------
// list tables

struct TRtfDestListTable::TLevel {
  // These hold the numbers as the file gives them; EndList translates them into numbering
  // properties.
  int32_t Nfc = 0, Jc = 0, StartAt = 1, Follow = 0;
  UString Units;  // the level text as read: its length, then characters and level places
  bool TextDone = false;
  // Each level has character and paragraph states of its own, so label formatting does not reach
  // the reader's body state.
  std::unique_ptr<TRtfCHP> CHP;
  std::unique_ptr<TRtfPAP> PAP;
};

TRtfDestListTable::TRtfDestListTable(TQMVReadRTF* AReader, TRtfIDEST AType) : TRtfDestination(AReader, AType) {}

TRtfDestListTable::~TRtfDestListTable() = default;

void TRtfDestListTable::BeginGroup() {
  TRtfDestination::BeginGroup();
  // FKinds holds one entry per open group inside the table. A group starts as gkOther, and
  // ApplyKeyword gives it a kind when a word says what it is.
  FKinds.push_back(gkOther);
}

void TRtfDestListTable::EndGroup() {
  TRtfDestination::EndGroup();
  if (FKinds.empty()) return;  // the table's own group
  const TKind K = FKinds.back();
  FKinds.pop_back();
  if (K == gkList) {
    EndList();
  } else if (K == gkOverride) {
    EndOverride();
  }
}

// Takes effect only when both numbers were given and the list is already known, so the list table
// has to come first. The flags and level entries are cleared either way, ready for the next
// override.
void TRtfDestListTable::EndOverride() {
  auto& ById = FReader->ListsById();
  const auto It = ById.find(FListId);
  if (FHasListId && FHasLs && It != ById.end()) {
    TQMVNumberingsList* List = It->second;
    // A level that restarts makes the override a list of its own, a copy
    // of its list with the new start values: its numbers begin anew.
    const bool Restarts = std::any_of(FLfos.begin(), FLfos.end(), [](const TLfo& L) { return L.Restart; });
    if (Restarts && List->Count() > 0) {
      TQMVNumberings& Ns = *FReader->Document()->Numberings();
      // All levels of the copy share this new id. Entry J of FLfos belongs to level J: one
      // restarting entry with start value 4 makes level 0 begin at 4, and the other levels keep
      // the start values of the original.
      const int32_t Id = Ns.NextId();
      TQMVNumberingsList* Copy = nullptr;
      for (int J = 0; J < List->Count(); ++J) {
        TQMVNumbering* N = Ns.Add(Id, J);
        if (!N) continue;
        N->Assign(*List->GetItems(J));
        if (static_cast<size_t>(J) < FLfos.size() && FLfos[static_cast<size_t>(J)].Restart)
          N->SetStartVal(FLfos[static_cast<size_t>(J)].StartAt);
        Copy = N->GetNumList();
      }
      if (Copy) List = Copy;
    }
    FReader->ListsByLs()[FLs] = List;
  }
  FHasListId = FHasLs = false;
  FLfos.clear();
}

void TRtfDestListTable::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  // A level counts as open if any enclosing group is one, so words in a group nested inside the
  // level still reach it. Outside a level L is null, and the level words do nothing.
  TLevel* L = !FLevels.empty() && std::find(FKinds.begin(), FKinds.end(), gkLevel) != FKinds.end()
                  ? FLevels.back().get()
                  : nullptr;
  switch (AProp) {
    case ipropList:
      if (FType != idestListTable || FKinds.empty()) break;
      FKinds.back() = gkList;
      FLevels.clear();
      FHasListId = false;
      break;
    case ipropListLevelDef:
      if (FKinds.empty() || std::find(FKinds.begin(), FKinds.end(), gkList) == FKinds.end()) break;
      // A group refused here stays gkOther, so its words are not mistaken for those of the last
      // level accepted.
      if (FLevels.size() > QMVNumberingMaxLevel) break;  // a list has nine levels at most
      FKinds.back() = gkLevel;
      FLevels.push_back(std::make_unique<TLevel>());
      FLevels.back()->CHP = std::make_unique<TRtfCHP>(&FReader->Document()->MasterCHP(), &FReader->ColorTable(),
                                                      &FReader->FontTable());
      FLevels.back()->PAP = std::make_unique<TRtfPAP>(&FReader->Document()->MasterPAP(), &FReader->ColorTable());
      break;
    case ipropLevelText:
      if (L && !FKinds.empty() && FKinds.back() == gkOther) {
        FKinds.back() = gkLevelText;
        L->Units.clear();
        L->TextDone = false;
      }
      break;
    case ipropListOverride:
      if (FType != idestListOverrideTable || FKinds.empty()) break;
      FKinds.back() = gkOverride;
      FHasListId = FHasLs = false;
      FLfos.clear();
      break;
    case ipropLfoLevel:
      // One per level, in level order, inside an override's group.
      if (FKinds.size() < 2 || FKinds[FKinds.size() - 2] != gkOverride || FLfos.size() > QMVNumberingMaxLevel) break;
      FKinds.back() = gkLfoLevel;
      FLfos.emplace_back();
      break;
    case ipropListOverrideStartAt:
      if (!FKinds.empty() && FKinds.back() == gkLfoLevel && !FLfos.empty()) FLfos.back().Restart = true;
      break;
    case ipropListId:
      FListId = AValue;
      FHasListId = true;
      break;
    case ipropLS:
      FLs = AValue;
      FHasLs = true;
      break;
    case ipropLevelNfc:
      if (L) L->Nfc = AValue;
      break;
    case ipropLevelJc:
      if (L) L->Jc = AValue;
      break;
    case ipropLevelStartAt:
      // The same word serves both tables: the start value goes to an open list level, or else to
      // the override level whose group is innermost.
      if (L) L->StartAt = AValue;
      else if (!FKinds.empty() && FKinds.back() == gkLfoLevel && !FLfos.empty()) FLfos.back().StartAt = AValue;
      break;
    case ipropLevelFollow:
      if (L) L->Follow = AValue;
      break;
    default:
      // The label's font and the level's indents.
      if (L && !L->PAP->ApplyKeyword(AProp, AValue)) L->CHP->ApplyKeyword(AProp, AValue);
      break;
  }
}

void TRtfDestListTable::ParseChar(TRtfRIS&, uint8_t ACh) {
  // Collects only directly inside the level text group and only until its terminator, so text of
  // deeper groups or after the end stays out of Units.
  if (FKinds.empty() || FKinds.back() != gkLevelText || FLevels.empty() || FLevels.back()->TextDone) return;
  // Bytes below 32 are the length and the level places; others are text.
  FLevels.back()->Units += ACh < 32 ? UString(1, ACh) : FReader->DecodeBytes(std::string(1, char(ACh)), FReader->CodePage());
}

void TRtfDestListTable::ParseUnicode(char16_t ACh) {
  if (FKinds.empty() || FKinds.back() != gkLevelText || FLevels.empty() || FLevels.back()->TextDone) return;
  FLevels.back()->Units += ACh;
}

void TRtfDestListTable::EndComposedValue() {
  if (!FKinds.empty() && FKinds.back() == gkLevelText && !FLevels.empty()) FLevels.back()->TextDone = true;
}

void TRtfDestListTable::EndList() {
  // The first list with a given id stays. A list without levels or without an id is dropped, since
  // no override could refer to it.
  if (!FLevels.empty() && FHasListId && !FReader->ListsById().count(FListId)) {
    TQMVNumberings& Ns = *FReader->Document()->Numberings();
    const int32_t Id = Ns.NextId();
    TQMVNumberingsList* List = nullptr;
    for (size_t J = 0; J < FLevels.size(); ++J) {
      const TLevel& L = *FLevels[J];
      TQMVNumbering* N = Ns.Add(Id, static_cast<int32_t>(J));
      if (!N) continue;
      List = N->GetNumList();
      N->SetStyleEx(anstxNone);
      switch (L.Nfc) {
        case 1: N->SetStyle(anstUpperRoman); break;
        case 2: N->SetStyle(anstLowerRoman); break;
        case 3: N->SetStyle(anstUpperLetter); break;
        case 4: N->SetStyle(anstLowerLetter); break;
        case 23: N->SetStyle(anstBullet); break;
        case 255: N->SetStyle(anstNone); break;
        default:
          N->SetStyle(anstDecimal);
          // Ordinals, number words and leading zeros keep their kind.
          if (L.Nfc == 5) N->SetStyleEx(anstxOrdinal);
          if (L.Nfc == 6) N->SetStyleEx(anstxCardinalText);
          if (L.Nfc == 7) N->SetStyleEx(anstxOrdinalText);
          if (L.Nfc == 22) N->SetStyleEx(anstxDecimalZero);
          break;
      }
      N->SetAlign(L.Jc == 1 ? qmptaCenter : L.Jc == 2 ? qmptaRight : qmptaLeft);
      N->SetStartVal(L.StartAt);
      N->SetSuffix(std::clamp<int32_t>(L.Follow, 0, 2));
      // The text: as many characters as its first one counts, each level
      // place (a character below 10) as "%N" for level N - 1.
      UString Text;
      // The count read from the file is capped by the characters present. Units of 4, 0, ".", 1,
      // "." give Len 4 and the text "%1.%2."; a count of 9 with the same characters would give the
      // same.
      const size_t Len = L.Units.empty() ? 0 : std::min<size_t>(L.Units[0], L.Units.size() - 1);
      for (size_t I = 1; I <= Len; ++I) {
        const char16_t C = L.Units[I];
        // Places 0 to 8 become %1 to %9. Bullets get no places, and other characters below 32 are
        // dropped.
        if (C < 9 && N->GetStyle() != anstBullet)
          Text += u"%" + UString(1, static_cast<char16_t>(u'1' + C));
        else if (C >= 32)
          Text += C;
      }
      N->SetText(Text);
      N->GetCHPX()->Assign(L.CHP.get(), nullptr);
      N->GetPAPX()->Assign(L.PAP.get(), nullptr);
    }
    // Registered only when at least one level was made, so the map holds no null list for
    // EndOverride to follow.
    if (List) FReader->ListsById()[FListId] = List;
  }
  FLevels.clear();
  FHasListId = false;
}

}  // namespace qmv

namespace qmv {

// ---------------------------------------------------------------------------
// shapes

void TRtfDestShape::BeginGroup() {
  TRtfDestination::BeginGroup();
  FKinds.push_back(gkOther);
}

void TRtfDestShape::EndGroup() {
  TRtfDestination::EndGroup();
  if (FKinds.empty()) return;
  const TKind K = FKinds.back();
  FKinds.pop_back();
  // A property comes as a name group followed by a value group. The name waits in FName until its
  // value closes, then both are cleared so that a value without a name of its own is not filed
  // under the old one.
  if (K == gkName) {
    FName = Trim(FName);
  } else if (K == gkValue) {
    // Properties beyond any real shape's count are not kept.
    if (!FName.empty() && FProps.size() < 256) FProps.emplace_back(FName, Trim(FValue));
    FName.clear();
    FValue.clear();
  }
}

void TRtfDestShape::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropShapeName:
      if (!FKinds.empty()) FKinds.back() = gkName, FName.clear();
      break;
    case ipropShapeValue:
      if (!FKinds.empty()) FKinds.back() = gkValue, FValue.clear();
      break;
    // The box edges are in twips and kept as read; Apply converts them to points.
    case ipropShpLeft: FLeft = AValue; break;
    case ipropShpTop: FTop = AValue; break;
    case ipropShpRight: FRight = AValue; break;
    case ipropShpBottom: FBottom = AValue; break;
    case ipropShpBx: FBx = AValue; break;
    case ipropShpBy: FBy = AValue; break;
    case ipropShpWr: FWr = AValue; break;
    case ipropShpWrk: FWrk = AValue; break;
    case ipropShpBelow: FBelow = AValue != 0; break;
    case ipropShpZ: FZ = AValue; break;
    default: break;
  }
}

void TRtfDestShape::ParseChar(TRtfRIS&, uint8_t ACh) {
  if (FKinds.empty() || ACh < 32) return;
  // Bytes are widened one to one without a code page. Text in any group that is neither a name nor
  // a value is ignored, and each string stops at 1024 characters.
  UString& Into = FKinds.back() == gkName ? FName : FValue;
  if (FKinds.back() != gkOther && Into.size() < 1024) Into += static_cast<char16_t>(ACh);
}

void TRtfDestShape::ParseUnicode(char16_t ACh) {
  if (!FKinds.empty() && FKinds.back() == gkValue && FValue.size() < 1024) FValue += ACh;
}

// The first shapeType property decides. Kinds other than 1, 2, 3 and 20 give 0, which StartText
// turns into a text box and EndDest into nothing.
int TRtfDestShape::Kind() const {
  for (const auto& [N, V] : FProps)
    if (N == u"shapeType") return V == u"1" ? 1 : V == u"2" ? 2 : V == u"3" ? 3 : V == u"20" ? 20 : 0;
  return 0;
}

bool TRtfDestShape::Inline() const {
  for (const auto& [N, V] : FProps)
    if (N == u"fPseudoInline") return V == u"1";
  return false;
}

void TRtfDestShape::SetPicture(std::unique_ptr<TQMVGraphicObj> APicture) {
  // A shape takes one content: the first picture or text wins, and a further picture is destroyed
  // with its pointer.
  if (FShape || FPicture || FInText) return;
  TQMVLogPara* Anchor = FReader->GetPara();
  FPicture = APicture.get();
  // The plain pointer was taken before the move, since the paragraph owns the graphic afterwards.
  // In-line wrapping has to be set before Apply, which leaves out position and wrapping for such
  // graphics.
  if (Inline()) {
    APicture->SetWrap(agowInLine);
    Anchor->Runs().AddGraphic(std::move(APicture));
  } else {
    Anchor->AddGraphic(std::move(APicture));
  }
  Apply(*FPicture);
}

bool TRtfDestShape::StartText() {
  // Text boxes belong to the main document, also those of headers and notes.
  if (FShape || FPicture || FInText || FReader->InTextBox() || !FReader->ReadsDocument()) return false;
  TQMVLogDocEditor& D = *FReader->Document();
  if (D.ParentDoc()) return false;
  TQMVLogPara* Anchor = FReader->GetPara();
  if (!D.ShapeTypes()) return false;
  // A rectangle, rounded rectangle or ellipse keeps its outline around its
  // text; any other kind is a text box.
  std::unique_ptr<TQMVGraphicRotate> Made;
  switch (Kind()) {
    case 1: Made = std::make_unique<TQMVGraphicRectangle>(); break;
    case 2: Made = std::make_unique<TQMVGraphicRoundRect>(); break;
    case 3: Made = std::make_unique<TQMVGraphicEllipse>(); break;
    default: Made = std::make_unique<TQMVGraphicShape>(D.ShapeTypes()->AddIfNotHasTextBox()); break;
  }
  TQMVGraphicRotate* S = Made.get();
  TQMVLogDocEditor* Box = D.AddTextBox(Anchor, S->AddTextBox());
  if (Inline()) {
    S->SetWrap(agowInLine);
    Anchor->Runs().AddGraphic(std::move(Made));
  } else {
    Anchor->AddGraphic(std::move(Made));
  }
  FShape = S;
  Apply(*S);
  // The box's initial paragraphs are removed so that the text does not follow an empty one.
  // EndText puts a paragraph back if nothing was read.
  Box->Paras().Clear();
  FReader->BeginSubDoc(Box->Paras(), nullptr);
  // The reader's flag makes StartText refuse a box within this box until EndText clears it.
  FInText = FReader->InTextBox() = true;
  return true;
}

// May run twice, once when the text group ends and again from the shape's EndDest; the flag turns
// the second call into nothing. An empty box gets its paragraph before the reader leaves it.
void TRtfDestShape::EndText() {
  if (!FInText) return;
  FInText = FReader->InTextBox() = false;
  FTextRead = true;
  auto* Box = static_cast<TQMVLogDocEditor*>(FShape->TextBox()->Owner());
  if (Box && Box->Paras().Count() == 0) Box->Paras().AppendPara();
  FReader->EndSubDoc();
}

void TRtfDestShape::EndDest() {
  EndText();
  if (FShape) Apply(*FShape);  // properties may follow the text
  if (FPicture) Apply(*FPicture);
  // A shape without content is still drawn if its kind is known. It is made this late because a
  // picture or text could have come at any point in the group.
  if (!FShape && !FPicture && !FInText) {
    // A rectangle, rounded rectangle, ellipse or line without text or picture.
    const int Kind = this->Kind();
    std::unique_ptr<TQMVGraphicObj> G;
    if (Kind == 20) G = std::make_unique<TQMVGraphicLine>();
    if (Kind == 1) G = std::make_unique<TQMVGraphicRectangle>();
    if (Kind == 2) G = std::make_unique<TQMVGraphicRoundRect>();
    if (Kind == 3) G = std::make_unique<TQMVGraphicEllipse>();
    if (G) {
      TQMVLogPara* Anchor = FReader->GetPara();
      TQMVGraphicObj* Made = G.get();
      if (Inline()) {
        G->SetWrap(agowInLine);
        Anchor->Runs().AddGraphic(std::move(G));
      } else {
        Anchor->AddGraphic(std::move(G));
      }
      Apply(*Made);
    }
  }
  TRtfDestination::EndDest();
}

// Runs when the graphic is made and again when the shape ends. It sets absolute values from the
// stored properties, so repeating it does not add up.
void TRtfDestShape::Apply(TQMVGraphicObj& S) {
  auto Points = [](int32_t ATwips) { return ATwips / 20.0; };
  // A line runs from its start to its end, so a flipped one has a negative
  // extent from the far side of its box.
  bool FlipH = false, FlipV = false;
  for (const auto& [N, V] : FProps) {
    if (N == u"fFlipH") FlipH = V == u"1";
    if (N == u"fFlipV") FlipV = V == u"1";
  }
  const bool Line = S.Type_() == agtLine;
  FlipH = FlipH && Line;
  FlipV = FlipV && Line;
  if (S.Wrap() != agowInLine) {
    // For a line with edges at 200 and 1000 twips, a horizontal flip gives a left position of 50
    // points and a width of -40, instead of 10 and 40.
    S.SetPosLeft(Points(FlipH ? FRight : FLeft));
    S.SetPosTop(Points(FlipV ? FBottom : FTop));
    S.SetHorizPosRel(FBx == 1 ? agohprPage : FBx == 2 ? agohprMargin : agohprColumn);
    S.SetVertPosRel(FBy == 1 ? agovprPage : FBy == 2 ? agovprMargin : agovprParagraph);
    if (FWr == 3)
      S.SetWrap(FBelow ? agowBehind : agowInFront);
    else
      S.SetWrap(FWrk == 1 ? agow_ParaRight : agow_ParaLeft);
  }
  const double W = Points(FRight - FLeft), H = Points(FBottom - FTop);
  // A zero extent is accepted for lines alone, because a level line has no height. Other shapes
  // keep their own size when the box is empty or reversed.
  if ((W > 0 || (Line && W == 0)) && W < 31680) S.SetWidth(FlipH ? -W : W);
  if ((H > 0 || (Line && H == 0)) && H < 31680) S.SetHeight(FlipV ? -H : H);
  S.SetZIndex(FZ);
  // Reads an optional minus and leading digits, and stops at the first other character; an empty
  // string gives 0. The bound on N ends the loop long before 64 bits could overflow.
  auto Int = [](const UString& V) {
    int64_t N = 0;
    bool Neg = false;
    size_t I = 0;
    if (I < V.size() && V[I] == u'-') Neg = true, ++I;
    for (; I < V.size() && V[I] >= u'0' && V[I] <= u'9' && N < (int64_t{1} << 40); ++I) N = N * 10 + (V[I] - u'0');
    return Neg ? -N : N;
  };
  // Colours are 0xBBGGRR; lengths EMU; the angle 16.16 fixed-point degrees, clockwise.
  auto Rgb = [](int64_t C) {
    // Swaps the outer bytes: 0x0000FF, pure red in the file, becomes 0xFF0000.
    const auto U = static_cast<uint32_t>(C & 0xFFFFFF);
    return ((U & 0xFF) << 16) | (U & 0xFF00) | ((U >> 16) & 0xFF);
  };
  auto* L = dynamic_cast<TQMVGraphicLine*>(&S);
  // The remaining properties need a graphic with line properties; others are finished here with
  // just their position, size and order.
  if (!L) return;
  auto* R = dynamic_cast<TQMVGraphicRotate*>(&S);
  TQMVGrTextBox* Box = R ? R->TextBox() : nullptr;
  const bool Picture = S.Type_() == agtPicture;
  for (const auto& [N, V] : FProps) {
    // Lengths divide by 12700 to give points, so a line width of 9525 is 0.75. For rotation,
    // 5898240 is 90 * 65536, and the sign is turned, giving an angle of -90; whole turns are
    // removed first.
    const int64_t X = Int(V);
    if (R && N == u"rotation") R->SetAngle(-(static_cast<double>(X % (int64_t{360} << 16)) / 65536));
    else if (Picture) continue;  // a picture's own fill and line are not ours
    else if (R && N == u"fillColor") R->SetFillColor(Rgb(X));
    else if (R && N == u"fFilled") R->SetFilled(X != 0);
    else if (N == u"lineColor") L->SetStrokeColor(Rgb(X));
    else if (N == u"fLine") L->SetStroked(X != 0);
    else if (N == u"lineWidth" && X >= 0 && X < 12700 * 1000) L->SetStrokeWeight(X / 12700.0);
    else if (Box && N == u"dxTextLeft" && X >= 0 && X < 12700 * 1000) Box->SetMargLeft(X / 12700.0);
    else if (Box && N == u"dyTextTop" && X >= 0 && X < 12700 * 1000) Box->SetMargTop(X / 12700.0);
    else if (Box && N == u"dxTextRight" && X >= 0 && X < 12700 * 1000) Box->SetMargRight(X / 12700.0);
    else if (Box && N == u"dyTextBottom" && X >= 0 && X < 12700 * 1000) Box->SetMargBottom(X / 12700.0);
  }
}

void TRtfDestShapeText::EndDest() {
  TRtfDestination::EndDest();
  // Leaves the text box when its text group ends, so that later properties of the shape are read
  // outside it. Without a shape there is no box to leave.
  if (FType == idestShapeText && FShape) FShape->EndText();
}

}  // namespace qmv
