#pragma once
// Theme-aware colours and the shading of a paragraph (pattern, pattern colour,
// background fill), which a paragraph list owns under its shade id.

#include <cstdint>
#include <memory>

#include "foundation/props/QMVPropList.h"

namespace qmv {

enum TQMVThemeColorType : uint8_t {
  atctDark1,
  atctLight1,
  atctDark2,
  atctLight2,
  atctAccent1,
  atctAccent2,
  atctAccent3,
  atctAccent4,
  atctAccent5,
  atctAccent6,
  atctHyperlink,
  atctFollowedHyperlink,
  atctNone,
  atctBackground1,
  atctText1,
  atctBackground2,
  atctText2,
  atctNotUsed
};

// A colour with an optional theme reference. A new record refers to no theme
// colour: atctDark1 is ordinal 0, so a zero-filled record would silently turn
// every plain colour into "dark 1".
struct TQMVThemeColor {
  uint32_t Color = 0;  // 0xRRGGBB
  TQMVThemeColorType ThemeColor = atctNone;
  int32_t Tint = 0;
  int32_t Shade = 0;
};

// All four fields equal.
bool ThemeColorEqual(const TQMVThemeColor& A, const TQMVThemeColor& B);

class TQMVPAPXShade : public TQMVDocPropOwnedObj {
 public:
  // Pattern 0 and both colours black without theme colour.
  int32_t Pattern = 0;    // the shading pattern code as the reader stores it
  TQMVThemeColor Color;   // pattern colour
  TQMVThemeColor Fill;    // background fill

  std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const override;
  // Pattern and both colour records; raises EQMVError for any other class.
  void Assign(const TQMVDocPropOwnedObj& AObj) override;
  // Same class, equal patterns, both colours ThemeColorEqual.
  bool Equal(const TQMVDocPropOwnedObj& AOwnedObj) const override;
};

}  // namespace qmv
