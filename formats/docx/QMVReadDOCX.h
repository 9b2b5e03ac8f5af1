#pragma once
// DOCX import: fills a document editor from a package. The manager parses
// the package; the reader walks the story parts (body, headers, footers,
// notes) and maps sections, paragraphs, runs and tables onto the model's
// sparse property lists.
//
// Why it is built so: each story part is read into its bound tree (names
// resolved by namespace, so a part written with "ns0:" or a default
// namespace reads the same), mapped, and freed before the next is read. Nesting is bounded by
// the XML reader's depth limit and by the model's table level limit, so a
// hostile file cannot exhaust the stack. Content the reader does not take
// goes to the error list as "Unknown Element" and the load goes on.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "formats/docx/QMVDocxManager.h"
#include "platform/QMVDateTime.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "xml/BndBase.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVCharRun;
class TQMVCHPX;
class TQMVPAPX;
class TQMVSEP;
class TQMVTable;
class TQMVTableRow;
class TQMVTableCell;
class TQMVTAPX;
class TQMVDocPropBorder;
class TQMVStyles;
class TQMVStyle;
class TQMVNumbering;
class TQMVHyperlink;
class TQMVBookmark;
class TQMVComment;
class TQMVCharRunLinked;
class TQMVRevisionData;
class TQMVCharRunSimpleField;
class TQMVComplexField;
class TQMVFieldSelectionImpl;
class TQMVPicture;
class TQMVGraphicRotate;
class TQMVGraphicObj;
class TQMVTableStyle;
class TQMVTableCellProps;

namespace wml {
class TCT_Style;
class TWmlRunDrawing;
class TCT_P;
class TCT_R;
class TCT_Tbl;
class TEG_TcPrBase;
class TCT_SectPr;
class TCT_Hyperlink;
class TCT_FFData;
class TCT_PPrChange;
class TCT_NumPr;
class TCT_Bookmark;
class TCT_MarkupRange;
class TCT_Markup;
class TCT_MoveBookmark;
class TCT_PermStart;
class TCT_Perm;
class TEG_RPrBase;
class TEG_PPrBase;
class TEG_TblPrBase;
class TEG_TrPrBase;
class TCT_Border;
class TCT_Styles;
class TCT_Numbering;
}  // namespace wml
namespace dml {
class TCT_OfficeStyleSheet;
class TCT_ShapeProperties;
}  // namespace dml
namespace vml {
class TCT_Shapetype;
class TCT_Wrap;
class TCT_Group;
}  // namespace vml
namespace wp {
class TCT_WordDrawing;
class TCT_Anchor;
class TCT_Inline;
}  // namespace wp
class TXLSDrwColor;

// A VML length (strokeweight) in points: the number and its unit (cm, mm,
// in, pc, pt); a bare number is EMU. ADefault when it holds no number.
double QMVDocxVmlLength(UStringView AText, double ADefault);
// A VML colour: "#rrggbb" (or "#rgb"), one of the sixteen colour names, else 0.
uint32_t QMVDocxVmlColor(UStringView AText);

// What the reader keeps of the drawings it does not read: a text box of
// alternate content is read from its VML fallback, but its title and
// description are those of the drawing's wp:docPr, kept here for the
// fallback's run drawing as long as the part lives.
std::unique_ptr<TBndSkippedChoice> QMVDocxChoiceDocPrs(TBNDDocBase* APart);
// The wp:docPr title and description of the skipped drawing that ADrawing
// (a run drawing of ARun) stands for; false when there is none.
bool QMVDocxChoiceDocPr(const wml::TCT_R& ARun, const TBNDBase& ADrawing, UString& ATitle, UString& ADescr);

class TQMVReadDOCX {
 public:
  // ADoc (not owned) must outlive the reader.
  explicit TQMVReadDOCX(TQMVLogDocEditor* ADoc);
  ~TQMVReadDOCX();
  TQMVReadDOCX(const TQMVReadDOCX&) = delete;
  TQMVReadDOCX& operator=(const TQMVReadDOCX&) = delete;

  // Package and XML errors come before the document is touched and
  // propagate; the document is filled between BeginUpdate and EndUpdate.
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const UString& AFileName);

  TDocxManager& Manager() { return *FManager; }
  // Unknown content and other problems of the parts, one line each.
  const TStringList& Errors() const { return FErrors; }
  // Converts the w:styles element of AXml (a whole styles part) into the
  // document's style sheet, adding to what is there.
  void ReadStylesXml(const UString& AXml);
  // Converts the VML shapes of AXml (a w:pict element) into drawing objects
  // of APara; the last one made, or nullptr when none was.
  TQMVGraphicObj* ReadShapeXml(const UString& AXml, TQMVLogPara& APara);

 private:
  using Items = TBndOrderedItems;

  // The marks every ordered content of the story binding lists after its own
  // items, in this order (so the kind less the container's offset names one).
  enum TMarkKind : int {
    mkProofErr, mkPermStart, mkPermEnd, mkBookmarkStart, mkBookmarkEnd, mkMoveFromStart, mkMoveFromEnd,
    mkMoveToStart, mkMoveToEnd, mkCommentStart, mkCommentEnd, mkCustomXmlInsStart, mkCustomXmlInsEnd,
    mkCustomXmlDelStart, mkCustomXmlDelEnd, mkCustomXmlMoveFromStart, mkCustomXmlMoveFromEnd,
    mkCustomXmlMoveToStart, mkCustomXmlMoveToEnd, mkIns, mkDel, mkMoveFrom, mkMoveTo, mkMathPara, mkMath
  };
  // A range mark met in the text: what it is and its bound element.
  struct TMark {
    int Kind;
    const TBNDBase* Obj;
  };

  // An element kept as it stands, which the reader does not take.
  void Unknown(const TBndVerbatim& AElement);
  // Reads a story part into its bound tree; nullptr when AStream is nullptr.
  // Its own reports are not passed on: the reader reports what it does not take.
  // Malformed XML raises, and so does a part cut off.
  // AArenaDepth: see TBNDReader::SetArenaDepth.
  // AOnBlockEnd, given, sees each block of the body as it ends (AArenaDepth
  // 2); AErrorsAt is where the part's reports go in the list (-1 its end,
  // -2 nowhere).
  template <typename TPart>
  std::unique_ptr<TPart> ParsePart(TStream* AStream, size_t AArenaDepth, std::function<void(TBNDBase&)> AOnBlockEnd,
                                   int AErrorsAt) {
    if (!AStream) return nullptr;
    auto part = std::make_unique<TPart>();
    part->SkippedChoice = QMVDocxChoiceDocPrs(part.get());
    part->FReader->SetArenaDepth(AArenaDepth);
    part->FReader->SetOnBlockEnd(std::move(AOnBlockEnd));
    AStream->SetPosition(0);
    part->LoadFromStream(*AStream);
    // A part cut off refuses the file, as malformed XML does.
    if (part->FReader->Truncated()) throw EQMVError(u"Unexcpected end of file in XML");
    // A value that is none of its attribute's values leaves its element out
    // of the tree the model is read from: its user hears of it, with its row.
    // (What the part does not bind is kept and reported where it is not read.)
    for (int i = 0; i < part->Errors().Count() && AErrorsAt != -2; ++i)
      if (part->Errors().Items(i).find(u"Unknown Value \"") != UString::npos) {
        if (AErrorsAt < 0) FErrors.Add(part->Errors().Items(i));
        else FErrors.Insert(AErrorsAt++, part->Errors().Items(i));
      }
    return part;
  }
  template <typename TPart>
  std::unique_ptr<TPart> ParsePart(TStream* AStream) {
    return ParsePart<TPart>(AStream, 0, {}, -1);
  }
  // Block content kept as it stands inside other content (paragraphs in a
  // block-level revision, text boxes read by the drawing converter), read
  // again through the binding as the content of a header part whose root
  // declares the namespaces of the document part.
  void DoBlockXml(const std::string& AXml, TQMVLogParas& AParas, int ALevel);
  void DoBlockVerbatim(const TBndVerbatim& AElement, TQMVLogParas& AParas, int ALevel);
  std::string FRootNamespaces;  // the xmlns declarations of the main part's root (UTF-8)
  std::vector<UString> FIgnorablePrefixes;  // "w14:", ... as the main part declares them ignorable

  // ---- frame (QMVReadDOCX.cpp) ----
  void DoTheme(const dml::TCT_OfficeStyleSheet& ATheme);
  void DoAppAndCore();
  void DoSEP(const wml::TCT_SectPr& ASectPr, TQMVSEP& ASEP);
  void DoHeaderFooter(bool AIsHeader, const UString& ARId, const UString& AKind);
  // The notes of the footnotes or endnotes part, read before the body so
  // that its references find them by their file id.
  void DoNotes(bool AEndnotes);
  void AfterRead();
  void Cleanup(TQMVLogParas& AParas, int ALevel);

  // ---- paragraphs and runs (QMVReadDOCXParas.cpp) ----
  // Block content: paragraphs, tables, content controls, custom XML and marks.
  void DoParas(TQMVLogParas& AParas, std::span<const TBndOrderedItem> AContent, int ALevel);
  // A mark between blocks; AOffset is where the container's marks begin.
  void DoBlockMark(TQMVLogParas& AParas, const TBndOrderedItem& AItem, int AOffset, int ALevel);
  void DoPara(const wml::TCT_P& AP, TQMVLogPara& APara);
  // Automatic spacing of the paragraph just added to AParas beside its neighbours.
  void DoAutoSpacing(const wml::TCT_P& AP, TQMVLogParas& AParas);
  // Paragraph content (runs, links, fields, controls, revisions, marks).
  void DoPContents(const Items& AContent, TQMVLogPara& APara, int ADepth);
  void DoCharRun(const wml::TCT_R& AR, TQMVLogPara& APara);

  // ---- bound properties (QMVReadDOCXProps.cpp) ----
  void DoCHPX(const wml::TEG_RPrBase& ARPr, TQMVCHPX& ACHPX);
  void DoPAPX(const wml::TEG_PPrBase& APPr, TQMVPAPX& APAPX);
  void DoTAPX(const wml::TEG_TblPrBase& ATblPr, TQMVTAPX& ATAPX);
  // A row's properties; a cell spacing the table does not set becomes the table's.
  void DoTrPr(const wml::TEG_TrPrBase& ATrPr, TQMVTableRow& ARow, TQMVTAPX& ATableTAPX);
  void DoBorder(const wml::TCT_Border& ABorder, TQMVDocPropBorder& ATarget);
  // The run's properties (none without a run) onto ARun.
  void ApplyRPr(const wml::TCT_R* AR, TQMVCharRun& ARun);
  // The entry of a w:hyperlink's target (r:id) or bookmark (w:anchor), or nullptr.
  TQMVHyperlink* HyperlinkOf(const wml::TCT_Hyperlink& AHyperlink);
  // The entry a HYPERLINK field's instruction names, or nullptr for another field.
  TQMVHyperlink* HyperlinkOfField(const UString& AInstr);

  // ---- drawings (QMVReadDOCXPictures.cpp) ----
  // The picture of the store that ARId names from the part being read, or nullptr.
  TQMVPicture* PictureByRId(const UString& ARId) const;
  // A DrawingML colour choice (a:srgbClr, a:schemeClr through the theme).
  uint32_t DrawingColor(const TXLSDrwColor& AColor) const;
  // The pictures of a w:drawing, as graphic runs (AR's properties) or
  // floating graphics of APara; true when one was added.
  bool DoDrawing(const wp::TCT_WordDrawing& ADrawing, TQMVLogPara& APara, const wml::TCT_R* AR);
  // An inline object (AAnchor nullptr) or an anchored one.
  bool DoPict(const wp::TCT_Inline* AInline, const wp::TCT_Anchor* AAnchor, TQMVLogPara& APara, const wml::TCT_R* AR);
  void DoShapeProps(dml::TCT_ShapeProperties& ASpPr, TQMVGraphicRotate& AGraphic) const;
  // The VML shapes of a w:pict or w:object.
  bool DoVML(const TBndOrderedItems& AContent, TQMVLogPara& APara, const wml::TCT_R* AR);
  // A drawing, picture or object of a run, kept as it stands by the binding,
  // through the converters above.
  bool DoRunDrawing(const wml::TWmlRunDrawing& ADrawing, TQMVLogPara& APara, const wml::TCT_R& AR);
  void DoShapeType(const vml::TCT_Shapetype& AType);
  // The picture of a picture bullet's w:pict (its first VML shape's
  // v:imagedata, from the numbering part's pictures) and the size that
  // shape gives it in points (0 where it gives none); nullptr without one.
  TQMVPicture* PictBulletPicture(const wml::TWmlRunDrawing& APict, double& AWidth, double& AHeight) const;
  // How a shape of a v:group stands: the style, wrap and line ends it takes
  // in place of its own, worked out from the groups around it.
  struct TVmlGroupPlace {
    UString Style;
    const vml::TCT_Wrap* Wrap = nullptr;
    UString From, To;
  };

 public:
  // One VML shape element, whichever of the shape kinds it is (the reader's
  // own helpers make it).
  struct TVmlShape;

 private:
  bool DoShape(const TVmlShape& AShape, TQMVLogPara& APara, const wml::TCT_R* AR, const TVmlGroupPlace* APlace = nullptr);
  // The shapes of a v:group, each as an object of its own placed where the
  // group's coordinate space puts it (nested groups to a bounded depth).
  struct TVmlGroupFrame;
  bool DoVMLGroup(const vml::TCT_Group& AGroup, TQMVLogPara& APara, const wml::TCT_R* AR, const TVmlGroupFrame* AOuter,
                  int ADepth);

  // ---- styles and numbering (QMVReadDOCXStyles.cpp) ----
  void DoStyles(TQMVStyles& AStyles, const wml::TCT_Styles& AStylesEl);
  void DoNumbering(const wml::TCT_Numbering& ANumbering);
  // The level of a paragraph's w:numPr, or nullptr.
  TQMVNumbering* FindNumbering(int32_t ANumId, int32_t ALevel) const;
  // The list level a paragraph gets from its own w:numPr and its style
  // chain (a style's w:numPr names the list, the level that links back to
  // the style its level), or nullptr; w:numId 0 removes the style's list.
  TQMVNumbering* ParaNumbering(const wml::TCT_NumPr* ANumPr, const TQMVStyle* AStyle);

  // ---- tables (QMVReadDOCXTables.cpp) ----
  void DoTable(const wml::TCT_Tbl& ATbl, TQMVTable& ATable, int ALevel);
  void DoCells(const Items& AContent, TQMVTable& ATable, TQMVTableRow& ARow, int ALevel, int ADepth);
  void DoCellProps(const wml::TEG_TcPrBase& ATcPr, TQMVTableCell& ACell, TQMVTable& ATable, TQMVTableRow& ARow);
  // The borders, fill and margins of a cell or of a table style's cells.
  void DoCellFormat(const wml::TEG_TcPrBase& ATcPr, TQMVTableCellProps& AProps);
  // A table style's conditional formats and the properties of its cells.
  void DoTblStylePr(const wml::TCT_Style& AStyleEl, TQMVTableStyle& AStyle);

  std::unique_ptr<TDocxManager> FManager;
  // The last paragraph read with automatic spacing after it, and whether it is a list item.
  const TQMVLogPara* FAutoAfterPara = nullptr;
  bool FAutoAfterListed = false;
  TQMVLogDocEditor* FDoc;
  TQMVLogDocEditor* FCurrDoc;
  TStringList FErrors;
  UString FMajorFont, FMinorFont;
  std::map<UString, uint32_t> FThemeColors;  // the theme's colour scheme by name (lt1, accent1, ...)
  int FTextBoxDepth = 0;  // text boxes inside text boxes being read
  bool FInFieldCode = false;  // between a field's begin and its separate
  // An open complex field: in its code until its separator; where its result starts.
  struct TOpenField {
    bool Code = true;
    UString Instr;
    TQMVLogPara* Para = nullptr;
    int ResultStart = -1;
    // A field inside the code: the instruction collected lacks it, so the
    // field is not rebuilt from it (its result stays text).
    bool CodeHasField = false;
    bool Locked = false;  // w:fldLock of the begin character
    // A form field keeps its chain of markers: the begin marker and its range.
    TQMVCharRunLinked* Chain = nullptr;
    TQMVFieldSelectionImpl* Sel = nullptr;
  };
  // The form data of a field's w:ffData; returns the field, owned by the caller.
  std::unique_ptr<TQMVComplexField> FormField(const wml::TCT_FFData& AFFData);
  std::vector<TOpenField> FFieldStack;
  // A field whose result is no plain text of one paragraph: markers (begin,
  // separator, end) around its result, the end at the end of APara.
  void MarkField(const TOpenField& AField, TQMVLogPara& APara, const wml::TCT_R& AR);
  // Bookmarks of the body: open ones by w:id, and block-level starts waiting for the next paragraph.
  std::unordered_map<int32_t, TQMVBookmark*> FOpenBookmarks;
  // The part each header or footer was last filled from: sections that name
  // the same part again read nothing twice.
  std::unordered_map<const TQMVLogDocEditor*, UString> FHeaderFooterPart;
  std::vector<TMark> FPendingBookmarks;
  void BeginBookmark(const wml::TCT_Bookmark& AStart, TQMVLogPara& APara);
  void EndBookmark(const wml::TCT_MarkupRange& AEnd, TQMVLogPara& APara);
  TQMVHyperlink* FLink = nullptr;  // of the w:hyperlink being read: its text runs become hyperlink runs
  std::unordered_map<int32_t, int32_t> FNumToAbstract;  // w:numId -> w:abstractNumId (or its override's list)
  std::unordered_map<int32_t, int32_t> FNumOverride;   // w:numId with level overrides -> its own list
  std::unordered_map<int32_t, int32_t> FCurrentList;   // w:abstractNumId -> the list its paragraphs continue
  // The w:numPr of paragraph styles: w:numId and w:ilvl, -1 where not given.
  std::unordered_map<const TQMVStyle*, std::pair<int32_t, int32_t>> FStyleNumPr;
  // (w:abstractNumId, style id) -> the level whose w:pStyle names the style.
  std::map<std::pair<int32_t, UString>, int32_t> FLevelOfStyle;

  // ---- range markup: comments and moves (QMVReadDOCXMarkup.cpp) ----
  // The texts of the comments part by w:id, read before the body.
  void DoComments();
  // A range start met between blocks or in a paragraph: it takes effect
  // where the next content begins (in APara); ends apply at once.
  void BeginRange(const TMark& AStart, TQMVLogPara& APara);
  void EndRange(const TMark& AEnd, TQMVLogPara& APara);
  void BeginComment(const wml::TCT_MarkupRange& AStart, TQMVLogPara& APara);
  void EndComment(const wml::TCT_MarkupRange& AEnd, TQMVLogPara& APara);
  // A w:commentReference whose comment has no range marks a point.
  void CommentReference(const wml::TCT_Markup& ARef, TQMVLogPara& APara);
  void BeginMove(const wml::TCT_MoveBookmark& AStart, bool AFrom, TQMVLogPara& APara);
  void EndMove(const wml::TCT_MarkupRange& AEnd, bool AFrom, TQMVLogPara& APara);
  struct TCommentText {
    TStringList Lines;
    UString Author, Initials;
    TDateTime Date = 0;
    bool Used = false;  // its range or point has been made
  };
  std::unordered_map<int32_t, TCommentText> FCommentTexts;
  // Open ranges by w:id, each with the story it was opened in.
  std::unordered_map<int32_t, std::pair<TQMVComment*, TQMVLogDocEditor*>> FOpenComments;
  std::map<std::pair<bool, int32_t>, std::pair<TQMVCharRunLinked*, TQMVLogDocEditor*>> FOpenMoves;
  bool FInComment = false;  // converting a comment's body
  // Editing permissions: an inline range is a marker chain; a range over
  // table columns makes those cells of its row editable once the row is read.
  void BeginPermission(const wml::TCT_PermStart& AStart, TQMVLogPara& APara);
  void EndPermission(const wml::TCT_Perm& AEnd, TQMVLogPara& APara);
  // The permission ranges over cells that have ended in ARow take effect
  // (again, once the whole row has been read: ARowDone).
  void ApplyCellPermissions(TQMVTableRow& ARow, bool ARowDone);
  struct TOpenPermission {
    TQMVCharRunLinked* Start = nullptr;
    TQMVLogDocEditor* Story = nullptr;
    std::vector<TQMVLogPara*> Between;  // paragraphs read whole since the start's
  };
  std::map<UString, TOpenPermission> FOpenPermissions;
  struct TCellPermission {
    TQMVTableRow* Row = nullptr;
    int32_t Col1 = -1, Col2 = -1;
    bool Ended = false;
  };
  std::map<UString, TCellPermission> FCellPermissions;
  // Tracked formatting changes (w:rPrChange, w:pPrChange) with the former properties.
  std::unique_ptr<TQMVRevisionData> CharFormatChange(int32_t AId, TDateTime ADate, const UString& AAuthor,
                                                     const wml::TEG_RPrBase* AFormer);
  std::unique_ptr<TQMVRevisionData> ParaFormatChange(const wml::TCT_PPrChange& AChange);
  // The result runs of a field from AFrom on become one simple-field run
  // over AInstr with their text and the first one's properties, when they
  // are text alone; form fields keep their result as it is.
  // Returns the new run, or nullptr.
  TQMVCharRunSimpleField* CollapseField(const UString& AInstr, TQMVLogPara& APara, int AFrom);
};

// The style conversion alone, on a fresh reader: how the document
// components install their built-in default styles.
void QMVReadXmlDefaultStyles(TQMVLogDocEditor& ADoc, const UString& AXml);

// A preset shape for the editor: the VML shape of AXml (a w:pict element)
// as a drawing object of APara, which is returned (nullptr when none was
// made). The two integers do not change the result.
TQMVGraphicObj* QMVReadXmlDefaultShape(TQMVLogDocEditor& ADoc, int32_t AValue1, int32_t AValue2, const UString& AXml,
                                       TQMVLogPara& APara);

// Reads a DOCX file or stream into ADoc (cleared first by the caller).
void QMVLoadDocx(TQMVLogDocEditor& ADoc, const UString& AFileName);

}  // namespace qmv
