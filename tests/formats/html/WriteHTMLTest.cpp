// The HTML writer: style model, page structure, escaping, pictures, and
// round trips through our reader and through pandoc and tidy (peers,
// skipped when absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>
#include <filesystem>
#include <fstream>

#include "document/runs/QMVCharRun.h"
#include "platform/QMVError.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/QMVMarkup.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/html/QMVReadHTML.h"
#include "formats/html/QMVWriteHTML.h"
#include "platform/images/QMVImageCodecs.h"
#include "xml/BndXmlConvert.h"
#include "tests/formats/html/DotPng.h"
#include "tests/formats/html/HtmlDump.h"
#include "tests/formats/html/HtmlPeer.h"

using namespace qmv;

namespace {

struct TDoc {
  TQMVErrorManager Errors;
  TQMVLogDocEditor Doc{aldtMain, &Errors, nullptr};
};

void ReadHtml(TQMVLogDocEditor& ADoc, const std::string& AHtml) {
  TMemoryStream S(AHtml);
  TQMVReadHTML R(&ADoc);
  R.LoadFromStream(S, false);
}

std::string WriteHtml(TQMVLogDocEditor& ADoc) {
  TMemoryStream S;
  TQMVWriteHTML W(&ADoc);
  W.SaveToStream(S);
  return S.Bytes();
}

}  // namespace

TEST(WriteHTML, StyleModel) {
  TQMVCSSSelector S(u"p.px1");
  S.AddSizeEm(qmcpFONT_SIZE, 1.5);
  S.AddSizePercent(qmcpWIDTH, 0.33);
  S.AddSizePt(qmcpMARGIN_TOP, 12);
  S.AddHex(qmcpCOLOR, 0xAB00CD);
  S.AddValue(qmcpTEXT_ALIGN, qmcvCENTER);
  S.AddBorder(0.5, qmcvSOLID, 0xff);
  S.AddPadding(1, 2, 3, 4);
  EXPECT_EQ(S.AsString(),
            u"p.px1 {font-size: 1.50em;width: 33%;margin-top: 12.0pt;color: #ab00cd;text-align: center;"
            u"border: 0.5pt solid #0000FF;padding: 2.0pt 3.0pt 4.0pt 1.0pt;}");
  EXPECT_EQ(S.NameNoTag(), u"px1");
  TQMVCSSSelector A, B;
  A.AddInteger(qmcpFONT_WEIGHT, 700);
  A.AddValue(qmcpFONT_STYLE, qmcvITALIC);
  B.AddValue(qmcpFONT_STYLE, qmcvITALIC);
  B.AddInteger(qmcpFONT_WEIGHT, 700);
  EXPECT_FALSE(A.Equal(B));  // the order of declarations counts
  EXPECT_EQ(QMVCSSFontName(u"Times New Roman"), u"Times New Roman");
  EXPECT_EQ(QMVCSSFontName(u"a;}</style>"), u"a\\3b \\7d \\3c \\2f style\\3e ");
}

TEST(WriteHTML, PageStructureAndEscaping) {
  TDoc D;
  ReadHtml(D.Doc, "<p>One <b>bold</b> &amp; &lt;x&gt; caf\xC3\xA9</p><p></p><p>One <b>bold</b></p>"
                  "<p><a href='http://e.com/?a=1&amp;b=\"2\"&amp;c=\xC3\xA9 d'>link</a><a name='q\"&amp;&lt;'>m</a></p>"
                  "<table><tr><td>a<td></table><ol><li>x<li>y</ol>");
  const std::string H = WriteHtml(D.Doc);
  EXPECT_EQ(H.rfind("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">", 0), 0u) << H;
  EXPECT_NE(H.find("<span class=\"cx"), std::string::npos);
  EXPECT_NE(H.find("&amp; &lt;x&gt; caf&eacute;"), std::string::npos);
  EXPECT_NE(H.find("&nbsp;</p>"), std::string::npos) << H;
  // A link address is written as a URI; every attribute value is quoted
  // and escaped.
  EXPECT_NE(H.find("href=\"http://e.com/?a=1&amp;b=%222%22&amp;c=%C3%A9%20d\""), std::string::npos) << H;
  EXPECT_NE(H.find("id=\"q&quot;&amp;&lt;\""), std::string::npos) << H;
  // Blanks in a row keep their widths in a browser.
  TDoc B;
  ReadHtml(B.Doc, "<pre>a   b</pre>");
  const std::string HB = WriteHtml(B.Doc);
  EXPECT_NE(HB.find("style=\"white-space: pre-wrap\">a   b</span>"), std::string::npos) << HB;
  EXPECT_NE(H.find("table, th, td {"), std::string::npos);
  EXPECT_EQ(H.find("table, ht, td"), std::string::npos);
  // List labels are the document's, shown by the style sheet, not markers.
  EXPECT_NE(H.find("<ol>\r\n<li"), std::string::npos) << H;
  EXPECT_NE(H.find("data-label=\"2.&nbsp;\""), std::string::npos) << H;
  EXPECT_EQ(H.find("HR33"), std::string::npos);  // no notes, no note rule
  // Two paragraphs of equal formatting share their class.
  const size_t P1 = H.find("<p class=\"px"), P3 = H.find("<p class=\"px", H.find("&nbsp;"));
  EXPECT_EQ(H.substr(P1, 16), H.substr(P3, 16));
  // Nothing of the style pass stays in the document.
  EXPECT_EQ(WriteHtml(D.Doc), H);
  // The page's colour is the body's background; a white page has none.
  EXPECT_EQ(H.find("background-color"), std::string::npos) << H;
  D.Doc.DOP()->SetColor(0xFFFFE0);
  const std::string Coloured = WriteHtml(D.Doc);
  const size_t Body = Coloured.find("<body");
  ASSERT_NE(Body, std::string::npos);
  EXPECT_NE(Coloured.substr(Body, Coloured.find('>', Body) - Body).find("background-color: #ffffe0"), std::string::npos)
      << Coloured.substr(Body, 300);
}

// A run's class comes from its resolved properties: runs alike in every
// property share one, whatever paragraph they stand in, and runs that
// differ in any one property have classes of their own.
TEST(WriteHTML, RunsShareAClassExactlyWhenAlike) {
  const char* const kRuns[] = {"x",
                               "<b>x</b>",
                               "<i>x</i>",
                               "<b><i>x</i></b>",
                               "<s>x</s>",
                               "<u>x</u>",
                               "<sub>x</sub>",
                               "<sup>x</sup>",
                               "<span style='font-size:20pt'>x</span>",
                               "<span style='font-size:20.5pt'>x</span>",
                               "<span style='color:#ff0000'>x</span>",
                               "<span style='font-family:Courier'>x</span>",
                               "<span style='font-variant:small-caps'>x</span>",
                               "<span style='text-transform:uppercase'>x</span>"};
  std::string In;
  for (int Pass = 0; Pass < 2; ++Pass)
    for (const char* R : kRuns) In += std::string("<p>") + R + "</p>";
  TDoc D;
  ReadHtml(D.Doc, In);
  const std::string H = WriteHtml(D.Doc);
  std::vector<std::string> Classes;
  for (size_t At = H.find("<body"); (At = H.find("<span class=\"", At)) != std::string::npos; ++At)
    Classes.push_back(H.substr(At + 13, H.find('"', At + 13) - At - 13));
  const size_t N = std::size(kRuns);
  ASSERT_EQ(Classes.size(), 2 * N) << H;
  for (size_t I = 0; I < N; ++I) {
    EXPECT_EQ(Classes[I], Classes[I + N]) << kRuns[I];
    for (size_t J = 0; J < I; ++J) EXPECT_NE(Classes[I], Classes[J]) << kRuns[I] << " and " << kRuns[J];
  }
  // One writer saving again writes the same page: its style sheet starts anew.
  TQMVWriteHTML W(&D.Doc);
  TMemoryStream First, Second;
  W.SaveToStream(First);
  W.SaveToStream(Second);
  EXPECT_EQ(Second.Bytes(), First.Bytes());
  EXPECT_EQ(First.Bytes(), H);
  // A list label's rule is its own, also where the label's font is the text's.
  TDoc L;
  ReadHtml(L.Doc, "<ol><li>x</li><li>y</li></ol><p>x</p>");
  const std::string HL = WriteHtml(L.Doc);
  EXPECT_NE(HL.find("li.cx"), std::string::npos) << HL;
  EXPECT_NE(HL.find("span.cx"), std::string::npos) << HL;
}

TEST(WriteHTML, RoundTripThroughOurReader) {
  TDoc D;
  const std::string In =
      "<h1>Title</h1><p>a <i>b</i> c</p><p style='text-align:center'>mid</p>"
      "<table><tr><td rowspan=2>r<td>b<td colspan=2>c</tr><tr><td>d<td>e<td>f</table>"
      "<ul><li>one<li>two</ul><p>x<br>y</p><p style='margin-left:30pt;border:1pt solid;padding:4pt'>boxed</p>";
  ReadHtml(D.Doc, In);
  const std::string First = wltest::HtmlDump(D.Doc.Paras(), wltest::hdTables | wltest::hdItalic);
  TDoc E;
  ReadHtml(E.Doc, WriteHtml(D.Doc));
  EXPECT_EQ(wltest::HtmlDump(E.Doc.Paras(), wltest::hdTables | wltest::hdItalic), First);
  EXPECT_EQ(E.Doc.Paras().GetParas(2)->PAPX()->GetAlignment(), qmptaCenter);
  // A bordered paragraph keeps its indent: its border's distance is
  // written as padding, and padding moves the text in.
  const auto Last = [](TQMVLogDocEditor& ADoc) { return ADoc.Paras().GetParas(ADoc.Paras().Count() - 1)->PAPX(); };
  EXPECT_EQ(Last(D.Doc)->GetIndentLeft(), 34);
  EXPECT_EQ(Last(E.Doc)->GetIndentLeft(), 34);
  ASSERT_NE(Last(E.Doc)->GetBorderLeft(), nullptr);
  EXPECT_EQ(Last(E.Doc)->GetBorderLeft()->Space, 4);
}

TEST(WriteHTML, NestedListsTextBoxesColumns) {
  TDoc D;
  ReadHtml(D.Doc, "<p>intro</p><ol><li>a<ol><li>b</ol><li>c</ol><p>end</p>");
  // A text box anchored to the first paragraph, its text in its own document.
  TQMVGraphicShape* Shape = D.Doc.Paras().GetParas(0)->AddTextBox();
  auto* Box = static_cast<TQMVLogDocEditor*>(Shape->TextBox()->Owner());
  ASSERT_NE(Box, nullptr);
  Box->Paras().Validate();
  Box->Paras().GetParas(0)->AppendTextUncond(nullptr, u"boxed");
  D.Doc.SEP()->AddCols(2, 18);
  TQMVWriteHTML W(&D.Doc);
  W.SetOptions(QMVHTMLDefaultWriteOptions | aweoColumns);
  TMemoryStream S;
  W.SaveToStream(S);
  const std::string H = S.Bytes();
  // The deeper list lies inside the item before it.
  const size_t B = H.find(">b<"), Inner = H.rfind("<ol", B), Item = H.rfind("<li", Inner);
  ASSERT_NE(B, std::string::npos) << H;
  EXPECT_EQ(H.find("</li>", Item), H.find("</li>", B)) << H;
  EXPECT_LT(H.find("</li>", B), H.find(">c<")) << H;
  // The text box comes before its paragraph, as a one-cell table.
  const size_t T = H.find("<table style=\"");
  ASSERT_NE(T, std::string::npos) << H;
  EXPECT_LT(H.find(">boxed<"), H.find(">intro<"));
  EXPECT_GT(H.find(">boxed<"), T);
  // The last section's two columns hold the body.
  EXPECT_NE(H.find("<div style=\"column-count: 2;-webkit-column-count: 2;-moz-column-count: 2;column-gap: 18.0pt;"),
            std::string::npos)
      << H;
  // Our reader reads all of it back.
  TDoc E;
  ReadHtml(E.Doc, H);
  EXPECT_EQ(wltest::NormalizeSpace(wltest::PlainText(E.Doc.Paras())), "boxed intro a b c end");
}

TEST(WriteHTML, PicturesGoToTheNamedFolder) {
  namespace fs = std::filesystem;
  const fs::path Dir = fs::temp_directory_path() / ("wl_write_html_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  // A page with one picture read from beside it.
  std::ofstream(Dir / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(kDotPng), sizeof kDotPng);
  std::ofstream(Dir / "in.html") << "<p>x<img src=dot.png alt='A dot'>y</p>";
  QMVInstallLinuxPlatform();
  {
    TDoc D;
    TQMVReadHTML R(&D.Doc);
    R.LoadFromFile(U8((Dir / "in.html").string()));
    // The folder is replaced whole: an old export's pictures do not stay
    // beside the new ones, and saving twice gives one set.
    fs::create_directories(Dir / "out_files");
    std::ofstream(Dir / "out_files" / "Pict1.png") << "old";
    std::ofstream(Dir / "out_files" / "Pict7.png") << "old";
    for (int Pass = 0; Pass < 2; ++Pass) TQMVWriteHTML(&D.Doc).SaveToFile(U8((Dir / "out.html").string()));
    const std::string H = wltest::ReadBytes(Dir / "out.html");
    EXPECT_NE(H.find("src=\"out_files/Pict1.png\" alt=\"A dot\""), std::string::npos) << H;
    EXPECT_EQ(wltest::ReadBytes(Dir / "out_files" / "Pict1.png").substr(1, 3), "PNG");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "out_files"), {}), 1);
    // A page that cannot be written takes its pictures with it: no folder,
    // no hidden file is left.
    fs::create_directories(Dir / "taken.html");
    EXPECT_THROW(TQMVWriteHTML(&D.Doc).SaveToFile(U8((Dir / "taken.html").string())), EQMVError);
    EXPECT_FALSE(fs::exists(Dir / "taken_files"));
    for (const auto& E : fs::directory_iterator(Dir)) EXPECT_NE(E.path().filename().string()[0], '.') << E.path();
    // A page whose name is no plain URL addresses its pictures escaped, and
    // our reader finds them again.
    const std::string Odd = "a #1 caf\xC3\xA9.html";
    TQMVWriteHTML(&D.Doc).SaveToFile(U8((Dir / Odd).string()));
    const std::string HO = wltest::ReadBytes(Dir / Odd);
    EXPECT_NE(HO.find("src=\"a%20%231%20caf%C3%A9_files/Pict1.png\""), std::string::npos) << HO;
    TDoc B;
    TQMVReadHTML(&B.Doc).LoadFromFile(U8((Dir / Odd).string()));
    EXPECT_EQ(wltest::HtmlDump(B.Doc.Paras(), 0).find("Missing"), std::string::npos) << wltest::HtmlDump(B.Doc.Paras(), 0);
    // A stream save without a folder writes no picture file anywhere: the
    // picture goes into the page as a data: URL of its own bytes.
    const fs::path Cwd = fs::current_path();
    fs::current_path(Dir);
    const std::string S = WriteHtml(D.Doc);
    fs::current_path(Cwd);
    const size_t Data = S.find("<img src=\"data:image/png;base64,");
    ASSERT_NE(Data, std::string::npos) << S;
    const size_t From = S.find(',', Data) + 1;
    EXPECT_EQ(BNDDecodeBase64(S.substr(From, S.find('"', From) - From)),
              std::string(reinterpret_cast<const char*>(kDotPng), sizeof kDotPng));
    EXPECT_FALSE(fs::exists(Dir / "Pict1.png"));
  }
  QMVUninstallLinuxPlatform();
  fs::remove_all(Dir);
}

// Browsers show no metafiles: a WMF and an EMF picture are written as PNG
// files drawn by the raster road at twice their size at 96 dpi, and the img
// points at the PNG; the WMF's red rectangle fills the left half of its
// picture, its green triangle the top right corner.
TEST(WriteHTML, MetafilePicturesAreWrittenAsPng) {
  namespace fs = std::filesystem;
  const fs::path Dir = fs::temp_directory_path() / ("wl_write_html_meta_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  fs::copy_file(wltest::FixturePath("wmf/shapes.wmf"), Dir / "shapes.wmf", fs::copy_options::overwrite_existing);
  fs::copy_file(wltest::FixturePath("emf/lo-drawing.emf"), Dir / "drawing.emf", fs::copy_options::overwrite_existing);
  std::ofstream(Dir / "in.html") << "<p><img src=shapes.wmf width=200 height=100> <img src=drawing.emf></p>";
  QMVInstallLinuxPlatform();
  {
    TDoc D;
    TQMVReadHTML(&D.Doc).LoadFromFile(U8((Dir / "in.html").string()));
    TQMVWriteHTML(&D.Doc).SaveToFile(U8((Dir / "out.html").string()));
    const std::string H = wltest::ReadBytes(Dir / "out.html");
    EXPECT_EQ(H.find(".wmf"), std::string::npos) << H;
    EXPECT_EQ(H.find(".emf"), std::string::npos) << H;
    EXPECT_EQ(H.find("Missing"), std::string::npos) << H;
    std::vector<fs::path> Files;
    for (const auto& E : fs::directory_iterator(Dir / "out_files")) Files.push_back(E.path());
    ASSERT_EQ(Files.size(), 2u);
    std::sort(Files.begin(), Files.end());
    for (const fs::path& F : Files) {
      EXPECT_EQ(F.extension(), ".png");
      EXPECT_NE(H.find("src=\"out_files/" + F.filename().string() + "\""), std::string::npos) << H;
    }
    const TQMVPixels Wmf = DecodePNG(wltest::ReadBytes(Files[0]));
    ASSERT_EQ(Wmf.Width, 400);
    ASSERT_EQ(Wmf.Height, 200);
    // Blue, green, red, alpha; transparent where the picture draws nothing.
    auto At = [&](int X, int Y) {
      const size_t I = (size_t(Y) * size_t(Wmf.Width) + size_t(X)) * 4;
      return std::array<int, 4>{Wmf.Data[I + 2], Wmf.Data[I + 1], Wmf.Data[I], Wmf.Data[I + 3]};
    };
    EXPECT_EQ(At(100, 60), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(370, 40)[1], 160);
    EXPECT_GT(DecodePNG(wltest::ReadBytes(Files[1])).Width, 100);
  }
  QMVUninstallLinuxPlatform();
  fs::remove_all(Dir);
}

TEST(WriteHTML, ClipboardBlock) {
  TDoc D;
  ReadHtml(D.Doc, "<p>caf\xC3\xA9 <b>b</b></p>");
  TQMVWriteHTML W(&D.Doc);
  const std::string B = W.ClipboardHTML();
  ASSERT_EQ(B.rfind("Version:0.9\r\n", 0), 0u);
  const size_t S = std::stoul(B.substr(B.find("StartFragment:") + 14, 10));
  const size_t E = std::stoul(B.substr(B.find("EndFragment:") + 12, 10));
  EXPECT_EQ(B.substr(S - 20, 20), "<!--StartFragment-->");
  EXPECT_EQ(B.substr(E, 18), "<!--EndFragment-->");
  TDoc R;
  TQMVLogParas Paras(&R.Doc, R.Doc.ParaManager());
  TQMVReadHTML Reader(&R.Doc);
  Reader.LoadFromClipboardHTML(B, &Paras);
  EXPECT_EQ(wltest::HtmlDump(Paras, wltest::hdBold), "[caf\u00e9 |*b*]\n");
}

namespace {

// The shapes of a list's tables, nested ones inside their cell: per row the
// grid span of each cell, "^" for a cell merged into the one above.
std::string TableShapes(const TQMVLogParas& AParas) {
  std::string R;
  for (int I = 0; I < AParas.Count(); ++I) {
    if (!AParas.IsTable(I)) {
      const TQMVLogPara* P = AParas.GetParas(I);
      const auto Box = [&](const TQMVGraphicObj* AObj) {
        const auto* Sh = dynamic_cast<const TQMVGraphicRotate*>(AObj);
        if (Sh && Sh->Type_() >= agtShape && Sh->TextBox() && Sh->TextBox()->Owner())
          R += "{[1" + TableShapes(static_cast<const TQMVLogDocEditor*>(Sh->TextBox()->Owner())->Paras()) + " ]}";
      };
      if (P->Graphics())
        for (int G = 0; G < P->Graphics()->Count(); ++G) Box(P->Graphics()->Items(G));
      for (int K = 0; K < P->Count(); ++K)
        if (const auto* G = dynamic_cast<const TQMVCharRunGraphic*>(P->GetItems(K))) Box(G->Graphic());
      continue;
    }
    const auto* T = static_cast<const TQMVTable*>(AParas.GetItems(I));
    R += "{";
    for (int Row = 0; Row < T->Count(); ++Row) {
      R += "[";
      for (int C = 0; C < T->GetRows(Row)->Count(); ++C) {
        const TQMVTableCell* Cell = T->GetRows(Row)->Cells(C);
        R += (Cell->Merged() && !Cell->MergedRoot() ? "^" : "") + std::to_string(std::max(Cell->GridSpan(), 1)) +
             TableShapes(Cell->Paras()) + " ";
      }
      R += "]";
    }
    R += "}";
  }
  return R;
}

}  // namespace

TEST(WriteHTML, CorpusPeers) {
  const std::vector<std::string> Docx = wltest::CorpusDocx();
  if (Docx.empty()) GTEST_SKIP() << "shared corpus absent";
  const bool Pandoc = wltest::HavePandoc();
  namespace fs = std::filesystem;
  const fs::path Out = wltest::HtmlPeerCache() / "ours";
  fs::create_directories(Out);
  QMVInstallLinuxPlatform();  // pictures are decoded, so files holding them load
  int Read = 0, TidyClean = 0, TidyRun = 0, PlainEqual = 0, PlainExplained = 0, PlainRun = 0;
  std::string Report;
  std::vector<std::string> Pages;
  std::vector<std::string> OwnText, Names;
  for (const std::string& F : Docx) {
    TDoc D;
    try {
      TQMVReadDOCX(&D.Doc).LoadFromFile(U8(F));
    } catch (const EQMVError& Err) {
      // the DOCX reader's own tests cover what it refuses
      std::printf("not read: %s: %s\n", F.c_str(), ToUtf8(Err.Message()).c_str());
      continue;
    }
    const std::string H = WriteHtml(D.Doc);
    // Our reader reads our page back with the same text and table shapes.
    TDoc E;
    ASSERT_NO_THROW(ReadHtml(E.Doc, H)) << F;
    ++Read;
    // What the page holds, in its order, as pandoc lays plain text out: the
    // header, the body (text boxes before their paragraphs), the notes and
    // the footer; note marks are written as "[N]".
    std::string Own;
    // The first page's header and footer (its own where it has them).
    const auto Band = [](TQMVHeadersFooters* ASet) { return ASet->First() ? ASet->First() : ASet->Default_(); };
    if (TQMVLogDocEditor* Hd = Band(D.Doc.Headers())) wltest::PandocView(Hd->Paras(), true, Own);
    wltest::PandocView(D.Doc.Paras(), true, Own);
    for (TQMVLogDocEditor* N : {D.Doc.Footnotes(), D.Doc.Endnotes()})
      if (N && !N->Paras().GetPlainText().empty()) wltest::PandocView(N->Paras(), true, Own);
    if (TQMVLogDocEditor* Ft = Band(D.Doc.Footers())) wltest::PandocView(Ft->Paras(), true, Own);
    // Our reader reads all of it back; the note marks are plain text then
    // and list labels are no text on either side: brackets, slots and
    // numbers standing alone go.
    const auto Marks = [](std::string S) {
      S.erase(std::remove_if(S.begin(), S.end(), [](char C) { return C == '[' || C == ']' || C == wltest::kPeerSlot; }),
              S.end());
      std::istringstream In(wltest::NormalizeSpace(S));
      std::string W, R;
      while (In >> W)
        if (W.find_first_not_of("0123456789") != std::string::npos) R += (R.empty() ? "" : " ") + W;
      return R;
    };
    std::string Back;
    wltest::PandocView(E.Doc.Paras(), true, Back);
    EXPECT_EQ(Marks(Own), Marks(Back)) << F;
    // Text boxes come back as one-cell tables, all of it in the body.
    std::string Shapes;
    if (TQMVLogDocEditor* Hd = Band(D.Doc.Headers())) Shapes += TableShapes(Hd->Paras());
    Shapes += TableShapes(D.Doc.Paras());
    for (TQMVLogDocEditor* N : {D.Doc.Footnotes(), D.Doc.Endnotes()})
      if (N && !N->Paras().GetPlainText().empty()) Shapes += TableShapes(N->Paras());
    if (TQMVLogDocEditor* Ft = Band(D.Doc.Footers())) Shapes += TableShapes(Ft->Paras());
    EXPECT_EQ(Shapes, TableShapes(E.Doc.Paras())) << F;
    // Every in-page link reaches an id, and no id is written twice (note
    // marks and references link to each other however notes interleave).
    std::map<std::string, int> Ids;
    for (size_t P = H.find(" id=\""); P != std::string::npos; P = H.find(" id=\"", P + 1))
      ++Ids[H.substr(P + 5, H.find('"', P + 5) - P - 5)];
    for (const auto& [Id, Count] : Ids) EXPECT_EQ(Count, 1) << F << ": id " << Id;
    for (size_t P = H.find(" href=\"#"); P != std::string::npos; P = H.find(" href=\"#", P + 1)) {
      const std::string Target = H.substr(P + 8, H.find('"', P + 8) - P - 8);
      EXPECT_TRUE(Ids.count(Target)) << F << ": link to #" << Target;
    }
    Pages.push_back(H);
    OwnText.push_back(Own);
    Names.push_back(F);
  }
  // tidy on every page, through the peer helper (no shell): it exits 1 for
  // warnings and 2 for errors, and its report (cached with the page) names
  // each. Errors fail; the warnings are counted by kind.
  {
    std::vector<std::string> Staged;
    for (const std::string& H : Pages) Staged.push_back(wltest::Stage(Out.string(), wltest::ContentKey(H) + ".html", H));
    const auto Reports = wltest::PeerTexts("tidy", {"-q", "-e"}, Staged, (Out / "tidy").string(), nullptr, 2);
    std::map<std::string, int> Warnings;
    for (size_t I = 0; I < Staged.size(); ++I) {
      const auto It = Reports.find(Staged[I]);
      if (It == Reports.end()) continue;
      ++TidyRun;
      std::istringstream In(It->second);
      bool Errors = false;
      for (std::string L; std::getline(In, L);) {
        if (const size_t W = L.find("Warning: "); W != std::string::npos) {
          ++Warnings[L.substr(W + 9)];
        } else if (L.find("Error: ") != std::string::npos) {
          Errors = true;
          Report += "tidy: " + Names[I] + ": " + L + "\n";
        }
      }
      if (!Errors) ++TidyClean;
    }
    for (const auto& [K, N] : Warnings) std::printf("tidy warning x%d: %s\n", N, K.c_str());
  }
  if (Pandoc) {
    // pandoc's plain text shows a picture as its alternative text in
    // brackets; pictures are no text of ours, so pandoc reads the pages
    // without them.
    std::vector<std::string> Bare;
    for (std::string H : Pages) {
      for (size_t P = H.find("<img "); P != std::string::npos; P = H.find("<img ", P)) H.erase(P, H.find('>', P) + 1 - P);
      Bare.push_back(std::move(H));
    }
    const auto Plain = wltest::PandocPlain(Bare);
    for (size_t I = 0; I < Pages.size(); ++I) {
      if (!Plain[I]) continue;
      ++PlainRun;
      std::string Where;
      if (wltest::SameAsPandoc(OwnText[I], *Plain[I], &Where)) {
        ++PlainEqual;
        continue;
      }
      // Pages pandoc's plain writer cannot show, each checked by hand.
      static const std::map<std::string, const char*> kPandocDiffers = {
          {"form_footnotes.docx", "pandoc writes \"[TABLE]\" for the form's table (cells spanning rows and columns)"},
      };
      const auto Known = kPandocDiffers.find(fs::path(Names[I]).filename().string());
      if (Known != kPandocDiffers.end()) {
        ++PlainExplained;
        Report += "pandoc differs (known): " + Names[I] + ": " + Known->second + "\n";
      } else {
        Report += "pandoc differs: " + Names[I] + ": " + Where + "\n";
      }
    }
  }
  QMVUninstallLinuxPlatform();
  std::printf("%d pages read back; tidy clean %d/%d; pandoc plain equal %d/%d\n%s", Read, TidyClean, TidyRun,
              PlainEqual, PlainRun, Report.c_str());
  EXPECT_GT(Read, 0);
  EXPECT_EQ(TidyClean, TidyRun) << Report;
  EXPECT_EQ(PlainEqual + PlainExplained, PlainRun) << Report;
}
