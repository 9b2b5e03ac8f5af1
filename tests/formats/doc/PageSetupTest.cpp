// The first section's page set-up of a DOC file is the document's section:
// files LibreOffice saved (Letter portrait, A4 landscape) give the sizes
// and margins LibreOffice draws them with, and a file without a section
// table gets the format's defaults (Letter), not the A4 of a new document.
#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/doc/QMVReadDOC.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/io/QMVStream.h"
#include "tests/formats/doc/DocBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;

struct TPage {
  double W, H, L, T, R, B, Header, Footer;
};

void ExpectPage(const TQMVSEP& S, const TPage& P, const std::string& AWhat) {
  SCOPED_TRACE(AWhat);
  // Twips to points: a twentieth of a point is the file's resolution.
  EXPECT_NEAR(S.GetPageWidth(), P.W, 0.05);
  EXPECT_NEAR(S.GetPageHeight(), P.H, 0.05);
  EXPECT_NEAR(S.GetMargLeft(), P.L, 0.05);
  EXPECT_NEAR(S.GetMargTop(), P.T, 0.05);
  EXPECT_NEAR(S.GetMargRight(), P.R, 0.05);
  EXPECT_NEAR(S.GetMargBottom(), P.B, 0.05);
  EXPECT_NEAR(S.GetMargHeader(), P.Header, 0.05);
  EXPECT_NEAR(S.GetMargFooter(), P.Footer, 0.05);
}

TEST(DocPageSetup, SectionGivesThePage) {
  const struct {
    const char* File;
    TPage Page;
  } Cases[] = {
      // No header or footer: LibreOffice writes no distances, so the format's 0.5 in holds.
      {"doc/page_letter.doc", {612, 792, 72, 72, 72, 72, 36, 36}},
      // A4 landscape with four different margins, as LibreOffice's PDF of it has them.
      {"doc/page_a4_landscape.doc", {841.9, 595.3, 56.7, 42.55, 85.05, 28.35, 36, 36}},
  };
  for (const auto& C : Cases) {
    TQMVErrorManager E;
    TQMVLogDocEditor D(aldtMain, &E, nullptr);
    TQMVReadDOC(&D).LoadFromFile(U8(wltest::FixturePath(C.File)));
    EXPECT_TRUE(D.SEP()->GetLandscape() == (C.Page.W > C.Page.H)) << C.File;
    ExpectPage(*D.SEP(), C.Page, C.File);
  }
}

// Three sections (Letter portrait; landscape on a new page; landscape going
// on without a break): each mark ends a paragraph that carries its section,
// the last section is the document's, and no mark is left as a page break.
TEST(DocPageSetup, SectionMarksEndParagraphsThatCarryTheirSections) {
  TQMVErrorManager E;
  TQMVLogDocEditor D(aldtMain, &E, nullptr);
  TQMVReadDOC(&D).LoadFromFile(U8(wltest::FixturePath("doc/page_sections.doc")));
  ASSERT_GE(D.Paras().Count(), 3);
  const struct {
    double W, H, L;
    TQMVSEPType Type;
  } Want[] = {{612, 792, 72, astNextPage}, {792, 612, 36, astNextPage}, {792, 612, 36, astContinous}};
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    TQMVLogPara* P = D.Paras().GetParas(I);
    const TQMVSEP* S = I < 2 ? P->SEP() : D.SEP();
    ASSERT_NE(S, nullptr);
    if (I == 2) {
      EXPECT_EQ(P->SEP(), nullptr);
    }
    EXPECT_NEAR(S->GetPageWidth(), Want[I].W, 0.05);
    EXPECT_NEAR(S->GetPageHeight(), Want[I].H, 0.05);
    EXPECT_NEAR(S->GetMargLeft(), Want[I].L, 0.05);
    EXPECT_EQ(S->GetType_(), Want[I].Type);
  }
  EXPECT_EQ(ToUtf8(D.Paras().GetFileText()), "Portrait section.\r\nLandscape section.\r\nContinuous section.\r\n");
}

TEST(DocPageSetup, NoSectionTableIsLetter) {
  wltest::TDocBuilder B;
  B.Text = "Text\r";
  B.Chpx = {{0, 5, ""}};
  B.Papx = {{0, 5, ""}};
  TQMVErrorManager E;
  TQMVLogDocEditor D(aldtMain, &E, nullptr);
  TMemoryStream S(B.Build());
  TQMVReadDOC(&D).LoadFromStream(S, false);
  ExpectPage(*D.SEP(), {612, 792, 90, 72, 90, 72, 36, 36}, "built file");
}

}  // namespace
