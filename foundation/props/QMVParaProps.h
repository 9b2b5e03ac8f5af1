#pragma once
// Paragraph formatting: the full record TQMVPAP with the defaults, and the
// sparse paragraph list TQMVPAPX that holds what a paragraph, a style, a
// numbering level, a conditional table format or a revision sets; a list may
// also own the character properties of its paragraph mark. The ids, value
// types and plain reads are declared once in QMVParaPropList.h.
//
// Every setter stores its value, also when it equals what the list reads
// without it: an explicit 0 indent must be able to override a 36 pt style.
// The Styled... reads walk the paragraph style and its BasedOn ancestors and
// decide by the presence of an item, never by its value; every walk stops at
// the first style met twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/props/QMVBorderGroups.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVPropList.h"
#include "foundation/props/QMVShade.h"
#include "foundation/props/QMVTabStops.h"

namespace qmv {

class TQMVPAP;
class TQMVPAPX;
class TQMVStyle;
class TQMVDOP;
class TQMVRevisionData;

enum TQMVPapTextAlign : uint8_t { qmptaLeft, qmptaCenter, qmptaRight, qmptaJustify };
inline constexpr int QMVPapTextAlignCount = qmptaJustify + 1;
extern const char16_t* const QMVPapTextAlignName[QMVPapTextAlignCount];

enum TQMVPAPLineSpacingType : uint8_t {
  aplstSingle,
  aplst1_5Lines,
  aplstDouble,
  aplstAtLeast,
  aplstExactly,
  aplstMultiple
};

enum TQMVPapId : int32_t {
#define QMV_PAP(Id, Name, VT, CppType, Read, Field, Label) qmpi##Name = Id,
#include "foundation/props/QMVParaPropList.h"
#undef QMV_PAP
};
inline constexpr int QMVPapIdCount = qmpiPageBreakBefore + 1;

// The value type of a paragraph id, without a list.
TQMVPropIdType PapxVarType(int32_t Id);

// What a paragraph list needs of the numbering level it refers to (id 15);
// TQMVNumbering (QMVNumbering.h) implements it.
class TQMVNumberingRef : public TQMVPropObject {
 public:
  // The level's own paragraph list (its indents); never null.
  virtual const TQMVPAPX& GetLevelPAPX() const = 0;
  // The id of the numbering definition the level belongs to.
  virtual int32_t GetNumListId() const = 0;
};

class TQMVPAPX : public TQMVPropList {
 public:
  // Binds APAP (not owned; may be null, then absent ids read a cleared
  // record) and tells APAP's OnCreatePAPX about the new list.
  explicit TQMVPAPX(TQMVPAP* APAP);
  ~TQMVPAPX() override;

  bool IsBoolean(int32_t Id) const override { return PapxVarType(Id) == qmcitBoolean; }
  bool IsString(int32_t Id) const override { return PapxVarType(Id) == qmcitString; }
  bool IsInteger(int32_t Id) const override { return PapxVarType(Id) == qmcitInteger; }
  bool IsFloat(int32_t Id) const override { return PapxVarType(Id) == qmcitFloat; }
  bool IsStyle(int32_t Id) const override { return PapxVarType(Id) == qmcitObject; }
  bool IsOwnedObject(int32_t Id) const override { return PapxVarType(Id) == qmcitOwnedObject; }
  void GetDebugList(TStringList& List, const UString& AIndent) const override;

  using TQMVPropList::Assign;
  // The list copy; then the mark list is copied too when List has one (made
  // here over the source mark list's record when absent); without one in
  // List, this list's mark list stays.
  void Assign(const TQMVPropList* List, TQMVStyleTable* AStyles) override;

  TQMVPAP* GetPAP() const { return FPAP; }
  // The mark list, or null; owned by this list.
  TQMVCHPX* GetCHPX() const { return FCHPX.get(); }
  // Makes the mark list over AMasterCHP when there is none; returns it.
  TQMVCHPX* AddCHPX(TQMVCHP* AMasterCHP);
  // Frees the mark list.
  void RemoveCHPX() { FCHPX.reset(); }
  bool RTL = false;  // right-to-left paragraph

  // Typed accessors derived from the id table; every setter stores.
#define QMV_PAP_ACC_Rec(Name, CppType) \
  CppType Get##Name() const;           \
  void Set##Name(CppType AValue);
#define QMV_PAP_ACC_False(Name, CppType) QMV_PAP_ACC_Rec(Name, CppType)
#define QMV_PAP_ACC_Style(Name, CppType) QMV_PAP_ACC_Rec(Name, CppType)
#define QMV_PAP_ACC_None(Name, CppType)
#define QMV_PAP(Id, Name, VT, CppType, Read, Field, Label) QMV_PAP_ACC_##Read(Name, CppType)
#include "foundation/props/QMVParaPropList.h"
#undef QMV_PAP
#undef QMV_PAP_ACC_Rec
#undef QMV_PAP_ACC_False
#undef QMV_PAP_ACC_Style
#undef QMV_PAP_ACC_None

  uint32_t GetTColor() const;
  void SetTColor(uint32_t AValue);
  void ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB);

  // The paragraph style (any style that has a paragraph list), or null.
  TQMVStyle* GetStyle() const;
  // Null removes the style; otherwise refers to it and marks it used.
  void SetStyle(TQMVStyle* AStyle);
  // The numbering level, or null; referred to, never owned.
  TQMVNumberingRef* GetNumbering() const;
  void SetNumbering(TQMVNumberingRef* ALevel);

  // Owned values (still owned by the list), or null when absent.
  TQMVDocPropBorder* GetBorderLeft() const { return BorderOf(qmpiBorderLeft); }
  TQMVDocPropBorder* GetBorderTop() const { return BorderOf(qmpiBorderTop); }
  TQMVDocPropBorder* GetBorderRight() const { return BorderOf(qmpiBorderRight); }
  TQMVDocPropBorder* GetBorderBottom() const { return BorderOf(qmpiBorderBottom); }
  TQMVPAPXShade* GetShade() const;
  TQMVTabStops* GetTabStops() const;
  // The tracked format change (a TQMVRevisionDataPAPX when made by the
  // track-changes code), or null; still owned by the list.
  TQMVRevisionData* GetRevision() const;

  // Style-aware reads. Indents and outline level: the own item, else the
  // first list of the style chain holding it, else 0 (no record).
  double GetStyledIndentLeft() const;
  double GetStyledIndentHanging() const;
  int32_t GetStyledOutlineLevel() const;
  // Whether the paragraph or its style chain sets an outline level at all
  // (level 0 is the first heading level, not "none").
  bool HasStyledOutlineLevel() const;
  // Spacing: the own item, else the first of the style chain, else the
  // record (the style's record when there is a style).
  double GetStyledSpaceBefore() const;
  double GetStyledSpaceAfter() const;
  // Contextual spacing: the own item, else the first of the style chain,
  // else the record.
  bool GetStyledContextualSpacing() const;
  // Page break before: the own item, else the first of the style chain,
  // else false.
  bool GetStyledPageBreakBefore() const;
  // The own alignment, else the style list's StyleAlignment, else left.
  TQMVPapTextAlign GetStyleAlignment() const;
  // The own colour, else the style list's plain colour, else 0xFF000000.
  uint32_t GetStyleColor() const;

  bool Has(TQMVPapId Id) const { return Find(Id) >= 0; }
  int32_t GetItemType(int Index) const { return GetItems(Index)->Id; }

  // Takes ARevision; a previous record is told (NotifyDeleted) and freed.
  void AddRevision(std::unique_ptr<TQMVRevisionData> ARevision);
  // Tells the record (NotifyDeleted) and frees it; nothing when absent.
  void RemoveRevision();
  // The shade, made empty when absent.
  TQMVPAPXShade* AddShade();
  // The tab stops, made empty when absent (ADOP is not used).
  TQMVTabStops* AddTabStops(TQMVDOP* ADOP = nullptr);
  void RemoveTabStops() { Remove(qmpiTabStops); }

  // The border, made when absent as a single line (width 0, colour 0, space 0).
  TQMVDocPropBorder* AddBorderLeft() { return AddBorder(qmpiBorderLeft); }
  TQMVDocPropBorder* AddBorderTop() { return AddBorder(qmpiBorderTop); }
  TQMVDocPropBorder* AddBorderRight() { return AddBorder(qmpiBorderRight); }
  TQMVDocPropBorder* AddBorderBottom() { return AddBorder(qmpiBorderBottom); }
  // All four; then space 4 pt left and right, 1 pt top and bottom.
  void AddBorders();
  void DeleteBorderLeft() { Remove(qmpiBorderLeft); }
  void DeleteBorderTop() { Remove(qmpiBorderTop); }
  void DeleteBorderRight() { Remove(qmpiBorderRight); }
  void DeleteBorderBottom() { Remove(qmpiBorderBottom); }
  bool HasBorders() const;
  // Sets ABorders' sides to references to the own borders (null where absent).
  void GetBorders(TQMVDocPropBorders& ABorders) const;
  // Each side present in ABorders is copied into the own border (made when absent).
  void Assign(const TQMVDocPropBorders& ABorders);
  // Each own border is copied into ABorders' side of the same name (made there when absent).
  void CopyTo(TQMVDocPropBorders& ABorders) const;

  // Where the number of a numbered paragraph starts, in points.
  double NumberingNumIndent() const;
  double NumberingTextIndent() const { return 0; }

 private:
  const TQMVPAP& Rec() const;
  TQMVDocPropBorder* BorderOf(TQMVPapId Id) const;
  TQMVDocPropBorder* AddBorder(TQMVPapId Id);

  TQMVPAP* FPAP;
  std::unique_ptr<TQMVCHPX> FCHPX;
};

// The full paragraph record.
class TQMVPAP {
 public:
  TQMVPAP() { Clear(); }

  double IndentLeft = 0, IndentRight = 0, IndentFirstLine = 0, IndentHanging = 0;  // points
  double LineSpacing = 1.08;
  double SpaceBefore = 0;
  double SpaceAfter = 8;
  bool ContextualSpacing = false;
  TQMVPapTextAlign Alignment = qmptaLeft;
  uint32_t Color = 0xFF000000;
  bool NoWrap = false;
  int32_t OutlineLevel = 0;
  TQMVPAPLineSpacingType LineSpacingType = aplstMultiple;
  bool InheritPAPX = true;
  // Called with every list made over this record.
  std::function<void(TQMVPAPX* Sender)> OnCreatePAPX;

  // Indents 0, line spacing 1.08 multiple, 0 before, 8 after, left, no
  // colour, wrapping, outline level 0; ContextualSpacing and InheritPAPX stay.
  void Clear();
  // Clear; with ASetToZero single line spacing and 0 after instead.
  void SetDefault(bool ASetToZero);
  // Copies every value (outline level included); InheritPAPX and the callback stay.
  void Assign(const TQMVPAP& APAP);
  // Writes the items of List that have a record field into the record.
  void Merge(const TQMVPAPX& List);
};

// Saves paragraph formatting while a reader descends into nested groups.
class TQMVPAPXStack {
 public:
  // Pushes a copy of APAPX over the same record, mark list included.
  void Push(const TQMVPAPX& APAPX);
  // Restores APAPX exactly from the top copy (its mark list too, dropped when
  // the copy has none) and frees it; raises "Stack is empty".
  void Pop(TQMVPAPX& APAPX);
  TQMVPAPX& Peek() const;  // raises "Stack is empty"
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TQMVPAPX>> FItems;
};

// Makes ADest a deep copy of the paragraph item ASrc (owned values cloned).
void CopyDocPropPapx(const TQMVPropItem& ASrc, TQMVPropItem& ADest);

}  // namespace qmv
