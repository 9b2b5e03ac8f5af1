#include "document/editor/QMVFormatStubs.h"

#include "platform/QMVError.h"

namespace qmv {

namespace {
TQMVReadRTFHook GReadRTF = nullptr;
TQMVWriteRTFHook GWriteRTF = nullptr;
TQMVReadHTMLHook GReadHTML = nullptr;
}  // namespace

void QMVSetRTFHooks(TQMVReadRTFHook ARead, TQMVWriteRTFHook AWrite) {
  GReadRTF = ARead;
  GWriteRTF = AWrite;
}

void TQMVReadRTFEntry::LoadFromStream(TStream& AStream, TQMVLogParas* AParas, bool) {
  if (!GReadRTF) throw EQMVError(UString(QMVNoRTFImportMessage));
  GReadRTF(FDoc, AStream, AParas);
}

void QMVSetHTMLReadHook(TQMVReadHTMLHook ARead) { GReadHTML = ARead; }

void TQMVReadHTMLEntry::LoadFromStream(TStream& AStream, TQMVLogParas* AParas, bool AAppend) {
  if (!GReadHTML) throw EQMVError(UString(QMVNoHTMLImportMessage));
  GReadHTML(FDoc, AStream, AParas, AAppend);
}

void TQMVWriteRTFEntry::SaveToStream(TStream& AStream, TQMVLogSelection* ASelection) {
  if (!GWriteRTF) throw EQMVError(UString(QMVNoRTFExportMessage));
  GWriteRTF(FDoc, AStream, ASelection);
}

bool IsURL(UStringView S) {
  // Only the prefix matters, and every prefix is ASCII: lower-case just as
  // much of S as a prefix can span, with the ASCII rule, so no other letter
  // can turn into one of the prefix's letters.
  const UString Head = LowerCase(S.substr(0, 8));
  const UStringView H(Head);
  return H.starts_with(u"http://") || H.starts_with(u"https://") || H.starts_with(u"file:///");
}

}  // namespace qmv
