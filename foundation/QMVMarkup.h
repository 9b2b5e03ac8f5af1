#pragma once
// Markup that marks ranges of text: hyperlink entries (shared by the runs that
// show them, through use counts), bookmarks, comments and editing permissions,
// and the abstract locator of a document range that they and complex fields
// hold. The document model implements the locator over its marker runs.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVErrorManager;

// Locates a range of the document: a field result, bookmark, comment or permission.
class TQMVFieldSelection {
 public:
  virtual ~TQMVFieldSelection() = default;
  virtual UString GetPlainText() const = 0;
  // Replaces the range's text.
  virtual void SetPlainText(const UString& S) = 0;
  // The range is more than one position.
  virtual bool IsRange() const = 0;
  // The range begins and ends in one paragraph.
  virtual bool SamePara() const = 0;
  UString PlainText() const { return GetPlainText(); }
};

// Common base of hyperlink entries and simple fields (the objects text-like runs show).
class TQMVMonoField {
 public:
  virtual ~TQMVMonoField() = default;
};

enum TQMVHyperlinkType : uint8_t { ahtURL, ahtBookmark };

// One hyperlink entry. Address is data from a document: it is stored and
// written, never opened or resolved here.
class TQMVHyperlink : public TQMVMonoField {
 public:
  int32_t RefCount() const { return FRefCount; }
  TQMVHyperlinkType Type_() const { return FType; }
  void SetType_(TQMVHyperlinkType AValue) { FType = AValue; }
  // The URL, or the bookmark name of an ahtBookmark entry.
  const UString& Address() const { return FAddress; }
  void SetAddress(UString AValue) { FAddress = std::move(AValue); }
  // The package relationship id of the entry.
  const UString& Id() const { return FId; }
  void SetId(UString AValue) { FId = std::move(AValue); }
  // The text a viewer shows when the pointer rests on the link; may be empty.
  const UString& Tooltip() const { return FTooltip; }
  void SetTooltip(UString AValue) { FTooltip = std::move(AValue); }

  void Use() { ++FRefCount; }
  // Gives one use back; never below 0, and never frees the entry (its table does).
  void Release() {
    if (FRefCount > 0) --FRefCount;
  }

 private:
  int32_t FRefCount = 0;
  TQMVHyperlinkType FType = ahtURL;
  UString FAddress;
  UString FId;
  UString FTooltip;
};

// Holds one use of a hyperlink entry for its lifetime. Copies hold one more.
class TQMVHyperlinkUse {
 public:
  explicit TQMVHyperlinkUse(TQMVHyperlink* AHyperlink = nullptr) : FHyperlink(AHyperlink) {
    if (FHyperlink) FHyperlink->Use();
  }
  TQMVHyperlinkUse(const TQMVHyperlinkUse& AOther) : TQMVHyperlinkUse(AOther.FHyperlink) {}
  TQMVHyperlinkUse(TQMVHyperlinkUse&& AOther) noexcept : FHyperlink(AOther.FHyperlink) { AOther.FHyperlink = nullptr; }
  TQMVHyperlinkUse& operator=(TQMVHyperlinkUse AOther) noexcept {
    std::swap(FHyperlink, AOther.FHyperlink);
    return *this;
  }
  ~TQMVHyperlinkUse() {
    if (FHyperlink) FHyperlink->Release();
  }
  TQMVHyperlink* Get() const { return FHyperlink; }

 private:
  TQMVHyperlink* FHyperlink;
};

// The document's hyperlink table; owns its entries. An entry stays when its
// use count drops to 0 and is freed with the table.
class TQMVHyperlinks {
 public:
  TQMVHyperlinks() = default;
  TQMVHyperlinks(const TQMVHyperlinks&) = delete;
  TQMVHyperlinks& operator=(const TQMVHyperlinks&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Owned by the table. Raise EQMVError "List index out of bounds (N)".
  TQMVHyperlink* Items(int AIndex) const;
  TQMVHyperlink* Last() const { return Items(Count() - 1); }

  // A new entry (use count 0), appended; owned by the table.
  TQMVHyperlink* Add(const UString& AAddress, TQMVHyperlinkType ALinkType);
  // One ahtURL entry per line: "id;target" gives Id and Address (split at the
  // first ';'), a line without ';' only Address.
  void Add(const TStringList& AList);
  // The first entry whose Address is AAnchor, whatever its type; else a new
  // ahtBookmark entry.
  TQMVHyperlink* AddUniqueBookmark(const UString& AAnchor);
  // First entry with that Address or Id (case-sensitive); null when absent.
  TQMVHyperlink* FindByAddress(const UString& AAddress) const;
  TQMVHyperlink* FindById(const UString& AId) const;
  // Frees every entry. Raises EQMVError "Hyperlink is in use" (and frees
  // nothing) while a run still holds one: the runs go first.
  void Clear();

 private:
  std::vector<std::unique_ptr<TQMVHyperlink>> FItems;
};

// Base of bookmarks, comments and permissions: a range and a number the
// writers assign.
class TQMVMarkup {
 public:
  // Takes ownership of ASelection (may be null until the range exists).
  explicit TQMVMarkup(std::unique_ptr<TQMVFieldSelection> ASelection) : FSelection(std::move(ASelection)) {}
  TQMVMarkup(const TQMVMarkup&) = delete;
  TQMVMarkup& operator=(const TQMVMarkup&) = delete;
  virtual ~TQMVMarkup() = default;

  int32_t TempId() const { return FTempId; }
  void SetTempId(int32_t AValue) { FTempId = AValue; }
  TQMVFieldSelection* Selection() const { return FSelection.get(); }
  // Takes ownership of ASelection; returns the previous one to the caller.
  std::unique_ptr<TQMVFieldSelection> _SetSelection(std::unique_ptr<TQMVFieldSelection> ASelection);

  // False without a selection.
  bool IsRange() const { return FSelection && FSelection->IsRange(); }
  // Through the selection; empty without one.
  UString PlainText() const { return FSelection ? FSelection->GetPlainText() : UString(); }
  // Raises EQMVError "Markup has no selection" without one.
  void SetPlainText(const UString& AValue);

 private:
  int32_t FTempId = 0;
  std::unique_ptr<TQMVFieldSelection> FSelection;
};

class TQMVComments;

class TQMVComment : public TQMVMarkup {
 public:
  // Stamps DateTime with the current local date and time.
  explicit TQMVComment(std::unique_ptr<TQMVFieldSelection> ASelection);
  // Leaves the table it is listed in, whoever frees it.
  ~TQMVComment() override;

  // The comment's paragraphs as lines.
  TStringList& Text() { return FText; }
  const TStringList& Text() const { return FText; }
  const UString& Author() const { return FAuthor; }
  void SetAuthor(UString AValue) { FAuthor = std::move(AValue); }
  const UString& Initials() const { return FInitials; }
  void SetInitials(UString AValue) { FInitials = std::move(AValue); }
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime AValue) { FDateTime = AValue; }
  // The comment table it is listed in; null when in none.
  TQMVComments* Owner() const { return FOwner; }

 private:
  friend class TQMVComments;
  TQMVComments* FOwner = nullptr;
  TStringList FText;
  UString FAuthor;
  UString FInitials;
  TDateTime FDateTime = 0;
};

// The document's comments in order. Does not own them: whoever owns a
// comment (its marker run) calls Remove before freeing it.
class TQMVComments {
 public:
  TQMVComments() = default;
  TQMVComments(const TQMVComments&) = delete;
  TQMVComments& operator=(const TQMVComments&) = delete;
  // The comments still listed are no longer owned by it.
  ~TQMVComments() { Clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVComment* Items(int AIndex) const;
  // Lists AComment (once) and makes this table its owner.
  void Add(TQMVComment* AComment);
  // Drops AComment from the list (not freed); false when it is not listed.
  bool Remove(const TQMVComment* AComment);
  void Clear();

 private:
  std::vector<TQMVComment*> FItems;
};

class TQMVBookmarks;

class TQMVBookmark : public TQMVMarkup {
 public:
  TQMVBookmark(TQMVBookmarks* AOwner, std::unique_ptr<TQMVFieldSelection> ASelection)
      : TQMVMarkup(std::move(ASelection)), FOwner(AOwner) {}

  // The table it is registered in; null once taken out of it.
  TQMVBookmarks* Owner() const { return FOwner; }
  // As written (the table looks it up without regard to case).
  const UString& Name() const { return FName; }
  // The column range of a bookmark over table columns; -1 when not one.
  int32_t FirstCol() const { return FFirstCol; }
  void SetFirstCol(int32_t AValue) { FFirstCol = AValue; }
  int32_t LastCol() const { return FLastCol; }
  void SetLastCol(int32_t AValue) { FLastCol = AValue; }

 private:
  friend class TQMVBookmarks;
  TQMVBookmarks* FOwner;
  UString FName;
  int32_t FFirstCol = -1;
  int32_t FLastCol = -1;
};

// The document's bookmarks; owns them. Names are looked up without regard to
// case; Add does not check uniqueness (AddUnique does).
class TQMVBookmarks {
 public:
  TQMVBookmarks() = default;
  TQMVBookmarks(const TQMVBookmarks&) = delete;
  TQMVBookmarks& operator=(const TQMVBookmarks&) = delete;
  // Frees the bookmarks, last first.
  ~TQMVBookmarks();

  int Count() const { return static_cast<int>(FItems.size()); }
  // In order of addition. Raises EQMVError "List index out of bounds (N)".
  TQMVBookmark* Items(int AIndex) const;

  // A new bookmark named AName over ASelection, owned by the table.
  TQMVBookmark* Add(const UString& AName, std::unique_ptr<TQMVFieldSelection> ASelection);
  // As Add when no bookmark has that name; otherwise reports error 4100
  // ("Duplicate bookmark name \"NAME\"") to AErrors, frees ASelection and returns null.
  TQMVBookmark* AddUnique(const UString& AName, std::unique_ptr<TQMVFieldSelection> ASelection,
                          TQMVErrorManager& AErrors);
  // The first bookmark of that name, case-insensitive; null when absent.
  TQMVBookmark* Find(const UString& AName) const;
  TQMVBookmark* Bookmarks(const UString& AName) const { return Find(AName); }
  // Frees the first bookmark of that name; false when there is none.
  bool Delete(const UString& AName);
  // Frees ABookmark when the table holds it; false otherwise.
  bool Remove(const TQMVBookmark* ABookmark);
  bool Holds(const TQMVBookmark* ABookmark) const { return IndexOf(ABookmark) >= 0; }
  // Takes the first bookmark of that name out of the table without freeing
  // it: the caller owns it (its Owner becomes null). Null when absent.
  std::unique_ptr<TQMVBookmark> DeleteItem(const UString& AName);
  // Frees every bookmark.
  void Clear();
  // TempId := position (0-based), in order: the writers' bookmark ids.
  void Reindex();
  // Appends each Name with the bookmark as the entry's object, in order.
  void CopyToList(TStringList& AList) const;

 private:
  static UString Key(const UString& AName);
  int IndexOf(const TQMVBookmark* ABookmark) const;
  std::unique_ptr<TQMVBookmark> Take(int AIndex);

  std::vector<std::unique_ptr<TQMVBookmark>> FItems;
  // Lower-cased name -> the bookmarks of that name in order of addition.
  std::unordered_map<UString, std::vector<TQMVBookmark*>> FIndex;
};

enum TQMVPermEditGrp : uint8_t {
  apegNone,
  apegEveryone,
  apegAdministrators,
  apegContributors,
  apegEditors,
  apegOwners,
  apegCurrent
};

class TQMVPermissions;

class TQMVPermission : public TQMVMarkup {
 public:
  TQMVPermission(TQMVPermissions* AOwner, std::unique_ptr<TQMVFieldSelection> ASelection)
      : TQMVMarkup(std::move(ASelection)), FOwner(AOwner) {}
  // Leaves the list it is in, whoever frees it.
  ~TQMVPermission() override;

  TQMVPermissions* Owner() const { return FOwner; }
  // The permission range id.
  const UString& Id() const { return FId; }
  void SetId(UString AValue) { FId = std::move(AValue); }
  // The user allowed to edit.
  const UString& EditBy() const { return FEditBy; }
  void SetEditBy(UString AValue) { FEditBy = std::move(AValue); }
  TQMVPermEditGrp EditGroup() const { return FEditGroup; }
  void SetEditGroup(TQMVPermEditGrp AValue) { FEditGroup = AValue; }
  int32_t FirstCol() const { return FFirstCol; }
  void SetFirstCol(int32_t AValue) { FFirstCol = AValue; }
  int32_t LastCol() const { return FLastCol; }
  void SetLastCol(int32_t AValue) { FLastCol = AValue; }

 private:
  TQMVPermissions* FOwner;
  UString FId;
  UString FEditBy;
  TQMVPermEditGrp FEditGroup = apegNone;
  friend class TQMVPermissions;
  int32_t FFirstCol = -1;
  int32_t FLastCol = -1;
};

// The document's permission ranges in order. Does not own them: Add hands the
// new permission to the caller (its marker run), which calls Remove before
// freeing it.
class TQMVPermissions {
 public:
  TQMVPermissions() = default;
  TQMVPermissions(const TQMVPermissions&) = delete;
  TQMVPermissions& operator=(const TQMVPermissions&) = delete;
  ~TQMVPermissions() { Clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVPermission* Items(int AIndex) const;
  // A new permission with this owner and AId, listed; owned by the caller.
  std::unique_ptr<TQMVPermission> Add(const UString& AId, std::unique_ptr<TQMVFieldSelection> ASelection);
  // Drops APermission from the list (not freed); false when it is not listed.
  bool Remove(const TQMVPermission* APermission);
  // The permissions still listed are no longer owned by it.
  void Clear();

 private:
  std::vector<TQMVPermission*> FItems;
};

}  // namespace qmv
