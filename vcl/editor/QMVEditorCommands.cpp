// The command entries of the editor engine: CommandUI with its value forms,
// the silent Command path, live picture adjustments and the mouse entry.
#include <cmath>

#include "document/commands/QMVCommands.h"
#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "formats/rtf/QMVReadRTF.h"
#include "layout/flow/QMVCaretRow.h"
#include "layout/surfaces/QMVGDI.h"
#include "platform/QMVError.h"
#include "vcl/QMVSpellChecker.h"
#include "vcl/editor/QMVEditRecorder.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVGraphicClamp.h"
#include "vcl/editor/QMVMouseResponder.h"

namespace qmv {

namespace {

// A graphic command takes any number, as a script or a host gives it, and
// acts on the graphic the selections hold or the caret paragraph's selected
// one: that graphic and the paragraph's keep finite values and crops that
// leave some of the picture.
void ClampGraphics(const TQMVDocCommands& ACmds, const TQMVLogPara* APara) {
  // The target may also stand in the caret paragraph's list and is then clamped twice. It is taken
  // on its own because the selections can hold a graphic that this paragraph does not list.
  if (TQMVGraphicObj* target = ACmds.TargetGraphic()) QMVClampGraphic(*target);
  // A null paragraph or a paragraph without a graphics list leaves only the target to clamp.
  if (TQMVGraphicObjList* list = APara ? APara->Graphics() : nullptr)
    for (int i = 0; i < list->Count(); ++i)
      if (TQMVGraphicObj* g = list->Items(i)) QMVClampGraphic(*g);
}

// These moves keep the remembered horizontal position of the caret: DoMove asks for it to be
// restored before them and does not save a new one after them.
bool VerticalMove(TQMVCommand ACmd) {
  return ACmd == qmcMoveLineUp || ACmd == qmcMoveLineDown || ACmd == qmcMovePgUp || ACmd == qmcMovePgDown;
}

// The selecting counterparts of the vertical moves. DispatchCommand uses the test to have the
// remembered X restored, so that extending a selection by lines or pages keeps its column.
bool VerticalSelect(TQMVCommand ACmd) {
  return ACmd == qmcSelectLineUp || ACmd == qmcSelectLineDown || ACmd == qmcSelectPgUp || ACmd == qmcSelectPgDown;
}

}  // namespace

// For callers that need no answer from the host: the result it may set is dropped.
void TQMVEditor::Ext(TQMVCommand ACmd) {
  bool result = false;
  Ext(ACmd, result);
}

// AResult goes to the handler by reference. With no handler it keeps the value the caller gave it.
void TQMVEditor::Ext(TQMVCommand ACmd, bool& AResult) {
  if (OnExtCommand) OnExtCommand(this, ACmd, AResult);
}

// FDoRestoreX has to be set before AMove runs, and the new X can be saved only after it, so the
// move itself is passed in as a function between the two steps.
void TQMVEditor::DoMove(TQMVCommand ACmd, const std::function<void()>& AMove) {
  if (VerticalMove(ACmd)) FDoRestoreX = true;
  // The selection is tested before the move, because the move may drop it and its highlight must
  // then be painted away. The old flag is kept in the test so that a repaint already asked for is
  // not cancelled.
  FMainDoc->SetRepaint(FMainDoc->Repaint() || FFocusDoc->Selections().HasSelection());
  AMove();
  // A sideways move sets the column that later vertical moves return to. Going down through a
  // short line therefore does not lose the column, as vertical moves skip this save. An unmeasured
  // caret row has no X worth saving.
  if (!VerticalMove(ACmd) && FCaretRow->Measured()) FCaretRow->SaveX();
}

// The form without a value is the one that feeds the macro. The order matters: a call during an
// update is dropped before anything changes, the macro gets the command before it runs, and the
// graphic editor is dealt with before the dispatch.
void TQMVEditor::CommandUI(TQMVCommand ACmd) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  // The two macro commands stay out of the macro: a recorded play command would make the macro
  // start itself again.
  if (ACmd != qmcControlMacroRecord && ACmd != qmcControlMacroPlay) FMacro->Add(ACmd);
  // A floating graphic leaves its paragraph's list; an inline one is a
  // character of the text, which the selection's deletion takes.
  if (ACmd == qmcDelAtCaret && IsEditingGraphic() && dynamic_cast<TQMVLogPara*>(SelectedGraphic()->Owner())) {
    // This path returns before the dispatch, so one key press deletes the graphic and does not
    // take a character of the text as well.
    DeleteGraphic(SelectedGraphic());
    UpdateUI();
    return;
  }
  // The external edit is excepted because DispatchCommand passes it to the host only while a
  // graphic is selected.
  if (ACmd != qmcExternalEditGraphic) ClearGrEditor();
  // The empty command still ends the editing of a graphic, but dispatches nothing and asks for no
  // refresh here.
  if (ACmd == qmcNone) return;
  // This command is taken out before the dispatch because its loop must close the command scope,
  // which DispatchCommand does not receive.
  if (CommandClass(ACmd) == qmccExternal && ACmd == qmcExternalSpellCheckWords) {
    if (OnExtCommand) SpellCheckWords(scope);
    return;
  }
  DispatchCommand(ACmd);
  UpdateUI();
}

// The command's class picks the path, and work that changes the document mostly runs inside Edit.
// The caret's paragraph is noted first and compared at the end by CheckParaChanged, so a case must
// leave with break and not with return.
void TQMVEditor::DispatchCommand(TQMVCommand ACmd) {
  const TQMVLogPara* before = FFocusDoc->CaretPos().Para();
  switch (CommandClass(ACmd)) {
    case qmccExternal:
      // Without a host handler the whole class does nothing, and that includes the search for the
      // next hit.
      if (!OnExtCommand) break;
      if (ACmd == qmcExternalFindNext) FindNext();
      else if (ACmd == qmcExternalEditGraphic) {
        if (SelectedGraphic()) Ext(ACmd);
      } else Ext(ACmd);
      break;
    case qmccControl: DoControl(ACmd); break;
    // DoMove encloses Edit, so the restore flag is set before the edit begins and X is saved once
    // it has ended.
    case qmccMove: DoMove(ACmd, [&] { Edit(ACmd, [&] { Cmds().CmdMove(ACmd); }); }); break;
    case qmccFormat: Edit(ACmd, [&] { Cmds().CmdFormat(ACmd); }); break;
    case qmccClipboard: Edit(ACmd, [&] { Cmds().CmdClipboard(ACmd, acfNone); }); break;
    case qmccSelect:
      // As in DoMove, the flag must be set before the command runs.
      if (VerticalSelect(ACmd)) FDoRestoreX = true;
      Edit(ACmd, [&] { Cmds().CmdSelect(ACmd); });
      // Here the selection is tested after the command, since it is the new selection that must be
      // painted. DoMove tests before, for the old one.
      FMainDoc->SetRepaint(FMainDoc->Repaint() || FFocusDoc->Selections().HasSelection());
      CheckSelGraphic();
      break;
    case qmccDelete:
      Edit(ACmd, [&] { Cmds().CmdDelete(ACmd); });
      FMainDoc->SetRepaint(true);
      break;
    case qmccInsert:
      if (ACmd == qmcInsertFootnote) InsertFootnote();
      else Edit(ACmd, [&] { Cmds().CmdInsert(ACmd); });
      break;
    case qmccTable: {
      const TQMVLogPara* p = FFocusDoc->CaretPos().Para();
      // Table commands act only when the caret's paragraph lies in a list that belongs to a cell.
      // Elsewhere no edit is started and the document is not marked dirty.
      if (p && p->Paras() && p->Paras()->Cell()) {
        Edit(ACmd, [&] { Cmds().CmdTable(ACmd); });
        FMainDoc->SetDirty(true);
      }
      break;
    }
    case qmccRevision:
      Edit(ACmd, [&] { Cmds().CmdRevision(ACmd); });
      FMainDoc->SetRepaint(true);
      break;
    default: break;
  }
  CheckParaChanged(before);
}

// These commands mostly act on the editor or the main document directly, without Edit. A control
// command not named here goes through Edit to the command object.
void TQMVEditor::DoControl(TQMVCommand ACmd) {
  switch (ACmd) {
    // Nothing is left to do: CommandUI has already closed the graphic editor and refreshes
    // afterwards.
    case qmcControlEscape: break;
    case qmcControlUndo:
      DoUndo();
      UpdateUI();
      break;
    case qmcControlNewDoc:
      // Sub-documents go with the old content: the focus returns home.
      SetFocusDoc(FMainDoc);
      FCommands.clear();
      FMainDoc->NewDoc();
      // The recorder is reset after NewDoc, so it starts from the new content and not from the
      // old. The dirty and repaint flags are set after MarkSaved, so they still stand when
      // CommandUI refreshes.
      FRecorder->Reset(*FMainDoc);
      MarkSaved();
      FMainDoc->SetDirty(true);
      FMainDoc->SetRepaint(true);
      break;
    case qmcControlLayoutPrint:
    case qmcControlLayoutWeb:
      // Both commands set the same flag, true for web and false for print, so repeating one
      // changes nothing in the setting.
      FMainDoc->DOP()->SetWebLayout(ACmd == qmcControlLayoutWeb);
      FMainDoc->SetDirty(true);
      FMainDoc->SetRepaint(true);
      break;
    case qmcControlMacroRecord: FMacro->SetRecording(!FMacro->Recording()); break;
    case qmcControlMacroPlay: PlayMacro(); break;
    case qmcControlSpellSheckAll: {
      TQMVSpellCheckerImpl& impl = FSpellChecker->Checker();
      // The dictionaries are added at the first check, while the list is empty. Later checks use
      // the list as it is.
      if (impl.Dictionaries().Count() == 0 && FSysOptions)
        impl.Dictionaries().AddAll(ToUtf8(FSysOptions->SpellCheckerDictPath()));
      // A failed start throws, which also skips the refresh at the end of CommandUI. The text form
      // of this command just does nothing in that case.
      if (!FSpellChecker->BeginCheck(FSysOptions ? FSysOptions->SpellSelectedLanguage() : UString()))
        throw EQMVError("Spell checker not ready. Please check dictionaies");
      FSpellChecker->Check(FMainDoc->Paras());
      FSpellChecker->EndCheck();
      FMainDoc->SetRepaint(true);
      UpdateUI();
      break;
    }
    case qmcControlSpellSheckClear:
      FMainDoc->Paras().ClearMisspelled();
      FMainDoc->SetRepaint(true);
      break;
    case qmcControlEditHeader:
    case qmcControlEditFooter: {
      TQMVHeadersFooters* set = ACmd == qmcControlEditHeader ? FMainDoc->Headers() : FMainDoc->Footers();
      // The default header or footer is made on first use and reused afterwards, so repeating the
      // command does not add another.
      TQMVLogDocEditor* doc = set->Default_() ? set->Default_() : set->AddDefault();
      SetFocusDoc(doc);
      FMainDoc->SetDirty(true);
      FMainDoc->SetRepaint(true);
      break;
    }
    // The remaining control commands run as ordinary edits.
    default: Edit(ACmd, [&] { Cmds().CmdControl(ACmd); }); break;
  }
}

void TQMVEditor::FindNext() {
  TQMVFindReplaceText& find = FFocusDoc->FindReplace();
  // With nothing to search for, the host is asked to open its own search instead.
  if (find.CurrFind().empty()) return Ext(qmcExternalFind);
  if (find.FindNext()) {
    TQMVLogSelection hit;
    // The hit is copied and then selected through CommandUI, so it takes the same path, with Edit
    // and refresh, as a selection made by the host.
    hit.Assign(find.CurrSelection());
    CommandUI(qmcSelectSelection, hit);
  } else {
    Ext(qmcExternalFindNotFound);
  }
}

void TQMVEditor::SpellCheckWords(TCommandScope& AScope) {
  // Every refresh inside the loop shows at once.
  AScope.Close();
  TQMVSpellCheckerImpl& impl = FSpellChecker->Checker();
  // Starting the checker is tried once. If it is still not ready the loop is skipped and only the
  // last refresh runs.
  if (!impl.Ready()) impl.Initiate(UString());
  if (impl.Ready()) {
    TQMVSelections& sels = FFocusDoc->Selections();
    // The walk continues from the last selection if it is valid. Otherwise it starts at the caret.
    if (!sels.HasSelection() || !sels.Last()->Valid()) {
      sels.Clear();
      sels.AddCaret();
    }
    bool result = true;
    // A host that never says stop still ends: the walk only moves forward.
    while (result && sels.Count() > 0 && sels.Last()->MoveWordNext()) {
      const UString word = sels.Last()->PlainText();
      // The host hears only of words that fail the check, and may set the result to false to stop.
      // The loop tests that at its next turn, so the word that stopped it still gets its caret and
      // refresh below.
      if (!FSpellChecker->Check(word)) Ext(qmcExternalSpellCheckWords, result);
      // The handler may have changed the selections, so they are counted and fetched again and no
      // pointer is kept across the event.
      if (sels.Count() == 0) break;
      TQMVLogSelection* last = sels.Last();
      FFocusDoc->PlaceCaret(last->FirstPos().Para(), last->FirstPos().CharPos());
      FMainDoc->SetRepaint(true);
      UpdateUI();
    }
  }
  UpdateUI();
}

void TQMVEditor::InsertFootnote() {
  // The note's reference goes into the main text, so the focus first returns there from a header,
  // a footer or another note.
  if (FFocusDoc != FMainDoc) SetFocusDoc(FMainDoc);
  Edit(qmcInsertFootnote, [&] { CmdsOf(*FMainDoc).CmdInsert(qmcInsertFootnote); });
  TQMVLogDocEditor* notes = FMainDoc->Footnotes();
  TQMVFootnoteItem* item = FMainDoc->FootnotesList() ? FMainDoc->FootnotesList()->LastAdded() : nullptr;
  // If the insertion made no note paragraph, the focus stays in the main document.
  if (!notes || !item || !item->FNotePara()) return;
  TQMVLogPara* para = item->FNotePara();
  // The focus must change before the caret move, because the position lies in a paragraph of the
  // notes document.
  SetFocusDoc(notes);
  Cmds().CmdMove(qmcMovePos, TQMVLogPos(para, 1));
  // The move to the end of the line is not run here but left pending.
  FPendingCommand = qmcMoveEndOfLine;
}

// --- value forms ---

void TQMVEditor::CommandUI(TQMVCommand ACmd, TStream* AValue) {
  TCommandScope scope(*this);
  ClearGrEditor();
  if (ACmd == qmcInsertRTFStreamAtCaret) {
    // Without a stream or a caret paragraph nothing is inserted.
    if (AValue && FFocusDoc->CaretPos().Para()) {
      Edit(ACmd, [&] {
        TQMVReadRTF reader(FFocusDoc);
        // The text is read into the list that holds the caret's paragraph, which inside a table is
        // the cell's own list.
        reader.LoadFromStream(*AValue, *FFocusDoc->CaretPos().Para()->Paras(), false);
      });
      // The document that took the text is marked dirty, while the repaint is asked of the main
      // document, as everywhere in this code.
      FFocusDoc->SetDirty(true);
      FMainDoc->SetRepaint(true);
    }
  } else if (ACmd == qmcInsertImageAtCaret || ACmd == qmcInsertImageAtCaretPara) {
    Edit(ACmd, [&] { Cmds().CmdInsert(ACmd, AValue); });
  }
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, int32_t AValue) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  const TQMVCommandClass cls = CommandClass(ACmd);
  if (cls == qmccFormat) Edit(ACmd, [&] { Cmds().CmdFormat(ACmd, AValue); });
  else if (ACmd == qmcGraphicInsertShapeAtMouse || ACmd == qmcGraphicInsertTextBoxAtMouse) {
    if (!IsEditingGraphic()) {
      // InsertGraphic takes no argument, so the shape's number must be stored before the call.
      FCurrShapeId = static_cast<uint32_t>(AValue);
      FDefaultResponder->InsertGraphic();
    }
  } else if (ACmd == qmcGraphicInsertShapeAtPosPara) {
    if (FFocusDoc->CaretPos().Para()) Edit(ACmd, [&] { InsertShape(FFocusDoc->CaretPos().Para(), AValue); });
  } else if (ACmd == qmcClipboardPaste)
    Edit(ACmd, [&] { Cmds().CmdClipboard(ACmd, static_cast<TQMVClipboardFormat>(AValue)); });
  else if (ACmd == qmcControlZoom) SetZoom(AValue);
  else if (cls == qmccLayout && ACmd == qmcLayoutColumns) Edit(ACmd, [&] { FFocusDoc->Selections().SetColumns(AValue); });
  else if (cls == qmccGraphic) Edit(ACmd, [&] { Cmds().CmdGraphic(ACmd, AValue), ClampGraphics(Cmds(), FFocusDoc->CaretPos().Para()); });
  // These flags are set whichever branch ran, so this form asks for a new layout and repaint even
  // for a command it does not handle.
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, double AValue) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  switch (CommandClass(ACmd)) {
    case qmccFormat: Edit(ACmd, [&] { Cmds().CmdFormat(ACmd, AValue); }); break;
    case qmccGraphic: Edit(ACmd, [&] { Cmds().CmdGraphic(ACmd, AValue), ClampGraphics(Cmds(), FFocusDoc->CaretPos().Para()); }); break;
    // These settings go to the main document even when the focus is in a header, footer or note.
    case qmccSetting: Edit(ACmd, [&] { CmdsOf(*FMainDoc).CmdSetting(ACmd, AValue); }); break;
    default:
      if (ACmd == qmcControlZoom) SetZoom(AValue);
      break;
  }
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, bool AValue) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  switch (CommandClass(ACmd)) {
    case qmccFormat: {
      // The property ends as AValue: a toggle only where it is not that
      // already (a mixed selection is toggled until it is).
      for (int i = 0; i < 2; ++i) {
        // If true is wanted and the value is already true, there is no toggle. If it is false, one
        // toggle is made and the second pass stops. If false is wanted on a mixed selection that
        // the first toggle turns on, the second pass toggles it off. Two passes are therefore the
        // limit.
        bool current = false;
        if (Cmds().CmdFormatValue(ACmd, current) && current == AValue) break;
        Edit(ACmd, [&] { Cmds().CmdFormat(ACmd); });
      }
      break;
    }
    case qmccGraphic: Edit(ACmd, [&] { Cmds().CmdGraphic(ACmd, AValue), ClampGraphics(Cmds(), FFocusDoc->CaretPos().Para()); }); break;
    case qmccRevision: Edit(ACmd, [&] { Cmds().CmdRevision(ACmd, AValue); }); break;
    case qmccSetting: Edit(ACmd, [&] { Cmds().CmdSetting(ACmd, AValue); }); break;
    default: break;
  }
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, int32_t AV1, int32_t AV2) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  // Any other command with two numbers only closes the graphic editor and refreshes.
  if (ACmd == qmcInsertTableAtCaret) Edit(ACmd, [&] { Cmds().CmdInsert(ACmd, AV1, AV2); });
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, const UString& AText) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  switch (ACmd) {
    case qmcSelectBookmark: Edit(ACmd, [&] { Cmds().CmdSelect(ACmd, AText); }); break;
    case qmcControlSpellSheckAll:
      // The text is the language to check in. This form checks the document with the focus, while
      // the form without a value checks the main one.
      if (FSpellChecker->BeginCheck(AText)) {
        FSpellChecker->Check(FFocusDoc->Paras());
        FSpellChecker->EndCheck();
        FMainDoc->SetRepaint(true);
      }
      break;
    case qmcReplaceSelection: Edit(ACmd, [&] { Cmds().CmdFindReplace(ACmd, AText); }); break;
    case qmcMoveBookmark: Edit(ACmd, [&] { Cmds().CmdMove(ACmd, AText); }); break;
    case qmcFormatFontName: Edit(ACmd, [&] { Cmds().CmdFormat(ACmd, AText); }); break;
    case qmcInsertAtCaret:
      // The text is also handed to Edit itself, which the other text commands do not do.
      Edit(ACmd, [&] { Cmds().CmdInsert(ACmd, AText); }, &AText);
      FMainDoc->SetRepaint(true);
      break;
    case qmcInsertImageAtCaret:
    case qmcInsertImageAtCaretPara: {
      TQMVGraphicPicture* g = nullptr;
      // The pointer stays null when no picture was inserted, and the sizing and editing below are
      // then skipped.
      Edit(ACmd, [&] { g = Cmds().CmdInsert(ACmd, AText); });
      if (g && g->Picture()) {
        // Pixels at the surface's own resolution, without the zoom: a
        // picture comes in at the same size at every zoom.
        const double z = FGDI->Zoom() > 0 ? FGDI->Zoom() : 1.0;
        const double ppix = FGDI->PixelsPerInchX() / z, ppiy = FGDI->PixelsPerInchY() / z;
        if (ppix > 0 && ppiy > 0) {
          // Sizes are in points, 72 to the inch. With 192 pixels per inch at zoom 2 the surface's
          // own resolution is 96, so a picture 192 pixels wide becomes 192 / 96 * 72 = 144 points.
          g->SetWidth(g->Picture()->Width() / ppix * 72);
          g->SetHeight(g->Picture()->Height() / ppiy * 72);
        }
      }
      // The new picture is edited at once (its box is read at the painting).
      if (g) CreateGrEditor(g, false);
      FMainDoc->SetRepaint(true);
      break;
    }
    case qmcInsertHyperlink: {
      // The shown text and the address come in one string, parted by the first character 8.
      // "Home", the separator and "page" give sep = 4, shown "Home" and address "page". A missing
      // separator or an empty part inserts nothing.
      const size_t sep = AText.find(u'\x08');
      if (sep != UString::npos && sep > 0 && sep + 1 < AText.size() && FFocusDoc->CaretPos().Para()) {
        const UString shown = AText.substr(0, sep), address = AText.substr(sep + 1);
        Edit(ACmd, [&] {
          // The link starts from the document's master character properties and differs from them
          // only in colour and underline.
          TQMVCHPX chpx(&FFocusDoc->MasterCHP());
          chpx.SetColor(255);
          chpx.SetUnderline(qmcuSingle);
          // The address comes before the shown text here, the reverse of their order in AText.
          FFocusDoc->CaretPos().Para()->InsertHyperlink(&chpx, address, shown, FFocusDoc->CaretPos().CharPos());
          FFocusDoc->SetDirty(true);
        });
      }
      FMainDoc->SetRepaint(true);
      break;
    }
    default: break;
  }
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  if (ACmd == qmcInsertImageAtPos) Edit(ACmd, [&] { Cmds().CmdInsert(ACmd, AText, APos); });
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, const TQMVLogPos& APos) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  const TQMVLogPara* before = FFocusDoc->CaretPos().Para();
  switch (CommandClass(ACmd)) {
    case qmccMove:
      Edit(ACmd, [&] { Cmds().CmdMove(ACmd, APos); });
      // A caret placed at a given position sets a new column for later vertical moves.
      if (FCaretRow->Measured()) FCaretRow->SaveX();
      break;
    case qmccSelect: Edit(ACmd, [&] { Cmds().CmdSelect(ACmd, APos); }); break;
    default: break;
  }
  CheckParaChanged(before);
  UpdateUI();
}

void TQMVEditor::CommandUI(TQMVCommand ACmd, const TQMVLogSelection& ASelection) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  if (ACmd == qmcSelectSelection) Edit(ACmd, [&] { Cmds().CmdSelect(ACmd, ASelection); });
  else if (ACmd == qmcDelSelection) Edit(ACmd, [&] { Cmds().CmdDelete(ACmd, ASelection); });
  UpdateUI();
}

// Runs a caller's own change with the same guard, scope and refresh as a command. ACmd is the
// command under which Edit runs it, and a repaint is asked for whatever the function did.
void TQMVEditor::EditUI(TQMVCommand ACmd, const std::function<void()>& ADo) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  ClearGrEditor();
  Edit(ACmd, ADo);
  FMainDoc->SetRepaint(true);
  UpdateUI();
}

// --- the silent path ---

void TQMVEditor::Command(TQMVCommand ACmd) { Cmds().Command(ACmd); }
void TQMVEditor::Command(TQMVCommand ACmd, const UString& AText) { Cmds().Command(ACmd, AText); }
void TQMVEditor::Command(TQMVCommand ACmd, const TQMVLogSelection& ASelection) { Cmds().Command(ACmd, ASelection); }
void TQMVEditor::Command(TQMVCommand ACmd, const TQMVLogPos& APos) { Cmds().Command(ACmd, APos); }
void TQMVEditor::Command(TQMVCommand ACmd, int32_t AV1, int32_t AV2) { Cmds().Command(ACmd, AV1, AV2); }
void TQMVEditor::Command(TQMVCommand ACmd, TStream* AValue) { Cmds().CommandObj(ACmd, AValue); }
void TQMVEditor::Command(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos) {
  Cmds().Command(ACmd, AText, APos);
}

void TQMVEditor::Command(TQMVCommand ACmd, int32_t AValue) {
  // Graphic commands are called directly here, and not through the general Command, so that the
  // clamp can follow them.
  if (CommandClass(ACmd) == qmccGraphic) Cmds().CmdGraphic(ACmd, AValue), ClampGraphics(Cmds(), FFocusDoc->CaretPos().Para());
  else Cmds().Command(ACmd, AValue);
}

void TQMVEditor::Command(TQMVCommand ACmd, double AValue) {
  switch (CommandClass(ACmd)) {
    case qmccFormat: Cmds().CmdFormat(ACmd, AValue); break;
    case qmccGraphic: Cmds().CmdGraphic(ACmd, AValue), ClampGraphics(Cmds(), FFocusDoc->CaretPos().Para()); break;
    // As in the CommandUI form, this goes to the main document whatever has the focus.
    case qmccSetting: CmdsOf(*FMainDoc).CmdSetting(ACmd, AValue); break;
    default: Cmds().Command(ACmd, AValue); break;
  }
}

void TQMVEditor::Command(TQMVCommand ACmd, bool AValue) {
  switch (CommandClass(ACmd)) {
    case qmccGraphic: Cmds().CmdGraphic(ACmd, AValue), ClampGraphics(Cmds(), FFocusDoc->CaretPos().Para()); break;
    case qmccRevision: Cmds().CmdRevision(ACmd, AValue); break;
    case qmccSetting: Cmds().CmdSetting(ACmd, AValue); break;
    // Commands of other classes are ignored in this form.
    default: break;
  }
}

void TQMVEditor::Command(TQMVCommand ACmd, int32_t AIndex, double AValue) {
  // Only table commands take an index together with a value.
  if (CommandClass(ACmd) == qmccTable) Cmds().CmdTable(ACmd, AIndex, AValue);
}

// Sets the value straight on the selected picture, with no scope, Edit or UpdateUI, so it can be
// called repeatedly while a value is being dragged.
void TQMVEditor::CommandUILive(TQMVCommand ACmd, double AValue) {
  auto* pict = dynamic_cast<TQMVGraphicPicture*>(SelectedGraphic());
  // Only bitmaps are adjusted. The range test relies on the order of the command values: a new one
  // placed between alpha and grayscale would pass it and, without its own case, end in the
  // grayscale branch.
  if (CommandClass(ACmd) == qmccGraphic && pict && pict->Picture() && pict->Picture()->IsBitmap() &&
      ACmd >= qmcGraphicPictAlpha && ACmd <= qmcGraphicPictGrayscale) {
    const float v = static_cast<float>(AValue);
    switch (ACmd) {
      case qmcGraphicPictAlpha: pict->SetAlpha(v); break;
      case qmcGraphicPictBrightness: pict->SetBrightness(v); break;
      case qmcGraphicPictContrast: pict->SetContrast(v); break;
      case qmcGraphicPictSaturation: pict->SetSaturation(v); break;
      case qmcGraphicPictRed: pict->SetRed(v); break;
      case qmcGraphicPictGreen: pict->SetGreen(v); break;
      case qmcGraphicPictBlue: pict->SetBlue(v); break;
      // Only exactly 1.0 turns grayscale on. A value such as 0.5 turns it off.
      default: pict->SetGrayscale(AValue == 1.0); break;
    }
  }
  // The host is asked to paint even when no picture was changed.
  if (OnPaintScreen) OnPaintScreen(nullptr);
}

}  // namespace qmv
