#pragma once
// Revision records: what a tracked change is (insertion, deletion, move, or a
// change of character or paragraph formatting), who made it and when. Runs own
// the records of the text they insert or delete; a character list keeps a
// formatting change under its revision id and a paragraph list under its own,
// as a variant that also owns the properties as they were before the change.
//
// Copies carry the data, the former properties included, and never the
// deletion callback: a copy is a different record that nobody has subscribed
// to. Destruction only frees; an owner that drops a record tells the
// subscriber first through NotifyDeleted.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/props/QMVPropList.h"
#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVCHP;
class TQMVCHPX;
class TQMVPAP;
class TQMVPAPX;

enum TQMVRevisionType : uint8_t {
  artUnknown,
  artInsert,
  artDelete,
  artMoveFrom,
  artMoveTo,
  artFormatCHPX,
  artFormatPAPX
};
inline constexpr int QMVRevisionTypeCount = artFormatPAPX + 1;
extern const char16_t* const QMVRevisionTypeName[QMVRevisionTypeCount];

// The colours (0xRRGGBB) from which authors' marks are coloured, in order.
inline constexpr int QMVRevisionAuthorColorCount = 13;
extern const uint32_t QMVRevisionAuthorColor[QMVRevisionAuthorColorCount];

class TQMVRevisionData : public TQMVDocPropOwnedObj {
 public:
  TQMVRevisionData() = default;
  TQMVRevisionData(const TQMVRevisionData&) = delete;
  TQMVRevisionData& operator=(const TQMVRevisionData&) = delete;
  ~TQMVRevisionData() override = default;  // frees only; see NotifyDeleted

  // A new empty record of this record's own class; the caller owns it.
  std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const override;
  // Raises "Cannot assign to a TQMVRevisionData" when AObj is no revision.
  void Assign(const TQMVDocPropOwnedObj& AObj) override;
  // Copies Id, Name, Date, Author, RevType, Object_, Color and Enabled (and in
  // the variants the former properties); OnDeleted stays this record's own.
  virtual void Assign(const TQMVRevisionData& ARevision);
  // A copy of this record, of its own class; the caller owns it.
  std::unique_ptr<TQMVRevisionData> Clone() const;
  // A revision of any variant with the same Id, RevType and Author (exact).
  bool Equal(const TQMVDocPropOwnedObj& AOwnedObj) const override;
  // Both not yet numbered (Id -1), same RevType and Author.
  bool SameSession(const TQMVRevisionData& ARevision) const;
  // Both not yet numbered and Equal (this record's own test): two tracked
  // neighbouring runs may be merged.
  bool CanCombine(const TQMVRevisionData& ARevision) const;

  // Called by the owner before it frees the record: calls OnDeleted once
  // (when set) with this record, then forgets the callback.
  void NotifyDeleted();

  int32_t GetId() const { return FId; }
  void SetId(int32_t AValue) { FId = AValue; }
  const UString& GetName() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  TDateTime GetDate() const { return FDate; }
  void SetDate(TDateTime AValue) { FDate = AValue; }
  const UString& GetAuthor() const { return FAuthor; }
  void SetAuthor(const UString& AValue) { FAuthor = AValue; }
  TQMVRevisionType GetRevType() const { return FRevType; }
  void SetRevType(TQMVRevisionType AValue) { FRevType = AValue; }
  // The property list the change belongs to; referred to, not owned.
  TQMVPropList* GetObject_() const { return FObject; }
  void SetObject_(TQMVPropList* AValue) { FObject = AValue; }
  uint32_t GetColor() const { return FColor; }
  void SetColor(uint32_t AValue) { FColor = AValue; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }

  std::function<void(TQMVRevisionData* Sender)> OnDeleted;

 protected:
  // The base test of Equal.
  bool SameRecord(const TQMVRevisionData& ARevision) const;

 private:
  int32_t FId = 0;  // -1: made while editing, not numbered yet
  UString FName;
  TDateTime FDate = 0;
  UString FAuthor;
  TQMVRevisionType FRevType = artUnknown;
  TQMVPropList* FObject = nullptr;
  uint32_t FColor = 0;
  bool FEnabled = true;
};

// A change of character formatting, with the properties before it.
class TQMVRevisionDataCHPX : public TQMVRevisionData {
 public:
  TQMVRevisionDataCHPX();
  ~TQMVRevisionDataCHPX() override;  // frees CHPX, not TempCHPX

  std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const override;
  using TQMVRevisionData::Assign;
  // The base copy; the former list becomes a copy of ARevision's (made over
  // the same record), or is freed when ARevision has none.
  void Assign(const TQMVRevisionData& ARevision) override;
  // The base test; then the former lists must agree: both absent (an empty
  // list counts as absent, and so does the missing list of a record that is
  // no character-format revision), or both present and equal.
  bool Equal(const TQMVDocPropOwnedObj& AOwnedObj) const override;

  // The former properties, or null; owned by the record.
  TQMVCHPX* GetCHPX() const { return FCHPX.get(); }
  // Makes the former list over AMasterCHP when there is none; returns it.
  TQMVCHPX* AddCHPX(TQMVCHP* AMasterCHP);
  // A list the editing code parks here; not owned, never copied.
  TQMVCHPX* GetTempCHPX() const { return FTempCHPX; }
  void SetTempCHPX(TQMVCHPX* AValue) { FTempCHPX = AValue; }

 private:
  std::unique_ptr<TQMVCHPX> FCHPX;
  TQMVCHPX* FTempCHPX = nullptr;
};

// A change of paragraph formatting, with the properties before it.
class TQMVRevisionDataPAPX : public TQMVRevisionData {
 public:
  TQMVRevisionDataPAPX();
  ~TQMVRevisionDataPAPX() override;  // frees PAPX, not TempPAPX

  std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const override;
  using TQMVRevisionData::Assign;
  // The base copy; the former list becomes a copy of ARevision's, or is
  // freed when ARevision has none.
  void Assign(const TQMVRevisionData& ARevision) override;

  // The former properties, or null; owned by the record.
  TQMVPAPX* GetPAPX() const { return FPAPX.get(); }
  // Makes the former list over AMasterPAP when there is none; returns it.
  TQMVPAPX* AddPAPX(TQMVPAP* AMasterPAP);
  TQMVPAPX* GetTempPAPX() const { return FTempPAPX; }
  void SetTempPAPX(TQMVPAPX* AValue) { FTempPAPX = AValue; }

 private:
  std::unique_ptr<TQMVPAPX> FPAPX;
  TQMVPAPX* FTempPAPX = nullptr;
};

}  // namespace qmv
