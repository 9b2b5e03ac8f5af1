// The PDF drawing surface: colours, device rules, brackets, text state per
// page, and the same drawing calls on the raster surface and in a PDF
// compared pixel by pixel (pdftoppm).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <sstream>

#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVShapePresets.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "pdf/fonts/PdfFont.h"
#include "pdf/fonts/PdfStdFonts.h"
#include "pdf/QMVGDIPDF.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "tests/pdf/PdfPeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
using pdftest::Sh;

namespace {

struct Surface {
  TPdfDocument doc;
  TQMVGDIPDF g{doc.Canvas()};
  Surface() {
    doc.AddPage();
    g.SetSize(595, 842);
    g.BeginPrint(&g);
  }
  std::string Content() { return doc.Canvas()->Contents()->Writer().ToPDFString(); }
};

void UseFont(TQMVGDI& g, const char16_t* Name, double Size) {
  TQMVFontData f;
  f.SetName(Name);
  f.SetSize(Size);
  f.SetColor(0);
  g.SetFont(f);
}

}  // namespace

TEST(PdfSurface, ColoursAreConvertedOnceAtTheBoundary) {
  struct {
    uint32_t rgb;
    const char* op;
  } cases[] = {{0xFF0000, "1 0 0 rg"}, {0x00FF00, "0 1 0 rg"}, {0x0000FF, "0 0 1 rg"}, {0xFF000000, "0 0 0 rg"}};
  for (auto& c : cases) {
    Surface s;
    s.g.SetPaintColor(c.rgb);
    s.g.RectangleF(10, 10, 20, 20);
    EXPECT_NE(s.Content().find(c.op), std::string::npos) << std::hex << c.rgb << "\n" << s.Content();
  }
  EXPECT_EQ(QMVPdfColor(0x123456), 0x563412);
}

TEST(PdfSurface, DeviceRulesAndYMapping) {
  Surface s;
  EXPECT_EQ(s.g.MapY(0), 842);
  EXPECT_EQ(s.g.MapY(842), 0);
  s.g.SetPaintColor(0);
  s.g.RectangleF(10, 10, 110, 60);  // covers both corner pixels
  s.g.SetPenColor(0xFF0000);
  s.g.LineF(0, 100, 50, 100);  // one pixel high, end pixel left out
  EXPECT_EQ(s.Content(), "0 0 0 rg\n10 781 101 51 re\nf\n1 0 0 rg\n0 741 50 1 re\nf\n");
}

TEST(PdfSurface, RotationAndClippingAreBracketed) {
  Surface s;
  s.g.BeginClip(10, 10, 110, 60);
  TQMVGrEditCoords box;
  box.SetX1(0), box.SetY1(0), box.SetX2(100), box.SetY2(100);
  s.g.BeginMatrix();
  s.g.RotateMatrix(box, M_PI / 2);
  s.g.EllipseF(0, 0, 10, 10);
  s.g.EndMatrix();
  s.g.EndClip();
  std::string c = s.Content();
  EXPECT_EQ(c.substr(0, 25), "q\n10 782 100 50 re\nW\nn\nq\n") << c;
  EXPECT_NE(c.find("0.0000 1.0000 -1.0000 0.0000 "), std::string::npos) << c;
  EXPECT_EQ(c.substr(c.size() - 4), "Q\nQ\n");
  size_t curves = 0;
  for (size_t at = c.find(" c\n"); at != std::string::npos; at = c.find(" c\n", at + 1)) ++curves;
  EXPECT_EQ(curves, 4u);  // the ellipse's four curves
}

TEST(PdfSurface, NegativeWordSpacingIsWrittenAsNone) {
  Surface s;
  EXPECT_EQ(s.g.SetTextJustificationF(-2, 3), 0);
  EXPECT_EQ(s.g.SetTextJustificationF(1.5, 3), 1.5);
}

TEST(PdfSurface, EveryPageSetsItsFontAgain) {
  QMVInstallLinuxPlatform();
  Surface s;
  UseFont(s.g, u"Arial", 12);
  s.g.TextOutF(72, 72, u"first");
  s.doc.AddPage();
  s.g.TextOutF(72, 72, u"second");
  std::string c = s.Content();
  EXPECT_NE(c.find(" 12 Tf\n"), std::string::npos) << c;
  EXPECT_NE(c.find("(second) Tj"), std::string::npos) << c;
  QMVUninstallLinuxPlatform();
}

namespace {

// One drawing sequence, played on any surface.
void Draw(TQMVGDI& g) {
  g.SetPaintColor(0xFF0000);
  g.RectangleF(20, 20, 120, 60);
  g.SetPaintColor(0x00A000);
  g.RectangleF(140, 20, 240, 60);
  g.SetBrushColor(0x0000FF);
  g.SetPenColor(0x0000FF);
  g.EllipseF(20, 80, 120, 140);
  g.SetPenColor(0);
  g.SetPenWidthF(2);
  g.LineF(140, 100, 280, 100);
  g.LineF(160, 80, 160, 160);
  g.SetPenWidthF(1);
  UseFont(g, u"Liberation Sans", 18);
  g.TextOutF(20, 170, u"Hello PDF, \u00E9t\u00E9 \u2013 ok");
  UseFont(g, u"Liberation Serif", 12);
  g.TextOutF(20, 200, u"Serif text at twelve points");
}

// Mean absolute difference per channel (0..255) of two pictures of one size.
double MeanDiff(const TQMVPixels& a, const TQMVPixels& b) {
  double sum = 0;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(int(a.Row(y)[x * 4 + c]) - int(b.Row(y)[x * 4 + c]));
  return sum / (3.0 * a.Width * a.Height);
}

}  // namespace

namespace {

// The mean difference of one drawing sequence's page on the raster surface
// and in a PDF rasterized by pdftoppm; the PDF is left at PdfPath.
double RasterVersusPdf(const std::function<void(TQMVGDI&)>& Paint, const std::string& Name, std::string& PdfPath) {
  const int W = 300, H = 220;
  TQMVGDIWin raster(72);
  raster.SetSize(W, H);
  raster.SetBrushColor(0xFFFFFF);
  raster.SetPenColor(0xFFFFFF);
  raster.RectangleF(0, 0, W, H);
  raster.SetTransparentMode(true);
  Paint(raster);
  std::string png = pdftest::TempPath(Name + "-raster.png");
  raster.SaveToPNG(png);

  TPdfDocument doc;
  doc.fEmbeddedTTF = true;
  doc.SetDefaultPageWidth(W);
  doc.SetDefaultPageHeight(H);
  doc.AddPage();
  TQMVGDIPDF g(doc.Canvas());
  g.SetSize(W, H);
  g.BeginPrint(&g);
  Paint(g);
  PdfPath = pdftest::TempPath(Name + ".pdf");
  doc.SaveToFile(PdfPath);
  EXPECT_EQ(Sh("pdftoppm -r 72 -png -singlefile " + PdfPath + " " + pdftest::TempPath(Name)).rc, 0);
  TQMVPixels a = DecodePNG(ReadFileBytes(png)), b = DecodePNG(ReadFileBytes(pdftest::TempPath(Name + ".png")));
  if (a.Width != b.Width || a.Height != b.Height) return 255;
  return MeanDiff(a, b);
}

}  // namespace

TEST(PdfSurfacePeer, PdfPageLooksLikeTheRasterSurface) {
  PDF_REQUIRE_TOOL("pdftoppm");
  QMVInstallLinuxPlatform();
  struct U {
    ~U() { QMVUninstallLinuxPlatform(); }
  } u;
  std::string pdf;
  // Anti-aliasing and glyph rasterizers differ at edges; the shapes, colours,
  // places and text must agree.
  EXPECT_LT(RasterVersusPdf(Draw, "surface", pdf), 4.0);
  EXPECT_NE(Sh("pdftotext " + pdf + " -").out.find("Hello PDF, \xC3\xA9t\xC3\xA9 \xE2\x80\x93 ok"), std::string::npos);
}

// Drawing objects go through one painter on every surface: each kind lands
// in the same box, turned the same way, with the same fill, border and crop
// on the raster surface and in the PDF.
TEST(PdfSurfacePeer, DrawingObjectsLandAlikeOnBothSurfaces) {
  PDF_REQUIRE_TOOL("pdftoppm");
  QMVInstallLinuxPlatform();
  struct U {
    ~U() { QMVUninstallLinuxPlatform(); }
  } u;
  TQMVShapeTypes types;
  TQMVShapeType* triangle = types.Add(nullptr);
  triangle->SetCoordSize(u"21600,21600");
  triangle->Path().SetAsString(u"m10800,l21600,21600,,21600xe");
  const auto place = [](TQMVGraphicRotate& O, double X, double Y, double W, double H, uint32_t Fill) {
    O.SetCalcPosLeft(X), O.SetCalcPosTop(Y), O.SetRawWidth(W), O.SetRawHeight(H);
    O.SetFilled(true), O.SetFillColor(Fill), O.SetStroked(true), O.SetStrokeColor(0), O.SetStrokeWeight(3);
  };
  const auto paint = [&](TQMVGDI& g) {
    TQMVGraphicRectangle rect;
    place(rect, 20, 20, 80, 40, 0xFF0000);
    rect.SetAngle(0.4);
    TQMVGraphicRoundRect round;
    place(round, 130, 20, 80, 40, 0x00A000);
    round.SetArcSize(0.25);
    TQMVGraphicEllipse ellipse;
    place(ellipse, 230, 20, 50, 60, 0x0000FF);
    ellipse.SetFilled(false);
    TQMVGraphicLine line;
    line.SetCalcPosLeft(20), line.SetCalcPosTop(100), line.SetRawWidth(260), line.SetRawHeight(20);
    line.SetStrokeColor(0x804000), line.SetStrokeWeight(4);
    auto* bmp = new TQMVPictureBMP(nullptr);
    // Four stripes 40 pixels wide: cropped, one pixel a point, so neither
    // surface's scaling filter shows.
    bmp->Bitmap().SetPixSize(160, 50);
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 160; ++x) {
        uint8_t* px = bmp->Bitmap().GetScanline(y) + 4 * x;
        const uint32_t c = colours[x / 40];
        px[0] = c & 0xFF, px[1] = (c >> 8) & 0xFF, px[2] = c >> 16, px[3] = 0xFF;
      }
    TQMVGraphicPicture picture(bmp);
    place(picture, 20, 140, 120, 50, 0xFFFFFF);
    picture.SetCropLeft(0.25);  // the red quarter is left out
    TQMVGraphicShape shape(triangle);
    place(shape, 180, 140, 80, 60, 0xFF00FF);
    for (TQMVGraphicObj* o : std::initializer_list<TQMVGraphicObj*>{&rect, &round, &ellipse, &line, &picture, &shape})
      g.DrawF(0, 0, o);
  };
  std::string pdf;
  EXPECT_LT(RasterVersusPdf(paint, "objects", pdf), 4.0);
}

TEST(PdfSurfacePeer, MixedScriptsComeBackInLogicalOrder) {
  PDF_REQUIRE_TOOL("pdftotext");
  QMVInstallLinuxPlatform();
  struct U {
    ~U() { QMVUninstallLinuxPlatform(); }
  } u;
  TPdfDocument doc;
  doc.fEmbeddedTTF = true;
  doc.fUseUniscribe = true;
  doc.fFontFallBackIndex = doc.GetTrueTypeFontIndex("DejaVu Sans");
  doc.AddPage();
  TQMVGDIPDF g(doc.Canvas());
  g.SetSize(595, 842);
  g.BeginPrint(&g);
  // Each line in its font; the Devanagari, mathematical letters and emoji
  // in Liberation Sans come from fonts that have them, run by run (neither
  // it nor the fallback family has Devanagari), and a vowel sign drawn
  // before its consonant still gives the text back in its typed order; a
  // combining accent of a fixed-pitch font is placed by the font's rules.
  struct TLine {
    const char16_t* Text;
    const char16_t* Font;
  } lines[] = {
      {u"Latin text on a page that is mostly written left to right", u"Liberation Sans"},
      {u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", u"DejaVu Sans"},
      {u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", u"DejaVu Sans"},
      {u"\u0928\u092E\u0938\u094D\u0924\u0947", u"Lohit Devanagari"},
      {u"\u4F60\u597D\u4E16\u754C", u"WenQuanYi Zen Hei"},
      {u"\u0939\u093F\u0928\u094D\u0926\u0940 \u092D\u093E\u0937\u093E", u"Lohit Devanagari"},
      {u"words \u0939\u093F\u0928\u094D\u0926\u0940 in a Latin font", u"Liberation Sans"},
      {u"letters \U0001D400\U0001D401 and \U0001F600 outside the plane", u"Liberation Sans"},
      {u"Cafe\u0301 with its accent over the e", u"Liberation Mono"},
  };
  for (size_t i = 0; i < std::size(lines); ++i) {
    UseFont(g, lines[i].Font, 14);
    g.TextOutF(72, 72 + 30 * static_cast<double>(i), lines[i].Text);
  }
  std::string pdf = pdftest::TempPath("scripts.pdf");
  doc.SaveToFile(pdf);
  auto check = Sh("qpdf --check " + pdf);
  EXPECT_EQ(check.rc, 0) << check.out;
  std::string text = Sh("pdftotext " + pdf + " -").out;
  EXPECT_EQ(text.find("\xE0\xA5\x87\xE0\xA4\xA8"), std::string::npos) << "vowel sign before its consonant";
  // Every font is embedded (the "emb" column of pdffonts).
  std::string fontList = Sh("pdffonts " + pdf).out;
  std::istringstream rows(fontList);
  int n = 0;
  for (std::string line; std::getline(rows, line); ++n) {
    if (n < 2 || line.empty()) continue;
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    ASSERT_GE(w.size(), 5u) << line;
    EXPECT_EQ(w[w.size() - 5], "yes") << line;
  }
  for (const TLine& l : lines)
    EXPECT_NE(text.find(ToUtf8(l.Text)), std::string::npos) << ToUtf8(l.Text) << "\n--- got:\n" << text;
}

TEST(PdfPageText, WidthsAndWhatFits) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  // Helvetica: "a" 556, blank 278 thousandths of an em.
  auto* std = new TPdfFontType1(doc.Xref(), "Helvetica", PdfStandardFontWidths(4));
  doc.RegisterFont(std);
  c.SetPDFFont(std, 10);
  EXPECT_FLOAT_EQ(page->TextWidth("a a"), 5.56f + 2.78f + 5.56f);
  c.SetWordSpace(2);
  EXPECT_FLOAT_EQ(page->TextWidth("a a"), 5.56f + 2.78f + 2 + 5.56f);
  EXPECT_FLOAT_EQ(page->TextWidth("a "), 5.56f + 2.78f);  // no spacing after the last blank
  c.SetWordSpace(0);
  EXPECT_EQ(page->MeasureText("aaa", 12), 2);  // the count that fits
  EXPECT_EQ(page->MeasureText("aaa", 100), 3);
  EXPECT_EQ(page->MeasureText("aaa", 5), 0);
}

TEST(PdfCanvasText, WinAnsiRunsGlyphRunsAndJustifiedGlyphs) {
  QMVInstallLinuxPlatform();
  struct U {
    ~U() { QMVUninstallLinuxPlatform(); }
  } u;
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  ASSERT_NE(c.SetFont("Liberation Sans", 12, 0), nullptr);
  c.ShowText(UString(u"Hello"));
  std::string s = doc.Canvas()->Contents()->Writer().ToPDFString();
  EXPECT_EQ(s.substr(s.size() - 11), "(Hello) Tj\n") << s;
  // Greek is not Windows-1252: a glyph string in the Unicode companion, and
  // back to the WinAnsi font for the blank and the Latin word.
  c.ShowText(UString(u"\u03B1\u03B2 ok\u00A0x"), true);
  s = doc.Canvas()->Contents()->Writer().ToPDFString();
  EXPECT_NE(s.find("> '\n/F0 12 Tf\n( ok\xA0x) Tj\n"), std::string::npos) << s;
  // With word spacing, blanks inside a glyph run (a symbol font's, or shaped
  // text's) are widened by positioning; the WinAnsi blanks by Tw.
  c.SetWordSpace(3);
  c.ShowText(UString(u"\u03B1 \u03B2"));
  s = doc.Canvas()->Contents()->Writer().ToPDFString();
  EXPECT_NE(s.find("3 Tw\n"), std::string::npos) << s;
  // Shaped text keeps its blanks in the glyph run: 3 points at 12 points
  // are 250 thousandths, moved after the blank.
  doc.fUseUniscribe = true;
  ASSERT_NE(c.SetFont("DejaVu Sans", 12, 0), nullptr);
  c.ShowText(UString(u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643"));
  s = doc.Canvas()->Contents()->Writer().ToPDFString();
  EXPECT_NE(s.find("] TJ\n"), std::string::npos) << s;
  EXPECT_NE(s.find("0003>-2"), std::string::npos) << s;  // about -250 after the blank (glyph 3)
}

// Metafile pictures in a document: an EMF or a WMF is replayed into the
// object's box; one that cannot be read (an EMF said to be a WMF, a cut EMF)
// is a grey box with one warning, never silently absent.
TEST(PdfSurface, MetafilePicturesAreDrawnOrStandInWithAWarning) {
  QMVInstallLinuxPlatform();
  const std::string emf = ReadFileBytes(wltest::FixturePath("emf/lo-drawing.emf"));
  const std::string wmf = ReadFileBytes(wltest::FixturePath("wmf/shapes.wmf"));
  struct Case {
    TQMVPictureType type;
    std::string bytes;
    bool drawn;
  } cases[] = {{aptEMF, emf, true},
               {aptWMF, wmf, true},
               {aptWMF, emf, false},
               {aptEMF, emf.substr(0, 200), false}};
  for (const Case& c : cases) {
    Surface s;
    TQMVErrorManager errors;
    s.g.SetErrors(&errors);
    auto* pic = new TQMVGraphicMetafile(nullptr);
    TMemoryStream in(c.bytes);
    pic->LoadFromStream(in);
    pic->SetOrigType(c.type);
    TQMVGraphicPicture pict(pic);
    pict.SetCalcPosLeft(50), pict.SetCalcPosTop(50), pict.SetRawWidth(200), pict.SetRawHeight(100);
    s.g.DrawF(0, 0, &pict);
    const std::string content = s.Content();
    const bool grey = content.find("0.75 0.75 0.75 rg") != std::string::npos;
    EXPECT_EQ(grey, !c.drawn) << content;
    EXPECT_EQ(errors.WarningCount(), c.drawn ? 0 : 1);
  }
  QMVUninstallLinuxPlatform();
}

// Bitmap pictures in a document: JPEG data goes in as it is (a CMYK one as
// DeviceCMYK), bytes that are no JPEG the decoder knows become a placeholder
// with one warning, never an empty image object.
TEST(PdfSurface, JpegPicturesArePlacedOrRefusedWithAWarning) {
  QMVInstallLinuxPlatform();
  struct Case {
    const char* name;
    std::string bytes;
    bool placed;
  } cases[] = {{"rgb", ReadFileBytes(wltest::FixturePath("images/rgb.jpg")), true},
               {"cmyk", ReadFileBytes(wltest::FixturePath("images/cmyk.jpg")), true},
               {"not a JPEG", std::string("\xFF\xD8\xFF\xE0 this is no picture at all", 30), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s;
    TQMVErrorManager errors;
    s.g.SetErrors(&errors);
    auto* pic = new TQMVPictureBMP(nullptr);
    pic->SetOrigType(aptJPG);
    TMemoryStream in(c.bytes);
    pic->LoadFromStream(in);
    TQMVGraphicPicture pict(pic);
    pict.SetCalcPosLeft(50), pict.SetCalcPosTop(50), pict.SetRawWidth(200), pict.SetRawHeight(100);
    s.g.DrawF(0, 0, &pict);
    const std::string content = s.Content();
    EXPECT_EQ(content.find(" Do\n") != std::string::npos, c.placed) << content;
    EXPECT_EQ(s.doc.XObjectCount(), c.placed ? 1 : 0);
    EXPECT_EQ(errors.WarningCount(), c.placed ? 0 : 1);
    if (!c.placed) {
      EXPECT_NE(content.find("0 0 1 RG"), std::string::npos) << content;  // the crossed box
    }
  }
  QMVUninstallLinuxPlatform();
}
