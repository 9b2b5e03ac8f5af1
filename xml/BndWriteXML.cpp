#include "xml/BndWriteXML.h"

#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/QMVError.h"
#include "xml/BndXmlConvert.h"

namespace qmv {
namespace {

constexpr size_t kStageBytes = 65535;
constexpr size_t kPendingLimit = 32767;
const char kOverflow[] = "Write XML buffer owerflow";

// Names and most values and text are plain ASCII: those go out unit by
// unit, with no UTF-16 copy escaped first nor a UTF-8 one behind it (both
// were most of writing a part). Plain: printable ASCII that needs no entity;
// in element text also TAB, LF and CR, which attributes write as references.
template <bool Attr>
inline bool Plain(char16_t c) {
  if (c >= 0x20 && c < 0x7F) return c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'';
  return !Attr && (c == u'\t' || c == u'\n' || c == u'\r');
}

// Writes AS to AOut when every unit is plain (returns true); else leaves
// AOut as it was and returns false.
template <bool Attr>
inline bool PutPlain(char* aOut, UStringView aS) {
  const char16_t* in = aS.data();
  for (size_t i = 0, n = aS.size(); i < n; ++i) {
    const char16_t c = in[i];
    if (!Plain<Attr>(c)) return false;
    aOut[i] = static_cast<char>(c);
  }
  return true;
}

template <bool Attr>
inline bool AppendPlain(std::string& aOut, UStringView aS) {
  const size_t had = aOut.size();
  aOut.resize(had + aS.size());
  if (PutPlain<Attr>(aOut.data() + had, aS)) return true;
  aOut.resize(had);
  return false;
}

// A name: ASCII as it stands (the escaping rules do not apply to names),
// narrowed on the stack and appended in one piece.
inline void AppendName(std::string& aOut, UStringView aS) {
  char buf[64];
  if (aS.size() <= sizeof buf) {
    size_t i = 0;
    for (; i < aS.size() && aS[i] < 0x80; ++i) buf[i] = static_cast<char>(aS[i]);
    if (i == aS.size()) {
      aOut.append(buf, i);
      return;
    }
  }
  AppendUtf8(aOut, aS);
}

}  // namespace

UString TBndStrStack::Pop() {
  if (FValues.empty()) throw EQMVError("Empty stack");
  UString v = std::move(FValues.back());
  FValues.pop_back();
  return v;
}

TBndWriteXML::TBndWriteXML() : FStage(std::make_unique_for_overwrite<char[]>(kStageBytes)) {}

TBndWriteXML::~TBndWriteXML() = default;

void TBndWriteXML::SaveToStream(TStream& aStream) {
  FStream = &aStream;
  Declaration();
}

void TBndWriteXML::ContinueInside(TStream& aStream, std::initializer_list<UString> aOpen) {
  FStream = &aStream;
  for (const UString& n : aOpen) FStack.Push(n);
  FBreak = true;
}

void TBndWriteXML::SaveToFile(const UString& aFilename) {
  if (FStream) return;
  FOwned = std::make_unique<TFileStream>(ToUtf8(aFilename), TFileMode::fmCreate);
  SaveToStream(*FOwned);
}

// Hands what a writing call put to the stream as the call returns, also
// when it raises (the bytes before the fault are written, as they were).
class TBndWriteXML::TEmit {
 public:
  explicit TEmit(TBndWriteXML& aW) : FW(aW), FUncaught(std::uncaught_exceptions()) {}
  TEmit(const TEmit&) = delete;
  TEmit& operator=(const TEmit&) = delete;
  ~TEmit() noexcept(false) {
    if (std::uncaught_exceptions() == FUncaught) {
      FW.Emit();
      return;
    }
    try {
      FW.Emit();
    } catch (...) {  // the fault already under way is the one reported
    }
  }

 private:
  TBndWriteXML& FW;
  int FUncaught;
};

void TBndWriteXML::Emit() {
  if (FOut.empty()) return;
  if (!FStream) {
    FOut.clear();
    throw EQMVError("XML writer has no target stream");
  }
  try {
    FStream->WriteBuffer(FOut.data(), static_cast<int64_t>(FOut.size()));
  } catch (...) {
    FOut.clear();
    throw;
  }
  FOut.clear();
}

void TBndWriteXML::Declaration() {
  TEmit emit(*this);
  Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r");
}

// Names are written as UTF-8 like everything else, so the declared encoding
// holds even for a non-ASCII name.
void TBndWriteXML::PutName(const UString& aName) {
  if (!FNamespace.empty()) {
    AppendName(FOut, FNamespace);
    Put(":");
  }
  AppendName(FOut, aName);
}

void TBndWriteXML::PushNS(const UString& aNS) {
  FNSStack.push_back(FNamespace);
  FNamespace = aNS;
}

void TBndWriteXML::PopNS() {
  if (FNSStack.empty()) throw EQMVError("List index out of bounds (-1)");
  FNamespace = std::move(FNSStack.back());
  FNSStack.pop_back();
}

void TBndWriteXML::CheckPending() const {
  if (FPending >= kPendingLimit) throw EQMVError(kOverflow);
}

void TBndWriteXML::AppendPending(std::string_view bytes) {
  CheckPending();
  if (bytes.size() > kStageBytes - FPending) throw EQMVError(kOverflow);
  memcpy(FStage.get() + FPending, bytes.data(), bytes.size());
  FPending += bytes.size();
}

void TBndWriteXML::AppendEscaped(const UString& aValue) {
  // Plain text is its own escaped UTF-8, one byte a unit: the same bounds
  // hold for it as for the converted copy below.
  if (aValue.size() <= kPendingLimit && PutPlain<true>(FStage.get() + FPending, aValue)) {  // fits: pending < 32,767
    FPending += aValue.size();
    if (FPending >= kPendingLimit) throw EQMVError(kOverflow);
    return;
  }
  FScratch = ToUtf8(XmlEscapeAttr(aValue));
  if (FScratch.size() > kPendingLimit) throw EQMVError(kOverflow);
  memcpy(FStage.get() + FPending, FScratch.data(), FScratch.size());  // fits: pending < 32,767
  FPending += FScratch.size();
  if (FPending >= kPendingLimit) throw EQMVError(kOverflow);
}

void TBndWriteXML::AddAttribute(const UString& aName, const UString& aValue) {
  FScratch.clear();
  if (UseAttrNS && !FNamespace.empty()) {
    AppendName(FScratch, FNamespace);
    FScratch += ':';
  }
  AppendName(FScratch, aName);
  AppendPending(FScratch);
  AppendPending("=\"");
  CheckPending();
  AppendEscaped(aValue);
  AppendPending("\" ");
}

void TBndWriteXML::SetAttributes(const UString& aText) { AppendPending(ToUtf8(aText)); }

void TBndWriteXML::FlushPending() {
  if (FPending == 0) return;
  Put(" ");
  Put(std::string_view(FStage.get(), FPending));
  FPending = 0;
}

// Element text goes straight to the stream: its length has no limit, only
// pending attributes are bounded by the staging block.
void TBndWriteXML::WriteEscapedText(const UString& aText) {
  if (!AppendPlain<false>(FOut, aText)) AppendUtf8(FOut, XmlEscape(aText));
}

void TBndWriteXML::EndOfTag(std::string_view aClose) {
  Put(aClose);
  if (FStack.Count() == 0) Put("\r");
  else FBreak = true;
}

void TBndWriteXML::BeginTag(const UString& aName) {
  TEmit emit(*this);
  PutBreak();
  Put("<");
  PutName(aName);
  FlushPending();
  FStack.Push(aName);
  EndOfTag(">");
}

void TBndWriteXML::WriteText(const UString& aText) {
  TEmit emit(*this);
  if (FStack.Count() == 0) throw EQMVError("Empty stack");
  FBreak = false;
  if (!aText.empty()) WriteEscapedText(aText);
}

void TBndWriteXML::EndTag() {
  TEmit emit(*this);
  // The text stands straight behind the last tag: a line break before it
  // would be text too once read again.
  if (Text.empty()) {
    PutBreak();
  } else {
    FBreak = false;
    WriteEscapedText(Text);
    Text.clear();
  }
  const UString name = FStack.Pop();
  Put("</");
  PutName(name);
  EndOfTag(">");
}

void TBndWriteXML::SimpleTextTag(const UString& aName, const UString& aText) {
  TEmit emit(*this);
  PutBreak();
  Put("<");
  PutName(aName);
  FlushPending();
  Put(">");
  WriteEscapedText(aText);
  Put("</");
  PutName(aName);
  EndOfTag(">");
}

void TBndWriteXML::SimpleTag(const UString& aName) {
  if (!Text.empty()) {
    const UString t = std::move(Text);
    Text.clear();
    SimpleTextTag(aName, t);
    return;
  }
  TEmit emit(*this);
  PutBreak();
  Put("<");
  PutName(aName);
  FlushPending();
  EndOfTag("/>");
}

void TBndWriteXML::EmptyTag(const UString& aName) {
  TEmit emit(*this);
  PutBreak();
  Put("<");
  PutName(aName);
  EndOfTag("/>");
}

}  // namespace qmv
