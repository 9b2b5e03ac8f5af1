#pragma once
// Importers that fill a document editor from a stream or a file: the common
// base, and the plain-text importer.
//
// Design:
// - An importer is made by its caller for one operation on one document,
//   used and freed; it never owns the document.
// - Plain text is taken literally: no character of a line is interpreted
//   (backslashes, tabs and form feeds stay text), only line breaks split it.
// - Streams are read from their current position, not from the start.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;

class TQMVImportDoc {
 public:
  // ADoc (not owned) must outlive the importer.
  explicit TQMVImportDoc(TQMVLogDocEditor* ADoc) : FDoc(ADoc) {}
  virtual ~TQMVImportDoc() = default;
  TQMVImportDoc(const TQMVImportDoc&) = delete;
  TQMVImportDoc& operator=(const TQMVImportDoc&) = delete;

  TQMVLogDocEditor* Doc() const { return FDoc; }
  bool ModifyLayout() const { return FModifyLayout; }
  void SetModifyLayout(bool AValue) { FModifyLayout = AValue; }

  // The base raises "Abstract error" for all four.
  // Reads AFileName (UTF-8 path) into the document; EQMVError when it cannot be opened.
  virtual void LoadFromFile(const UString& AFileName);
  // Reads AFileName into AParas (not owned).
  virtual void LoadFromFile(const UString& AFileName, TQMVLogParas& AParas);
  // Reads AStream from its position into the document, after clearing it unless AAppend.
  virtual void LoadFromStream(TStream& AStream, bool AAppend);
  // Reads AStream into AParas; AAppend has no effect in this form.
  virtual void LoadFromStream(TStream& AStream, TQMVLogParas& AParas, bool AAppend);

 private:
  TQMVLogDocEditor* FDoc;
  bool FModifyLayout = true;
};

// The largest text the plain-text importer reads, in bytes.
inline constexpr int64_t QMVMaxImportTextBytes = int64_t{1} << 30;
// The default line limit of the plain-text importer.
inline constexpr int64_t QMVMaxImportTextLines = 1000000;

class TQMVImportText : public TQMVImportDoc {
 public:
  using TQMVImportDoc::TQMVImportDoc;

  // The code page of text without a byte-order mark that is not UTF-8
  // (0: the ANSI code page, Windows-1252 here).
  int32_t CodePage() const { return FCodePage; }
  void SetCodePage(int32_t AValue) { FCodePage = AValue; }

  void LoadFromFile(const UString& AFileName) override;
  void LoadFromFile(const UString& AFileName, TQMVLogParas& AParas) override;
  // Paragraph per line, each but the last with its Pilcrow flag; then the body
  // is validated and the caret put at its start. Undecodable bytes become
  // U+FFFD and warning 3100 goes to the document's error manager.
  // Raises "Text is too large" beyond QMVMaxImportTextBytes and
  // "Code page N is not supported" for a code page that cannot be read.
  // Raises "Text has more than %d lines" beyond MaxLines, before anything
  // is added: a paragraph costs far more than the line end that makes it.
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  void LoadFromStream(TStream& AStream, TQMVLogParas& AParas, bool AAppend) override;

  // The most lines (paragraphs) one load accepts (QMVMaxImportTextLines).
  int64_t MaxLines() const { return FMaxLines; }
  void SetMaxLines(int64_t AValue) { FMaxLines = AValue; }

  // The text of AStream (from its position) decoded as this importer reads
  // it; reports undecodable input as LoadFromStream does.
  UString ReadText(TStream& AStream) const;

 private:
  struct TDecoded;
  void Decode(const std::string& ABytes, TDecoded& AOut) const;
  void CheckLines(const TDecoded& AText) const;
  void AppendLines(TDecoded& AText, TQMVLogParas& AParas) const;
  // Text of a known size in UTF-8 or Windows-1252 is read twice in pieces
  // and never held whole: once to decide the encoding and count the lines,
  // once to make the paragraphs, in the list ABegin gives once the text is
  // accepted. False, with the stream where it was, for text that is to be
  // decoded whole (UTF-16, other code pages, streams of unknown size).
  bool LoadInPieces(TStream& AStream, const std::function<TQMVLogParas&()>& ABegin) const;
  void Report(const TDecoded& AText) const;

  int32_t FCodePage = 0;
  int64_t FMaxLines = QMVMaxImportTextLines;
};

}  // namespace qmv
