// Note limits, text and height in a notes sub-document (tables among the
// paragraphs included), the note list, the paragraph-list walker and the
// run cursor across tables.
#include <gtest/gtest.h>

#include <string>

#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "platform/QMVError.h"
#include "tests/document/ListFixture.h"

namespace {

using namespace qmv;
using namespace wltest;

// A notes sub-document: items separated by '/'; "M:x" a paragraph with a
// footnote mark then x, "E:x" the same with an endnote mark, "[..]" a table,
// anything else a paragraph of plain text.
void BuildNotes(ParaDoc& D, const std::string& AScript) {
  size_t start = 0;
  for (;;) {
    size_t slash = AScript.find('/', start);
    std::string item = AScript.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (item.front() == '[') {
      AddTextTable(D.paras, item.substr(1, item.size() - 2));
    } else {
      TQMVLogPara* P = D.paras.AppendPara();
      if (item.size() > 1 && item[1] == ':') {
        TQMVCharRunFootnote* M = P->Runs().AddFootnote();
        M->MakeEndnote(item[0] == 'E');
        item = item.substr(2);
      }
      AddText(P->Runs(), item.c_str());
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

// Makes the mark in APara (an item of the notes) ANote's and the paragraph
// its note paragraph.
void Link(ParaDoc& D, int APara, TQMVFootnoteItem& ANote) {
  TQMVLogPara* P = D.paras.GetParas(APara);
  for (int I = 0; I < P->Count(); ++I)
    if (auto* M = dynamic_cast<TQMVCharRunFootnote*>(P->GetItems(I))) M->SetFootnote(&ANote);
  ANote.SetFNotePara(P);
}

struct LimitCase {
  const char* Name;
  const char* Script;
  int NotePara;  // item index of the note's mark
  const char* Start;
  const char* End;
  const char* Plain;
};

const LimitCase kLimitCases[] = {
    {"first note", "M:a/x/M:b/y/z", 0, "a", "x", "ax"},
    {"last note", "M:a/x/M:b/y/z", 2, "b", "z", "byz"},
    {"text before the first mark", "w/M:a/x/M:b", 1, "w", "x", "wax"},
    // Endnotes stop at the neighbouring endnote marks too.
    {"first endnote", "E:a/x/E:b/y", 0, "a", "x", "ax"},
    {"last endnote", "E:a/x/E:b/y", 2, "b", "y", "by"},
    {"endnote ignores footnote marks", "E:a/M:f/E:b", 0, "a", "f", "af"},
    // A table inside a note belongs to it and does not stop the walks.
    {"table inside", "M:a/[c,d]/x/M:b", 0, "a", "x", "acdx"},
    {"note after a table", "M:a/[c,d]/M:b/y", 2, "b", "y", "by"},
    {"table ends the list", "M:a/M:b/[c;e]", 1, "b", "e", "bce"},
};

TEST(Footnotes, CalcLimitsTextAndHeight) {
  for (const LimitCase& C : kLimitCases) {
    SCOPED_TRACE(C.Name);
    ParaDoc D;
    BuildNotes(D, C.Script);
    TQMVFootnoteItem N;
    Link(D, C.NotePara, N);
    EXPECT_EQ(N.FNotePara(), D.paras.GetParas(C.NotePara));
    ASSERT_NE(N.StartPara(), nullptr);
    ASSERT_NE(N.EndPara(), nullptr);
    EXPECT_EQ(ToUtf8(N.StartPara()->GetPlainText()), C.Start);
    EXPECT_EQ(ToUtf8(N.EndPara()->GetPlainText()), C.End);
    // A note mark run has no plain text; the rest joins without separators.
    EXPECT_EQ(ToUtf8(N.PlainText()), C.Plain);
  }
}

TEST(Footnotes, HeightCountsTheNotesItems) {
  ParaDoc D;
  BuildNotes(D, "M:a/[c;d]/M:b/[e]");
  static_cast<TQMVTable*>(D.paras.Items(1))->GetRows(0)->SetHeight(10);
  static_cast<TQMVTable*>(D.paras.Items(1))->GetRows(1)->SetHeight(5);
  static_cast<TQMVTable*>(D.paras.Items(3))->GetRows(0)->SetHeight(7);
  TQMVFootnoteItem N1, N2;
  Link(D, 0, N1);
  Link(D, 2, N2);
  EXPECT_DOUBLE_EQ(N1.Height(), 15);
  EXPECT_DOUBLE_EQ(N2.Height(), 7);
  TQMVFootnoteItem Unset;
  EXPECT_DOUBLE_EQ(Unset.Height(), 0);
  EXPECT_EQ(Unset.PlainText(), u"");
}

TEST(Footnotes, LimitsFollowTheMarkThroughEdits) {
  // An edit of the notes merges the mark's paragraph into another or frees
  // it: the note follows its mark, and reads no freed paragraph (ASan).
  ParaDoc D;
  BuildNotes(D, "M:a/x/M:b/y");
  TQMVFootnoteItem N1, N2;
  Link(D, 0, N1);
  Link(D, 2, N2);
  D.paras.MergeNext(1);  // "x" takes b's mark and text
  EXPECT_EQ(N2.FNotePara(), D.paras.GetParas(1));
  EXPECT_EQ(ToUtf8(N2.PlainText()), "xby");
  EXPECT_EQ(ToUtf8(N1.PlainText()), "a");
  // All of that paragraph up to "y": the mark goes, the paragraph is freed.
  D.paras.DeleteText(TQMVLogPos(D.paras.GetParas(1), 1), TQMVLogPos(D.paras.GetParas(2), 1), nullptr);
  EXPECT_EQ(N2.FNotePara(), nullptr);
  EXPECT_EQ(N2.StartPara(), nullptr);
  EXPECT_EQ(N2.PlainText(), u"");
  EXPECT_DOUBLE_EQ(N2.Height(), 0);
  EXPECT_EQ(ToUtf8(N1.PlainText()), "ay");
}

TEST(Footnotes, List) {
  TQMVFootnotesList L;
  for (auto Call : {+[](TQMVFootnotesList& A) { A.First(); }, +[](TQMVFootnotesList& A) { A.LastPara(); }}) {
    try {
      Call(L);
      FAIL() << "no error";
    } catch (const EQMVError& E) {
      EXPECT_TRUE(std::string(E.what()).rfind("List index out of bounds (", 0) == 0) << E.what();
    }
  }
  TQMVFootnoteItem* A = L.Add();
  A->SetFileId(5);
  TQMVFootnoteItem* B = L.Add();
  B->SetFileId(5);
  EXPECT_EQ(L.LastAdded(), B);
  TQMVFootnoteItem* C = L.Insert(0);
  EXPECT_EQ(L.LastAdded(), C);
  EXPECT_EQ(L.First(), C);
  EXPECT_EQ(L.FindByFileId(5), A);  // the earlier of two
  EXPECT_EQ(L.FindByFileId(6), nullptr);
  L.Reindex();
  EXPECT_EQ(A->Index(), 1);
  EXPECT_EQ(B->Index(), 2);
  EXPECT_THROW(L.Insert(4), EQMVError);
}

// --- walkers ---

TEST(Footnotes, WalkerVisitsTablesRowByRow) {
  ParaDoc D;
  BuildList(D, "a|b/[c,d;e,f]/g");
  TQMVLogParasIterator W;
  std::string Log;
  W.OnPara = [&](void* S) { Log += "P(" + Text(static_cast<TQMVLogPara*>(S)) + ")"; };
  W.OnCharRun = [&](void*) { Log += "r"; };
  W.OnTable = [&](void*) { Log += "T"; };
  W.OnCell = [&](void*) { Log += "C"; };
  W.Iterate(D.paras);
  EXPECT_EQ(Log, "P(ab)rrTCP(c)rCP(d)rCP(e)rCP(f)rP(g)r");

  TQMVLogParasIterator Quiet;  // no callbacks set
  Quiet.Iterate(D.paras);
}

TEST(Footnotes, RunCursorCrossesCellsAndTables) {
  ParaDoc D;
  BuildList(D, "a|b/[c,d;e]/f");
  TQMVCharRunIterator It(&D.paras);
  EXPECT_TRUE(It.ParaChanged());
  std::string Seq = ToUtf8(It.CharRun()->RawText());
  while (It.IterateNext()) Seq += std::string(It.ParaChanged() ? "/" : "") + ToUtf8(It.CharRun()->RawText());
  EXPECT_EQ(Seq, "ab/c/d/e/f");
  EXPECT_EQ(It.Para(), nullptr);
  EXPECT_FALSE(It.IterateNext());  // stays at the end

  TQMVLogPara* Last = D.paras.GetParas(2);
  It.BeginIterate(Last, Last->CRLast());
  std::string Back = ToUtf8(It.CharRun()->RawText());
  while (It.IteratePrev()) Back += std::string(It.ParaChanged() ? "/" : "") + ToUtf8(It.CharRun()->RawText());
  EXPECT_EQ(Back, "f/e/d/c/ba");
}

TEST(Footnotes, RunCursorStopsAtAParagraphWithoutRuns) {
  ParaDoc D;
  BuildList(D, "a");
  D.paras.AppendPara();  // no runs
  BuildList(D, "b");
  TQMVCharRunIterator It(&D.paras);
  EXPECT_FALSE(It.IterateNext());
  EXPECT_EQ(It.Para(), D.paras.GetParas(1));
  EXPECT_TRUE(It.IterateNext());  // goes on from there
  EXPECT_EQ(ToUtf8(It.CharRun()->RawText()), "b");
}

TEST(Footnotes, ParaListHoldsWithoutOwning) {
  ParaDoc D;
  BuildList(D, "a/[x]");
  TQMVLogParaList L;
  EXPECT_EQ(L.Add(D.paras.Items(1)), 0);
  EXPECT_EQ(L.Items(0), D.paras.Items(1));
  try {
    L.Items(1);
    FAIL() << "no error";
  } catch (const EQMVError& E) {
    EXPECT_STREQ(E.what(), "List index out of bounds (1)");
  }
}

}  // namespace
