#pragma once
// The edit script of "wordloom dev edit", shared with the command tests:
// builds a small document, then drives the command layer as the control
// would (typed text, keys through the key map, commands by name) and dumps
// the result.
//
// Lines are separated by newlines or ';'. Positions are ITEM.CHAR in the
// body (0-based item index, 1-based character), or ITEM/ROW/COL/ITEM.CHAR
// inside a table of the body.
//   para TEXT          append a paragraph holding TEXT (may be empty)
//   table COLS ROWS    append a table (each cell one empty paragraph)
//   caret POS          put the caret
//   select POS POS     select from the first to the second position
//   type TEXT          type TEXT at the caret (the rest of the line, spaces kept)
//   key [ctrl+][alt+][shift+]KEY   a key press through the key map
//   cmd NAME [ARG [ARG]]   a command by name; an integer, a number with a
//                      point, or "text" argument picks the command's form
//   clip TEXT          the clipboard holds TEXT as plain text (\n, \r, \\ escapes)
//   protect POS POS    enforce protection, the range editable
//   unprotect          protection off, everything editable again
//   bookmark NAME POS [POS]   a bookmark NAME at POS, or over POS to POS (one
//                      paragraph); a name in use moves its bookmark there
//   unbookmark NAME    delete the bookmark NAME, its markers with it
//   track on|off       track changes
//   find TEXT          begin a search for TEXT (the rest of the line) from the caret
//   findnext           the next match of the search
//   findselect         the next match, selected (a selection step)
//   replace WITH       replace the last match of the search by WITH (the rest of the line)
//   replaceall FIND WITH   replace every FIND by WITH (single words)
//   undo               take back the newest step (nothing when there is none)
//   redo               run again the line whose step the last undo took back
//   dump               print the document (also done at the end)
// Every caret, select, type, key and cmd line is one undo step, recorded as
// the editor engine records around its commands. A command whose effect the
// log cannot take back (table structure, pictures, tracked edits and the like) clears
// the log, so undo never replays a step against a document it does not fit.
// The log has no redo of its own: redo re-runs the undone line, and any
// other step forgets what was undone. Para and table lines change the
// document outside the log, so they clear it (a step redone after them may do
// something else, a delete key at the text's end join the new paragraph).
// The dump: one line per paragraph, "I: " then its runs ("text" with
// {b,i,u,s,sz=N} when formatted and +ins, +del, +from, +to when tracked, <tab>, <br>, <page>, <pict>), " list L" for
// a list paragraph, " align=center" and the like; tables as "I: table CxR"
// followed by their cells; then "caret POS", "sel POS-POS", under
// protection "editable POS-POS", and "bookmark NAME POS[-POS]" for each
// bookmark (where its markers stand).
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/commands/QMVCommands.h"
#include "document/commands/QMVFindReplace.h"
#include "document/commands/QMVKeys.h"
#include "document/editor/QMVBookmarkEdit.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "document/history/QMVUndo.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "vcl/editor/QMVEditRecorder.h"

namespace wordloom {

// A fault of the script itself (a position or cell that is not there, a
// line, key or command the language does not know, a command not available).
// Any other error comes from the editor, which a caller may want to tell apart.
struct EScriptError : qmv::EQMVError {
  using qmv::EQMVError::EQMVError;
};

struct EditScript {
  qmv::TQMVErrorManager Errors;
  qmv::TQMVLogDocEditor Doc{qmv::aldtMain, &Errors, nullptr};
  qmv::TQMVDocCommands Cmds{Doc};
  std::string Out;
  qmv::TQMVUndo Undo;
  qmv::TQMVEditRecorder Recorder{Undo};
  // A step's line with the caret and selection it started from: undo
  // restores the text and the caret, and redo must start where the step did,
  // or a selection the step replaced would not be replaced again.
  struct StepLine {
    std::string Line, Anchor, Caret;
    // A replacement's match: redo replaces the same text again (the search
    // state is not the log's to give back).
    std::string MatchFirst, MatchLast;
  };
  std::vector<StepLine> StepLines;  // every step in the log, oldest first
  std::vector<StepLine> RedoLines;  // steps taken back by undo, newest last
  bool Redoing = false;
  std::string CurLine;

  EditScript() { ResetUndo(); }

  static EScriptError Fail(const std::string& AMessage) { return EScriptError(qmv::U8(AMessage)); }

  // --- positions ---
  static qmv::TQMVLogParas& ParasAt(qmv::TQMVLogParas& AParas, std::vector<std::string>& APath) {
    qmv::TQMVLogParas* L = &AParas;
    while (APath.size() >= 4) {
      const int T = std::stoi(APath[0]), R = std::stoi(APath[1]), C = std::stoi(APath[2]);
      if (T < 0 || T >= L->Count() || !L->IsTable(T)) throw Fail("Not a table: " + APath[0]);
      qmv::TQMVTable* Tb = L->GetItems(T)->AsTable();
      if (R < 0 || R >= Tb->Count() || C < 0 || C >= Tb->GetRows(R)->Count())
        throw Fail("No such cell: " + APath[1] + "/" + APath[2]);
      L = &Tb->GetRows(R)->Cells(C)->Paras();
      APath.erase(APath.begin(), APath.begin() + 3);
    }
    return *L;
  }

  qmv::TQMVLogPos Pos(const std::string& S) { return PosIn(Doc.Paras(), S); }

  // The position S names in the body AParas.
  static qmv::TQMVLogPos PosIn(qmv::TQMVLogParas& AParas, const std::string& S) {
    std::vector<std::string> Path;
    std::stringstream In(S);
    for (std::string Part; std::getline(In, Part, '/');) Path.push_back(Part);
    const std::string Last = Path.back();
    const size_t Dot = Last.find('.');
    if (Dot == std::string::npos) throw Fail("Not a position: \"" + S + "\"");
    Path.back() = Last.substr(0, Dot);
    qmv::TQMVLogParas& L = ParasAt(AParas, Path);
    const int I = std::stoi(Path[0]);
    if (I < 0 || I >= L.Count() || !L.IsPara(I)) throw Fail("Not a paragraph: \"" + S + "\"");
    return qmv::TQMVLogPos(L.GetParas(I), std::stoi(Last.substr(Dot + 1)));
  }

  static std::string PosText(const qmv::TQMVLogPos& P) {
    if (!P.Para()) return "none";
    std::string Prefix;
    const qmv::TQMVLogParas* L = P.Para()->Paras();
    std::string Item = std::to_string(P.Para()->Index());
    while (L && L->Cell()) {
      qmv::TQMVTableCell* C = L->Cell();
      qmv::TQMVTable* T = C->Row()->Table();
      Item = std::to_string(T->Index()) + "/" + std::to_string(C->Row()->Index()) + "/" +
             std::to_string(C->Index()) + "/" + Item;
      L = T->Paras();
    }
    return Item + "." + std::to_string(P.CharPos());
  }

  // --- dump ---
  static std::string Visible(const qmv::UString& S) {
    std::string R;
    for (char16_t c : S) R += c < 32 ? "\\x" + std::to_string(c) : qmv::ToUtf8(qmv::UString(1, c));
    return R;
  }

  static std::string RunText(const qmv::TQMVCharRun& R) {
    using namespace qmv;
    switch (R.Type_()) {
      case acrtTab: return "<tab>";
      case acrtBreak: {
        auto* B = dynamic_cast<const TQMVCharRunBreak*>(&R);
        return B && B->BreakType() == acrbtPageBreak ? "<page>" : "<br>";
      }
      case acrtPicture:
      case acrtGraphic: return "<pict>";
      case acrtFootnoteRef: return "<noteref>";
      case acrtLinked: return "";
      default: break;
    }
    if (R.RawText().empty()) return "";
    std::string S = "\"" + Visible(R.GetText()) + "\"";
    if (const TQMVCHPX* L = R.CHPX()) {
      std::string F;
      auto Add = [&F](const std::string& A) { F += (F.empty() ? "" : ",") + A; };
      if ((L->Find(qmciBold) >= 0) && L->GetBold()) Add("b");
      if ((L->Find(qmciItalic) >= 0) && L->GetItalic()) Add("i");
      if ((L->Find(qmciUnderline) >= 0) && L->GetUnderline() != qmcuNone) Add("u");
      if ((L->Find(qmciStrikeThrough) >= 0) && L->GetStrikeThrough()) Add("s");
      if ((L->Find(qmciSize) >= 0)) Add("sz=" + std::to_string(static_cast<int>(L->GetSize())));
      if ((L->Find(qmciSubSuperscript) >= 0) && L->GetSubSuperscript()) Add("pos=" + std::to_string(L->GetSubSuperscript()));
      if ((L->Find(qmciFontName) >= 0)) Add("font=" + ToUtf8(L->GetFontName()));
      if (L->Find(qmciColor) >= 0) Add("color=" + std::to_string(L->GetColor()));
      if (!F.empty()) S += "{" + F + "}";
    }
    if (const TQMVRevisionData* V = R.Revision()) {
      switch (V->GetRevType()) {
        case artInsert: S += "+ins"; break;
        case artDelete: S += "+del"; break;
        case artMoveFrom: S += "+from"; break;
        case artMoveTo: S += "+to"; break;
        default: S += "+rev"; break;
      }
    }
    return S;
  }

  void DumpParas(const qmv::TQMVLogParas& L, const std::string& AIndent) { DumpParasTo(Out, L, AIndent); }

  static void DumpParasTo(std::string& Out, const qmv::TQMVLogParas& L, const std::string& AIndent) {
    using namespace qmv;
    static const char* const kAlign[] = {"left", "center", "right", "justify"};
    for (int I = 0; I < L.Count(); ++I) {
      if (L.IsTable(I)) {
        const TQMVTable* T = L.GetItems(I)->AsTable();
        Out += AIndent + std::to_string(I) + ": table " + std::to_string(T->GetRows(0)->Count()) + "x" +
               std::to_string(T->Count()) + "\n";
        for (int R = 0; R < T->Count(); ++R)
          for (int C = 0; C < T->GetRows(R)->Count(); ++C) {
            Out += AIndent + "  cell " + std::to_string(R) + "/" + std::to_string(C) + "\n";
            DumpParasTo(Out, T->GetRows(R)->Cells(C)->Paras(), AIndent + "    ");
          }
        continue;
      }
      const TQMVLogPara& P = *L.GetParas(I);
      std::string Line = AIndent + std::to_string(I) + ":";
      for (int R = 0; R < P.Count(); ++R) {
        const std::string T = RunText(*P.GetItems(R));
        if (!T.empty()) Line += " " + T;
      }
      if (auto* N = dynamic_cast<TQMVNumbering*>(P.PAPX()->GetNumbering())) Line += " list " + std::to_string(N->GetLevel());
      if (P.PAPX()->Has(qmpiAlignment)) Line += std::string(" align=") + kAlign[P.PAPX()->GetAlignment() & 3];
      if (P.SEP()) Line += " section-end";
      if (P.PAPX()->Has(qmpiIndentLeft)) Line += " left=" + std::to_string(P.PAPX()->GetIndentLeft()).substr(0, 5);
      Out += Line + "\n";
    }
  }

  void Dump() {
    DumpParas(Doc.Paras(), "");
    Out += "caret " + PosText(Doc.CaretPos()) + "\n";
    if (Doc.Selections().HasSelection())
      Out += "sel " + PosText(Doc.Selections().FirstPos()) + "-" + PosText(Doc.Selections().LastPos()) + "\n";
    qmv::TQMVLogSelection& R = Cmds.Restriction();
    if (Cmds.Restricted() && R.Assigned())
      Out += "editable " + PosText(R.FirstPos()) + "-" + PosText(R.LastPos()) + "\n";
    for (int I = 0; Doc.Bookmarks() && I < Doc.Bookmarks()->Count(); ++I) {
      const qmv::TQMVBookmark* B = Doc.Bookmarks()->Items(I);
      const auto* At = dynamic_cast<const qmv::TQMVFieldSelectionImpl*>(B->Selection());
      auto Marker = [](qmv::TQMVLogPara* P, const qmv::TQMVCharRun* M) {
        return P && M ? PosText(qmv::TQMVLogPos(P, M->StartPos())) : std::string("none");
      };
      Out += "bookmark " + qmv::ToUtf8(B->Name()) + " " + (At ? Marker(At->FFirstPara, At->FFirstRun) : "none");
      if (At && At->FLastRun) Out += "-" + Marker(At->FLastPara, At->FLastRun);
      Out += "\n";
    }
  }

  // --- undo: the engine's recording around each command ---
  void ResetUndo() {
    Undo.SetEnabled(true);
    Recorder.Reset(Doc);
    StepLines.clear();
    RedoLines.clear();
  }

  qmv::TQMVLogPos Caret() const { return qmv::QMVCaretOf(Doc); }

  // Runs ADo as command ACmd inside one undo step, recorded by the engine's
  // recorder; a command the log cannot take back clears it (and the lines).
  template <class F>
  void Step(qmv::TQMVCommand ACmd, F&& ADo, const qmv::UString* AText = nullptr) {
    StepLine Started{CurLine, PosText(Caret()), PosText(Caret()), {}, {}};
    if (Doc.FindReplace().CurrSelection().Valid()) {
      Started.MatchFirst = PosText(Doc.FindReplace().CurrSelection().FirstPos());
      Started.MatchLast = PosText(Doc.FindReplace().CurrSelection().LastPos());
    }
    if (Doc.Selections().HasSelection()) {
      const qmv::TQMVLogPos& First = Doc.Selections().FirstPos();
      const bool CaretFirst = Doc.CaretPos().Para() == First.Para() && Doc.CaretPos().CharPos() == First.CharPos();
      Started.Anchor = PosText(CaretFirst ? Doc.Selections().LastPos() : Doc.Selections().FirstPos());
    }
    qmv::TQMVStepResult R;
    try {
      R = Recorder.Step(Doc, Cmds, ACmd, std::function<void()>(ADo), AText);
    } catch (...) {
      ResetUndo();
      throw;
    }
    if (R == qmv::asrCleared) {
      StepLines.clear();
      RedoLines.clear();
    } else if (R == qmv::asrStep) {
      StepLines.push_back(std::move(Started));
      if (!Redoing) RedoLines.clear();
    }
  }

  // --- lines ---
  static std::vector<std::string> Words(const std::string& S) {
    std::vector<std::string> W;
    std::stringstream In(S);
    for (std::string X; In >> X;) W.push_back(X);
    return W;
  }

  // "\\n" stands for a line feed, "\\r" for a carriage return and "\\\\" for a backslash.
  static std::string Unescape(const std::string& S) {
    std::string R;
    for (size_t I = 0; I < S.size(); ++I) {
      if (S[I] == '\\' && I + 1 < S.size() && (S[I + 1] == 'n' || S[I + 1] == 'r' || S[I + 1] == '\\')) {
        R += S[I + 1] == 'n' ? '\n' : S[I + 1] == 'r' ? '\r' : '\\';
        ++I;
      } else {
        R += S[I];
      }
    }
    return R;
  }

  void Key(const std::string& AKey) {
    const qmv::TQMVCommand Cmd = KeyCommand(AKey);
    if (!Cmds.Enabled(Cmd)) throw Fail("Command not available: " + qmv::ToUtf8(qmv::CommandName(Cmd)) + " (" + AKey + ")");
    Step(Cmd, [&] { Cmds.Command(Cmd); });
  }

  // The command of a key as the script names it ("ctrl+shift+VK_END").
  static qmv::TQMVCommand KeyCommand(const std::string& AKey) {
    qmv::TShiftState Shift = qmv::ssNone;
    std::string K = AKey;
    for (;;) {
      const size_t Plus = K.find('+');
      if (Plus == std::string::npos || Plus == 0) break;
      const std::string M = K.substr(0, Plus);
      if (M == "ctrl") Shift |= qmv::ssCtrl;
      else if (M == "alt") Shift |= qmv::ssAlt;
      else if (M == "shift") Shift |= qmv::ssShift;
      else throw Fail("Unknown modifier: " + M);
      K = K.substr(Plus + 1);
    }
    auto Code = qmv::VirtualKeyFromName(qmv::U8(K));
    if (!Code) throw Fail("Unknown key: " + K);
    const qmv::TQMVCommand Cmd = qmv::KeyToCommand(*Code, Shift);
    if (Cmd == qmv::qmcNone) throw Fail("No command for key: " + AKey);
    return Cmd;
  }

  void Cmd(const std::vector<std::string>& W) {
    auto Cmd = qmv::CommandFromName(qmv::U8(W[1]));
    if (!Cmd) throw Fail("Unknown command: " + W[1]);
    if (!Cmds.Enabled(*Cmd)) throw Fail("Command not available: " + W[1]);
    Step(*Cmd, [&] { RunCmd(*Cmd, W); });
  }

  void RunCmd(qmv::TQMVCommand ACmd, const std::vector<std::string>& W) {
    const std::optional<qmv::TQMVCommand> Cmd = ACmd;
    if (W.size() == 2) return Cmds.Command(*Cmd);
    const std::string& A = W[2];
    if (A.size() >= 2 && A.front() == '"' && A.back() == '"') {
      const qmv::UString Text = qmv::U8(A.substr(1, A.size() - 2));
      if (qmv::CommandClass(*Cmd) == qmv::qmccFormat) return Cmds.CmdFormat(*Cmd, Text);
      return Cmds.Command(*Cmd, Text);
    }
    const bool Float = A.find('.') != std::string::npos;
    if (W.size() == 4) return Cmds.Command(*Cmd, std::stoi(A), std::stoi(W[3]));
    switch (qmv::CommandClass(*Cmd)) {
      case qmv::qmccFormat:
        return Float ? Cmds.CmdFormat(*Cmd, std::stod(A)) : Cmds.CmdFormat(*Cmd, static_cast<int32_t>(std::stoi(A)));
      case qmv::qmccSetting: return Cmds.CmdSetting(*Cmd, std::stod(A));
      case qmv::qmccGraphic:
        return Float ? Cmds.CmdGraphic(*Cmd, std::stod(A)) : Cmds.CmdGraphic(*Cmd, static_cast<int32_t>(std::stoi(A)));
      default: return Cmds.Command(*Cmd, static_cast<int32_t>(std::stoi(A)));
    }
  }

  void Line(const std::string& ALine) {
    const size_t Sp = ALine.find(' ');
    const std::string Verb = ALine.substr(0, Sp);
    const std::string Rest = Sp == std::string::npos ? "" : ALine.substr(Sp + 1);
    const std::vector<std::string> W = Words(ALine);
    CurLine = ALine;
    if (Verb == "para") {
      ResetUndo();
      Doc.AppendPara(qmv::U8(Rest));
      if (!Doc.CaretPos().Para()) Doc.PlaceCaret(Doc.Paras().First(), 1);
    } else if (Verb == "table" && W.size() == 3) {
      ResetUndo();
      Doc.Paras().AddTable(std::stoi(W[1]), std::stoi(W[2]));
      if (!Doc.CaretPos().Para()) Doc.PlaceCaret(Doc.Paras().First(), 1);
    } else if (Verb == "caret" && W.size() == 2) {
      const qmv::TQMVLogPos P = Pos(W[1]);
      Step(qmv::qmcMovePos, [&] {
        Doc.Selections().Clear();
        Doc.PlaceCaret(P.Para(), P.CharPos());
      });
    } else if (Verb == "select" && W.size() == 3) {
      const qmv::TQMVLogPos A = Pos(W[1]), B = Pos(W[2]);
      Step(qmv::qmcSelectToPos, [&] {
        Cmds.CmdMove(qmv::qmcMovePos, A);
        Cmds.CmdSelect(qmv::qmcSelectToPos, B);
      });
    } else if (Verb == "type") {
      const qmv::UString Text = qmv::U8(Rest);
      Step(qmv::qmcInsertAtCaret, [&] { Cmds.InsertTextUI(Text, false); }, &Text);
    } else if (Verb == "key" && W.size() == 2) {
      Key(W[1]);
    } else if (Verb == "cmd" && W.size() >= 2 && Rest.find('"') != std::string::npos) {
      // A quoted argument keeps its spaces.
      const size_t Q = Rest.find('"');
      Cmd({Verb, W[1], Rest.substr(Q)});
    } else if (Verb == "cmd" && W.size() >= 2 && W.size() <= 4) {
      Cmd(W);
    } else if (Verb == "clip") {
      if (!qmv::G_QMVClipboard) throw Fail("Clipboard is not available");
      qmv::G_QMVClipboard->OpenWrite();
      qmv::G_QMVClipboard->SetAsText(qmv::U8(Unescape(Rest)));
      qmv::G_QMVClipboard->Close();
    } else if (Verb == "protect" && W.size() == 3) {
      const qmv::TQMVLogPos A = Pos(W[1]), B = Pos(W[2]);
      // Every run is read-only under enforcement: the text of the range is
      // made writable (its runs cut at the range's ends), as a permission
      // range read from a file makes its runs.
      auto Writable = [](qmv::TQMVLogPara* P, int32_t From, int32_t To) {
        qmv::TQMVCharRuns& R = P->Runs();
        for (int32_t Cut : {From, To})
          for (int k = 0; k < R.Count(); ++k) {
            qmv::TQMVCharRun* CR = R.GetItems(k);
            if (CR->StartPos() < Cut && Cut < CR->EndPos()) {
              R.SplitAndInsert(*CR, Cut);
              break;
            }
          }
        for (int k = 0; k < R.Count(); ++k) {
          qmv::TQMVCharRun* CR = R.GetItems(k);
          if (CR->StartPos() >= From && CR->EndPos() <= To) CR->SetReadOnly(false);
        }
        if (From != To) return;
        // An empty range is an empty writable run where it stands, or
        // typing there has nowhere to go.
        for (int k = 0; k < R.Count(); ++k) {
          qmv::TQMVCharRun* CR = R.GetItems(k);
          if (CR->Len() == 0 && CR->StartPos() == From && !CR->ReadOnly()) return;
        }
        for (int k = 0; k < R.Count(); ++k) {
          qmv::TQMVCharRun* CR = R.GetItems(k);
          if (CR->IsAtom()) continue;
          if (CR->StartPos() == From && CR->Len() > 0) {
            R.SplitAndInsert(*CR, From);  // CR keeps nothing, the text follows
          } else if (CR->EndPos() == From && (k + 1 == R.Count() || R.GetItems(k + 1)->StartPos() == From)) {
            CR = R.SplitAndInsert(*CR, From);  // an empty copy after it
          } else {
            continue;
          }
          CR->SetReadOnly(false);
          return;
        }
      };
      if (!A.Para() || !B.Para() || B.Less(A)) throw Fail("protect: the range ends before it starts");
      for (qmv::TQMVLogPara* P = A.Para(); P != B.Para(); P = P->Next())
        if (!P) throw Fail("protect: the range's end does not follow its start");
      // A refused line leaves the document as it was: enforcement comes after the checks.
      Doc.DOP()->GetProtection().SetEnforcement(true);
      // A new range replaces the old one: all text read-only again first.
      for (qmv::TQMVLogPara* P = Doc.Paras().First(); P; P = P->Next())
        for (int k = 0; k < P->Runs().Count(); ++k) P->Runs().GetItems(k)->SetReadOnly(true);
      for (qmv::TQMVLogPara* P = A.Para();; P = P->Next()) {
        Writable(P, P == A.Para() ? A.CharPos() : 1, P == B.Para() ? B.CharPos() : P->EndOfParaPos() + 1);
        if (P == B.Para()) break;
      }
      Cmds.Restriction().Assign(A.Para(), A.CharPos(), B.Para(), B.CharPos());
      Cmds.SetRestricted(true);
      ResetUndo();
    } else if (Verb == "unprotect" && W.size() == 1) {
      Doc.DOP()->GetProtection().SetEnforcement(false);
      Cmds.SetRestricted(false);
      Cmds.Restriction().Clear();
      ResetUndo();
    } else if (Verb == "bookmark" && (W.size() == 3 || W.size() == 4)) {
      const qmv::UString Name = qmv::U8(W[1]);
      const qmv::TQMVLogPos A = Pos(W[2]), B = Pos(W.size() == 4 ? W[3] : W[2]);
      if (A.Para() != B.Para() || B.Less(A)) throw Fail("bookmark: not a range in one paragraph");
      // As the bookmark form does: a name added again moves its bookmark.
      if (!qmv::QMVDeleteBookmarks(Doc, Name)) throw Fail("bookmark: the bookmark may not move");
      qmv::TQMVLogSelection Range;
      Range.Assign(A.Para(), A.CharPos(), B.Para(), B.CharPos());
      if (!(W.size() == 4 ? Doc.InsertBookmark(Range, Name) : Doc.InsertBookmark(A, Name)))
        throw Fail("bookmark: refused");
      ResetUndo();
    } else if (Verb == "unbookmark" && W.size() == 2) {
      if (!qmv::QMVDeleteBookmarks(Doc, qmv::U8(W[1]))) throw Fail("unbookmark: the bookmark may not go");
      ResetUndo();
    } else if (Verb == "track" && W.size() == 2) {
      Cmds.CmdRevision(qmv::qmcRevisionTrackChanges, W[1] == "on");
      ResetUndo();
    } else if (Verb == "find" && !Rest.empty()) {
      Doc.FindReplace().BeginFind(qmv::U8(Rest));
    } else if (Verb == "findnext" && W.size() == 1) {
      Doc.FindReplace().FindNext();
    } else if (Verb == "findselect" && W.size() == 1) {
      Step(qmv::qmcSelectSelection, [&] { Doc.FindReplace().FindNextAndSelect(); });
    } else if (Verb == "replace" && !Rest.empty()) {
      Step(qmv::qmcExternalReplace, [&] {
        const qmv::TQMVDocCommands::TRangeEdit Follow(Cmds);
        Doc.FindReplace().SetCurrReplace(qmv::U8(Rest));
        Doc.FindReplace().Replace();
      });
    } else if (Verb == "replaceall" && W.size() == 3) {
      // One step: every replacement is recorded through the search's hook.
      Step(qmv::qmcExternalReplace, [&] {
        const qmv::TQMVDocCommands::TRangeEdit Follow(Cmds);
        Doc.FindReplace().BeginReplaceUI(qmv::U8(W[1]), qmv::U8(W[2]));
        Doc.FindReplace().ReplaceAll();
      });
    } else if (Verb == "undo" && W.size() == 1) {
      if (StepLines.empty()) return;
      const qmv::TQMVDocCommands::TRangeEdit Follow(Cmds);
      Recorder.Undo();
      RedoLines.push_back(StepLines.back());
      StepLines.pop_back();
    } else if (Verb == "redo" && W.size() == 1) {
      if (RedoLines.empty()) return;
      const StepLine Again = RedoLines.back();
      RedoLines.pop_back();
      Redoing = true;
      try {
        if (Again.Caret != "none") {
          const qmv::TQMVLogPos A = Pos(Again.Anchor), C = Pos(Again.Caret);
          Doc.Selections().Clear();
          Cmds.CmdMove(qmv::qmcMovePos, A);
          if (Again.Anchor != Again.Caret) Cmds.CmdSelect(qmv::qmcSelectToPos, C);
        }
        if (Again.Line.rfind("replace ", 0) == 0 && !Again.MatchFirst.empty()) {
          const qmv::TQMVLogPos A = Pos(Again.MatchFirst), B = Pos(Again.MatchLast);
          Doc.FindReplace().CurrSelection().Assign(A.Para(), A.CharPos(), B.Para(), B.CharPos());
        }
        Line(Again.Line);
      } catch (...) {
        Redoing = false;
        throw;
      }
      Redoing = false;
    } else if (Verb == "dump") {
      Dump();
    } else {
      throw Fail("Not a script line: \"" + ALine + "\"");
    }
  }

  // Runs every line of AScript, then dumps; EQMVError passes through.
  std::string Run(const std::string& AScript) {
    std::string Cur;
    auto Flush = [&] {
      const size_t B = Cur.find_first_not_of(' ');
      if (B != std::string::npos) Line(Cur.substr(B));
      Cur.clear();
    };
    for (char c : AScript) {
      if (c == '\n' || c == ';')
        Flush();
      else
        Cur += c;
    }
    Flush();
    Dump();
    return Out;
  }
};

}  // namespace wordloom
