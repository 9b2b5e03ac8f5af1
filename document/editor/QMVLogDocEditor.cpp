#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVPhyPage.h"
#include "document/history/QMVRevision.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

UString QMVDefaultAuthor() {
  // Linux rarely sets USERNAME; USER and then the account database follow.
  for (const char* Name : {"USERNAME", "USER"})
    if (const char* V = std::getenv(Name); V && *V) return U8(V);
  // The account's name is looked up once per effective user: each document,
  // header and footer asks, and every lookup read the account database anew
  // (six times per conversion, in every child of a batch).
  struct TAccount {
    uid_t Uid = static_cast<uid_t>(-1);
    bool Known = false;
    UString Name;
  };
  static std::mutex Lock;
  static TAccount Account;
  const uid_t Uid = geteuid();
  std::lock_guard<std::mutex> Guard(Lock);
  if (Account.Known && Account.Uid == Uid) return Account.Name;
  long Size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> Buf(Size > 0 ? static_cast<size_t>(Size) : 16384);
  passwd Pw{};
  passwd* Found = nullptr;
  UString Name;
  if (getpwuid_r(Uid, &Pw, Buf.data(), Buf.size(), &Found) == 0 && Found && Found->pw_name) Name = U8(Found->pw_name);
  Account = {Uid, true, Name};
  return Name;
}

// --- TQMVHeadersFooters ---

TQMVHeadersFooters::~TQMVHeadersFooters() = default;

TQMVLogDocEditor* TQMVHeadersFooters::AddVariant(std::unique_ptr<TQMVLogDocEditor>& AVariant,
                                                 TQMVHeaderFooterType AType) {
  if (!AVariant) {
    auto Doc = std::make_unique<TQMVLogDocEditor>(FType, FParent->Errors(), FParent);
    Doc->SetSubDocType(AType);
    Doc->Paras().AppendPara();
    AVariant = std::move(Doc);
  }
  return AVariant.get();
}

TQMVLogDocEditor* TQMVHeadersFooters::AddDefault() { return AddVariant(FDefault, ahftDefault); }
TQMVLogDocEditor* TQMVHeadersFooters::AddFirst() { return AddVariant(FFirst, ahftFirst); }
TQMVLogDocEditor* TQMVHeadersFooters::AddEven() { return AddVariant(FEven, ahftEven); }

void TQMVHeadersFooters::Clear() {
  FDefault.reset();
  FFirst.reset();
  FEven.reset();
  FPixHeightDef = FPixHeightFirst = FPixHeightEven = 0;
}

void TQMVHeadersFooters::Assign(const TQMVHeadersFooters& ASource) {
  if (&ASource == this) return;
  if (ASource.FDefault) AddDefault()->Assign(*ASource.FDefault, true);
  if (ASource.FFirst) AddFirst()->Assign(*ASource.FFirst, true);
  if (ASource.FEven) AddEven()->Assign(*ASource.FEven, true);
}

// --- TQMVLogDocEditors ---

TQMVLogDocEditors::~TQMVLogDocEditors() = default;

TQMVLogDocEditor* TQMVLogDocEditors::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
  return FItems[AIndex].get();
}

TQMVLogDocEditor* TQMVLogDocEditors::Add(std::unique_ptr<TQMVLogDocEditor> ADoc) {
  FItems.push_back(std::move(ADoc));
  return FItems.back().get();
}

void TQMVLogDocEditors::Delete(TQMVLogDocEditor* ADoc) {
  for (auto It = FItems.begin(); It != FItems.end(); ++It) {
    if (It->get() != ADoc) continue;
    // The box must not keep pointing at a freed document.
    if (ADoc->TextBox() && ADoc->TextBox()->Owner() == ADoc) ADoc->TextBox()->SetOwner(nullptr);
    // The document is freed once out of the list: its paragraphs tell the
    // master's removal listener as they go, which walks this list, and in
    // the middle of an erase the list holds an emptied slot.
    std::unique_ptr<TQMVLogDocEditor> Gone = std::move(*It);
    FItems.erase(It);
    return;
  }
}

void TQMVLogDocEditors::Clear() {
  for (auto& Doc : FItems)
    if (Doc->TextBox() && Doc->TextBox()->Owner() == Doc.get()) Doc->TextBox()->SetOwner(nullptr);
  // Freed out of the list, as in Delete: the list is empty while they go.
  std::vector<std::unique_ptr<TQMVLogDocEditor>> Gone;
  Gone.swap(FItems);
  Gone.clear();
}

// --- TQMVLogDocEditor ---

namespace {

// True when APara holds ABox: a floating shape's or an inline one's.
bool HoldsBox(const TQMVLogPara& APara, const TQMVGrTextBox* ABox) {
  auto isBox = [ABox](const TQMVGraphicObj* AGr) {
    const auto* rot = dynamic_cast<const TQMVGraphicRotate*>(AGr);
    return rot && rot->TextBox() == ABox;
  };
  if (const TQMVGraphicObjList* list = APara.Graphics())
    for (int I = 0; I < list->Count(); ++I)
      if (isBox(list->Items(I))) return true;
  for (int I = 0; I < APara.Count(); ++I)
    if (const auto* run = dynamic_cast<const TQMVCharRunGraphic*>(APara.GetItems(I)); run && isBox(run->Graphic()))
      return true;
  return false;
}

// A bookmark's, comment's or permission's range names its marker runs and
// their paragraphs. A marker that goes leaves the range at the one that
// stays, as the marker chain itself does (the start's markup passes on to the
// end marker); with both gone the range names nothing. A joined paragraph's
// markers moved with its text.
void FollowRemovedMarker(TQMVFieldSelection* ASel, bool ARun, const void* AGone, void* AInto) {
  auto* R = dynamic_cast<TQMVFieldSelectionImpl*>(ASel);
  if (!R) return;
  if (!ARun && AInto) {
    if (R->FFirstPara == AGone) R->FFirstPara = static_cast<TQMVLogPara*>(AInto);
    if (R->FLastPara == AGone) R->FLastPara = static_cast<TQMVLogPara*>(AInto);
    return;
  }
  const bool First = ARun ? R->FFirstRun == AGone : R->FFirstPara == AGone;
  const bool Last = R->FLastRun && (ARun ? R->FLastRun == AGone : R->FLastPara == AGone);
  if (First && (Last || !R->FLastRun)) {
    R->FFirstRun = R->FLastRun = nullptr;
    R->FFirstPara = R->FLastPara = nullptr;
  } else if (First) {
    R->FFirstRun = R->FLastRun;
    R->FFirstPara = R->FLastPara;
    R->FLastRun = nullptr;
  } else if (Last) {
    R->FLastRun = nullptr;
    R->FLastPara = R->FFirstPara;
  }
}

template <class TTable>
void FollowRemovedMarkers(TTable* ATable, bool ARun, const void* AGone, void* AInto) {
  for (int I = 0; ATable && I < ATable->Count(); ++I)
    if (TQMVMarkup* M = ATable->Items(I)) FollowRemovedMarker(M->Selection(), ARun, AGone, AInto);
}

}  // namespace

TQMVLogDocEditor::TQMVLogDocEditor(TQMVLogDocType AType, TQMVErrorManager* AErrors, TQMVLogDocEditor* AParentDoc)
    : TQMVLogDocument(AErrors, AParentDoc), FType(AType) {
  FAuthor = QMVDefaultAuthor();
  FPages = std::make_unique<TQMVPhyPages>(SEP(), AType);
  FFindReplace = std::make_unique<TQMVFindReplaceText>(this);
  if (IsMaster()) {
    FHeaders = std::make_unique<TQMVHeadersFooters>(this, aldtHeader);
    FFooters = std::make_unique<TQMVHeadersFooters>(this, aldtFooter);
    FTextBoxes = std::make_unique<TQMVLogDocEditors>();
    FFootnotes = std::make_unique<TQMVLogDocEditor>(aldtFootnotes, AErrors, this);
    FEndnotes = std::make_unique<TQMVLogDocEditor>(aldtEndnotes, AErrors, this);
    FFootnotesList = std::make_unique<TQMVFootnotesList>();
    FEndnotesList = std::make_unique<TQMVFootnotesList>();
    FDocumentProps = std::make_unique<TQMVDocumentProperties>();
  }
  FRevision = std::make_unique<TQMVRevision>(&Paras());
  FCaretPos = std::make_unique<TQMVCaretLogPhyPosition>(&MasterCHP(), &MasterPAP());
  FSelections = std::make_unique<TQMVSelections>(this, FCaretPos.get());
  FFindReplace->SetSelections(FSelections.get());
  FObservers = std::make_unique<TQMVObservers>();
  BindFormatRevisions(true);
  // Whatever of this document names a paragraph or a run hears of its
  // removal here, before it is freed: one notice for all of them (reading a
  // paragraph a join had freed crashed a caret move).
  if ((FRemovalRoot = Paras().RootData()))
    FRemovalToken = FRemovalRoot->AddRemovalListener(
        [this](TQMVRootData::TQMVRemovedKind AKind, const void* AGone, void* AInto, int32_t AOffset) {
          const bool Run = AKind == TQMVRootData::arkRun;
          if (FObservers) FObservers->FollowRemoved(Run, AGone, AInto, AOffset);
          // (Only a marker run is named by a markup range; the run is still there.)
          if (!Run || static_cast<const TQMVCharRun*>(AGone)->Type_() == acrtLinked) {
            FollowRemovedMarkers(Bookmarks(), Run, AGone, AInto);
            FollowRemovedMarkers(Comments(), Run, AGone, AInto);
            FollowRemovedMarkers(Permissions(), Run, AGone, AInto);
          }
          if (FRevision && FRevision->Ranges().Count() > 0 && FRevision->Ranges().FollowRemoved(Run, AGone, AInto))
            FRevision->SetInvalid(true);
          if (Run) return;
          auto* Into = static_cast<TQMVLogPara*>(AInto);
          if (FSelections) FSelections->FollowRemoved(AGone, Into, AOffset);
          if (FFindReplace) FFindReplace->FollowRemoved(AGone, Into, AOffset);
          FDebugPos.FollowRemoved(AGone, Into, AOffset);
        });
  // A paragraph about to be freed takes its text boxes with it: their
  // documents go while the boxes are still there to forget them, so no
  // document is left naming a freed box. (The root data lives as long as
  // this document: the listener is never removed.)
  if (IsMaster())
    if (TQMVRootData* root = Paras().RootData())
      // (A box document going frees its own paragraphs, which tell the
      // listener again while the list is being changed: those are let be.)
      root->AddRemovalListener([this, busy = std::make_shared<bool>(false)](TQMVRootData::TQMVRemovedKind AKind,
                                                                            const void* AGone, void*, int32_t) {
        if (AKind != TQMVRootData::arkPara || *busy || !FTextBoxes || !AGone) return;
        *busy = true;
        const auto& gone = *static_cast<const TQMVLogPara*>(AGone);
        for (int I = FTextBoxes->Count() - 1; I >= 0; --I) {
          TQMVLogDocEditor* doc = FTextBoxes->Items(I);
          if (doc->TextBox() && HoldsBox(gone, doc->TextBox())) FTextBoxes->Delete(doc);
        }
        *busy = false;
      });
}

void TQMVLogDocEditor::BindFormatRevisions(bool ABind) {
  // The records belong to the shared style sheet: a sub-document binding them
  // would take tracking away from the master and leave the hooks pointing at
  // a freed editor once the sub-document goes.
  if (!IsMaster()) return;
  if (!ABind) {
    MasterCHP().OnCreateCHPX = nullptr;
    MasterPAP().OnCreatePAPX = nullptr;
    return;
  }
  MasterCHP().OnCreateCHPX = [this](TQMVCHPX* AList) {
    if (FRevision && FRevision->TrackChanges()) AList->AddRevision(FRevision->Add(FAuthor, artFormatCHPX));
  };
  MasterPAP().OnCreatePAPX = [this](TQMVPAPX* AList) {
    if (FRevision && FRevision->TrackChanges()) AList->AddRevision(FRevision->Add(FAuthor, artFormatPAPX));
  };
}

std::unique_ptr<TQMVRevisionData> TQMVLogDocEditor::MakeRevision(TQMVRevisionType AType) {
  return FRevision->Add(FAuthor, AType);
}

TQMVLogDocEditor::~TQMVLogDocEditor() {
  if (FRemovalRoot) FRemovalRoot->RemoveRemovalListener(FRemovalToken);
  BindFormatRevisions(false);
  FFindReplace.reset();
  FSelections.reset();
  // Sub-documents go before the body and the shared tables they refer to;
  // text boxes first, since their boxes may stand in header and footer paragraphs.
  FTextBoxes.reset();
  FHeaders.reset();
  FFooters.reset();
  FFootnotes.reset();
  FEndnotes.reset();
  FFootnotesList.reset();
  FEndnotesList.reset();
  FDocumentProps.reset();
  FPages.reset();
  // Runs report their revision records' end to the manager, so the body goes
  // while the manager is still there.
  Paras().Clear();
  FCaretPos.reset();
}

void TQMVLogDocEditor::Clear() {
  if (IsMaster()) {
    // The sub-documents' runs refer to the shared bookmarks, pictures and
    // hyperlinks, so they go before those tables are emptied.
    FTextBoxes->Clear();  // before the headers and footers that may hold their boxes
    FHeaders->Clear();
    FFooters->Clear();
    FFootnotes->Clear();
    FEndnotes->Clear();
  }
  // The pages name rows and paragraphs about to go.
  FPages->Clear();
  // The marks of the selection set's tables go while the caret's paragraph exists.
  FSelections->Clear();
  FRevision->Clear();
  if (IsMaster()) TQMVLogDocument::Clear();  // the body and every shared table
  Paras().Clear();
  FCaretPos->Clear();
  FCaretPos->SetCell(nullptr);
  FObservers->Clear();
  if (!IsMaster()) return;
  MasterPAP().SetDefault(false);
  // The note marks that referred to the items are gone with the bodies.
  FFootnotesList = std::make_unique<TQMVFootnotesList>();
  FEndnotesList = std::make_unique<TQMVFootnotesList>();
  FDocumentProps->Clear();
  BindFormatRevisions(true);  // clearing the style sheet dropped the hooks
}

void TQMVLogDocEditor::NewDoc() {
  Clear();
  Paras().SetEmpty();
  PlaceCaret(Paras().First(), 1);
}

void TQMVLogDocEditor::SetEmpty() {
  Clear();
  BeginUpdate();
  Paras().AppendPara();
  EndUpdate();
  FCaretPos->Clear();
}

void TQMVLogDocEditor::BeginUpdate() { Paras().BeginUpdate(); }

void TQMVLogDocEditor::EndUpdate() {
  if (!FCaretPos->Valid() && !Paras().Empty()) ResetCaret();
  Paras().EndUpdate();
  MoveCurrent();
  SetDirty(true);
}

void TQMVLogDocEditor::ResetCaret() {
  if (FCaretPos->Para()) return;
  PlaceCaret(Paras().First(), 1);
}

void TQMVLogDocEditor::PlaceCaret(TQMVLogPara* APara, int32_t ACharPos) {
  FCaretPos->AssignRow(APara, -1, ACharPos);
  FCaretPos->SetCell(APara ? APara->Cell() : nullptr);
}

void TQMVLogDocEditor::MoveCurrent() {
  if (FCaretPos->Para()) FCaretPos->MakeValid();
  FSelections->Clear();
}

void TQMVLogDocEditor::SetDirty(bool AValue) {
  TQMVLogDocument::SetDirty(AValue);
  if (AValue) {
    if (ParentDoc()) ParentDoc()->SetDirty(true);
  } else if (FTextBoxes) {
    for (int I = 0; I < FTextBoxes->Count(); ++I) FTextBoxes->Items(I)->SetDirty(false);
  }
}

void TQMVLogDocEditor::SetRepaint(bool AValue) {
  FRepaint = AValue;
  if (AValue) {
    if (ParentDoc()) ParentEditor()->SetRepaint(true);
  } else if (FTextBoxes) {
    for (int I = 0; I < FTextBoxes->Count(); ++I) FTextBoxes->Items(I)->FRepaint = false;
  }
}

TQMVPhyPage* TQMVLogDocEditor::Page() const { return FPages->Count() > 0 ? FPages->Items(0) : nullptr; }

TQMVPhyPage* TQMVLogDocEditor::CaretPage() const {
  if (!FCaretPos->Para() || FPages->Count() == 0) return nullptr;
  return FPages->FindPage(*FCaretPos);
}

void TQMVLogDocEditor::ClearSelection() {
  if (!FSelections->HasSelection()) return;
  FSelections->Clear();
  SetRepaint(true);
}

TQMVLogDocEditor* TQMVLogDocEditor::AddTextBox(TQMVLogPara* AOwnerPara, TQMVGrTextBox* ATextBox,
                                               TQMVGrTextBox* ASourceBox) {
  if (!FTextBoxes) throw EQMVError(u"Document can not have sub docs");
  auto Doc = std::make_unique<TQMVLogDocEditor>(aldtTextBox, Errors(), this);
  Doc->FOwnerPara = AOwnerPara;
  Doc->FTextBox = ATextBox;
  if (ASourceBox && ASourceBox->Owner())
    Doc->Paras().Assign(static_cast<TQMVLogDocEditor*>(ASourceBox->Owner())->Paras(), true);
  if (ATextBox) ATextBox->SetOwner(Doc.get());
  return FTextBoxes->Add(std::move(Doc));
}

namespace {

// The items of AList and of the cells of its tables, at any depth.
void CollectItems(const TQMVLogParas& AList, std::unordered_set<const TQMVLogParaItem*>& AInto) {
  for (int I = 0; I < AList.Count(); ++I) {
    const TQMVLogParaItem* Item = AList.Items(I);
    AInto.insert(Item);
    if (Item->IsTable()) TQMVLogParas::ForEachCellList(*Item, [&](TQMVLogParas& ACell) { CollectItems(ACell, AInto); });
  }
}

}  // namespace

std::unordered_set<const TQMVLogParaItem*> TQMVLogDocEditor::StoryItems(const TQMVLogDocEditor& ASub) const {
  std::unordered_set<const TQMVLogParaItem*> Items;
  CollectItems(ASub.Paras(), Items);
  for (int I = FTextBoxes ? FTextBoxes->Count() - 1 : -1; I >= 0; --I)
    if (const TQMVLogDocEditor* Box = FTextBoxes->Items(I); Items.count(Box->OwnerPara()))
      CollectItems(Box->Paras(), Items);
  return Items;
}

void TQMVLogDocEditor::EmptySubDoc(TQMVLogDocEditor& ASub, const std::function<void(TQMVBookmark*)>& AOnBookmarkGone) {
  std::unordered_set<const TQMVLogParaItem*> Gone;
  CollectItems(ASub.Paras(), Gone);
  // A box's document goes while its shape is still there to forget it; the
  // box's paragraphs go with it.
  if (FTextBoxes)
    for (int I = FTextBoxes->Count() - 1; I >= 0; --I) {
      if (I >= FTextBoxes->Count()) continue;  // a box that went took boxes standing in it
      TQMVLogDocEditor* Box = FTextBoxes->Items(I);
      if (!Gone.count(Box->OwnerPara())) continue;
      CollectItems(Box->Paras(), Gone);
      FTextBoxes->Delete(Box);
    }
  // The bookmarks go after their marker runs, which leave a bookmark the
  // table holds to the table. Which ones go is read before: a removed marker
  // moves its range on, so afterwards a range in this story names nothing.
  struct TGoing {
    TQMVBookmark* Mark;
    std::pair<TQMVLogPara*, TQMVCharRun*> Ends[2];
  };
  std::vector<TGoing> Going;
  TQMVBookmarks* Marks = Bookmarks();
  for (int I = 0; Marks && I < Marks->Count(); ++I) {
    TQMVBookmark* B = Marks->Items(I);
    auto* Sel = dynamic_cast<TQMVFieldSelectionImpl*>(B->Selection());
    if (!Sel || (!Gone.count(Sel->FFirstPara) && !Gone.count(Sel->FLastPara))) continue;
    Going.push_back({B, {{Sel->FFirstPara, Sel->FFirstRun}, {Sel->FLastPara, Sel->FLastRun}}});
  }
  ASub.Paras().ClearItems();
  if (!Marks) return;
  for (auto G = Going.rbegin(); G != Going.rend(); ++G) {
    TQMVBookmark* B = G->Mark;
    if (!Marks->Holds(B)) continue;
    if (AOnBookmarkGone) AOnBookmarkGone(B);
    // A bookmark reaching from another story into this one keeps a marker
    // there; it goes too, or it would name the freed bookmark. (The start
    // marker owns the bookmark and hands it back to the table as it goes.)
    bool Freed = false;
    for (const auto& [P, R] : G->Ends) {
      if (!P || !R || Gone.count(P)) continue;
      const int At = R->Index();
      if (At < 0 || At >= P->Count() || P->GetItems(At) != R) continue;
      P->Runs().Delete(At);
      if (P->Count() == 0) P->AppendTextUncond(nullptr, UString());
      if (!Marks->Holds(B)) {  // freed with its marker
        Freed = true;
        break;
      }
    }
    if (!Freed) Marks->Remove(B);
  }
}

TQMVLogDocEditor* GetTextboxEditor(TQMVGraphicObj* AGraphic) {
  if (!AGraphic || AGraphic->Type_() != agtShape) throw EQMVError(u"Graphic is not Shape");
  TQMVGrTextBox* Box = static_cast<TQMVGraphicShape*>(AGraphic)->TextBox();
  if (!Box) throw EQMVError(u"Shape has no Text Box");
  return static_cast<TQMVLogDocEditor*>(Box->Owner());
}

}  // namespace qmv
