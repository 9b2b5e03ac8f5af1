#pragma once
// The RTF writer: a document editor, or one selection of it, as RTF (files
// and the clipboard's "Rich Text Format" content).
//
// Design:
// - A collection pass gathers the fonts and colours the written content
//   uses, then the frame is written (page settings, font table, colour
//   table, character styles, generator, list tables, headers and footers)
//   and the body: paragraphs, runs, fields, bookmarks, notes, tables (nested
//   tables with "\itap", "\nestcell" and "\nestrow") and pictures.
// - Text goes through one escaping routine: "\", "{" and "}" are escaped,
//   characters above 127 become "\u" with a signed 16-bit number and a
//   Windows-1252 fallback byte ("?" where the code page has none). Field
//   instructions (hyperlink addresses) are quoted and escaped the same way,
//   so no text of the document can change the structure of the RTF.
// - The output has no line breaks and is plain ASCII.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogSelection;
class TQMVLogParas;
class TQMVLogPara;
class TQMVTable;
class TQMVCharRun;
class TQMVCHPX;
class TQMVCHP;
class TQMVPAPX;
class TQMVDocPropBorder;
class TQMVGraphicObj;
class TQMVNumberingsList;
class TQMVNumbering;
class TQMVCharRunLinked;
class TQMVCharRunPicture;
class TQMVComment;
class TQMVFontDataDoc;
class TQMVStyle;
class TQMVSEP;

class TQMVWriteRTF {
 public:
  explicit TQMVWriteRTF(TQMVLogDocEditor* ADoc);
  void SaveToFile(const UString& AFileName, TQMVLogSelection* ASelection);
  // Writes from the stream's position; a selection writes its content only.
  void SaveToStream(TStream& AStream, TQMVLogSelection* ASelection);

  // Escapes AText as RTF body text (see the design notes).
  static std::string EscapeText(UStringView AText);
  // A list level's "\leveltext" and "\levelnumbers" groups.
  static std::string LevelText(const TQMVNumbering& ALevel, bool ABullet);

 private:
  void DoMainDocument(const TQMVLogParas& AParas, bool AWhole);
  void Collect(const TQMVLogParas& AParas);
  // AMaster: the master record to resolve against (null: the document's).
  void CollectCHPX(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX, const TQMVCHP* AMaster = nullptr);
  void ResolveFont(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX, TQMVFontDataDoc& AFont,
                   const TQMVCHP* AMaster = nullptr) const;
  const TQMVCHP& MasterOf(const TQMVCharRun* ARun) const;
  void AddColor(uint32_t AColor);
  void AddFont(const UString& AName);
  int ColorIndex(uint32_t AColor) const;
  int FontIndex(const UString& AName) const;

  void DoParas(const TQMVLogParas& AParas, int ALevel);
  const TQMVSEP& SectionAt(const TQMVLogParas& AParas, int AFrom) const;
  void DoSection(const TQMVSEP& S);
  void DoPara(const TQMVLogPara& APara, int ALevel);
  void DoPAPX(const TQMVLogPara& APara);
  void DoBorder(const char* AKeyword, const TQMVDocPropBorder* ABorder);
  void DoCharRun(const TQMVLogPara& APara, int& AIndex);
  void DoCHPX(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX, const TQMVCHP* AMaster = nullptr);
  void DoTable(const TQMVTable& ATable, int ALevel);
  void DoPicture(const TQMVGraphicObj& AGraphic);
  void DoPictureRun(const TQMVCharRunPicture& ARun);
  void DoGraphic(const TQMVGraphicObj& AGraphic);
  // The text box's own document (null without one).
  static const TQMVLogDocEditor* TextBoxDoc(const TQMVGraphicObj& AGraphic);
  void DoNote(const TQMVCharRun& ARun);
  void DoComment(TQMVCharRunLinked& ARun);
  void DoListTables();
  void DoStyleSheet();

  void W(std::string_view S) { FOut += S; }
  void WProp(std::string_view AWord) {
    FOut += '\\';
    FOut += AWord;
  }
  void WProp(std::string_view AWord, int64_t N);
  void WPropTwips(std::string_view AWord, double APoints);
  void WStrUC(UStringView AText) { FOut += EscapeText(AText); }
  // Bytes as upper-case hexadecimal digits.
  void WHex(const std::string& AData);

  TQMVLogDocEditor* FDoc;
  // The body's paragraphs while they are written (sections are theirs).
  const TQMVLogParas* FBody = nullptr;
  bool FMain = false;  // the whole main document, with headers and footers
  std::string FOut;
  std::vector<UString> FFontTable;
  std::unordered_map<UString, int> FFontIndex;
  std::vector<uint32_t> FColorTable;
  std::vector<const TQMVNumberingsList*> FLists;
  // The document's character styles; "\\cs" N is the one at N - 1.
  std::vector<const TQMVStyle*> FCharStyles;
  bool FHasNumbering = false;
  std::unordered_map<const TQMVComment*, int> FCommentIds;
};

// Writes ADoc (ASelection null) or the content of ASelection to AStream.
void QMVWriteRtfStream(TQMVLogDocEditor& ADoc, TStream& AStream, TQMVLogSelection* ASelection);

}  // namespace qmv
