#pragma once
// The 39 preset shapes the editor inserts. Each row's Data is a VML fragment
// (a v:shapetype and one shape of that type, or a v:rect, v:roundrect or
// v:oval) for the DOCX fragment reader; the same definitions can build a
// shape type directly.

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/graphics/QMVShapeTypes.h"
#include "platform/text/QMVString.h"

namespace qmv {

struct TQMVShapeData {
  UString Name;
  UString Data;  // the VML fragment
  bool TextBox = true;
};

inline constexpr int QMVMetadataShapesCount = 39;

// The preset rows, built on first use.
const std::array<TQMVShapeData, QMVMetadataShapesCount>& QMVMetadataShapesAll();

// One v:h element of a preset.
struct TQMVShapePresetHandle {
  const char16_t* Position = u"";
  const char16_t* XRange = nullptr;
  const char16_t* YRange = nullptr;
  const char16_t* Polar = nullptr;
  const char16_t* RadiusRange = nullptr;
  bool Switch = false;
};

// The definition behind a row. Spt 0: no shape type (ElementName says which
// VML element stands alone).
struct TQMVShapePreset {
  const char16_t* Name;
  int32_t Spt;
  const char16_t* Adj;  // default adjust values, "" for none
  const char16_t* Path;
  std::vector<const char16_t*> Formulas;
  const char16_t* TextBoxRect;
  const char16_t* ConnectLocs;  // "" for none
  std::vector<TQMVShapePresetHandle> Handles;
  bool Filled;
  bool Connector;              // o:oned, arrows allowed, no fill
  const char16_t* ElementName;  // "v:shape", "v:rect", "v:roundrect", "v:oval"
  const char16_t* ElementExtra;  // attributes of the shape element
  const char16_t* ElementChildren;
};

const std::array<TQMVShapePreset, QMVMetadataShapesCount>& QMVShapePresets();

// Row of a preset name (ASCII case ignored), -1 when none.
int QMVFindShapePreset(UStringView AName);
// A new shape type in ATypes built from row AIndex ("_x0000_t" and the spt
// number as Id); null for the rows without a shape type. Throws EQMVError
// "Index out of range" outside 0..38.
TQMVShapeType* QMVAddShapePresetType(TQMVShapeTypes& ATypes, int AIndex);

}  // namespace qmv
