// The Word 97-2003 reader on small built files: every bound of the format
// refuses a lying file with its message, and text, fields, tables and the
// property modifiers reach the model.
#include <gtest/gtest.h>

#include <functional>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/tables/QMVTable.h"
#include "formats/doc/QMVReadDOC.h"
#include "foundation/QMVErrors.h"
#include "platform/QMVError.h"
#include "tests/formats/doc/DocBuilder.h"
#include "tests/formats/rtf/RtfPeer.h"

namespace {

using namespace qmv;
using wltest::TDocBuilder;

// Keeps a document together with what came out of loading it, so a test can look at the model, the
// error and the warnings after the reader is gone. Load fills it: the reader writes into D, D
// reports to E, and Error stays empty when nothing was thrown. E is declared before D because D is
// constructed with its address and has to be destroyed first.
struct TLoaded {
  TQMVErrorManager E;
  TQMVLogDocEditor D{aldtMain, &E, nullptr};
  std::string Error;
  std::string Text;
  TStringList Unknown;
};

// Loads the bytes and turns an EQMVError into the Error string, so one helper serves both the
// accepting and the refusing tests. Other exception types pass through and fail the test. The
// result lives on the heap, so the address of E that D was given stays the same when the result is
// returned.
std::unique_ptr<TLoaded> Load(const std::string& ABytes) {
  auto L = std::make_unique<TLoaded>();
  TMemoryStream S(ABytes);
  TQMVReadDOC R(&L->D);
  try {
    R.LoadFromStream(S, false);
  } catch (const EQMVError& E) {
    L->Error = E.what();
  }
  // Taken in the refused case too, so Unknown and Text may come from a half-read document. Check
  // Error before relying on either.
  L->Unknown = R.UnknownSprms();
  L->Text = wltest::PlainText(L->D.Paras());
  return L;
}

// One character run and one paragraph range, both without modifiers, span the whole text. Range
// ends are exclusive and count characters; size() fits because the builder is given one byte per
// character.
TDocBuilder Simple(const std::string& AText) {
  TDocBuilder B;
  B.Text = AText;
  B.Chpx = {{0, static_cast<uint32_t>(AText.size()), ""}};
  B.Papx = {{0, static_cast<uint32_t>(AText.size()), ""}};
  return B;
}

// Each case starts from a sound file and spoils one thing in it, so the expected message can only
// come from that change. The messages are compared in full, and rewording one in the reader means
// changing it here.
TEST(ReadDOC, LyingFilesAreRefused) {
  struct Case {
    const char* Name;
    std::function<void(TDocBuilder&)> Spoil;
    const char* Message;
  } Cases[] = {
      {"encrypted before all else", [](TDocBuilder& B) { B.Flags = 0x0300; }, "Document is encrypted."},
      {"not Word", [](TDocBuilder& B) { B.Ident = 0x1234; }, "File is not a MS Word file"},
      {"Word 95", [](TDocBuilder& B) { B.Ident = 0xA5DC; }, "Word 6 and Word 95 documents are not supported"},
      {"FIB without the piece table's pair", [](TDocBuilder& B) { B.CbRgFcLcb = 20; }, "Invalid DOC file"},
      {"Clx past the table stream", [](TDocBuilder& B) { B.ClxLcbDelta = 100000; },
       "Invalid DOC file: piece table outside the table stream"},
      {"Pcdt longer than the Clx", [](TDocBuilder& B) { B.PlcLcbDelta = 1000; }, "Invalid Pcdt"},
      {"text past the stream", [](TDocBuilder& B) { B.LastCpDelta = 100000; }, "Invalid piece table"},
      {"Prc longer than the Clx", [](TDocBuilder& B) { B.Prc = std::string("\x01\xF0\x00", 3); }, "Invalid Clx"},
      {"character page run count", [](TDocBuilder& B) { B.CrunOverride = 200; }, "Invalid DOC file: bad character page"},
      {"font entry below its fixed part", [](TDocBuilder& B) { B.FontCb = 20; }, "Invalid DOC file: bad font table"},
  };
  for (const Case& C : Cases) {
    TDocBuilder B = Simple("Hello\r");
    // Runs before Build, so the false value goes into the bytes themselves. In the Prc case they
    // are the tag 1 and the little-endian length 0x00F0, which promises 240 bytes that are not
    // there.
    C.Spoil(B);
    EXPECT_EQ(Load(B.Build())->Error, C.Message) << C.Name;
  }
  // The message ends after the colon because Load gives the reader no file name.
  EXPECT_EQ(Load("plain text, not a compound file")->Error, "Can not open file: ");
}

// Marks 0x13, 0x14 and 0x15 begin a field, separate code from result, and end it. In the nested
// case the inner result "2" still lies in the outer field's code, so it is dropped with it and
// "ayesb" remains. Literals are split after an escape such as \x15 when the next character is a
// hex digit, which the compiler would otherwise take into the escape.
TEST(ReadDOC, TextFieldsAndBreaks) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Plain;
  } Cases[] = {
      {"1-byte text is Windows-1252", "A\x80 \x93q\x94\r", "A\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\n"},
      {"field code dropped, result kept", "x\x13 PAGE \x14" "1\x15y\r", "x1y\n"},
      {"field without result", "a\x13 TC x \x15" "b\r", "ab\n"},
      {"nested fields", "a\x13 IF \x13 PAGE \x14" "2\x15 \x14yes\x15" "b\r", "ayesb\n"},
      {"tab and line break", "a\tb\x0b" "c\r", "a\tb\nc\n"},
      {"pictures and note marks are no text", "a\x01\x08\x02" "b\r", "ab\n"},
      {"text after the last mark", "one\rtwo", "one\ntwo\n"},
  };
  for (const Case& C : Cases) {
    auto L = Load(Simple(C.Text).Build());
    EXPECT_EQ(L->Error, "") << C.Name;
    EXPECT_EQ(L->Text, C.Plain) << C.Name;
  }
}

// What the reader does not take is named in a warning, never dropped in
// silence; a special character without the special flag is plain control
// text and counts for nothing.
TEST(ReadDOC, SkippedContentIsReported) {
  // Positions matter here: the first five characters are 0 to 4, "b", the second 0x01 and the
  // paragraph mark are 5 to 7, and "item" starts at 8.
  const std::string Text = "a\x01\x08\x02\x05" "b\x01\r" "item\r";
  TDocBuilder B;
  B.Text = Text;
  // The special flag covers positions 0 to 4, so the 0x01 and 0x08 there make two pictures, while
  // the 0x01 at position 6 lies outside it and is not counted.
  B.Chpx = {{0, 5, std::string("\x55\x08\x01", 3)}, {5, 7, ""}, {7, static_cast<uint32_t>(Text.size()), ""}};
  // The second paragraph's modifier ties it to list 1, which gives the warning about labels.
  B.Papx = {{0, 8, ""}, {8, static_cast<uint32_t>(Text.size()), std::string("\x0B\x46\x01\x00", 4)}};
  auto L = Load(B.Build());
  ASSERT_EQ(L->Error, "");
  EXPECT_EQ(L->Text, "ab\nitem\n");
  TStringList W;
  L->E.GetWarnings(W);
  // The exact count guards against extra warnings, and it must hold before the entries are
  // indexed. Their order is part of the expectation.
  ASSERT_EQ(W.Count(), 4);
  EXPECT_EQ(ToUtf8(W[0]), "DOC file: 2 pictures and drawn objects not read");
  EXPECT_EQ(ToUtf8(W[1]), "DOC file: 1 footnote or endnote not read");
  EXPECT_EQ(ToUtf8(W[2]), "DOC file: 1 comment not read");
  EXPECT_EQ(ToUtf8(W[3]), "DOC file: the list labels of 1 paragraph not read");
}

TEST(ReadDOC, MessagesNameTheFileAStreamCameFrom) {
  TQMVErrorManager E;
  TQMVLogDocEditor D{aldtMain, &E, nullptr};
  TMemoryStream S(std::string("plain text, not a compound file"));
  TQMVReadDOC R(&D);
  // The name has to be set before loading, as a stream has no path of its own; that is why the
  // test does not use Load.
  R.SetFileName(u"/data/letter.doc");
  try {
    R.LoadFromStream(S, false);
    // Without this line a load that wrongly succeeds would pass unnoticed.
    ADD_FAILURE() << "loaded";
  } catch (const EQMVError& X) {
    EXPECT_STREQ(X.what(), "Can not open file: /data/letter.doc");
  }
}

TEST(ReadDOC, BodyIsTheMainStoryAndPrcIsSkipped) {
  TDocBuilder B = Simple("Body\rNote\r");
  // Five characters are "Body" and its mark, so "Note" lies behind the main story and must not
  // show up in the text.
  B.CcpText = 5;
  // A tag, the length 3 and three bytes of modifier: the reader has to step over all six to reach
  // the piece table.
  B.Prc = std::string("\x01\x03\x00\x35\x08\x01", 6);
  auto L = Load(B.Build());
  EXPECT_EQ(L->Error, "");
  EXPECT_EQ(L->Text, "Body\n");
}

TEST(ReadDOC, TablesFromCellAndRowMarks) {
  // Two cells, the row's end mark with its cell boundaries, then a paragraph.
  TDocBuilder B;
  B.Text = "a\x07" "b\x07\x07" "after\r";
  B.Chpx = {{0, 11, ""}};
  // The modifiers contain zero bytes or may come to, so the strings are built with explicit
  // lengths; a plain literal would end at the first zero.
  const std::string InTable("\x16\x24\x01", 3);
  const std::string Ttp("\x17\x24\x01", 3);
  std::string Def("\x08\xD6\x08\x00\x02", 5);  // cb = 1 + 1 + 3 * 2
  Def += std::string("\x00\x00\xA0\x05\x40\x0B", 6);  // 0, 1440, 2880 twips
  // The row's end mark is a paragraph of its own at position 4, and it alone carries the cell
  // boundaries for the two cells before it.
  B.Papx = {{0, 2, InTable}, {2, 4, InTable}, {4, 5, InTable + Ttp + Def}, {5, 11, ""}};
  auto L = Load(B.Build());
  ASSERT_EQ(L->Error, "");
  const TQMVLogParas& P = L->D.Paras();
  ASSERT_GE(P.Count(), 2);
  ASSERT_TRUE(P.IsTable(0));
  auto* T = static_cast<const TQMVTable*>(P.GetItems(0));
  ASSERT_EQ(T->Count(), 1);
  ASSERT_EQ(T->GetRows(0)->Count(), 2);
  // The first cell runs from 0 to 1440 twips, and 1440 / 20 is 72 points.
  EXPECT_DOUBLE_EQ(T->GetRows(0)->Cells(0)->Width(), 72);
  EXPECT_EQ(L->Text, "a\nb\nafter\n");
}

// A modifier is a two-byte little-endian code followed by its operand. Size 0x0030 is 48 half
// points, so 24; indent 0xFE98 is -360 twips, so -18 points. The two skipping cases put a known
// modifier behind the skipped one, which is read correctly only if the skipped length was right.
// For the tab changes the length byte 0xFF is no size: one deleted tab takes 4 bytes and one added
// tab 3, each list after its count byte.
TEST(ReadDOC, PropertyModifiers) {
  struct Case {
    const char* Name;
    std::string Chpx, Papx;
    std::function<void(const TQMVCHPX&, const TQMVPAPX&)> Check;
  } Cases[] = {
      {"bold", std::string("\x35\x08\x01", 3), "", [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_TRUE(C.GetBold()); }},
      {"bold off", std::string("\x35\x08\x00", 3), "",
       [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_FALSE(C.GetBold()); }},
      {"underline kind 5 is none", std::string("\x3E\x2A\x05", 3), "",
       [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_EQ(C.GetUnderline(), qmcuNone); }},
      {"double underline", std::string("\x3E\x2A\x03", 3), "",
       [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_EQ(C.GetUnderline(), qmcuDouble); }},
      {"Ico red", std::string("\x42\x2A\x06", 3), "",
       [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_EQ(C.GetColor(), 0xFF0000u); }},
      {"Ico past the table is automatic", std::string("\x42\x2A\x14", 3), "",
       [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_FALSE(C.Assigned(qmciColor)); }},
      {"size in half points", std::string("\x43\x4A\x30\x00", 4), "",
       [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_DOUBLE_EQ(C.GetSize(), 24); }},
      {"font from the table", std::string("\x4F\x4A\x00\x00", 4), "",
       [](const TQMVCHPX& C, const TQMVPAPX&) { EXPECT_EQ(C.GetFontName(), u"Arial"); }},
      {"justified", "", std::string("\x03\x24\x04", 3),
       [](const TQMVCHPX&, const TQMVPAPX& P) { EXPECT_EQ(P.GetAlignment(), qmptaJustify); }},
      {"alignment 6 sets nothing", "", std::string("\x03\x24\x06", 3),
       [](const TQMVCHPX&, const TQMVPAPX& P) { EXPECT_LT(P.Find(qmpiAlignment), 0); }},
      {"negative left indent", "", std::string("\x0F\x84\x98\xFE", 4),
       [](const TQMVCHPX&, const TQMVPAPX& P) { EXPECT_DOUBLE_EQ(P.GetIndentLeft(), -18); }},
      {"unknown variable sprm, then space after", "", std::string("\xAA\xC6\x03\x01\x02\x03\x14\xA4\xF0\x00", 10),
       [](const TQMVCHPX&, const TQMVPAPX& P) { EXPECT_DOUBLE_EQ(P.GetSpaceAfter(), 12); }},
      {"tab changes are skipped, not fatal", "",
       std::string("\x15\xC6\xFF\x01\x10\x00\x20\x00\x01\x30\x00\x00\x13\xA4\x78\x00", 16),
       [](const TQMVCHPX&, const TQMVPAPX& P) { EXPECT_DOUBLE_EQ(P.GetSpaceBefore(), 6); }},
      {"border", "", std::string("\x4E\xC6\x08\xFF\x00\x00\x00\x0C\x03\x02\x00", 11),
       [](const TQMVCHPX&, const TQMVPAPX& P) {
         ASSERT_NE(P.GetBorderTop(), nullptr);
         EXPECT_EQ(P.GetBorderTop()->Style, stbDouble);
         // The width byte 0x0C is 12 eighths of a point.
         EXPECT_DOUBLE_EQ(P.GetBorderTop()->Width, 1.5);
         EXPECT_EQ(P.GetBorderTop()->Color, 0xFF0000u);
       }},
  };
  for (const Case& C : Cases) {
    TDocBuilder B;
    B.Text = "Hi\r";
    B.Chpx = {{0, 3, C.Chpx}};
    B.Papx = {{0, 3, C.Papx}};
    auto L = Load(B.Build());
    ASSERT_EQ(L->Error, "") << C.Name;
    const TQMVLogPara* P = L->D.Paras().GetParas(0);
    ASSERT_NE(P, nullptr);
    ASSERT_GE(P->Count(), 1);
    // The checks run inside lambdas that do not know their case, so the trace adds its name to a
    // failure.
    SCOPED_TRACE(C.Name);
    C.Check(*P->GetItems(0)->CHPX(), *P->PAPX());
  }
}

TEST(ReadDOC, UnknownParagraphSprmsAreListedOnce) {
  TDocBuilder B = Simple("Hi\r");
  // The same code comes twice with different operands and is listed once; the code without a name
  // is listed by its hex digits.
  B.Papx = {{0, 3, std::string("\x18\x24\x01\x18\x24\x00\x99\x24\x01", 9)}};
  auto L = Load(B.Build());
  ASSERT_EQ(L->Error, "");
  ASSERT_EQ(L->Unknown.Count(), 2);
  EXPECT_EQ(L->Unknown[0], u"sprmPFWidowControl");
  EXPECT_EQ(L->Unknown[1], u"2499");
}

}  // namespace

namespace {

// A drop cap (sprmPDcs: its kind in the low three bits, its lines above) is a
// frame of the letter's paragraph; the text export joins the letter to its word.
TEST(ReadDOC, DropCapIsAFrameOfItsLetter) {
  TDocBuilder B;
  B.Text = "D\rrop\r";
  B.Chpx = {{0, 6, ""}};
  // The operand 0x001A is 26: the low three bits give kind 2, and 26 >> 3 gives 3 lines.
  B.Papx = {{0, 2, std::string("\x2C\x44\x1A\x00", 4)}, {2, 6, ""}};
  auto L = Load(B.Build());
  ASSERT_EQ(L->Error, "");
  const TQMVParaFrame* F = L->D.Paras().GetParas(0)->Frame();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->DropCap, 2);
  EXPECT_EQ(F->Lines, 3);
  EXPECT_EQ(L->D.Paras().GetParas(1)->Frame(), nullptr);
  EXPECT_EQ(ToUtf8(L->D.Paras().GetFileText()), "Drop\r\n");
}

}  // namespace
