// Exact bytes of the PDF object model and the writer.

#include <gtest/gtest.h>

#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfObjectStream.h"
#include "pdf/objects/PdfObjects.h"
#include "pdf/objects/PdfWrite.h"
#include "pdf/objects/PdfXref.h"
#include "platform/io/QMVStream.h"

using namespace qmv;

namespace {

// Runs f on a writer without a document and returns what it wrote, so f must not write anything
// that needs one. The stream is declared first and so outlives the writer that refers to it.
template <class F>
std::string Written(F f) {
  TMemoryStream m;
  TPdfWrite w(nullptr, m);
  f(w);
  return w.ToPDFString();
}

// WriteTo gives the form used inside other objects, which for an indirect object is its reference.
// The tests call WriteValueTo where they want the body.
std::string Of(TPdfObject& o) {
  return Written([&](TPdfWrite& w) { o.WriteTo(w); });
}

}  // namespace

TEST(PdfWrite, RealNumbers) {
  // By default two decimals are kept, trailing zeros go, and a value that rounds to nothing is "0"
  // without a sign: -0.004 must not become "-0".
  struct {
    double v;
    const char* plain;
    const char* spaced;
  } cases[] = {
      {3.14159, "3.14", "3.14 "}, {2.5, "2.5", "2.5 "},      {7, "7", "7 "},
      {0.004, "0", "0 "},         {-0.004, "0", "0 "},        {12.5, "12.5", "12.5 "},
      {-12.25, "-12.25", "-12.25 "}, {1e6, "1000000", "1000000 "}, {-0.001, "0", "0 "},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.Add(c.v); }), c.plain) << c.v;
    EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddWithSpace(c.v); }), c.spaced) << c.v;
  }
  // With a given number of decimals the zeros stay, so 1.5 fills up to six places. The sign of a
  // rounded zero is dropped here too.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddWithSpace(1.5, 6); }), "1.500000 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddWithSpace(-0.0000001, 6); }), "0.000000 ");
}

TEST(PdfWrite, IntegersColoursAndPaddedNumbers) {
  // The form of an offset in the cross-reference table: zeros in front up to the width, then a
  // space.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.Add(int64_t{1234}, 10); }), "0000001234 ");
  // A negative number is written as zero, since a minus sign has no place in a field of fixed
  // width.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.Add(int64_t{-5}, 5); }), "00000 ");
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddWithSpace(-42); }), "-42 ");
  // 0x00BBGGRR: orange is red 255, green 128, blue 0.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddColorStr(0x0080FF); }), "1 0.5 0 ");
  // Binary integers go out high byte first, in as many bytes as the second argument says.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddIntegerBin(0x010203, 3); }), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddHex("\x01\xAB").AddHex4(0xFEFF); }), "01ABFEFF");
}

TEST(PdfWrite, EscapesStringsAndNames) {
  // The length is given because the text has a NUL in the middle. It must come out as three octal
  // digits, so that a digit following it could not be taken for part of the escape.
  std::string raw("a(b)c\\d\re\0f\tg", 13);
  EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddEscape(raw.data(), raw.size()); }),
            "a\\(b\\)c\\\\d\\re\\000f\\tg");
  // Names use # and two hex digits, and # itself has to be written as #23 or it would start an
  // escape.
  EXPECT_EQ(Written([](TPdfWrite& w) { w.AddEscapeName("A B/C#\xE9x"); }), "A#20B#2FC#23#E9x");
}

TEST(PdfWrite, DatesAreUtcWithZ) {
  TDateTime d = 0, t = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 5, d));
  ASSERT_TRUE(TryEncodeTime(14, 7, 9, 0, t));
  EXPECT_EQ(_DateTimeToPdfDate(d + t), "D:20240305140709Z");
  // The tolerance is in days: 1e-8 is just under a millisecond.
  EXPECT_NEAR(_PdfDateToDateTime("D:20240305140709Z"), d + t, 1e-8);
  // Too short to hold a full date and time; the next line has the right length but an hour of 25.
  // Both must raise instead of giving some other date.
  EXPECT_THROW(_PdfDateToDateTime("D:2024"), EQMVError);
  EXPECT_THROW(_PdfDateToDateTime("D:20240305250709Z"), EQMVError);
  EXPECT_EQ(Written([&](TPdfWrite& w) { w.AddIso8601(d + t); }), "2024-03-05T14:07:09");
}

TEST(PdfWrite, LargeBlocksBypassTheBufferAndPositionsStayRight) {
  TMemoryStream m;
  TPdfWrite w(nullptr, m);
  std::string big(100000, 'x');
  // The small text before the big block is still in the buffer when the block arrives. Unless it
  // is written first, the result would not start with "abx".
  w.Add("ab").Add(big).Add('c');
  // Asked before the text is collected, so the position has to count bytes already passed on and
  // bytes still buffered: 2 + 100000 + 1.
  EXPECT_EQ(w.Position(), 100003);
  std::string all = w.ToPDFString();
  EXPECT_EQ(all.size(), 100003u);
  EXPECT_EQ(all.substr(0, 3), "abx");
  EXPECT_EQ(all.back(), 'c');
}

TEST(PdfObjects, ValuesWriteTheirExactText) {
  TPdfNull n;
  TPdfBoolean b(true);
  TPdfNumber i(-7);
  TPdfReal r(2.50);
  TPdfText t("x(y)");
  TPdfName name("Type 1");
  TPdfRawText raw("1 0 R");
  // All its characters fit the one-byte encoding, so the two UTF-8 bytes C3 A9 become the single
  // byte E9 in a plain string.
  TPdfTextUTF8 latin("caf\xC3\xA9");
  // Omega doesn't fit, so the text is written as UTF-16 in hex, high byte first, behind the mark
  // FEFF.
  TPdfTextString greek(u"\u03A9");
  TPdfTextString dash(u"a\u2013b");  // Windows-1252 has it, PDFDocEncoding puts it elsewhere
  EXPECT_EQ(Of(n), "null");
  EXPECT_EQ(Of(b), "true");
  EXPECT_EQ(Of(i), "-7");
  EXPECT_EQ(Of(r), "2.5");
  EXPECT_EQ(Of(t), "(x\\(y\\))");
  EXPECT_EQ(Of(name), "/Type#201");
  EXPECT_EQ(Of(raw), "1 0 R");
  EXPECT_EQ(Of(latin), "(caf\xE9)");
  EXPECT_EQ(Of(greek), "<FEFF03A9>");
  EXPECT_EQ(Of(dash), "<FEFF006120130062>");
}

TEST(PdfObjects, ArraysSeparateOnlyWhereTokensWouldMerge) {
  TPdfArray empty(nullptr);
  EXPECT_EQ(Of(empty), "[]");
  // A name starts with a slash, which already ends the token before it; the numbers below need a
  // space to stay apart.
  std::unique_ptr<TPdfArray> names(TPdfArray::CreateNames(nullptr, {"PDF", "Text", "ImageC"}));
  EXPECT_EQ(Of(*names), "[/PDF/Text/ImageC]");
  TPdfArray nums(nullptr, {0, 0, 595, 842});
  EXPECT_EQ(Of(nums), "[0 0 595 842]");

  TPdfXref xref;
  auto* a = new TPdfDictionary(&xref);
  auto* b = new TPdfDictionary(&xref);
  xref.AddObject(a);
  xref.AddObject(b);
  TPdfArray refs(&xref);
  EXPECT_EQ(refs.AddItem(a), 0);
  refs.AddItem(b);
  // Objects that have a number in the table are written as references, not as their content.
  EXPECT_EQ(Of(refs), "[1 0 R 2 0 R]");
  EXPECT_EQ(refs.Items(1), b);  // references resolve through the table

  auto* same = new TPdfNumber(1);
  TPdfArray dup(nullptr);
  EXPECT_EQ(dup.AddItem(same), 0);
  // The same pointer again is not added twice: the call returns the index it already has.
  EXPECT_EQ(dup.AddItem(same), 0);
  EXPECT_EQ(dup.ItemCount(), 1);
}

TEST(PdfObjects, DictionariesKeepOneElementPerKeyAndSkipInternalOnes) {
  TPdfDictionary d(nullptr);
  EXPECT_EQ(Of(d), "<<>>");
  d.AddItem("Type", "Page");
  d.AddItem("Count", 3);
  // The last argument marks the entry as internal: it can be looked up by name, as checked below,
  // but is left out when the dictionary is written.
  d.AddItem("Widths", new TPdfArray(nullptr, {1, 2}), true);
  d.AddItem("Type", "Pages");  // replaces, and moves to the end
  EXPECT_EQ(Of(d), "<</Count 3/Type/Pages>>");
  EXPECT_EQ(d.TypeOf(), "Pages");
  EXPECT_NE(d.PdfArrayByName("Widths"), nullptr);
  d.RemoveItem("Count");
  EXPECT_EQ(Of(d), "<</Type/Pages>>");
  // The cast picks the overload that takes an object, as a bare nullptr would also fit a text
  // pointer.
  EXPECT_THROW(d.AddItem("X", static_cast<TPdfObject*>(nullptr)), EPdfInvalidValue);
}

TEST(PdfObjects, IndirectObjectsAreWrittenOnceAndReferredToEverywhere) {
  TPdfXref xref;
  auto* shared = new TPdfDictionary(&xref);
  xref.AddObject(shared);
  // Numbers start at 1; 0 belongs to the free entry at the head of the table.
  EXPECT_EQ(shared->ObjectNumber(), 1);
  TPdfDictionary d1(&xref), d2(&xref);
  d1.AddItem("A", shared);
  d2.AddItem("B", shared);
  EXPECT_EQ(Of(d1), "<</A 1 0 R>>");
  EXPECT_EQ(Of(d2), "<</B 1 0 R>>");
  // The body with its "obj" frame comes from WriteValueTo, while the two dictionaries above hold
  // just the reference.
  EXPECT_EQ(Written([&](TPdfWrite& w) { shared->WriteValueTo(w); }), "1 0 obj\n<<>>\nendobj\n");
  TPdfNumber direct(1);
  // A direct object has no number to put before "obj", so writing it this way is refused.
  EXPECT_THROW(Written([&](TPdfWrite& w) { direct.WriteValueTo(w); }), EPdfInvalidOperation);
  EXPECT_THROW(xref.AddObject(shared), EPdfInvalidOperation);
  EXPECT_THROW(xref.AddObject(nullptr), EPdfInvalidOperation);
  // Writes a reference from the number alone; no object with that number has to exist.
  TPdfVirtualObject dangling(99);
  EXPECT_EQ(Of(dangling), "99 0 R");
}

TEST(PdfObjects, StreamsCompressFromOneHundredBytes) {
  TPdfDocument doc;
  // One length on each side of the limit: 99 bytes are stored as they are, 100 are compressed.
  for (int len : {99, 100}) {
    auto* s = new TPdfStream(&doc);
    s->Writer().Add(std::string(len, 'a'));
    std::string out = Written([&](TPdfWrite& w) { s->WriteValueTo(w); });
    if (len == 99) {
      EXPECT_NE(out.find("<</Length 99>>\nstream\n"), std::string::npos) << out;
      EXPECT_EQ(out.find("Filter"), std::string::npos);
    } else {
      EXPECT_NE(out.find("/Filter/FlateDecode>>"), std::string::npos) << out;
    }
    EXPECT_NE(out.find("\nendstream\nendobj\n"), std::string::npos);
  }
}

// A page's content is packed once painted: the file gets the same bytes, and
// what is written after packing (or after clearing) is neither lost nor mixed
// with the packed bytes.
TEST(PdfObjects, PackedStreamsWriteTheSameAndTakeMoreContent) {
  TPdfDocument doc;
  std::string content;
  for (int i = 0; i < 400; ++i) content += "1 0 0 1 " + std::to_string(i) + " 0 cm\n";
  // InternalWriteTo leaves out the object number, in which the two streams differ, so their output
  // can be compared directly.
  auto written = [](TPdfStream& s) { return Written([&](TPdfWrite& w) { s.InternalWriteTo(w); }); };
  auto* plain = new TPdfStream(&doc);
  auto* packed = new TPdfStream(&doc);
  plain->Writer().Add(content);
  packed->Writer().Add(content);
  packed->Pack();
  EXPECT_EQ(written(*packed), written(*plain));
  // Packing again with nothing new must not compress the packed bytes a second time.
  packed->Pack();
  packed->Writer().Add("q Q\n");
  plain->Writer().Add("q Q\n");
  // Reading through Writer() gives the earlier content unpacked, with the new text behind it.
  EXPECT_EQ(packed->Writer().ToPDFString(), content + "q Q\n");
  packed->Pack();
  EXPECT_EQ(written(*packed), written(*plain));
  packed->ClearContent();
  // Written after clearing a packed stream: none of the packed bytes may come back in front of it.
  packed->Writer().Add("BT ET");
  EXPECT_EQ(packed->Writer().ToPDFString(), "BT ET");
}

TEST(PdfXref, LinesAreTwentyBytes) {
  TPdfXref xref;
  xref.AddObject(new TPdfDictionary(&xref));
  // Sets the offset that saving would otherwise fill in. It shows up as ten digits; with
  // generation, letter, spaces and line end the line is 20 bytes, which lets readers jump straight
  // to an entry.
  xref.Items(1)->FByteOffset = 15;
  std::string out = Written([&](TPdfWrite& w) { xref.WriteTo(w); });
  EXPECT_EQ(out, "xref\n0 2\n0000000000 65535 f \n0000000015 00000 n \n");
}

TEST(PdfObjectStream, HeaderListsNumbersAndOffsets) {
  TPdfDocument doc;
  doc.SetCompressionMethod(cmNone);
  auto* os = new TPdfObjectStream(&doc);
  auto* a = new TPdfDictionary(doc.Xref());
  auto* b = new TPdfDictionary(doc.Xref());
  doc.Xref()->AddObject(a);
  doc.Xref()->AddObject(b);
  a->AddItem("K", new TPdfText("0123456789ab"));  // <</K(0123456789ab)>>: 20 bytes
  EXPECT_EQ(os->AddObject(a), 0);
  EXPECT_EQ(os->AddObject(b), 1);
  std::string out = Written([&](TPdfWrite& w) { os->WriteValueTo(w); });
  // Pairs of object number and offset. Offsets count from the first object, not from the start of
  // the stream, so the second is 20, the length of the first object.
  std::string header = std::to_string(a->ObjectNumber()) + " 0 " + std::to_string(b->ObjectNumber()) + " 20 ";
  // First is the length of this header, the place where the objects begin.
  EXPECT_NE(out.find("/N 2/First " + std::to_string(header.size())), std::string::npos) << out;
  // Inside the stream the objects stand without "obj" and "endobj", directly one after the other.
  EXPECT_NE(out.find("stream\n" + header + "<</K(0123456789ab)>><<>>\nendstream"), std::string::npos) << out;
}
