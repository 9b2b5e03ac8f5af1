// "wordloom dev shapeformula NAME [ADJ...]": evaluates the guide formulas of a
// preset shape type for the adjust values given and prints each result.
#include <cstdio>
#include <string>

#include "foundation/graphics/QMVShapePresets.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

int RunShapeFormula(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("dev shapeformula: missing preset name");
  const qmv::UString name = qmv::U8(args[0]);
  int index = qmv::QMVFindShapePreset(name);
  int64_t number = 0;
  // A number is tried only after the name lookup has failed. It must lie from 0 to
  // QMVMetadataShapesCount - 1, which keeps the table access below in range.
  if (index < 0 && qmv::TryStrToInt(name, number) && number >= 0 && number < qmv::QMVMetadataShapesCount)
    index = static_cast<int>(number);
  if (index < 0) return UsageError("dev shapeformula: unknown preset '" + args[0] + "'");

  qmv::TQMVShapeTypes types;
  qmv::TQMVShapeType* type = qmv::QMVAddShapePresetType(types, index);
  const std::string presetName = qmv::ToUtf8(qmv::QMVShapePresets()[static_cast<size_t>(index)].Name);
  // A known preset may have no shape type; that is a valid answer, so the exit code is 0.
  if (!type) {
    std::printf("%s: no shape type (a plain VML element)\n", presetName.c_str());
    return 0;
  }
  // Adjust values as given; an empty argument leaves that value to the default.
  qmv::TQMVIntegerList adjust;
  for (size_t i = 1; i < args.size(); ++i) {
    int64_t v = 0;
    if (args[i].empty()) {
      // The placeholder keeps later values in their places: with the arguments "" and 500, the
      // first adjust value takes its default and the second is 500. Leaving the empty one out
      // would shift 500 into first place.
      adjust.Add(qmv::QMVIntegerListEmpty);
    } else if (qmv::TryStrToInt(qmv::U8(args[i]), v) && v >= INT32_MIN && v <= INT32_MAX) {
      adjust.Add(static_cast<int32_t>(v));
    } else {
      return UsageError("dev shapeformula: adjust value '" + args[i] + "' is not a 32-bit integer");
    }
  }
  // Calc has to run before the loop below, which reads the result of each formula from its Res
  // field.
  type->Calc(&adjust);
  std::printf("%s (%s, coordsize %s, adj %s)\n", presetName.c_str(), qmv::ToUtf8(type->Id()).c_str(),
              qmv::ToUtf8(type->CoordSize()).c_str(), qmv::ToUtf8(type->Adjust().AsString()).c_str());
  for (int i = 0; i < type->FormulaCount(); ++i) {
    const qmv::TQMVShapeTypeFormula f = type->Formulas(i);
    std::printf("@%-3d %-28s = %d\n", i, qmv::ToUtf8(qmv::ShapeFormulaText(f)).c_str(), f.Res);
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The text box is worked out from the same adjust values; when the call returns false, no
  // textbox line is printed.
  if (type->CalcTextBox(&adjust, x1, y1, x2, y2))
    std::printf("textbox %.4f,%.4f,%.4f,%.4f\n", x1, y1, x2, y2);
  return 0;
}

const RegisterDevCommand kShapeFormula{
    {"shapeformula", "evaluate a preset shape type's guide formulas",
     "Usage: wordloom dev shapeformula NAME|INDEX [ADJ...]\n"
     "  NAME is a preset shape name (\"Octagon\", \"Smiley Face\") or its row 0..38;\n"
     "  ADJ are the shape's adjust values (an empty one takes the default).",
     RunShapeFormula}};

}  // namespace
}  // namespace wordloom
