#include "foundation/QMVMarkup.h"

#include <algorithm>

#include "foundation/QMVErrors.h"
#include "platform/text/QMVDateText.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

void CheckIndex(int AIndex, size_t ACount) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= ACount)
    throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
}

}  // namespace

// ---- TQMVHyperlinks

TQMVHyperlink* TQMVHyperlinks::Items(int AIndex) const {
  CheckIndex(AIndex, FItems.size());
  return FItems[static_cast<size_t>(AIndex)].get();
}

TQMVHyperlink* TQMVHyperlinks::Add(const UString& AAddress, TQMVHyperlinkType ALinkType) {
  auto link = std::make_unique<TQMVHyperlink>();
  link->SetAddress(AAddress);
  link->SetType_(ALinkType);
  FItems.push_back(std::move(link));
  return FItems.back().get();
}

void TQMVHyperlinks::Add(const TStringList& AList) {
  for (int i = 0; i < AList.Count(); ++i) {
    const UString& line = AList[i];
    const size_t semi = line.find(u';');
    TQMVHyperlink* link = Add(semi == UString::npos ? line : line.substr(semi + 1), ahtURL);
    if (semi != UString::npos) link->SetId(line.substr(0, semi));
  }
}

TQMVHyperlink* TQMVHyperlinks::AddUniqueBookmark(const UString& AAnchor) {
  if (TQMVHyperlink* found = FindByAddress(AAnchor)) return found;
  return Add(AAnchor, ahtBookmark);
}

TQMVHyperlink* TQMVHyperlinks::FindByAddress(const UString& AAddress) const {
  for (const auto& link : FItems)
    if (link->Address() == AAddress) return link.get();
  return nullptr;
}

TQMVHyperlink* TQMVHyperlinks::FindById(const UString& AId) const {
  for (const auto& link : FItems)
    if (link->Id() == AId) return link.get();
  return nullptr;
}

void TQMVHyperlinks::Clear() {
  for (const auto& link : FItems)
    if (link->RefCount() > 0) throw EQMVError(u"Hyperlink is in use");
  FItems.clear();
}

// ---- TQMVMarkup

std::unique_ptr<TQMVFieldSelection> TQMVMarkup::_SetSelection(std::unique_ptr<TQMVFieldSelection> ASelection) {
  std::swap(FSelection, ASelection);
  return ASelection;
}

void TQMVMarkup::SetPlainText(const UString& AValue) {
  if (!FSelection) throw EQMVError(u"Markup has no selection");
  FSelection->SetPlainText(AValue);
}

// ---- Comments

TQMVComment::TQMVComment(std::unique_ptr<TQMVFieldSelection> ASelection)
    : TQMVMarkup(std::move(ASelection)), FDateTime(Now()) {}

TQMVComment::~TQMVComment() {
  if (FOwner) FOwner->Remove(this);
}

TQMVComment* TQMVComments::Items(int AIndex) const {
  CheckIndex(AIndex, FItems.size());
  return FItems[static_cast<size_t>(AIndex)];
}

void TQMVComments::Add(TQMVComment* AComment) {
  if (!AComment || AComment->FOwner == this) return;
  if (AComment->FOwner) AComment->FOwner->Remove(AComment);
  AComment->FOwner = this;
  FItems.push_back(AComment);
}

bool TQMVComments::Remove(const TQMVComment* AComment) {
  const auto it = std::find(FItems.begin(), FItems.end(), AComment);
  if (it == FItems.end()) return false;
  (*it)->FOwner = nullptr;
  FItems.erase(it);
  return true;
}

void TQMVComments::Clear() {
  for (TQMVComment* c : FItems) c->FOwner = nullptr;
  FItems.clear();
}

// ---- TQMVBookmarks

TQMVBookmarks::~TQMVBookmarks() {
  while (!FItems.empty()) FItems.pop_back();
}

UString TQMVBookmarks::Key(const UString& AName) { return AnsiLowerCase(AName); }

TQMVBookmark* TQMVBookmarks::Items(int AIndex) const {
  CheckIndex(AIndex, FItems.size());
  return FItems[static_cast<size_t>(AIndex)].get();
}

TQMVBookmark* TQMVBookmarks::Add(const UString& AName, std::unique_ptr<TQMVFieldSelection> ASelection) {
  auto mark = std::make_unique<TQMVBookmark>(this, std::move(ASelection));
  mark->FName = AName;
  TQMVBookmark* result = mark.get();
  FIndex[Key(AName)].push_back(result);
  FItems.push_back(std::move(mark));
  return result;
}

TQMVBookmark* TQMVBookmarks::AddUnique(const UString& AName, std::unique_ptr<TQMVFieldSelection> ASelection,
                                       TQMVErrorManager& AErrors) {
  if (Find(AName)) {
    AErrors.Error(AName, 4100);
    return nullptr;
  }
  return Add(AName, std::move(ASelection));
}

TQMVBookmark* TQMVBookmarks::Find(const UString& AName) const {
  const auto it = FIndex.find(Key(AName));
  return it == FIndex.end() ? nullptr : it->second.front();
}

int TQMVBookmarks::IndexOf(const TQMVBookmark* ABookmark) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ABookmark) return static_cast<int>(i);
  return -1;
}

// Unlinks the bookmark at AIndex from the list and the name index by its
// identity, so a second bookmark of the same name keeps its own entry.
std::unique_ptr<TQMVBookmark> TQMVBookmarks::Take(int AIndex) {
  std::unique_ptr<TQMVBookmark> mark = std::move(FItems[static_cast<size_t>(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  const auto it = FIndex.find(Key(mark->Name()));
  if (it != FIndex.end()) {
    auto& same = it->second;
    same.erase(std::remove(same.begin(), same.end(), mark.get()), same.end());
    if (same.empty()) FIndex.erase(it);
  }
  mark->FOwner = nullptr;
  return mark;
}

bool TQMVBookmarks::Delete(const UString& AName) { return DeleteItem(AName) != nullptr; }

bool TQMVBookmarks::Remove(const TQMVBookmark* ABookmark) {
  const int i = IndexOf(ABookmark);
  if (i < 0) return false;
  Take(i);
  return true;
}

std::unique_ptr<TQMVBookmark> TQMVBookmarks::DeleteItem(const UString& AName) {
  const TQMVBookmark* mark = Find(AName);
  return mark ? Take(IndexOf(mark)) : nullptr;
}

void TQMVBookmarks::Clear() {
  FIndex.clear();
  while (!FItems.empty()) FItems.pop_back();
}

void TQMVBookmarks::Reindex() {
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->SetTempId(static_cast<int32_t>(i));
}

void TQMVBookmarks::CopyToList(TStringList& AList) const {
  for (const auto& mark : FItems) AList.Add(mark->Name(), reinterpret_cast<intptr_t>(mark.get()));
}

// ---- TQMVPermissions

TQMVPermission* TQMVPermissions::Items(int AIndex) const {
  CheckIndex(AIndex, FItems.size());
  return FItems[static_cast<size_t>(AIndex)];
}

std::unique_ptr<TQMVPermission> TQMVPermissions::Add(const UString& AId,
                                                     std::unique_ptr<TQMVFieldSelection> ASelection) {
  auto perm = std::make_unique<TQMVPermission>(this, std::move(ASelection));
  perm->SetId(AId);
  FItems.push_back(perm.get());
  return perm;
}

TQMVPermission::~TQMVPermission() {
  if (FOwner) FOwner->Remove(this);
}

bool TQMVPermissions::Remove(const TQMVPermission* APermission) {
  const auto it = std::find(FItems.begin(), FItems.end(), APermission);
  if (it == FItems.end()) return false;
  (*it)->FOwner = nullptr;
  FItems.erase(it);
  return true;
}

void TQMVPermissions::Clear() {
  for (TQMVPermission* p : FItems) p->FOwner = nullptr;
  FItems.clear();
}

}  // namespace qmv
