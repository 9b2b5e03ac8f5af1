#pragma once
// TQMVFileToCode turns a loaded document into the C++ source of a function
// that rebuilds it through the document API: declarations first, then one
// statement per model operation (styles, paragraphs, runs, tables, pictures,
// text boxes, bookmarks, comments and notes), text literals cut in pieces.
//
// Design:
// - Everything the document holds reaches the source only as escaped
//   literals and generated identifiers: the output is plain ASCII, every
//   quote, backslash, line break, control, bidirectional mark and non-ASCII
//   character is an escape, and comments quote names the same way. Document
//   text can therefore neither end a literal or comment nor disguise code.
// - Numbers are written with std::to_chars (shortest form that reads back
//   exactly, "." whatever the locale); the process locale is never touched.
// - Pictures are embedded as byte arrays, or written into the caller's
//   PicturesDir under generated names ("picture1.png", ...); nothing of a
//   picture's own name reaches a path.
// - The generator reads the document and never changes it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVCharRun;
class TQMVCHPX;
class TQMVPAPX;
class TQMVTAPX;
class TQMVTable;
class TQMVGraphicObj;
class TQMVPicture;
class TQMVDocPropBorder;
class TQMVPropList;

// The local variables the generated function needs; declared after the body
// is generated, only those a statement used.
enum TQMVFTCVariables : uint8_t {
  aftcFootnote,
  aftcCHPX,
  aftcPAPX,
  aftcTAPX,
  aftcBookmark,
  aftcComment,
  aftcTable,
  aftcGrObj,
  aftcTxtBox,
  aftcStream
};

// The text helpers, also used on their own.
// AText as one or more adjacent u"" literals of at most 255 characters each,
// joined by a line break and two blanks; only printable ASCII stays as it is.
UString QMVFTCQuote(UStringView AText);
// AName as an identifier: an ASCII letter first (else "_"), then letters and
// digits (others become "_"); an empty name becomes AFallback.
UString QMVFTCSymbolName(UStringView AName, UStringView AFallback);
// A double as a C++ literal that reads back to the same value; "0" for
// values that are not finite.
UString QMVFTCNumber(double AValue);

class TQMVFileToCode {
 public:
  explicit TQMVFileToCode(TQMVLogDocEditor* ADoc);
  ~TQMVFileToCode();
  TQMVFileToCode(const TQMVFileToCode&) = delete;
  TQMVFileToCode& operator=(const TQMVFileToCode&) = delete;

  // Appends the whole source file to ALines (ALines is not cleared first).
  // Raises EQMVError when the unit or procedure name is no identifier, or a
  // picture file cannot be written.
  void Execute(TStringList& ALines);

  // The namespace of the generated code; default "FileToCodeDoc".
  const UString& SrcUnitName() const { return FUnitName; }
  void SetSrcUnitName(const UString& AValue) { FUnitName = AValue; }
  // The generated function, void NAME(qmv::TQMVLogDocEditor& ADoc); default "FTCCreateDocument".
  const UString& ProcedureName() const { return FProcName; }
  void SetProcedureName(const UString& AValue) { FProcName = AValue; }
  // Explanatory comment lines; default true.
  bool Comments() const { return FComments; }
  void SetComments(bool AValue) { FComments = AValue; }
  // Pictures as byte arrays in the source (default true), else as files in PicturesDir.
  bool PicturesInCode() const { return FPictsInCode; }
  void SetPicturesInCode(bool AValue) { FPictsInCode = AValue; }
  // The folder picture files go to (with or without a trailing "/"); empty is
  // the current folder.
  const UString& PicturesDir() const { return FPictsDir; }
  void SetPicturesDir(const UString& AValue) { FPictsDir = AValue; }

 private:
  // emitting
  void WStr(const UString& AText);
  void WStr(const UString& AText, int& AIndex);
  void WComment(const UString& AText);
  void Use(TQMVFTCVariables AVar) { FVars |= 1u << AVar; }
  bool Used(TQMVFTCVariables AVar) const { return (FVars & (1u << AVar)) != 0; }
  // walkers
  void DoPictures();
  void DoStyles();
  void DoMasters();
  void DoDocument(const UString& APrefix, TQMVLogDocEditor& ADoc);
  void DoParas(const UString& AList, TQMVLogParas& AParas);
  void DoPara(const UString& AList, TQMVLogPara& APara);
  void DoCharRun(TQMVLogPara& APara, TQMVCharRun& ARun);
  void DoTable(const UString& AList, TQMVTable& ATable);
  void DoGraphic(TQMVGraphicObj& AGraphic);
  void DoTextBox(TQMVGraphicObj& AShape);
  void DoPicture(TQMVPicture* APicture, const UString& AMakeCall);
  // property lists (QMVFileToCodeProps.cpp): one statement per item
  void DoCHPX(const UString& AVar, const TQMVCHPX& ACHPX);
  void DoPAPX(const UString& AVar, const TQMVPAPX& APAPX);
  void DoTAPX(const UString& AVar, const TQMVTAPX& ATAPX);
  void DoBorder(const UString& AAdd, const TQMVDocPropBorder& ABorder);
  // The properties argument of a run's call ("&CHPX, " or empty).
  UString RunProps(const TQMVCharRun& ARun);
  UString StyleRef(const void* AStyle) const;
  UString PictureFile(int AIndex) const;
  UString VarOf(std::map<const void*, int>& AMap, const void* AObj, const char* APrefix);

  TQMVLogDocEditor* FDoc;
  TStringList* FLines = nullptr;
  std::unique_ptr<TQMVCHPX> FCurrCHPX;
  bool FCurrSet = false;  // FCurrCHPX was given to a run of the current paragraph
  bool FParaUsed = false;
  UString FCurrList;  // the paragraph list being filled
  UString FUnitName = u"FileToCodeDoc";
  UString FProcName = u"FTCCreateDocument";
  bool FPictsInCode = true;
  bool FComments = true;
  UString FPictsDir;
  uint32_t FVars = 0;
  int FTableDepth = 0, FMaxTableDepth = 0;
  // Bookmarks and comments that span runs, by their variable's number.
  std::map<const void*, int> FBookmarkVars, FCommentVars;
  std::map<const TQMVPicture*, int> FPictures;  // 1-based generated number
};

}  // namespace qmv
