// The layout factory over the foundation's: drawing surfaces come from the
// class factory like every other platform class.
#include <gtest/gtest.h>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "layout/QMVPlatformLayout.h"

namespace qmv {
namespace {

std::string CreateError(const std::function<void()>& create) {
  try {
    create();
  } catch (const EQMVError& e) {
    return e.what();
  }
  return "no error";
}

TEST(PlatformLayout, FactoryMakesTheRasterSurfaceAndDelegatesTheRest) {
  TQMVEventLoop loop(true);
  QMVInstallLinuxPlatform(&loop);
  EXPECT_EQ(CreateError([] { QMVCreate<TQMVGDI>(); }), "Don't know how to create class TQMVGDI");
  QMVInstallLayoutPlatform();
  QMVInstallLayoutPlatform();  // a second call must not wrap the factory in itself
  std::unique_ptr<TQMVGDI> gdi = QMVCreate<TQMVGDI>();
  auto* win = dynamic_cast<TQMVGDIWin*>(gdi.get());
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->PixelsPerInchX(), 96);  // the screen hook's resolution
  EXPECT_FALSE(win->Ready());
  EXPECT_NE(dynamic_cast<TQMVBitmapLinux*>(QMVCreate<TQMVBitmap>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVTimerLinux*>(QMVCreate<TQMVTimer>().get()), nullptr);
  static const TQMVClassRef other{u"TQMVSomethingElse"};
  EXPECT_EQ(CreateError([] { G_QMVClassFactory(other); }), "Don't know how to create class TQMVSomethingElse");

  QMVUninstallLayoutPlatform();
  EXPECT_EQ(G_QMVClassFactory, QMVLinuxClassFactory);
  EXPECT_EQ(CreateError([] { QMVCreate<TQMVGDI>(); }), "Don't know how to create class TQMVGDI");
  QMVUninstallLinuxPlatform();

  // Alone, the layout factory knows only the surface.
  QMVInstallLayoutPlatform();
  EXPECT_NE(dynamic_cast<TQMVGDIWin*>(QMVCreate<TQMVGDI>().get()), nullptr);
  EXPECT_EQ(CreateError([] { QMVCreate<TQMVBitmap>(); }), "Don't know how to create class TQMVBitmap");
  QMVUninstallLayoutPlatform();
  EXPECT_EQ(G_QMVClassFactory, nullptr);
}

}  // namespace
}  // namespace qmv
