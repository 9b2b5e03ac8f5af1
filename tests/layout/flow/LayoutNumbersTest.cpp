// List numbers and field values computed during layout.
#include <gtest/gtest.h>

#include <cstdint>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVDocSettings.h"
#include "layout/flow/QMVLayoutNumbers.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;

namespace {

struct NumDoc : wltest::LayoutDoc {
  TQMVNumbering* Level(int32_t ALevel, TQMVNumberingStyleType AStyle, const char* AText, int32_t AStart = 1,
                       int32_t AList = 7) {
    TQMVNumbering* n = numberings.Add(AList, ALevel);
    if (!n) n = numberings.Find(AList, ALevel);
    n->SetStyle(AStyle);
    n->SetText(U8(AText));
    n->SetStartVal(AStart);
    return n;
  }
  TQMVLogPara* Numbered(TQMVNumbering* N, const char* AText = "x") {
    TQMVLogPara* p = Para(AText);
    p->PAPX()->SetNumbering(N);
    return p;
  }
  // Numbers every paragraph as pagination does and returns the texts.
  std::vector<std::string> Number() {
    TQMVListNumbering state;
    std::vector<std::string> out;
    for (int i = 0; i < paras.Count(); ++i) {
      TQMVLogPara* p = paras.GetParas(i);
      const auto* n = p->PAPX() ? dynamic_cast<const TQMVNumbering*>(p->PAPX()->GetNumbering()) : nullptr;
      if (n && n->GetStyle() != anstBullet)
        QMVDoParaNumbering(*p, state);
      else if (!n)
        QMVResetParaNumbering(*p, state);
      out.push_back(ToUtf8(p->NumbText()));
    }
    return out;
  }
};

using Texts = std::vector<std::string>;

TEST(ListNumbering, StartValueCountsOn) {
  NumDoc d;
  TQMVNumbering* n = d.Level(0, anstDecimal, "%1.", 5);
  for (int i = 0; i < 3; ++i) d.Numbered(n);
  EXPECT_EQ(d.Number(), (Texts{"5.", "6.", "7."}));
}

// A start value a file gives may be the largest number there is: the count
// stays there, on the same level and back from a deeper one, instead of
// overflowing.
TEST(ListNumbering, LargestStartValueStaysLargest) {
  NumDoc d;
  TQMVNumbering* l0 = d.Level(0, anstDecimal, "%1.", INT32_MAX);
  TQMVNumbering* l1 = d.Level(1, anstDecimal, "%1.%2.");
  d.Numbered(l0);
  d.Numbered(l0);
  d.Numbered(l1);
  d.Numbered(l0);
  EXPECT_EQ(d.Number(), (Texts{"2147483647.", "2147483647.", "2147483647.1.", "2147483647."}));
}

TEST(ListNumbering, NestedLevelsFillEveryPlaceholder) {
  NumDoc d;
  TQMVNumbering* l0 = d.Level(0, anstDecimal, "%1.");
  TQMVNumbering* l1 = d.Level(1, anstDecimal, "%1.%2.");
  d.Numbered(l0);
  d.Numbered(l1);
  d.Numbered(l1);
  d.Numbered(l0);
  EXPECT_EQ(d.Number(), (Texts{"1.", "1.1.", "1.2.", "2."}));
}

TEST(ListNumbering, UnnumberedTextRestartsButAnEmptyParagraphDoesNot) {
  NumDoc d;
  TQMVNumbering* n = d.Level(0, anstDecimal, "%1)");
  d.Numbered(n);
  d.paras.AppendPara()->Runs().Add();  // empty
  d.Numbered(n);
  d.Para("plain")->PAPX()->SetNumbering(nullptr);
  d.Numbered(n);
  EXPECT_EQ(d.Number(), (Texts{"1)", "", "2)", "", "1)"}));
}

// Each list counts by itself: a new list of the same format starts at its
// own start value, and a list met again counts on where it stopped.
TEST(ListNumbering, EachListHasItsOwnCounter) {
  NumDoc d;
  TQMVNumbering* a0 = d.Level(0, anstDecimal, "%1.");
  TQMVNumbering* a1 = d.Level(1, anstLowerLetter, "%2)");
  TQMVNumbering* b = d.Level(0, anstDecimal, "%1.", 7, 8);
  d.Numbered(a0);
  d.Numbered(a0);
  d.Numbered(a1);
  d.Numbered(b);
  d.Numbered(b);
  d.Numbered(a1);
  d.Numbered(a0);
  EXPECT_EQ(d.Number(), (Texts{"1.", "2.", "a)", "7.", "8.", "b)", "3."}));
}

// Casing touches the number only; past z letters double as word processors do.
TEST(ListNumbering, RomanAndLetterFormsChangeOnlyTheNumber) {
  struct {
    TQMVNumberingStyleType Style;
    int32_t Start;
    const char* Expected;
  } cases[] = {{anstUpperRoman, 4, "Step IV of"}, {anstLowerRoman, 9, "Step ix of"},
               {anstUpperLetter, 2, "Step B of"},  {anstLowerLetter, 27, "Step aa of"},
               {anstLowerLetter, 54, "Step bbb of"}, {anstNone, 3, ""}};
  for (auto& c : cases) {
    NumDoc d;
    d.Numbered(d.Level(0, c.Style, "Step %1 of", c.Start));
    EXPECT_EQ(d.Number(), (Texts{c.Expected})) << c.Start;
  }
}

TEST(FieldValues, PagesOutlineAuthorAndFileName) {
  TQMVLogDocEditor doc(aldtMain, nullptr, nullptr);
  doc.DocumentProps()->SetAuthor(u"ada lovelace");
  doc.DocumentProps()->SetFilename(u"/tmp/dir/report.docx");
  TQMVPaginatorImpl pag(&doc);
  pag.ClearFieldData();
  TQMVLogPara* p = doc.Paras().AppendPara();
  struct {
    const char* Instr;
    const char* Expected;
  } cases[] = {{"PAGE", "88"},
               {"NUMPAGES", "88"},
               {"AUTHOR \\* Upper", "ADA LOVELACE"},
               {"AUTHOR \\* FirstCap", "Ada Lovelace"},
               {"AUTHOR", "ada lovelace"},
               {"FILENAME", "report.docx"},
               {"AUTONUMLGL", "1."},
               {"AUTONUMLGL", "2."}};
  auto field = [&](const char* AInstr) {
    const UString instr = U8(AInstr);
    const UString word = instr.substr(0, instr.find(u' '));
    TQMVCharRunSimpleField* f =
        p->Runs().AddSimpleField(nullptr, new TQMVSimpleField(instr, QMVSimpleFieldKeywordType(word)), true);
    f->SetRawText(u"old");
    return f;
  };
  for (auto& c : cases) {
    TQMVCharRunSimpleField* f = field(c.Instr);
    pag.CalcField(p, f);
    EXPECT_EQ(ToUtf8(f->RawText()), c.Expected) << c.Instr;
  }
  p->PAPX()->SetOutlineLevel(1);
  TQMVCharRunSimpleField* f = field("AUTONUMLGL");
  pag.CalcField(p, f);
  EXPECT_EQ(ToUtf8(f->RawText()), "2.1.");
  // A field of a kind the layout does not compute keeps the result its file
  // stored; without one it shows its instruction.
  TQMVCharRunSimpleField* styleRef = field("STYLEREF \"Heading 7\"");
  pag.CalcField(p, styleRef);
  EXPECT_EQ(ToUtf8(styleRef->RawText()), "old");
  styleRef->SetRawText(u"");
  pag.CalcField(p, styleRef);
  EXPECT_EQ(ToUtf8(styleRef->RawText()), "STYLEREF \"Heading 7\"");
  // A file name or author the document does not know keeps the stored
  // result (a document of a FILENAME field alone is not an empty page).
  doc.DocumentProps()->SetFilename(u"");
  doc.DocumentProps()->SetAuthor(u"");
  for (const char* instr : {"FILENAME", "AUTHOR"}) {
    TQMVCharRunSimpleField* unknown = field(instr);
    pag.CalcField(p, unknown);
    EXPECT_EQ(ToUtf8(unknown->RawText()), "old") << instr;
  }
}

}  // namespace
