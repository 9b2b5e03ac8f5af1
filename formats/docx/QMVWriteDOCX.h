#pragma once
// DOCX export: writes a document editor as a package. The manager opens the
// package and writes the fixed parts (properties, settings, theme); the
// writer makes the story parts (body, every header and footer with its own
// relationships), the style sheet and the list definitions.
//
// Why it is built so: every part is filled into its bound tree, whose writer
// keeps the schema's element order, so strict consumers read it; drawing
// objects, whose XML the picture writer still assembles as text, are kept
// in the trees as they stand. A table always gets its grid columns and a cell that ends in
// a nested table a final paragraph. Writers change nothing in the document
// but the relationship ids of headers and footers.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "formats/docx/QMVDocxManager.h"
#include "xml/BndBase.h"
#include "xml/BndWriteXML.h"

namespace qmv {

// Text for XML element content or a double-quoted attribute value: escaped,
// without the control characters XML 1.0 cannot hold, as UTF-8.
std::string QMVDocxEsc(const UString& AText);

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVTable;
class TQMVCHPX;
class TQMVPAPX;
class TQMVSEP;
class TQMVDocPropBorder;
struct TQMVParaFrame;
class TQMVHyperlink;
class TQMVBookmark;
class TQMVComment;
class TQMVCharRunLinked;
class TOPCItem;
class TQMVGraphicObj;
class TQMVGraphicLine;
class TQMVGraphicRotate;
class TQMVGraphicShape;
class TQMVShapeType;
class TQMVPicture;
class TQMVGraphicPicture;
class TQMVTAPX;
class TQMVStyle;
class TQMVTableStyle;
class TQMVTableCellProps;
class TQMVTableRow;
class TQMVTableCell;
namespace dml {
class TCT_NonVisualDrawingProps;
}  // namespace dml
namespace wp {
class TCT_GraphicalObject;
}  // namespace wp
namespace wml {
class TCT_R;
class TWmlRunDrawing;
class TCT_HdrFtr;
class TEG_TcPrBase;
class TCT_Style;
class TCT_Border;
class TEG_RPrBase;
class TCT_RPr;
class TEG_PPrBase;
class TCT_PPr;
class TCT_PPrGeneral;
class TCT_ParaRPr;
class TCT_SectPr;
class TEG_TblPrBase;
class TCT_Styles;
class TCT_Numbering;
class TCT_P;
class TCT_Hyperlink;
class TCT_Tbl;
class TCT_Row;
}  // namespace wml

class TQMVWriteDOCX {
 public:
  explicit TQMVWriteDOCX(TQMVLogDocEditor* ADoc);
  ~TQMVWriteDOCX();
  TQMVWriteDOCX(const TQMVWriteDOCX&) = delete;
  TQMVWriteDOCX& operator=(const TQMVWriteDOCX&) = delete;

  void SaveToStream(TStream& AStream);

 private:
  // The styles and numbering parts, filled into their bound trees and
  // written by the binding (the numbering part only when there are lists).
  void DoStyles();
  void DoNumbering();
  void DoStyle(wml::TCT_Styles& AStyles, const TQMVStyle& AStyle);
  // The story parts, filled into their bound trees and written by the binding.
  // Inline content goes to the paragraph or to the hyperlink open in it.
  struct TInline {
    wml::TCT_P* P;
    wml::TCT_Hyperlink* H;
    template <typename F>
    decltype(auto) Do(F&& AMake) {
      return H ? AMake(*H) : AMake(*P);
    }
  };
  // The items AFrom up to ATo (-1: all the rest) of AParas.
  template <typename TBlocks>
  void Paras(TBlocks& AOut, const TQMVLogParas& AParas, int ALevel, int AFrom = 0, int ATo = -1);
  void Para(wml::TCT_P& AOut, const TQMVLogPara& APara);
  void Table(wml::TCT_Tbl& AOut, const TQMVTable& ATable, int ALevel);
  // A hyperlink of the paragraph, its relationship made in the current part.
  wml::TCT_Hyperlink* Hyperlink(wml::TCT_P& AOut, const TQMVHyperlink& ALink);
  // A text box's paragraphs and tables (a paragraph at least) into its w:txbxContent.
  void TextBox(wml::TCT_HdrFtr& AOut, const TQMVLogParas* AParas);

  // ---- properties onto the bound trees (QMVWriteDOCXProps.cpp) ----
  void DoBorder(wml::TCT_Border& ATarget, const TQMVDocPropBorder& ABorder);
  void DoCHPX(wml::TEG_RPrBase& ATarget, const TQMVCHPX& ACHPX);
  // A run's properties with a tracked formatting change of theirs.
  void DoRPr(wml::TCT_RPr& ATarget, const TQMVCHPX& ACHPX);
  // A paragraph mark's properties, with its tracked insertion or deletion.
  void DoMarkRPr(wml::TCT_ParaRPr& ATarget, const TQMVCHPX& AMark);
  // AIsPara: the properties of a paragraph, which cancels a list of its style it is not in.
  void DoPAPX(wml::TEG_PPrBase& ATarget, const TQMVPAPX* APAPX, const TQMVParaFrame* AFrame, bool AIsPara);
  void DoPPr(wml::TCT_PPr& ATarget, const TQMVPAPX* APAPX, const TQMVSEP* ASEP, const TQMVCHPX* AMark,
             const TQMVParaFrame* AFrame, bool AIsPara);
  // A style's or list level's paragraph properties.
  void DoPPrGeneral(wml::TCT_PPrGeneral& ATarget, const TQMVPAPX& APAPX);
  void DoSectPr(wml::TCT_SectPr& ATarget, const TQMVSEP& ASEP);
  // AStyle: a table style's, which writes only the values it sets.
  void DoTAPX(wml::TEG_TblPrBase& ATarget, const TQMVTAPX& ATAPX, bool AStyle);
  // The borders, fill and margins of a cell or of a table style's cells.
  void DoCellFormat(wml::TEG_TcPrBase& ATarget, const TQMVTableCellProps& AProps);
  // A table style's conditional formats and the properties of its cells.
  void DoTblStylePr(wml::TCT_Style& ATarget, const TQMVTableStyle& AStyle);
  // w:pPrChange of a tracked formatting change, with the former properties.
  template <typename TPPr>
  void ParaFormatChange(TPPr& ATarget, const TQMVPAPX& APAPX);
  // The w:tblPrEx and w:trPr of a row, and the properties of a cell.
  void DoRowPr(wml::TCT_Row& ATarget, const TQMVTableRow& ARow);
  void DoTcPr(wml::TEG_TcPrBase& ATarget, const TQMVTableCell& ACell);
  TBNDDocBase FScratch;  // owner of the run drawings made before their paragraph
  // A header or footer part for every existing kind; its id goes to the editor.
  void HeadersFooters();
  // The footnotes or endnotes part, with its two separators, when the
  // document has such notes.
  void Notes(bool AEndnotes);

  // ---- drawing objects (QMVWriteDOCXPictures.cpp) ----
  // The content of the w:r of a drawing object into AOut: w:drawing or
  // w:pict; false (nothing added) for an object the format cannot carry.
  bool Graphic(wml::TCT_R& AOut, const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara);
  void PictInline(wml::TCT_R& AOut, const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture);
  void PictAnchor(wml::TCT_R& AOut, const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture);
  // wp:docPr and a:graphic of a picture; AStroke > 0 adds its outline.
  void PictBlock(dml::TCT_NonVisualDrawingProps& ADocPr, wp::TCT_GraphicalObject& AGraphicOut,
                 const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture, double AStroke);
  // The style attribute of a VML shape; ASquare is set when text wraps around it.
  UString VmlStyle(const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara, bool& ASquare);
  // The style of a VML shape and its w10:wrap.
  template <typename TShape>
  void VmlPlace(TShape& AOut, const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara);
  // A shape of its own type (word art, a preset, a picture frame) with its
  // type, once per save, as the w:pict of AOut; false without a type.
  bool ShapeVml(wml::TCT_R& AOut, const TQMVGraphicShape& AShape, bool AInRun, const TQMVLogPara& APara);
  // A picture bullet's w:pict: a VML shape of the bullet's size showing its
  // picture, related from the numbering part.
  void PictBullet(wml::TWmlRunDrawing& AOut, const TQMVGraphicPicture& ABullet);

  std::unique_ptr<TDocxManager> FManager;
  TQMVLogDocEditor* FDoc;
  int FRevisionId = 0;
  int FShapeId = 1000;             // VML shape numbers of this save
  bool FShapeTypeWritten = false;  // the text-box shape type, written once
  int FDrawingId = 0;              // wp:docPr ids of this save
  std::set<const TQMVShapeType*> FShapeTypesWritten;
  TOPCItem* FCurrPart = nullptr;  // the part being written when it is not the main one
  std::map<std::pair<const TOPCItem*, const TQMVHyperlink*>, UString> FPartLinks;
  std::map<const TQMVBookmark*, int> FBookmarkIds;
  struct HF {
    bool Header;
    const char* Kind;
    UString RId;
  };
  std::vector<HF> FHF;

  // ---- range markup and comments (QMVWriteDOCXMarkup.cpp) ----
  // The markers of a comment or move range; true when ALinked is one.
  bool RangeMarkup(TInline& AOut, TQMVCharRunLinked& ALinked);
  // The comments part, when the stories met comments.
  void Comments();
  // Comments in order of first meeting; their w:id is the position.
  std::vector<const TQMVComment*> FComments;
  std::map<const TQMVComment*, int> FCommentIds;
  std::map<const TQMVCharRunLinked*, int> FMoveIds;  // move range starts -> their w:id
  // Permission ranges of table rows: one id per editable cell, apart from the model's ids.
  int FPermissionId = 0;
  UString NextCellPermissionId();
  // Markers the next paragraph written ends with (a row's permission ranges).
  struct TPermMark {
    bool Start;
    UString Id;
    int Col;
  };
  std::vector<TPermMark> FParaTail;
  // The field characters, form data and instruction of a form field's marker.
  void ComplexField(TInline& AOut, TQMVCharRunLinked& ALinked);
};

}  // namespace qmv
