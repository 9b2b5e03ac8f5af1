/*
 * Checks that a macro stores commands only while recording, stops at its size limit, and holds
 * enough to repeat an editing session. Items are either plain commands or commands with a
 * character, and playback picks the editor call from the item type. Switching recording on
 * discards the previous items and the overflow flag.
 */
#include <gtest/gtest.h>

#include "document/commands/QMVMacros.h"
#include "tools/wordloom/dev/EditScript.h"

using namespace qmv;

TEST(Macro, RecordsOnlyWhileOnAndRestartEmpties) {
  TQMVMacro M;
  M.Add(qmcMoveCharLeft);
  EXPECT_EQ(M.Count(), 0);
  M.SetRecording(true);
  M.Add(qmcMoveCharLeft);
  M.Add(qmcInsertCharAtCaret, u'x');
  M.Add(qmcControlNewPara);
  M.SetRecording(false);
  EXPECT_EQ(M.Count(), 3);
  EXPECT_EQ(M.Items(0)->Type_(), amitCommand);
  // ASSERT rather than EXPECT, because the downcast below is valid only for a character item.
  ASSERT_EQ(M.Items(1)->Type_(), amitChar);
  EXPECT_EQ(M.Items(1)->Cmd(), qmcInsertCharAtCaret);
  EXPECT_EQ(static_cast<TQMVMacroCmdChar*>(M.Items(1))->Char(), u'x');
  M.SetRecording(true);
  EXPECT_EQ(M.Count(), 0);
}

TEST(Macro, AFullMacroStopsAndKeepsWhatItHas) {
  TQMVMacro M;
  M.SetMaxSize(2);
  M.SetRecording(true);
  M.Add(qmcMoveCharLeft);
  M.Add(qmcMoveCharRight);
  EXPECT_FALSE(M.Overflowed());
  // Filling both places is not yet an overflow. The third Add is, and it is dropped while
  // recording switches off.
  M.Add(qmcMoveWordLeft);
  EXPECT_FALSE(M.Recording());
  EXPECT_TRUE(M.Overflowed());
  EXPECT_EQ(M.Count(), 2);
  EXPECT_EQ(M.Items(1)->Cmd(), qmcMoveCharRight);
  M.SetRecording(true);
  EXPECT_FALSE(M.Overflowed());
}

// Recording a session and playing it into a copy of the starting document
// gives the same document.
TEST(Macro, PlayBackRepeatsTheEdits) {
  const char* const kStart = "para abc def;para ghi;caret 0.2";
  wordloom::EditScript A, B;
  A.Run(kStart);
  B.Run(kStart);
  TQMVMacro M;
  M.SetRecording(true);
  auto Exec = [&M](wordloom::EditScript& S, TQMVCommand ACmd, char16_t AChar) {
    if (ACmd == qmcInsertCharAtCaret) {
      M.Add(ACmd, AChar);
      S.Cmds.InsertTextUI(UString(1, AChar), false);
    } else {
      M.Add(ACmd);
      S.Cmds.Command(ACmd);
    }
  };
  Exec(A, qmcInsertCharAtCaret, u'X');
  Exec(A, qmcMoveWordRight, 0);
  Exec(A, qmcControlNewPara, 0);
  Exec(A, qmcDelCharRight, 0);
  Exec(A, qmcInsertCharAtCaret, u'Y');
  M.SetRecording(false);
  for (int i = 0; i < M.Count(); ++i) {
    TQMVMacroCmd* item = M.Items(i);
    if (item->Type_() == amitChar)
      B.Cmds.InsertTextUI(UString(1, static_cast<TQMVMacroCmdChar*>(item)->Char()), false);
    else
      B.Cmds.Command(item->Cmd());
  }
  A.Out.clear();
  B.Out.clear();
  A.Dump();
  B.Dump();
  EXPECT_EQ(A.Out, B.Out);
  // Two documents in which nothing was typed would also match, so the typed character must be
  // present.
  EXPECT_NE(A.Out.find("Y"), std::string::npos);
}
