#pragma once
// The script of "wordloom dev engine": the language of "wordloom dev edit"
// (EditScript.h) run through the editor engine on the raster surface at 96
// ppi, zoom 1 (or the raster surface with fixed font metrics, whose pictures
// no installed font changes), plus lines that only the engine has:
//   open FILE           load a file (by its extension)
//   save FILE           save the document (by its extension)
//   zoom N              the zoom factor (1 = 100 %)
//   down X Y [shift] [right|middle]   a mouse button pressed (left unless named)
//   move X Y            the mouse moved
//   up X Y              the button released
//   advance MS          the virtual clock moves on (timers fire)
//   locate row T R      where a table row's bottom border is (EngineLocate.h)
//   locate graphic N    where the N-th graphic's box is (EngineLocate.h)
//   png FILE            the surface as a PNG, with the caret drawn
//   dump runs|paras|pages|seps|rows   the engine's debug dumps (pages: with rows)
//   counters [reset]    refreshes, paginations and paints so far
// Every edit line is one undo step of the engine. "dump" without a form, and
// the end of the script, print the document as "dev edit" prints it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/commands/QMVCommands.h"
#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "layout/surfaces/QMVGDIWinFixed.h"
#include "platform/QMVEventLoop.h"
#include "tools/wordloom/dev/EditScript.h"
#include "tools/wordloom/dev/EngineLocate.h"
#include "vcl/editor/QMVEditRecorder.h"
#include "document/positions/QMVPhyPage.h"
#include "vcl/editor/QMVEditor.h"

namespace wordloom {

struct EngineScript {
  qmv::TQMVEventLoop& Loop;
  qmv::TQMVErrorManager Errors;
  std::unique_ptr<qmv::TQMVGDIWin> Surface;
  qmv::TQMVGDIWin& GDI;
  qmv::TQMVSysOptions Options;
  qmv::TQMVArea Area{0, 0, 899, 1199};
  std::unique_ptr<qmv::TQMVEditor> E;
  std::string Out;
  // Redo as in the edit script: the undone step's line again, from its caret.
  struct StepLine {
    std::string Line, Anchor, Caret;
    int Steps;  // the engine's undo steps the line made
  };
  std::vector<StepLine> StepLines, RedoLines;
  bool Redoing = false;
  // The engine starts with one empty paragraph; the first para or table line
  // of a script replaces it, so a script builds the document "dev edit" builds.
  bool Fresh = true;

  explicit EngineScript(qmv::TQMVEventLoop& ALoop, bool AFixedMetrics = false)
      : Loop(ALoop),
        Surface(AFixedMetrics ? std::make_unique<qmv::TQMVGDIWinFixed>(96) : std::make_unique<qmv::TQMVGDIWin>(96)),
        GDI(*Surface) {
    GDI.SetSize(900, 1200);
    Options.SetUndoEnabled(true);
    E = std::make_unique<qmv::TQMVEditor>(&Errors, &GDI, &Options, &Area);
    // Requests to the host are answered "no": the script has no dialogs.
    E->OnExtCommand = [](qmv::TQMVEditor*, qmv::TQMVCommand, bool& AResult) { AResult = false; };
  }

  static EScriptError Fail(const std::string& AMessage) { return EditScript::Fail(AMessage); }
  qmv::TQMVLogDocEditor& Doc() const { return *E->FocusDoc(); }
  qmv::TQMVLogPos Pos(const std::string& S) { return EditScript::PosIn(Doc().Paras(), S); }
  void ForgetSteps() {
    StepLines.clear();
    RedoLines.clear();
  }

  void DumpDoc() {
    EditScript::DumpParasTo(Out, Doc().Paras(), "");
    Out += "caret " + EditScript::PosText(qmv::QMVCaretOf(Doc())) + "\n";
    if (Doc().Selections().HasSelection())
      Out += "sel " + EditScript::PosText(Doc().Selections().FirstPos()) + "-" +
             EditScript::PosText(Doc().Selections().LastPos()) + "\n";
  }

  void DumpForm(const std::string& AForm) {
    qmv::TStringList L;
    if (AForm == "runs") E->DEBUG_DumpCharRuns(L);
    else if (AForm == "paras") E->DEBUG_DumpParas(L);
    else if (AForm == "pages") E->DEBUG_DumpPages(L, true);
    else if (AForm == "seps") E->DEBUG_DumpSEPs(L);
    else if (AForm == "rows") E->DEBUG_DumpRows(L);
    else throw Fail("Unknown dump: " + AForm);
    for (int I = 0; I < L.Count(); ++I) Out += qmv::ToUtf8(L[I]) + "\n";
  }

  // A command with the script's arguments through the engine's entry for them.
  void RunCmd(const std::vector<std::string>& W) {
    auto Cmd = qmv::CommandFromName(qmv::U8(W[1]));
    if (!Cmd) throw Fail("Unknown command: " + W[1]);
    if (!E->Cmds().Enabled(*Cmd)) throw Fail("Command not available: " + W[1]);
    if (W.size() == 2) return E->CommandUI(*Cmd);
    const std::string& A = W[2];
    if (A.size() >= 2 && A.front() == '"' && A.back() == '"') return E->CommandUI(*Cmd, qmv::U8(A.substr(1, A.size() - 2)));
    if (W.size() == 4) return E->CommandUI(*Cmd, static_cast<int32_t>(std::stoi(A)), static_cast<int32_t>(std::stoi(W[3])));
    if (A == "true" || A == "false") return E->CommandUI(*Cmd, A == "true");
    if (A.find('.') != std::string::npos) return E->CommandUI(*Cmd, std::stod(A));
    return E->CommandUI(*Cmd, static_cast<int32_t>(std::stoi(A)));
  }

  void Mouse(qmv::TQMVCommand ACmd, const std::vector<std::string>& W) {
    if (W.size() < 3) throw Fail("Not a script line: \"" + W[0] + "\"");
    qmv::TShiftState Shift = qmv::ssNone;
    bool Button = false;
    for (size_t I = 3; I < W.size(); ++I) {
      if (W[I] == "shift") Shift |= qmv::ssShift;
      else if (W[I] == "right") Shift |= qmv::ssRight, Button = true;
      else if (W[I] == "middle") Shift |= qmv::ssMiddle, Button = true;
      else throw Fail("Unknown mouse word: " + W[I]);
    }
    if (!Button && ACmd != qmv::qmcMouseMove) Shift |= qmv::ssLeft;
    E->MouseCommand(ACmd, std::stoi(W[1]), std::stoi(W[2]), Shift);
  }

  void Line(const std::string& ALine) {
    const size_t Sp = ALine.find(' ');
    const std::string Verb = ALine.substr(0, Sp);
    const std::string Rest = Sp == std::string::npos ? "" : ALine.substr(Sp + 1);
    const std::vector<std::string> W = EditScript::Words(ALine);
    const int StepsBefore = E->Recorder().Steps();
    const std::string CaretBefore = EditScript::PosText(qmv::QMVCaretOf(Doc()));
    std::string AnchorBefore = CaretBefore;
    if (Doc().Selections().HasSelection()) {
      const qmv::TQMVLogPos& First = Doc().Selections().FirstPos();
      const bool CaretFirst = Doc().CaretPos().Para() == First.Para() && Doc().CaretPos().CharPos() == First.CharPos();
      AnchorBefore = EditScript::PosText(CaretFirst ? Doc().Selections().LastPos() : First);
    }
    const bool Build = Verb == "para" || (Verb == "table" && W.size() == 3);
    if (Build && Fresh && Doc().Paras().Count() == 1 && Doc().Paras().IsPara(0) &&
        Doc().Paras().GetParas(0)->PlainText().empty()) {
      Doc().Selections().Clear();
      Doc().PlaceCaret(nullptr, 1);
      Doc().Paras().Clear();
    }
    Fresh = false;
    if (Build) {
      if (Verb == "para") Doc().AppendPara(qmv::U8(Rest));
      else Doc().Paras().AddTable(std::stoi(W[1]), std::stoi(W[2]));
      if (!Doc().CaretPos().Para()) Doc().PlaceCaret(Doc().Paras().First(), 1);
      E->Clear();
      E->Invalidate();
    } else if (Verb == "caret" && W.size() == 2) {
      E->CommandUI(qmv::qmcSelectClear);
      E->CommandUI(qmv::qmcMovePos, Pos(W[1]));
    } else if (Verb == "select" && W.size() == 3) {
      const qmv::TQMVLogPos A = Pos(W[1]), B = Pos(W[2]);
      E->CommandUI(qmv::qmcSelectClear);
      E->CommandUI(qmv::qmcMovePos, A);
      E->CommandUI(qmv::qmcSelectToPos, B);
    } else if (Verb == "type") {
      E->CommandUI(qmv::qmcInsertAtCaret, qmv::U8(Rest));
    } else if (Verb == "key" && W.size() == 2) {
      const qmv::TQMVCommand Cmd = EditScript::KeyCommand(W[1]);
      if (!E->Cmds().Enabled(Cmd)) throw Fail("Command not available: " + qmv::ToUtf8(qmv::CommandName(Cmd)));
      E->CommandUI(Cmd);
    } else if (Verb == "cmd" && W.size() >= 2 && Rest.find('"') != std::string::npos) {
      RunCmd({Verb, W[1], Rest.substr(Rest.find('"'))});
    } else if (Verb == "cmd" && W.size() >= 2 && W.size() <= 4) {
      RunCmd(W);
    } else if (Verb == "clip") {
      if (!qmv::G_QMVClipboard) throw Fail("Clipboard is not available");
      qmv::G_QMVClipboard->OpenWrite();
      qmv::G_QMVClipboard->SetAsText(qmv::U8(EditScript::Unescape(Rest)));
      qmv::G_QMVClipboard->Close();
    } else if (Verb == "protect" && W.size() == 3) {
      Doc().DOP()->GetProtection().SetEnforcement(true);
      const qmv::TQMVLogPos A = Pos(W[1]), B = Pos(W[2]);
      E->Cmds().Restriction().Assign(A.Para(), A.CharPos(), B.Para(), B.CharPos());
      E->Cmds().SetRestricted(true);
      E->Clear();
    } else if (Verb == "track" && W.size() == 2) {
      E->CommandUI(qmv::qmcRevisionTrackChanges, W[1] == "on");
    } else if (Verb == "find" && !Rest.empty()) {
      Doc().FindReplace().BeginFind(qmv::U8(Rest));
    } else if (Verb == "findnext" && W.size() == 1) {
      Doc().FindReplace().FindNext();
    } else if (Verb == "findselect" && W.size() == 1) {
      E->CommandUI(qmv::qmcExternalFindNext);
    } else if (Verb == "replace" && !Rest.empty()) {
      E->EditUI(qmv::qmcExternalReplace, [&] {
        Doc().FindReplace().SetCurrReplace(qmv::U8(Rest));
        Doc().FindReplace().Replace();
      });
    } else if (Verb == "replaceall" && W.size() == 3) {
      E->EditUI(qmv::qmcExternalReplace, [&] {
        Doc().FindReplace().BeginReplaceUI(qmv::U8(W[1]), qmv::U8(W[2]));
        Doc().FindReplace().ReplaceAll();
      });
    } else if (Verb == "undo" && W.size() == 1) {
      if (StepLines.empty()) return;
      for (int I = 0; I < StepLines.back().Steps; ++I) E->CommandUI(qmv::qmcControlUndo);
      RedoLines.push_back(StepLines.back());
      StepLines.pop_back();
      return;
    } else if (Verb == "redo" && W.size() == 1) {
      if (RedoLines.empty()) return;
      const StepLine Again = RedoLines.back();
      RedoLines.pop_back();
      Redoing = true;
      struct Reset {
        bool& F;
        ~Reset() { F = false; }
      } reset{Redoing};
      if (Again.Caret != "none") {
        E->CommandUI(qmv::qmcSelectClear);
        E->CommandUI(qmv::qmcMovePos, Pos(Again.Anchor));
        if (Again.Anchor != Again.Caret) E->CommandUI(qmv::qmcSelectToPos, Pos(Again.Caret));
      }
      Line(Again.Line);
      return;
    } else if (Verb == "dump" && W.size() == 1) {
      DumpDoc();
    } else if (Verb == "dump" && W.size() == 2) {
      DumpForm(W[1]);
    } else if (Verb == "open" && !Rest.empty()) {
      E->LoadFromFile(qmv::U8(Rest));
    } else if (Verb == "save" && !Rest.empty()) {
      E->SaveToFile(qmv::U8(Rest));
    } else if (Verb == "zoom" && W.size() == 2) {
      E->CommandUI(qmv::qmcControlZoom, std::stod(W[1]));
    } else if (Verb == "down") {
      Mouse(qmv::qmcMouseDown, W);
    } else if (Verb == "move") {
      Mouse(qmv::qmcMouseMove, W);
    } else if (Verb == "up") {
      Mouse(qmv::qmcMouseUp, W);
    } else if (Verb == "advance" && W.size() == 2) {
      Loop.Advance(std::stoll(W[1]));
    } else if (Verb == "locate" && W.size() == 4 && W[1] == "row") {
      Out += LocateRow(*E, std::stoi(W[2]), std::stoi(W[3]));
    } else if (Verb == "locate" && W.size() == 3 && W[1] == "graphic") {
      Out += LocateGraphic(*E, GDI, std::stoi(W[2]));
    } else if (Verb == "png" && !Rest.empty()) {
      // The caret as the engine reports it, a line of its height, so the
      // picture shows it (a control draws and blinks its own).
      if (const auto& C = E->LastCaret(); C.Valid) {
        GDI.SetPenColor(0);
        GDI.SetPenWidthF(1);
        GDI.LineF(C.X, C.Y - C.H, C.X, C.Y);
      }
      GDI.SaveToPNG(Rest);
    } else if (Verb == "counters" && W.size() <= 2) {
      if (W.size() == 2 && W[1] == "reset") E->ResetCounters();
      else if (W.size() == 2) throw Fail("Not a script line: \"" + ALine + "\"");
      else {
        const auto& C = E->Counters();
        Out += "counters updateui=" + std::to_string(C.UpdateUI) + " paginate=" + std::to_string(C.Paginate) +
               " paint=" + std::to_string(C.Paint) + " paintscreen=" + std::to_string(C.PaintScreen) + "\n";
        const uint64_t Work = E->PaginationWork();
        const uint64_t Full = E->FullPaginationWork();
        Out += "counters pages=" + std::to_string(E->MainDoc()->Pages().Count()) + " work=" + std::to_string(Work) +
               " full=" + std::to_string(Full) + "\n";
      }
    } else {
      throw Fail("Not a script line: \"" + ALine + "\"");
    }
    const int StepsAfter = E->Recorder().Steps();
    if (StepsAfter == 0) ForgetSteps();
    else if (StepsAfter > StepsBefore) {
      StepLines.push_back({ALine, AnchorBefore, CaretBefore, StepsAfter - StepsBefore});
      if (!Redoing) RedoLines.clear();
    }
  }

  // Runs every line of AScript, then dumps the document; EQMVError passes through.
  std::string Run(const std::string& AScript) {
    std::string Cur;
    auto Flush = [&] {
      const size_t B = Cur.find_first_not_of(' ');
      if (B != std::string::npos) Line(Cur.substr(B));
      Cur.clear();
    };
    for (char c : AScript) {
      if (c == '\n' || c == ';') Flush();
      else Cur += c;
    }
    Flush();
    DumpDoc();
    return Out;
  }
};

}  // namespace wordloom
