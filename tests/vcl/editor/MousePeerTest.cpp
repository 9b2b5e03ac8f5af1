// Border drags and a picture resize on real DOCX files through the engine,
// saved, converted by LibreOffice and read back: the row's minimum height,
// the column's widths and the picture's extent are the dragged ones within
// a point.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVPhyPage.h"
#include "document/runs/QMVCharRun.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVGraphicEditor.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

// Drags a picture corner and two table borders with simulated mouse commands, then checks that the
// new sizes survive saving and a LibreOffice round trip. Each test loads a corpus file into a
// fixed-metrics engine, drags, notes the resulting sizes and saves. The saved file and
// LibreOffice's conversion of it are then each loaded into a new engine and measured again. Both
// tests are skipped when the corpus or LibreOffice is absent, and the platform has to be installed
// before the first engine is built.
struct Sizes {
  double RowHeight = 0;  // the first row's minimum height
  std::vector<double> Widths;  // the first row's cell widths
};

// An engine on the fixed-metrics surface, 800 x 1000 pixels at 96 ppi.
struct FixedEngine {
  // Sets the surface size inside the initializer of E, so the editor's constructor already sees
  // 800 x 1000 pixels and not an unsized surface.
  static TQMVGDIFixed& Sized(TQMVGDIFixed& G) {
    G.SetSize(800, 1000);
    return G;
  }
  // Members are built in this order and destroyed in reverse. E takes pointers to the four above
  // it, so it has to stay last.
  TQMVErrorManager Errors;
  TQMVGDIFixed Gdi{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 999};
  TQMVEditor E{&Errors, &Sized(Gdi), &Options, &Area};
};

TQMVTable* FirstTable(TQMVLogParas& AParas) {
  for (int i = 0; i < AParas.Count(); ++i)
    if (AParas.IsTable(i)) return AParas.Items(i)->AsTable();
  return nullptr;
}

Sizes SizesOf(TQMVTable& T) {
  Sizes s;
  // AHeight is the minimum height stored for the row, which the drag sets, while Height is the
  // row's height before the drag in the test below.
  s.RowHeight = T.GetRows(0)->AHeight();
  for (int c = 0; c < T.GetRows(0)->Count(); ++c) s.Widths.push_back(T.GetRows(0)->Cells(c)->Width());
  return s;
}

// The first inline graphic of the body, in document order.
TQMVGraphicObj* FirstInlineGraphic(TQMVLogParas& AParas) {
  // Looks only at paragraphs that stand directly in the list. Tables are passed over, so a picture
  // inside a cell is not found.
  for (int i = 0; i < AParas.Count(); ++i) {
    if (!AParas.IsPara(i)) continue;
    TQMVLogPara* p = AParas.GetParas(i);
    for (int r = 0; r < p->Count(); ++r)
      if (TQMVCharRun* run = p->GetItems(r); run->Type_() == acrtGraphic)
        if (TQMVGraphicObj* g = static_cast<TQMVCharRunGraphic*>(run)->Graphic()) return g;
  }
  return nullptr;
}

}  // namespace

TEST(MousePeer, AResizedPictureSurvivesLibreOffice) {
  const std::string corpus = wltest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  if (wltest::OfficeProgram().empty()) GTEST_SKIP() << "no LibreOffice";
  const std::string in = corpus + "/pandoc/docx/image.docx";
  ASSERT_TRUE(fs::exists(in));
  const std::string dir = wltest::PeerCacheDir("editor-picture");
  fs::create_directories(dir + "/ours");
  const std::string out = dir + "/ours/resized.docx";
  QMVInstallLinuxPlatform();
  double w = 0, h = 0, w0 = 0;
  {
    FixedEngine engine;
    TQMVEditor& e = engine.E;
    e.LoadFromFile(U8(in));
    e.Invalidate();
    TQMVGraphicObj* g = FirstInlineGraphic(e.MainDoc()->Paras());
    ASSERT_NE(g, nullptr);
    w0 = g->Width();
    const int x = static_cast<int>(std::lround(g->PixAbsX())), y = static_cast<int>(std::lround(g->PixAbsY()));
    // The model keeps sizes in points and the mouse works in pixels. At 96 ppi a width of 72
    // points becomes 96 pixels.
    const int pw = static_cast<int>(std::lround(engine.Gdi.PtToPixXF(g->Width())));
    const int ph = static_cast<int>(std::lround(engine.Gdi.PtToPixYF(g->Height())));
    ASSERT_GT(pw, 40);
    ASSERT_GT(ph, 40);
    // A click on its left half selects it; its corner then goes two thirds
    // of the way towards the top-left one.
    e.MouseCommand(qmcMouseDown, x + 5, y + ph / 2, ssLeft);
    e.MouseCommand(qmcMouseUp, x + 5, y + ph / 2, 0);
    ASSERT_NE(e.GrEditor(), nullptr);
    ASSERT_EQ(e.GrEditor()->Graphic(), g);
    // The pointer first moves to the corner with no button down, as a real mouse would, and only
    // then presses. The earlier click has to come first, because it creates the graphic editor
    // that takes this drag.
    e.MouseCommand(qmcMouseMove, x + pw, y + ph, 0);
    e.MouseCommand(qmcMouseDown, x + pw, y + ph, ssLeft);
    e.MouseCommand(qmcMouseMove, x + pw * 2 / 3, y + ph * 2 / 3, ssLeft);
    e.MouseCommand(qmcMouseUp, x + pw * 2 / 3, y + ph * 2 / 3, 0);
    // The sizes are copied out here because g belongs to the engine, which is gone after this
    // block.
    w = g->Width(), h = g->Height();
    // Two thirds of the width is about 0.67, so 0.75 leaves room for rounding and still fails if
    // the drag did nothing.
    ASSERT_LT(w, w0 * 0.75);
    e.SaveToFile(U8(out), true);
  }
  std::string why;
  const auto converted = wltest::OfficeConverted({out}, dir, "docx:MS Word 2007 XML", ".docx", &why);
  if (converted.empty()) {
    QMVUninstallLinuxPlatform();
    GTEST_SKIP() << "LibreOffice peer: " << why;
  }
  // Our own file is checked as well as the converted one, so a failure shows whether the size was
  // already lost on our side or only after LibreOffice.
  for (const std::string& file : {out, converted.at(out)}) {
    SCOPED_TRACE(file);
    FixedEngine engine;
    TQMVEditor& e = engine.E;
    e.LoadFromFile(U8(file));
    TQMVGraphicObj* g = FirstInlineGraphic(e.MainDoc()->Paras());
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->Width(), w, 1.0);
    EXPECT_NEAR(g->Height(), h, 1.0);
  }
  QMVUninstallLinuxPlatform();
}

TEST(MousePeer, DraggedBordersSurviveLibreOffice) {
  const std::string corpus = wltest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  if (wltest::OfficeProgram().empty()) GTEST_SKIP() << "no LibreOffice";
  const std::string in = corpus + "/pandoc/docx/tables.docx";
  ASSERT_TRUE(fs::exists(in));
  const std::string dir = wltest::PeerCacheDir("editor-mouse");
  // Ours apart from LibreOffice's, which takes the same name.
  fs::create_directories(dir + "/ours");
  const std::string out = dir + "/ours/dragged.docx";
  QMVInstallLinuxPlatform();
  Sizes ours;
  {
    FixedEngine engine;
    TQMVEditor& e = engine.E;
    e.LoadFromFile(U8(in));
    e.Paginator().Paginate(e.MainDoc(), 1e4, true);  // any width: the engine lays out again below
    e.CommandUI(qmcMoveBeginningOfDoc);
    TQMVPhyPage& page = *e.Paginator().Pages(e.MainDoc()).Items(0);
    TQMVHitArea* a = page.HitAreas().ByPaginate().Find(ahatTable);
    ASSERT_NE(a, nullptr);
    TQMVTable& t = *static_cast<TQMVTable*>(a->Obj());
    TQMVTableRow& r = *t.GetRows(0);
    const double h = r.Height(), w0 = r.Cells(0)->Width();
    auto Drag = [&](int X, int Y, int DX, int DY) {
      e.MouseCommand(qmcMouseMove, X, Y, 0);
      e.MouseCommand(qmcMouseDown, X, Y, ssLeft);
      // Alt turns the grid off. Without it the border would snap to grid steps, and the exact
      // differences asserted below would not hold.
      e.MouseCommand(qmcMouseMove, X + DX, Y + DY, ssLeft | ssAlt);
      e.MouseCommand(qmcMouseUp, X + DX, Y + DY, ssLeft | ssAlt);
    };
    const double cx = page.AbsCX1 + (r.Cells(0)->PixX1() + r.Cells(0)->PixX2()) / 2;
    // 48 pixels at 96 ppi are 48 x 72 / 96 = 36 points, the growth expected on the next line. The
    // press lies halfway across the first cell, away from the column borders.
    Drag(static_cast<int>(std::lround(cx)), static_cast<int>(std::floor(page.AbsCY1 + r.PixY2())), 0, 48);
    ASSERT_NEAR(r.AHeight(), h + 36, 1e-6);
    // The pages were laid out again: read the border's place anew.
    TQMVPhyPage& p2 = *e.Paginator().Pages(e.MainDoc()).Items(0);
    // Here the press is at half the row's height, so it meets the cell's right border and not the
    // row's. 24 pixels are 18 points.
    Drag(static_cast<int>(std::lround(p2.AbsCX1 + r.Cells(0)->PixX2())),
         static_cast<int>(std::lround(p2.AbsCY1 + (r.PixY1() + r.PixY2()) / 2)), 24, 0);
    ASSERT_NEAR(r.Cells(0)->Width(), w0 + 18, 1e-6);
    ours = SizesOf(t);
    e.SaveToFile(U8(out), true);
  }
  std::string why;
  const auto converted = wltest::OfficeConverted({out}, dir, "docx:MS Word 2007 XML", ".docx", &why);
  if (converted.empty()) {
    QMVUninstallLinuxPlatform();
    GTEST_SKIP() << "LibreOffice peer: " << why;
  }
  for (const std::string& file : {out, converted.at(out)}) {
    SCOPED_TRACE(file);
    FixedEngine engine;
    TQMVEditor& e = engine.E;
    e.LoadFromFile(U8(file));
    TQMVTable* t = FirstTable(e.MainDoc()->Paras());
    ASSERT_NE(t, nullptr);
    const Sizes back = SizesOf(*t);
    EXPECT_NEAR(back.RowHeight, ours.RowHeight, 1.0);
    // The counts must agree before the loop, which indexes both lists with the same c.
    ASSERT_EQ(back.Widths.size(), ours.Widths.size());
    for (size_t c = 0; c < ours.Widths.size(); ++c) EXPECT_NEAR(back.Widths[c], ours.Widths[c], 1.0) << "cell " << c;
  }
  QMVUninstallLinuxPlatform();
}
