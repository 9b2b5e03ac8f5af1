// The logical paragraph: lifetime, questions about its text, text
// extraction, navigation, insertion points, words and section ends.
#include "document/paragraphs/QMVLogPara.h"

#include <algorithm>

#include "document/commands/QMVFindReplace.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/QMVTextUtils.h"
#include "platform/QMVError.h"
#include "platform/text/QMVUnicode.h"

namespace qmv {

// ---- abstract bases

void QMVAbstractError() { throw EQMVError(u"Abstract error"); }

// Null when the item stands in no list or its list has no root data, so callers must check.
TQMVCHPX* TQMVLogParaItem::TempCHPX() const {
  return FParas && FParas->RootData() ? FParas->RootData()->GetTempCHPX() : nullptr;
}
TQMVPAPX* TQMVLogParaItem::TempPAPX() const {
  return FParas && FParas->RootData() ? FParas->RootData()->GetTempPAPX() : nullptr;
}
// These base versions throw, so an item kind that lacks one of them fails at the call instead of
// handing back an invented value.
UString TQMVLogParaItem::GetPlainText() const { QMVAbstractError(); }
UString TQMVLogParaItem::GetFileText() const { QMVAbstractError(); }
TQMVLogParaType TQMVLogParaItem::Type_() const { QMVAbstractError(); }
TQMVLogParaItem* TQMVLogParaItem::Clone(TQMVLogParas*) const { QMVAbstractError(); }
TQMVLogParaItem* TQMVLogParaItem::Clone(TQMVLogParas*, int32_t, int32_t) const { QMVAbstractError(); }
void TQMVLogParaItem::ClearRows() { QMVAbstractError(); }
void TQMVLogParaItem::FormatAll(const TQMVCHPX*) { QMVAbstractError(); }
void TQMVLogParaItem::FormatRange(const TQMVCHPX*, int32_t, int32_t) { QMVAbstractError(); }
void TQMVLogParaItem::FormatAllUncond(const TQMVCHPX*) { QMVAbstractError(); }
int32_t TQMVLogParaItem::EndOfParaPos() const { QMVAbstractError(); }
void TQMVLogParaItem::CombineCharRuns() { QMVAbstractError(); }
double TQMVLogParaItem::PixHeight() const { QMVAbstractError(); }
double TQMVLogParaItem::PixWidth() const { QMVAbstractError(); }

// The kind is checked before the cast, so asking a table for a paragraph throws and does not
// misread its memory.
TQMVLogPara* TQMVLogParaItem::AsPara() {
  if (!IsPara()) throw EQMVError(u"Para item is not para");
  return static_cast<TQMVLogPara*>(this);
}
TQMVTable* TQMVLogParaItem::AsTable() {
  if (!IsTable()) throw EQMVError(u"Para item is not table");
  return reinterpret_cast<TQMVTable*>(this);  // TQMVTable derives from this class
}

// The iterator's base versions throw too. A paragraph's navigation is passed on to its iterator,
// so a real one has to supply each move it is asked for.
void TQMVLogParaIterator::DoAddTextBox(TQMVLogPara*, TQMVGrTextBox*, TQMVGrTextBox*) { QMVAbstractError(); }
TQMVLogPara* TQMVLogParaIterator::FirstPara() { QMVAbstractError(); }
TQMVLogPara* TQMVLogParaIterator::LastPara() { QMVAbstractError(); }
TQMVLogPara* TQMVLogParaIterator::NextPara(TQMVLogParaItem*) { QMVAbstractError(); }
TQMVLogPara* TQMVLogParaIterator::PrevPara(TQMVLogParaItem*) { QMVAbstractError(); }
TQMVLogPara* TQMVLogParaIterator::NextRow(TQMVLogParaItem*) { QMVAbstractError(); }
TQMVLogPara* TQMVLogParaIterator::PrevRow(TQMVLogParaItem*) { QMVAbstractError(); }
TQMVTableCell* TQMVLogParaIterator::NextCell() { QMVAbstractError(); }
TQMVTableCell* TQMVLogParaIterator::PrevCell() { QMVAbstractError(); }
TQMVTableCell* TQMVLogParaIterator::NextCellDown() { QMVAbstractError(); }
TQMVTableCell* TQMVLogParaIterator::NextCellUp() { QMVAbstractError(); }
TQMVTableCell* TQMVLogParaIterator::NextCellLeft() { QMVAbstractError(); }
TQMVTableCell* TQMVLogParaIterator::NextCellRight() { QMVAbstractError(); }

// ---- lifetime

namespace {
// A free function because it is needed in the constructor's initialiser list, where the owner may
// be null.
TQMVRootData* RootOf(TQMVLogParas* AParas) { return AParas ? AParas->RootData() : nullptr; }
TQMVPAP* MasterPAPOf(TQMVLogParas* AParas) {
  TQMVRootData* root = RootOf(AParas);
  return root ? root->GetMasterPAP() : nullptr;
}
}  // namespace

// The run list is given the root data of the first owner here and uses it from then on for
// deletion events, whereas RootData() asks the present list each time. A null owner is allowed and
// leaves the paragraph without master properties.
TQMVLogPara::TQMVLogPara(TQMVLogParas* AOwner, TQMVLogParaIterator* AIterator)
    : TQMVLogParaItem(AOwner), FIterator(AIterator), FPAPX(MasterPAPOf(AOwner)), FCharRuns(RootOf(AOwner)) {
  FCharRuns.SetOwner(this);
  // A new paragraph is announced as dirty at once, provided its list has a handler.
  if (FParas && FParas->OnDirtyPara) FParas->OnDirtyPara(this);
}

// The runs are freed first (the last member) and tell nobody.
TQMVLogPara::~TQMVLogPara() { FCharRuns.SetOwner(nullptr); }

void TQMVLogPara::LinkedCharRunDeleting(TQMVCharRun& ACR) {
  // The document the paragraph was made in hears of it, as the runs were made there.
  TQMVRootData* root = FCharRuns.RootData();
  if (root && root->GetDeleteCREvent()) root->GetDeleteCREvent()(&ACR);
}

// Numbering text, name and frame share one block that is made on first use. The getters test FRare
// themselves, so merely reading does not allocate it.
TQMVLogPara::TRare& TQMVLogPara::Rare() {
  if (!FRare) FRare = std::make_unique<TRare>();
  return *FRare;
}

const UString& TQMVLogPara::NumbText() const {
  // Returned by reference when there is no block, so it must outlive the call.
  static const UString None;
  return FRare ? FRare->NumbText : None;
}

void TQMVLogPara::SetNumbText(const UString& AValue) {
  // An empty value creates no block, but if one exists it must still be stored, or the old text
  // would remain.
  if (FRare || !AValue.empty()) Rare().NumbText = AValue;
}

const UString& TQMVLogPara::Name() const {
  static const UString None;
  return FRare ? FRare->Name : None;
}

void TQMVLogPara::SetName(const UString& AValue) {
  if (FRare || !AValue.empty()) Rare().Name = AValue;
}

TQMVRootData* TQMVLogPara::RootData() const { return FParas ? FParas->RootData() : nullptr; }

// Passes this paragraph's section end to the item now at AOldIndex, the place it held before. That
// item must be another paragraph without a section end and not the last in the list; otherwise the
// section end is dropped.
void TQMVLogPara::HandOverSEP(int32_t AOldIndex) {
  if (!FSEP) return;
  if (FParas && AOldIndex < FParas->Count() - 1 && FParas->IsPara(AOldIndex)) {
    TQMVLogPara* follower = FParas->GetParas(AOldIndex);
    if (follower != this && !follower->SEP()) {
      // As a section end is handed in, AddSEP ignores the null master and the type. FSEP is
      // already empty after the move, hence the early return.
      follower->AddSEP(nullptr, std::move(FSEP), astUndefined);
      return;
    }
  }
  FSEP.reset();
}

// The rare block itself is kept and only its two texts are emptied, so a reference obtained from
// NumbText() or Name() stays valid.
void TQMVLogPara::Clear() {
  FCharRuns.Clear();
  FPAPX.Clear();
  FSEP.reset();
  FGraphics.reset();
  if (FRare) {
    FRare->NumbText.clear();
    FRare->Name.clear();
  }
  FPAPX.SetNumbering(nullptr);
  ClearRows();
}

// Goes further than the text: the paragraph's tab stops are removed too, so SetPlainText also
// loses them.
void TQMVLogPara::ClearText() {
  FCharRuns.RemoveAll();
  RemoveTabStops();
}

// With AAssignText false, the runs and the paragraph mark are left out, which the range form of
// Clone needs because it adds its own runs. Tab stops and a section end are copied only when the
// source has them; a source without them does not remove those already here.
void TQMVLogPara::Assign(const TQMVLogPara& APara, bool AAssignText) {
  if (AAssignText) {
    FCharRuns.Assign(APara.Runs());
    FPilcrow = APara.FPilcrow;
  }
  {
    TQMVRootData* src = APara.RootData();
    TQMVRootData* dst = RootData();
    // Both style collections are passed, as the source may belong to another document. Either may
    // be null when a paragraph has no root data.
    FPAPX.Assign(&APara.FPAPX, dst ? dst->GetStyles() : nullptr, src ? src->GetStyles() : nullptr);
  }
  if (APara.TabStops()) AddTabStops()->Assign(*APara.TabStops());
  if (APara.FSEP) {
    // A new section end takes its master from the source but its document settings from the
    // target; its values follow in the Assign below.
    if (!FSEP) {
      TQMVRootData* dst = RootData();
      FSEP = std::make_unique<TQMVSEP>(APara.FSEP->GetMasterSEP(), dst ? dst->GetDOP() : nullptr);
    }
    FSEP->Assign(*APara.FSEP);
  }
  // Graphics need an iterator, because their text boxes are registered through it. A paragraph
  // without one copies none.
  if (FIterator && APara.FGraphics && APara.FGraphics->Count() > 0) {
    TQMVRootData* dst = RootData();
    FGraphics = std::make_unique<TQMVGraphicObjList>(dst ? dst->GetPictures() : nullptr,
                                                     dst ? dst->GetShapeTypes() : nullptr, true);
    FGraphics->Assign(*APara.FGraphics);
    for (int i = 0; i < FGraphics->Count(); ++i) {
      TQMVGraphicObj* obj = FGraphics->Items(i);
      // The copied object must point at this paragraph, not at the one it was copied from.
      obj->SetOwner(this);
      auto* rot = dynamic_cast<TQMVGraphicRotate*>(obj);
      if (!rot || !rot->TextBox()) continue;
      // Stays null when no text is copied, so the box is added without a source to take content
      // from.
      TQMVGrTextBox* source = nullptr;
      if (AAssignText && i < APara.FGraphics->Count())
        if (auto* srot = dynamic_cast<TQMVGraphicRotate*>(APara.FGraphics->Items(i))) source = srot->TextBox();
      FIterator->DoAddTextBox(this, rot->TextBox(), source);
    }
  }
}

// The copy is already in AParas when it is returned, and AParas must not be null.
TQMVLogParaItem* TQMVLogPara::Clone(TQMVLogParas* AParas) const {
  TQMVLogPara* p = AParas->_Add();
  p->Assign(*this, true);
  return p;
}

// Copies the half-open range from ACharPos1 up to but not including ACharPos2. With runs "abc" at
// 1 to 3 and "def" at 4 to 6, the range 2 to 5 gives two runs, "bc" and "d", each with its own
// character properties.
TQMVLogParaItem* TQMVLogPara::Clone(TQMVLogParas* AParas, int32_t ACharPos1, int32_t ACharPos2) const {
  TQMVLogPara* p = AParas->_Add();
  p->Assign(*this, false);
  // Assign without text leaves the paragraph mark out, so it is copied here.
  p->FPilcrow = FPilcrow;
  TQMVCharRun* r1 = FCharRuns.FindAbsolute(ACharPos1, false);
  // The run that holds the last character: not an empty run just before it,
  // whose copy held nothing of that character (it was lost from copies).
  TQMVCharRun* r2 = FCharRuns.FindAbsolute(ACharPos2 - 1, true);
  // Without a run at either end, the copy keeps the paragraph properties and has no runs.
  if (!r1 || !r2) return p;
  if (r2->Index() < r1->Index()) {
    // An empty range at a run's start copies no text, only the properties
    // there. (Taken as the runs from r1 back to r2, the run before it came
    // out whole: copies, and undo, gained its text.)
    if (r1->IsNotAtom())
      p->Runs().Add(r1->Clone(ACharPos1, ACharPos1));
    else
      p->AppendTextUncond(r1->CHPX(), UString());
  } else if (r1 != r2) {
    p->Runs().Add(r1->Clone(ACharPos1, r1->EndPos()));
    // Runs strictly between the two ends are copied whole; only the end runs are cut.
    for (int i = r1->Index() + 1; i < r2->Index(); ++i) p->Runs().Add(FCharRuns.GetItems(i)->Clone());
    p->Runs().Add(r2->Clone(r2->StartPos(), ACharPos2));
  } else {
    p->Runs().Add(r1->Clone(ACharPos1, ACharPos2));
  }
  return p;
}

// An existing frame is returned unchanged, so repeated calls are harmless to its settings. The
// paragraph keeps ownership.
TQMVParaFrame* TQMVLogPara::AddFrame() {
  TRare& rare = Rare();
  if (!rare.Frame) rare.Frame = std::make_unique<TQMVParaFrame>();
  return rare.Frame.get();
}

// ---- questions about the text

TQMVCHPX* TQMVLogPara::LastCHPX() const { return Count() ? CRLast()->CHPX() : nullptr; }

TQMVCHPX* TQMVLogPara::CHPXAtPos(int32_t CP) const {
  TQMVCharRun* r = FCharRuns.FindAbsolute(CP, false);
  return r ? r->CHPX() : nullptr;
}

// A single break or field mark can make IsZeroLength() true while this is false, as here only the
// stored text counts.
bool TQMVLogPara::Empty() const { return Count() == 0 || (Count() == 1 && CRFirst()->RawText().empty()); }

bool TQMVLogPara::IsZeroLength() const {
  // Needs exactly one run, so a paragraph with no runs at all is Empty() but not reported here.
  if (Count() != 1) return false;
  const TQMVCharRun* r = CRFirst();
  const TQMVCharRunType t = r->Type_();
  return t == acrtBreak || t == acrtLinked || t == acrtFldChar || t == acrtInstrText || r->RawText().empty();
}

// Tabs, breaks and field marks do not count as text, so a paragraph made up of only those gives
// false. Graphics and notes count if their stored text is not empty.
bool TQMVLogPara::HasText() const {
  for (int i = 0; i < Count(); ++i) {
    const TQMVCharRun* r = GetItems(i);
    switch (r->Type_()) {
      case acrtText: case acrtGraphic: case acrtPicture: case acrtHyperlink:
      case acrtSimpleField: case acrtFootnote: case acrtFootnoteRef:
        if (!r->RawText().empty()) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// Looks at the last run only; a page break earlier in the paragraph is not reported.
bool TQMVLogPara::HasPageBreak() const { return Count() && CRLast()->IsPageBreak(); }

char16_t TQMVLogPara::CharAtPos(int32_t CP) const {
  // The paragraph end reads as a carriage return, as does a position with no run. GetChar gives a
  // null character when it finds no run.
  if (CP >= EndOfParaPos()) return u'\r';
  TQMVCharRun* r = FCharRuns.FindAbsolute(CP, true);
  if (!r) return u'\r';
  return r->CPGetChar(CP);
}

char16_t TQMVLogPara::GetChar(int32_t P) const {
  TQMVCharRun* r = FCharRuns.FindAbsolute(P, true);
  return r ? r->CPGetChar(P) : u'\0';
}

TQMVCharType TQMVLogPara::CharTypeAtPos(int32_t CP) const {
  // Tested first because CharAtPos would answer with a carriage return here, which would then be
  // classed like a real character.
  if (CP >= EndOfParaPos() || !FCharRuns.FindAbsolute(CP, true)) return actInvalid;
  const char16_t c = CharAtPos(CP);
  if (CharIsWhitespace(c)) return actWhitespace;
  // The order decides overlaps. A character that only IsWhiteSpace accepts counts as punctuation,
  // and a breaking character that is also punctuation is reported as punctuation.
  if (IsPunctuation(c) || IsWhiteSpace(c)) return actPunctuation;
  if (CharIsBreakingChar(c)) return actBreak;
  return actNotPunctuation;
}

// ---- text

UString TQMVLogPara::GetText() const {
  UString s;
  for (int i = 0; i < Count(); ++i) s += GetItems(i)->Text();
  return s;
}

UString TQMVLogPara::GetPlainText() const {
  UString s;
  for (int i = 0; i < Count(); ++i) s += GetItems(i)->PlainText();
  return s;
}

// Whatever runs there were are replaced by a single new one, so the former character formatting
// goes with them.
void TQMVLogPara::SetPlainText(const UString& AText) {
  ClearText();
  FCharRuns.Add()->SetText(AText);
}

// The text a text file keeps: the stored characters (capitals shown by a
// property stay as typed), a field's result, a note reference's mark as the
// page shows it, a tab for a tab, and CR LF for a line or page break, so the
// words on either side of a break stay apart.
UString TQMVLogPara::GetFileText() const {
  UString s;
  for (int i = 0; i < Count(); ++i) {
    const TQMVCharRun* r = GetItems(i);
    switch (r->Type_()) {
      case acrtText: case acrtHyperlink: case acrtSimpleField: s += r->RawText(); break;
      case acrtFootnoteRef: s += static_cast<const TQMVCharRunFootnote*>(r)->MarkText(); break;
      case acrtTab: s += u'\t'; break;
      // Other kinds of break add nothing.
      case acrtBreak: if (r->IsLineBreak() || r->IsPageBreak()) s += u"\r\n"; break;
      default: break;
    }
  }
  return s;
}

// Unlike Clone, the end position is included: 2 to 4 of "abcdef" gives "bcd". If either end has no
// run, the result is empty.
UString TQMVLogPara::AsPlainText(int32_t ACharPos1, int32_t ACharPos2) const {
  if (!FCharRuns.FindAbsolute(ACharPos1, true) || !FCharRuns.FindAbsolute(ACharPos2, true)) return UString();
  UString s;
  for (int32_t p = ACharPos1; p <= ACharPos2 && p < EndOfParaPos(); ++p) s += CharAtPos(p);
  return s;
}

// The character at ACharPos is left out: position 3 in a single run "abcdef" starting at 1 takes
// two characters, "ab".
UString TQMVLogPara::AsPlainTextLeft(int32_t ACharPos) const {
  TQMVCharRun* r = FCharRuns.FindAbsolute(ACharPos, true);
  if (!r) return UString();
  UString s;
  for (int i = 0; i < r->Index(); ++i) s += GetItems(i)->PlainText();
  const UString own = r->PlainText();
  // A run's plain text need not be as long as its span of positions, so the count is held within
  // it.
  const int32_t take = std::clamp<int32_t>(ACharPos - r->StartPos(), 0, static_cast<int32_t>(own.size()));
  return s + own.substr(0, take);
}

UString TQMVLogPara::AsPlainTextRight(int32_t ACharPos) const {
  TQMVCharRun* r = FCharRuns.FindAbsolute(ACharPos, true);
  if (!r) return UString();
  const UString own = r->Text();
  // The character at ACharPos belongs to the right part: position 3 in a run starting at 1 skips
  // two characters. The clamp keeps substr from throwing when the offset exceeds the text.
  const int32_t skip = std::clamp<int32_t>(ACharPos - r->StartPos(), 0, static_cast<int32_t>(own.size()));
  UString s = own.substr(skip);
  for (int i = r->Index() + 1; i < Count(); ++i) s += GetItems(i)->PlainText();
  return s;
}

// ---- navigation

TQMVLogPara* TQMVLogPara::First() const { return FIterator ? FIterator->FirstPara() : nullptr; }
TQMVLogPara* TQMVLogPara::Last() const { return FIterator ? FIterator->LastPara() : nullptr; }
TQMVLogPara* TQMVLogPara::Next() { return FIterator ? FIterator->NextPara(this) : nullptr; }
TQMVLogPara* TQMVLogPara::Prev() { return FIterator ? FIterator->PrevPara(this) : nullptr; }
// The iterator may lead into another list, such as that of a cell, so a neighbour found there is
// turned into null.
TQMVLogPara* TQMVLogPara::NextInParas() {
  TQMVLogPara* p = Next();
  return p && p->Paras() == FParas ? p : nullptr;
}
TQMVLogPara* TQMVLogPara::PrevInParas() {
  TQMVLogPara* p = Prev();
  return p && p->Paras() == FParas ? p : nullptr;
}
TQMVLogPara* TQMVLogPara::NextRow() { return FIterator ? FIterator->NextRow(this) : nullptr; }
TQMVLogPara* TQMVLogPara::PrevRow() { return FIterator ? FIterator->PrevRow(this) : nullptr; }

// Searches this list by index and needs no iterator. Tables in between are skipped, not entered.
TQMVLogPara* TQMVLogPara::Prevpara() const {
  if (!FParas) return nullptr;
  for (int i = Index() - 1; i >= 0; --i)
    if (FParas->IsPara(i)) return FParas->GetParas(i);
  return nullptr;
}

bool TQMVLogPara::NextIsTable() const { return FParas && FParas->IsTable(Index() + 1); }

TQMVTableCell* TQMVLogPara::Cell() const { return FParas ? FParas->Cell() : nullptr; }

// Index in the document-level list: for a paragraph in nested tables this is the index of the
// outermost one. The result is -1 when the cell belongs to no table.
int32_t TQMVLogPara::RootIndex() const {
  const TQMVTableCell* C = FParas ? FParas->Cell() : nullptr;
  if (!C) return Index();
  // The outermost enclosing table stands in the document-level list; a cell
  // not (yet) in a table has no such item.
  const TQMVLogParaItem* Root = C->RootPara();
  return Root ? Root->Index() : -1;
}

// ---- insertion points

TQMVCharRun* TQMVLogPara::MakeInsertionPoint(int32_t ACP, bool AReturnLeftPart) {
  // At the start a new run is put in front. This test precedes the one for the end, so an empty
  // paragraph is served here.
  if (ACP <= 1) return FCharRuns.Insert(0);
  if (ACP == EndOfParaPos()) {
    TQMVCharRun* r = FCharRuns.Add();
    // A run added at the end has no properties of its own yet, so it takes those of the text
    // before it.
    DoInheritCHPX(r);
    return r;
  }
  TQMVCharRun* r = FCharRuns.FindAbsolute(ACP, true);
  if (!r) return nullptr;
  // Only a position strictly inside a divisible run needs a split. For a run at 4 to 6, position 5
  // leaves 4 on the left and 5 to 6 on the right, while position 4 is already a boundary.
  if (r->StartPos() < ACP && ACP <= r->LastPos() && r->IsNotAtom()) {
    TQMVCharRun* right = FCharRuns.SplitAndInsert(*r, ACP);
    return AReturnLeftPart ? r : right;
  }
  // At a boundary the left part is the preceding run. When there is none, the run at the position
  // is returned even though the left part was asked for.
  if (AReturnLeftPart && r->Prev()) return r->Prev();
  return r;
}

// Isolates the characters CP1 to CP2, both included, in a run of their own and returns it. Where
// the run already begins or ends within the range, that side is not cut.
TQMVCharRun* TQMVLogPara::SplitAndInsertCR(TQMVCharRun* CR, int32_t CP1, int32_t CP2) {
  const bool cutLeft = CP1 > CR->StartPos();
  const bool cutRight = CR->LastPos() > CP2;
  if (cutLeft && cutRight) {
    TQMVCharRun* mid = FCharRuns.SplitAndInsert(*CR, CP1);
    // The first cut moved the tail into mid, so the second must be made there, not in CR. For a
    // run at 1 to 6 and the range 3 to 4, mid is first 3 to 6, then 3 to 4.
    FCharRuns.SplitAndInsert(*mid, CP2 + 1);
    return mid;
  }
  if (cutLeft) return FCharRuns.SplitAndInsert(*CR, CP1);
  // Cutting only on the right leaves the wanted part in CR itself.
  if (cutRight) FCharRuns.SplitAndInsert(*CR, CP2 + 1);
  return CR;
}

void TQMVLogPara::DoInheritCHPX(TQMVCharRun* ACR) {
  TQMVRootData* root = RootData();
  // Does nothing unless the root data has inheritance switched on.
  if (!ACR || !root || !root->GetInheritCHPX()) return;
  // Note runs are passed over, so text typed after a note mark does not take on the mark's
  // properties.
  auto skip = [](const TQMVCharRun* r) { return r->Type_() == acrtFootnote || r->Type_() == acrtFootnoteRef; };
  const TQMVCharRun* found = nullptr;
  for (int i = ACR->Index() - 1; i >= 0 && !found; --i)
    if (!skip(GetItems(i))) found = GetItems(i);
  // With nothing usable before it in this paragraph, the search goes on from the end of the
  // nearest earlier one in the list, and no further back than that.
  if (!found)
    if (TQMVLogPara* prev = Prevpara())
      for (int i = prev->Count() - 1; i >= 0 && !found; --i)
        if (!skip(prev->GetItems(i))) found = prev->GetItems(i);
  if (found && found->CHPX()) ACR->AddCHPX()->Inherit(found->CHPX());
}

// ---- words and character classes

namespace {
// Classes overlap here, whereas CharTypeAtPos gives a single answer. It does not return
// actNotWhitespace, so the finders below treat that type as not matching at the start and go
// searching for it.
bool Matches(TQMVCharType AType, char16_t C) {
  const bool ws = CharIsWhitespace(C);
  const bool punct = IsPunctuation(C) || IsWhiteSpace(C);
  switch (AType) {
    case actWhitespace: return ws;
    case actNotWhitespace: return !ws;
    case actBreak: return CharIsBreakingChar(C);
    case actPunctuation: return punct;
    case actNotPunctuation: return !punct;
    default: return true;
  }
}
}  // namespace

// The steps move ACharPos one character across runs; a step that fails has
// still moved it (past the start to 0, past the end beyond EndOfParaPos).
bool TQMVLogPara::FindLastCharOfCharType(TQMVCharType ACharType, int32_t& ACharPos) const {
  TQMVCharRun* cr = FCharRuns.FindAbsolute(ACharPos, true);
  if (!cr) return ACharPos >= 1;
  char16_t c = 0;
  // Inside a stretch of the type, the position moves to its last character. In "ab  cd",
  // whitespace from 3 advances to 4, then stops on "c" at 5.
  if (CharTypeAtPos(ACharPos) == ACharType) {
    while (FCharRuns.NextChar(cr, ACharPos, c) && Matches(ACharType, c)) {
    }
    // Brings a step past the end back to the paragraph end, so the decrement lands on the last
    // character. In the example it turns 5 into 4.
    ACharPos = std::min(ACharPos, EndOfParaPos());
    if (ACharPos > 1) --ACharPos;
  } else {
    // Outside such a stretch the search runs backwards to the nearest match. Without one the
    // position falls to 0 and the result is false.
    while (FCharRuns.PrevChar(cr, ACharPos, c) && !Matches(ACharType, c)) {
    }
  }
  return ACharPos >= 1;
}

bool TQMVLogPara::FindFirstCharOfCharType(TQMVCharType ACharType, int32_t& ACharPos) const {
  TQMVCharRun* cr = FCharRuns.FindAbsolute(ACharPos, true);
  if (!cr) return false;
  char16_t c = 0;
  // Within a stretch of the type, goes back to its first character; otherwise searches forward for
  // the next match, the opposite direction to FindLastCharOfCharType.
  if (CharTypeAtPos(ACharPos) == ACharType) {
    bool ok;
    do {
      ok = FCharRuns.PrevChar(cr, ACharPos, c) && Matches(ACharType, c);
    } while (ok);
    if (ACharPos < EndOfParaPos()) {
      // The loop stops one before the stretch, so one step forward returns to it: whitespace from
      // 4 in "ab  cd" goes to 3, then 2, and ends at 3. At the start of the paragraph, 0 becomes
      // 1.
      ++ACharPos;
      return CharTypeAtPos(ACharPos) == ACharType;
    }
    return ok;
  }
  while (FCharRuns.NextChar(cr, ACharPos, c) && !Matches(ACharType, c)) {
  }
  ACharPos = std::min(ACharPos, EndOfParaPos());
  // The end position is not a character, so arriving there means nothing was found.
  return ACharPos < EndOfParaPos() && CharTypeAtPos(ACharPos) == ACharType;
}

bool TQMVLogPara::FindNextWord(int32_t& CP) const {
  TQMVCharRun* cr = FCharRuns.FindAbsolute(CP, true);
  if (!cr || CP >= EndOfParaPos()) return false;
  if (cr->IsTextLike()) {
    // In "ab  cd" from 1, the first loop stops on the space at 3 and the second on "c" at 5.
    // Starting on a space, the first loop does nothing.
    char16_t c = CharAtPos(CP);
    // Over the rest of this word, then over the spaces after it.
    while (!CharIsWhitespace(c)) {
      if (!FCharRuns.NextChar(cr, CP, c)) {
        // Running out of text counts as success and leaves CP at the paragraph end; from there the
        // next call returns false.
        CP = EndOfParaPos();
        return true;
      }
    }
    while (CharIsWhitespace(c)) {
      if (!FCharRuns.NextChar(cr, CP, c)) {
        CP = EndOfParaPos();
        return true;
      }
    }
    return true;
  }
  // A run that is not text is passed as a single position. If it is the last run, CP stays as it
  // was.
  if (!cr->Next()) return false;
  ++CP;
  return true;
}

bool TQMVLogPara::FindPrevWord(int32_t& CP) const {
  TQMVCharRun* cr = FCharRuns.FindAbsolute(CP, true);
  if (!cr || CP <= 1) return false;
  if (cr->IsTextLike()) {
    char16_t c = 0;
    // Works on copies, so CP is changed only once the result is known.
    int32_t p = CP;
    TQMVCharRun* r = cr;
    // Passes the spaces before CP. In "ab cd" from 4 it reads the space at 3 and stops on "b" at
    // 2.
    while (FCharRuns.PrevChar(r, p, c) && CharIsWhitespace(c)) {
    }
    ++p;  // back onto the first space (or the start)
    // The loop may have carried r into an earlier run than the one p now names, so the run is
    // looked up again. The lower bound of 1 covers p having reached the start.
    r = FCharRuns.FindAbsolute(std::max(p, 1), true);
    while (FCharRuns.PrevChar(r, p, c) && !CharIsWhitespace(c)) {
    }
    // p rests on the space before the word or on 0, so the word starts one further: in the example
    // 0 gives 1.
    CP = std::max(p + 1, 1);
    return true;
  }
  if (!cr->Prev()) return false;
  --CP;
  return true;
}

bool TQMVLogPara::WordAtPos(int32_t CP, int32_t& P1, int32_t& P2, TQMVCharRun*& CR1, TQMVCharRun*& CR2) const {
  TQMVCharRun* cr = FCharRuns.FindAbsolute(CP, true);
  if (!cr) return false;
  // Both ends start at CP and are moved in place by the searches. If no run holds CP, the outputs
  // are left untouched.
  P1 = CP;
  P2 = CP;
  CR1 = FCharRuns.FindBeginningOfWord(P1, cr);
  CR2 = FCharRuns.FindEndOfWord(P2, cr);
  return CR1 && CR2;
}

bool TQMVLogPara::WordAtPos(int32_t CP, int32_t& CP1, int32_t& CP2) const {
  TQMVCharRun* r1 = nullptr;
  TQMVCharRun* r2 = nullptr;
  return WordAtPos(CP, CP1, CP2, r1, r2);
}

// ---- section properties

TQMVSEP* TQMVLogPara::AddSEP(TQMVSEP* AMasterSEP, std::unique_ptr<TQMVSEP> ASEP, TQMVSEPType AType) {
  // The old section end is dropped first, whichever way the new one comes. One handed in is used
  // as it is, and AMasterSEP and AType matter only when a new one is made.
  FSEP.reset();
  if (ASEP) {
    FSEP = std::move(ASEP);
  } else {
    TQMVRootData* root = RootData();
    FSEP = std::make_unique<TQMVSEP>(AMasterSEP ? AMasterSEP : (root ? root->GetMasterSEP() : nullptr),
                                     root ? root->GetDOP() : nullptr);
    FSEP->SetType_(AType);
  }
  return FSEP.get();
}

TQMVSEP* TQMVLogPara::FindNextSEP() const {
  // The paragraph's own section end wins over any later one. Tables are skipped, so the search
  // stays among the paragraphs of this list.
  if (FSEP || !FParas) return FSEP.get();
  for (int i = Index() + 1; i < FParas->Count(); ++i)
    if (FParas->IsPara(i) && FParas->GetParas(i)->SEP()) return FParas->GetParas(i)->SEP();
  return nullptr;
}

TQMVSEP* TQMVLogPara::FindPrevSEP() const {
  // Here too the paragraph's own section end is returned first, before looking back.
  if (FSEP || !FParas) return FSEP.get();
  for (int i = Index() - 1; i >= 0; --i)
    if (FParas->IsPara(i) && FParas->GetParas(i)->SEP()) return FParas->GetParas(i)->SEP();
  return nullptr;
}

// ---- callbacks from the run list

void TQMVLogPara::DirtyCharRun(void*) {
  // A run changed: a search under way here must not keep a match beyond the text.
  InvalidateFind();
  FireDirtyPara();
}

void TQMVLogPara::CharRunChange(TQMVCharRun* ACR, TQMVCharRunChange AChange) {
  // Handlers belong to the list, so a paragraph outside a list reports to nobody.
  if (FParas && FParas->OnParaChange) FParas->OnParaChange(this, ACR, AChange);
}

void TQMVLogPara::FireDirtyPara() {
  if (FParas && FParas->OnDirtyPara) FParas->OnDirtyPara(this);
}

void TQMVLogPara::Conclude() {
  // The search is reset before the handler runs, so a handler that searches again does not meet
  // the old match.
  InvalidateFind();
  FireDirtyPara();
}

}  // namespace qmv
