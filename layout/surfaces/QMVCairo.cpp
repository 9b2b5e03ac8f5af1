/*
 * Fills a table of cairo functions from the shared library on the first call of QMVCairo and
 * returns that same table on later calls.
 */
#include "layout/surfaces/QMVCairo.h"

#include "platform/QMVSharedLibrary.h"

namespace qmv {

namespace {

TQMVCairo LoadCairo() {
  const TQMVSharedLibrary lib("libcairo.so.2", "Drawing: the library");
  TQMVCairo c{};
#define WL_CAIRO_BIND(name) lib.Bind(c.name, #name);
  WL_CAIRO_ENTRIES(WL_CAIRO_BIND)
#undef WL_CAIRO_BIND
  return c;
}

}  // namespace

const TQMVCairo& QMVCairo() {
  static const TQMVCairo cairo = LoadCairo();
  return cairo;
}

}  // namespace qmv
