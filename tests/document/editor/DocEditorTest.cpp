// The document editor: sub-documents and their shared tables, the update
// bracket, dirt and repaint travelling up, headers and footers, text boxes,
// Clear, and the default author.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"

namespace {

using namespace qmv;

// Drives a master document editor and the sub-documents hanging from it, checking what they share,
// how change flags pass between them and what clearing leaves behind. Every test makes fresh
// Masters, so no document state passes from one test to the next. Flags are usually reset just
// before the call under test, so that a later true can only come from that call. ExpectError runs
// a callable and compares the whole message, so a changed wording fails just as a missing error
// does; an exception of another type is not caught here and goes on to the test framework.
template <typename F>
void ExpectError(F AFunc, const char16_t* AMessage) {
  try {
    AFunc();
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& E) {
    EXPECT_EQ(E.Message(), AMessage);
  }
}

struct Master {
  // Declared before D because D is given its address; members are destroyed in reverse order, so
  // the error manager outlives the editor.
  TQMVErrorManager Errors;
  TQMVLogDocEditor D{aldtMain, &Errors, nullptr};
};

TEST(DocEditor, MasterHasItsSubDocumentsSharingItsTables) {
  Master M;
  ASSERT_NE(M.D.Headers(), nullptr);
  ASSERT_NE(M.D.Footnotes(), nullptr);
  ASSERT_NE(M.D.Endnotes(), nullptr);
  EXPECT_EQ(M.D.Footnotes()->Type_(), aldtFootnotes);
  EXPECT_EQ(M.D.Endnotes()->Type_(), aldtEndnotes);
  TQMVLogDocEditor* H = M.D.Headers()->AddFirst();
  EXPECT_EQ(H->Type_(), aldtHeader);
  EXPECT_EQ(H->SubDocType(), ahftFirst);
  EXPECT_EQ(H->Paras().Count(), 1);
  // These three compare pointers: the header must use the master's very objects, not equal copies
  // of them.
  EXPECT_EQ(H->Styles(), M.D.Styles());
  EXPECT_EQ(H->SEP(), M.D.SEP());
  EXPECT_EQ(H->Bookmarks(), M.D.Bookmarks());
  EXPECT_EQ(H->Headers(), nullptr);
  EXPECT_EQ(M.D.Headers()->AddFirst(), H);  // made once
  EXPECT_EQ(M.D.Headers()->Default_(), nullptr);
  // Both arguments are null on purpose of the check: the expected message is about the header
  // being a sub-document, not about its arguments.
  ExpectError([&] { H->AddTextBox(nullptr, nullptr); }, u"Document can not have sub docs");
}

TEST(DocEditor, UpdateBracketIsAFlag) {
  Master M;
  M.D.BeginUpdate();
  // The bracket does not count its openings: after two calls of BeginUpdate, the single EndUpdate
  // below already ends the updating state.
  M.D.BeginUpdate();
  M.D.AppendPara(u"a");
  M.D.AppendPara(u"b");
  EXPECT_TRUE(M.D.Updating());
  // Reset inside the bracket, after the paragraphs were added, so the dirt seen at the end comes
  // from EndUpdate itself.
  M.D.SetDirty(false);
  M.D.EndUpdate();
  EXPECT_FALSE(M.D.Updating());
  EXPECT_EQ(M.D.Paras().Items(1)->Index(), 1);
  EXPECT_TRUE(M.D.Dirty());
  // A caret without a paragraph goes to the first one.
  EXPECT_EQ(M.D.CaretPos().Para(), M.D.Paras().GetParas(0));
  EXPECT_EQ(M.D.CaretPos().CharPos(), 1);
}

TEST(DocEditor, EndUpdateMakesTheCaretValidAndDropsTheSelection) {
  Master M;
  TQMVLogPara* B = M.D.AppendPara(u"bc");
  // "bc" has the caret positions 1 to 3, the last one behind the c. Position 9 is therefore out of
  // range, and EndUpdate brings it back to 3.
  M.D.PlaceCaret(B, 9);
  M.D.Selections().Add(B, 1, B, 2);
  M.D.BeginUpdate();
  M.D.EndUpdate();
  EXPECT_EQ(M.D.CaretPos().Para(), B);  // a caret with a paragraph stays there
  EXPECT_EQ(M.D.CaretPos().CharPos(), 3);
  EXPECT_FALSE(M.D.Selections().HasSelection());
}

TEST(DocEditor, EndUpdateOnAnEmptyDocument) {
  Master M;
  M.D.SetDirty(false);
  M.D.BeginUpdate();
  M.D.EndUpdate();
  // With no paragraph to go to, the caret stays without one, yet the document is still marked
  // dirty.
  EXPECT_EQ(M.D.CaretPos().Para(), nullptr);
  EXPECT_TRUE(M.D.Dirty());
}

TEST(DocEditor, DirtAndRepaintTravelUp) {
  Master M;
  TQMVGraphicShape Shape(nullptr);
  TQMVLogDocEditor* Box = M.D.AddTextBox(nullptr, Shape.AddTextBox());
  TQMVLogDocEditor* Header = M.D.Headers()->AddDefault();
  // Adding the box and the header may already have left dirt, so the master is reset before the
  // header's change is watched.
  M.D.SetDirty(false);
  Header->SetDirty(true);
  EXPECT_TRUE(M.D.Dirty());
  // Clearing the master's dirt clears its text boxes', not the header's.
  Box->SetDirty(true);
  M.D.SetDirty(false);
  EXPECT_FALSE(Box->Dirty());
  EXPECT_TRUE(Header->Dirty());

  // Resetting repaint on the master reaches down into the text box, while a request made in the
  // box travels up again.
  M.D.SetRepaint(false);
  EXPECT_FALSE(Box->Repaint());
  Box->SetRepaint(true);
  EXPECT_TRUE(M.D.Repaint());
  // The notes are reset before the master, so the repaint found on the master afterwards stems
  // from RepaintNow.
  M.D.Footnotes()->SetRepaint(false);
  M.D.SetRepaint(false);
  M.D.Footnotes()->RepaintNow();
  EXPECT_TRUE(M.D.Repaint());
}

TEST(DocEditor, TextBoxesAndTheirShape) {
  Master M;
  TQMVGraphicShape Shape(nullptr);
  TQMVGrTextBox* Frame = Shape.AddTextBox();
  TQMVLogPara* Anchor = M.D.AppendPara(u"anchor");
  TQMVLogDocEditor* Box = M.D.AddTextBox(Anchor, Frame);
  Box->AppendPara(u"inside");
  EXPECT_EQ(Box->Type_(), aldtTextBox);
  EXPECT_EQ(Box->OwnerPara(), Anchor);
  EXPECT_EQ(GetTextboxEditor(&Shape), Box);
  // A second box copies the first one's text.
  TQMVGraphicShape Shape2(nullptr);
  // The third argument is the frame to copy from; its document holds "inside" at this point, so
  // the new box starts with that text.
  TQMVLogDocEditor* Copy = M.D.AddTextBox(Anchor, Shape2.AddTextBox(), Frame);
  EXPECT_EQ(Copy->Paras().GetParas(0)->GetPlainText(), u"inside");
  EXPECT_EQ(M.D.TextBoxes()->Count(), 2);
  // Deleting a box's document makes the box forget it.
  M.D.TextBoxes()->Delete(Copy);
  EXPECT_EQ(M.D.TextBoxes()->Count(), 1);
  EXPECT_EQ(Shape2.TextBox()->Owner(), nullptr);

  // Two different refusals: a shape that has no text box, and a graphic object that is no shape at
  // all.
  TQMVGraphicShape Bare(nullptr);
  ExpectError([&] { GetTextboxEditor(&Bare); }, u"Shape has no Text Box");
  TQMVGraphicObj Line;
  ExpectError([&] { GetTextboxEditor(&Line); }, u"Graphic is not Shape");
}

TEST(DocEditor, HeadersAssignCopiesOnlyTheVariantsPresent) {
  Master A, B;
  A.D.Headers()->AddFirst()->AppendPlainText(u"first page");
  B.D.Headers()->Assign(*A.D.Headers());
  EXPECT_EQ(B.D.Headers()->Default_(), nullptr);
  ASSERT_NE(B.D.Headers()->First(), nullptr);
  EXPECT_EQ(B.D.Headers()->First()->Paras().GetParas(0)->GetPlainText(), u"first page");
  // The copied header works with the style sheet of the document it now belongs to, not with that
  // of its source.
  EXPECT_EQ(B.D.Headers()->First()->Styles(), B.D.Styles());
  // Set to a non-zero value first, so that the 0 below shows Clear resetting the stored height
  // along with removing the header.
  B.D.Headers()->SetPixHeightFirst(12);
  B.D.Headers()->Clear();
  EXPECT_EQ(B.D.Headers()->First(), nullptr);
  EXPECT_EQ(B.D.Headers()->PixHeightFirst(), 0);
}

// Clear empties the sub-documents before the shared tables, whose bookmarks
// their runs still point at (checked by the address sanitizer).
TEST(DocEditor, ClearEmptiesEverything) {
  Master M;
  M.D.AppendPara(u"body");
  // The header, the notes and the box each get a bookmark, so the shared table holds entries from
  // three sub-documents when Clear runs.
  M.D.Headers()->AddDefault()->AppendBookmark(u"InHeader", u"h");
  M.D.Footnotes()->AppendBookmark(u"InNotes", u"n");
  TQMVGraphicShape Shape(nullptr);
  M.D.AddTextBox(nullptr, Shape.AddTextBox())->AppendBookmark(u"InBox", u"t");
  M.D.Selections().Add(M.D.Paras().GetParas(0), 1, M.D.Paras().GetParas(0), 2);
  M.D.Clear();
  EXPECT_TRUE(M.D.IsEmpty());
  EXPECT_EQ(M.D.Bookmarks()->Count(), 0);
  EXPECT_EQ(M.D.Headers()->Default_(), nullptr);
  EXPECT_EQ(M.D.TextBoxes()->Count(), 0);
  EXPECT_EQ(Shape.TextBox()->Owner(), nullptr);
  EXPECT_TRUE(M.D.Footnotes()->IsEmpty());
  EXPECT_FALSE(M.D.Selections().HasSelection());
  EXPECT_EQ(M.D.CaretPos().Para(), nullptr);

  // NewDoc and SetEmpty both leave exactly one paragraph. They differ in the caret: NewDoc puts it
  // into that paragraph, SetEmpty leaves it without any.
  M.D.NewDoc();
  ASSERT_EQ(M.D.Paras().Count(), 1);
  EXPECT_EQ(M.D.CaretPos().Para(), M.D.Paras().GetParas(0));
  M.D.SetEmpty();
  EXPECT_EQ(M.D.Paras().Count(), 1);
  EXPECT_EQ(M.D.CaretPos().Para(), nullptr);
}

// A sub-document's Clear empties only its body; the shared tables stay.
TEST(DocEditor, SubDocumentClearKeepsTheSharedTables) {
  Master M;
  // This bookmark belongs to the main body, so it must survive when the header below is cleared.
  M.D.AppendBookmark(u"Main");
  TQMVLogDocEditor* H = M.D.Headers()->AddDefault();
  H->Clear();
  EXPECT_TRUE(H->IsEmpty());
  EXPECT_EQ(M.D.Bookmarks()->Count(), 1);
}

// Puts an environment variable back when the scope ends, even if the test returns early. An empty
// optional means the variable was not set, which differs from being set to an empty text. Name is
// kept as a bare pointer, so the text passed in must outlive the guard.
struct EnvGuard {
  const char* Name;
  std::optional<std::string> Saved;
  explicit EnvGuard(const char* AName) : Name(AName) {
    // The value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer from getenv.
    if (const char* V = std::getenv(AName)) Saved = V;
  }
  ~EnvGuard() {
    if (Saved)
      setenv(Name, Saved->c_str(), 1);
    else
      unsetenv(Name);
  }
};

TEST(DocEditor, DefaultAuthorFromTheEnvironmentThenTheAccount) {
  EnvGuard G1("USERNAME"), G2("USER");
  setenv("USERNAME", "Win Name", 1);
  setenv("USER", "unixname", 1);
  // Each check makes a new Master after the environment has changed, so an author taken at
  // construction is up to date as well.
  EXPECT_EQ(Master().D.Author(), u"Win Name");
  unsetenv("USERNAME");
  EXPECT_EQ(Master().D.Author(), u"unixname");
  unsetenv("USER");
  // getpwuid returns null when the effective user has no account entry; the expected author is
  // then empty.
  const passwd* Pw = getpwuid(geteuid());
  EXPECT_EQ(QMVDefaultAuthor(), Pw ? U8(Pw->pw_name) : UString());
  EXPECT_EQ(Master().D.Author(), QMVDefaultAuthor());
}

}  // namespace
