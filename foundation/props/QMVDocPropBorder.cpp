/*
 * Moves one border's values as a whole: Clear and both Assign overloads end in SetVals, so a new
 * field belongs there, in Equal and in GetDebugList. Colour stays 0xRRGGBB inside and is reordered
 * only by the TColor accessors. Code that knows just the base class uses CreateObj for a default
 * border and then the virtual Assign to fill it.
 */
#include "foundation/props/QMVDocPropBorder.h"

#include <typeinfo>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// 0xRRGGBB <-> the platform's 0xBBGGRR; the top byte is kept.
uint32_t SwapRedBlue(uint32_t AColor) {
  // Keeping bits 24..31 lets the marker 0xFF000000 pass through unchanged, while 0x112233 becomes
  // 0x332211.
  return (AColor & 0xFF00FF00u) | ((AColor & 0xFFu) << 16) | ((AColor >> 16) & 0xFFu);
}

}  // namespace

void TQMVDocPropBorder::Clear() { SetVals(0, 0xFF000000u, stbNone, 0); }

void TQMVDocPropBorder::Assign(const TQMVDocPropBorder& ABorder) {
  SetVals(ABorder.Width, ABorder.Color, ABorder.Style, ABorder.Space);
}

void TQMVDocPropBorder::Assign(const TQMVDocPropOwnedObj& AObj) {
  const auto* border = dynamic_cast<const TQMVDocPropBorder*>(&AObj);
  if (!border) throw EQMVError(u"Cannot assign to a TQMVDocPropBorder");
  Assign(*border);
}

std::unique_ptr<TQMVDocPropOwnedObj> TQMVDocPropBorder::CreateObj() const {
  return std::make_unique<TQMVDocPropBorder>();
}

bool TQMVDocPropBorder::Equal(const TQMVDocPropOwnedObj& AOwnedObj) const {
  // The exact type is compared, so a derived class is never equal and the static_cast below is
  // valid.
  if (typeid(AOwnedObj) != typeid(*this)) return false;
  const auto& b = static_cast<const TQMVDocPropBorder&>(AOwnedObj);
  return Width == b.Width && Color == b.Color && Style == b.Style && Space == b.Space;
}

void TQMVDocPropBorder::SetVals(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace) {
  Width = AWidth;
  Color = AColor;
  Style = AStyle;
  Space = ASpace;
}

void TQMVDocPropBorder::ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
  // The top byte ends up 0, so this replaces "no colour"; 18, 52, 86 gives 0x123456.
  Color = (static_cast<uint32_t>(AR) << 16) + (static_cast<uint32_t>(AG) << 8) + AB;
}

uint32_t TQMVDocPropBorder::GetTColor() const { return SwapRedBlue(Color); }
void TQMVDocPropBorder::SetTColor(uint32_t AValue) { Color = SwapRedBlue(AValue); }

void TQMVDocPropBorder::GetDebugList(const UString& ACaption, TStringList& List, const UString& AIndent) const {
  List.Add(AIndent + u"*** " + ACaption + u" ***");
  List.Add(AIndent + Format(u"  Width: %.1f", {Width}));
  List.Add(AIndent + Format(u"  Color: %.8X", {Color}));
  List.Add(AIndent + u"  Style: " + TST_BorderStr[Style]);
  List.Add(AIndent + Format(u"  Space: %.1f", {Space}));
}

}  // namespace qmv
