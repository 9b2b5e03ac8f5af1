#include "layout/QMVPlatformLayout.h"

#include "layout/surfaces/QMVGDIWin.h"

namespace qmv {
namespace {

TQMVClassFactory g_wrapped = nullptr;

}  // namespace

std::unique_ptr<TQMVObject> QMVLayoutClassFactory(const TQMVClassRef& AClass) {
  if (&AClass == &TQMVGDI::ClassRef()) {
    const int32_t ppi = QMVScreenPPIX ? QMVScreenPPIX() : 96;
    return std::make_unique<TQMVGDIWin>(ppi > 0 ? ppi : 96);
  }
  if (g_wrapped) return g_wrapped(AClass);
  throw EQMVError(QMVCannotCreateMessage(AClass));
}

void QMVInstallLayoutPlatform() {
  if (G_QMVClassFactory == QMVLayoutClassFactory) return;
  g_wrapped = G_QMVClassFactory;
  G_QMVClassFactory = QMVLayoutClassFactory;
}

void QMVUninstallLayoutPlatform() {
  if (G_QMVClassFactory != QMVLayoutClassFactory) return;
  G_QMVClassFactory = g_wrapped;
  g_wrapped = nullptr;
}

}  // namespace qmv
