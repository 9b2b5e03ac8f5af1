#include "xml/BndWriteXML.h"

#include <cstring>
#include <stdexcept>

#include "platform/QMVError.h"
#include "xml/BndXmlConvert.h"

namespace qmv {
namespace {

constexpr size_t kStageBytes = 65535;
constexpr size_t kPendingLimit = 32767;
const char kOverflow[] = "Write XML buffer owerflow";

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

void TBndWriteXML::SaveToFile(const UString& aFilename) {
  if (FStream) return;
  FOwned = std::make_unique<TFileStream>(ToUtf8(aFilename), TFileMode::fmCreate);
  SaveToStream(*FOwned);
}

void TBndWriteXML::Put(std::string_view bytes) {
  if (!FStream) throw EQMVError("XML writer has no target stream");
  FStream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TBndWriteXML::Declaration() { Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r"); }

// Names are written as UTF-8 like everything else, so the declared encoding
// holds even for a non-ASCII name.
void TBndWriteXML::PutName(const UString& aName) {
  if (!FNamespace.empty()) {
    Put(ToUtf8(FNamespace));
    Put(":");
  }
  Put(ToUtf8(aName));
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
  FScratch = ToUtf8(XmlEscapeAttr(aValue));
  if (FScratch.size() > kPendingLimit) throw EQMVError(kOverflow);
  memcpy(FStage.get() + FPending, FScratch.data(), FScratch.size());  // fits: pending < 32,767
  FPending += FScratch.size();
  if (FPending >= kPendingLimit) throw EQMVError(kOverflow);
}

void TBndWriteXML::AddAttribute(const UString& aName, const UString& aValue) {
  if (UseAttrNS && !FNamespace.empty()) AppendPending(ToUtf8(FNamespace + u":" + aName));
  else AppendPending(ToUtf8(aName));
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
void TBndWriteXML::WriteEscapedText(const UString& aText) { Put(ToUtf8(XmlEscape(aText))); }

void TBndWriteXML::EndOfTag(std::string_view aClose) {
  Put(aClose);
  if (FStack.Count() == 0) Put("\r");
  else FBreak = true;
}

void TBndWriteXML::BeginTag(const UString& aName) {
  PutBreak();
  Put("<");
  PutName(aName);
  FlushPending();
  FStack.Push(aName);
  EndOfTag(">");
}

void TBndWriteXML::WriteText(const UString& aText) {
  if (FStack.Count() == 0) throw EQMVError("Empty stack");
  FBreak = false;
  if (!aText.empty()) WriteEscapedText(aText);
}

void TBndWriteXML::EndTag() {
  PutBreak();
  if (!Text.empty()) {
    WriteEscapedText(Text);
    Text.clear();
  }
  const UString name = FStack.Pop();
  Put("</");
  PutName(name);
  EndOfTag(">");
}

void TBndWriteXML::SimpleTextTag(const UString& aName, const UString& aText) {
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
  PutBreak();
  Put("<");
  PutName(aName);
  FlushPending();
  EndOfTag("/>");
}

void TBndWriteXML::EmptyTag(const UString& aName) {
  PutBreak();
  Put("<");
  PutName(aName);
  EndOfTag("/>");
}

}  // namespace qmv
