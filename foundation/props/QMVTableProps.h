#pragma once
// Table formatting: the sparse table list TQMVTAPX over the full record
// TQMVTAP, and the border sets of rows and cells.
//
// Each table property id is declared once in QMV_TAP_IDS with its value type
// and how it reads when the table does not hold it: a fixed default, the
// table style's own table list then the record (cell margins), or the table
// style's own table list then nothing (borders). The style's BasedOn chain is
// never walked, and every read decides by the presence of an item, never by
// its value.
//
// Also here: the conditional formats of a table style (TQMVTableStyleProp).

#include <cstdint>
#include <functional>
#include <memory>

#include <vector>

#include "foundation/props/QMVBorderGroups.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVPropList.h"
#include "foundation/styles/QMVStylesFwd.h"

namespace qmv {

class TQMVStyles;
class TQMVTableStyle;

enum TQMVTAPWidthType : uint8_t { atwtNone, atwtAuto, atwtPercent, atwtPoints };

// How an absent table id reads.
enum TQMVTapRead : uint8_t {
  atrFixed,          // the id's fixed default
  atrStyleOrRecord,  // the table style's own item, else the record's field
  atrStyleOrNone,    // the table style's own item, else nothing
  atrNone            // the style reference itself
};

// X(Id, Name, ValueType, Read, FixedDefault)
#define QMV_TAP_IDS(X)                                           \
  X(0, Alignment, qmcitInteger, atrFixed, qmptaLeft)             \
  X(1, WidthType, qmcitInteger, atrFixed, atwtAuto)              \
  X(2, Indent, qmcitFloat, atrFixed, 0)                          \
  X(3, Width, qmcitFloat, atrFixed, 0)                           \
  X(4, CellMargLeft, qmcitFloat, atrStyleOrRecord, 0)            \
  X(5, CellMargTop, qmcitFloat, atrStyleOrRecord, 0)             \
  X(6, CellMargRight, qmcitFloat, atrStyleOrRecord, 0)           \
  X(7, CellMargBottom, qmcitFloat, atrStyleOrRecord, 0)          \
  X(8, Style, qmcitObject, atrNone, 0)                           \
  X(9, BorderLeft, qmcitOwnedObject, atrStyleOrNone, 0)          \
  X(10, BorderTop, qmcitOwnedObject, atrStyleOrNone, 0)          \
  X(11, BorderRight, qmcitOwnedObject, atrStyleOrNone, 0)        \
  X(12, BorderBottom, qmcitOwnedObject, atrStyleOrNone, 0)       \
  X(13, BorderInsideVert, qmcitOwnedObject, atrStyleOrNone, 0)   \
  X(14, BorderInsideHoriz, qmcitOwnedObject, atrStyleOrNone, 0)

enum TQMVTapId : int32_t {
#define QMV_TAP_ENUM(Id, Name, Type, Read, Def) qmti##Name = Id,
  QMV_TAP_IDS(QMV_TAP_ENUM)
#undef QMV_TAP_ENUM
};
inline constexpr int32_t QMVTapIdCount = 15;

struct TQMVTapIdInfo {
  const char16_t* Name;
  TQMVPropIdType Type;
  TQMVTapRead Read;
  double FixedDefault;
};
// Indexed by id.
extern const TQMVTapIdInfo QMVTapIdInfo[QMVTapIdCount];
// The value type of a table id; qmcitUnknown outside 0..14.
TQMVPropIdType TapxVarType(int32_t Id);

// The full table record behind a table list.
class TQMVTAP {
 public:
  TQMVTAP() { Clear(); }

  TQMVTableStyle* Style = nullptr;  // not owned
  double CellMargLeft = 0, CellMargTop = 0, CellMargRight = 0, CellMargBottom = 0;  // points
  TQMVPapTextAlign Alignment = qmptaLeft;
  double Indent = 0, Width = 0;
  TQMVTAPWidthType WidthType = atwtNone;
  UString Caption;

  // Cell margins 5.6 / 0 / 5.6 / 0; nothing else changes.
  void Clear();
  // Copies the margins, alignment, indent, width and width type. A source
  // style is re-bound to AStyles' table style of the same id (null when
  // AStyles has none or is null); without a source style Style is kept.
  // Caption is not copied.
  void Assign(const TQMVTAP& ATAP, TQMVStyles* AStyles);
};

// Position of a floating table, as the document format gives it.
struct TTAPXFloating {
  int32_t LeftFromText = 0, RightFromText = 0, TopFromText = 0, BottomFromText = 0;
  int32_t VertAnchor = 0, HorzAnchor = 0;
  int32_t TblpXSpec = 0, TblpX = 0, TblpYSpec = 0, TblpY = 0;
};

class TQMVTableCellProps;

// The sparse table list.
class TQMVTAPX : public TQMVPropList {
 public:
  // Reads through to ATAP (not owned; must outlive the list; null reads the
  // defaults of a cleared record).
  explicit TQMVTAPX(TQMVTAP* ATAP);
  ~TQMVTAPX() override;

  bool IsBoolean(int32_t) const override { return false; }
  bool IsString(int32_t) const override { return false; }
  bool IsInteger(int32_t Id) const override { return TapxVarType(Id) == qmcitInteger; }
  bool IsFloat(int32_t Id) const override { return TapxVarType(Id) == qmcitFloat; }
  bool IsStyle(int32_t Id) const override { return TapxVarType(Id) == qmcitObject; }
  bool IsOwnedObject(int32_t Id) const override { return TapxVarType(Id) == qmcitOwnedObject; }

  // The items as the base copies them, plus a copy of the floating position
  // and the caption (a copied table stays floating and keeps its caption).
  void Assign(const TQMVPropList* List, TQMVStyleTable* AStyles) override;
  void Assign(const TQMVPropList* List, TQMVStyleTable* AStyles, TQMVStyleTable* ASrcStyles) override;
  // Frees every item and the floating position; the caption stays.
  void Clear() override;
  // Adds no lines.
  void GetDebugList(TStringList& List, const UString& AIndent) const override;

  TQMVTAP* GetTAP() const { return FTAP; }

  // Reads. Every write stores the value, even one equal to what the list
  // reads, so that an explicit value is kept over a table style.
  TQMVPapTextAlign GetAlignment() const;
  void SetAlignment(TQMVPapTextAlign AValue);
  TQMVTAPWidthType GetWidthType() const;
  void SetWidthType(TQMVTAPWidthType AValue);
  double GetIndent() const;
  void SetIndent(double AValue);
  double GetWidth() const;
  void SetWidth(double AValue);
  double GetCellMargLeft() const { return ReadFloat(qmtiCellMargLeft); }
  void SetCellMargLeft(double AValue) { SetAsFloat(qmtiCellMargLeft, AValue); }
  double GetCellMargTop() const { return ReadFloat(qmtiCellMargTop); }
  void SetCellMargTop(double AValue) { SetAsFloat(qmtiCellMargTop, AValue); }
  double GetCellMargRight() const { return ReadFloat(qmtiCellMargRight); }
  void SetCellMargRight(double AValue) { SetAsFloat(qmtiCellMargRight, AValue); }
  double GetCellMargBottom() const { return ReadFloat(qmtiCellMargBottom); }
  void SetCellMargBottom(double AValue) { SetAsFloat(qmtiCellMargBottom, AValue); }

  // The table style, or null (also when id 8 refers to another kind of object).
  TQMVTableStyle* GetStyle() const;
  // Null removes the style; otherwise refers to it (not owned) and marks it used.
  void SetStyle(TQMVTableStyle* AStyle);

  // The border as the list reads it: own, else the style's own, else null.
  // Owned by whichever list holds it.
  TQMVDocPropBorder* GetBorder(TQMVTapId AId) const;
  TQMVDocPropBorder* GetBorderLeft() const { return GetBorder(qmtiBorderLeft); }
  TQMVDocPropBorder* GetBorderTop() const { return GetBorder(qmtiBorderTop); }
  TQMVDocPropBorder* GetBorderRight() const { return GetBorder(qmtiBorderRight); }
  TQMVDocPropBorder* GetBorderBottom() const { return GetBorder(qmtiBorderBottom); }
  TQMVDocPropBorder* GetBorderInsideVert() const { return GetBorder(qmtiBorderInsideVert); }
  TQMVDocPropBorder* GetBorderInsideHoriz() const { return GetBorder(qmtiBorderInsideHoriz); }

  // The table's own border of AId (a border id), made plainly when absent
  // (all zero, style stbNil); owned by the list.
  TQMVDocPropBorder* AddBorder(TQMVTapId AId);
  TQMVDocPropBorder* AddBorderLeft() { return AddBorder(qmtiBorderLeft); }
  TQMVDocPropBorder* AddBorderTop() { return AddBorder(qmtiBorderTop); }
  TQMVDocPropBorder* AddBorderRight() { return AddBorder(qmtiBorderRight); }
  TQMVDocPropBorder* AddBorderBottom() { return AddBorder(qmtiBorderBottom); }
  TQMVDocPropBorder* AddBorderInsideVert() { return AddBorder(qmtiBorderInsideVert); }
  TQMVDocPropBorder* AddBorderInsideHoriz() { return AddBorder(qmtiBorderInsideHoriz); }
  void AddBorders();  // the four outer ones
  // The own list holds any border id.
  bool HasBorders() const;
  // The four outer own borders become single lines of 0.5 point, colour 0.
  void SetDefaultBorders();
  // Every selected border becomes an own border of style stbNone (a copy of
  // the style's when the style has one); unselected sides are left as they
  // are, and the table style, shared by other tables, is never changed.
  void RemoveBorders(bool ALeft, bool ATop, bool ARight, bool ABottom, bool AInsideHoriz, bool AInsideVert);
  // Each side present in ABorders is copied into the own border of that side.
  void Assign(const TQMVDocPropBorders& ABorders);
  // Sets the group's four sides to references to the borders the list reads
  // (the group does not own them).
  void CopyTo(TQMVDocPropBorders& ABorders) const;
  // The four cell margins become an explicit 0.
  void ZeroMargs();
  // The cell's own left (right) margin when it set one, else the table's.
  double CalcCellMargLeft(const TQMVTableCellProps& AProps) const;
  double CalcCellMargRight(const TQMVTableCellProps& AProps) const;

  // The floating position, or null; owned by the list.
  TTAPXFloating* GetFloating() const { return FFloating.get(); }
  TTAPXFloating* CreateFloating();
  const UString& GetCaption() const { return FCaption; }
  void SetCaption(const UString& AValue) { FCaption = AValue; }
  // Which conditional formats of the table style apply (the DOCX w:tblLook
  // bits: 0x20 first row, 0x40 last row, 0x80 first column, 0x100 last
  // column, 0x200 no row bands, 0x400 no column bands); -1 when not set.
  int32_t GetLook() const { return FLook; }
  void SetLook(int32_t AValue) { FLook = AValue; }
  // Space between the cells (points); negative when not set.
  double GetCellSpacing() const { return FCellSpacing; }
  void SetCellSpacing(double AValue) { FCellSpacing = AValue; }

 private:
  double ReadFloat(TQMVTapId AId) const;
  // The style's own item of AId, or null.
  PQMVPropItem StyleItem(int32_t AId) const;
  void CopyExtras(const TQMVPropList* List);

  TQMVTAP* FTAP;
  std::unique_ptr<TTAPXFloating> FFloating;
  UString FCaption;
  int32_t FLook = -1;
  double FCellSpacing = -1;
};

// Called when a border side was set with values; exactly one side flag is true.
using TQMVBorderSideEvent = std::function<void(TQMVDocPropBorder* ABorder, bool ALeft, bool ATop, bool ARight, bool ABottom)>;

// The border set of a table row or cell: four sides and the two inside lines,
// each optional and owned.
class TQMVTableBorderProps {
 public:
  TQMVTableBorderProps() = default;
  TQMVTableBorderProps(const TQMVTableBorderProps&) = delete;
  TQMVTableBorderProps& operator=(const TQMVTableBorderProps&) = delete;
  virtual ~TQMVTableBorderProps() = default;

  // The four sides (owned by these props).
  const TQMVDocPropBorders& GetBorders() const { return FBorders; }
  TQMVDocPropBorder* GetBorderInsideHoriz() const { return FBorderInsideHoriz.get(); }
  TQMVDocPropBorder* GetBorderInsideVert() const { return FBorderInsideVert.get(); }
  const TQMVBorderSideEvent& Get_OnBorderChanged() const { return F_OnBorderChanged; }
  void Set_OnBorderChanged(TQMVBorderSideEvent AValue) { F_OnBorderChanged = std::move(AValue); }

  // Frees the four sides and the two inside borders.
  void Clear();
  // Each border present in AProps (top, left, bottom, right, inside
  // horizontal, inside vertical) is copied into the matching border, made
  // when absent; borders absent in AProps stay. No notification.
  void Assign(const TQMVTableBorderProps& AProps);

  // The border, made plainly when absent; no notification.
  TQMVDocPropBorder* AddBorderLeft() { return FBorders.AddLeft(); }
  TQMVDocPropBorder* AddBorderTop() { return FBorders.AddTop(); }
  TQMVDocPropBorder* AddBorderRight() { return FBorders.AddRight(); }
  TQMVDocPropBorder* AddBorderBottom() { return FBorders.AddBottom(); }
  TQMVDocPropBorder* AddBorderInsideH();
  TQMVDocPropBorder* AddBorderInsideV();
  // The side, made when absent, takes the values; then the change event is
  // called with that side's flag alone.
  TQMVDocPropBorder* AddBorderLeft(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  TQMVDocPropBorder* AddBorderTop(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  TQMVDocPropBorder* AddBorderRight(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  TQMVDocPropBorder* AddBorderBottom(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  // Left, top, right and bottom in this order (four notifications).
  void AddBorders(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);

 private:
  TQMVDocPropBorder* SetSide(TQMVBorderSide ASide, double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);

  TQMVDocPropBorders FBorders;
  std::unique_ptr<TQMVDocPropBorder> FBorderInsideHoriz;
  std::unique_ptr<TQMVDocPropBorder> FBorderInsideVert;
  TQMVBorderSideEvent F_OnBorderChanged;
};

// The borders of a table row.
class TQMVTableRowProps : public TQMVTableBorderProps {};

// A cell's borders, diagonals, fill, margins and width.
class TQMVTableCellProps : public TQMVTableBorderProps {
 public:
  TQMVTableCellProps() = default;

  // The border-props copy, the diagonals present in AProps, width, width
  // type, fill, the four margins and their flags.
  void Assign(const TQMVTableCellProps& AProps);
  TQMVDocPropBorder* GetBorderTl2br() const { return FBorderTl2br.get(); }
  TQMVDocPropBorder* GetBorderTr2bl() const { return FBorderTr2bl.get(); }
  TQMVDocPropBorder* AddBorderTl2br();
  TQMVDocPropBorder* AddBorderTr2bl();
  // Any of the four sides present (inside and diagonal lines not counted).
  bool HasBorders() const { return GetBorders().Assigned(); }
  // Any margin set.
  bool HasMargs() const { return FMargLeftSet || FMargTopSet || FMargRightSet || FMargBottomSet; }

  uint32_t GetFillColor() const { return FFillColor; }  // 0xRRGGBB, 0xFF000000 none
  void SetFillColor(uint32_t AValue) { FFillColor = AValue; }
  uint32_t GetFillTColor() const;
  void SetFillTColor(uint32_t AValue);
  // Writing a margin also marks it set.
  double GetMargLeft() const { return FMargLeft; }
  void SetMargLeft(double AValue) { FMargLeft = AValue; FMargLeftSet = true; }
  double GetMargTop() const { return FMargTop; }
  void SetMargTop(double AValue) { FMargTop = AValue; FMargTopSet = true; }
  double GetMargRight() const { return FMargRight; }
  void SetMargRight(double AValue) { FMargRight = AValue; FMargRightSet = true; }
  double GetMargBottom() const { return FMargBottom; }
  void SetMargBottom(double AValue) { FMargBottom = AValue; FMargBottomSet = true; }
  bool GetMargLeftSet() const { return FMargLeftSet; }
  bool GetMargTopSet() const { return FMargTopSet; }
  bool GetMargRightSet() const { return FMargRightSet; }
  bool GetMargBottomSet() const { return FMargBottomSet; }
  double GetWidth() const { return FWidth; }
  void SetWidth(double AValue) { FWidth = AValue; }
  TQMVTAPWidthType GetWidthType() const { return FWidthType; }
  void SetWidthType(TQMVTAPWidthType AValue) { FWidthType = AValue; }

 private:
  std::unique_ptr<TQMVDocPropBorder> FBorderTl2br;
  std::unique_ptr<TQMVDocPropBorder> FBorderTr2bl;
  uint32_t FFillColor = 0xFF000000u;
  double FMargLeft = 0, FMargTop = 0, FMargRight = 0, FMargBottom = 0;
  bool FMargLeftSet = false, FMargTopSet = false, FMargRightSet = false, FMargBottomSet = false;
  double FWidth = 100;
  TQMVTAPWidthType FWidthType = atwtNone;
};

enum TQMVTableStylePropsType : uint8_t {
  atsptWholeTable,
  atsptFirstRow,
  atsptLastRow,
  atsptFirstCol,
  atsptLastCol,
  atsptBand1Vert,
  atsptBand2Vert,
  atsptBand1Horz,
  atsptBand2Horz,
  atsptNeCell,
  atsptNwCell,
  atsptSeCell,
  atsptSwCell
};

// One conditional format. Its four objects are optional and owned.
class TQMVTableStyleProp {
 public:
  TQMVTableStyleProp();
  TQMVTableStyleProp(const TQMVTableStyleProp&) = delete;
  TQMVTableStyleProp& operator=(const TQMVTableStyleProp&) = delete;
  ~TQMVTableStyleProp();

  TQMVTableStylePropsType Type_ = atsptWholeTable;
  double RowHeight = 0;  // points

  TQMVPAPX* GetPAPX() const { return FPAPX.get(); }
  TQMVCHPX* GetCHPX() const { return FCHPX.get(); }
  TQMVTAPX* GetTAPX() const { return FTAPX.get(); }
  TQMVTableCellProps* GetCellProps() const { return FCellProps.get(); }
  // Each makes its object over the given record when absent and returns it.
  TQMVPAPX* AddPAPX(TQMVPAP* AMasterPAP);
  TQMVCHPX* AddCHPX(TQMVCHP* AMasterCHP);
  TQMVTAPX* AddTAPX(TQMVTAP* AMasterTAP);
  TQMVTableCellProps* AddCellProps();
  // Makes this format a deep copy of AProp for a table style of AStyles: type,
  // row height and a copy of every object AProp has (lists over AStyles'
  // master records; style references re-bound into AStyles, carried over from
  // ASrcStyles when the copy crosses tables); objects AProp lacks are freed.
  void Assign(const TQMVTableStyleProp& AProp, TQMVStyles& AStyles, TQMVStyles* ASrcStyles);

 private:
  std::unique_ptr<TQMVPAPX> FPAPX;
  std::unique_ptr<TQMVCHPX> FCHPX;
  std::unique_ptr<TQMVTAPX> FTAPX;
  std::unique_ptr<TQMVTableCellProps> FCellProps;
};

// The conditional formats of a table style, in order; owns them.
class TQMVTableStyleProps {
 public:
  // Appends a whole-table format with nothing set; the list owns it.
  TQMVTableStyleProp* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError for an index out of range.
  TQMVTableStyleProp* GetItems(int Index) const;
  // Replaces the formats by deep copies of AProps' (see TQMVTableStyleProp::Assign).
  void Assign(const TQMVTableStyleProps& AProps, TQMVStyles& AStyles, TQMVStyles* ASrcStyles);

 private:
  std::vector<std::unique_ptr<TQMVTableStyleProp>> FItems;
};

}  // namespace qmv
