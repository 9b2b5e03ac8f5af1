// Hand-written members of the VML binding: line end points in points, and
// what a picture's VML holds (its shape type, its shape, its text box).
#include <cmath>
#include <cstdlib>
#include <string>

#include "bindings/drawingml/Vml.h"

namespace qmv::vml {

namespace {

// One VML length in points: a signed number and a unit (cm, mm, in, pc, pt,
// px at 96 per inch; none: EMU). False for text that is no length.
bool LengthToPoints(UStringView aText, double& aPoints) {
  std::string s;
  for (char16_t c : aText)
    if (c != u' ') s.push_back(c < 128 ? static_cast<char>(c) : '?');
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || !std::isfinite(v)) return false;
  std::string unit(end);
  for (char& c : unit) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (unit == "cm") aPoints = v * 72 / 2.54;
  else if (unit == "mm") aPoints = v * 7.2 / 2.54;
  else if (unit == "in") aPoints = v * 72;
  else if (unit == "pc") aPoints = v * 12;
  else if (unit == "pt") aPoints = v;
  else if (unit == "px") aPoints = v * 0.75;
  else if (unit.empty()) aPoints = v / 12700;
  else return false;
  return true;
}

// A "x,y" pair of lengths; a missing part is 0.
bool PairToPoints(const UString& aText, double& aX, double& aY) {
  aX = aY = 0;
  if (aText.empty()) return true;
  const size_t comma = aText.find(u',');
  const UStringView all(aText);
  const UStringView x = all.substr(0, comma);
  const UStringView y = comma == UString::npos ? UStringView() : all.substr(comma + 1);
  bool ok = true;
  if (!x.empty()) ok &= LengthToPoints(x, aX);
  if (!y.empty()) ok &= LengthToPoints(y, aY);
  return ok;
}

const TCT_TextBox* TextBoxOf(const TBNDBase* aObject);

template <typename T>
const TCT_TextBox* OwnTextBox(const TBNDBase* aObject) {
  if (const auto* s = dynamic_cast<const T*>(aObject)) return s->FV_Textbox.get();
  return nullptr;
}

// The nine standard shapes, by their classes.
bool IsShapeStd(const TBNDBase* o) {
  return dynamic_cast<const TCT_ShapeVml*>(o) || dynamic_cast<const TCT_Rect*>(o) ||
         dynamic_cast<const TCT_RoundRect*>(o) || dynamic_cast<const TCT_Oval*>(o) ||
         dynamic_cast<const TCT_Line*>(o) || dynamic_cast<const TCT_Image*>(o) || dynamic_cast<const TCT_Arc*>(o) ||
         dynamic_cast<const TCT_Curve*>(o) || dynamic_cast<const TCT_PolyLine*>(o);
}

template <typename TItems>
const TCT_TextBox* LastTextBox(const TItems& aItems) {
  for (auto it = aItems.rbegin(); it != aItems.rend(); ++it)
    if (const TCT_TextBox* t = TextBoxOf(it->obj.get())) return t;
  return nullptr;
}

const TCT_TextBox* TextBoxOf(const TBNDBase* o) {
  if (const auto* g = dynamic_cast<const TCT_Group*>(o)) return LastTextBox(g->FContent);
  for (const TCT_TextBox* t : {OwnTextBox<TCT_ShapeVml>(o), OwnTextBox<TCT_Rect>(o), OwnTextBox<TCT_RoundRect>(o),
                               OwnTextBox<TCT_Oval>(o), OwnTextBox<TCT_Line>(o), OwnTextBox<TCT_Arc>(o),
                               OwnTextBox<TCT_Curve>(o), OwnTextBox<TCT_PolyLine>(o)})
    if (t) return t;
  return nullptr;
}

}  // namespace

bool TCT_Line::GetPoints(double& aX1, double& aY1, double& aX2, double& aY2) const {
  const bool from = PairToPoints(FFrom, aX1, aY1);
  const bool to = PairToPoints(FTo, aX2, aY2);
  return from && to;
}

const TCT_Shapetype* TVMLReader::Shapetype() const {
  for (const auto& it : FContent)
    if (const auto* t = dynamic_cast<const TCT_Shapetype*>(it.obj.get())) return t;
  return nullptr;
}

const TBNDBase* TVMLReader::ShapeStd(int* aKind) const {
  for (auto it = FContent.rbegin(); it != FContent.rend(); ++it)
    if (IsShapeStd(it->obj.get())) {
      if (aKind) *aKind = it->kind;
      return it->obj.get();
    }
  return nullptr;
}

const TCT_TextBox* TVMLReader::TextBox() const { return LastTextBox(FContent); }

}  // namespace qmv::vml
