// Metafiles rendered into PDF pages: a LibreOffice drawing compared with
// LibreOffice's own PDF of it, pixel by pixel; text found again; the
// content stream balanced whatever the records do.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pdf/canvas/PdfForm.h"
#include "pdf/canvas/PdfMetafile.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "platform/metafiles/QMVWmf.h"
#include "tests/pdf/PdfPeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
using pdftest::Sh;

namespace {

// One page holding the metafile in Box; the page's content as text.
std::string Render(TPdfDocument& doc, const std::string& emf, const TPdfBox& box, bool& raised) {
  doc.SetCompressionMethod(cmNone);
  doc.AddPage();
  raised = false;
  try {
    PdfRenderMetaFile(*doc.Canvas(), emf, box);
  } catch (const EQMVError&) {
    raised = true;
  }
  return doc.Canvas()->Contents()->Writer().ToPDFString();
}

// "q" and "Q" operators of a content stream.
void CountQ(const std::string& content, int& q, int& Q) {
  q = Q = 0;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    if (line == "q") ++q;
    if (line == "Q") ++Q;
  }
}

}  // namespace

TEST(PdfMetafile, DrawingMatchesLibreOfficesOwnPdf) {
  PDF_REQUIRE_TOOL("pdftoppm");
  const std::string emf = ReadFileBytes(wltest::FixturePath("emf/lo-drawing.emf"));
  // LibreOffice centres the picture on an A4 page: so do we.
  const TPdfBox natural = PdfMetaFileBox(emf);
  TPdfDocument doc;
  const float left = (595.276f - natural.Width) / 2, top = 841.89f - (841.89f - natural.Height) / 2;
  bool raised = false;
  Render(doc, emf, PdfBox(left, top, natural.Width, natural.Height), raised);
  ASSERT_FALSE(raised);
  const std::string ours = pdftest::TempPath("emf-ours.pdf");
  doc.SaveToFile(ours);
  EXPECT_EQ(Sh("qpdf --check " + ours).rc, 0);
  const std::string a = pdftest::TempPath("emf-ours"), b = pdftest::TempPath("emf-lo");
  ASSERT_EQ(Sh("pdftoppm -r 50 -png -singlefile " + ours + " " + a).rc, 0);
  ASSERT_EQ(Sh("pdftoppm -r 50 -png -singlefile " + wltest::FixturePath("emf/lo-drawing.lo.pdf") + " " + b).rc, 0);
  const TQMVPixels pa = DecodePNG(ReadFileBytes(a + ".png")), pb = DecodePNG(ReadFileBytes(b + ".png"));
  ASSERT_EQ(pa.Width, pb.Width);
  ASSERT_EQ(pa.Height, pb.Height);
  // Pixels that differ clearly (anti-aliased edges aside), among the inked ones.
  size_t inked = 0, differ = 0;
  for (size_t i = 0; i + 3 < pa.Data.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(pa.Data[i + k]) - int(pb.Data[i + k])));
    const bool ink = pa.Data[i] < 250 || pb.Data[i] < 250 || pa.Data[i + 1] < 250 || pb.Data[i + 1] < 250;
    inked += ink;
    differ += d > 96;
  }
  ASSERT_GT(inked, 1000u);
  EXPECT_LT(double(differ) / double(inked), 0.04) << differ << " of " << inked;
  const auto text = Sh("pdftotext " + ours + " -");
  EXPECT_NE(text.out.find("Wordloom EMF"), std::string::npos) << text.out;
}

TEST(PdfMetafile, ContentStaysBalancedOnEveryPath) {
  const std::string good = ReadFileBytes(wltest::FixturePath("emf/lo-drawing.emf"));
  struct TCase {
    const char* Name;
    std::string Emf;
    bool Raises;
  } cases[] = {
      {"whole", good, false},
      // Cut inside a record: the reader raises half-way, inside saved contexts.
      {"cut short", good.substr(0, good.size() / 2 + 2), true},
      {"cut at the clip", good.substr(0, 600), true},
  };
  for (const TCase& c : cases) {
    TPdfDocument doc;
    bool raised = false;
    const std::string content = Render(doc, c.Emf, PdfBox(0, 800, 300, 200), raised);
    EXPECT_EQ(raised, c.Raises) << c.Name;
    int q = 0, Q = 0;
    CountQ(content, q, Q);
    EXPECT_GT(q, 1) << c.Name;
    EXPECT_EQ(q, Q) << c.Name;
  }
}

TEST(PdfMetafile, MetafilesOfRealDocumentsRender) {
  PDF_REQUIRE_TOOL("qpdf");
  TPdfDocument doc;
  int rendered = 0;
  for (const auto& e : std::filesystem::directory_iterator(wltest::FixturePath("emf"))) {
    if (e.path().extension() != ".emf") continue;
    bool raised = false;
    const std::string content = Render(doc, ReadFileBytes(e.path()), PdfBox(20, 800, 400, 300), raised);
    EXPECT_FALSE(raised) << e.path();
    ++rendered;
  }
  EXPECT_GE(rendered, 3);
  const std::string path = pdftest::TempPath("emf-all.pdf");
  doc.SaveToFile(path);
  const auto check = Sh("qpdf --check " + path);
  EXPECT_EQ(check.rc, 0) << check.out;
}

TEST(PdfForm, MetafileFormDrawnTwiceAndAFormWithACanvas) {
  PDF_REQUIRE_TOOL("pdftotext");
  TPdfDocument doc;
  doc.AddPage();
  TPdfPage* page = doc.Canvas()->Page();
  auto* form = new TPdfForm(&doc, ReadFileBytes(wltest::FixturePath("emf/lo-drawing.emf")));
  doc.AddXObject("WlForm0", form);
  EXPECT_EQ(doc.Canvas()->Page(), page);  // the canvas is back on its page
  // A form's space is its box in points: the size given is a scale.
  doc.Canvas()->DrawXObject(20, 500, 1, 1, "WlForm0");
  doc.Canvas()->DrawXObject(300, 100, 0.5f, 0.5f, "WlForm0");
  auto* own = new TPdfFormWithCanvas(&doc, 50, 50);
  own->Canvas()->SetRGBFillColor(0xFF0000);  // blue: red is the low byte
  own->Canvas()->Rectangle(0, 0, 50, 50);
  own->Canvas()->Fill();
  own->CloseCanvas();
  EXPECT_EQ(own->Canvas(), nullptr);
  doc.AddXObject("WlForm1", own);
  doc.Canvas()->DrawXObject(500, 700, 1, 1, "WlForm1");
  const std::string path = pdftest::TempPath("forms.pdf");
  doc.SaveToFile(path);
  EXPECT_EQ(Sh("qpdf --check " + path).rc, 0);
  const auto text = Sh("pdftotext " + path + " -");
  size_t n = 0;
  for (size_t at = text.out.find("Wordloom EMF"); at != std::string::npos; at = text.out.find("Wordloom EMF", at + 1)) ++n;
  EXPECT_EQ(n, 2u) << text.out;
  const auto fonts = Sh("pdffonts " + path);
  EXPECT_NE(fonts.out.find("LiberationSans"), std::string::npos) << fonts.out;
  EXPECT_NE(fonts.out.find("yes yes yes"), std::string::npos) << fonts.out;
}

namespace {

// A metafile of the given records (type and payload after the record's
// type and size), between a header and the end record.
std::string RecordsEmf(const std::vector<std::pair<uint32_t, std::string>>& Records) {
  std::string b(108, '\0');
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  put(0, 1), put(4, 108), put(16, 99), put(20, 99), put(32, 2000), put(36, 2000);
  b.replace(40, 4, " EMF");
  put(44, 0x10000), put(56, 4), put(72, 100), put(76, 100), put(80, 26), put(84, 26);  // 4 handles
  for (const auto& [type, payload] : Records) {
    const size_t at = b.size();
    b.append(8, '\0');
    b += payload;
    b.append((4 - b.size() % 4) % 4, '\0');
    put(at, type), put(at + 4, uint32_t(b.size() - at));
  }
  const size_t at = b.size();
  b.append(20, '\0');
  put(at, 14), put(at + 4, 20);
  return b;
}

// A metafile of comment records (and a move, so the comments have a place).
std::string CommentEmf(const std::vector<std::string>& Comments) {
  std::string move(8, '\0');
  move[0] = 10, move[4] = 20;
  std::vector<std::pair<uint32_t, std::string>> records{{27, move}};
  for (const std::string& c : Comments) {
    std::string p(4, '\0');
    p[0] = char(c.size());
    records.push_back({70, p + c});
  }
  return RecordsEmf(records);
}

}  // namespace

TEST(PdfMetafile, EngineCommentsOnlyWhenAsked) {
  std::string link = std::string(1, '\x02') + std::string(16, '\0') + "chapter";
  link[1] = 5, link[9] = 50, link[13] = 15;  // left 5, right 50, bottom 15
  const std::string emf = CommentEmf({std::string("\x01") + " chapter ", std::string("\x00\x01Intro", 7), link,
                                      std::string("\x01") + "chapter"});  // the same name again: ignored
  for (bool asked : {false, true}) {
    TPdfDocument doc(true);
    doc.AddPage();
    PdfRenderMetaFile(*doc.Canvas(), emf, PdfBox(0, 800, 100, 100), asked);
    EXPECT_EQ(doc.HasBookMark("chapter"), asked);
    const std::string pdf = [&] {
      TMemoryStream m;
      doc.SaveToStream(m);
      return m.Bytes();
    }();
    EXPECT_EQ(pdf.find("/Subtype/Link") != std::string::npos, asked);
    EXPECT_EQ(pdf.find("(Intro)") != std::string::npos, asked);
  }
}

// A WMF is drawn through its EMF form: its window (twice its frame) mapped
// onto the box, the red rectangle on the left half, the green triangle in
// the top right corner, white below the triangle, the text extractable.
TEST(PdfMetafile, WmfDrawnIntoItsBox) {
  PDF_REQUIRE_TOOL("pdftoppm");
  const std::string emf = QMVWmfToEmf(ReadFileBytes(wltest::FixturePath("wmf/shapes.wmf")));
  TPdfDocument doc;
  bool raised = false;
  Render(doc, emf, PdfBox(0, 841.89f, 200, 100), raised);  // the top left corner of the page
  ASSERT_FALSE(raised);
  const std::string ours = pdftest::TempPath("wmf-ours.pdf");
  doc.SaveToFile(ours);
  const std::string png = pdftest::TempPath("wmf-ours");
  ASSERT_EQ(Sh("pdftoppm -r 72 -png -singlefile -x 0 -y 0 -W 200 -H 100 " + ours + " " + png).rc, 0);
  const TQMVPixels px = DecodePNG(ReadFileBytes(png + ".png"));
  ASSERT_EQ(px.Width, 200);
  auto at = [&](int x, int y) {
    const size_t i = (size_t(y) * size_t(px.Width) + size_t(x)) * 4;
    return std::array<int, 3>{px.Data[i + 2], px.Data[i + 1], px.Data[i]};  // stored blue, green, red
  };
  struct TCase {
    int X, Y;
    std::array<int, 3> Rgb;
  } cases[] = {{50, 30, {255, 0, 0}}, {95, 10, {255, 0, 0}}, {185, 20, {0, 160, 0}}, {130, 80, {255, 255, 255}},
               {150, 15, {0, 160, 0}}, {150, 5, {255, 255, 255}}};
  for (const TCase& c : cases) {
    const auto got = at(c.X, c.Y);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], c.Rgb[size_t(k)], 8) << c.X << "," << c.Y;
  }
  EXPECT_NE(Sh("pdftotext " + ours + " -").out.find("WMF"), std::string::npos);
}

// A bit-block transfer without a bitmap fills its box only when its raster
// operation makes the box the brush or a constant; one that keeps the
// destination (0xAA0029, which drawings end with) or inverts it leaves what
// is drawn under it.
TEST(PdfMetafile, TransferWithoutBitmapFillsOnlyWhenItsOperationSaysSo) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const std::string brush = u32(1) + u32(0) + u32(0x0000FF);  // handle 1, solid, red (0x00BBGGRR)
  struct TCase {
    uint32_t Rop;
    const char* Fill;  // the fill colour written, or nullptr for none
  } cases[] = {{0xF00021, "1 0 0 rg"}, {0x42, "0 0 0 rg"}, {0xFF0062, "1 1 1 rg"}, {0xAA0029, nullptr},
               {0x550009, nullptr}, {0x5A0049, nullptr}};
  for (const TCase& c : cases) {
    const std::string blt = std::string(16, '\0') + u32(10) + u32(10) + u32(50) + u32(40) + u32(c.Rop) +
                            std::string(56, '\0');
    const std::string emf = RecordsEmf({{39, brush}, {37, u32(1)}, {76, blt}});
    TPdfDocument doc;
    bool raised = false;
    const std::string content = Render(doc, emf, PdfBox(0, 800, 100, 100), raised);
    ASSERT_FALSE(raised) << std::hex << c.Rop;
    const bool filled = content.find(" re\nf") != std::string::npos || content.find("\nf\n") != std::string::npos;
    EXPECT_EQ(filled, c.Fill != nullptr) << std::hex << c.Rop << "\n" << content;
    if (c.Fill) {
      EXPECT_NE(content.find(c.Fill), std::string::npos) << std::hex << c.Rop << "\n" << content;
    }
  }
}
