// The editor form of `wordloom edit` without a display: its application
// menu opens, saves and keeps the files of the session as recent files, and
// a recent file chosen in the menu is opened and becomes the one saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVEventLoop.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/testing/QMVUIDriver.h"
#include "tools/wordloom/edit/EditSession.h"
#include "vcl/controls/QMVPlatformVcl.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"
#include "vcl/ui/ribbon/QMVRibbonLists.h"
#include "vcl/writer/QMVWriter.h"

using namespace qmv;

namespace {

struct EditApp {
  TQMVEventLoop loop{true};
  tk::TApplication app{loop};
  tk::TServicesStub* services;
  tk::TUIDriver drive{app};
  EditApp() {
    QMVInstallVclPlatform(&loop);
    auto s = std::make_unique<tk::TServicesStub>();
    services = s.get();
    app.SetServices(std::move(s));
  }
  ~EditApp() { QMVUninstallVclPlatform(); }
};

std::string Text(wordloom::EditForm& F) { return ToUtf8(F.Writer().Editor()->MainDoc()->Paras().GetPlainText()); }

TEST(EditSession, OpenSaveAndRecentFiles) {
  const auto dir = std::filesystem::temp_directory_path() / ("wl_edit_session_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string a = (dir / "a.docx").string(), b = (dir / "b.docx").string();
  std::filesystem::copy_file(WORDLOOM_SAMPLE_DOCX, b);
  EditApp t;
  wordloom::EditOptions o;
  o.file = a;  // not there yet: the form starts empty
  {
    wordloom::EditForm f(o, 1);
    f.Show();
    const TAppMenuItems& menu = f.Ribbon().ApplicationMenu();
    EXPECT_EQ(menu.MRU().Count(), 0);
    // The first save makes the file and lists it.
    ASSERT_TRUE(f.Save());
    ASSERT_TRUE(std::filesystem::exists(a));
    ASSERT_EQ(menu.MRU().Count(), 1);
    EXPECT_EQ(menu.MRU()[0], U8(a));
    // Open from the menu: the file loads, comes first and is the one saved.
    ASSERT_EQ(ToUtf8(menu.Item(0).Caption), "Open");
    t.services->FileAnswers.push_back(U8(b));
    ASSERT_TRUE(menu.Item(0).Action()->Execute());
    EXPECT_NE(Text(f).find("Wordloom sample document"), std::string::npos);
    EXPECT_EQ(ToUtf8(f.Caption), "b.docx - Wordloom");
    ASSERT_EQ(menu.MRU().Count(), 2);
    EXPECT_EQ(menu.MRU()[0], U8(b));
    EXPECT_EQ(menu.MRU()[1], U8(a));
    const auto sizeBefore = std::filesystem::file_size(b);
    f.Writer().Editor()->KeyPress(u'X');
    ASSERT_TRUE(f.Save());
    EXPECT_NE(std::filesystem::file_size(b), sizeBefore);
    EXPECT_EQ(menu.MRU().Count(), 2);
    // Choosing the second recent file in the open menu opens it.
    TQMVGDIWin gdi(96);
    gdi.SetSize(800, 200);
    tk::TCanvas c(gdi);
    f.Ribbon().Setup(c);
    f.Ribbon().Calc(c);
    const tk::TRect file = f.Ribbon().Pages().FTabs.Tab(0).FRect;
    t.drive.Move(f.Ribbon(), file.Left + 3, file.Top + 3);
    t.drive.Click(f.Ribbon(), file.Left + 3, file.Top + 3);
    TQMVRibbonAppMenu* m = f.Ribbon().AppMenu();
    ASSERT_TRUE(m);
    int recent = -1;
    for (int i = 0; i < menu.Count(); ++i)
      if (menu.Item(i).ShowMRU) recent = i;
    ASSERT_GE(recent, 0);
    const tk::TRect rr = m->FLbMenu->ItemRect(recent);
    t.drive.Move(*m->FLbMenu, 20, rr.Top + 3);
    t.drive.Advance(300);
    ASSERT_EQ(m->FLbPage->Items.size(), 2u);
    t.drive.Focus(*m->FLbPage);
    t.app.Loop().ProcessPosted();
    const tk::TRect pr = m->FLbPage->ItemRect(1);
    t.drive.Move(*m->FLbPage, 20, pr.Top + 3);
    t.drive.MouseDown(*m->FLbPage, 20, pr.Top + 3);
    t.app.Loop().ProcessPosted();
    EXPECT_EQ(ToUtf8(f.Caption), "a.docx - Wordloom");
    EXPECT_EQ(Text(f).find("Wordloom sample document"), std::string::npos);
    EXPECT_EQ(menu.MRU()[0], U8(a));
    EXPECT_EQ(menu.MRU()[1], U8(b));
    EXPECT_FALSE(f.Ribbon().AppMenuOpen());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

// Unsaved changes mark the caption and are not thrown away without asking:
// Cancel keeps the form, Yes saves (asking where first for a file never
// written), No discards; undo back to the state saved clears the mark.
TEST(EditSession, ModifiedMarkAndClosePrompt) {
  const auto dir = std::filesystem::temp_directory_path() / ("wl_edit_close_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string a = (dir / "a.docx").string(), chosen = (dir / "chosen.docx").string();
  EditApp t;
  wordloom::EditOptions o;
  o.file = a;
  wordloom::EditForm f(o, 1);
  f.Show();
  f.Writer().SetFocus();
  EXPECT_EQ(ToUtf8(f.Caption), "a.docx - Wordloom");
  EXPECT_FALSE(f.Writer().Modified());
  f.Close();  // nothing changed: no question
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(t.services->Asked.empty());
  f.Show();
  t.drive.TypeText(u"ab");
  EXPECT_TRUE(f.Writer().Modified());
  EXPECT_EQ(ToUtf8(f.Caption), "*a.docx - Wordloom");
  // Undo back to the state loaded clears the mark; typing again sets it.
  t.drive.Key('Z', tk::ssCtrl);
  EXPECT_TRUE(f.Writer().Modified());
  t.drive.Key('Z', tk::ssCtrl);
  EXPECT_EQ(Text(f).find('a'), std::string::npos) << Text(f);
  EXPECT_FALSE(f.Writer().Modified()) << Text(f);
  EXPECT_EQ(ToUtf8(f.Caption), "a.docx - Wordloom");
  t.drive.TypeText(u"kept");
  t.services->MessageAnswers.push_back(tk::mrCancel);
  f.Close();
  ASSERT_EQ(t.services->Asked.size(), 1u);
  EXPECT_EQ(t.services->Asked[0].Kind, "message");
  EXPECT_NE(ToUtf8(t.services->Asked[0].Text).find("a.docx"), std::string::npos);
  EXPECT_TRUE(f.Visible());
  // Yes on a file never written: Save As first, then the save.
  t.services->MessageAnswers.push_back(tk::mrYes);
  t.services->FileAnswers.push_back(U8(chosen));
  f.Close();
  EXPECT_FALSE(f.Visible());
  ASSERT_TRUE(std::filesystem::exists(chosen));
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(ToUtf8(f.Caption), "chosen.docx - Wordloom");
  // No discards: the file keeps what was saved.
  f.Show();
  t.drive.TypeText(u"lost");
  const auto size = std::filesystem::file_size(chosen);
  t.services->MessageAnswers.push_back(tk::mrNo);
  f.Close();
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(std::filesystem::file_size(chosen), size);
  std::filesystem::remove_all(dir);
}
