// "wordloom dev field INSTRUCTION": shows what the model holds for a field
// instruction, as a simple (or formula) field and as a complex field.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "foundation/QMVFields.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

// Makes a simple field and a complex field from the same instruction and prints what each holds,
// so the two readings can be compared. The type values are turned into names by two tables,
// indexed directly by Type_(), so the order of the names must follow the enum values: index 5 here
// is "asftMergeField". Output is printed step by step, so lines already printed remain when a
// later step throws.
const char* const kSimpleTypes[] = {"asftUnknown",    "asftAuthor",   "asftAutonumLGL", "asftDate",
                                    "asftFormula",    "asftMergeField", "asftNumpages", "asftPage",
                                    "asftRef",        "asftSaveDate", "asftFilename"};
// The lookup has no range check: indexes 0 to 6 are covered, and a new complex type needs its name
// here at the matching position.
const char* const kComplexTypes[] = {"acftUnknown",  "acftField",       "acftMergeField",   "acftHyperlink",
                                     "acftFormText", "acftFormCheckBox", "acftFormList"};

std::string Utf8(const qmv::UString& s) { return qmv::ToUtf8(s); }

int RunField(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev field takes one field instruction");
  try {
    const qmv::UString instr = qmv::U8(args[0]);
    std::unique_ptr<qmv::TQMVSimpleField> field = qmv::CreateSimpleField(instr);
    // Null unless the instruction produced a formula field; it then selects the extra lines below.
    // It points into field, which keeps ownership.
    const auto* formula = dynamic_cast<const qmv::TQMVFormulaField*>(field.get());
    // The strings returned by Utf8 are temporaries that live until the end of this call, so their
    // c_str() pointers hold while printf reads them.
    std::printf("field: %s\ntype: %s\ninstr: %s\nname: %s\n", formula ? "formula" : "simple",
                kSimpleTypes[field->Type_()], Utf8(field->InstrText()).c_str(), Utf8(field->Name()).c_str());
    // Parameters are stored from 0 but printed from 1, so Items(0) appears as "param 1".
    for (int i = 0; i < field->Params().Count(); ++i) {
      const qmv::TQMVParameter* p = field->Params().Items(i);
      std::printf("param %d: \"%s\" = \"%s\"\n", i + 1, Utf8(p->Param()).c_str(), Utf8(p->Value()).c_str());
    }
    if (formula)
      std::printf("formula: %s\nmask: %s\ncompiled: %s\n", Utf8(formula->Formula()).c_str(),
                  Utf8(formula->Mask()).c_str(), formula->IsCompiled() ? "yes" : "no");
    std::printf("text: %s\n", Utf8(field->AsText()).c_str());

    qmv::TQMVComplexField complex(nullptr);
    // Comes before Type_() and Name() are read, since the complex field gets its instruction only
    // here, not through its constructor.
    complex.SetInstrText(instr);
    std::printf("complex type: %s\ncomplex name: %s\n", kComplexTypes[complex.Type_()],
                Utf8(complex.Name()).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kField{{"field", "parse a field instruction and show the simple and complex field it makes",
                                 "Usage: wordloom dev field INSTRUCTION   (e.g. 'MERGEFIELD \"First Name\" \\* MERGEFORMAT')",
                                 RunField}};

}  // namespace
}  // namespace wordloom
