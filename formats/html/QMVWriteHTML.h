#pragma once
// The HTML writer: a document as one UTF-8 page with an embedded style
// sheet of generated classes, lists, tables, pictures (files in a folder the
// caller names), headers, footers and notes.
//
// Design:
// - A style pass walks the document first and turns the resolved formatting
//   of every paragraph, run, list level and table into small selectors;
//   equal selectors are merged and named .pxN, span.cxN, li.cxN, td.txN (N:
//   the number of selectors before it plus 1; a paragraph's class serves
//   p and the h1-h6 of outline levels alike). The selector of each item is
//   kept in the writer's own map, keyed by the item, so nothing is attached
//   to the document and nothing can be left behind when a save fails.
// - Every attribute value is quoted and escaped; text is written with named
//   references (the page is plain ASCII and declares UTF-8).
// - Pictures are written only into the folder the caller names (a file save
//   defaults to NAME_files beside the page), never outside it; a stream
//   save without a folder writes no files and carries its pictures as
//   data: URLs.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/html/QmCSSVocab.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVCHPX;
class TQMVPAPX;
class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVTable;
class TQMVCharRun;
class TQMVNumbering;
class TQMVDocPropBorders;
class TQMVParaData;
class TQMVFontDataDoc;
class TQMVGraphicObj;
class TQMVGraphicRotate;
class TQMVGraphicPicture;
class TQMVCharRunPicture;

// --- the writer's style model ---

enum TQMVCSSPropType : uint8_t { acptString, acptInteger, acptFloat, acptHex, acptSize, acptValue };

class TQMVCSSProp {
 public:
  explicit TQMVCSSProp(TQmCSSProp AProp) : FProp(AProp) {}
  virtual ~TQMVCSSProp() = default;
  TQmCSSProp Prop() const { return FProp; }
  virtual TQMVCSSPropType Type_() const = 0;
  virtual bool Equal(const TQMVCSSProp& AProp) const { return FProp == AProp.FProp && Type_() == AProp.Type_(); }
  virtual UString AsString() const = 0;
  // The property's name; the writer's own names for the few it writes that
  // the vocabulary lacks.
  virtual UString Name() const { return CSSGetPropName(FProp); }

 private:
  TQmCSSProp FProp;
};

class TQMVCSSSelector {
 public:
  explicit TQMVCSSSelector(const UString& AName = UString()) : FName(AName) {}
  const UString& Name() const { return FName; }
  void SetName(const UString& AName) { FName = AName; }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TQMVCSSProp* GetItems(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  void AddString(TQmCSSProp AProp, const UString& AValue);
  // A declaration under a name of its own (vendor prefixes and the like).
  void AddNamed(const UString& AName, const UString& AValue);
  void AddInteger(TQmCSSProp AProp, int32_t AValue);
  void AddFloat(TQmCSSProp AProp, double AValue);
  void AddHex(TQmCSSProp AProp, uint32_t AValue);
  void AddValue(TQmCSSProp AProp, TQmCSSValue AValue);
  void AddSizePt(TQmCSSProp AProp, double AValue);
  void AddSizeEm(TQmCSSProp AProp, double AValue);
  void AddSizePercent(TQmCSSProp AProp, double AFraction);
  void AddBorder(double AWidth, TQmCSSValue AStyle, uint32_t AColor);
  void AddPadding(double ALeft, double ATop, double ARight, double ABottom);
  UString AsStringProps() const;
  UString AsString() const { return FName + u" {" + AsStringProps() + u"}"; }
  bool Equal(const TQMVCSSSelector& ASelector) const;
  const TQMVCSSProp* Find(TQmCSSProp AProp) const;
  // The part of the name after its first ".", or the whole name.
  UString NameNoTag() const;

 private:
  UString FName;
  std::vector<std::unique_ptr<TQMVCSSProp>> FItems;
};

class TQMVCSSSelectors {
 public:
  TQMVCSSSelector* Add(std::unique_ptr<TQMVCSSSelector> ASelector);
  // The selector with ASelector's declarations and the same element (its
  // name's part before the first "."), or null: a span's rule never serves
  // a list item.
  TQMVCSSSelector* Find(const TQMVCSSSelector& ASelector) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVCSSSelector* GetItems(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  // Each selector on a line of its own (CR LF), as UTF-8.
  void SaveToStream(TStream& AStream) const;

 private:
  std::vector<std::unique_ptr<TQMVCSSSelector>> FItems;
  std::unordered_map<std::u16string, TQMVCSSSelector*> FByText;  // element and declarations -> selector
};

// A font name in the form a style sheet can hold unquoted: ASCII letters,
// digits, blanks, "-" and "_" as they are, every other character as a CSS
// escape, so no name can end a declaration, a rule or the style element.
UString QMVCSSFontName(UStringView AName);
// "serif", "sans-serif" or "monospace" for a font name; the name in the
// form above followed by its generic family.
const char16_t* QMVCSSGenericFamily(UStringView AName);
UString QMVCSSFontFamily(UStringView AName);

// --- the writer ---

enum TQMVHTMLWriteOption : uint16_t {
  aweoSimpleCSS = 1 << 0,
  aweoSimpleFontTag = 1 << 1,
  aweoSaveImages = 1 << 2,
  aweoSaveFootnotes = 1 << 3,
  aweoSaveTextBoxes = 1 << 4,
  aweoUsePageWidth = 1 << 5,
  aweoUsePageMargins = 1 << 6,
  aweoSaveHeader = 1 << 7,
  aweoSaveFooter = 1 << 8,
  aweoColumns = 1 << 9,
};
using TQMVHTMLWriteOptions = uint16_t;
inline constexpr TQMVHTMLWriteOptions QMVHTMLDefaultWriteOptions = 508;

class TQMVOutputFileSet;

class TQMVWriteHTML {
 public:
  explicit TQMVWriteHTML(TQMVLogDocEditor* ADoc);
  ~TQMVWriteHTML();
  TQMVWriteHTML(const TQMVWriteHTML&) = delete;
  TQMVWriteHTML& operator=(const TQMVWriteHTML&) = delete;

  TQMVHTMLWriteOptions Options() const { return FOptions; }
  void SetOptions(TQMVHTMLWriteOptions AValue) { FOptions = AValue; }
  const UString& Title() const { return FTitle; }
  void SetTitle(const UString& AValue) { FTitle = AValue; }
  // The address prefix of the pictures in the page, and the folder their
  // files go to. The folder is replaced whole, together with the page when
  // it is a file: a failed save leaves neither.
  const UString& ImgPath() const { return FImgPath; }
  void SetImgPath(const UString& AValue) { FImgPath = AValue; }
  const UString& TempPath() const { return FTempPath; }
  void SetTempPath(const UString& AValue) { FTempPath = AValue; }
  // The set of output files the picture folder joins (not owned; the caller
  // commits it with the page). Without one a save writes its own folder.
  void SetOutputFiles(TQMVOutputFileSet* ASet) { FFiles = ASet; }

  // The settings a save as AFilename uses where none are set: pictures into
  // NAME_files beside it (addressed as NAME_files/...), the title the file's name.
  void SetPathsFor(const UString& AFilename);
  // Writes the page (atomically: beside the target, then renamed); pictures
  // go to NAME_files beside it unless TempPath names a folder.
  void SaveToFile(const UString& AFilename);
  void SaveToStream(TStream& AStream);
  // The clipboard's "HTML Format" block of the whole document (UTF-8 with
  // the byte offsets of the page and of the fragment).
  std::string ClipboardHTML();
  const TQMVCSSSelectors& CSS() const { return FCSS; }

 private:
  void StylePass(const TQMVLogParas& AParas);
  TQMVCSSSelector* Register(std::unique_ptr<TQMVCSSSelector> ASel, const char16_t* APrefix, const void* AKey);
  void ParaStyle(const TQMVLogPara& APara);
  // The font of ARun (the master font without one); with ALevel, the font of
  // that list level's label, ARun being the paragraph's first run.
  void CharStyle(const char16_t* APrefix, const TQMVLogPara& APara, const TQMVCharRun* ARun, const void* AKey,
                 const TQMVNumbering* ALevel);
  void BordersRule(TQMVCSSSelector& ASel, const TQMVDocPropBorders& ABorders);
  void DefaultSelectors();

  void WriteDocument();
  void WriteParas(const TQMVLogParas& AParas, bool ACellMode);
  void WritePara(const TQMVLogPara& APara, bool ACellMode);
  void WriteRuns(const TQMVLogPara& APara);
  void WriteTable(const TQMVTable& ATable);
  int WriteList(const TQMVLogParas& AParas, int AIndex, bool ACellMode, int ALevel);
  // The list labels of AParas' paragraphs, as the document shows them.
  void Labels(const TQMVLogParas& AParas);
  // The attributes that show a list item's label.
  void LabelAttrs(const TQMVLogPara& APara, const TQMVNumbering& ALevel);
  void WritePicture(const TQMVCharRun& ARun);
  void WriteFloating(const TQMVGraphicObj& AObj);
  void WriteTextBox(const TQMVGraphicRotate& AShape, const TQMVLogParas& AParas);
  // The picture's file into TempPath and its img element (AStyle: its style, may be empty).
  void WriteImg(const TQMVCharRunPicture* APic, const TQMVGraphicPicture* AGraphic, const UString& AStyle);
  void WriteImgAttrs(const UString& ASrc, const UString& AAlt, double W, double H, const UString& AStyle);

  void WAttr(const UString& AName, const UString& AValue);
  void WAttr(const UString& AName, int64_t AValue);
  void WAttrStyle(const UString& AValue);
  void WTag(const UString& ATag);
  void WTagCR(const UString& ATag);
  void WEndTag(const UString& ATag);
  void WEndTagCR(const UString& ATag);
  void WStr(UStringView AText);
  void WStrEncoded(UStringView AText);

  TQMVLogDocEditor* FDoc;
  TStream* FStream = nullptr;
  TQMVCSSSelectors FCSS;
  std::unordered_map<const void*, TQMVCSSSelector*> FSelOf;  // item -> its selector
  // The properties a run's or label's selector is made of: equal keys make
  // equal selectors, so a run like one met before takes its selector
  // without the selector being built and its text made to look it up.
  struct TCharKey {
    UStringView Prefix, Name;  // a literal; the run's font name, or one of FCharNames once kept
    double Size = 0;
    uint32_t Color = 0;
    uint16_t Flags = 0;
    bool operator==(const TCharKey&) const = default;
  };
  struct TCharKeyHash {
    size_t operator()(const TCharKey& K) const;
  };
  std::unordered_map<TCharKey, TQMVCSSSelector*, TCharKeyHash> FCharSel;
  std::unordered_set<UString> FCharNames;  // the font names FCharSel's keys view
  std::vector<std::pair<UString, UString>> FAttrs;
  std::string FOut;
  bool FTextWritten = false;
  bool FHasNumb = false, FHasTable = false, FHasNotes = false, FHasHeadings = false, FHasPictures = false;
  std::unordered_set<const void*> FHidden;  // runs of hidden text: not written
  std::unordered_map<const TQMVLogPara*, UString> FLabelOf;  // list labels
  const TQMVNumbering* FItemLevel = nullptr;  // the list item whose paragraph comes next
  int FPictCnt = 0;
  // Each note's number, given where it is first met (the body's marks come
  // first), so a reference and its note link to each other however
  // footnotes and endnotes interleave; the ids already written.
  std::unordered_map<const void*, int> FNoteNo;
  int FNoteCount[2] = {0, 0};  // footnotes, endnotes numbered so far
  std::unordered_set<UString> FIdsWritten;
  std::unordered_set<UString> FLinkTargets;  // bookmarks in-page links lead to
  int FBoxDepth = 0;  // text boxes inside text boxes, bounded
  // The table style's character and paragraph properties of the cell whose
  // text the style pass is in (empty outside a styled table).
  std::vector<const TQMVCHPX*> FCellCHPX;
  std::vector<const TQMVPAPX*> FCellPAPX;
  TQMVHTMLWriteOptions FOptions = QMVHTMLDefaultWriteOptions;
  UString FTitle, FImgPath, FTempPath;
  TQMVOutputFileSet* FFiles = nullptr;  // where the pictures go while a save runs
  std::unordered_set<std::string> FPictNames;  // names taken in the folder by this save
  std::unordered_map<std::string, UString> FPictFileOf;  // a picture's bytes -> its file
};

// Writes ADoc as an HTML page into AStream (pictures into APictureFolder
// when given, referred to by AImgPath).
void QMVWriteHtmlStream(TQMVLogDocEditor& ADoc, TStream& AStream);

}  // namespace qmv
