#pragma once
// One border line, the owned value that every kind of property list stores for
// its borders.

#include <cstdint>
#include <memory>

#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVPropList.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVDocPropBorder : public TQMVDocPropOwnedObj {
 public:
  // A plainly made border has every field zero: width 0, colour 0 (black),
  // style stbNil, space 0.
  double Width = 0;    // points
  uint32_t Color = 0;  // 0xRRGGBB; 0xFF000000 means no colour
  TST_Border Style = stbNil;
  double Space = 0;  // distance to the text, points

  // Width 0, no colour, style stbNone, space 0.
  void Clear();
  void Assign(const TQMVDocPropBorder& ABorder);
  // Takes a border's values; raises EQMVError for any other class.
  void Assign(const TQMVDocPropOwnedObj& AObj) override;
  std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const override;
  // Same class and all four fields exactly equal.
  bool Equal(const TQMVDocPropOwnedObj& AOwnedObj) const override;

  // A line is drawn (style above stbNone).
  bool Assigned() const { return Style > stbNone; }
  void SetVals(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace);
  double Margin() const { return Width + Space; }
  void ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB);
  // Color in the platform's order (red in the low byte).
  uint32_t GetTColor() const;
  void SetTColor(uint32_t AValue);

  // Appends five lines: caption, width, colour, style name, space.
  void GetDebugList(const UString& ACaption, TStringList& List, const UString& AIndent) const;
};

}  // namespace qmv
