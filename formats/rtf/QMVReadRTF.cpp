#include "formats/rtf/QMVReadRTF.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <charconv>

#include "document/editor/QMVFormatStubs.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVSectionProps.h"
#include "formats/rtf/QMVRtfDest.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/text/QMVCodePages.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

bool IsLetter(uint8_t C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// Bytes that end a span of body text: control characters, "\\", "{" and "}".
struct TTextStops {
  bool Stop[256] = {};
  constexpr TTextStops() {
    for (int C = 0; C < 32; ++C) Stop[C] = true;
    Stop[static_cast<uint8_t>('\\')] = Stop[static_cast<uint8_t>('{')] = Stop[static_cast<uint8_t>('}')] = true;
  }
};
constexpr TTextStops kTextStops;

// The position of the first stop at or after APos (ASize if none).
size_t SkipText(const char* AData, size_t APos, size_t ASize) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: a stop is below 32 (signed compare: bytes from
  // 0x80 are negative, so they are lifted first) or one of "\\{}".
  const __m128i Lift = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i Below = _mm_set1_epi8(static_cast<char>(32 ^ 0x80));
  const __m128i Backslash = _mm_set1_epi8('\\'), Open = _mm_set1_epi8('{'), Close = _mm_set1_epi8('}');
  while (APos + 16 <= ASize) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + APos));
    const __m128i Stops = _mm_or_si128(
        _mm_cmplt_epi8(_mm_xor_si128(V, Lift), Below),
        _mm_or_si128(_mm_cmpeq_epi8(V, Backslash), _mm_or_si128(_mm_cmpeq_epi8(V, Open), _mm_cmpeq_epi8(V, Close))));
    const int Mask = _mm_movemask_epi8(Stops);
    if (Mask) return APos + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(Mask)));
    APos += 16;
  }
#endif
  while (APos < ASize && !kTextStops.Stop[static_cast<uint8_t>(AData[APos])]) ++APos;
  return APos;
}

// Code page 1252 by byte, as Cp1252Char reads it.
const char16_t* Cp1252Table() {
  static const auto Table = [] {
    std::array<char16_t, 256> T{};
    for (int B = 0; B < 256; ++B) T[static_cast<size_t>(B)] = Cp1252Char(static_cast<unsigned char>(B));
    return T;
  }();
  return Table.data();
}

// Whether pending bytes of ACodePage are decoded by the table above (as
// QMVTryFromCodePage reads the ANSI and Western code pages).
bool IsWestern(int32_t ACodePage) { return ACodePage == 0 || ACodePage == 1252; }
bool IsDigit(uint8_t C) { return C >= '0' && C <= '9'; }
int HexValue(uint8_t C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Closes the document's update bracket however the import ends.
struct TEndUpdate {
  TQMVLogDocEditor& Doc;
  ~TEndUpdate() { Doc.EndUpdate(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// construction and entry points

TQMVReadRTF::TQMVReadRTF(TQMVLogDocEditor* ADoc) : TQMVImportDoc(ADoc) {
  if (!ADoc) throw EQMVError(u"Document is missing");
  FColorTable = std::make_unique<TRtfDestColorTable>(this);
  FFontTable = std::make_unique<TRtfDestFontTable>(this);
  FCHP = std::make_unique<TRtfCHP>(&ADoc->MasterCHP(), FColorTable.get(), FFontTable.get());
  FPAP = std::make_unique<TRtfPAP>(&ADoc->MasterPAP(), FColorTable.get());
  // A paragraph before any "\pard" has RTF's defaults too.
  FPAP->Clear();
}

TQMVReadRTF::~TQMVReadRTF() {
  // Destinations refer to the reader; they go first.
  FStack.clear();
}

void TQMVReadRTF::LoadFromFile(const UString& AFileName) {
  TFileStream S(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(S, nullptr);
}

void TQMVReadRTF::LoadFromFile(const UString& AFileName, TQMVLogParas& AParas) {
  TFileStream S(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(S, &AParas);
}

// The system's message first, then what is wrong and where: the byte
// offset (from the start of the RTF) just past the fault.
static UString RtfErrorText(int ACode, size_t APos, int AOpenGroups) {
  const UString At = u" at byte " + IntToStr(static_cast<int64_t>(APos));
  UString What;
  switch (ACode) {
    case ecStackUnderflow: What = u"a '}' closes no group" + At; break;
    case ecTooDeep: What = u"groups nested deeper than " + IntToStr(QMVRtfMaxGroupDepth) + At; break;
    case ecStackOverflow:
      What = u"the file ends inside " + IntToStr(AOpenGroups) + (AOpenGroups == 1 ? u" open group" : u" open groups");
      break;
    case ecInvalidHex: What = u"\\' is not followed by two hex digits" + At; break;
    case ecInvalidBin: What = u"\\bin has no length that fits the file" + At; break;
    case ecInvalidKeyword: What = u"a control word or its number is too long" + At; break;
    case ecEndOfFile: What = u"the file ends inside a control word"; break;
    case ecTooLarge: What = u"the file is larger than " + IntToStr(QMVRtfMaxBytes >> 20) + u" MB"; break;
    default: break;
  }
  const UString Head = Format(u"Error while reading RTF document (%d)", {static_cast<int32_t>(ACode)});
  return What.empty() ? Head : Head + u": " + What;
}

void TQMVReadRTF::LoadFromStream(TStream& AStream, bool) { LoadFromStream(AStream, nullptr); }

void TQMVReadRTF::LoadFromStream(TStream& AStream, TQMVLogParas& AParas, bool) { LoadFromStream(AStream, &AParas); }

void TQMVReadRTF::LoadFromStream(TStream& AStream, TQMVLogParas* AParas) {
  TQMVLogDocEditor& D = *Doc();
  // Read the rest of the stream at once: the scanner gives bytes back and
  // looks ahead, which a byte stream cannot do cheaply.
  const int64_t Left = AStream.Size() - AStream.Position();
  if (Left > QMVRtfMaxBytes) throw EQMVError(RtfErrorText(ecTooLarge, 0, 0));
  // Not zeroed first: the read overwrites what it keeps.
  const size_t Want = static_cast<size_t>(std::max<int64_t>(Left, 0));
  std::unique_ptr<char[]> Buffer(new char[std::max<size_t>(Want, 1)]);
  const int64_t Got = Want ? AStream.Read(Buffer.get(), Left) : 0;
  const std::string_view Bytes(Buffer.get(), static_cast<size_t>(std::clamp<int64_t>(Got, 0, static_cast<int64_t>(Want))));

  D.BeginUpdate();
  TEndUpdate Guard{D};
  FFirstSectionDone = false;
  FLandscape = false;
  const bool ReadsPage = !AParas && ModifyLayout() && D.IsMaster();
  if (!AParas) {
    D.Clear();
    AParas = &D.Paras();
  }
  if (ReadsPage) {
    // What the file does not set is RTF's default: Letter, 1.25 in left
    // and right, 1 in top and bottom margins, headers and footers at 0.5 in.
    TQMVSEP& P = *D.SEP();
    P.SetPageWidth(612);
    P.SetPageHeight(792);
    P.SetMargLeft(90);
    P.SetMargRight(90);
    P.SetMargTop(72);
    P.SetMargBottom(72);
    P.SetMargHeader(36);
    P.SetMargFooter(36);
  }
  FBody = AParas;
  FT = TTarget();
  FT.Paras = AParas;
  FText.clear();
  FTextBytes.clear();
  const int Result = ecRtfParse(Bytes);
  if (Result != ecOK) {
    // The text read before the fault stays with the paragraphs read so far.
    FPendingNote = nullptr;
    FSkipNext = 0;
    AddText();
    // A header, footer or note left open is closed, so no list stays empty.
    while (InSubDoc()) EndSubDoc();
  }
  if (ReadsPage) {
    TQMVSEP& P = *D.SEP();
    // The size decides the orientation; only a landscape flag on a portrait size turns it.
    if (FLandscape && !P.GetLandscape()) P.SetLandscape(true);
    P.CheckValues();
  }
  if (Result != ecOK) throw EQMVError(RtfErrorText(Result, FPos, cGroup));
  AParas->CombineCharRuns();
  AParas->Validate();
}

void QMVReadRtfStream(TQMVLogDocEditor& ADoc, TStream& AStream, TQMVLogParas* AParas) {
  TQMVReadRTF R(&ADoc);
  R.LoadFromStream(AStream, AParas);
}

bool TQMVReadRTF::FillsDocumentBody() const { return ReadsDocument() && FSavedTargets.empty(); }

bool TQMVReadRTF::ReadsDocument() const { return FBody == &Doc()->Paras() && Doc()->IsMaster(); }

// ---------------------------------------------------------------------------
// scanner

int TQMVReadRTF::ecRtfParse(std::string_view ABytes) {
  FInput = ABytes;
  FPos = 0;
  FRec = TOpeningRecord();
  FNoOpeningBefore = 0;
  ForgetOpenings();
  while (FPos < FInput.size()) {
    const uint8_t Ch = static_cast<uint8_t>(FInput[FPos++]);
    if (cGroup < 0) return ecStackUnderflow;
    int Ec = ecOK;
    if (FRIS == risBin) {
      // Binary data is counted whatever the destination, also when skipped.
      if (FRDS != rdsSkip && FCurrDest && !FCurrDest->HasDocText()) FCurrDest->ParseChar(FRIS, Ch);
      if (--cbBin <= 0) FRIS = risNorm;
      continue;
    }
    switch (Ch) {
      case '\\':
        if (FInput.compare(FPos, 4, "pard") == 0 && !(FPos + 4 < FInput.size() && IsLetter(static_cast<uint8_t>(FInput[FPos + 4]))) &&
            !FRec.On && FRIS == risNorm && FRDS != rdsSkip && FSkipNext == 0 && !fSkipDestIfUnk && DestTakesText() && TryOpening())
          break;
        Ec = ecParseRtfKeyword();
        break;
      case '\n':
      case '\r':
        break;
      case ';':
        if (FCurrDest && !FCurrDest->HasDocText()) {
          if (FRDS != rdsSkip) FCurrDest->EndComposedValue();
        } else {
          Ec = ecParseChar(Ch);
        }
        break;
      case '{':
        AddText();
        FSkipNext = 0;
        Ec = ecPushRtfState();
        if (Ec == ecOK && FCurrDest) FCurrDest->BeginGroup();
        break;
      case '}':
        AddText();
        FSkipNext = 0;
        Ec = ecPopRtfState();
        break;
      default:
        if (Ch >= 32 && FRDS != rdsSkip && FSkipNext == 0 && DestTakesText()) {
          // Body text: the bytes up to the next control character, "\",
          // "{" or "}" are taken at once.
          const size_t Start = FPos - 1;
          const char* const Data = FInput.data();
          size_t Pos = FPos;
          Pos = SkipText(Data, Pos, FInput.size());
          FPos = Pos;
          AppendTextBytes(FInput.substr(Start, Pos - Start));
          break;
        }
        Ec = ecParseChar(Ch);
        break;
    }
    if (Ec != ecOK) return Ec;
    if (FRec.On && FPos >= FRec.End) EndOpeningRecord();
  }
  if (cGroup < 0) return ecStackUnderflow;
  if (cGroup > 0) return ecStackOverflow;
  AddText();
  return ecOK;
}

int TQMVReadRTF::ecParseRtfKeyword() {
  const char* const Data = FInput.data();
  const size_t Size = FInput.size();
  size_t Pos = FPos;
  if (Pos >= Size) return ecEndOfFile;
  const size_t Start = Pos;
  const uint8_t Ch = static_cast<uint8_t>(Data[Pos++]);
  if (!IsLetter(Ch)) {
    FPos = Pos;
    // A backslash before a line end stands for "\par".
    if (Ch == '\n' || Ch == '\r') return ecTranslateKeyword("par", 0, false);
    return ecTranslateKeyword(FInput.substr(Start, 1), 0, false);
  }
  // The word is lowered and hashed as it is read, for the symbol index.
  char Lower[QMVRtfMaxKeywordLength];
  uint32_t Hash = 0;
  for (uint8_t C = Ch;;) {
    if (Pos - Start > static_cast<size_t>(QMVRtfMaxKeywordLength)) {
      while (Pos < Size && IsLetter(static_cast<uint8_t>(Data[Pos]))) ++Pos;
      FPos = Pos;
      return ecInvalidKeyword;
    }
    const char L = static_cast<char>(C | 0x20);  // letters only: sets the lower case
    Lower[Pos - 1 - Start] = L;
    Hash = QMVRtfKeywordHashStep(Hash, L);
    if (Pos >= Size || !IsLetter(C = static_cast<uint8_t>(Data[Pos]))) break;
    ++Pos;
  }
  const size_t Length = Pos - Start;
  bool Neg = false, HasParam = false;
  int64_t Value = 0;
  if (Pos < Size && Data[Pos] == '-') {
    ++Pos;
    if (Pos >= Size) {
      FPos = Pos;
      return ecEndOfFile;
    }
    Neg = true;
  }
  const size_t DigitsStart = Pos;
  while (Pos < Size && IsDigit(static_cast<uint8_t>(Data[Pos]))) {
    Value = Value * 10 + (Data[Pos] - '0');
    ++Pos;
    if (Pos - DigitsStart > static_cast<size_t>(QMVRtfMaxNumberDigits)) {
      FPos = Pos;
      return ecInvalidKeyword;
    }
  }
  int32_t Param = 0;
  if (Pos > DigitsStart) {
    HasParam = true;
    if (Neg) Value = -Value;
    // Ten digits can exceed 32 bits; such a number is clamped.
    Param = static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX));
    lParam = Param;
  }
  FLastHasParam = HasParam;
  if (Pos < Size && Data[Pos] == ' ') ++Pos;  // the delimiting space belongs to the word
  FPos = Pos;
  return ecTranslateSymbol(QMVRtfFindSymbol(std::string_view(Lower, Length), Hash ^ (Hash >> 15)), Param, HasParam);
}

int TQMVReadRTF::ecTranslateKeyword(std::string_view AKeyword, int32_t AParam, bool AHasParam) {
  char Lower[QMVRtfMaxKeywordLength];
  const size_t N = std::min(AKeyword.size(), sizeof Lower);
  uint32_t Hash = 0;
  for (size_t I = 0; I < N; ++I) {
    const char C = AKeyword[I];
    Lower[I] = (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
    Hash = QMVRtfKeywordHashStep(Hash, Lower[I]);
  }
  return ecTranslateSymbol(QMVRtfFindSymbol(std::string_view(Lower, N), Hash ^ (Hash >> 15)), AParam, AHasParam);
}

int TQMVReadRTF::ecTranslateSymbol(int ARow, int32_t AParam, bool AHasParam) {
  if (ARow < 0) {
    if (fSkipDestIfUnk) FRDS = rdsSkip;
    fSkipDestIfUnk = false;
    if (FSkipNext > 0) --FSkipNext;  // an unknown word can stand as a fallback
    return ecOK;
  }
  fSkipDestIfUnk = false;
  const TRtfSymbol& Sym = QMVRtfSymbols()[ARow];
  // A fallback after "\u" may be a control word; it is dropped like a byte.
  if (FSkipNext > 0 && !(Sym.Kind == kwdSpec && Sym.Index != ipfnSkipDest) && Sym.Index != ipropUnicode) {
    --FSkipNext;
    return ecOK;
  }
  if (Sym.Kind != kwdProp) OpeningUnsafe();
  switch (Sym.Kind) {
    case kwdChar:
      if (Sym.Index > 255) {
        if (FRDS == rdsSkip) return ecOK;
        if (FCurrDest && !FCurrDest->HasDocText())
          FCurrDest->ParseUnicode(static_cast<char16_t>(Sym.Index));
        else
          PrintUnicode(static_cast<char16_t>(Sym.Index));
        return ecOK;
      }
      return ecParseChar(static_cast<uint8_t>(Sym.Index));
    case kwdDest:
      return ecChangeDest(static_cast<TRtfIDEST>(Sym.Index));
    case kwdProp: {
      int32_t Value = AParam;
      if (!AHasParam && Sym.PassDefault) Value = Sym.Default;
      return ecApplyPropChange(static_cast<TRtfIPROP>(Sym.Index), Value, AHasParam);
    }
    case kwdSpec:
      return ecParseSpecialKeyword(static_cast<TRtfIPFN>(Sym.Index));
  }
  return ecOK;
}

int TQMVReadRTF::ecParseSpecialKeyword(TRtfIPFN ASpecial) {
  if (ASpecial == ipfnBin) {
    // "\bin" without a length starts no binary data (the last number read
    // is not reused); a negative length, or one past the end of the
    // stream, is refused.
    if (!FLastHasParam) return ecOK;
    if (lParam < 0) return ecInvalidBin;
    if (static_cast<uint64_t>(lParam) > FInput.size() - FPos) return ecInvalidBin;
    if (lParam == 0) return ecOK;
    FRIS = risBin;
    cbBin = lParam;
    if (FRDS != rdsSkip)
      if (auto* S = dynamic_cast<TRtfDestStream*>(FCurrDest)) S->SetRaw(lParam);
    return ecOK;
  }
  if (FRDS == rdsSkip && ASpecial != ipfnHex) return ecOK;
  switch (ASpecial) {
    case ipfnHex: {
      int Val = 0;
      for (int I = 0; I < 2; ++I) {
        if (FPos >= FInput.size()) return ecEndOfFile;
        const int H = HexValue(static_cast<uint8_t>(FInput[FPos++]));
        if (H < 0) return ecInvalidHex;
        Val = Val * 16 + H;
      }
      if (FRDS == rdsSkip) return ecOK;
      if (FSkipNext > 0) {
        --FSkipNext;
        return ecOK;
      }
      // A zero byte is no text (writers use it as an empty fallback).
      if (Val == 0 && !(FCurrDest && !FCurrDest->HasDocText())) return ecOK;
      return ecParseChar(static_cast<uint8_t>(Val));
    }
    case ipfnSkipDest:
      fSkipDestIfUnk = true;
      return ecOK;
    default:
      return ecOK;
  }
}

int TQMVReadRTF::ecParseChar(uint8_t ACh) {
  if (FRDS == rdsSkip) return ecOK;
  if (FSkipNext > 0) {
    --FSkipNext;
    return ecOK;
  }
  if (FCurrDest && !FCurrDest->HasDocText()) {
    FCurrDest->ParseChar(FRIS, ACh);
    return ecOK;
  }
  return ecPrintChar(ACh);
}

int TQMVReadRTF::ecPrintChar(uint8_t ACh) {
  if (ACh == 9) {
    // A literal tab character is a tab.
    return ecApplyPropChange(ipropTab, 0, false);
  }
  if (ACh < 32) return ecOK;  // other control characters are no text
  FTextBytes += static_cast<char>(ACh);
  return ecOK;
}

void TQMVReadRTF::PrintUnicode(char16_t ACh) {
  FlushTextBytes();
  if (ACh == 9) {
    AddText();
    GetPara()->AppendTab();
    return;
  }
  if (ACh < 32) return;
  FText += ACh;
}

UString TQMVReadRTF::DecodeBytes(std::string_view ABytes, int32_t ACodePage) const {
  UString Out;
  if (ACodePage == 0 || !QMVTryFromCodePage(ACodePage, ABytes, Out)) QMVTryFromCodePage(0, ABytes, Out);
  return Out;
}

// ---------------------------------------------------------------------------
// group stack

int TQMVReadRTF::ecPushRtfState() {
  if (cGroup >= QMVRtfMaxGroupDepth) return ecTooDeep;
  TRTFStackItem Item;
  Item.FRDS = FRDS;
  Item.FRIS = FRIS;
  Item.FUnicodeSkip = FUnicodeSkip;
  FStack.push_back(std::move(Item));
  FRIS = risNorm;
  ++cGroup;
  return ecOK;
}

TRtfCHP& TQMVReadRTF::ChpW() {
  // An opening without "\\plain" would build on the character state before it.
  if (!FRec.SawPlain) OpeningUnsafe();
  if (!FStack.empty() && !FStack.back().FCHP && !FStack.back().FChpBase) {
    TRTFStackItem& Top = FStack.back();
    Top.FChpOpening = FChpOpening;
    // A state that is an opening's is not copied: the group's end goes back
    // to the opening's own.
    if (FChpOpening != 0) Top.FChpBase = OpeningChp(FChpOpening);
    if (!Top.FChpBase) {
      auto Saved = std::make_unique<TRtfCHP>(FCHP->GetCHP(), FColorTable.get(), FFontTable.get());
      Saved->Assign(*FCHP);
      Top.FCHP = std::move(Saved);
    }
  }
  FChpOpening = 0;
  return *FCHP;
}

TRtfPAP& TQMVReadRTF::PapW() {
  if (!FStack.empty() && !FStack.back().FPAP) {
    auto Saved = std::make_unique<TRtfPAP>(FPAP->GetPAP(), FColorTable.get());
    Saved->Assign(*FPAP);
    FStack.back().FPAP = std::move(Saved);
    FStack.back().FPapOpening = FPapOpening;
  }
  FPapOpening = 0;
  return *FPAP;
}

int TQMVReadRTF::ecPopRtfState() {
  if (FStack.empty()) return ecStackUnderflow;
  if (FCurrDest) FCurrDest->EndGroup();
  TRTFStackItem Item = std::move(FStack.back());
  FStack.pop_back();
  FRDS = Item.FRDS;
  FRIS = Item.FRIS;
  // A state the group changed goes back to the copy taken before the change.
  if (Item.FCHP) {
    FCHP = std::move(Item.FCHP);
    FChpOpening = Item.FChpOpening;
  } else if (Item.FChpBase) {
    FCHP->RevertTo(*Item.FChpBase);
    FChpOpening = Item.FChpOpening;
  }
  if (Item.FPAP) {
    FPAP = std::move(Item.FPAP);
    FPapOpening = Item.FPapOpening;
  }
  FUnicodeSkip = Item.FUnicodeSkip;
  // Borders of the character and paragraph state were just replaced.
  DropCurrBorder(false);
  RecomputeCurrDest();
  if (Item.FDest) {
    Item.FDest->EndDest();
    Item.FDest.reset();
  } else if (Item.FDestRef) {
    Item.FDestRef->EndDest();
  }
  --cGroup;
  return ecOK;
}

void TQMVReadRTF::RecomputeCurrDest() {
  FCurrDest = nullptr;
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It) {
    if (It->FDest) {
      FCurrDest = It->FDest.get();
      return;
    }
    if (It->FDestRef) {
      FCurrDest = It->FDestRef;
      return;
    }
  }
}

TRtfDestShape* TQMVReadRTF::ShapeOutside() const {
  if (!FCurrDest || FCurrDest->Type_() != idestShape || FStack.empty()) return nullptr;
  // A destination word in the shape's own group ends the shape (SetTOSDest),
  // so what it starts must not keep a pointer to it.
  if (FStack.back().FDest.get() == FCurrDest) return nullptr;
  return static_cast<TRtfDestShape*>(FCurrDest);
}

TRtfDestination* TQMVReadRTF::EnclosingDest() const {
  if (FStack.size() < 2) return nullptr;
  for (auto It = FStack.rbegin() + 1; It != FStack.rend(); ++It) {
    if (It->FDest) return It->FDest.get();
    if (It->FDestRef) return It->FDestRef;
  }
  return nullptr;
}

void TQMVReadRTF::SetTOSDest(std::unique_ptr<TRtfDestination> ADest) {
  if (FStack.empty()) return;  // a destination word outside every group starts nothing
  TRTFStackItem& Top = FStack.back();
  if (Top.FDest || Top.FDestRef) {
    // A second destination word in one group: the first one ends here.
    TRtfDestination* Old = Top.FDest ? Top.FDest.get() : Top.FDestRef;
    Old->EndDest();
    Top.FDest.reset();
    Top.FDestRef = nullptr;
  }
  Top.FDest = std::move(ADest);
  FCurrDest = Top.FDest.get();
  FCurrDest->BeginDest();
}

void TQMVReadRTF::SetTOSDestRef(TRtfDestination* ADest) {
  if (FStack.empty()) return;
  TRTFStackItem& Top = FStack.back();
  if (Top.FDest || Top.FDestRef) return;
  Top.FDestRef = ADest;
  FCurrDest = ADest;
  FCurrDest->BeginDest();
}

bool TQMVReadRTF::DestTakesText() const { return !FCurrDest || FCurrDest->HasDocText(); }

// ---------------------------------------------------------------------------
// destinations

int TQMVReadRTF::ecChangeDest(TRtfIDEST ADest) {
  if (FRDS == rdsSkip) return ecOK;
  AddText();
  OpeningUnsafe();
  switch (ADest) {
    case idestFontTbl:
    case idestColorTbl:
    case idestStylesheet:
    case idestListTable:
    case idestListOverrideTable: ForgetOpenings(); break;
    default: break;
  }
  auto Skip = [&] { FRDS = rdsSkip; };
  switch (ADest) {
    case idestNil:
    case idestShpPict:
    case idestNestTableProps:
      return ecOK;
    case idestFontTbl:
      SetTOSDestRef(FFontTable.get());
      return ecOK;
    case idestColorTbl:
      SetTOSDestRef(FColorTable.get());
      return ecOK;
    case idestPict:
      // A shape's own picture ("pib") becomes the shape.
      SetTOSDest(std::make_unique<TRtfDestPict>(this, ShapeOutside()));
      return ecOK;
    case idestShape:
      SetTOSDest(std::make_unique<TRtfDestShape>(this));
      return ecOK;
    case idestShapeInst:
      // The instructions of a shape are read into it; those of a shape
      // group are skipped (its result is read).
      if (!(FCurrDest && FCurrDest->Type_() == idestShape)) Skip();
      return ecOK;
    case idestShapeText:
    case idestShapeResult: {
      TRtfDestShape* Shape = ShapeOutside();
      if (ADest == idestShapeText) {
        if (Shape && Shape->StartText())
          SetTOSDest(std::make_unique<TRtfDestShapeText>(this, ADest, Shape));
        else
          Skip();
      } else if (Shape && Shape->TextRead()) {
        Skip();
      } else {
        SetTOSDest(std::make_unique<TRtfDestShapeText>(this, ADest, Shape));
      }
      return ecOK;
    }
    case idestBkmkStart:
    case idestBkmkEnd:
      SetTOSDest(std::make_unique<TRtfDestBookmark>(this, ADest));
      return ecOK;
    case idestField:
      SetTOSDest(std::make_unique<TRtfDestField>(this));
      return ecOK;
    case idestFieldInstr: {
      TRtfDestination* E = EnclosingDest();
      if (E && E->Type_() == idestField && FStack.size() >= 2 && !FStack.back().FDest)
        E->ChangeType(idestFieldInstr);
      else
        Skip();
      return ecOK;
    }
    case idestFieldResult: {
      TRtfDestination* E = EnclosingDest();
      if (E && E->Type_() == idestFieldInstr && !FStack.back().FDest)
        E->ChangeType(idestFieldResult);
      else
        Skip();
      return ecOK;
    }
    case idestStylesheet:
      SetTOSDest(std::make_unique<TRtfDestStylesheet>(this));
      return ecOK;
    case idestAnnotation:
    case idestAnnStart:
    case idestAnnEnd:
      SetTOSDest(std::make_unique<TRtfDestComment>(this, ADest));
      return ecOK;
    case idestAnnRef: {
      TRtfDestination* E = EnclosingDest();
      if (E && E->Type_() == idestAnnotation) SetTOSDest(std::make_unique<TRtfDestStringParam>(this, ADest, E));
      return ecOK;
    }
    case idestAnnTime:
    case idestAnnDate:
    case idestAnnAuthor:
    case idestAnnInitials:
    case idestGenerator:
      SetTOSDest(std::make_unique<TRtfDestStringParam>(this, ADest));
      return ecOK;
    case idestListTable:
    case idestListOverrideTable:
      SetTOSDest(std::make_unique<TRtfDestListTable>(this, ADest));
      return ecOK;
    case idestBullet:
      SetTOSDest(std::make_unique<TRftDestListText>(this));
      return ecOK;
    case idestHeader:
    case idestHeaderFirst:
    case idestHeaderEven:
    case idestFooter:
    case idestFooterFirst:
    case idestFooterEven:
    case idestFootnote:
      // Sub-documents exist only for the document's own body.
      if (!FillsDocumentBody() || FCurrDest) {
        Skip();
        return ecOK;
      }
      SetTOSDest(std::make_unique<TRtfDestSubDoc>(this, ADest));
      return ecOK;
    default:
      Skip();
      return ecOK;
  }
}

void TQMVReadRTF::BeginSubDoc(TQMVLogParas& AParas, TQMVLogPara* ACurrPara) {
  AddText();
  FSavedTargets.push_back(std::move(FT));
  FT = TTarget();
  FT.Paras = &AParas;
  FT.CurrPara = ACurrPara;
  DropCurrBorder(true);
}

void TQMVReadRTF::EndSubDoc() {
  if (FSavedTargets.empty()) return;
  AddText();
  FT.Paras->Validate();
  FT = std::move(FSavedTargets.back());
  FSavedTargets.pop_back();
  DropCurrBorder(true);
}

void TQMVReadRTF::SetFieldResult(TQMVCharRunType AType, const UString& AInstr, TQMVHyperlink* ALink) {
  AddText();
  FT.RunType = AType;
  FT.FieldInstr = AInstr;
  FT.Link = ALink;
}

void TQMVReadRTF::EndFieldResult() {
  AddText();
  FT.RunType = acrtText;
  FT.FieldInstr.clear();
  FT.Link = nullptr;
}

void TQMVReadRTF::SetAutoNumbering(TQMVNumberingStyleType AType) {
  FT.Paras->SetAutoNumbering(AType);
  if (FT.Cell) FT.Cell->Paras().SetAutoNumbering(AType);
}

// ---------------------------------------------------------------------------
// text and paragraphs

int32_t TQMVReadRTF::TextCodePage() const { return FCHP->FontCodePage() ? FCHP->FontCodePage() : FCodePage; }

void TQMVReadRTF::AppendTextBytes(std::string_view ABytes) {
  // Western text goes onto the pending text at once (nothing changes the
  // code page before the pending text is flushed); other bytes wait for
  // their converter.
  if (!FTextBytes.empty() || !IsWestern(TextCodePage())) {
    FTextBytes.append(ABytes);
    return;
  }
  WidenCp1252(ABytes);
}

void TQMVReadRTF::WidenCp1252(std::string_view ABytes) {
  const char16_t* const Table = Cp1252Table();
  const size_t At = FText.size();
  FText.resize(At + ABytes.size());
  char16_t* Out = FText.data() + At;
  size_t I = 0;
#if defined(__SSE2__)
  // ASCII, sixteen bytes at a time, is itself.
  const __m128i Zero = _mm_setzero_si128();
  for (; I + 16 <= ABytes.size(); I += 16) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ABytes.data() + I));
    if (_mm_movemask_epi8(V)) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I), _mm_unpacklo_epi8(V, Zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I + 8), _mm_unpackhi_epi8(V, Zero));
  }
#endif
  for (; I < ABytes.size(); ++I) Out[I] = Table[static_cast<uint8_t>(ABytes[I])];
}

void TQMVReadRTF::FlushTextBytes() {
  if (FTextBytes.empty()) return;
  const int32_t CodePage = TextCodePage();
  // The common code pages are decoded in place (as QMVTryFromCodePage
  // reads them); the others through the converter.
  bool Ascii = true;
  for (const char C : FTextBytes) Ascii &= static_cast<uint8_t>(C) < 0x80;
  if (IsWestern(CodePage) || (CodePage == 65001 && Ascii))
    WidenCp1252(FTextBytes);
  else
    FText += DecodeBytes(FTextBytes, CodePage);
  FTextBytes.clear();
}

void TQMVReadRTF::AddText() {
  FlushTextBytes();
  if (FText.empty()) return;
  if (FCHP->CurrBorder()) {
    TRtfCHP& Chp = ChpW();
    TQMVDocPropBorder* B = Chp.AddBorder();
    B->Assign(*Chp.CurrBorder());
  }
  UString Text;
  Text.swap(FText);
  TQMVLogPara* P = GetPara();
  const TQMVCHPX* List = FCHP->Count() ? FCHP.get() : nullptr;
  if (FT.RunType == acrtHyperlink && FT.Link) {
    P->AppendHyperlink(List, FT.Link, Text);
  } else if (FT.RunType == acrtSimpleField && !FT.FieldInstr.empty()) {
    // Each piece of the result owns its own copy of the field, so no field
    // object is shared (and freed) by several runs.
    auto Field = CreateSimpleField(FT.FieldInstr);
    TQMVCharRunSimpleField* R = P->Runs().AddSimpleField(List, Field.release(), true);
    R->SetText(Text);
  } else if (TQMVCharRun* Last = P->CRLast(); Last && JoinsLastRun(*Last, List)) {
    // The paragraph's last run: no later run's position moves, so the text
    // is added in place (a copy of the whole run for each piece would grow
    // with the square of a paragraph of many groups).
    Last->Append(Text);
  } else {
    P->AppendTextUncond(List, Text);
  }
}

bool TQMVReadRTF::JoinsLastRun(const TQMVCharRun& ALast, const TQMVCHPX* AList) const {
  // Only where the import combines runs at its end (the body's own
  // paragraphs), and only as that would: plain text of equal formatting.
  if (FT.Paras != FBody || FPAP->FInTable) return false;
  if (ALast.Type_() != acrtText || ALast.Revision()) return false;
  // A new run is read-only (the model's default) and takes its text unless
  // protection is enforced.
  if (!ALast.ReadOnly() || ALast.ReadOnlyActive()) return false;
  const TQMVCHPX* Own = ALast.CHPX();
  return Own && AList ? Own->Equal(*AList) : !Own && !AList;
}

TQMVLogPara* TQMVReadRTF::GetPara() {
  if (FPendingNote) {
    TRtfDestSubDoc* Note = FPendingNote;
    FPendingNote = nullptr;
    Note->StartNote();
  }
  TQMVLogParas* Target;
  if (FPAP->FInTable) {
    CheckTable();
    Target = &FT.Cell->Paras();
  } else {
    if (FT.Table) ClearTables();
    Target = FT.Paras;
  }
  if (FT.CurrPara && Target->Count() > 0 && Target->IsPara(Target->Count() - 1)) {
    FT.CurrPara = Target->GetParas(Target->Count() - 1);
    return FT.CurrPara;
  }
  // A paragraph of a list of the list table gets that list's level, not the
  // running bullet list.
  TQMVNumbering* Level = nullptr;
  if (FPAP->FLs != 0) {
    const auto It = FListsByLs.find(FPAP->FLs);
    if (It != FListsByLs.end() && It->second->Count() > 0)
      Level = It->second->GetItems(std::min(FPAP->FIlvl, It->second->Count() - 1));
  }
  if (Level) SetAutoNumbering(anstNone);
  TQMVLogPara* P = FInheritPara ? Target->AppendPara() : Target->_Add();
  FInheritPara = true;
  if (FPAP->Count() > 0) {
    TQMVNumberingRef* Num = P->PAPX()->GetNumbering();
    TQMVStyle* Style = Num ? P->PAPX()->GetStyle() : nullptr;
    P->PAPX()->Assign(FPAP.get(), nullptr);
    if (Num) {
      P->PAPX()->SetNumbering(Num);
      if (Style && !P->PAPX()->GetStyle()) P->PAPX()->SetStyle(Style);
    }
  }
  if (Level) P->PAPX()->SetNumbering(Level);
  if (FPAP->FHasFrame) *P->AddFrame() = FPAP->FFrame;
  FT.CurrPara = P;
  return P;
}

// ---------------------------------------------------------------------------
// properties

int TQMVReadRTF::ecApplyPropChange(TRtfIPROP AProp, int32_t AValue, bool AHasParam) {
  if (FRDS == rdsSkip) return ecOK;
  if (AProp == ipropUnicode || AProp == ipropUnicodeGroup || (FCurrDest && !FCurrDest->HasDocText())) OpeningUnsafe();
  if (AProp == ipropUnicode) {
    const char16_t Ch = static_cast<char16_t>(static_cast<uint32_t>(AValue) & 0xFFFF);
    if (FCurrDest && !FCurrDest->HasDocText())
      FCurrDest->ParseUnicode(Ch);
    else
      PrintUnicode(Ch);
    FSkipNext = FUnicodeSkip;
    return ecOK;
  }
  if (AProp == ipropUnicodeGroup) {
    // Fallbacks longer than a few bytes make no sense; the count is bounded.
    FUnicodeSkip = std::clamp(AValue, 0, 8);
    return ecOK;
  }
  if (FCurrDest && !FCurrDest->HasDocText()) {
    FCurrDest->ApplyKeyword(AProp, AValue);
    return ecOK;
  }
  AddText();
  if (TRtfPAP::Takes(AProp)) {
    PapW().ApplyKeyword(AProp, AValue);
    return ecOK;
  }
  if (TRtfCHP::Takes(AProp)) {
    ChpW().ApplyKeyword(AProp, AValue);
    return ecOK;
  }
  (void)AHasParam;
  DoReaderProp(AProp, AValue);
  return ecOK;
}

}  // namespace qmv

namespace qmv {
namespace {

void ReadHook(TQMVLogDocument& ADoc, TStream& AStream, TQMVLogParas* AParas) {
  auto* D = dynamic_cast<TQMVLogDocEditor*>(&ADoc);
  if (!D) throw EQMVError(u"RTF is read into a document editor only");
  QMVReadRtfStream(*D, AStream, AParas);
}

void WriteHook(TQMVLogDocument& ADoc, TStream& AStream, TQMVLogSelection* ASelection) {
  auto* D = dynamic_cast<TQMVLogDocEditor*>(&ADoc);
  if (!D) throw EQMVError(u"RTF is written from a document editor only");
  QMVWriteRtfStream(*D, AStream, ASelection);
}

// Linking the reader puts it (and the writer) behind the document model's
// RTF entry points.
struct TInstall {
  TInstall() { QMVSetRTFHooks(ReadHook, WriteHook); }
} GInstall;

}  // namespace
}  // namespace qmv

