// Clipboard copy, cut and paste through the in-process clipboard: format
// choice, literal text, the caret after the paste, and tracked pastes that
// become insertions or moves.
#include <gtest/gtest.h>

#include <iterator>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/document/EditScriptCase.h"

using namespace qmv;

namespace {

struct Clip : ::testing::Test {
  TQMVEventLoop Loop{true};
  void SetUp() override { QMVInstallLinuxPlatform(&Loop); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  static void PutRtfAndText(const std::string& ARtf, const UString& AText) {
    TMemoryStream S;
    S.WriteBuffer(ARtf.data(), static_cast<int64_t>(ARtf.size()));
    S.SetPosition(0);
    G_QMVClipboard->OpenWrite();
    G_QMVClipboard->SetAsStreamRTF(S);
    G_QMVClipboard->SetAsText(AText);
    G_QMVClipboard->Close();
  }
};

TEST_F(Clip, Scripts) {
  const wltest::EditCase cases[] = {
      {"copy and paste within a paragraph", "para abc def;select 0.1 0.4;key ctrl+C;caret 0.8;key ctrl+V",
       "0: \"abc defabc\"\ncaret 0.11\n"},
      {"cut then paste", "para abc def;select 0.1 0.5;key ctrl+X;caret 0.4;key ctrl+V", "0: \"defabc \"\ncaret 0.8\n"},
      {"lines become paragraphs, the caret behind the last", "para abc;clip x\\ny;caret 0.2;key ctrl+V",
       "0: \"ax\"\n1: \"ybc\"\ncaret 1.2\n"},
      // Text is pasted as it is: backslashes are not formatting codes.
      {"plain text is literal", "para ab;clip \\\\b x\\\\par;caret 0.2;key ctrl+V", "0: \"a\\b x\\parb\"\ncaret 0.10\n"},
      {"paste plain with several lines", "para abc;clip x\\r\\n\\r\\ny;caret 0.2;cmd qmcClipboardPastePlain",
       "0: \"ax\"\n1:\n2: \"ybc\"\ncaret 2.2\n"},
      {"paste plain of one line types it", "para abc;clip Q;caret 0.4;cmd qmcClipboardPastePlain",
       "0: \"abcQ\"\ncaret 0.5\n"},
      {"paste plain of an empty clipboard", "para abc;clip ;caret 0.2;cmd qmcClipboardPastePlain", "0: \"abc\"\ncaret 0.2\n"},
      {"paste replaces the selection", "para abc;clip Z;select 0.1 0.3;key ctrl+V", "0: \"Zc\"\ncaret 0.2\n"},
      {"cut without a selection does nothing", "para abc;clip keep;caret 0.2;key ctrl+X;caret 0.1;key ctrl+V",
       "0: \"keepabc\"\ncaret 0.5\n"},
      {"tracked paste of foreign text is an insertion", "para abc;track on;clip xy;caret 0.2;key ctrl+V",
       "0: \"a\" \"xy\"+ins \"bc\"\ncaret 0.4\n"},
      {"tracked cut and paste is a move", "para abc def;track on;select 0.1 0.4;key ctrl+X;caret 0.8;key ctrl+V",
       "0: \"abc\"+from \" def\" \"abc\"+to\ncaret 0.11\n"},
      {"tracked paste of other text than was cut is an insertion",
       "para abc def;track on;select 0.1 0.4;key ctrl+X;select 0.5 0.8;key ctrl+C;caret 0.8;key ctrl+V",
       "0: \"abc\"+del \" def\" \"def\"+ins\ncaret 0.11\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

TEST_F(Clip, RichFormatsWithoutTheirReader) {
  wordloom::EditScript S;
  S.Run("para abc;caret 0.2");
  PutRtfAndText("{\\rtf1 x}", u"T");
  // The automatic choice passes over RTF while its reader is missing.
  S.Cmds.CmdClipboard(qmcClipboardPaste, acfNone);
  EXPECT_EQ(S.Doc.Paras().GetParas(0)->GetPlainText(), u"aTbc");
  try {
    S.Cmds.CmdClipboard(qmcClipboardPaste, acfRTF);
    FAIL() << "RTF paste without a reader";
  } catch (const EQMVError& E) {
    EXPECT_STREQ(E.what(), "RTF import is not available yet");
  }
  EXPECT_EQ(S.Doc.Paras().GetParas(0)->GetPlainText(), u"aTbc");
  // The clipboard was closed on the error path: it opens again.
  G_QMVClipboard->OpenRead();
  G_QMVClipboard->Close();
}

TEST_F(Clip, CopyPutsTheText) {
  wordloom::EditScript S;
  S.Run("para abc;para de;select 0.2 1.2");
  S.Cmds.Command(qmcClipboardCopy);
  G_QMVClipboard->OpenRead();
  EXPECT_EQ(G_QMVClipboard->GetAsText(), u"bc\r\nd");
  EXPECT_TRUE(G_QMVClipboard->IsInternal());
  G_QMVClipboard->Close();
  // An empty first selection leaves the clipboard as it was.
  S.Run("caret 0.2");
  S.Cmds.Command(qmcClipboardCopy);
  G_QMVClipboard->OpenRead();
  EXPECT_EQ(G_QMVClipboard->GetAsText(), u"bc\r\nd");
  G_QMVClipboard->Close();
}

TEST_F(Clip, MoveMarkersAreFreshAndRemoved) {
  wordloom::EditScript S;
  S.Run("para abc def;para x");
  // A marker already in the document with the first id a paste would try.
  TQMVLogPara* X = S.Doc.Paras().GetParas(1);
  X->Runs().AddMarker(10000);
  S.Run("track on;select 0.1 0.4;key ctrl+X;caret 0.8;key ctrl+V");
  TQMVLogPara* P = nullptr;
  TQMVCharRun* R = nullptr;
  EXPECT_TRUE(S.Doc.Paras().FindMarker(0, 10000, P, R));
  EXPECT_EQ(P, X);  // the document's own marker stayed where it was
  EXPECT_FALSE(S.Doc.Paras().FindMarker(0, 10001, P, R));
  EXPECT_FALSE(S.Doc.Paras().FindMarker(0, 10002, P, R));
  EXPECT_EQ(S.Doc.Paras().GetParas(0)->GetPlainText(), u"abc defabc");
}

TEST_F(Clip, CaretAfterPastingBreaksAndTables) {
  wordloom::EditScript S;
  S.Run("para abcd;caret 0.3");
  TQMVLogParas Frag(&S.Doc, S.Doc.ParaManager());
  TQMVLogPara* F1 = Frag.AppendPara(u"x");
  F1->AppendBreak(acrbtLineBreak);
  F1->AppendPlainText(u"y");
  F1->SetPilcrow(true);
  Frag.AddTable(1, 1);
  TQMVLogPara* F3 = Frag.AppendPara(u"z");
  F3->AppendBreak(acrbtLineBreak);
  S.Cmds.PasteParas(Frag);
  S.Out.clear();
  EXPECT_EQ(S.Run(""), "0: \"abx\" <br> \"y\"\n1: table 1x1\n  cell 0/0\n    0:\n2: \"z\" <br> \"cd\"\ncaret 2.3\n");
}

}  // namespace
