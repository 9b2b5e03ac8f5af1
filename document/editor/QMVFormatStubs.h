#pragma once
// The entry points of the RTF and HTML readers and the RTF writer that the
// document model calls (appending rich text, clipboard paste and copy), and
// the URL test that hyperlinks use.
//
// The readers and writers themselves belong to the format layer, which
// stands above the document model. Until that layer is linked in, each entry
// point raises EQMVError with a message that says which one is missing, so a
// caller never mistakes "nothing was read" for success.

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocument;
class TQMVLogParas;
class TQMVLogSelection;

// The format layer installs its RTF reader and writer here when it is linked
// in; until then (null hooks) the entry points below raise their message.
using TQMVReadRTFHook = void (*)(TQMVLogDocument& ADoc, TStream& AStream, TQMVLogParas* AParas);
using TQMVWriteRTFHook = void (*)(TQMVLogDocument& ADoc, TStream& AStream, TQMVLogSelection* ASelection);
void QMVSetRTFHooks(TQMVReadRTFHook ARead, TQMVWriteRTFHook AWrite);
// The HTML reader, installed the same way; AAppend keeps the body.
using TQMVReadHTMLHook = void (*)(TQMVLogDocument& ADoc, TStream& AStream, TQMVLogParas* AParas, bool AAppend);
void QMVSetHTMLReadHook(TQMVReadHTMLHook ARead);

// The message of each entry point while its format is not available.
inline constexpr char16_t QMVNoRTFImportMessage[] = u"RTF import is not available yet";
inline constexpr char16_t QMVNoHTMLImportMessage[] = u"HTML import is not available yet";
inline constexpr char16_t QMVNoRTFExportMessage[] = u"RTF export is not available yet";

// Reads RTF into a document (Paras null: the document's own body, cleared
// first) or into the list Paras. The caller owns the reader; Doc must
// outlive it.
class TQMVReadRTFEntry {
 public:
  explicit TQMVReadRTFEntry(TQMVLogDocument& ADoc) : FDoc(ADoc) {}
  virtual ~TQMVReadRTFEntry() = default;
  // The installed RTF reader; raises EQMVError QMVNoRTFImportMessage without one.
  virtual void LoadFromStream(TStream& AStream, TQMVLogParas* AParas, bool AAppend);
  TQMVLogDocument& Doc() const { return FDoc; }

 private:
  TQMVLogDocument& FDoc;
};

// Reads HTML (a page, or the clipboard's "HTML Format" block) into the list
// Paras of a document (null: its body, cleared unless AAppend). The caller
// owns the reader.
class TQMVReadHTMLEntry {
 public:
  explicit TQMVReadHTMLEntry(TQMVLogDocument& ADoc) : FDoc(ADoc) {}
  virtual ~TQMVReadHTMLEntry() = default;
  // Raises EQMVError QMVNoHTMLImportMessage until the HTML reader is linked in.
  virtual void LoadFromStream(TStream& AStream, TQMVLogParas* AParas, bool AAppend);
  TQMVLogDocument& Doc() const { return FDoc; }

 private:
  TQMVLogDocument& FDoc;
};

// Writes a document's body, or one selection of it, as RTF. The caller owns
// the writer.
class TQMVWriteRTFEntry {
 public:
  explicit TQMVWriteRTFEntry(TQMVLogDocument& ADoc) : FDoc(ADoc) {}
  virtual ~TQMVWriteRTFEntry() = default;
  // The installed RTF writer; raises EQMVError QMVNoRTFExportMessage without one.
  virtual void SaveToStream(TStream& AStream, TQMVLogSelection* ASelection);
  TQMVLogDocument& Doc() const { return FDoc; }

 private:
  TQMVLogDocument& FDoc;
};

// HTML appended to the body of ADoc by the HTML reader (nothing is cleared),
// then a repaint; the file form raises "File not found: %s" for a missing
// file. The document editor's AppendHTMLText, kept beside the entry points.
class TQMVLogDocEditor;
void QMVAppendHTMLText(TQMVLogDocEditor& ADoc, TStream& AStream);
void QMVAppendHTMLText(TQMVLogDocEditor& ADoc, const UString& AFileName);

// True when S, lower-cased, begins with "http://", "https://" or "file:///";
// false otherwise (the empty string included). No side effect.
bool IsURL(UStringView S);

}  // namespace qmv
