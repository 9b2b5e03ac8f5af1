// The base run: text, properties, revisions, merging tests, cloning.
#include "document/runs/QMVCharRun.h"

#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFramework.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/QMVTextUtils.h"

namespace qmv {

// The properties are copied, so the caller keeps its list. A null or empty one leaves FCHPX null,
// which means that the run has no formatting of its own.
TQMVCharRun::TQMVCharRun(TQMVCharRuns* AParent, const TQMVCHPX* List) : FParent(AParent) {
  if (List && List->Count() > 0) FCHPX = CopyCHPX(*List);
  MarkDirty();
}

TQMVCharRun::~TQMVCharRun() = default;

// Null for a run without a list, so callers test the result.
TQMVRootData* TQMVCharRun::RootData() const { return FParent ? FParent->RootData() : nullptr; }

// ---- kind tests ----------------------------------------------------------

bool TQMVCharRun::IsAtom() const {
  // The three text-like kinds are named here, so a new run type counts as an atom until it is
  // added to the test.
  const TQMVCharRunType t = Type_();
  return t != acrtText && t != acrtHyperlink && t != acrtSimpleField;
}

bool TQMVCharRun::IsTextLike() const { return !IsAtom(); }

// Layout asks these of every run it meets: the kind comes from Type_(), one
// virtual call, instead of a dynamic_cast (every kind is its own class).
namespace {
const TQMVCharRunBreak* AsBreak(const TQMVCharRun* R) {
  return R->Type_() == acrtBreak ? static_cast<const TQMVCharRunBreak*>(R) : nullptr;
}
const TQMVCharRunFootnote* AsNote(const TQMVCharRun* R) {
  // Notes and the reference marks to them share one class, and the type alone does not tell
  // footnote from endnote. The four tests below do so through IsRef and GetIsEndnote, and for a
  // note run exactly one of them is true.
  const TQMVCharRunType t = R->Type_();
  return t == acrtFootnote || t == acrtFootnoteRef ? static_cast<const TQMVCharRunFootnote*>(R) : nullptr;
}
}  // namespace

bool TQMVCharRun::IsLineBreak() const {
  const auto* b = AsBreak(this);
  return b && b->BreakType() == acrbtLineBreak;
}

bool TQMVCharRun::IsPageBreak() const {
  const auto* b = AsBreak(this);
  return b && b->BreakType() == acrbtPageBreak;
}

bool TQMVCharRun::IsFootnote() const {
  const auto* f = AsNote(this);
  return f && !f->IsRef() && !f->GetIsEndnote();
}

bool TQMVCharRun::IsEndnote() const {
  const auto* f = AsNote(this);
  return f && !f->IsRef() && f->GetIsEndnote();
}

bool TQMVCharRun::IsFootnoteRef() const {
  const auto* f = AsNote(this);
  return f && f->IsRef() && !f->GetIsEndnote();
}

bool TQMVCharRun::IsEndnoteRef() const {
  const auto* f = AsNote(this);
  return f && f->IsRef() && f->GetIsEndnote();
}

// True for the run that opens a complex field but not for its other linked runs, so counting these
// runs counts fields.
bool TQMVCharRun::IsComplexField() const {
  auto* l = dynamic_cast<const TQMVCharRunLinked*>(this);
  return l && l->LinkedType() == acrltComplexField && l->Position() == acrlpFirst;
}

// ---- neighbours ------------------------------------------------------------

TQMVCharRun* TQMVCharRun::Next() const { return FParent && Index() >= 0 ? FParent->Next(this) : nullptr; }
// Like Next, gives null while the run has a parent but no index, that is, before it is inserted.
// First and Last need the parent alone.
TQMVCharRun* TQMVCharRun::Prev() const { return FParent && Index() >= 0 ? FParent->Prev(this) : nullptr; }
TQMVCharRun* TQMVCharRun::First() const { return FParent ? FParent->First() : nullptr; }
TQMVCharRun* TQMVCharRun::Last() const { return FParent ? FParent->Last() : nullptr; }

// ---- text --------------------------------------------------------------------

UString TQMVCharRun::GetText() const {
  // Small capitals keep the letters as typed: the painter draws lower-case
  // letters as reduced capitals.
  if (FCHPX && FCHPX->GetAllCaps()) return AnsiUpperCase(FText);
  return FText;
}

// Uses the letters as typed, without the capitals that GetText applies. A line or page break
// counts as two characters here, and any other atom gives nothing.
UString TQMVCharRun::PlainText() const {
  if (IsTextLike()) return FText;
  if (IsLineBreak() || IsPageBreak()) return u"\r\n";
  return UString();
}

void TQMVCharRun::MarkDirty() {
  if (FParent) FParent->FireDirty();
}

// SetText, SetRawText and DeleteChars all store through here. The text is replaced before Sync, so
// the list sees the new length, and a run not yet in a list skips that step.
void TQMVCharRun::StoreText(UString S) {
  FText = std::move(S);
  if (FParent && Index() >= 0) FParent->Sync(Index());
  MarkDirty();
}

// A run under enforced protection ignores the call without an error; a caller that must know asks
// ReadOnlyActive first.
void TQMVCharRun::SetText(const UString& S) {
  if (ReadOnlyActive()) return;
  StoreText(S);
}

void TQMVCharRun::SetText(UString&& S) {
  if (ReadOnlyActive()) return;
  StoreText(std::move(S));
}

// Skips the read-only test that SetText makes.
void TQMVCharRun::SetRawText(const UString& S) { StoreText(S); }

void TQMVCharRun::Append(const UString& S) {
  FText += S;
  MarkDirty();
}

// AIndex counts from 1. The result is the number of characters from AIndex to the old end, not the
// number removed: with ten characters, AIndex 4 and ACount 2 it is 10 - 4 + 1 = 7. A protected run
// returns 0.
int32_t TQMVCharRun::DeleteChars(int32_t AIndex, int32_t ACount) {
  if (ReadOnlyActive()) return 0;
  const int32_t before = Len();
  UString s = FText;
  qmv::Delete(s, AIndex, ACount);
  StoreText(std::move(s));
  return before - AIndex + 1;
}

// Turns document positions into a 1-based index, with ACP2 excluded. For a run that starts at 5,
// positions 7 to 10 give Copy(FText, 3, 3). The 64-bit arithmetic keeps extreme positions from
// overflowing.
UString TQMVCharRun::CopyText(int32_t ACP1, int32_t ACP2) const {
  return Copy(FText, int64_t{ACP1} - FStartPos + 1, int64_t{ACP2} - ACP1);
}

char16_t TQMVCharRun::CPGetChar(int32_t Position) const {
  const int64_t i = int64_t{Position} - FStartPos;
  const UString shown = GetText();
  // The text shown may differ in length from the stored one after the change to capitals, so the
  // index is checked against both.
  if (i < 0 || i >= static_cast<int64_t>(shown.size()) || i >= Len()) return u'\0';
  return shown[static_cast<size_t>(i)];
}

// Moves P past the rest of the current word and the white space after it. In "ab  cd" starting at
// 1, P goes from 1 to 5 and the result is true. If the run ends first, P is left at its end and
// false tells the caller to go on in the next run; a P outside the run is not changed.
bool TQMVCharRun::ScanCharNext(int32_t& P) const {
  if (FText.empty() || P < FStartPos || P >= EndPos()) return false;
  int64_t i = int64_t{P} - FStartPos;
  const int64_t n = Len();
  while (i < n && !CharIsWhitespace(FText[static_cast<size_t>(i)])) ++i;
  while (i < n && CharIsWhitespace(FText[static_cast<size_t>(i)])) ++i;
  P = static_cast<int32_t>(FStartPos + i);
  return i < n;
}

void TQMVCharRun::SetReadOnly(bool AValue) {
  FFlags = AValue ? (FFlags | acrfReadOnly) : (FFlags & ~acrfReadOnly);
}

void TQMVCharRun::SetDoNotCopy(bool AValue) {
  FFlags = AValue ? (FFlags | acrfDoNotCopy) : (FFlags & ~acrfDoNotCopy);
}

// The flag by itself blocks nothing: it takes effect while the document's protection is enforced.
// A run without root data or document settings can therefore be edited.
bool TQMVCharRun::ReadOnlyActive() const {
  if (!ReadOnly()) return false;
  const TQMVRootData* root = RootData();
  return root && root->GetDOP() && root->GetDOP()->GetProtection().GetEnforcement();
}

// ---- properties ---------------------------------------------------------------

std::unique_ptr<TQMVCHPX> TQMVCharRun::CopyCHPX(const TQMVCHPX& List) const {
  // The copy is tied to the master record of this run's document, which need not be the one List
  // came from.
  const TQMVRootData* root = RootData();
  auto list = std::make_unique<TQMVCHPX>(root ? root->GetMasterCHP() : nullptr);
  list->Assign(&List, nullptr);
  return list;
}

void TQMVCharRun::FreeCHPX() {
  // The revision inside the list has to be told while it still exists, because the reset below
  // frees it along with the list.
  if (FCHPX && FCHPX->GetRevision()) FCHPX->GetRevision()->NotifyDeleted();
  FCHPX.reset();
}

void TQMVCharRun::SetCHPX(const TQMVCHPX* List) {
  std::unique_ptr<TQMVCHPX> copy = List ? CopyCHPX(*List) : nullptr;  // List may be our own
  FreeCHPX();
  FCHPX = std::move(copy);
}

// May return the master record's list, which runs without formatting of their own share. To change
// one run, take the list from AddCHPX instead, or the change reaches the others too.
TQMVCHPX* TQMVCharRun::GetValidCHPX() const {
  if (FCHPX) return FCHPX.get();
  const TQMVRootData* root = RootData();
  return root && root->GetMasterCHP() ? &root->GetMasterCHP()->GetCHPX() : nullptr;
}

// Creates an empty list on first use, so the result is never null and belongs to this run.
TQMVCHPX* TQMVCharRun::AddCHPX() {
  if (!FCHPX) {
    const TQMVRootData* root = RootData();
    FCHPX = std::make_unique<TQMVCHPX>(root ? root->GetMasterCHP() : nullptr);
  }
  return FCHPX.get();
}

void TQMVCharRun::DeleteCHPX() { FreeCHPX(); }

void TQMVCharRun::DeleteCHPXIfEmpty() {
  if (!FCHPX) return;
  // A list whose one entry is a revision carries no formatting and counts as empty; FreeCHPX
  // notifies that revision before it goes.
  if (FCHPX->Count() == 0 || (FCHPX->Count() == 1 && FCHPX->GetItems(0)->Id == qmciRevision)) FreeCHPX();
}

void TQMVCharRun::InheritNextCHPXIfNil() {
  const TQMVCharRun* n = Next();
  if (!FCHPX && n && n->FCHPX) FCHPX = CopyCHPX(*n->FCHPX);
}

void TQMVCharRun::InheritPrevCHPXIfNil() {
  const TQMVCharRun* p = Prev();
  if (!FCHPX && p && p->FCHPX) FCHPX = CopyCHPX(*p->FCHPX);
}

// Builds the font from the most general source to the most particular: master record, table
// styles, paragraph style, paragraph properties, then the run's own. The order matters because a
// later source overrides an earlier one, so a size set on the run replaces that of the paragraph
// style.
void TQMVCharRun::SetupFontData(TQMVFontDataDoc& AFontData, const TQMVPAPX* APAPX,
                                const std::vector<const TQMVCHPX*>* ATableCHPX) const {
  const TQMVRootData* root = RootData();
  // Every run starts a resolution of its own: without a master record the
  // record is cleared, or the colour of the run before would stay.
  if (root && root->GetMasterCHP())
    AFontData.Apply(*root->GetMasterCHP());
  else
    AFontData.Clear();
  // A table style sits under the paragraph's style, as in the word processor.
  if (ATableCHPX)
    for (const TQMVCHPX* C : *ATableCHPX) AFontData.Apply(*C);
  if (APAPX && APAPX->GetStyle()) AFontData.Apply(*APAPX->GetStyle());
  if (APAPX && APAPX->GetCHPX()) AFontData.Apply(*APAPX->GetCHPX());
  if (FCHPX) AFontData.Apply(*FCHPX);
}

// ---- revisions ----------------------------------------------------------------

TQMVRevisionData* TQMVCharRun::RevisionCHPX() const { return FCHPX ? FCHPX->GetRevision() : nullptr; }

// The old revision is notified and freed first. A null argument stores a default record, so the
// run has a revision afterwards in either case.
void TQMVCharRun::AddRevision(std::unique_ptr<TQMVRevisionData> ARevision) {
  RemoveRevision();
  FRevision = ARevision ? std::move(ARevision) : std::make_unique<TQMVRevisionData>();
}

void TQMVCharRun::RemoveRevision() {
  if (FRevision) FRevision->NotifyDeleted();
  FRevision.reset();
}

bool TQMVCharRun::HasAnyRevision(TQMVRevisionType AType) const {
  // The run's own revision comes before the one in its property list, and just the one chosen is
  // compared with AType. artUnknown accepts either, whatever its type.
  const TQMVRevisionData* rev = FRevision ? FRevision.get() : RevisionCHPX();
  if (!rev) return false;
  return AType == artUnknown || rev->GetRevType() == AType;
}

bool TQMVCharRun::HasEnabledRevision() const { return FRevision && FRevision->GetEnabled(); }

// Notifies both revisions but frees neither, so the run stays whole for whoever takes it out of
// the list.
void TQMVCharRun::BeforeRemove() {
  if (FRevision) FRevision->NotifyDeleted();
  if (RevisionCHPX()) RevisionCHPX()->NotifyDeleted();
}

// ---- merging tests --------------------------------------------------------------

namespace {

// Two runs agree when neither has a revision or when both have and the two can be combined; a
// revision on one side alone keeps them apart.
bool RevisionsAgree(const TQMVCharRun& A, const TQMVCharRun& B) {
  if (!A.Revision() && !B.Revision()) return true;
  return A.Revision() && B.Revision() && A.Revision()->CanCombine(*B.Revision());
}

}  // namespace

// Simple fields are text-like but are not merged. Formatting is not compared here, so a true
// result says nothing about equal properties.
bool TQMVCharRun::CanCombine(const TQMVCharRun& ACR) const {
  return Type_() == ACR.Type_() && (Type_() == acrtText || Type_() == acrtHyperlink) && RevisionsAgree(*this, ACR);
}

// Asks whether this run could give way to its left neighbour: both must be free of revisions, and
// the neighbour must not be a linked run, which marks the edge of some markup.
bool TQMVCharRun::CanCombineLeft() const {
  if (IsAtom() || FRevision) return false;
  const TQMVCharRun* p = Prev();
  return p && p->Type_() != acrtLinked && !p->FRevision;
}

bool TQMVCharRun::CanCombineRight() const {
  if (IsAtom() || FRevision) return false;
  const TQMVCharRun* n = Next();
  return n && n->Type_() != acrtLinked && !n->FRevision;
}

// ACR is not checked to be the left neighbour, so the caller has to pass it. The one-sided tests
// refuse a run with a revision, so matching revisions, which CanCombine alone would accept, do not
// pass here.
bool TQMVCharRun::CanCombineLeft(const TQMVCharRun& ACR) const {
  return CanCombine(ACR) && CanCombineLeft() && ACR.CanCombineRight();
}

bool TQMVCharRun::CanCombineRight(const TQMVCharRun& ACR) const {
  return CanCombine(ACR) && CanCombineRight() && ACR.CanCombineLeft();
}

// ---- cloning and assigning ------------------------------------------------------

std::unique_ptr<TQMVCharRun> TQMVCharRun::Clone() const {
  // The list creates the new run, so a run without one cannot be cloned.
  if (!FParent) throw EQMVError(u"Char run has no list");
  std::unique_ptr<TQMVCharRun> c = FParent->CreateSame(*this);
  // Copied through the clone, so that the list is tied to the clone's master record. The run's
  // revision and start position are not copied in this method.
  if (FCHPX) c->FCHPX = c->CopyCHPX(*FCHPX);
  c->FText = FText;
  c->FFlags = FFlags;
  if (auto* g = dynamic_cast<const TQMVCharRunGraphic*>(this)) {
    // CreateSame returns a run of the same kind, which is what makes this cast and those in the
    // branches below valid.
    auto* cg = static_cast<TQMVCharRunGraphic*>(c.get());
    if (cg->FGraphic && g->FGraphic) cg->FGraphic->Assign(*g->FGraphic);
    cg->FFullWidth = g->FFullWidth;
  } else if (auto* p = dynamic_cast<const TQMVCharRunPicture*>(this)) {
    static_cast<TQMVCharRunPicture*>(c.get())->FBitmap->Assign(*p->FBitmap);
  } else if (auto* b = dynamic_cast<const TQMVCharRunBreak*>(this)) {
    static_cast<TQMVCharRunBreak*>(c.get())->SetId(b->Id());
  }
  // The hyperlink clone holds its own use through CreateSame.
  return c;
}

std::unique_ptr<TQMVCharRun> TQMVCharRun::Clone(int32_t ACP1, int32_t ACP2) const {
  std::unique_ptr<TQMVCharRun> c = Clone();
  // The kinds listed keep their content whole, as a range of positions cannot cut them; for the
  // rest the text is narrowed to ACP1 up to, but not including, ACP2.
  switch (Type_()) {
    case acrtTab:
    case acrtBreak:
    case acrtLinked:
    case acrtFldChar:
    case acrtInstrText:
      break;
    default:
      c->FText = CopyText(ACP1, ACP2);
  }
  return c;
}

void TQMVCharRun::AssignBase(const TQMVCharRun& CR) {
  FText = CR.FText;
  FFlags = CR.FFlags;
  FStartPos = CR.FStartPos;
  std::unique_ptr<TQMVCHPX> list;
  if (CR.FCHPX) {
    const TQMVRootData* root = RootData();
    const TQMVRootData* srcRoot = CR.RootData();
    list = std::make_unique<TQMVCHPX>(root ? root->GetMasterCHP() : nullptr);
    TQMVStyles* styles = root ? root->GetStyles() : nullptr;
    TQMVStyles* srcStyles = srcRoot ? srcRoot->GetStyles() : nullptr;
    // Between documents with different style sheets, Assign gets both sheets so that style
    // references can be carried over; within one sheet they hold as they are.
    if (styles && srcStyles && styles != srcStyles)
      list->Assign(CR.FCHPX.get(), styles, srcStyles);
    else
      list->Assign(CR.FCHPX.get(), nullptr);
  }
  // The new list is complete before the old one is freed, so a failure while copying leaves the
  // old formatting in place.
  FreeCHPX();
  FCHPX = std::move(list);
  RemoveRevision();
  if (CR.FRevision) FRevision = CR.FRevision->Clone();
}

void TQMVCharRun::Assign(const TQMVCharRun& CR) {
  AssignBase(CR);
  // AssignBase took over the start position and text of CR, which need not fit this place in the
  // list, so the positions are worked out again.
  if (FParent) FParent->Reindex();
}

TQMVCharRunLinked* TQMVCharRun::InsertLinkedBefore(TQMVMarkup* AField, TQVCharRunLinkedType AType) {
  // Unlike Next and Prev, which answer null, this throws for a run outside a list, because there
  // is no index to insert at. The new run takes this run's index and pushes it one place on.
  if (!FParent || Index() < 0) throw EQMVError(u"Char run is not in a list");
  return FParent->InsertLinked(AField, Index(), AType);
}

TQMVCharRunLinked* TQMVCharRun::InsertLinkedAfter(TQMVMarkup* AField, TQVCharRunLinkedType AType) {
  if (!FParent || Index() < 0) throw EQMVError(u"Char run is not in a list");
  return FParent->InsertLinked(AField, Index() + 1, AType);
}

}  // namespace qmv
