#include <string>

#include "document/QMVImportDoc.h"
#include "document/QMVLogEditor.h"
#include "document/QMVLogPara.h"
#include "document/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVIndexObjects.h"
#include "platform/QMVCodePage1252.h"
#include "platform/QMVCodePages.h"
#include "platform/QMVError.h"
#include "platform/QMVFormat.h"
#include "platform/QMVTextDecode.h"

namespace qmv {

namespace {

constexpr int32_t WarnInvalidEncoding = 3100;

// The rest of AStream from its position, in one buffer sized from the
// stream when it knows its size (files and memory do), else in chunks.
std::string ReadRest(TStream& AStream) {
  std::string Bytes;
  const int64_t Known = AStream.Size() - AStream.Position();
  if (Known > QMVMaxImportTextBytes) throw EQMVError(u"Text is too large");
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
    if (static_cast<int64_t>(Bytes.size()) + N > QMVMaxImportTextBytes) throw EQMVError(u"Text is too large");
    Bytes.append(Buf, static_cast<size_t>(N));
  }
  return Bytes;
}

size_t CountReplacements(const UString& AText) {
  size_t N = 0;
  for (char16_t C : AText) N += C == 0xFFFD;
  return N;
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
  if (Lines > FMaxLines) throw EQMVError(Format(u"Text has more than %d lines", {static_cast<int>(FMaxLines)}));
}

void TQMVImportText::AppendLines(TDecoded& AText, TQMVLogParas& AParas) const {
  // Appending renumbers the whole list each time unless it is updating; the
  // list is renumbered once when the guard ends, as it would have been anyway.
  TQMVIndexObjectListUpdate Guard(AParas);
  TQMVLogPara* Last = nullptr;
  UString Line;
  auto Append = [&] {
    if (Last) Last->SetPilcrow(true);
    Last = AParas.AppendPara();
    Last->AppendPlainText(nullptr, std::move(Line));
    Line.clear();
  };
  const std::string_view B = AText.Body;
  switch (AText.Kind) {
    case TDecoded::dkUtf8:
      ForEachLine(B.data(), B.size(), [&](size_t S, size_t E) {
        Line.clear();
        AText.Bad += QMVDecodeUtf8(B.substr(S, E - S), Line);
        Append();
      });
      break;
    case TDecoded::dkCp1252:
      ForEachLine(B.data(), B.size(), [&](size_t S, size_t E) {
        Line = FromCp1252(B.substr(S, E - S));
        Append();
      });
      break;
    case TDecoded::dkWhole:
      ForEachLine(AText.Whole.data(), AText.Whole.size(), [&](size_t S, size_t E) {
        Line.assign(AText.Whole, S, E - S);
        Append();
      });
      break;
  }
  if (Last) Last->SetPilcrow(false);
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
  const std::string Bytes = ReadRest(AStream);
  TDecoded Text;
  Decode(Bytes, Text);
  CheckLines(Text);
  AppendLines(Text, AParas);
  Report(Text);
}

void TQMVImportText::LoadFromStream(TStream& AStream, bool AAppend) {
  // Read, decode and count first: input that is refused leaves the document as it was.
  const std::string Bytes = ReadRest(AStream);
  TDecoded Text;
  Decode(Bytes, Text);
  CheckLines(Text);
  TQMVLogDocEditor& D = *Doc();
  if (!AAppend) D.Clear();
  AppendLines(Text, D.Paras());
  Report(Text);
  D.Paras().Validate();
  D.PlaceCaret(D.Paras().First(), 1);
}

}  // namespace qmv
