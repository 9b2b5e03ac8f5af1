#pragma once
// DOCX import: fills a document editor from a package. The manager parses
// the package; the reader walks the story parts (body, headers, footers,
// notes) and maps sections, paragraphs, runs and tables onto the model's
// sparse property lists.
//
// Why it is built so: the story parts are walked as small DOM trees of the
// package layer, with every WordprocessingML name matched by its local name
// under the prefix the part binds to the main namespace (so a part written
// with "ns0:" or a default namespace reads the same). Nesting is bounded by
// the XML reader's depth limit and by the model's table level limit, so a
// hostile file cannot exhaust the stack. Content the reader does not take
// goes to the error list as "Unknown Element" and the load goes on.
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "formats/docx/QMVDocxManager.h"
#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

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
class TBndDOMNode;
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

namespace wml {
class TEG_RPrBase;
class TEG_PPrBase;
class TEG_TblPrBase;
class TCT_Border;
class TCT_Styles;
class TCT_Numbering;
}  // namespace wml
namespace dml {
class TCT_OfficeStyleSheet;
}

// A VML length (strokeweight) in points: the number and its unit (cm, mm,
// in, pc, pt); a bare number is EMU. ADefault when it holds no number.
double QMVDocxVmlLength(UStringView AText, double ADefault);
// A VML colour: "#rrggbb" (or "#rgb"), one of the sixteen colour names, else 0.
uint32_t QMVDocxVmlColor(UStringView AText);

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
  using Node = const TBndDOMNode;

  // ---- names (QMVReadDOCX.cpp) ----
  // Sets the main-namespace prefix of the part whose document element is ARoot.
  void SetPrefixFrom(Node* ARoot);
  bool IsW(Node* ANode, UStringView ALocal) const;
  Node* WChild(Node* ANode, UStringView ALocal) const;
  UString WAttr(Node* ANode, UStringView ALocal) const;
  bool HasWAttr(Node* ANode, UStringView ALocal) const;
  // Decimal integer attribute; ADefault when absent or not a number.
  int32_t WInt(Node* ANode, UStringView ALocal, int32_t ADefault) const;
  // On/off element: present and its val not false.
  bool WOn(Node* ANode) const;
  UString WLocal(Node* ANode) const;
  void Unknown(Node* ANode);
  // Parses a story part into a DOM; nullptr when AStream is nullptr. A
  // memory stream is spent (its bytes become the DOM's buffer).
  std::unique_ptr<TBndSimpleDOM> ParsePart(TStream* AStream) const;

  // ---- frame (QMVReadDOCX.cpp) ----
  void DoTheme(const dml::TCT_OfficeStyleSheet& ATheme);
  void DoAppAndCore();
  void DoSEP(Node* ASectPr, TQMVSEP& ASEP);
  void DoHeaderFooter(bool AIsHeader, const UString& ARId, const UString& AKind);
  // The notes of the footnotes or endnotes part, read before the body so
  // that its references find them by their file id.
  void DoNotes(bool AEndnotes);
  void AfterRead();
  void Cleanup(TQMVLogParas& AParas, int ALevel);

  // ---- paragraphs and runs (QMVReadDOCXParas.cpp) ----
  void DoParas(TQMVLogParas& AParas, Node* AContainer, int ALevel);
  void DoPara(Node* AP, TQMVLogParas& AParas, TQMVLogPara& APara);
  void DoPContents(Node* AContainer, TQMVLogPara& APara, int ADepth);
  void DoCharRun(Node* AR, TQMVLogPara& APara);
  void DoCHPX(Node* ARPr, TQMVCHPX& ACHPX);
  void DoPAPX(Node* APPr, TQMVPAPX& APAPX);
  void DoBorder(Node* ABorder, TQMVDocPropBorder& ATarget);

  // ---- bound properties (QMVReadDOCXProps.cpp) ----
  // The same mappings over the bound trees of the styles and numbering parts.
  void DoCHPX(const wml::TEG_RPrBase& ARPr, TQMVCHPX& ACHPX);
  void DoPAPX(const wml::TEG_PPrBase& APPr, TQMVPAPX& APAPX);
  void DoTAPX(const wml::TEG_TblPrBase& ATblPr, TQMVTAPX& ATAPX);
  void DoBorder(const wml::TCT_Border& ABorder, TQMVDocPropBorder& ATarget);
  // A hex colour or "auto"/nothing (0xFF000000).
  uint32_t GetColor(Node* ANode, UStringView ALocal) const;
  void ApplyRPr(Node* AR, TQMVCharRun& ARun);
  // The entry of a w:hyperlink's target (r:id) or bookmark (w:anchor), or nullptr.
  TQMVHyperlink* HyperlinkOf(Node* AHyperlink);
  // The entry a HYPERLINK field's instruction names, or nullptr for another field.
  TQMVHyperlink* HyperlinkOfField(const UString& AInstr);

  // ---- drawings (QMVReadDOCXPictures.cpp) ----
  // The picture of the store that ARId names from the part being read, or nullptr.
  TQMVPicture* PictureByRId(const UString& ARId) const;
  // A DrawingML colour choice (a:srgbClr, a:schemeClr through the theme).
  uint32_t DrawingColor(Node* AColor) const;
  // The pictures of a w:drawing, as graphic runs (AR's properties) or
  // floating graphics of APara; true when one was added.
  bool DoDrawing(Node* ADrawing, TQMVLogPara& APara, Node* AR);
  bool DoPict(Node* AAnchor, bool AAnchored, TQMVLogPara& APara, Node* AR);
  void DoShapeProps(Node* ASpPr, TQMVGraphicRotate& AGraphic) const;
  // The VML shapes of a w:pict or w:object.
  bool DoVML(Node* APict, TQMVLogPara& APara, Node* AR);
  void DoShapeType(Node* AType);
  // How a shape of a v:group stands: the style, wrap and line ends it takes
  // in place of its own, worked out from the groups around it.
  struct TVmlGroupPlace {
    UString Style;
    Node* Wrap = nullptr;
    UString From, To;
  };
  bool DoShape(Node* AShape, TQMVLogPara& APara, Node* AR, const TVmlGroupPlace* APlace = nullptr);
  // The shapes of a v:group, each as an object of its own placed where the
  // group's coordinate space puts it (nested groups to a bounded depth).
  struct TVmlGroupFrame;
  bool DoVMLGroup(Node* AGroup, TQMVLogPara& APara, Node* AR, const TVmlGroupFrame* AOuter, int ADepth);

  // ---- styles and numbering (QMVReadDOCXStyles.cpp) ----
  void DoStyles(TQMVStyles& AStyles, const wml::TCT_Styles& AStylesEl);
  void DoNumbering(const wml::TCT_Numbering& ANumbering);
  // The level of a paragraph's w:numPr, or nullptr.
  TQMVNumbering* FindNumbering(int32_t ANumId, int32_t ALevel) const;
  // The list level a paragraph gets from its own w:numPr and its style
  // chain (a style's w:numPr names the list, the level that links back to
  // the style its level), or nullptr; w:numId 0 removes the style's list.
  TQMVNumbering* ParaNumbering(Node* APPr, const TQMVStyle* AStyle) const;

  // ---- tables (QMVReadDOCXTables.cpp) ----
  void DoTable(Node* ATbl, TQMVTable& ATable, int ALevel);
  void DoCells(Node* AContainer, TQMVTable& ATable, TQMVTableRow& ARow, int ALevel);
  void DoCellProps(Node* ATcPr, TQMVTableCell& ACell, TQMVTable& ATable, TQMVTableRow& ARow);
  void DoTAPX(Node* ATblPr, TQMVTAPX& ATAPX);

  std::unique_ptr<TDocxManager> FManager;
  TQMVLogDocEditor* FDoc;
  TQMVLogDocEditor* FCurrDoc;
  TStringList FErrors;
  UString FPrefix = u"w:";  // of the part being read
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
  std::unique_ptr<TQMVComplexField> FormField(Node* AFFData);
  std::vector<TOpenField> FFieldStack;
  // Bookmarks of the body: open ones by w:id, and block-level starts waiting for the next paragraph.
  std::unordered_map<int32_t, TQMVBookmark*> FOpenBookmarks;
  // The part each header or footer was last filled from: sections that name
  // the same part again read nothing twice.
  std::unordered_map<const TQMVLogDocEditor*, UString> FHeaderFooterPart;
  std::vector<Node*> FPendingBookmarks;
  void BeginBookmark(Node* AStart, TQMVLogPara& APara);
  void EndBookmark(Node* AEnd, TQMVLogPara& APara);
  TQMVHyperlink* FLink = nullptr;  // of the w:hyperlink being read: its text runs become hyperlink runs
  std::unordered_map<int32_t, int32_t> FNumToAbstract;  // w:numId -> w:abstractNumId
  // The w:numPr of paragraph styles: w:numId and w:ilvl, -1 where not given.
  std::unordered_map<const TQMVStyle*, std::pair<int32_t, int32_t>> FStyleNumPr;
  // (w:abstractNumId, style id) -> the level whose w:pStyle names the style.
  std::map<std::pair<int32_t, UString>, int32_t> FLevelOfStyle;

  // ---- range markup: comments and moves (QMVReadDOCXMarkup.cpp) ----
  // The texts of the comments part by w:id, read before the body.
  void DoComments();
  // A range start met between blocks or in a paragraph: it takes effect
  // where the next content begins (in APara); ends apply at once.
  void BeginRange(Node* AStart, TQMVLogPara& APara);
  void EndRange(Node* AEnd, TQMVLogPara& APara);
  void BeginComment(Node* AStart, TQMVLogPara& APara);
  void EndComment(Node* AEnd, TQMVLogPara& APara);
  // A w:commentReference whose comment has no range marks a point.
  void CommentReference(Node* ARef, TQMVLogPara& APara);
  void BeginMove(Node* AStart, TQMVLogPara& APara);
  void EndMove(Node* AEnd, TQMVLogPara& APara);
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
  void BeginPermission(Node* AStart, TQMVLogPara& APara);
  void EndPermission(Node* AEnd, TQMVLogPara& APara);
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
  std::unique_ptr<TQMVRevisionData> CharFormatChange(Node* AChange);
  std::unique_ptr<TQMVRevisionData> ParaFormatChange(Node* AChange);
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
