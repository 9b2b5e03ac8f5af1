// The document object: defaults of a master, sharing of the tables with
// sub-documents, Clear, the field update, and the format entry points.
#include <gtest/gtest.h>

#include <memory>

#include "document/editor/QMVFormatStubs.h"
#include "document/editor/QMVLogDocument.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/text/QMVDateText.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace {

using namespace qmv;

// Installs a paper-size hook for the test's lifetime.
struct PaperHook {
  // Get is static and has no object to read from, so the sizes stand in statics. They are shared,
  // so only one PaperHook may be alive at a time: a second would overwrite the sizes of the first.
  static inline double W = 0, H = 0;
  static bool Get(double& AW, double& AH) {
    AW = W;
    // The hook reports success even for a size of 0, so the document has to judge the values
    // themselves and cannot rely on the result alone.
    AH = H;
    return true;
  }
  // Saved is initialised before the body replaces the global pointer. The destructor can therefore
  // put back whatever was installed, which keeps the paper size from leaking into other tests.
  PaperHook(double AW, double AH) : Saved(QMVPrinterPaperSize) {
    W = AW;
    H = AH;
    QMVPrinterPaperSize = &Get;
  }
  ~PaperHook() { QMVPrinterPaperSize = Saved; }
  TQMVPrinterPaperSize Saved;
};

// The expected values are points made from millimetres, at 72 points to 25.4 mm: a margin of 25 mm
// gives 25 / 25.4 * 72 = 70.866, and the header and footer distance of 12.5 mm gives 35.433.
TEST(LogDocument, MasterDefaults) {
  TQMVLogDocument doc(nullptr, nullptr);
  const TQMVSEP& s = *doc.SEP();
  EXPECT_DOUBLE_EQ(s.GetMargLeft(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(s.GetMargTop(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(s.GetMargRight(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(s.GetMargBottom(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(s.GetMargHeader(), 35.43307086614173);
  EXPECT_DOUBLE_EQ(s.GetMargFooter(), 35.43307086614173);
  EXPECT_DOUBLE_EQ(doc.MasterPAP().SpaceAfter, 8);
  // The pointers are compared, not the values: the paragraph manager must work on the document's
  // own properties object, or a later change to it would not reach the paragraphs.
  EXPECT_EQ(doc.ParaManager()->GetDOP(), doc.DOP());
  EXPECT_EQ(doc.Styles()->Count(), 0);  // default styles come from the components
  EXPECT_TRUE(doc.Paras().Empty());
}

TEST(LogDocument, PageSizeFromThePrinterOrA4) {
  // W and H are what the hook reports in millimetres, PtW and PtH the page expected in points.
  // Letter, for example, is 215.9 / 25.4 * 72 = 612 wide.
  struct Case {
    double W, H, PtW, PtH;
  };
  const Case cases[] = {
      {0, 0, 595.2755905511812, 841.8897637795276},    // nothing known
      {0, 297, 595.2755905511812, 841.8897637795276},  // one side not positive
      {215.9, 279.4, 612, 792},                        // Letter
  };
  for (const Case& c : cases) {
    // Declared before the document, so the hook is in place while the constructor runs and is
    // removed only after the document is gone.
    PaperHook hook(c.W, c.H);
    TQMVLogDocument doc(nullptr, nullptr);
    EXPECT_NEAR(doc.SEP()->GetPageWidth(), c.PtW, 1e-9) << c.W;
    EXPECT_NEAR(doc.SEP()->GetPageHeight(), c.PtH, 1e-9) << c.H;
  }
  // Having no hook at all is a different case from a hook that reports zeros. PaperHook can only
  // install its own function, so the pointer is saved and restored by hand here.
  TQMVPrinterPaperSize saved = QMVPrinterPaperSize;
  QMVPrinterPaperSize = nullptr;
  TQMVLogDocument doc(nullptr, nullptr);
  EXPECT_NEAR(doc.SEP()->GetPageWidth(), 595.2755905511812, 1e-9);
  QMVPrinterPaperSize = saved;
}

TEST(LogDocument, SubDocumentsShareTheMastersTables) {
  TQMVErrorManager errors;
  TQMVLogDocument master(&errors, nullptr);
  {
    // Passing the master as the second argument makes this a sub-document. The inner scope frees
    // it before the master, so the checks behind the scope see what its destructor did to the
    // shared tables.
    auto header = std::make_unique<TQMVLogDocument>(&errors, &master);
    EXPECT_EQ(header->Styles(), master.Styles());
    EXPECT_EQ(header->Pictures(), master.Pictures());
    EXPECT_EQ(header->SEP(), master.SEP());
    EXPECT_EQ(header->DOP(), master.DOP());
    EXPECT_EQ(header->ParaManager(), master.ParaManager());
    EXPECT_NE(&header->Paras(), &master.Paras());
    EXPECT_EQ(header->ParentDoc(), &master);
    // A style added through the header is a style of the whole document.
    header->Styles()->AddPara(u"Head");
    header->Paras().AppendPara(u"header text");
    // Clearing a sub-document clears only its own body.
    header->Clear();
    EXPECT_TRUE(header->Paras().Empty());
    EXPECT_NE(master.Styles()->Find(u"Head"), nullptr);
    // The header gets text again so that it is freed with a body that is not empty.
    header->Paras().AppendPara(u"again");
  }
  // Freeing the header left every table intact and the master usable.
  EXPECT_NE(master.Styles()->Find(u"Head"), nullptr);
  EXPECT_DOUBLE_EQ(master.SEP()->GetMargLeft(), 70.86614173228347);
  master.Paras().AppendPara(u"body");
  EXPECT_EQ(master.Paras().Count(), 1);
}

TEST(LogDocument, NavigationAndDirty) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogPara* a = doc.Paras().AppendPara(u"a");
  TQMVLogPara* b = doc.Paras().AppendPara(u"b");
  EXPECT_EQ(doc.FirstPara(), a);
  EXPECT_EQ(doc.LastPara(), b);
  // Without tables a step by row is the same as a step by paragraph, and the cell lookups below
  // have nothing to return.
  EXPECT_EQ(doc.NextRow(a), doc.NextPara(a));
  EXPECT_EQ(doc.NextPara(a), b);
  EXPECT_EQ(doc.PrevRow(b), a);
  EXPECT_EQ(doc.NextPara(b), nullptr);
  EXPECT_EQ(doc.NextCell(), nullptr);
  EXPECT_EQ(doc.NextCellRight(), nullptr);
  EXPECT_EQ(doc.GetTableCell(), nullptr);
  // The flag is reset after the paragraphs are built, so only the insertion below can set it. The
  // edit is made on the paragraph, which has to pass the change on to its document.
  doc.SetDirty(false);
  a->InsertText(u"x", 1);
  EXPECT_TRUE(doc.Dirty());
  EXPECT_DOUBLE_EQ(doc.Paras().OnParentWidth(), doc.SEP()->GetClientWidth());
}

TEST(LogDocument, ClearEmptiesBodyAndSharedTablesButKeepsThePage) {
  TQMVErrorManager errors;
  TQMVLogDocument doc(&errors, nullptr);
  doc.Styles()->AddPara(u"Mine");
  TQMVLogPara* p = doc.Paras().AppendPara(u"text");
  p->AppendBookmark(u"B", u"marked");
  p->AppendHyperlink(u"https://example.org", u"link");
  // 10 differs from the default of 70.87, so the check after Clear can tell a margin that was kept
  // from one that was reset. The colour works the other way round: it must fall back to 0xFFFFFF.
  doc.SEP()->SetMargLeft(10);
  doc.DOP()->SetColor(0x123456);
  doc.Clear();
  EXPECT_TRUE(doc.Paras().Empty());
  EXPECT_EQ(doc.Styles()->Count(), 0);
  EXPECT_EQ(doc.Bookmarks()->Count(), 0);
  EXPECT_EQ(doc.Hyperlinks()->Count(), 0);
  EXPECT_EQ(doc.DOP()->GetColor(), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(doc.SEP()->GetMargLeft(), 10);
  // Usable again.
  doc.Paras().AppendPara(u"new");
  EXPECT_EQ(doc.Paras().Count(), 1);
}

// The paragraph shows one date field through two runs, then a locked one. The update puts the date
// into the first run and empties the second, so "old" and "more" become a single date, while the
// locked field still reads "keep".
TEST(LogDocument, UpdateFieldsSetsFieldTextOnce) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogPara* p = doc.Paras().AppendPara(u"Today: ");
  TQMVCharRunSimpleField* date =
      p->Runs().AddSimpleField(nullptr, new TQMVSimpleField(u"DATE", asftDate), true);
  date->SetRawText(u"old");
  // A second run showing the same field (as a reader makes for mixed formatting).
  p->Runs().AddSimpleField(nullptr, date->SimpField(), false)->SetRawText(u"more");
  TQMVCharRunSimpleField* locked =
      p->Runs().AddSimpleField(nullptr, new TQMVSimpleField(u"DATE", asftDate), true);
  locked->SetRawText(u"keep");
  locked->SimpField()->SetLocked(true);
  TQMVDateSettings settings;
  settings.ShortDateFormat = u"yyyy/mm/dd";
  settings.DateSeparator = u'-';
  doc.UpdateFields(settings);
  // The expected date is formed with the same settings that were given to UpdateFields, so the
  // comparison does not depend on the machine's own date format.
  const UString today = DateToStr(Date(), settings);
  EXPECT_EQ(p->GetText(), u"Today: " + today + u"keep");
}

TEST(FormatStubs, EntryPointsSayWhatIsMissing) {
  TQMVLogDocument doc(nullptr, nullptr);
  TMemoryStream stream;
  struct Case {
    std::function<void()> Call;
    const char16_t* Message;
  };
  TQMVReadRTFEntry rtf(doc);
  TQMVReadHTMLEntry html(doc);
  TQMVWriteRTFEntry out(doc);
  const Case cases[] = {
      {[&] { rtf.LoadFromStream(stream, nullptr, false); }, u"RTF import is not available yet"},
      {[&] { html.LoadFromStream(stream, &doc.Paras(), true); }, u"HTML import is not available yet"},
      {[&] { out.SaveToStream(stream, nullptr); }, u"RTF export is not available yet"},
  };
  for (const Case& c : cases) {
    // A call that returns without an error is recorded as a failure but does not end the test, so
    // the remaining entry points are still tried.
    try {
      c.Call();
      ADD_FAILURE() << "no error";
    } catch (const EQMVError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(FormatStubs, IsURL) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"http://a", true},       {u"HTTPS://A", true},  {u"file:///x", true}, {u"File:///", true},
      {u"file://host/x", false}, {u"ftp://a", false},   {u"", false},         {u"http:/", false},
      {u"bookmark", false},      {u" http://a", false}, {u"https:", false},
  };
  for (const auto& [s, expected] : cases) EXPECT_EQ(IsURL(s), expected) << ToUtf8(s);
}

}  // namespace
