// Random edit scripts against the editor: typing, deletion, Return, tables,
// selections, formatting, track changes on and off, accept and reject, find
// and replace, clipboard, undo and redo, protection, bookmarks put, moved
// and deleted (in cells too), line and page breaks, tabs, notes, in the language of "wordloom dev edit". After every step the
// document must hold together: each item in its list at its index, runs
// covering their paragraph without gaps, the caret and selections inside
// live paragraphs, the editable range of a protected document too, every
// bookmark's range naming live markers and every marker naming a bookmark
// of the table, no paragraph outside the editable range changed by the
// step, nothing the list repair (Validate) would have to mend (an empty
// list, a paragraph without runs); an undo must give back the text its step
// started from, and an undo followed by a redo the text it took back. A line
// the script language refuses is the line's answer; any other error the
// editor raises is a finding. EDIT_FUZZ_TRACE=1 prints each script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "foundation/QMVMarkup.h"
#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/tables/QMVTable.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVClipboardStore.h"
#include "platform/QMVError.h"
#include "tools/wordloom/dev/EditScript.h"

#include "fuzz/FuzzBytes.h"

namespace {

using Bytes = FuzzBytes;

[[noreturn]] void Fail(const std::string& AWhat, const std::string& AScript) {
  fprintf(stderr, "edit_fuzz: %s\nscript: %s\n", AWhat.c_str(), AScript.c_str());
  abort();
}

// Paths of every paragraph (the script's position syntax without ".CHAR"),
// and the set of live paragraphs.
void Collect(const qmv::TQMVLogParas& L, const std::string& APrefix, std::vector<std::string>& APaths,
             std::vector<qmv::TQMVLogPara*>& AParas, const std::string& AScript) {
  if (L.Count() == 0) Fail("an empty paragraph list at " + (APrefix.empty() ? std::string("the body") : APrefix), AScript);
  for (int I = 0; I < L.Count(); ++I) {
    qmv::TQMVLogParaItem* Item = L.Items(I);
    if (Item->Index() != I) Fail("item " + std::to_string(I) + " has index " + std::to_string(Item->Index()), AScript);
    if (L.IsTable(I)) {
      const qmv::TQMVTable* T = Item->AsTable();
      if (T->Count() == 0) Fail("a table without rows", AScript);
      for (int R = 0; R < T->Count(); ++R) {
        if (T->GetRows(R)->Count() == 0) Fail("a table row without cells", AScript);
        for (int C = 0; C < T->GetRows(R)->Count(); ++C)
          Collect(T->GetRows(R)->Cells(C)->Paras(),
                  APrefix + std::to_string(I) + "/" + std::to_string(R) + "/" + std::to_string(C) + "/", APaths, AParas,
                  AScript);
      }
      continue;
    }
    qmv::TQMVLogPara* P = L.GetParas(I);
    if (P->Paras() != &L) Fail("paragraph names another list", AScript);
    if (P->Count() == 0) Fail("a paragraph without runs", AScript);
    int32_t Pos = 1;
    for (int R = 0; R < P->Count(); ++R) {
      const qmv::TQMVCharRun* Run = P->GetItems(R);
      if (Run->StartPos() != Pos) Fail("run " + std::to_string(R) + " starts at " + std::to_string(Run->StartPos()) +
                                           ", expected " + std::to_string(Pos), AScript);
      Pos = Run->EndPos();
    }
    APaths.push_back(APrefix + std::to_string(I));
    AParas.push_back(P);
  }
}

void CheckPos(const qmv::TQMVLogPos& APos, const std::unordered_set<const qmv::TQMVLogPara*>& ALive, const char* AWhat,
              const std::string& AScript) {
  if (!APos.Para()) return;
  if (!ALive.count(APos.Para())) Fail(std::string(AWhat) + " names a paragraph not in the document", AScript);
  if (APos.CharPos() < 1 || APos.CharPos() > APos.Para()->EndOfParaPos())
    Fail(std::string(AWhat) + " at " + std::to_string(APos.CharPos()) + " outside its paragraph", AScript);
}

struct Run {
  wordloom::EditScript S;
  std::string Script;
  std::vector<std::string> Paths;
  std::vector<qmv::TQMVLogPara*> Paras;
  std::string LastLine;
  bool Bookmarks = false;  // the script puts bookmarks
  bool Wide = false;       // the script has the wider vocabulary

  // A bookmark's range names its marker runs, the start one carrying the
  // bookmark (a removed start hands it on to the end); a marker carrying a
  // bookmark names one the table holds, or a deletion freed it under the
  // marker.
  void CheckBookmarks() {
    std::unordered_set<const qmv::TQMVCharRun*> Runs;
    qmv::TQMVBookmarks* Table = S.Doc.Bookmarks();
    for (qmv::TQMVLogPara* P : Paras)
      for (int R = 0; R < P->Count(); ++R) {
        qmv::TQMVCharRun* Run = P->GetItems(R);
        Runs.insert(Run);
        const auto* L = dynamic_cast<const qmv::TQMVCharRunLinked*>(Run);
        if (L && L->LinkedType() == qmv::acrltBookmark && L->AsBookmark() && !(Table && Table->Holds(L->AsBookmark())))
          Fail("a bookmark marker names a bookmark the table does not hold", Script);
      }
    const std::unordered_set<const qmv::TQMVLogPara*> Live(Paras.begin(), Paras.end());
    for (int I = 0; Table && I < Table->Count(); ++I) {
      const qmv::TQMVBookmark* B = Table->Items(I);
      const auto* At = dynamic_cast<const qmv::TQMVFieldSelectionImpl*>(B->Selection());
      if (!At) Fail("a bookmark without a range", Script);
      if (!At->FFirstRun) continue;  // its markers went (the table may keep it)
      if (!Live.count(At->FFirstPara) || !Runs.count(At->FFirstRun) || At->FFirstRun->Parent() != &At->FFirstPara->Runs())
        Fail("a bookmark's range names a start marker not in the document", Script);
      if (At->FLastRun && (!Live.count(At->FLastPara) || !Runs.count(At->FLastRun) ||
                           At->FLastRun->Parent() != &At->FLastPara->Runs()))
        Fail("a bookmark's range names an end marker not in the document", Script);
      const auto* Start = dynamic_cast<const qmv::TQMVCharRunLinked*>(At->FFirstRun);
      if (!Start || Start->AsBookmark() != B) Fail("a bookmark's start marker does not carry it", Script);
      (void)B->PlainText();
    }
  }

  void Check() {
    Paths.clear();
    Paras.clear();
    Collect(S.Doc.Paras(), "", Paths, Paras, Script);
    const std::unordered_set<const qmv::TQMVLogPara*> Live(Paras.begin(), Paras.end());
    CheckPos(S.Doc.CaretPos(), Live, "the caret", Script);
    qmv::TQMVLogSelections& Sel = S.Doc.Selections();
    for (int I = 0; I < Sel.Count(); ++I) {
      CheckPos(Sel.Items(I)->FirstPos(), Live, "a selection start", Script);
      CheckPos(Sel.Items(I)->LastPos(), Live, "a selection end", Script);
    }
    qmv::TQMVLogSelection& Range = S.Cmds.Restriction();
    if (Range.Assigned()) {
      CheckPos(Range.FirstPos(), Live, "the editable range's start", Script);
      CheckPos(Range.LastPos(), Live, "the editable range's end", Script);
    }
    CheckPos(S.Doc.FindReplace().CurrPos(), Live, "the search position", Script);
    CheckPos(S.Doc.FindReplace().CurrSelection().FirstPos(), Live, "the last match's start", Script);
    CheckPos(S.Doc.FindReplace().CurrSelection().LastPos(), Live, "the last match's end", Script);
    CheckBookmarks();
  }

  std::string Pos(Bytes& B) {
    if (Paras.empty()) return "0.1";
    return PosIn(B.Next() % Paras.size(), B);
  }

  std::string PosIn(size_t I, Bytes& B) {
    const int32_t End = Paras[I]->EndOfParaPos();
    return Paths[I] + "." + std::to_string(1 + B.Next() % End);
  }

  // A bookmark of one of three names (one put again moves), at a point or
  // over a range of one paragraph (now and then over two, which is refused),
  // or deleted.
  void Bookmark(bool ADelete, Bytes& B) {
    static const char* const kNames[] = {"one", "Two", "three"};
    const uint8_t K = B.Next();
    const std::string Name = kNames[K % 3];
    if (ADelete) {
      Line("unbookmark " + Name);
      return;
    }
    if (Paras.empty()) return;
    const size_t I = B.Next() % Paras.size();
    const std::string A = PosIn(I, B);
    if (K & 4) Line("bookmark " + Name + " " + A);
    else Line("bookmark " + Name + " " + A + " " + (K & 8 ? Pos(B) : PosIn(I, B)));
  }

  // The text before each step the log holds, oldest first: undo must give
  // back exactly the text its step started from.
  std::vector<std::string> Befores;

  // One line, or several for a whole gesture; errors of a line are its answer.
  bool Line(const std::string& ALine) {
    Script += ALine + ";";
    LastLine = ALine;
    const std::string Was = Text();
    const int32_t Resets = S.Recorder.Resets();
    const size_t Steps = S.StepLines.size();
    bool Ok = true;
    try {
      S.Line(ALine);
    } catch (const wordloom::EScriptError&) {
      Ok = false;
    } catch (const qmv::EQMVError& E) {
      Fail(std::string("the editor raised \"") + E.what() + "\"", Script);
    }
    if (S.Recorder.Resets() != Resets) Befores.clear();
    if (ALine == "undo" && Steps > 0 && S.StepLines.size() == Steps - 1 && Befores.size() == Steps &&
        Text() != Befores.back())
      Fail("undo did not give back the text its step started from:\n" + Befores.back() + "--- became ---\n" +
               Text(), Script);
    if (Befores.size() > S.StepLines.size()) Befores.resize(S.StepLines.size());
    while (Befores.size() < S.StepLines.size()) Befores.push_back(Was);
    return Ok;
  }

  // Under protection, the body's paragraphs before the editable range and
  // those after it (counted from the end), as text.
  std::vector<std::string> Outside() {
    std::vector<std::string> Out;
    qmv::TQMVLogSelection& Range = S.Cmds.Restriction();
    if (!S.Cmds.Restricted() || !Range.Assigned()) return Out;
    const qmv::TQMVLogParas& L = S.Doc.Paras();
    const qmv::TQMVLogPara* First = Range.FirstPos().Para();
    const qmv::TQMVLogPara* Last = Range.LastPos().Para();
    if (First->Paras() != &L || Last->Paras() != &L) return Out;
    for (int I = 0; I < First->Index(); ++I) Out.push_back(qmv::ToUtf8(L.Items(I)->GetPlainText()));
    // The text before the range in its first paragraph and after it in its
    // last (a replacement or paste at its edges reached into them).
    const int32_t From = Range.FirstPos().CharPos(), To = Range.LastPos().CharPos();
    Out.push_back("<" + (From > 1 ? qmv::ToUtf8(First->AsPlainTextLeft(From)) : std::string()));
    Out.push_back(">" + (To < Last->EndOfParaPos() ? qmv::ToUtf8(Last->AsPlainTextRight(To)) : std::string()));
    Out.push_back("|");
    for (int I = L.Count() - 1; I > Last->Index(); --I) Out.push_back(qmv::ToUtf8(L.Items(I)->GetPlainText()));
    return Out;
  }

  // The document's text (formatting aside: redo runs the line again from the
  // state undo left, and a toggle may land differently).
  std::string Text() { return qmv::ToUtf8(S.Doc.Paras().GetPlainText()); }

  void Step(Bytes& B) {
    static const char* const kWords[] = {"a", "hello", "x y", "World", "ab", " ", "Tab\tx"};
    static const char* const kKeys[] = {"VK_DELETE", "VK_BACK", "VK_RETURN", "ctrl+VK_DELETE", "ctrl+VK_BACK",
                                        "shift+VK_LEFT", "shift+VK_RIGHT", "VK_END", "ctrl+VK_HOME", "shift+VK_DOWN"};
    static const char* const kCmds[] = {"qmcFormatBold", "qmcFormatItalic", "qmcFormatUnderline",
                                        "qmcRevisionAcceptAll", "qmcRevisionRejectAll", "qmcRevisionAccept",
                                        "qmcRevisionReject", "qmcClipboardCopy", "qmcClipboardCut",
                                        "qmcClipboardPaste", "qmcSelectAll", "qmcTableInsertRowsBelow",
                                        "qmcTableDeleteRow", "qmcTableMergeCells", "qmcSelectRevisionNext",
                                        "qmcFormatParaBullet"};
    // Scripts whose first byte is 192 to 254 (no earlier seed starts so)
    // also have line and page breaks, tabs, notes and plain pastes.
    static const char* const kWideKeys[] = {"shift+VK_RETURN", "VK_TAB", "ctrl+X", "ctrl+V", "ctrl+VK_BACK"};
    static const char* const kWideCmds[] = {"qmcInsertFootnote", "qmcInsertEndnote", "qmcControlPageBreak",
                                            "qmcClipboardPastePlain", "qmcControlLineBreak", "qmcFormatParaNumbering",
                                            "qmcFormatRemoveBulletNumbering"};
    auto Pick = [&](const auto& AOld, const auto& AWide) -> std::string {
      const size_t K = B.Next() % (std::size(AOld) + (Wide ? std::size(AWide) : 0));
      return K < std::size(AOld) ? AOld[K] : AWide[K - std::size(AOld)];
    };
    // Protection comes with the highest byte values, so the seeds written
    // before it decode to the steps they always made; so do bookmarks, in
    // scripts whose first byte is 128 to 254 (no earlier seed starts so).
    const uint8_t Op = B.Next();
    if (Bookmarks && (Op == 251 || Op == 252)) {
      Bookmark(Op == 252, B);
      return;
    }
    if (Op >= 250) {
      if (Op == 250) {
        Line("unprotect");
      } else {
        const std::string A = Pos(B);
        Line("protect " + A + " " + Pos(B));
      }
      return;
    }
    switch (Op % 14) {
      case 0: Line(std::string("type ") + kWords[B.Next() % std::size(kWords)]); break;
      case 1:
      case 2: Line("key " + Pick(kKeys, kWideKeys)); break;
      case 3: Line("caret " + Pos(B)); break;
      case 4: {
        const std::string A = Pos(B);
        Line("select " + A + " " + Pos(B));
        break;
      }
      case 5:
      case 6: Line("cmd " + Pick(kCmds, kWideCmds)); break;
      case 7: Line(B.Next() & 1 ? "track on" : "track off"); break;
      case 8: Line(B.Next() & 1 ? "para more text" : "table 2 2"); break;
      case 9: {
        static const char* const kFind[] = {"find a", "findnext", "findselect", "replaceall o 0O", "replaceall l ll",
                                            "find o w", "replace zz", "replaceall world W", "replaceall e EE",
                                            "replaceall second 2"};
        Line(kFind[B.Next() % std::size(kFind)]);
        break;
      }
      case 10: Line("clip pasted\\ntext"); break;
      case 11: {
        // Undo then redo gives back the text the undo took away.
        if (S.StepLines.empty()) break;
        const std::string Before = Text();
        Line("undo");
        Check();
        Line("redo");
        const std::string After = Text();
        if (After != Before) Fail("undo and redo changed the text:\n" + Before + "--- became ---\n" + After, Script);
        break;
      }
      case 12: Line("undo"); break;
      default: Line("redo"); break;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static qmv::TQMVEventLoop Loop(true);
  static const bool Installed = (qmv::QMVInstallLinuxPlatform(&Loop), true);
  (void)Installed;
  // Each script starts with an empty clipboard, so a run never depends on
  // what an earlier one copied.
  qmv::TQMVClipboardStore::Process().Clear();
  Bytes B{AData, ASize};
  Run R;
  R.Line("para hello world");
  R.Line("para second line");
  const uint8_t First = B.Next();
  R.Bookmarks = First >= 128 && First < 255;
  R.Wide = First >= 192 && First < 255;
  if (First & 1) {
    R.Line("table 2 2");
    R.Line("para after");
  }
  R.Check();
  for (int Steps = 0; Steps < 60 && !B.Empty(); ++Steps) {
    const std::vector<std::string> Before = R.Outside();
    const bool WasRestricted = R.S.Cmds.Restricted();
    R.Step(B);
    R.Check();
    // A step that keeps protection on changes nothing outside the range (a
    // new range, and paragraphs the script appends, aside).
    const bool Own = R.LastLine.rfind("protect", 0) == 0 || R.LastLine.rfind("para", 0) == 0 ||
                     R.LastLine.rfind("table", 0) == 0;
    if (WasRestricted && R.S.Cmds.Restricted() && !Own && !Before.empty() && R.Outside() != Before)
      Fail("a paragraph outside the editable range changed", R.Script);
  }
  static const bool Trace = std::getenv("EDIT_FUZZ_TRACE") != nullptr;
  if (Trace) fprintf(stderr, "script: %s\n", R.Script.c_str());
  return 0;
}
