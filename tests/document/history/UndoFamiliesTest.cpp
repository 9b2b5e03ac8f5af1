// Undo by command family: a script of edits, then as many undos as it
// recorded steps, gives back the starting document, runs and paragraph
// properties included, and no edit of the family throws the log away.
#include <gtest/gtest.h>

#include <string>

#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVClipboardStore.h"
#include "tools/wordloom/dev/EditScript.h"
#include "tests/document/EditScriptCase.h"

namespace {

// The document as the dump shows it (runs with their formatting, list
// levels, alignment, indents), neighbouring plain runs joined: a restored
// "not bold" is stored where nothing was. The caret is left out.
std::string Document(wordloom::EditScript& S) {
  S.Out.clear();
  S.DumpParas(S.Doc.Paras(), "");
  std::string Out;
  for (size_t I = 0; I < S.Out.size(); ++I) {
    if (S.Out.compare(I, 3, "\" \"") == 0) {
      I += 2;
      continue;
    }
    Out += S.Out[I];
  }
  return Out;
}

struct FamilyCase {
  const char* Family;
  const char* Start;
  const char* Edits;
};

const FamilyCase kFamilies[] = {
    {"word deletes", "para hello big world;para second line", "caret 0.10;key ctrl+VK_BACK;key ctrl+VK_DELETE;caret 0.1;"
                                                              "key ctrl+VK_DELETE;select 0.2 0.4;key ctrl+VK_BACK"},
    {"line breaks and tabs", "para hello world;para second line",
     "caret 0.6;key shift+VK_RETURN;key VK_TAB;select 0.2 1.3;key VK_TAB;key shift+VK_RETURN;caret 0.1;key VK_TAB"},
    {"page breaks", "para hello world;para second line", "caret 0.6;cmd qmcControlPageBreak;select 0.2 1.3;cmd qmcControlPageBreak"},
    {"cut and paste", "para hello world;para second line;para third",
     "select 0.3 1.4;key ctrl+X;caret 0.1;key ctrl+V;caret 1.3;key ctrl+V;select 0.2 0.5;key ctrl+V"},
    {"paste of lines", "para hello world;para second line",
     "clip one\\ntwo\\nthree;caret 0.3;key ctrl+V;caret 1.1;cmd qmcClipboardPastePlain;select 0.2 2.2;key ctrl+V"},
    {"paste of formatted text", "para hello world;para second line",
     "select 0.1 0.6;cmd qmcFormatBold;cmd qmcFormatParaCenter;key ctrl+C;caret 1.4;key ctrl+V;caret 1.1;key ctrl+V"},
    {"replace", "para hello world;para hello again", "replaceall l LL;replaceall hello x;find world;findselect;replace planet"},
    {"edits in a cell", "para before;table 2 2;para after",
     "caret 1/0/0/0.1;type one two;key shift+VK_RETURN;key ctrl+VK_BACK;clip a\\nb;key ctrl+V;select 1/0/0/0.2 1/0/0/1.1;key ctrl+X"},
    {"formatting over a selection", "para hello world;para second line",
     "select 0.1 1.4;cmd qmcFormatBold;cmd qmcFormatItalic;cmd qmcFormatParaRight;caret 0.3;cmd qmcFormatUnderline"},
    {"lists", "para hello world;para second line",
     "caret 0.3;cmd qmcFormatParaBullet;select 0.1 1.2;cmd qmcFormatParaNumbering;caret 1.1;cmd qmcFormatRemoveBulletNumbering"},
};

// The clipboard is the platform's.
struct UndoFamilies : ::testing::Test {
  qmv::TQMVEventLoop Loop{true};
  void SetUp() override {
    qmv::QMVInstallLinuxPlatform(&Loop);
    qmv::TQMVClipboardStore::Process().Clear();
  }
  void TearDown() override { qmv::QMVUninstallLinuxPlatform(); }
};

}  // namespace

TEST_F(UndoFamilies, EditsThenAsManyUndosGiveTheStartingDocument) {
  for (const FamilyCase& C : kFamilies) {
    SCOPED_TRACE(C.Family);
    wordloom::EditScript S;
    S.Run(C.Start);
    S.ResetUndo();
    const std::string Before = Document(S);
    const int32_t Resets = S.Recorder.Resets();
    try {
      S.Run(C.Edits);
    } catch (const std::exception& E) {
      ADD_FAILURE() << E.what() << " in " << C.Edits;
      continue;
    }
    EXPECT_EQ(S.Recorder.Resets(), Resets) << "an edit threw the log away";
    EXPECT_NE(Document(S), Before) << "the edits changed nothing";
    while (!S.StepLines.empty()) S.Line("undo");
    EXPECT_EQ(Document(S), Before) << C.Edits;
  }
}

// Faults found by the fuzzers: the undo of typing behind a note reference
// put the text back in front of it and then took the reference away; a
// bookmark in a cell emptied by a delete over several cells kept naming its
// freed marker.
TEST_F(UndoFamilies, FaultsFoundByTheFuzzers) {
  const wltest::EditCase kCases[] = {
      {"typing after a note reference", "para hello;para next;caret 0.6;cmd qmcInsertFootnote;caret 0.7;type b;key VK_BACK;undo;undo",
       "0: \"hello\" <noteref>\n1: \"next\"\ncaret 0.7\n"},
      {"bookmark in a cell of a multi-cell delete",
       "para hello;table 2 2;bookmark one 1/0/1/0.1;select 1/0/0/0.1 1/1/1/0.1;key VK_DELETE;bookmark one 0.2;unbookmark one",
       "0: \"h\" \"ello\"\n1: table 2x2\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 1/0\n    0:\n  cell 1/1\n    0:\ncaret "
       "1/0/0/0.1\n"},
  };
  wltest::ExpectEdits(kCases, std::size(kCases));
}
