// The first section's page set-up of a DOC file is the document's section:
// files LibreOffice saved (Letter portrait, A4 landscape) give the sizes
// and margins LibreOffice draws them with, and a file without a section
// table gets the format's defaults (Letter), not the A4 of a new document.
#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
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
