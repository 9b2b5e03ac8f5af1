/*
 * Compares, copies and creates paragraph shadings through the owned-object interface, where a
 * dynamic_cast decides whether the other object is a shading at all: a foreign class makes Assign
 * throw before any field changes, while Equal just answers false.
 */
#include "foundation/props/QMVShade.h"

#include "platform/QMVError.h"

namespace qmv {

bool ThemeColorEqual(const TQMVThemeColor& A, const TQMVThemeColor& B) {
  return A.Color == B.Color && A.ThemeColor == B.ThemeColor && A.Tint == B.Tint && A.Shade == B.Shade;
}

std::unique_ptr<TQMVDocPropOwnedObj> TQMVPAPXShade::CreateObj() const { return std::make_unique<TQMVPAPXShade>(); }

void TQMVPAPXShade::Assign(const TQMVDocPropOwnedObj& AObj) {
  auto* shade = dynamic_cast<const TQMVPAPXShade*>(&AObj);
  if (!shade) throw EQMVError(u"Cannot assign to a TQMVPAPXShade");
  Pattern = shade->Pattern;
  Color = shade->Color;
  Fill = shade->Fill;
}

bool TQMVPAPXShade::Equal(const TQMVDocPropOwnedObj& AOwnedObj) const {
  auto* shade = dynamic_cast<const TQMVPAPXShade*>(&AOwnedObj);
  return shade && shade->Pattern == Pattern && ThemeColorEqual(shade->Color, Color) &&
         ThemeColorEqual(shade->Fill, Fill);
}

}  // namespace qmv
