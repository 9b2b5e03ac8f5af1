#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVIndexObjects.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/text/QMVCodePages.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "platform/text/QMVTextDecode.h"

namespace qmv {

namespace {

constexpr int32_t WarnInvalidEncoding = 3100;

// The rest of AStream from its position, in one buffer sized from the
// stream when it knows its size (files and memory do), else in chunks.
std::string ReadRest(TStream& AStream) {
  std::string Bytes;
  const int64_t Known = AStream.Size() - AStream.Position();
  if (Known > QMVMaxImportTextBytes) throw EQMVError(ekLimit, u"Text is too large");
  if (Known > 0) {
    Bytes.resize(static_cast<size_t>(Known));
    int64_t Got = 0;
    while (Got < Known) {
      const int64_t N = AStream.Read(Bytes.data() + Got, Known - Got);
      if (N <= 0) break;
      Got += N;
    }
    Bytes.resize(static_cast<size_t>(Got));
  }
  char Buf[1 << 16];
  for (;;) {
    const int64_t N = AStream.Read(Buf, sizeof Buf);
    if (N <= 0) break;
    if (static_cast<int64_t>(Bytes.size()) + N > QMVMaxImportTextBytes) throw EQMVError(ekLimit, u"Text is too large");
    Bytes.append(Buf, static_cast<size_t>(N));
  }
  return Bytes;
}

size_t CountReplacements(const UString& AText) {
  size_t N = 0;
  for (char16_t C : AText) N += C == 0xFFFD;
  return N;
}

// About the bytes one piece of a text read in pieces holds.
constexpr size_t PieceBytes = size_t{1} << 20;

// Where a piece of the first AN bytes may end so that it holds whole lines:
// after the last LF, else after the last CR that is not the last byte (that
// one may be the first half of a CR LF); 0 when neither is there. Bytes
// before AFrom were looked at before and hold no such place.
size_t LineCut(const char* AP, size_t AFrom, size_t AN) {
  for (size_t I = AN; I > AFrom; --I)
    if (AP[I - 1] == '\n') return I;
  for (size_t I = AN - 1; I > AFrom; --I)
    if (AP[I - 1] == '\r') return I;
  return 0;
}

// Reads at most ALimit bytes of AStream from its position and hands them to
// AOnPiece in pieces of whole lines of about PieceBytes: a longer line
// makes a longer piece, and the last piece may end without a line end.
template <typename F>
void ForEachPiece(TStream& AStream, int64_t ALimit, F&& AOnPiece) {
  std::string Buf;
  size_t Kept = 0;  // the start of a line the previous piece did not finish
  int64_t Left = ALimit;
  while (Left > 0) {
    Buf.resize(Kept + PieceBytes);
    const int64_t N = AStream.Read(Buf.data() + Kept, std::min<int64_t>(static_cast<int64_t>(PieceBytes), Left));
    if (N <= 0) break;
    Left -= N;
    const size_t Have = Kept + static_cast<size_t>(N);
    // A CR kept last time may end a line once the byte after it is known.
    const size_t Cut = Left > 0 ? LineCut(Buf.data(), Kept > 0 ? Kept - 1 : 0, Have) : Have;
    Kept = Have;
    if (Cut == 0) continue;  // one line goes on: read more of it
    AOnPiece(std::string_view(Buf.data(), Cut));
    Kept = Have - Cut;
    std::memmove(Buf.data(), Buf.data() + Cut, Kept);
  }
  if (Kept > 0) AOnPiece(std::string_view(Buf.data(), Kept));
}

}  // namespace

// How the bytes become text: UTF-8 and the single-byte code page are decoded
// line by line straight from the bytes (their line ends are plain bytes);
// UTF-16 and other code pages are decoded whole and then split.
struct TQMVImportText::TDecoded {
  enum TKind { dkUtf8, dkCp1252, dkWhole } Kind = dkUtf8;
  std::string_view Body;  // the bytes after any byte-order mark
  UString Whole;          // dkWhole: all of the text
  const char16_t* Encoding = u"UTF-8";
  size_t Bad = 0;
};

void TQMVImportText::Decode(const std::string& ABytes, TDecoded& AOut) const {
  size_t BomLen = 0;
  const TQMVTextBOM Bom = QMVDetectBOM(ABytes, BomLen);
  AOut.Body = std::string_view(ABytes).substr(BomLen);
  switch (Bom) {
    case TQMVTextBOM::Utf8: AOut.Kind = TDecoded::dkUtf8; break;
    case TQMVTextBOM::Utf16LE:
    case TQMVTextBOM::Utf16BE:
      AOut.Kind = TDecoded::dkWhole;
      AOut.Encoding = u"UTF-16";
      AOut.Bad = QMVDecodeUtf16(AOut.Body, Bom == TQMVTextBOM::Utf16BE, AOut.Whole);
      break;
    case TQMVTextBOM::None:
      // Text written on this platform is UTF-8 without a mark; bytes that
      // are well-formed UTF-8 are read as such, anything else in the code page.
      if (QMVIsUtf8(AOut.Body)) {
        AOut.Kind = TDecoded::dkUtf8;
      } else if (FCodePage == 0 || FCodePage == 1252) {
        AOut.Kind = TDecoded::dkCp1252;  // every byte has a character
      } else {
        AOut.Kind = TDecoded::dkWhole;
        if (!QMVTryFromCodePage(FCodePage, AOut.Body, AOut.Whole))
          throw EQMVError(Format(u"Code page %d is not supported", {FCodePage}));
        AOut.Bad = CountReplacements(AOut.Whole);
        AOut.Encoding = nullptr;
      }
      break;
  }
}

void TQMVImportText::Report(const TDecoded& AText) const {
  if (AText.Bad == 0 || !Doc() || !Doc()->Errors()) return;
  const UString What =
      AText.Encoding ? UString(u"not valid ") + AText.Encoding : u"not valid in code page " + IntToStr(FCodePage);
  Doc()->Errors()->Warning(What + u", " + IntToStr(static_cast<int64_t>(AText.Bad)) + u" replaced by U+FFFD",
                           WarnInvalidEncoding);
}

namespace {

// Calls AOnLine(begin, end) for each line of [0, N) of AText, split at CR, LF
// or CR LF; a break at the very end adds no empty line.
template <typename C, typename F>
void ForEachLine(const C* AText, size_t N, F&& AOnLine) {
  size_t Start = 0;
  while (Start < N) {
    size_t End = Start;
    while (End < N && AText[End] != C('\r') && AText[End] != C('\n')) ++End;
    AOnLine(Start, End);
    // CR LF is one break; a lone CR or LF is one break each.
    if (End < N && AText[End] == C('\r') && End + 1 < N && AText[End + 1] == C('\n')) ++End;
    Start = End + 1;
  }
}

}  // namespace

void TQMVImportText::CheckLines(const TDecoded& AText) const {
  int64_t Lines = 0;
  auto Count = [&](size_t, size_t) { ++Lines; };
  if (AText.Kind == TDecoded::dkWhole)
    ForEachLine(AText.Whole.data(), AText.Whole.size(), Count);
  else
    ForEachLine(AText.Body.data(), AText.Body.size(), Count);
  if (Lines > FMaxLines) throw EQMVError(ekLimit, Format(u"Text has more than %d lines", {static_cast<int>(FMaxLines)}));
}

namespace {

// Makes one paragraph per line, each but the last with its Pilcrow flag.
// Appending renumbers the whole list each time unless it is updating; the
// list is renumbered once when the sink ends, as it would have been anyway.
class TLineSink {
 public:
  explicit TLineSink(TQMVLogParas& AParas) : FParas(AParas), FGuard(AParas) {}
  ~TLineSink() {
    if (FLast) FLast->SetPilcrow(false);
  }
  // The next line's text, to be filled before Add.
  UString& Line() { return FLine; }
  void Add() {
    if (FLast) FLast->SetPilcrow(true);
    FLast = FParas.AppendPara();
    FLast->AppendPlainText(nullptr, std::move(FLine));
    FLine.clear();
  }
  // Decodes [AS, AE) of AB as UTF-8 or Windows-1252 into a new paragraph;
  // the count of undecodable bytes.
  size_t AddBytes(std::string_view AB, size_t AS, size_t AE, bool AUtf8) {
    size_t Bad = 0;
    if (AUtf8)
      Bad = QMVDecodeUtf8(AB.substr(AS, AE - AS), FLine);
    else
      FLine = FromCp1252(AB.substr(AS, AE - AS));
    Add();
    return Bad;
  }

 private:
  TQMVLogParas& FParas;
  TQMVIndexObjectListUpdate FGuard;
  TQMVLogPara* FLast = nullptr;
  UString FLine;
};

}  // namespace

void TQMVImportText::AppendLines(TDecoded& AText, TQMVLogParas& AParas) const {
  TLineSink Sink(AParas);
  const std::string_view B = AText.Body;
  if (AText.Kind == TDecoded::dkWhole) {
    ForEachLine(AText.Whole.data(), AText.Whole.size(), [&](size_t S, size_t E) {
      Sink.Line().assign(AText.Whole, S, E - S);
      Sink.Add();
    });
    return;
  }
  const bool Utf8 = AText.Kind == TDecoded::dkUtf8;
  ForEachLine(B.data(), B.size(), [&](size_t S, size_t E) { AText.Bad += Sink.AddBytes(B, S, E, Utf8); });
}

bool TQMVImportText::LoadInPieces(TStream& AStream, const std::function<TQMVLogParas&()>& ABegin) const {
  const int64_t Start = AStream.Position();
  const int64_t Known = Start >= 0 ? AStream.Size() - Start : 0;
  if (Known <= 0) return false;
  if (Known > QMVMaxImportTextBytes) throw EQMVError(ekLimit, u"Text is too large");
  char Head[4];
  const int64_t HeadLen = AStream.Read(Head, sizeof Head);
  size_t BomLen = 0;
  const TQMVTextBOM Bom = QMVDetectBOM(std::string_view(Head, static_cast<size_t>(std::max<int64_t>(HeadLen, 0))), BomLen);
  AStream.SetPosition(Start);
  if (Bom == TQMVTextBOM::Utf16LE || Bom == TQMVTextBOM::Utf16BE) return false;
  const int64_t Body = Start + static_cast<int64_t>(BomLen);
  const int64_t BodyLen = Known - static_cast<int64_t>(BomLen);

  // First reading: the encoding, as the whole text decides it, and the lines.
  bool Utf8 = true;
  int64_t Lines = 0;
  auto TooMany = [&] { return EQMVError(ekLimit, Format(u"Text has more than %d lines", {static_cast<int>(FMaxLines)})); };
  AStream.SetPosition(Body);
  ForEachPiece(AStream, BodyLen, [&](std::string_view P) {
    if (Utf8 && Bom == TQMVTextBOM::None) Utf8 = QMVIsUtf8(P);  // pieces end after line ends, never inside a character
    ForEachLine(P.data(), P.size(), [&](size_t, size_t) { ++Lines; });
    if (Lines > FMaxLines) throw TooMany();
  });
  if (!Utf8 && FCodePage != 0 && FCodePage != 1252) {
    AStream.SetPosition(Start);
    return false;
  }

  // Second reading: the paragraphs. A file that grew in between is still held to the limit.
  TQMVLogParas& Paras = ABegin();
  TDecoded Text;
  Text.Kind = Utf8 ? TDecoded::dkUtf8 : TDecoded::dkCp1252;
  Lines = 0;
  AStream.SetPosition(Body);
  {
    TLineSink Sink(Paras);
    ForEachPiece(AStream, BodyLen, [&](std::string_view P) {
      ForEachLine(P.data(), P.size(), [&](size_t S, size_t E) {
        if (++Lines > FMaxLines) throw TooMany();
        Text.Bad += Sink.AddBytes(P, S, E, Utf8);
      });
    });
  }
  Report(Text);
  return true;
}

UString TQMVImportText::ReadText(TStream& AStream) const {
  const std::string Bytes = ReadRest(AStream);
  TDecoded Text;
  Decode(Bytes, Text);
  UString Out;
  switch (Text.Kind) {
    case TDecoded::dkUtf8: Text.Bad = QMVDecodeUtf8(Text.Body, Out); break;
    case TDecoded::dkCp1252: Out = FromCp1252(Text.Body); break;
    case TDecoded::dkWhole: Out = std::move(Text.Whole); break;
  }
  Report(Text);
  return Out;
}

void TQMVImportText::LoadFromFile(const UString& AFileName) {
  TFileStream Stream(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(Stream, false);
}

void TQMVImportText::LoadFromFile(const UString& AFileName, TQMVLogParas& AParas) {
  TFileStream Stream(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(Stream, AParas, false);
}

void TQMVImportText::LoadFromStream(TStream& AStream, TQMVLogParas& AParas, bool) {
  if (LoadInPieces(AStream, [&]() -> TQMVLogParas& { return AParas; })) return;
  const std::string Bytes = ReadRest(AStream);
  TDecoded Text;
  Decode(Bytes, Text);
  CheckLines(Text);
  AppendLines(Text, AParas);
  Report(Text);
}

void TQMVImportText::LoadFromStream(TStream& AStream, bool AAppend) {
  // Read, decode and count first: input that is refused leaves the document as it was.
  TQMVLogDocEditor& D = *Doc();
  const bool Pieces = LoadInPieces(AStream, [&]() -> TQMVLogParas& {
    if (!AAppend) D.Clear();
    return D.Paras();
  });
  if (!Pieces) {
    const std::string Bytes = ReadRest(AStream);
    TDecoded Text;
    Decode(Bytes, Text);
    CheckLines(Text);
    if (!AAppend) D.Clear();
    AppendLines(Text, D.Paras());
    Report(Text);
  }
  D.Paras().Validate();
  D.PlaceCaret(D.Paras().First(), 1);
}

}  // namespace qmv
