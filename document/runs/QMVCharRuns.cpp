// The run list: numbering, factories, sequences, copying, deleting.
#include "document/runs/QMVCharRuns.h"

#include <atomic>

#include "foundation/QMVDefTables.h"
#include "foundation/QMVFields.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

using TBase = TQMVIndexObjectListOf<TQMVCharRun>;

namespace {

// The extension of a file name with its dot; empty without one.
UString FileExt(const UString& AFilename) {
  const size_t dot = AFilename.find_last_of(u'.');
  const size_t slash = AFilename.find_last_of(u'/');
  // A dot before the last slash belongs to a folder: "a.b/c" gives an empty result, "a.b/c.png"
  // gives ".png".
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return AFilename.substr(dot);
}

}  // namespace

TQMVCharRuns::TQMVCharRuns(TQMVRootData* ARootData) : FRootData(ARootData) {}

TQMVCharRuns::~TQMVCharRuns() {
  // Freeing only: nobody is told (the owner is going away too).
  FOwner = nullptr;
  // Keeps Notify from renumbering while the runs are being freed.
  SetUpdating(true);
  for (int i = Count() - 1; i >= 0; --i) Items(i)->FParent = nullptr;
}

TQMVCharRun* TQMVCharRuns::Next(const TQMVCharRun* CR) const {
  if (!CR) return nullptr;
  const int i = CR->Index() + 1;
  // A run with index -1 gives 0 here, and the lower bound of 1 rejects it; otherwise the first run
  // would pass for its successor.
  return i >= 1 && i < Count() ? Items(i) : nullptr;
}

TQMVCharRun* TQMVCharRuns::Prev(const TQMVCharRun* CR) const {
  if (!CR) return nullptr;
  const int i = CR->Index() - 1;
  return i >= 0 && i < Count() ? Items(i) : nullptr;
}

void TQMVCharRuns::FireDirty() {
  if (FOwner) FOwner->CharRunsDirty(*this);
}

// ---- numbering -------------------------------------------------------------------

void TQMVCharRuns::Notify(TQMVIndexObject* /*AObject*/, TListNotification /*AAction*/) {
  // Changes to the list end in a renumbering, except inside an update, which puts it off, and in
  // Detach, which suppresses it.
  if (!Updating() && !FNoRenumber) Reindex();
}

// Rebuilds every position from the lengths: runs of length 5, 1 and 3 start at 1, 6 and 7.
void TQMVCharRuns::Reindex() {
  TBase::Reindex();
  int32_t pos = 1;
  for (int i = 0; i < Count(); ++i) {
    TQMVCharRun* r = Items(i);
    r->FListed = true;
    r->FStartPos = pos;
    pos += r->Len();
  }
}

// Takes the start of the run at AIndex as correct and works forward from it, so use it after that
// run's length has changed. An index outside the list is ignored.
void TQMVCharRuns::Sync(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  int32_t pos = Items(AIndex)->FStartPos;
  for (int i = AIndex; i < Count(); ++i) {
    Items(i)->FStartPos = pos;
    pos += Items(i)->Len();
  }
}

// ---- placing -----------------------------------------------------------------------

template <typename T>
T* TQMVCharRuns::Place(int AIndex, std::unique_ptr<T> ARun) {
  T* r = ARun.get();
  // The parent is set before the run enters the list, because adding it can set off a renumbering
  // that asks each run for its length.
  r->FParent = this;
  r->FListed = true;
  // A negative index means append. The Add factories rely on this by passing -1 to their Insert
  // partners.
  if (AIndex < 0)
    TBase::Add(std::unique_ptr<TQMVCharRun>(std::move(ARun)));
  else
    TBase::Insert(AIndex, std::unique_ptr<TQMVCharRun>(std::move(ARun)));
  // A run appended after one that starts at 6 with length 3 gets 9. A run inserted in the middle
  // gets no position here and must wait for the renumbering.
  if (Updating() && AIndex < 0) {  // appending: keep positions usable while the numbering waits
    if (r->TQMVIndexObject::Index() > 0) {
      const TQMVCharRun* p = Items(r->TQMVIndexObject::Index() - 1);
      r->FStartPos = p->FStartPos + p->Len();
    } else {
      r->FStartPos = 1;
    }
  }
  r->MarkDirty();
  return r;
}

TQMVCharRun* TQMVCharRuns::Add() { return Place(-1, std::make_unique<TQMVCharRun>(this, nullptr)); }
TQMVCharRun* TQMVCharRuns::Insert(int AIndex) { return Place(AIndex, std::make_unique<TQMVCharRun>(this, nullptr)); }
TQMVCharRun* TQMVCharRuns::Add(const TQMVCHPX* List) { return Place(-1, std::make_unique<TQMVCharRun>(this, List)); }
TQMVCharRun* TQMVCharRuns::Insert(int AIndex, const TQMVCHPX* AList) {
  return Place(AIndex, std::make_unique<TQMVCharRun>(this, AList));
}

TQMVCharRun* TQMVCharRuns::Add(std::unique_ptr<TQMVCharRun> ACR) {
  // Checked here because Place uses the run without testing it.
  if (!ACR) throw EQMVError(u"Can not add a nil item to an index list");
  return Place(-1, std::move(ACR));
}

TQMVCharRun* TQMVCharRuns::Insert(int AIndex, std::unique_ptr<TQMVCharRun> ACR) {
  if (!ACR) throw EQMVError(u"Can not add a nil item to an index list");
  return Place(AIndex, std::move(ACR));
}

TQMVCharRunTab* TQMVCharRuns::AddTab() { return Place(-1, std::make_unique<TQMVCharRunTab>(this)); }
TQMVCharRunTab* TQMVCharRuns::InsertTab(int AIndex) { return Place(AIndex, std::make_unique<TQMVCharRunTab>(this)); }

TQMVCharRunBreak* TQMVCharRuns::AddBreak(TQMVCharRunBreakType ABreakType) {
  return Place(-1, std::make_unique<TQMVCharRunBreak>(this, ABreakType));
}
TQMVCharRunBreak* TQMVCharRuns::InsertBreak(int AIndex, TQMVCharRunBreakType ABreakType) {
  return Place(AIndex, std::make_unique<TQMVCharRunBreak>(this, ABreakType));
}

TQMVCharRunBreak* TQMVCharRuns::AddMarker(int32_t AId) { return InsertMarker(-1, AId); }
TQMVCharRunBreak* TQMVCharRuns::InsertMarker(int AIndex, int32_t AId) {
  auto r = std::make_unique<TQMVCharRunBreak>(this, acrbMarker);
  // The id is set before placing, so the marker is complete when the list first reports it.
  r->SetId(AId);
  return Place(AIndex, std::move(r));
}

TQMVCharRunGraphic* TQMVCharRuns::AddGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic) {
  return InsertGraphic(-1, std::move(AGraphic));
}
TQMVCharRunGraphic* TQMVCharRuns::InsertGraphic(int AIndex, std::unique_ptr<TQMVGraphicObj> AGraphic) {
  auto r = std::make_unique<TQMVCharRunGraphic>(this, std::move(AGraphic));
  // The graphic points back to its run. Moving the unique_ptr into the list leaves the run's
  // address unchanged, so this stays valid.
  if (r->Graphic()) r->Graphic()->SetOwner(r.get());
  return Place(AIndex, std::move(r));
}
TQMVCharRunGraphic* TQMVCharRuns::AddGraphic(TQMVPicture* APicture) { return InsertGraphic(-1, APicture); }
TQMVCharRunGraphic* TQMVCharRuns::InsertGraphic(int AIndex, TQMVPicture* APicture) {
  return InsertGraphic(AIndex, std::make_unique<TQMVGraphicPicture>(APicture));
}

TQMVCharRunPicture* TQMVCharRuns::AddPicture(TStream* AStream, TQMVPictureType APictType) {
  return InsertPicture(-1, AStream, APictType);
}
TQMVCharRunPicture* TQMVCharRuns::InsertPicture(int AIndex, TStream* AStream, TQMVPictureType APictType) {
  return Place(AIndex, std::make_unique<TQMVCharRunPicture>(this, AStream, APictType));
}
TQMVCharRunPicture* TQMVCharRuns::AddPicture(const UString& AFilename) { return InsertPicture(-1, AFilename); }
TQMVCharRunPicture* TQMVCharRuns::InsertPicture(int AIndex, const UString& AFilename) {
  const TQMVPictureType t = PictureTypeFromExt(FileExt(AFilename));
  if (t == aptUnknown) return Place(AIndex, std::make_unique<TQMVCharRunPicture>(this, nullptr, aptUnknown));
  // The stream closes when this method returns, so the run has to read what it needs in its
  // constructor.
  TFileStream stream(ToUtf8(AFilename), TFileMode::fmOpenRead);
  return Place(AIndex, std::make_unique<TQMVCharRunPicture>(this, &stream, t));
}

namespace {

// Makes all four note kinds from two flags, set before the run is listed: AddEndnoteRef passes
// true and true, AddFootnote false and false.
std::unique_ptr<TQMVCharRunFootnote> NewNote(TQMVCharRuns* AParent, bool AIsRef, bool AEndnote) {
  auto r = std::make_unique<TQMVCharRunFootnote>(AParent);
  r->SetIsRef(AIsRef);
  r->MakeEndnote(AEndnote);
  return r;
}

}  // namespace

TQMVCharRunFootnote* TQMVCharRuns::AddFootnote() { return Place(-1, NewNote(this, false, false)); }
TQMVCharRunFootnote* TQMVCharRuns::InsertFootnote(int AIndex) { return Place(AIndex, NewNote(this, false, false)); }
TQMVCharRunFootnote* TQMVCharRuns::AddFootnoteRef() { return Place(-1, NewNote(this, true, false)); }
TQMVCharRunFootnote* TQMVCharRuns::InsertFootnoteRef(int AIndex) { return Place(AIndex, NewNote(this, true, false)); }
TQMVCharRunFootnote* TQMVCharRuns::AddEndnote() { return Place(-1, NewNote(this, false, true)); }
TQMVCharRunFootnote* TQMVCharRuns::InsertEndnote(int AIndex) { return Place(AIndex, NewNote(this, false, true)); }
TQMVCharRunFootnote* TQMVCharRuns::AddEndnoteRef() { return Place(-1, NewNote(this, true, true)); }
TQMVCharRunFootnote* TQMVCharRuns::InsertEndnoteRef(int AIndex) { return Place(AIndex, NewNote(this, true, true)); }

TQMVCharRunHyperlink* TQMVCharRuns::AddHyperlink(const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink) {
  return InsertHyperlink(-1, ACHPX, AHyperlink);
}
TQMVCharRunHyperlink* TQMVCharRuns::InsertHyperlink(int AIndex, const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink) {
  return Place(AIndex, std::make_unique<TQMVCharRunHyperlink>(this, ACHPX, AHyperlink));
}

TQMVCharRunSimpleField* TQMVCharRuns::AddSimpleField(const TQMVCHPX* ACHPX, TQMVSimpleField* ASimpField,
                                                     bool AOwnsField) {
  return InsertSimpleField(-1, ACHPX, ASimpField, AOwnsField);
}
TQMVCharRunSimpleField* TQMVCharRuns::InsertSimpleField(int AIndex, const TQMVCHPX* ACHPX,
                                                        TQMVSimpleField* ASimpField, bool AOwnsField) {
  return Place(AIndex, std::make_unique<TQMVCharRunSimpleField>(this, ACHPX, ASimpField, AOwnsField));
}

TQMVCharRunLinked* TQMVCharRuns::AddLinked(const TQMVCHPX* ACHPX, TQMVMarkup* AField, TQVCharRunLinkedType AType) {
  return Place(-1, std::make_unique<TQMVCharRunLinked>(this, ACHPX, AField, AType));
}
// Takes no properties, unlike AddLinked; a caller that wants some must set them on the returned
// run.
TQMVCharRunLinked* TQMVCharRuns::InsertLinked(TQMVMarkup* AField, int AIndex, TQVCharRunLinkedType AType) {
  return Place(AIndex, std::make_unique<TQMVCharRunLinked>(this, nullptr, AField, AType));
}
TQMVCharRunLinked* TQMVCharRuns::AddLinked(const TQMVCHPX* ACHPX, TQMVComplexField* AField) {
  return Place(-1, std::make_unique<TQMVCharRunLinked>(this, ACHPX, AField));
}
TQMVCharRunLinked* TQMVCharRuns::InsertLinked(TQMVComplexField* AField, int AIndex) {
  return Place(AIndex, std::make_unique<TQMVCharRunLinked>(this, nullptr, AField));
}
TQMVCharRunLinked* TQMVCharRuns::AddLinked(const TQMVCHPX* ACHPX, TQMVLogPara* APara) {
  return Place(-1, std::make_unique<TQMVCharRunLinked>(this, ACHPX, APara));
}
TQMVCharRunLinked* TQMVCharRuns::InsertLinked(TQMVLogPara* APara, int AIndex) {
  return Place(AIndex, std::make_unique<TQMVCharRunLinked>(this, nullptr, APara));
}

// ---- sequences -------------------------------------------------------------------------

namespace {

// Runs outside any document number their bookmarks from here.
std::atomic<int32_t> G_TOCCounter{0};

}  // namespace

// The five runs are appended in the order a complex field needs: the instruction stands between
// begin and separate, the shown result between separate and end. The list owns the returned run.
TQMVCharRunFldChar* TQMVCharRuns::AddComplexField(const UString& AText, const UString& ACode) {
  auto* begin = Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr));
  begin->SetFldCharType(acrfctBegin);
  Place(-1, std::make_unique<TQMVCharRunInstrText>(this, nullptr))->SetInstrText(u" " + ACode + u" ");
  Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr))->SetFldCharType(acrfctSeparate);
  Add()->SetRawText(AText);
  Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr))->SetFldCharType(acrfctEnd);
  return begin;
}

// Leaves the field open: append the entries with AddTOCItem, then close it with EndTOC. AText is
// not used.
TQMVCharRunFldChar* TQMVCharRuns::BeginTOC(const UString& /*AText*/, const UString& ACode) {
  auto* begin = Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr));
  begin->SetFldCharType(acrfctBegin);
  Place(-1, std::make_unique<TQMVCharRunInstrText>(this, nullptr))->SetInstrText(u" TOC " + ACode + u" ");
  Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr))->SetFldCharType(acrfctSeparate);
  return begin;
}

// Advances the counter although the method is const, so two calls never give the same number in a
// row, even if the first name is not used. Number 7 gives "_Toc00000007".
UString TQMVCharRuns::NextTOCName() const {
  const TQMVBookmarks* bookmarks = FRootData ? FRootData->GetBookmarks() : nullptr;
  for (;;) {
    // With a root data the number comes from there; without one, from the atomic counter shared by
    // all such lists.
    const int32_t n = FRootData ? FRootData->NextTOCNumber() : ++G_TOCCounter;
    UString name = Format(u"_Toc%.8d", {n});
    // A loaded document may already hold this name: take the next one.
    if (!bookmarks || !bookmarks->Find(name)) return name;
  }
}

// Each entry holds a complete field of its own, nested in the one BeginTOC opened. Only the name
// is made here; no bookmark is created, so the caller has to put one with this name at the target.
TQMVCharRunFldChar* TQMVCharRuns::AddTOCItem(const UString& AText) {
  Add()->SetRawText(AText);
  AddTab();
  auto* begin = Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr));
  begin->SetFldCharType(acrfctBegin);
  const UString name = NextTOCName();
  auto* instr = Place(-1, std::make_unique<TQMVCharRunInstrText>(this, nullptr));
  // The name is kept as the id as well as in the instruction, so it can be read without parsing
  // the text.
  instr->SetInstrId(name);
  instr->SetInstrText(u" PAGEREF " + name + u" \\h ");
  Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr))->SetFldCharType(acrfctSeparate);
  // The "0" stands where the page number goes.
  Add()->SetRawText(u"0");
  Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr))->SetFldCharType(acrfctEnd);
  return begin;
}

// Ends the field opened by BeginTOC; call it once, after the last entry.
TQMVCharRunFldChar* TQMVCharRuns::EndTOC() {
  auto* end = Place(-1, std::make_unique<TQMVCharRunFldChar>(this, nullptr));
  end->SetFldCharType(acrfctEnd);
  return end;
}

// ---- copying and moving -----------------------------------------------------------------------

std::unique_ptr<TQMVCharRun> TQMVCharRuns::CreateSame(const TQMVCharRun& ACR) {
  std::unique_ptr<TQMVCharRun> r;
  // Remembered here and cloned at the end, so the copy never shares a revision object with its
  // source.
  const TQMVRevisionData* revision = ACR.Revision();
  switch (ACR.Type_()) {
    case acrtText:
    case acrtFldChar:
    case acrtInstrText:
      r = std::make_unique<TQMVCharRun>(this, nullptr);
      break;
    case acrtTab:
      r = std::make_unique<TQMVCharRunTab>(this);
      break;
    case acrtBreak:
      r = std::make_unique<TQMVCharRunBreak>(this, static_cast<const TQMVCharRunBreak&>(ACR).BreakType());
      break;
    case acrtGraphic: {
      const TQMVGraphicObj* g = static_cast<const TQMVCharRunGraphic&>(ACR).Graphic();
      auto gr = std::make_unique<TQMVCharRunGraphic>(this, g ? g->CreateSame(nullptr, nullptr) : nullptr);
      // The cloned graphic is made without an owner and gets the new run as its owner here.
      if (gr->Graphic()) gr->Graphic()->SetOwner(gr.get());
      r = std::move(gr);
      break;
    }
    case acrtPicture:
      // Only the kind is made here; Append calls Assign next to bring over the content.
      r = std::make_unique<TQMVCharRunPicture>(this, nullptr, aptUnknown);
      break;
    case acrtHyperlink: {
      const TQMVHyperlink* src = static_cast<const TQMVCharRunHyperlink&>(ACR).Hyperlink();
      TQMVHyperlink* h = nullptr;
      if (src) {
        TQMVHyperlinks* table = FRootData ? FRootData->GetHyperlinks() : nullptr;
        if (table) {
          // Looked up by address in this list's own document, so copying several runs with one
          // link adds a single table entry. The tooltip is set only on a new entry; an existing
          // one keeps its own.
          h = table->FindByAddress(src->Address());
          if (!h) {
            h = table->Add(src->Address(), src->Type_());
            h->SetTooltip(src->Tooltip());
          }
        } else {
          // With no table to add to, the copy refers to the source's own hyperlink object.
          h = const_cast<TQMVHyperlink*>(src);
        }
      }
      r = std::make_unique<TQMVCharRunHyperlink>(this, nullptr, h);
      break;
    }
    case acrtSimpleField: {
      const auto& sf = static_cast<const TQMVCharRunSimpleField&>(ACR);
      if (sf.OwnsField() && sf.SimpField()) {
        // An owning run gets a field of its own, built from the instruction and then filled.
        // Sharing the source's would have both runs delete it.
        std::unique_ptr<TQMVSimpleField> field = CreateSimpleField(sf.SimpField()->InstrText());
        field->Assign(*sf.SimpField());
        r = std::make_unique<TQMVCharRunSimpleField>(this, nullptr, field.release(), true);
      } else {
        const auto* prev = dynamic_cast<const TQMVCharRunSimpleField*>(ACR.Prev());
        // A run without a field of its own can only continue a simple field, so one at the start
        // of a list or after another kind is an error.
        if (!prev) throw EQMVError(u"Unhandled char run");
        r = std::make_unique<TQMVCharRunSimpleField>(this, nullptr, prev->SimpField(), false);
        revision = prev->Revision();
      }
      break;
    }
    case acrtLinked:
      if (static_cast<const TQMVCharRunLinked&>(ACR).LinkedType() == acrltBookmark)
        r = std::make_unique<TQMVCharRunLinked>(this, nullptr, static_cast<TQMVMarkup*>(nullptr), acrltBookmark);
      else
        r = std::make_unique<TQMVCharRun>(this, nullptr);
      break;
    case acrtFootnote:
    case acrtFootnoteRef:
      r = std::make_unique<TQMVCharRunFootnote>(this);
      break;
    default:
      throw EQMVError(u"Unhandled char run");
  }
  if (revision) r->FRevision = revision->Clone();
  return r;
}

void TQMVCharRuns::Append(const TQMVCharRuns& CRS) {
  // Appending to itself would never end, as the count would grow with each step.
  if (&CRS == this) throw EQMVError(u"Can not append a run list to itself");
  // Puts the renumbering off to the end, so it is not repeated for each run.
  TQMVIndexObjectListUpdate update(*this);
  for (int i = 0; i < CRS.Count(); ++i) {
    const TQMVCharRun* src = CRS.Items(i);
    std::unique_ptr<TQMVCharRun> r = CreateSame(*src);
    TQMVCharRun* placed = Place(-1, std::move(r));
    // Has to come before the next Place, which works out the next start position from this run's
    // length.
    placed->Assign(*src);
  }
}

void TQMVCharRuns::Assign(const TQMVCharRuns& ARuns) {
  // Without this check, assigning a list to itself would empty it.
  if (&ARuns == this) return;
  {
    // The old runs go through RemoveAt, so chains are repaired and the owner is told. The block
    // ends this update before Append starts its own.
    TQMVIndexObjectListUpdate update(*this);
    while (Count() > 0) RemoveAt(Count() - 1);
  }
  Append(ARuns);
}

// The run objects themselves change lists, so pointers to them and links between them stay valid,
// unlike with Append, which copies.
void TQMVCharRuns::Add(TQMVCharRuns& ACRs) {
  if (&ACRs == this) return;
  TQMVIndexObjectListUpdate update(*this);
  while (ACRs.Count() > 0) Place(-1, ACRs.Detach(0));
  ACRs.Reindex();
}

// With 5 runs and a source index of 3, runs 3 and 4 go to ADest in that order and 0 to 2 stay. An
// index at or past the end moves nothing.
void TQMVCharRuns::Move(int ASourceIndex, TQMVCharRuns& ADest) {
  if (&ADest == this || ASourceIndex < 0) return;
  // The remaining runs here keep their numbers; ADest renumbers once.
  TQMVIndexObjectListUpdate update(ADest);
  while (Count() > ASourceIndex) ADest.Place(-1, Detach(ASourceIndex));
}

// Neither BeforeRemove nor the owner is called, so the run keeps its chain partners: it is being
// moved, not deleted. Unless it was the last run, those after it hold old positions until the
// caller renumbers.
std::unique_ptr<TQMVCharRun> TQMVCharRuns::Detach(int AIndex) {
  TQMVCharRun* r = Items(AIndex);
  FNoRenumber = true;
  std::unique_ptr<TQMVCharRun> out = TBase::Extract(r);
  FNoRenumber = false;
  // Marks the run as in no list; its parent pointer still names this one until Place sets a new
  // one.
  out->FListed = false;
  return out;
}

TQMVCharRunHyperlink* TQMVCharRuns::MakeHyperlink(TQMVHyperlink* AHyperlink, int AIndex) {
  TQMVCharRun* old = Items(AIndex);
  // Built before the old run is removed, because its properties and text are read from that run,
  // which RemoveAt frees.
  auto r = std::make_unique<TQMVCharRunHyperlink>(this, old->CHPX(), AHyperlink);
  r->FText = old->FText;  // the stored text: the shown case is only a view
  {
    TQMVIndexObjectListUpdate update(*this);
    // Uses RemoveAt rather than Delete, so a read-only run is replaced too. Placing at the same
    // index then puts the new run where the old one stood.
    RemoveAt(AIndex);
  }
  return Place(AIndex, std::move(r));
}

// ---- deleting ------------------------------------------------------------------------------

void TQMVCharRuns::RemoveAt(int AIndex, TQMVCharRun* AInto, int32_t AOffset) {
  TQMVCharRun* r = Items(AIndex);
  // Comes first, while the run is still listed and its partners can be reached, so that the chain
  // is joined or the markup handed on.
  r->BeforeRemove();
  // The document hears of it before the run is freed. After a merge, AInto and AOffset tell where
  // the text now is, so that references can follow it.
  if (FRootData) FRootData->RunRemoving(r, AInto, AOffset);
  if (FOwner) FOwner->CharRunChanging(*r, acrcDeleted);
  // Cleared before the free, so the run no longer counts as listed while it is destroyed.
  r->FListed = false;
  TBase::Delete(AIndex);
  // Sent after the run is gone, hence with the list and not the run.
  if (FOwner) FOwner->CharRunRemoved(*this);
}

void TQMVCharRuns::Delete(int AIndex) {
  TQMVCharRun* r = Items(AIndex);
  // Callers that loop must compare Count before and after, as _DeleteLinked does, since nothing
  // else shows that the run stayed.
  if (r->ReadOnlyActive()) return;
  // The owner is told while the chain is still whole, before RemoveAt takes the link out of it.
  if (FOwner && r->Type_() == acrtLinked) FOwner->LinkedCharRunDeleting(*r);
  RemoveAt(AIndex);
}

void TQMVCharRuns::RemoveAll() {
  // Going from the end, the later links of a chain lying in this list go before its first, so the
  // markup stays put until its own link is removed.
  TQMVIndexObjectListUpdate update(*this);
  while (Count() > 0) RemoveAt(Count() - 1);
}

namespace {

// Raises for a run that is not a link, before its callers have changed anything.
TQMVCharRunLinked& LinkedAt(const TQMVCharRuns& ARuns, int AIndex) {
  auto* l = dynamic_cast<TQMVCharRunLinked*>(ARuns.Items(AIndex));
  if (!l) throw EQMVError(u"Char run is not linked");
  return *l;
}

}  // namespace

// Works from the last link back to the first, so the markup is not handed from link to link but
// freed with the first one.
void TQMVCharRuns::_DeleteLinked(int AIndex) {
  TQMVCharRunLinked* link = LinkedAt(*this, AIndex).GetLast();
  while (link) {
    // Read before the deletion, which frees the link and clears its pointers.
    TQMVCharRunLinked* prev = link->LinkedPrev();
    if (link->Parent() == this && link->Index() >= 0) {
      const int before = Count();
      Delete(link->Index());
      if (Count() == before) break;  // refused under protection: keep the rest whole
    } else if (link->Parent() && link->Index() >= 0) {
      // Goes through the other list's own Delete, so that list is renumbered and its owner told.
      link->Parent()->Delete(link->Index());  // a link in another paragraph's list
    }
    link = prev;
  }
}

void TQMVCharRuns::DeleteLinkedAndContent(int AIndex) {
  TQMVCharRunLinked& link = LinkedAt(*this, AIndex);
  TQMVCharRunLinked* first = link.GetFirst();
  TQMVCharRunLinked* last = link.GetLast();
  // Both ends must lie here; a chain that leaves the paragraph ends here.
  const int i1 = first->Parent() == this && first->Index() >= 0 ? first->Index() : 0;
  // In a list of 8 runs, a chain that starts at 3 and ends in another paragraph loses runs 3 to 7
  // here; one that started in an earlier paragraph loses everything from run 0 up to its last
  // link.
  const int i2 = last->Parent() == this && last->Index() >= 0 ? last->Index() : Count() - 1;
  TQMVIndexObjectListUpdate update(*this);
  // Backwards, so the indexes still to be visited do not shift. RemoveAt does not ask about
  // read-only, so such runs go as well.
  for (int i = i2; i >= i1; --i) RemoveAt(i);
}

std::unique_ptr<TQMVGraphicObj> TQMVCharRuns::SnatchGraphic(TQMVGraphicObj* AGraphic) {
  for (int i = 0; i < Count(); ++i) {
    auto* g = dynamic_cast<TQMVCharRunGraphic*>(Items(i));
    if (g && AGraphic && g->Graphic() == AGraphic) {
      // Taken out before the run is removed, or the graphic would be freed with it. The caller now
      // owns it.
      std::unique_ptr<TQMVGraphicObj> obj = g->TakeGraphic();
      RemoveAt(i);
      return obj;
    }
  }
  return nullptr;
}

// ---- whole list ------------------------------------------------------------------------------

int32_t TQMVCharRuns::TextLength() const {
  int32_t n = 0;
  for (int i = 0; i < Count(); ++i) {
    const TQMVCharRun* r = Items(i);
    // Breaks, markers and field codes take up positions but are not text: a text run of 5, a
    // linked marker and a text run of 3 give 8. Other kinds count with their full length.
    switch (r->Type_()) {
      case acrtBreak:
      case acrtLinked:
      case acrtFldChar:
      case acrtInstrText:
        break;
      default:
        n += r->Len();
    }
  }
  return n;
}

void TQMVCharRuns::AddRevision(const TQMVRevisionData& ARevision) {
  for (int i = 0; i < Count(); ++i) Items(i)->AddRevision(ARevision.Clone());
}

// Works directly on each run's own property list, and a run without one is skipped rather than
// given one.
void TQMVCharRuns::ClearMisspelled() {
  for (int i = 0; i < Count(); ++i) {
    TQMVCharRun* r = Items(i);
    if (!r->CHPX()) continue;
    // Absent reads False; removing the item lets an emptied list go.
    r->CHPX()->Remove(qmciMisspelled);
    r->DeleteCHPXIfEmpty();
  }
}

}  // namespace qmv
