#pragma once
// The vocabulary of the RTF reader: scanner states, the actions of control
// words, destinations, properties and the static control-word table that
// maps every keyword to one action.

#include <cstdint>
#include <string_view>

namespace qmv {

enum TRtfRDS : uint8_t { rdsNorm, rdsSkip };
enum TRtfRIS : uint8_t { risNorm, risBin, risHex };
enum TRtfKWD : uint8_t { kwdChar, kwdDest, kwdProp, kwdSpec };
enum TRtfIPFN : uint8_t { ipfnBin, ipfnHex, ipfnSkipDest };

// The destinations. After idestBullet come the groups whose text goes into
// sub-documents (headers, footers, notes): their content would be lost if
// they were skipped.
enum TRtfIDEST : uint8_t {
  idestNil,
  idestSkip,
  idestFontTbl,
  idestColorTbl,
  idestPict,
  idestShpPict,
  idestNonShpPict,
  idestBlipUid,
  idestNestTableProps,
  idestNoNestTables,
  idestBkmkStart,
  idestBkmkEnd,
  idestField,
  idestFieldInstr,
  idestFieldResult,
  idestStylesheet,
  idestAnnotation,
  idestAnnStart,
  idestAnnEnd,
  idestAnnRef,
  idestAnnTime,
  idestAnnDate,
  idestAnnAuthor,
  idestAnnInitials,
  idestAnnParent,
  idestAnnIcon,
  idestGenerator,
  idestListTable,
  idestListOverrideTable,
  idestShape,
  idestShapeInst,
  idestShapeText,
  idestShapeResult,
  idestBullet,
  idestHeader,
  idestHeaderFirst,
  idestHeaderEven,
  idestFooter,
  idestFooterFirst,
  idestFooterEven,
  idestFootnote
};

#define QMV_RTF_PROPS(X)                                                                                             \
  X(Nil) X(AnsiCodePage) X(Plain) X(Bold) X(Italic) X(Underline) X(UnderlineNone) X(UnderlineColor) X(StrikeTrough) \
  X(Hidden) X(SmallCaps) X(AllCaps) X(PageBreakBefore) \
  X(ULType) X(FontSize) X(FontColor) X(LeftInd) X(RightInd) X(FirstInd) X(ListLevel) X(ChBrdr) X(ChCbPat) X(Sub)    \
  X(Super) X(NoSuperSub) X(Brdrt) X(Brdrb) X(Brdrl) X(Brdrr) X(Brdrbtw) X(Brdrbar) X(Box) X(Brdrw) X(Brdrcf)        \
  X(Brsp) X(Brdrnil) X(Brdrtbl) X(BorderStyle) X(LS) X(Cols) X(Sbk) X(PgnX) X(PgnY) X(PgnFormat) X(Just)           \
  X(SpaceBefore) X(SpaceAfter) X(LineSpacing) X(LineSpacingMult) X(RTL) X(ParaColor) X(XaPage) X(YaPage) X(XaLeft) X(XaRight)          \
  X(YaTop) X(YaBottom) X(HeaderY) X(FooterY) X(Sect) X(PgnStart) X(Facingp) X(Landscape) X(Pard) X(Par) X(Tab) X(Unicode) X(UnicodeGroup)         \
  X(PageBreak) X(LineBreak) X(Red) X(Green) X(Blue) X(Font) X(CharSet) X(Intbl) X(ITap) X(TrowD) X(Cell)            \
  X(NestCell) X(Row) X(NestRow) X(LastRow) X(CellX) X(TblBorderIH) X(TblBorderIV) X(TblBorderL) X(TblBorderT)      \
  X(TblBorderR) X(TblBorderB) X(TblCellMargL) X(TblCellMargT) X(TblCellMargR) X(TblCellMargB) X(CellBorderL)        \
  X(CellBorderT) X(CellBorderR) X(CellBorderB) X(CellColor) X(CellNoShading) X(CellVAlign) X(RowHeight) X(AbsH)     \
  X(AbsW) X(PhMrg) X(PhPg) X(PhCol) X(PosX) X(PosNegX) X(PosY) X(PosNegY) X(PvMrg) X(PvPg) X(PvPara) X(DxfrText)   \
  X(NoNrap) X(Overlay) X(WrapDefault) X(WrapAround) X(WrapTight) X(WrapThrough) X(DropCapLi) X(DropCapT) X(TabPos) X(TabR) X(TabC)           \
  X(TabDec) X(TabLDot) X(TabLHyph) X(TabLULine) X(TabLThick) X(PictureEMF) X(PicturePNG) X(PictureJPG)              \
  X(PicturePIC) X(PictureWMF) X(PictureBMP) X(PictureRAW) X(PictWidth) X(PictHeigth) X(PictGoalWidth)                \
  X(PictGoalHeight) X(PictScaleX) X(PictScaleY) X(PictCropT) X(PictCropB) X(PictCropL) X(PictCropR) X(BlipTag)      \
  X(BkmkColFirst) X(BkmkColLast) X(ParaStyle) X(CharRunStyle) X(TableStyle) X(SectStyle) X(DataField)               \
  X(StyleBasedOn) X(ColumnBreak) X(EndnoteAlt) X(CellMergeFirst) X(CellMerge) X(TitlePg) X(List) X(ListLevelDef) X(LevelText)   \
  X(LevelNumbers) X(LevelNfc) X(LevelJc) X(LevelStartAt) X(LevelFollow) X(ListId) X(ListOverride) X(LfoLevel)     \
  X(ListOverrideStartAt) X(RowWidthType) X(RowWidth) X(CellWidthType) X(CellWidth) X(ShapeProp) X(ShapeName) \
  X(ShapeValue) X(ShpLeft) X(ShpTop) X(ShpRight) X(ShpBottom) X(ShpBx) X(ShpBy) X(ShpWr) X(ShpWrk) X(ShpBelow) X(ShpZ)

enum TRtfIPROP : uint16_t {
#define QMV_RTF_PROP_ENUM(Name) iprop##Name,
  QMV_RTF_PROPS(QMV_RTF_PROP_ENUM)
#undef QMV_RTF_PROP_ENUM
      ipropMax
};

// One row of the control-word table.
struct TRtfSymbol {
  std::string_view Keyword;  // without the backslash; one character for a control symbol
  int32_t Default;           // the value when the word has no number and PassDefault is set
  bool PassDefault;
  TRtfKWD Kind;
  int32_t Index;  // kwdChar: the character (above 255: a Unicode character), else the enum value
};

// The control-word table and its row count.
const TRtfSymbol* QMVRtfSymbols();
int QMVRtfSymbolCount();

// The hash QMVRtfFindSymbol takes, to be summed up byte by byte while a
// keyword is read: H = QMVRtfKeywordHashStep(H, C) from H = 0.
constexpr uint32_t QMVRtfKeywordHashStep(uint32_t AHash, char AChar) {
  return (AHash ^ static_cast<uint8_t>(AChar)) * 16777619u;
}
constexpr uint32_t QMVRtfKeywordHash(std::string_view AKeyword) {
  uint32_t H = 0;
  for (const char C : AKeyword) H = QMVRtfKeywordHashStep(H, C);
  return H ^ (H >> 15);
}
// The row of a (lower-case) keyword whose QMVRtfKeywordHash is AHash, or -1.
int QMVRtfFindSymbol(std::string_view AKeyword, uint32_t AHash);

}  // namespace qmv
