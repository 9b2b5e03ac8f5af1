// The word-processor control over its engine: keys and typed characters,
// the typed-character buffer, the caret with the focus, the action list and
// its free notification, loads that fail, saves, the engine's notifications
// and the properties that copy or ignore what they are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/commands/QMVCommands.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDI.h"
#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"
#include "tests/vcl/writer/WriterFixture.h"

using namespace qmv;
using wltest::WriterApp;

namespace {

// Stands in for a real action list. It keeps the pointers passed to SetQMVWriter in call order, so
// a test can check both how often a control was bound and which one.
struct Recorder : TQMVActionListBase {
  using TQMVActionListBase::TQMVActionListBase;
  std::vector<tk::TComponent*> Bound;
  void SetQMVWriter(tk::TComponent* AObject) override { Bound.push_back(AObject); }
};

// A fresh folder under the test's working folder (the build folder).
std::filesystem::path Folder(const std::string& AName) {
  const std::filesystem::path p = std::filesystem::current_path() / "writer_tmp" / AName;
  // Emptying the folder first keeps a file from an earlier run from satisfying an existence check,
  // and copy_file would throw if its target were still there. A folder that does not exist yet is
  // no error here.
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

std::string Buf(const TQMVWriter& W) { return ToUtf8(W.LastCharBuf()); }

}  // namespace

// The steps share one control, so each row starts from the text, caret and buffer the row before
// it left. Moving or removing a row changes what the later ones must expect.
TEST(Writer, KeysCharactersAndTheTypedBuffer) {
  // Each row: what is done, then the document text and the buffer.
  struct Step {
    const char* Name;
    std::function<void(WriterApp&)> Do;
    const char* Text;
    const char* Buffer;
  };
  // The buffer is ten characters wide, filled with spaces on the left, and follows the order of
  // typing, not the place in the document. After the arrow key, X lands before the l in the text
  // (HelXl) but after it in the buffer (HellX), and one leading space drops out. Enter counts as a
  // typed \r, which pushes out the a.
  const std::vector<Step> steps = {
      {"type", [](WriterApp& t) { t.drive.TypeText(u"Hello"); }, "Hello", "     Hello"},
      {"backspace drops the newest, a space in front", [](WriterApp& t) { t.drive.Key(tk::VK_BACK); }, "Hell",
       "      Hell"},
      {"an arrow is a command, not a character", [](WriterApp& t) { t.drive.Key(tk::VK_LEFT); }, "Hell",
       "      Hell"},
      {"typed at the caret", [](WriterApp& t) { t.drive.TypeText(u"X"); }, "HelXl", "     HellX"},
      {"the buffer keeps ten", [](WriterApp& t) { t.drive.TypeText(u"abcdefghij"); }, "HelXabcdefghijl",
       "abcdefghij"},
      {"a key without a command does nothing", [](WriterApp& t) { t.drive.KeyDown(tk::VK_SHIFT); },
       "HelXabcdefghijl", "abcdefghij"},
      // The form has a button, but no default one: Enter is the control's.
      {"Enter breaks the paragraph", [](WriterApp& t) { t.drive.Key(tk::VK_RETURN); }, "HelXabcdefghij\r\nl",
       "bcdefghij\r"},
  };
  WriterApp t;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do(t);
    EXPECT_EQ(t.Text(), s.Text);
    EXPECT_EQ(Buf(*t.writer), s.Buffer);
  }
  // Ctrl+Z goes through the key map to the engine's undo.
  t.drive.Key(tk::VK_Z, tk::ssCtrl);
  // One undo takes back only the paragraph break; the ten letters typed before it stay.
  EXPECT_EQ(t.Text(), "HelXabcdefghijl");
}

TEST(Writer, CaretShownOnlyWithAnEmptySelectionAndKeptOverFocusChanges) {
  WriterApp t;
  t.drive.TypeText(u"Hello world");
  TQMVCaretVCL& c = *t.writer->Caret();
  ASSERT_TRUE(c.Exists());
  EXPECT_TRUE(c.Shown());
  t.drive.Key(tk::VK_LEFT, tk::ssShift);
  ASSERT_TRUE(t.HasSelection());
  EXPECT_FALSE(c.Shown()) << "a selection hides the caret";
  t.drive.Key(tk::VK_RIGHT);
  EXPECT_FALSE(t.HasSelection());
  EXPECT_TRUE(c.Shown());
  // The creation count and the position are noted before the focus leaves. If they are equal
  // afterwards, the same caret was shown again in the same place, not a new one made.
  const int made = c.Creations();
  const double x = c.X();
  t.drive.Focus(*t.other);
  EXPECT_TRUE(c.Exists()) << "focus loss hides the caret without destroying it";
  EXPECT_FALSE(c.Shown());
  t.drive.Focus(*t.writer);
  EXPECT_TRUE(c.Shown());
  EXPECT_EQ(c.Creations(), made);
  EXPECT_EQ(c.X(), x);
  // Coming back with a selection: the caret stays hidden.
  t.drive.Key(tk::VK_HOME, tk::ssShift);
  t.drive.Focus(*t.other);
  t.drive.Focus(*t.writer);
  EXPECT_FALSE(c.Shown());
}

TEST(Writer, ActionListIsBoundAndForgottenWhenFreed) {
  WriterApp t;
  auto* list = new Recorder(t.form);
  int updates = 0;
  // The comparison adds one for qmcFormat and nothing for other commands, so the count of 1 below
  // belongs to the binding alone.
  t.E().AddCmdListener([&](TQMVEditor*, TQMVCommand C, bool&) { updates += C == qmcFormat; });
  t.writer->SetQMVActionList(list);
  EXPECT_EQ(t.writer->QMVActionList(), list);
  ASSERT_EQ(list->Bound.size(), 1u);
  EXPECT_EQ(list->Bound[0], t.writer);
  EXPECT_EQ(updates, 1) << "binding updates the listeners at once";
  // The list dies while still bound, so the control has to drop its pointer through the free
  // notification. Otherwise QMVActionList would return a dead object.
  delete list;
  EXPECT_EQ(t.writer->QMVActionList(), nullptr);
  // A second list replaces the first, which no longer tells the control.
  auto* a = new Recorder(t.form);
  auto* b = new Recorder(t.form);
  t.writer->SetQMVActionList(a);
  t.writer->SetQMVActionList(b);
  // The replaced list is freed while the second is bound. A notification still wired to the first
  // would wrongly clear the pointer to the second.
  delete a;
  EXPECT_EQ(t.writer->QMVActionList(), b);
  t.writer->SetQMVActionList(nullptr);
  delete b;
  EXPECT_EQ(t.writer->QMVActionList(), nullptr);
}

TEST(Writer, FailedLoadKeepsTheDocumentAndSavesKeepTheName) {
  WriterApp t;
  const std::filesystem::path dir = Folder("writer_load");
  t.drive.TypeText(u"Keep me");
  const std::string bad = (dir / "bad.docx").string();
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the load tries to read it.
  std::ofstream(bad) << "not a package";
  struct Case {
    const char* Name;
    UString File;
  };
  // The four ways to fail are wrong content, no file, an empty name and an unknown extension. They
  // run on the same document, so text lost in one round would also show in the next.
  for (const Case& c : {Case{"unreadable", U8(bad)}, Case{"missing", U8((dir / "none.docx").string())},
                        Case{"no name", u""}, Case{"unknown type", u"x.zzz"}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(t.writer->LoadFromFile(c.File), EQMVError);
    EXPECT_EQ(t.Text(), "Keep me");
    EXPECT_EQ(t.writer->Filename(), u"");
  }
  const UString saved = U8((dir / "saved.docx").string());
  t.writer->SaveToFile(saved);
  EXPECT_EQ(t.writer->Filename(), u"") << "saving does not rename";
  // Clearing first means the text found after the load can only have come from the saved file.
  t.writer->Clear();
  EXPECT_EQ(t.Text(), "");
  t.writer->LoadFromFile(saved);
  EXPECT_EQ(t.Text(), "Keep me");
  EXPECT_EQ(t.writer->Filename(), saved);
  t.writer->SaveToFile(U8((dir / "other.rtf").string()));
  EXPECT_EQ(t.writer->Filename(), saved);
  // Strings are read as HTML.
  TStringList html;
  html.Add(u"<p>From <b>HTML</b></p>");
  t.writer->LoadFromStrings(html);
  // The closing paragraph tag leaves a paragraph break at the end, written as \r\n in plain text.
  EXPECT_EQ(t.Text(), "From HTML\r\n");
}

TEST(Writer, NotificationsAndProperties) {
  WriterApp t;
  int caretChanges = 0;
  TQMVEditor* sender = nullptr;
  t.writer->OnCaretPosChanged = [&](TQMVEditor* S) {
    ++caretChanges;
    sender = S;
  };
  t.drive.TypeText(u"ab");
  // Two typed characters give two calls, one for each.
  EXPECT_EQ(caretChanges, 2);
  EXPECT_EQ(sender, t.writer->Editor()) << "the engine is the sender";
  t.writer->Invalidate();
  EXPECT_EQ(caretChanges, 3) << "after every UI update, moved or not";

  tk::TComponent* extSender = nullptr;
  TQMVCommand extCmd = qmcNone;
  t.writer->OnExternalCommand = [&](tk::TComponent* S, TQMVCommand C, bool&) {
    extSender = S;
    extCmd = C;
  };
  t.E().CommandUI(qmcControlNewPara);
  EXPECT_EQ(extSender, t.writer) << "the control is the sender";
  EXPECT_EQ(extCmd, qmcExternalParaChanged);

  EXPECT_EQ(TQMVWriter::ComponentVersion(), u"2.00.53/1.03.18");
  t.writer->SetComponentVersion(u"9");
  EXPECT_EQ(TQMVWriter::ComponentVersion(), u"2.00.53/1.03.18");

  TQMVSysOptions given;
  given.SetUnits(asoduInches);
  given.SetShowParagraphMarks(true);
  // The address is taken before the assignment, to show that the object itself is kept and only
  // its values change.
  TQMVSysOptions* own = &t.writer->SysOptions();
  t.writer->SetSysOptions(given);
  EXPECT_EQ(&t.writer->SysOptions(), own) << "writing copies into the control's own object";
  EXPECT_EQ(own->Units(), asoduInches);
  EXPECT_TRUE(own->ShowParagraphMarks());
  // Changing the source after the copy shows that the two objects share no state.
  given.SetUnits(asoduPoints);
  EXPECT_EQ(own->Units(), asoduInches);

  t.writer->SetPassword(u"secret");
  EXPECT_EQ(t.E().Password(), u"secret");
  EXPECT_EQ(t.writer->Password(), u"secret");
  bool painted = false;
  t.writer->SetOnPaintPage([&](TQMVPhyPage*, TQMVGDI*) { painted = true; });
  EXPECT_TRUE(static_cast<bool>(t.E().OnPaintPage)) << "written into the engine";
  // Setting the handler paints nothing by itself; the flag would turn true only if a page were
  // painted in between.
  EXPECT_FALSE(painted);

  TStringList marks;
  t.writer->GetBookmarks(marks);
  EXPECT_EQ(marks.Count(), 0);
}

TEST(Writer, UpdateOptionsReadsTheDictionaryFolderAndLoadsNoLibraryFromTheSettings) {
  WriterApp t;
  // Reads the list of files mapped into this process, which Linux offers under /proc; a loaded
  // library appears there by its path.
  auto maps = [] {
    std::ifstream in("/proc/self/maps");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // A real library (the C library's file) under a name of its own: were it
  // loaded, the process's maps would show the name.
  const std::string before = maps();
  const size_t at = before.find("libc.so.6");
  ASSERT_NE(at, std::string::npos);
  const size_t from = before.rfind(' ', at) + 1;
  const std::filesystem::path lib = Folder("spell_library") / "wl-settings-spell.so";
  // The path starts after the last space before the name, and 9 is the length of "libc.so.6". For
  // "/lib/libc.so.6" the name begins 5 characters in, so 5 + 9 = 14 characters are taken.
  std::filesystem::copy_file(before.substr(from, at + 9 - from), lib);
  TQMVSysOptions& options = t.writer->SysOptions();
  options.SetSpellCheckerDLLPath(U8(lib.string()));
  options.SetSpellCheckerDictPath(U8(wltest::FixturePath("spell")));
  // An entry that is no dictionary: its absence below shows that UpdateOptions rebuilds the list
  // instead of adding to it.
  options.SpellLanguages().Add(u"Stale");
  t.writer->UpdateOptions();
  EXPECT_EQ(ToUtf8(t.writer->SysOptions().SpellLanguages().Text()), "English (British)\r\nGerman\r\nSlovenian\r\n");
  EXPECT_EQ(maps().find("wl-settings-spell"), std::string::npos);
}

TEST(Writer, PaintsThePagesAndTheTypedText) {
  WriterApp t;
  t.drive.TypeText(u"Hello");
  const std::string png = (Folder("writer_paint") / "hello.png").string();
  t.drive.CapturePNG(*t.form, png);
  ASSERT_TRUE(std::filesystem::exists(png));
  // The view's grey around a white page, and dark text on the page.
  TQMVGDI& shot = *t.writer->GDI();
  // Pixels lie row after row, so the index is Y times the width plus X. The mask drops the top
  // byte and leaves the colour.
  auto at = [&](int X, int Y) { return shot.GetBitmap()[Y * shot.Width() + X] & 0xFFFFFF; };
  const TQMVPhyPage& page = *t.E().Paginator().Pages(t.E().MainDoc()).Items(0);
  EXPECT_NE(at(2, 2), 0xFFFFFFu);
  // Five pixels in from the page's corner is still margin, so no text can darken the spot.
  EXPECT_EQ(at(static_cast<int>(page.AbsX1) + 5, static_cast<int>(page.AbsY1) + 5), 0xFFFFFFu);
  int dark = 0;
  // Scans 50 by 20 pixels from the corner of the page's text area, where the first line starts.
  // For a grey pixel the limit means each channel is below 0x40, which leaves out the lighter
  // edges of the letters.
  for (int y = static_cast<int>(page.AbsCY1); y < static_cast<int>(page.AbsCY1) + 20; ++y)
    for (int x = static_cast<int>(page.AbsCX1); x < static_cast<int>(page.AbsCX1) + 50; ++x) dark += at(x, y) < 0x404040;
  EXPECT_GT(dark, 20) << "the typed word is painted";
}
