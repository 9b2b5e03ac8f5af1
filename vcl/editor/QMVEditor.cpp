#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVMouseResponder.h"

#include <algorithm>
#include <cmath>

#include "component/QMVDefaultStyles.h"
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVUndo.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVCaretRow.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDI.h"
#include "platform/QMVError.h"
#include "platform/crypto/QMVCrypto.h"
#include "vcl/QMVSpellChecker.h"
#include "vcl/editor/QMVEditRecorder.h"
#include "vcl/editor/QMVGraphicEditor.h"

namespace qmv {

TQMVEditor::TCommandScope::TCommandScope(TQMVEditor& AEditor) : FEditor(AEditor) {
  ++FEditor.FActiveCommandCount;
  FEditor.FCurrCmdIsMouseMove = false;
  FEditor.FUndo->BeginUndo();
}

TQMVEditor::TCommandScope::~TCommandScope() {
  // A command that raised may leave its refresh pending; the next refresh
  // runs it. The destructor must not throw.
  if (!FOpen) return;
  FOpen = false;
  FEditor.FUndo->EndUndo();
  if (--FEditor.FActiveCommandCount == 0 && FEditor.FPendingUpdateUI && std::uncaught_exceptions() == 0) {
    try {
      FEditor.UpdateUI();
    } catch (...) {
    }
  }
}

void TQMVEditor::TCommandScope::Close() {
  if (!FOpen) return;
  FOpen = false;
  FEditor.FUndo->EndUndo();
  if (--FEditor.FActiveCommandCount == 0 && FEditor.FPendingUpdateUI) FEditor.UpdateUI();
}

TQMVEditor::TQMVEditor(TQMVErrorManager* AErrors, TQMVGDI* AGDI, TQMVSysOptions* ASysOptions, TQMVArea* AScrArea,
                       TQMVLogDocEditor* AMainDoc)
    : FErrors(AErrors), FSysOptions(ASysOptions), FGDI(AGDI), FScrArea(AScrArea) {
  if (!AGDI) throw EQMVError("Editor needs a drawing surface");
  if (AMainDoc) {
    FMainDoc = AMainDoc;
  } else {
    FOwnedDoc = std::make_unique<TQMVLogDocEditor>(aldtMain, AErrors, nullptr);
    FMainDoc = FOwnedDoc.get();
    QMVLoadDefaultStyles(*FMainDoc);
  }
  FFocusDoc = FMainDoc;
  ApplyResolution();
  FUndo = std::make_unique<TQMVUndo>();
  FUndo->SetEnabled(!FSysOptions || FSysOptions->UndoEnabled());
  FRecorder = std::make_unique<TQMVEditRecorder>(*FUndo);
  FMacro = std::make_unique<TQMVMacro>();
  // Hunspell is loaded from its soname: the options' library path names nothing to load.
  FSpellChecker = std::make_unique<TQMVSpellChecker>(FSysOptions ? FSysOptions->SpellCheckerDLLPath() : UString());
  FPaintDoc = std::make_unique<TQMVPaintDoc>(AGDI);
  FPaintDoc->SetScrArea(AScrArea);
  FPaintDoc->SetDocument(FMainDoc);
  FPaintDoc->SetPagesOf([this](TQMVLogDocEditor* D) -> TQMVPhyPages* { return &FPaginator->Pages(D); });
  FPaintDoc->SetLayoutAt([this](TQMVLogDocEditor* D, double W) { FPaginator->LayoutAtWidth(D, W); });
  FPaginator = std::make_unique<TQMVPaginatorDoc>(FMainDoc, AGDI, &FPaintDoc->Area());
  FCaretRow = std::make_unique<TQMVCaretRowEditor>(AGDI, &FMainDoc->MasterCHP(), &FPaintDoc->Area());
  MakeResponders();
  CalcArea();
  BeginUpdate();
  // Only an empty document needs a paragraph to type into; a host's
  // document keeps its content as it was.
  if (FMainDoc->Paras().Empty()) FMainDoc->Paras().SetPlainText(u"");
  EndUpdate();
  SetFocusDoc(FMainDoc);
  FSavedResets = FRecorder->Resets();
  CaretPosChanged();
}

TQMVEditor::~TQMVEditor() {
  // The editor puts its graphic's state back: the graphic is still alive.
  FGrEditor.reset();
  FCommands.clear();
  // The undo records and the deleted graphics name the document (its root
  // data, its shape types and pictures): they go first.
  FUndo->Clear();
  FDeletedGraphics.clear();
  FOwnedDoc.reset();
  QMVCleanse(FPassword.data(), FPassword.size() * sizeof(char16_t));
}

TQMVGraphicObj* TQMVEditor::InsertShape(TQMVLogPara*, int32_t) { return nullptr; }

void TQMVEditor::CaretPosChanged() {
  TQMVCaretLogPhyPosition& caret = FFocusDoc->CaretPos();
  FCaret.Valid = false;
  if (!caret.Para() || !caret.Para()->Rows().Count()) return;
  const TQMVLogPos before(caret.Para(), caret.CharPos());
  FCaretRow->RowChanged(&caret);
  // Only the report right after a vertical move restores the x, and only
  // when the move found a new row; a flag left over would move the caret
  // of a later edit (of another document even) away from its text.
  const bool newRow = caret.Para() != FCaretRowPara || caret.RowIndexRaw() != FCaretRowIndex;
  if (newRow && FDoRestoreX) {
    FCaretRow->RestoreX();
    FollowSelection(before);
  }
  FDoRestoreX = false;
  FCaretRowPara = caret.Para();
  FCaretRowIndex = caret.RowIndexRaw();
  // The row's place on the surface is that of its page's text area: the
  // main document's page holding the caret, a sub-document's own page once
  // the pages are laid out.
  TQMVPhyPage* page = nullptr;
  if (FFocusDoc == FMainDoc) {
    page = FPaginator->Pages(FMainDoc).FindPage(caret);
  } else {
    CalcPagesScroll();
    TQMVPhyPages& own = FPaginator->Pages(FFocusDoc);
    page = own.Count() ? own.Items(0) : nullptr;
  }
  if (!page) return;
  FCaret = {FCaretRow->CaretX() + page->AbsCX1, FCaretRow->CaretY() + page->AbsCY1, FCaretRow->CaretH(), true};
  if (OnCaret) OnCaret(FCaret.X, FCaret.Y, FCaret.H);
}

void TQMVEditor::FollowSelection(const TQMVLogPos& ABefore) {
  TQMVSelections& sels = FFocusDoc->Selections();
  if (!sels.HasSelection()) return;
  TQMVLogSelection& s = *sels.Last();
  const TQMVLogPos now = QMVCaretOf(*FFocusDoc);
  if (s.LastPos().Equal(ABefore)) s.LastPos() = now;
  else if (s.FirstPos().Equal(ABefore)) s.FirstPos() = now;
  else return;
  if (s.LastPos().Less(s.FirstPos())) {
    const TQMVLogPos first = s.FirstPos();
    s.FirstPos() = s.LastPos();
    s.LastPos() = first;
  }
}

void TQMVEditor::SetFootnotesPage() {
  TQMVLogDocEditor* notes = FMainDoc->Footnotes();
  if (!notes || FFocusDoc != notes) return;
  TQMVPhyPages& own = FPaginator->Pages(notes);
  // Without a page for the main caret (not laid out yet) there is no notes
  // area to stand on: the notes page stays where it was.
  TQMVPhyPage* page = FPaginator->Pages(FMainDoc).FindPage(FMainDoc->CaretPos());
  if (!page || !own.Count()) return;
  TQMVPhyPage& np = *own.Items(0);
  np.AssignCoords(*page);
  np.AbsCY1 = page->AbsCY2 - page->FNotesHeight();
  np.AbsY1 = np.AbsCY1;
  // Only this page's notes are edited (and hit).
  TQMVLogPara* first = nullptr;
  TQMVLogPara* last = nullptr;
  for (TQMVCharRun* run : page->Footnotes()) {
    auto* ref = dynamic_cast<TQMVCharRunFootnote*>(run);
    auto* note = ref ? dynamic_cast<TQMVFootnoteItem*>(ref->Footnote()) : nullptr;
    if (!note || !note->StartPara()) continue;
    if (!first) first = note->StartPara();
    last = note->EndPara();
  }
  if (!first || !last) return;
  np.FirstPos().AssignRow(first, 0);
  np.LastPos().AssignRow(last, std::max(last->Rows().Count() - 1, 0));
  TQMVDocCommands& cmds = CmdsOf(*notes);
  // (A position past the paragraph's end would make the range invalid,
  // which refuses every command: its end is the end of the last note.)
  cmds.Restriction().Assign(first, 1, last, last->EndOfParaPos());
  cmds.SetRestricted(true);
}

void TQMVEditor::DocPhyPosition(TQMVPhyPages& APages, uint8_t APosType, TQMVLogPhyPosition& APos) {
  const bool up = APosType == apstPageUp;
  if (!up && APosType != apstPageDown) return;
  // A row of a table cell can fall between the pages' first and last
  // positions (a page that starts inside a table row): it belongs to the
  // last page starting before it. Without one the move stopped there for good.
  auto pageOf = [&APages](const TQMVLogPhyPosition& P) {
    if (TQMVPhyPage* found = APages.FindPage(P)) return found;
    const TQMVLogPos at(P.Para(), P.CharPos());
    TQMVPhyPage* before = nullptr;
    for (int i = 0; i < APages.Count() && at.GreaterEqual(APages.Items(i)->FirstPos()); ++i) before = APages.Items(i);
    return before;
  };
  TQMVPhyPage* page = pageOf(APos);
  if (!page || !APos.Row()) return;
  const double h = FScrArea->Height();
  const double y0 = APos.Row()->Y() + page->AbsY1;
  // One row at a time, until a screen height is covered; the first and last
  // rows stop it.
  while (up ? APos.MoveRowPrev() : APos.MoveRowNext()) {
    page = pageOf(APos);
    if (!page || !APos.Row()) break;
    const double y = APos.Row()->Y() + page->AbsY1;
    if ((up ? y0 - y : y - y0) >= h) break;
  }
}

void TQMVEditor::Clear() {
  FRecorder->Reset(*FFocusDoc);
  // Stopping keeps the items; writing false while off empties them.
  FMacro->SetRecording(false);
  FMacro->SetRecording(false);
  FLastCaretPos = TQMVLogPos();
}

TQMVDocCommands& TQMVEditor::CmdsOf(TQMVLogDocEditor& ADoc) {
  auto& c = FCommands[&ADoc];
  if (!c) {
    c = std::make_unique<TQMVDocCommands>(ADoc);
    // Page up and down go by screen heights of the engine's own pages.
    if (&ADoc == FMainDoc && FOwnedDoc)
      c->OnPhyPos = [this](TQMVPhyPosType AType, TQMVLogPhyPosition& APos) {
        DocPhyPosition(FPaginator->Pages(FMainDoc), AType, APos);
      };
  }
  return *c;
}

TQMVDocCommands& TQMVEditor::Cmds() { return CmdsOf(*FFocusDoc); }

const UString& TQMVEditor::Filename() const { return FMainDoc->DocumentProps()->GetFilename(); }

TQMVClientArea& TQMVEditor::Area() const { return FPaintDoc->Area(); }

void TQMVEditor::SetPassword(const UString& AValue) {
  QMVCleanse(FPassword.data(), FPassword.size() * sizeof(char16_t));
  FPassword = AValue;
}

double TQMVEditor::Zoom() const { return FGDI->Zoom(); }

void TQMVEditor::ApplyResolution() {
  FMainDoc->Paras().SetPPIX(FGDI->PixelsPerInchX());
  FMainDoc->Paras().SetPPIY(FGDI->PixelsPerInchY());
}

void TQMVEditor::SetZoom(double AValue) {
  // Every conversion divides by the zoom: none that is not a positive
  // finite number is taken.
  if (!std::isfinite(AValue) || AValue <= 0) return;
  FGDI->SetZoom(AValue);
  ApplyResolution();
  FMainDoc->SetRepaint(true);
  FMainDoc->SetDirty(true);
}

void TQMVEditor::SetFocusDoc(TQMVLogDocEditor* ADoc) {
  if (!ADoc) return;
  if (FFocusDoc) FFocusDoc->SetFocused(false);
  const bool moved = ADoc != FFocusDoc;
  if (moved) FCommands.erase(FFocusDoc);
  FFocusDoc = ADoc;
  // The log replays on one document: a step of another cannot be taken
  // back there, so a new focus starts a new log. The same focus again
  // records nothing: a focus record of its own would be a step the
  // recorder does not count, and undo would stop one step short.
  if (moved) FRecorder->Reset(*ADoc);
  ADoc->SetFocused(true);
  if (ADoc->Paras().Empty()) ADoc->Paras().SetPlainText(u"");
  ADoc->CaretPos().Reset(ADoc->Paras().First());
}

// --- refreshing ---

void TQMVEditor::BeginUpdate() {
  FIsUpdating = true;
  FLayoutEdits = TLayoutEdits::Other;
}

void TQMVEditor::EndUpdate() {
  FIsUpdating = false;
  PaginateAll();
  PaintPages(true);
}

void TQMVEditor::PaginateAll() {
  ++FCounters.Paginate;
  // One point more than the text width: a row that fills the width exactly
  // is not broken by rounding.
  FPaginator->SetIncremental(FLayoutEdits == TLayoutEdits::Text);
  FPaginator->Paginate(FMainDoc, FMainDoc->SEP()->GetClientWidth() + 1.0, true);
  FPaginator->SetIncremental(false);
  FTextOnlyPaint = FLayoutEdits == TLayoutEdits::Text;
  FLayoutEdits = TLayoutEdits::None;
  FMainDoc->SetDirty(false);
  FMainDoc->SetRepaint(true);
}

void TQMVEditor::ResetCounters() {
  FCounters = TCounters();
  FPaginator->ResetWork();
}

uint64_t TQMVEditor::PaginationWork() const { return FPaginator->Work(); }

uint64_t TQMVEditor::FullPaginationWork() {
  const uint64_t work = FPaginator->Work();
  FPaginator->ResetWork();
  FPaginator->Invalidate();
  FPaginator->Paginate(FMainDoc, FMainDoc->SEP()->GetClientWidth() + 1.0, true);
  const uint64_t full = FPaginator->Work();
  FPaginator->SetWork(work);
  FMainDoc->SetRepaint(true);
  return full;
}

void TQMVEditor::CalcPagesScroll() {
  FPaintDoc->SetScrollX(FScrollX);
  FPaintDoc->SetScrollY(FScrollY);
  FPaintDoc->CalcPagesScroll();
  if (FFocusDoc == FMainDoc->Footnotes()) SetFootnotesPage();
}

void TQMVEditor::PaintPages(bool APaintScreen) {
  if (!FMainDoc->Repaint()) return;
  FPaintDoc->SetShowMargins(FShowMargins);
  if (FGDI->Ready()) {
    ++FCounters.Paint;
    const bool selection = FMainDoc->Selections().HasSelection() && !FMainDoc->Selections().IsEmpty();
    FPaintDoc->SetDamageOnly(FTextOnlyPaint && !selection && !FSelectionPainted && FFocusDoc == FMainDoc &&
                             !FDefaultResponder->AsGrSizeLine());
    FSelectionPainted = selection;
    FPaintDoc->PaintDoc(APaintScreen);
    PaintSizeLine();
  }
  FTextOnlyPaint = false;
  FMainDoc->SetRepaint(false);
  if (APaintScreen && OnPaintScreen) {
    ++FCounters.PaintScreen;
    OnPaintScreen(this);
  }
}

void TQMVEditor::UpdateUI() {
  if (FActiveCommandCount != 0) {
    FPendingUpdateUI = true;
    return;
  }
  FPendingUpdateUI = false;
  ++FCounters.UpdateUI;
  // Pages of a changed document may name sections an edit freed: lay it out
  // before the area is read from its first page.
  if (FMainDoc->Dirty()) PaginateAll();
  FPaintDoc->CalcArea();
  CalcPagesScroll();
  PaintPages(true);
  if (!FCurrCmdIsMouseMove) {
    const TCaretBox before = FCaret;
    CaretPosChanged();
    // The caret's old and new boxes, where a host draws it over the surface.
    if (FGDI->Ready() && (before.X != FCaret.X || before.Y != FCaret.Y || before.H != FCaret.H)) {
      std::vector<TQMVRectF> boxes;
      for (const TCaretBox& c : {before, FCaret})
        if (c.Valid) boxes.push_back({c.X - 2, c.Y - c.H - 1, c.X + 2, c.Y + 1});
      FPaintDoc->RepaintRects(boxes);
    }
  }
  if (FPendingCommand != qmcNone) {
    const TQMVCommand cmd = FPendingCommand;
    FPendingCommand = qmcNone;
    CommandUI(cmd);
  }
  if (OnCaretPosChanged) {
    OnCaretPosChanged(this);
    FLastCaretPos = QMVCaretOf(*FFocusDoc);
  }
  // A listener may remove itself or others: call a copy.
  const auto listeners = FCommandListeners;
  for (const auto& l : listeners) {
    bool result = false;
    if (l.second) l.second(this, qmcFormat, result);
  }
}

void TQMVEditor::Invalidate() {
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
  UpdateUI();
}

void TQMVEditor::RepaintUI() {
  FMainDoc->SetRepaint(true);
  PaintPages(true);
}

void TQMVEditor::CalcArea() { FPaintDoc->CalcArea(); }

const std::vector<TQMVRectF>& TQMVEditor::Damage() const { return FPaintDoc->Damage(); }

void TQMVEditor::ClearDamage() { FPaintDoc->ClearDamage(); }

void TQMVEditor::SetShowMargins(bool AValue) {
  FShowMargins = AValue;
  FMainDoc->SetRepaint(true);
  UpdateUI();
}

void TQMVEditor::SetScroll(int32_t X, int32_t Y) {
  FScrollX = X;
  FScrollY = Y;
  CalcPagesScroll();
  FPaintDoc->CalcPagesScroll();
  FMainDoc->SetRepaint(true);
}

// --- listeners ---

int32_t TQMVEditor::AddCmdListener(TQMVExternalCommandEvent AListener) {
  const int32_t token = FNextListenerToken++;
  FCommandListeners.emplace_back(token, std::move(AListener));
  return token;
}

void TQMVEditor::RemoveCmdListener(int32_t AToken) {
  std::erase_if(FCommandListeners, [AToken](const auto& l) { return l.first == AToken; });
}

void TQMVEditor::ClearCmdListener() { FCommandListeners.clear(); }

// --- surfaces ---

void TQMVEditor::SaveGDI(TQMVGDI* ANewGDI) {
  if (FTempGDI) throw EQMVError("Temp GDI is not Nil");
  FTempGDI = FGDI;
  FGDI = ANewGDI;
}

void TQMVEditor::RestoreGDI() {
  if (!FTempGDI) throw EQMVError("Temp GDI is Nil");
  FGDI = FTempGDI;
  FTempGDI = nullptr;
}

void TQMVEditor::SaveArea(int32_t ANewWidth, int32_t ANewHeight, TQMVGDI* AGDI) {
  FPaintDoc->SaveArea(ANewWidth, ANewHeight, AGDI);
}

void TQMVEditor::RestoreArea() { FPaintDoc->RestoreArea(); }

// --- typing, macros, graphics ---

namespace {
// Commands that change no more than the text and breaks of the paragraphs
// they report as changed.
bool TextEdit(TQMVCommand ACmd) {
  switch (CommandClass(ACmd)) {
    case qmccMove:
    case qmccSelect: return true;
    default: break;
  }
  switch (ACmd) {
    case qmcInsertCharAtCaret:
    case qmcInsertAtCaret:
    case qmcDelCharLeft:
    case qmcDelCharRight:
    case qmcDelAtCaret:
    case qmcDelWordLeft:
    case qmcDelWordRight:
    case qmcDelSelection:
    case qmcControlNewPara:
    case qmcControlLineBreak:
    case qmcControlPageBreak: return true;
    default: return false;
  }
}
}  // namespace

void TQMVEditor::Edit(TQMVCommand ACmd, const std::function<void()>& ADo, const UString* AText) {
  const bool text = TextEdit(ACmd) && FFocusDoc == FMainDoc && FLayoutEdits != TLayoutEdits::Other;
  FLayoutEdits = text ? TLayoutEdits::Text : TLayoutEdits::Other;
  if (FInStep) return ADo();
  FInStep = true;
  struct Reset {
    bool& F;
    ~Reset() { F = false; }
  } reset{FInStep};
  // Edits from outside the commands (a replace among them) move the
  // editable range's text as the commands' own edits do.
  const TQMVDocCommands::TRangeEdit Follow(Cmds());
  // (An exception leaves the document as the command left it: changed.)
  struct Mark {
    TQMVEditor& E;
    bool Changes;
    ~Mark() {
      if (Changes) E.MarkModified(true);
    }
  } mark{*this, CommandClass(ACmd) != qmccMove && CommandClass(ACmd) != qmccSelect && ACmd != qmcClipboardCopy};
  const bool first = mark.Changes && !FMainDoc->Modified();
  const TQMVStepResult result = FRecorder->Step(*FFocusDoc, Cmds(), ACmd, ADo, AText);
  // The first change after a load or save starts from the state saved: an
  // undo back to the step before it gives that state again (none when the
  // change could not be recorded).
  if (first) {
    FSavedSteps = FRecorder->Steps() - (result == asrStep ? 1 : 0);
    FSavedResets = result == asrCleared ? -1 : FRecorder->Resets();
  }
}

bool TQMVEditor::Modified() const { return FMainDoc->Modified(); }

void TQMVEditor::SetModified(bool AValue) {
  if (AValue) MarkModified(true);
  else MarkSaved();
}

void TQMVEditor::MarkModified(bool AValue) {
  FMainDoc->SetModified(AValue);
  // Told against what was told last: a load puts in a new document object.
  if (FToldModified == AValue) return;
  FToldModified = AValue;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

void TQMVEditor::MarkSaved() {
  FSavedSteps = FRecorder->Steps();
  FSavedResets = FRecorder->Resets();
  MarkModified(false);
}

void TQMVEditor::KeyPress(char16_t AKey) {
  TCommandScope scope(*this);
  ClearGrEditor();
  FMacro->Add(qmcInsertCharAtCaret, AKey);
  if (AKey >= 32) {
    const UString text(1, AKey);
    const TQMVLogPara* before = FFocusDoc->CaretPos().Para();
    Edit(qmcInsertCharAtCaret, [&] { Cmds().InsertTextUI(text, true); }, &text);
    CheckParaChanged(before);
    UpdateUI();
  }
}

void TQMVEditor::PlayMacro() {
  if (FMacro->Recording()) return;
  // A replayed command may record nothing, but the items must not change
  // under the loop: play a copy.
  std::vector<std::pair<TQMVCommand, int32_t>> items;
  for (int i = 0; i < FMacro->Count(); ++i) {
    const TQMVMacroCmd* m = FMacro->Items(i);
    items.emplace_back(m->Cmd(), m->Type_() == amitChar ? static_cast<const TQMVMacroCmdChar*>(m)->Char() : -1);
  }
  for (const auto& [cmd, ch] : items) {
    if (ch >= 0) KeyPress(static_cast<char16_t>(ch));
    else CommandUI(cmd);
  }
}

void TQMVEditor::InsertGraphic(const UString& AFilename) {
  TQMVCaretLogPhyPosition& caret = FFocusDoc->CaretPos();
  if (!caret.Para()) return;
  Edit(qmcInsertImageAtCaret, [&] { Cmds().CmdInsert(qmcInsertImageAtCaret, AFilename); });
}

void TQMVEditor::DeleteGraphic(TQMVGraphicObj* AGraphic) {
  // The object leaves its paragraph's list but stays alive with the engine:
  // a text box's document and the selection may still name it.
  // Undo asks for it back from there.
  if (auto* para = AGraphic ? dynamic_cast<TQMVLogPara*>(AGraphic->Owner()) : nullptr) {
    auto keep = [this](std::unique_ptr<TQMVGraphicObj> AKept) {
      FFocusDoc->Selections().Clear();
      FDeletedGraphics.push_back(std::move(AKept));
    };
    auto giveBack = [this](TQMVGraphicObj* AWanted) -> std::unique_ptr<TQMVGraphicObj> {
      for (auto it = FDeletedGraphics.begin(); it != FDeletedGraphics.end(); ++it)
        if (it->get() == AWanted) {
          std::unique_ptr<TQMVGraphicObj> g = std::move(*it);
          FDeletedGraphics.erase(it);
          return g;
        }
      return nullptr;
    };
    FRecorder->RemoveGraphic(*FFocusDoc, *para, *AGraphic, keep, giveBack);
    MarkModified(true);
  }
  ClearGrEditor();
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
}

TQMVGraphicObj* TQMVEditor::SelectedGraphic() const {
  if (FGrEditor) return FGrEditor->Graphic();
  const TQMVSelections& sels = FFocusDoc->Selections();
  return sels.Count() == 1 ? sels.IsGraphic() : nullptr;
}

void TQMVEditor::DoUndo() {
  const TQMVDocCommands::TRangeEdit Follow(Cmds());
  const bool undone = FRecorder->Undo();
  // Back at the step saved in the same log: the saved state again.
  if (undone) MarkModified(FRecorder->Steps() != FSavedSteps || FRecorder->Resets() != FSavedResets);
  CheckSelGraphic();
  FMainDoc->SetRepaint(true);
  FMainDoc->SetDirty(true);
}

void TQMVEditor::CheckParaChanged(const TQMVLogPara* ABefore) {
  if (FFocusDoc->CaretPos().Para() != ABefore && OnExtCommand) {
    bool result = false;
    OnExtCommand(this, qmcExternalParaChanged, result);
  }
}

}  // namespace qmv
