// The reviewing pane over tracked changes: two rows a change, a detail row
// selects its header's change, accepting the last change empties the list,
// the place is kept in the INI file, and the action opens then closes it.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/history/QMVRevision.h"
#include "tests/vcl/ui/actions/ActionFixture.h"
#include "vcl/ui/dialogs/QMVRevisionPane.h"

namespace qmv {
namespace {

using wltest::ActionApp;

// "Keep " as it is, then "new" and " more" typed by Ann, then Bob.
void TrackedText(ActionApp& t) {
  t.Type("Keep ");
  t.E().MainDoc()->Revision().SetTrackChanges(true);
  t.Doc().SetAuthor(u"Ann");
  t.Type("new");
  t.Doc().SetAuthor(u"Bob");
  t.Type(" more");
}

TEST(ReviewingPane, ListsSelectsAcceptsAndKeepsItsPlace) {
  ActionApp t;
  TrackedText(t);
  auto* pane = new TfrmQMVRevisionPane(&t.owner);
  pane->Execute(nullptr, *t.E().MainDoc());
  EXPECT_EQ(pane->Caption, u"Revision Pane");
  EXPECT_EQ(pane->Width(), 465);
  EXPECT_EQ(pane->Height(), 800);
  EXPECT_EQ(pane->lbRev->Items,
            (std::vector<UString>{u"Inserted:Ann", u"new", u"Inserted:Bob", u" more"}));
  // The detail row selects the change of its header.
  pane->SelectItem(3);
  EXPECT_EQ(ToUtf8(pane->memRev->Text()), " more");
  EXPECT_EQ(ToUtf8(t.Doc().Selections().Last()->GetPlainText()), " more");
  t.drive.CapturePNG(*pane, "dialog_revision_pane.png");  // looked at: list of changes, detail, buttons
  pane->SelectItem(0);
  pane->Accept();
  EXPECT_EQ(pane->lbRev->Items, (std::vector<UString>{u"Inserted:Bob", u" more"}));
  pane->SelectItem(1);
  pane->Accept();
  EXPECT_TRUE(pane->lbRev->Items.empty());
  EXPECT_EQ(pane->lbRev->ItemIndex(), -1);
  EXPECT_EQ(t.Text(), "Keep new more");
  pane->Close();
  t.loop.ProcessPosted();

  // With an INI file the place is read and, on closing, written.
  const auto dir = std::filesystem::temp_directory_path() / ("wl_pane_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    TQMVIniFile ini((dir / "o.ini").string());
    auto* p2 = new TfrmQMVRevisionPane(&t.owner);
    p2->Execute(&ini, *t.E().MainDoc());
    EXPECT_EQ(p2->Width(), 446);
    EXPECT_EQ(p2->Height(), 600);
    p2->SetBounds(30, 40, 300, 500);
    p2->Close();
    t.loop.ProcessPosted();
    auto* p3 = new TfrmQMVRevisionPane(&t.owner);
    p3->Execute(&ini, *t.E().MainDoc());
    EXPECT_EQ(p3->Left(), 30);
    EXPECT_EQ(p3->Top(), 40);
    EXPECT_EQ(p3->Width(), 300);
    EXPECT_EQ(p3->Height(), 500);
    p3->Close();
    t.loop.ProcessPosted();
  }
  std::filesystem::remove_all(dir);
}

TEST(ReviewingPane, TheActionOpensThenClosesTheOnePane) {
  ActionApp t;
  TrackedText(t);
  auto* pane = t.Make<TQMVActionRevReviewingPane>();
  EXPECT_EQ(G_FrmRevisionPane, nullptr);
  EXPECT_TRUE(pane->Execute());
  ASSERT_NE(G_FrmRevisionPane, nullptr);
  EXPECT_EQ(G_FrmRevisionPane->lbRev->Items.size(), 4u);
  EXPECT_TRUE(pane->Execute());
  t.loop.ProcessPosted();
  EXPECT_EQ(G_FrmRevisionPane, nullptr);
  EXPECT_TRUE(pane->Execute());
  EXPECT_NE(G_FrmRevisionPane, nullptr);
  delete pane;  // the pane goes with its action
  EXPECT_EQ(G_FrmRevisionPane, nullptr);
}

}  // namespace
}  // namespace qmv
