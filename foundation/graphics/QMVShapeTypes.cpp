/*
 * Parses VML formula lines into an operation and three operands, evaluates them for a shape type,
 * and keeps the list of types that can be looked up by id. A type is given its coordinate size,
 * formulas and adjust values first; Calc then runs the formulas in list order and stores each
 * result in the formula itself. GetFormulaParam resolves operands from those results, the adjust
 * values and the size, both during Calc and afterwards for the text box. The adjust values of the
 * last Calc stay in the type and keep affecting later reads.
 */
#include "foundation/graphics/QMVShapeTypes.h"

#include <array>
#include <cmath>
#include <numbers>

#include "foundation/QMVNumUtils.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

[[noreturn]] void ThrowRange() { throw EQMVError("Index out of range"); }

struct TOpName {
  UStringView Name;
  TQMVShapeFmlaOp Op;
};

// Used in both directions, for parsing and for writing. Operation names are compared exactly,
// while the value names below ignore case.
constexpr std::array<TOpName, 18> COps{{
    {u"val", asfoVal},         {u"sum", asfoSum},
    {u"prod", asfoProd},       {u"mid", asfoMid},
    {u"abs", asfoAbs},         {u"min", asfoMin},
    {u"max", asfoMax},         {u"if", asfoIf},
    {u"mod", asfoMod},         {u"atan2", asfoAtan2},
    {u"sin", asfoSin},         {u"cos", asfoCos},
    {u"cosatan2", asfoCosAtan2}, {u"sinatan2", asfoSinAtan2},
    {u"sqrt", asfoSqrt},       {u"sumangle", asfoSumAngle},
    {u"ellipse", asfoEllipse}, {u"tan", asfoTan},
}};

struct TValName {
  UStringView Name;  // VML's spelling; matched ignoring case
  TQMVShapeFmlaVal Kind;
};

// Order matters for the two names of asfvHasStroke: ArgumentText takes the first match, so
// lineDrawn is read but written back as hasStroke.
constexpr std::array<TValName, 16> CNames{{
    {u"width", asfvWidth},
    {u"height", asfvHeight},
    {u"xcenter", asfvXCenter},
    {u"ycenter", asfvYCenter},
    {u"xlimo", asfvXLimo},
    {u"ylimo", asfvYLimo},
    {u"hasStroke", asfvHasStroke},
    {u"lineDrawn", asfvHasStroke},  // VML's other name for the same value
    {u"hasFill", asfvHasFill},
    {u"pixelLineWidth", asfvPixelLineWidth},
    {u"pixelWidth", asfvPixelWidth},
    {u"pixelHeight", asfvPixelHeight},
    {u"emuWidth", asfvEmuWidth},
    {u"emuHeight", asfvEmuHeight},
    {u"emuWidth2", asfvEmuWidth2},
    {u"emuHeight2", asfvEmuHeight2},
}};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Tries a reference, then a number, then a name. "@3" becomes formula 3, "#0" adjustment 0,
// "21600" a constant and "width" asfvWidth. An empty or unrecognised word keeps the default type.
TQMVShapeTypeVal ParseArgument(UStringView W, int32_t AWidth, int32_t AHeight) {
  TQMVShapeTypeVal r;
  if (W.empty()) return r;
  if (W[0] == u'@' || W[0] == u'#') {
    r.Type_ = W[0] == u'@' ? asfvFormula : asfvAdjustment;
    // A reference whose number cannot be read counts as index 0.
    if (!ShapeStrToInt(W.substr(1), r.Val)) r.Val = 0;
    return r;
  }
  if (ShapeStrToInt(W, r.Val)) {
    r.Type_ = asfvConstant;
    return r;
  }
  // Clears whatever the failed number parse left, so names other than width and height carry 0.
  r.Val = 0;
  for (const auto& n : CNames) {
    if (!SameText(n.Name, W)) continue;
    r.Type_ = n.Kind;
    // This is a copy of the size at parse time. GetFormulaParam ignores it and reads the current
    // size of the type.
    if (n.Kind == asfvWidth) r.Val = AWidth;
    if (n.Kind == asfvHeight) r.Val = AHeight;
    return r;
  }
  return r;
}

UString ArgumentText(const TQMVShapeTypeVal& AVal) {
  for (const auto& n : CNames)
    if (n.Kind == AVal.Type_) return UString(n.Name);
  return EncodeShapeFmlaVal(AVal);
}

// Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648 without signed overflow in the
// arithmetic.
int32_t Wrap(int64_t AValue) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AValue))); }

// Angles are degrees in units of 1/65536: 5898240 is 90 degrees and gives pi/2.
double FdToRadians(int32_t AAngle) { return AAngle / 65536.0 * std::numbers::pi / 180.0; }

}  // namespace

// Takes up to four words and ignores the rest. "sum width 0 #0" gives the operation sum with v =
// width, P1 = 0 and P2 = adjustment 0; words that are missing stay empty and leave their operands
// at the default.
TQMVShapeTypeFormula ParseShapeFormula(UStringView ALine, int32_t ACoordsWidth, int32_t ACoordsHeight) {
  TQMVShapeTypeFormula f;
  // Runs of blanks separate words, so a doubled blank does not shift the arguments.
  std::array<UStringView, 4> words{};
  size_t count = 0;
  size_t i = 0;
  while (i < ALine.size() && count < words.size()) {
    while (i < ALine.size() && IsBlank(ALine[i])) ++i;
    const size_t start = i;
    while (i < ALine.size() && !IsBlank(ALine[i])) ++i;
    // Trailing blanks end the text with nothing after them, and this test keeps them from counting
    // as a word.
    if (i > start) words[count++] = ALine.substr(start, i - start);
  }
  for (const auto& op : COps)
    if (op.Name == words[0]) f.Op = op.Op;
  f.v = ParseArgument(words[1], ACoordsWidth, ACoordsHeight);
  f.P1 = ParseArgument(words[2], ACoordsWidth, ACoordsHeight);
  f.P2 = ParseArgument(words[3], ACoordsWidth, ACoordsHeight);
  return f;
}

// Writing stops at the first unknown operand, since a gap would shift the ones behind it when the
// text is parsed again.
UString ShapeFormulaText(const TQMVShapeTypeFormula& AFormula) {
  UString r = u"?";
  for (const auto& op : COps)
    if (op.Op == AFormula.Op) r = UString(op.Name);
  for (const auto* a : {&AFormula.v, &AFormula.P1, &AFormula.P2}) {
    if (a->Type_ == asfvUnknown) break;
    r += u' ';
    r += ArgumentText(*a);
  }
  return r;
}

// ---- TQMVShapeType

TQMVShapeType::TQMVShapeType(TQMVShapeTypes* AOwner) : FOwner(AOwner), FHandles(this) {}

UString TQMVShapeType::CoordSize() const { return IntToStr(FCoordsWidth) + u"," + IntToStr(FCoordsHeight); }

// A part that is missing or not a number becomes 0: "21600" alone gives width 21600 and height 0.
// CalcTextBox refuses to work with a zero size.
void TQMVShapeType::SetCoordSize(UStringView AText) {
  FCoordsWidth = 0;
  FCoordsHeight = 0;
  const size_t comma = AText.find(u',');
  auto read = [](UStringView APart) {
    int32_t v = 0;
    return ShapeStrToInt(Trim(APart), v) ? v : 0;
  };
  FCoordsWidth = read(AText.substr(0, comma));
  if (comma != UStringView::npos) FCoordsHeight = read(AText.substr(comma + 1));
}

TQMVShapeTypeFormula TQMVShapeType::Formulas(int AIndex) const {
  if (AIndex < 0 || AIndex >= FormulaCount()) ThrowRange();
  return FFormulas[static_cast<size_t>(AIndex)];
}

void TQMVShapeType::AddFormula(UStringView ALine) {
  FFormulas.push_back(ParseShapeFormula(ALine, FCoordsWidth, FCoordsHeight));
}

// The owner and the adjust values of the last Calc are not copied, while the formula results come
// along, so run Calc again before relying on them.
void TQMVShapeType::Assign(const TQMVShapeType& AShape) {
  if (&AShape == this) return;
  FId = AShape.FId;
  FPath.Assign(AShape.FPath);
  FFormulas = AShape.FFormulas;
  FCoordsWidth = AShape.FCoordsWidth;
  FCoordsHeight = AShape.FCoordsHeight;
  FAdjust.Assign(AShape.FAdjust);
  FFilled = AShape.FFilled;
  FArrowsOk = AShape.FArrowsOk;
  FConnectLocs.Assign(AShape.FConnectLocs);
  FTextBoxRect.Assign(AShape.FTextBoxRect);
  // Handles go along: a copied type without them could neither be adjusted
  // nor written back whole.
  FHandles.Assign(AShape.FHandles);
}

// Looks in the values given to Calc, then in the type's defaults, and finally answers half the
// width. A gap in the shape's list falls through to the default, so an override of just the second
// value keeps the first.
int32_t TQMVShapeType::Adjustment(int32_t AIndex) const {
  if (AIndex >= 0) {
    if (FHasCalcAdjust && AIndex < FCalcAdjust.Count()) {
      const int32_t v = FCalcAdjust.Items(AIndex);
      if (v != QMVIntegerListEmpty) return v;
    }
    // Not given by the shape: the type's default; an empty default is 0.
    if (AIndex < FAdjust.Count()) {
      const int32_t d = FAdjust.Items(AIndex);
      return d == QMVIntegerListEmpty ? 0 : d;
    }
  }
  return FCoordsWidth / 2;
}

// Formula results are read as stored, so a formula should refer only to earlier ones; a later one
// still holds its value from before this pass. FComputing is -1 outside Calc and then matches no
// valid index.
int32_t TQMVShapeType::GetFormulaParam(const TQMVShapeTypeVal& AVal) const {
  switch (AVal.Type_) {
    case asfvConstant: return AVal.Val;
    case asfvFormula:
      // A reference to the formula being computed (a cycle) or outside the list reads 0.
      if (AVal.Val < 0 || AVal.Val >= FormulaCount() || AVal.Val == FComputing) return 0;
      return FFormulas[static_cast<size_t>(AVal.Val)].Res;
    case asfvAdjustment: return Adjustment(AVal.Val);
    case asfvWidth: return FCoordsWidth;
    case asfvHeight: return FCoordsHeight;
    case asfvXCenter: return FCoordsWidth / 2;
    case asfvYCenter: return FCoordsHeight / 2;
    case asfvHasStroke: return 1;
    case asfvHasFill: return FFilled ? 1 : 0;
    // The limo point, and sizes on the device (pixels, EMU), are not known to
    // a shape type: they read 0, as do separators and unknown values.
    default: return 0;
  }
}

// Null means the type's defaults. With #0 = 5400 and width 21600, "sum width 0 #0" yields 21600 +
// 0 - 5400 = 16200, which later formulas can use as @n.
void TQMVShapeType::Calc(const TQMVIntegerList* AAdjust) {
  FHasCalcAdjust = AAdjust != nullptr;
  // The caller may pass the stored list itself, and that must not be assigned onto itself.
  if (AAdjust && AAdjust != &FCalcAdjust) FCalcAdjust.Assign(*AAdjust);
  if (!AAdjust) FCalcAdjust.Clear();
  for (size_t i = 0; i < FFormulas.size(); ++i) {
    TQMVShapeTypeFormula& f = FFormulas[i];
    f.Res = QMVFormulaBeingComputed;
    FComputing = static_cast<int>(i);
    const int32_t v = GetFormulaParam(f.v);
    const int32_t p1 = GetFormulaParam(f.P1);
    const int32_t p2 = GetFormulaParam(f.P2);
    int32_t r = 0;
    switch (f.Op) {
      case asfoVal: r = v; break;
      case asfoSum: r = Wrap(int64_t{v} + p1 - p2); break;
      case asfoProd: r = p2 == 0 ? 0 : QMVMulDiv(v, p1, p2); break;
      // The mean of two 32-bit values fits in 32 bits, so no wrapping is needed; the division
      // truncates towards zero, so -3 and 0 give -1.
      case asfoMid: r = static_cast<int32_t>((int64_t{v} + p1) / 2); break;
      case asfoAbs: r = Wrap(v < 0 ? -int64_t{v} : int64_t{v}); break;
      case asfoMin: r = v < p1 ? v : p1; break;
      case asfoMax: r = v > p1 ? v : p1; break;
      case asfoIf: r = v > 0 ? p1 : p2; break;
      // Not a remainder but the length of the vector v, P1, P2: 3, 4, 0 gives 5.
      case asfoMod:
        r = ShapeRound(std::sqrt(double(v) * v + double(p1) * p1 + double(p2) * p2));
        break;
      // P1 is the y and v the x. Equal positive values give 45 degrees, stored as 2949120.
      case asfoAtan2:
        r = ShapeRound(65536.0 * std::atan2(static_cast<float>(p1), static_cast<float>(v)) * 180.0 / std::numbers::pi);
        break;
      case asfoSin: r = ShapeRound(v * std::sin(FdToRadians(p1))); break;
      case asfoCos: r = ShapeRound(v * std::cos(FdToRadians(p1))); break;
      case asfoTan: r = ShapeRound(v * std::tan(FdToRadians(p1))); break;
      // Scales v by the direction of the point P1, P2: v = 10 with 3 and 4 gives 6 here and 8 for
      // the sine below.
      case asfoCosAtan2:
        r = ShapeRound(v * std::cos(std::atan2(static_cast<float>(p2), static_cast<float>(p1))));
        break;
      case asfoSinAtan2:
        r = ShapeRound(v * std::sin(std::atan2(static_cast<float>(p2), static_cast<float>(p1))));
        break;
      // Truncates where the other floating-point operations round, so the root of 10 is 3.
      case asfoSqrt: r = v <= 0 ? 0 : static_cast<int32_t>(std::sqrt(static_cast<double>(v))); break;
      // v is already in 1/65536 degree, P1 and P2 are whole degrees: "sumangle 0 540 0" gives
      // 35389440.
      case asfoSumAngle: r = Wrap(int64_t{v} + int64_t{p1} * 65536 - int64_t{p2} * 65536); break;
      // Height of an ellipse with half axes P1 and P2 at distance v from its centre: 3, 5, 10
      // gives 8. A zero P1, or a v beyond the edge, gives 0.
      case asfoEllipse: {
        if (p1 == 0) break;
        const double q = static_cast<double>(v) / p1;
        const double t = 1.0 - q * q;
        r = t <= 0 ? 0 : ShapeRound(p2 * std::sqrt(t));
        break;
      }
      case asfoUnknown: r = 0; break;
    }
    f.Res = r;
  }
  FComputing = -1;
}

// Returns the corners as fractions of the coordinate size, so 10800 of 21600 is 0.5. On false the
// outputs are untouched and Calc has not run.
bool TQMVShapeType::CalcTextBox(const TQMVIntegerList* AAdjust, double& X1, double& Y1, double& X2, double& Y2) {
  // The first rectangle: the values before the first separator.
  int n = 0;
  while (n < FTextBoxRect.Count() && n < 4 && FTextBoxRect.Items(n).Type_ != asfvSeparator) ++n;
  if (n < 4 || FCoordsWidth == 0 || FCoordsHeight == 0) return false;
  Calc(AAdjust);
  X1 = static_cast<double>(GetFormulaParam(FTextBoxRect.Items(0))) / FCoordsWidth;
  Y1 = static_cast<double>(GetFormulaParam(FTextBoxRect.Items(1))) / FCoordsHeight;
  X2 = static_cast<double>(GetFormulaParam(FTextBoxRect.Items(2))) / FCoordsWidth;
  Y2 = static_cast<double>(GetFormulaParam(FTextBoxRect.Items(3))) / FCoordsHeight;
  return true;
}

// ---- TQMVShapeTypes

TQMVShapeType* TQMVShapeTypes::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowRange();
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Exact, case-sensitive comparison; the pointer stays owned by the list.
TQMVShapeType* TQMVShapeTypes::Find(UStringView AId) const {
  for (const auto& t : FItems)
    if (t->Id() == AId) return t.get();
  return nullptr;
}

// Formulas passed here are parsed before the caller can set a coordinate size. The returned
// pointer survives growth of the list, because the list holds owning pointers and not the types
// themselves.
TQMVShapeType* TQMVShapeTypes::Add(const std::vector<UString>* AFormulas) {
  auto t = std::make_unique<TQMVShapeType>(this);
  if (AFormulas)
    for (const auto& line : *AFormulas) t->AddFormula(line);
  // Taken before the move, after which t is empty.
  FCurrShape = t.get();
  FItems.push_back(std::move(t));
  return FCurrShape;
}

// A type already known under this Id is returned unchanged, even if AShape differs from it.
TQMVShapeType* TQMVShapeTypes::AddIfNotHas(const TQMVShapeType& AShape) {
  if (TQMVShapeType* found = Find(AShape.Id())) return found;
  TQMVShapeType* t = Add(nullptr);
  t->Assign(AShape);
  return t;
}

TQMVShapeType* TQMVShapeTypes::AddIfNotHasTextBox() {
  TQMVShapeType* t = Find(QMVTextBoxShapeTypeId);
  if (!t) {
    t = Add(nullptr);
    t->SetId(QMVTextBoxShapeTypeId);
    t->SetCoordSize(u"21600,21600");
    t->Path().SetAsString(u"m,l,21600r21600,l21600,xe");
  }
  // Called for a found type as well as for a new one, so one call here counts as one use.
  t->Use();
  return t;
}

}  // namespace qmv
