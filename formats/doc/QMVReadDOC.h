#pragma once
// The Word 97-2003 binary reader: fills a document editor from the streams
// of a .doc compound file.
//
// Design:
// - The piece table gives the text in character positions (CP); the
//   formatted disk pages give character and paragraph properties by file
//   offset (FC). Each character's FC comes from its piece, so pieces in any
//   order and fast-saved files read alike.
// - The body is the first ccpText characters; the stories after it
//   (footnotes, headers, comments, text boxes) are not body text.
// - Properties are resolved as Word does: the style sheet's chain of
//   paragraph styles, then the character style, then the direct sprms. The
//   result is written as explicit values on each run and paragraph.
// - Control characters become structure: paragraph marks paragraphs, cell
//   and row marks table cells and rows (nested tables by their depth),
//   tabs and breaks their atoms; field codes are dropped and field results
//   kept.
// - What is not read (pictures, drawn objects, notes, comments, headers,
//   footers, text boxes, list labels) is counted and reported as warnings
//   to the document's error manager, never dropped in silence.
// - Sections: the last one's page size, orientation, margins and header
//   and footer distances are the document's; each earlier one ends at its
//   section mark, which ends a paragraph that carries the section and how
//   the next begins. What the file does not give takes the format's defaults.
// - Every offset, count and size taken from the file is checked before use;
//   a file that breaks one raises EQMVError with a clear message.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/editor/QMVImportDoc.h"
#include "formats/doc/QMVDocTypes.h"
#include "formats/doc/QMVMSWordStreams.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogPara;
class TQMVTable;
class TQMVTableRow;
class TQMVTableCell;
class TQMVSEP;

class TQMVReadDOC : public TQMVImportDoc {
 public:
  explicit TQMVReadDOC(TQMVLogDocEditor* ADoc);
  ~TQMVReadDOC() override;

  void LoadFromFile(const UString& AFileName) override;
  // Reads the whole compound file from AStream's position.
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  // The name messages give for a stream read (the file it came from).
  void SetFileName(const UString& AName) { FFileName = AName; }

  const TQMVDocFIB& FIB() const { return FFIB; }
  const TQMVDocFonts& Fonts() const { return FFonts; }
  // The text of all pieces in character-position order (every story).
  const UString& Text() const { return FText; }
  // Paragraph sprms met that the reader does not apply, one entry each.
  const TStringList& UnknownSprms() const { return FUnknownSprm; }

 private:
  struct TPropRun {  // one FKP entry: properties for [FcFirst, FcLim)
    uint32_t FcFirst, FcLim;
    std::string Grpprl;  // PAPX: the istd first
  };
  struct TStyle {
    bool Present = false;
    uint16_t Sgc = 0, Base = 0x0FFF;
    std::string Papx, Chpx;  // PAPX without the istd
    bool Resolved = false, Resolving = false;
    TQMVDocChp Chp;
    TQMVDocPap Pap;
  };
  struct TLevel {
    TQMVTable* Table = nullptr;
    TQMVTableRow* Row = nullptr;
    TQMVTableCell* Cell = nullptr;
  };

  void Load(std::string ABytes, const UString& AName);
  void ReadFIB();
  void ReadClx();
  void ReadText();
  void ReadBinTable(uint32_t AFc, uint32_t ALcb, bool APapx, std::vector<TPropRun>& AOut);
  void ReadFkpChpx(uint32_t APage, std::vector<TPropRun>& AOut);
  void ReadFkpPapx(uint32_t APage, std::vector<TPropRun>& AOut);
  void ReadStyles();
  const TStyle* ResolveStyle(uint16_t AIstd, int ADepth);
  void ApplyChpx(std::string_view AGrpprl, TQMVDocChp& AChp, const TQMVDocChp& AStyle);
  void ApplyPapx(std::string_view AGrpprl, TQMVDocPap& APap);
  void ApplySepx(std::string_view AGrpprl, TQMVDocSep& ASep);
  void ReadSections();
  // ASep as a section of the model: every length its own.
  static void FillSEP(const TQMVDocSep& ASep, TQMVSEP& ASEP);
  TQMVDocPap PapAt(uint32_t AFc);
  TQMVDocChp ChpFor(const TPropRun* ARun, const TQMVDocPap& APap);
  const TPropRun* Find(const std::vector<TPropRun>& ARuns, uint32_t AFc) const;
  void AddUnknownSprm(uint16_t AOpcode);
  void BuildDoc();
  TQMVLogPara* PlacePara(int32_t ADepth);
  void CloseLevels(size_t ADepth);
  void ApplyRow(TQMVTableRow& ARow, const TQMVDocPap& APap);
  void ReportSkipped();

  TQMVDocFIB FFIB;
  std::vector<TQMVTextChunk> FTextChunks;
  UString FText;
  TQmMSWordStreams FStreams;
  TQMVDocFonts FFonts;
  // The sections in text order; the last is the document's own.
  std::vector<TQMVDocSep> FSections;
  TStringList FUnknownSprm;
  std::vector<std::string> FPrcs;
  std::vector<TPropRun> FChpRuns, FPapRuns;
  std::vector<TStyle> FStyles;
  uint16_t FDefaultFtc = 0;
  bool FInHuge = false;
  std::vector<TLevel> FLevels;
  std::vector<TQMVTableRow*> FRowsDone;
  UString FFileName;
  // Body content that the reader does not take, counted for the warnings.
  struct TSkipped {
    int32_t Pictures = 0, Notes = 0, Comments = 0, ListParas = 0;
  } FSkipped;
};

}  // namespace qmv
