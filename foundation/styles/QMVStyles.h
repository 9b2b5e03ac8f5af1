#pragma once
// A document's style table: named paragraph, character, table and numbering
// styles, and the three master records over which every style's lists and
// the document's own lists read their defaults.
//
// Styles refer to each other (BasedOn, Next, Link) and property lists refer to
// styles, all without owning them; the table owns its styles and masters and
// frees them together. A style sheet read from a file may chain BasedOn in a
// cycle: WalkBasedOn, which every chain read uses, stops at the first repeat.
//
// Copying between tables (Assign, Append) first makes every style to be
// copied and only then copies their content, so a BasedOn, Next or Link that
// names a style later in the source order finds the style already made.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStylesFwd.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVStyles;
class TQMVNumberings;
class TQMVTAP;
class TQMVTAPX;
class TQMVTableStyleProps;
class TQMVTableCellProps;

enum TQMVStyleType : uint8_t { astPara, astCharRun, astTable, astNumbering };

class TQMVStyle : public TQMVPropObject {
 public:
  explicit TQMVStyle(TQMVStyles* AStyles) : FStyles(AStyles) {}
  TQMVStyle(const TQMVStyle&) = delete;
  TQMVStyle& operator=(const TQMVStyle&) = delete;

  TQMVStyles* GetStyles() const { return FStyles; }
  const UString& GetId() const { return FId; }
  const UString& GetName() const { return FName; }
  void SetName(const UString& AName) { FName = AName; }
  TQMVStyle* GetBasedOn() const { return FBasedOn; }
  void SetBasedOn(TQMVStyle* AStyle) { FBasedOn = AStyle; }
  bool GetDefault() const { return FDefault; }
  int32_t GetPriority() const { return FPriority; }
  void SetPriority(int32_t AValue) { FPriority = AValue; }
  bool GetHidden() const { return FHidden; }
  void SetHidden(bool AValue) { FHidden = AValue; }
  int32_t GetTag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

  virtual TQMVStyleType Type_() const = 0;
  // Raises "__TODO__" in every style class.
  [[noreturn]] TQMVStyle* CreateSame() const;
  // Copies AStyle into this style: BasedOn re-bound by id into this style's
  // table (left alone when AStyle has none), Default, Priority, Hidden, then
  // the kind's content (DoAssign). Id, Name and Tag stay. AStyles is the
  // table AStyle's references are carried through (may be null).
  void Assign(const TQMVStyle& AStyle, TQMVStyles* AStyles);
  // Clears Hidden; property lists call it when the style is set on them.
  void Use() { FHidden = false; }

  // The style's character and paragraph lists, or null for kinds without one.
  virtual TQMVCHPX* GetCHPX() const { return nullptr; }
  virtual TQMVPAPX* GetPAPX() const { return nullptr; }

 protected:
  // Copies the kind-specific content of AStyle (of the same kind).
  virtual void DoAssign(const TQMVStyle& AStyle, TQMVStyles* AStyles) = 0;
  // Copies AList into ATarget, re-binding style references into this style's
  // table; numbering levels are kept only when the copy stays in one table.
  void CopyList(TQMVPropList& ATarget, const TQMVPropList* AList, TQMVStyles* AStyles) const;

 private:
  friend class TQMVStyles;
  TQMVStyles* FStyles;
  UString FId;
  UString FName;
  TQMVStyle* FBasedOn = nullptr;
  bool FDefault = false;
  int32_t FPriority = 0;
  bool FHidden = false;
  int32_t FTag = 0;
};

// Calls AVisit on AStyle and then on each BasedOn ancestor until AVisit
// returns true or a style comes round a second time. True when AVisit did.
bool WalkBasedOn(const TQMVStyle* AStyle, const std::function<bool(const TQMVStyle&)>& AVisit);

class TQMVParaStyle : public TQMVStyle {
 public:
  explicit TQMVParaStyle(TQMVStyles* AStyles);
  TQMVStyleType Type_() const override { return astPara; }
  TQMVCHPX* GetCHPX() const override { return FCHPX.get(); }
  TQMVPAPX* GetPAPX() const override { return FPAPX.get(); }
  TQMVStyle* GetNext() const { return FNext; }
  void SetNext(TQMVStyle* AStyle) { FNext = AStyle; }
  // The linked style (normally a character style).
  TQMVStyle* GetLink() const { return FLink; }
  void SetLink(TQMVStyle* AStyle) { FLink = AStyle; }

 protected:
  void DoAssign(const TQMVStyle& AStyle, TQMVStyles* AStyles) override;

 private:
  TQMVStyle* FNext = nullptr;
  TQMVStyle* FLink = nullptr;
  std::unique_ptr<TQMVPAPX> FPAPX;
  std::unique_ptr<TQMVCHPX> FCHPX;
};

class TQMVCharStyle : public TQMVStyle {
 public:
  explicit TQMVCharStyle(TQMVStyles* AStyles);
  TQMVStyleType Type_() const override { return astCharRun; }
  TQMVCHPX* GetCHPX() const override { return FCHPX.get(); }

 protected:
  void DoAssign(const TQMVStyle& AStyle, TQMVStyles* AStyles) override;

 private:
  std::unique_ptr<TQMVCHPX> FCHPX;
};

class TQMVTableStyle : public TQMVStyle {
 public:
  explicit TQMVTableStyle(TQMVStyles* AStyles);
  ~TQMVTableStyle() override;
  TQMVStyleType Type_() const override { return astTable; }
  TQMVCHPX* GetCHPX() const override { return FCHPX.get(); }
  TQMVPAPX* GetPAPX() const override { return FPAPX.get(); }
  TQMVTAPX* GetTAPX() const { return FTAPX.get(); }
  // The conditional formats and cell properties, or null until made.
  TQMVTableStyleProps* GetProps() const { return FProps.get(); }
  TQMVTableCellProps* GetCellProps() const { return FCellProps.get(); }
  TQMVTableStyleProps* AddProps();
  TQMVTableCellProps* AddCellProps();

 protected:
  void DoAssign(const TQMVStyle& AStyle, TQMVStyles* AStyles) override;

 private:
  std::unique_ptr<TQMVCHPX> FCHPX;
  std::unique_ptr<TQMVPAPX> FPAPX;
  std::unique_ptr<TQMVTAPX> FTAPX;
  std::unique_ptr<TQMVTableStyleProps> FProps;
  std::unique_ptr<TQMVTableCellProps> FCellProps;
};

class TQMVNumberingStyle : public TQMVStyle {
 public:
  using TQMVStyle::TQMVStyle;
  TQMVStyleType Type_() const override { return astNumbering; }

 protected:
  void DoAssign(const TQMVStyle&, TQMVStyles*) override {}
};

class TQMVStyles : public TQMVStyleTable {
 public:
  // An empty table with default masters.
  TQMVStyles();
  TQMVStyles(const TQMVStyles&) = delete;
  TQMVStyles& operator=(const TQMVStyles&) = delete;
  virtual ~TQMVStyles();

  TQMVTAP& GetMasterTAP() const { return *FMasterTAP; }
  TQMVPAP& GetMasterPAP() const { return *FMasterPAP; }
  TQMVCHP& GetMasterCHP() const { return *FMasterCHP; }
  UString MajorFont;
  UString MinorFont;
  // The document's numbering table (not owned; may be null). Copies from
  // another table re-bind numbering levels into it by definition id and
  // level; without it, or when it lacks that level, the level is dropped.
  TQMVNumberings* GetNumberings() const { return FNumberings; }
  void SetNumberings(TQMVNumberings* AValue) { FNumberings = AValue; }

  // Frees every style (lists elsewhere must no longer refer to them) and
  // clears the masters; the theme fonts stay.
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // The style at Index (table order); raises "List index out of bounds (%d)".
  TQMVStyle* GetStyle(int Index) const;

  // A new style with a unique id made from AName (Name, Name1, Name11, ...).
  TQMVParaStyle* AddPara(const UString& AName);
  TQMVCharStyle* AddChar(const UString& AName);
  TQMVTableStyle* AddTable(const UString& AName);
  TQMVNumberingStyle* AddNumbering(const UString& AName);
  // A new style with exactly AId and AName; no uniqueness test.
  TQMVParaStyle* AddPara(const UString& AId, const UString& AName);
  TQMVCharStyle* AddChar(const UString& AId, const UString& AName);
  TQMVTableStyle* AddTable(const UString& AId, const UString& AName);
  TQMVNumberingStyle* AddNumbering(const UString& AId, const UString& AName);
  // A new style of AType with exactly AId and AName.
  TQMVStyle* AddStyle(TQMVStyleType AType, const UString& AId, const UString& AName);

  // This table's style with AStyle's id; when there is none, a copy of AStyle
  // made here (under AStyle's id) and filled with Assign(AStyle, AStyles).
  TQMVStyle* AddIfNotHas(const TQMVStyle& AStyle, TQMVStyles* AStyles);

  // The first style of that id, ignoring case; null when none.
  TQMVStyle* Find(const UString& AId) const;
  // The same lookup; the kind is not checked.
  TQMVStyle* GetParas(const UString& AId) const { return Find(AId); }
  TQMVStyle* GetCharRuns(const UString& AId) const { return Find(AId); }
  TQMVStyle* GetTables(const UString& AId) const { return Find(AId); }
  TQMVStyle* GetNumbering(const UString& AId) const { return Find(AId); }
  // The first style of AType whose name equals AName ignoring case; null when none.
  TQMVStyle* FindByName(const UString& AName, TQMVStyleType AType) const;

  // The first flagged style of the kind, else the first of the kind, else null.
  TQMVStyle* DefaultPara() const { return DefaultOf(astPara); }
  TQMVStyle* DefaultChar() const { return DefaultOf(astCharRun); }
  TQMVStyle* DefaultTable() const { return DefaultOf(astTable); }
  // Clears Default on every style of AStyle's kind, then sets it on AStyle.
  void SetDefault(TQMVStyle* AStyle);

  // Replaces AList's content by the ids, each with its style as the object.
  void GetAllStyles(TStringList& AList) const;
  // Replaces every style by copies of AStyles' (same ids and names), then
  // copies the masters and the theme fonts.
  void Assign(const TQMVStyles& AStyles);
  // Adds a copy of every style of AStyles whose name and kind this table lacks.
  void Append(const TQMVStyles& AStyles);

  // TQMVStyleTable
  bool IsStyleObj(const TQMVPropObject* AObj) const override;
  TQMVPropObject* AddIfNotHasObj(TQMVPropObject* AStyle, TQMVStyleTable* ASrcStyles) override;
  // A numbering level of another table: this table's numbering level of the
  // same definition id and level, or null.
  TQMVPropObject* MapObj(TQMVPropObject* AObj) const override;

 private:
  TQMVStyle* DefaultOf(TQMVStyleType AType) const;
  UString UniqueId(const UString& AName) const;
  std::unique_ptr<TQMVStyle> MakeStyle(TQMVStyleType AType);
  // Makes copies of ASources under their ids and names, then fills them.
  void CopyStyles(const std::vector<const TQMVStyle*>& ASources);
  // AMade.Assign(ASource, AFrom), or queued for the outermost fill.
  void Fill(TQMVStyle* AMade, const TQMVStyle& ASource, TQMVStyles* AFrom);
  struct TPendingFill {
    TQMVStyle* Made;
    const TQMVStyle* Source;
    TQMVStyles* From;
  };
  std::vector<TPendingFill>* FPending = nullptr;
  static UString Key(const UString& AId);

  // The masters come first: styles' lists refer to them, so they must be
  // made before and freed after the styles.
  std::unique_ptr<TQMVTAP> FMasterTAP;
  std::unique_ptr<TQMVPAP> FMasterPAP;
  std::unique_ptr<TQMVCHP> FMasterCHP;
  std::vector<std::unique_ptr<TQMVStyle>> FItems;
  std::unordered_map<UString, TQMVStyle*> FIndex;  // lower-cased id -> first style of it
  TQMVNumberings* FNumberings = nullptr;
};

}  // namespace qmv
