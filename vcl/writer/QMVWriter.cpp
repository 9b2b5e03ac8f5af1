// The word-processor control: construction, the document calls, options,
// keys, characters and emoticons, focus and the caret, the action list and
// the engine's notifications.
#include "vcl/writer/QMVWriter.h"

#include <algorithm>
#include <cmath>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVMarkup.h"
#include "foundation/graphics/QMVShapePresets.h"
#include "formats/docx/QMVReadDOCX.h"
#include "layout/surfaces/QMVGDI.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "vcl/QMVSpellChecker.h"
#include "vcl/QMVSpellCheckerImpl.h"

namespace qmv {

// --- the engine ---

TQMVEditorImp::TQMVEditorImp(TQMVWriter* AOwner, TQMVErrorManager* AErrors, TQMVGDI* AGDI,
                             TQMVSysOptions* ASysOptions, TQMVArea* AScrArea, TQMVLogDocEditor* AMainDoc)
    : TQMVEditor(AErrors, AGDI, ASysOptions, AScrArea, AMainDoc), FOwner(AOwner) {}

// The shape's markup is read into the document that has the focus, scaled by the surface's pixel
// densities. The test on the first line must stay ahead of the rest: the index goes straight into
// the preset table, so the last usable value is QMVMetadataShapesCount - 1, and APara is
// dereferenced in the call.
TQMVGraphicObj* TQMVEditorImp::InsertShape(TQMVLogPara* APara, int32_t AIndex) {
  if (!APara || AIndex < 0 || AIndex >= QMVMetadataShapesCount) return nullptr;
  TQMVGDI* g = GDI();
  return QMVReadXmlDefaultShape(*FocusDoc(), g->PixelsPerInchX(), g->PixelsPerInchY(),
                                QMVMetadataShapesAll()[static_cast<size_t>(AIndex)].Data, *APara);
}

// The scroll offsets go to zero before CalcArea, so the area is worked out for the top of the new
// document. The dirty mark asks for a layout and the repaint mark for painting; UpdateUI comes
// last because it acts on both.
void TQMVEditorImp::ResetDocument() {
  Clear();
  Reload(NewDocument());
  FScrollX = FScrollY = 0;
  CalcArea();
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
  UpdateUI();
}

// --- the control ---

TQMVWriter::TQMVWriter(tk::TComponent* AOwner) : TQMVControlEditVCL(AOwner) {
  // In the form designer construction ends here, so FEditor, FErrors and FSysOptions stay null.
  // That is why the methods below test FEditor before they use it.
  SetTabStop(true);
  if (Designing()) return;
  FErrors = std::make_unique<TQMVErrorManager>();
  FSysOptions = std::make_unique<TQMVSysOptions>();
  CreateTheComponent();
  // The buffer starts as ten spaces and keeps that length for good: each edit of it takes one
  // character out and puts one in.
  FLastCharBuf.assign(LastCharBufLen, u' ');
}

// The engine is built first because SetRulersVisible does nothing without it. The rulers then set
// the gutters, CalcAreas divides the control around them, and the engine's CalcArea runs last on
// the result. The engine receives raw pointers to the error list, options and surface, so these
// objects must outlive it.
void TQMVWriter::CreateTheComponent() {
  FEditor = std::make_unique<TQMVEditorImp>(this, FErrors.get(), FGDI.get(), FSysOptions.get(), FScrArea.get(),
                                            FMainDoc);
  FEditor->OnCaret = [this](double X, double Y, double H) { CaretReport(X, Y, H); };
  FEditor->OnPaintScreen = [this](TQMVEditor* ASender) {
    if (ASender) tk::TControl::Invalidate();
  };
  FEditor->OnExtCommand = [this](TQMVEditor* S, TQMVCommand C, bool& R) { ExternalCommand(S, C, R); };
  FEditor->OnCaretPosChanged = [this](TQMVEditor* S) { CaretChanged(S); };
  FEditor->OnModifiedChanged = [this](TQMVEditor* S) {
    if (OnModifiedChanged) OnModifiedChanged(S);
  };
  FEditor->OnDropDown = [this](void* S, int32_t X, int32_t Y) {
    DropDown(static_cast<TQMVComplexFieldList*>(S), X, Y);
  };
  FVScroll = std::make_unique<TQMVScrollBarVcl>();
  // The model is linked to the visible bar first and gets its handler afterwards, so linking
  // cannot start a scroll.
  FVScroll->SetLinked(FVertScroll);
  FVScroll->OnChange = [this](void*) { VerticalScroll(); };
  FHScroll = std::make_unique<TQMVScrollBarVcl>();
  FHScroll->SetLinked(FHorizScroll);
  FHScroll->OnChange = [this](void*) { HorizontalScroll(); };
  SetRulersVisible(true);
  CalcAreas();
  FEditor->CalcArea();
}

TQMVWriter::~TQMVWriter() {
  // The action list must not call into a control that is going.
  if (FActionList) FActionList->RemoveFreeNotification(this);
  // The open list names a field of the document: it goes first.
  delete FListBox;
  FListBox = nullptr;
  delete FHRuler;
  delete FVRuler;
  FHRuler = FVRuler = nullptr;
  FScrollTimer.reset();
  // The engine's handlers capture this control and reach its rulers and scroll-bar models. The
  // rulers' pointers are null by now, which UpdateRuler checks, and the models are freed only
  // after the engine.
  FEditor.reset();
  FVScroll.reset();
  FHScroll.reset();
}

// --- document ---

void TQMVWriter::Clear() {
  if (!FEditor) return;
  FErrors->Clear();
  FEditor->ResetDocument();
  ResetScroll();
}

void TQMVWriter::ResetScroll() {
  for (TQMVScrollBarVcl* s : {FVScroll.get(), FHScroll.get()}) {
    // The handler is set aside while the model is reset, or each SetPosition could run
    // VerticalScroll or HorizontalScroll against a document that has just been replaced. The
    // engine's own offset is set once, after both bars stand at zero.
    auto change = std::move(s->OnChange);
    s->Clear();
    s->SetPosition(0);
    if (s->Linked()) s->Linked()->SetPosition(0);
    s->OnChange = std::move(change);
  }
  FEditor->SetScroll(0, 0);
  CalcScrollMax();
}

void TQMVWriter::LoadFromFile(const UString& AFilename) {
  if (!FEditor) return;
  // No Clear first: the engine swaps documents only once the file has
  // loaded, so a failure keeps what the user had.
  FEditor->LoadFromFile(AFilename);
  // Reached only when the load did not raise, so the name always belongs to the document that is
  // shown.
  FFilename = AFilename;
  ResetScroll();
  Invalidate();
}

void TQMVWriter::LoadFromStrings(const TStringList& AStrings) {
  if (!FEditor) return;
  FEditor->LoadFromStrings(AStrings);
  ResetScroll();
  Invalidate();
}

void TQMVWriter::SaveToFile(const UString& AFilename) {
  if (FEditor) FEditor->SaveToFile(AFilename, false);
}

void TQMVWriter::LoadDictionaries() {
  if (!FEditor) return;
  TQMVSSDictionaries& d = FEditor->SpellChecker().Checker().Dictionaries();
  // The folder is passed on as UTF-8. This only fills the checker's dictionaries; the names
  // offered to the user are refreshed by ListSpellLanguages, which therefore has to run
  // afterwards.
  d.AddAll(ToUtf8(FSysOptions->SpellCheckerDictPath()));
}

void TQMVWriter::UpdateOptions() {
  if (!FEditor) return;
  // Only the dictionary folder counts: no library is loaded from a path
  // found in the settings.
  LoadDictionaries();
  ListSpellLanguages();
  UpdateRulerUnits();
}

void TQMVWriter::ListSpellLanguages() {
  if (!FEditor) return;
  TStringList names;
  FEditor->SpellChecker().Checker().Dictionaries().FillStrings(names);
  std::vector<UString> sorted;
  for (int i = 0; i < names.Count(); ++i) sorted.push_back(names[i]);
  std::sort(sorted.begin(), sorted.end());
  TStringList& langs = FSysOptions->SpellLanguages();
  // The list is emptied and refilled in place, so a repeated call leaves no duplicates and
  // references to the options' list stay valid.
  langs.Clear();
  for (const UString& n : sorted) langs.Add(n);
}

void TQMVWriter::Invalidate() {
  if (!FEditor) return tk::TControl::Invalidate();
  // The dirty mark is what sets this apart from RepaintUI: here the document is laid out anew,
  // there the existing layout is only painted again. Use this one after a change to text, margins
  // or sizes.
  FEditor->MainDoc()->SetDirty(true);
  FEditor->MainDoc()->SetRepaint(true);
  FEditor->UpdateUI();
  tk::TControl::Invalidate();
}

void TQMVWriter::RepaintUI() {
  if (FEditor) FEditor->MainDoc()->SetRepaint(true);
  tk::TControl::Invalidate();
}

void TQMVWriter::GetBookmarks(TStringList& AList) {
  if (!FEditor) return;
  const TQMVBookmarks* b = FEditor->MainDoc()->Bookmarks();
  if (!b) return;
  // Names are appended; whatever AList already holds is kept, so a caller that wants only the
  // bookmarks passes an empty list.
  for (int i = 0; i < b->Count(); ++i) AList.Add(b->Items(i)->Name());
}

void TQMVWriter::AddEmoticon(const UString& AString, int32_t AIndex) {
  // The sign is turned here: an AIndex of -9786 is stored as code 9786, which ReplaceEmoticon
  // types as a character. A positive AIndex gives a negative code, which it skips. An empty text
  // is refused because it would match after every key.
  if (!AString.empty()) FEmoticons.push_back({AString, -AIndex});
}

// --- properties ---

void TQMVWriter::SetQMVActionList(TQMVActionListBase* AValue) {
  if (FActionList) FActionList->RemoveFreeNotification(this);
  // The field is set before SetQMVWriter is called, so a list that asks the control for its action
  // list at that moment finds itself. The free notification makes Notification clear the pointer
  // if the list is destroyed before the control.
  FActionList = AValue;
  if (AValue) {
    AValue->SetQMVWriter(this);
    AValue->FreeNotification(this);
  }
  if (!Designing() && FEditor) FEditor->UpdateUI();
}

void TQMVWriter::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  TQMVControlEditVCL::Notification(AComponent, Operation);
  if (Operation == tk::opRemove && AComponent == FActionList) FActionList = nullptr;
}

void TQMVWriter::SetSysOptions(const TQMVSysOptions& AValue) {
  if (!FSysOptions || &AValue == FSysOptions.get()) return;
  // The values are copied into the existing object because the engine holds a pointer to it;
  // putting another object in its place would leave that pointer dangling.
  FSysOptions->Assign(AValue);
}

bool TQMVWriter::Modified() const { return FEditor && FEditor->Modified(); }

void TQMVWriter::SetModified(bool AValue) {
  if (FEditor) FEditor->SetModified(AValue);
}

UString TQMVWriter::Password() const { return FEditor ? FEditor->Password() : FPassword; }

void TQMVWriter::SetPassword(const UString& AValue) {
  // FPassword is used only while there is no engine. Once one exists it is the single holder, and
  // Password reads from it.
  if (FEditor) FEditor->SetPassword(AValue);
  else FPassword = AValue;
}

void TQMVWriter::SetOnHyperlink(std::function<void(TQMVHyperlink*)> AEvent) {
  if (FEditor) FEditor->OnHyperlink = std::move(AEvent);
  else FHyperlinkEvent = std::move(AEvent);
}

void TQMVWriter::SetOnPassword(TQMVEditorPasswordEvent AEvent) {
  if (FEditor) FEditor->OnPassword = std::move(AEvent);
  else FPasswordEvent = std::move(AEvent);
}

void TQMVWriter::SetOnPaintPage(std::function<void(TQMVPhyPage*, TQMVGDI*)> AEvent) {
  if (FEditor) FEditor->OnPaintPage = std::move(AEvent);
}

void TQMVWriter::SetOnDebug(std::function<void(TQMVEditor*)> AEvent) {
  if (FEditor) FEditor->OnDebug = std::move(AEvent);
}

// --- caret ---

bool TQMVWriter::SelectionEmpty() const {
  // The document with the focus is asked, which need not be the main one. Without an engine there
  // is no selection, so the answer is true.
  return !FEditor || !FEditor->FocusDoc()->Selections().HasSelection();
}

void TQMVWriter::ShowCaretIfNoSelection() {
  if (!FCaret) return;
  if (SelectionEmpty()) FCaret->ShowCaret();
  else FCaret->HideCaret();
}

void TQMVWriter::HideCaret() {
  if (FCaret) FCaret->HideCaret();
}

void TQMVWriter::CaretReport(double X, double Y, double H) {
  // The engine measures from the corner of the page area, the caret from the corner of the
  // control, hence the gutters are added. The scroll range is brought up to date before
  // MakeCaretVisible so that it works with current limits.
  SetCaretPos(X + FLeftGutterSz, Y + FTopGutterSz, H);
  CalcScrollMax();
  MakeCaretVisible();
  ShowCaretIfNoSelection();
}

void TQMVWriter::DoEnter() {
  // Not the base's: the caret is made by its first placement and only
  // hidden while the focus is elsewhere.
  TQMVControlVCL::DoEnter();
  if (!FCaret || Designing()) return;
  if (!FCaret->Exists()) {
    const TQMVEditor::TCaretBox& c = FEditor->LastCaret();
    // A caret the engine reported earlier is placed where it was; if none was reported yet, a bare
    // one is created so that there is something to show.
    if (c.Valid) {
      SetCaretPos(c.X + FLeftGutterSz, c.Y + FTopGutterSz, c.H);
    } else {
      FCaret->CreateCaret();
    }
  }
  ShowCaretIfNoSelection();
}

void TQMVWriter::DoExit() {
  HideCaret();
  TQMVControlVCL::DoExit();
}

// --- keys ---

bool TQMVWriter::DoKeyDown(uint16_t Key, tk::TShiftState Shift) {
  if (!FEditor) return false;
  // A key without a command leaves the caret and the typed buffer as they are. For a command the
  // caret stays hidden while the document changes and returns only if nothing is selected
  // afterwards.
  const TQMVCommand cmd = KeyToCommand(Key, static_cast<TShiftState>(Shift));
  if (cmd == qmcNone) return false;
  HideCaret();
  if (cmd == qmcDelCharLeft) {
    // The newest character goes; a space comes in front.
    FLastCharBuf.pop_back();
    FLastCharBuf.insert(FLastCharBuf.begin(), u' ');
  }
  FEditor->CommandUI(cmd);
  ShowCaretIfNoSelection();
  return true;
}

bool TQMVWriter::DoKeyUp(uint16_t Key, tk::TShiftState Shift) {
  if (FEditor && KeyToCommand(Key, static_cast<TShiftState>(Shift)) != qmcNone) ShowCaretIfNoSelection();
  return true;
}

void TQMVWriter::DoKeyPress(char16_t Key) {
  if (!FEditor) return;
  // The buffer moves on by one before the emoticon test, since the test compares texts with their
  // last character included. KeyPress gets the key only when no replacement was made; otherwise
  // the character would appear beside the emoticon.
  FLastCharBuf.erase(FLastCharBuf.begin());
  FLastCharBuf.push_back(Key);
  HideCaret();
  if (!(FSysOptions->GraphicEmoticons() && ReplaceEmoticon(Key))) FEditor->KeyPress(Key);
  ShowCaretIfNoSelection();
}

// For the text ":-)" the buffer must end in all three characters, while the document holds only
// ":-", so typed is 2. With the caret at position 3, characters 1 to 2 are compared, selected and
// typed over by the code. The first entry that matches the buffer decides: if the document does
// not agree, the method returns false without trying later entries.
bool TQMVWriter::ReplaceEmoticon(char16_t) {
  for (const TEmoticon& e : FEmoticons) {
    // Picture emoticons (codes below 1) have nothing to put in.
    if (e.Code < 1 || e.Code > 0xFFFF || e.Text.size() > FLastCharBuf.size()) continue;
    if (FLastCharBuf.compare(FLastCharBuf.size() - e.Text.size(), e.Text.size(), e.Text) != 0) continue;
    // The document holds the emoticon but for the character just typed:
    // only when those characters really stand left of the caret (the caret
    // may have moved since they were typed) are they replaced.
    const size_t typed = e.Text.size() - 1;
    TQMVLogDocEditor& doc = *FEditor->FocusDoc();
    TQMVCaretLogPhyPosition& caret = doc.CaretPos();
    // With a selection present the key has to replace that selection, so the emoticon is left
    // alone.
    if (!caret.Para() || doc.Selections().HasSelection()) return false;
    if (typed) {
      const int32_t at = caret.CharPos();
      if (at - 1 < static_cast<int32_t>(typed)) return false;
      const UString left = caret.Para()->AsPlainText(at - static_cast<int32_t>(typed), at - 1);
      if (left != e.Text.substr(0, typed)) return false;
      // Selected silently, then typed over: one step of the log.
      for (size_t i = 0; i < typed; ++i) FEditor->Command(qmcSelectCharLeft);
    }
    FEditor->KeyPress(static_cast<char16_t>(e.Code));
    return true;
  }
  return false;
}

// --- painting ---

void TQMVWriter::BeforeGDIPaint() {
  // The quiet form is needed because the announcing one raises OnPaintScreen, whose handler
  // invalidates the control and would ask for another paint from within this one.
  if (FEditor) FEditor->PaintPagesQuiet();
}

bool TQMVWriter::TakeDamage(std::vector<tk::TRect>& ARects) {
  if (!FEditor) return false;
  // Whole pixels around the engine's rectangles (its right and bottom edges
  // are painted too).
  for (const TQMVRectF& r : FEditor->Damage())
    ARects.push_back({static_cast<int>(std::floor(r.X1)), static_cast<int>(std::floor(r.Y1)),
                      static_cast<int>(std::ceil(r.X2)) + 1, static_cast<int>(std::ceil(r.Y2)) + 1});
  // The rectangles are cleared once they are copied, so each is handed over a single time. One
  // from (10.2, 20.7) to (30.1, 40.0) was passed on as 10, 20, 32, 41.
  FEditor->ClearDamage();
  return true;
}

void TQMVWriter::Paint(tk::TCanvas& ACanvas) {
  if (Designing()) {
    ACanvas.Pen.Color = 0x000000;
    ACanvas.Brush.Color = 0xFFFFFF;
    ACanvas.Brush.Style = tk::bsSolid;
    ACanvas.Rectangle(0, 0, Width(), Height());
    PaintLogoVCL(ACanvas, u"Writer", u"Word Processor");
    return;
  }
  TQMVControlEditVCL::Paint(ACanvas);
}

// --- engine notifications ---

void TQMVWriter::ExternalCommand(TQMVEditor*, TQMVCommand ACmd, bool& AResult) {
  if (!OnExternalCommand) return;
  // After a find-all or replace-all the view is brought up to date first, so the host's handler,
  // which may show a message, runs over the finished result.
  if (ACmd == qmcExternalFindAllDone || ACmd == qmcExternalReplaceAllDone) {
    FEditor->UpdateUI();
    RepaintUI();
  }
  HideCaret();
  OnExternalCommand(this, ACmd, AResult);
  ShowCaretIfNoSelection();
}

void TQMVWriter::CaretChanged(TQMVEditor* ASender) {
  // The rulers are renewed before the host is told, so a handler that reads them sees the values
  // for the new caret position.
  UpdateRuler();
  if (OnCaretPosChanged) OnCaretPosChanged(ASender);
}

}  // namespace qmv
