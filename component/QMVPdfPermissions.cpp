/*
 * Turns a comma-separated list of permission names into a bit mask by exact, case-sensitive lookup
 * in one table.
 */
#include "component/QMVPdfPermissions.h"

namespace qmv {

namespace {

struct TPermissionName {
  const char* Name;
  TPdfEncryptionPermission Bit;
};
constexpr TPermissionName kPermissions[] = {
    {"print", epPrinting},           {"modify", epGeneralEditing},
    {"copy", epContentCopy},         {"annotate", epAuthoringComment},
    {"fill-forms", epFillingForms},  {"extract", epContentExtraction},
    {"assemble", epDocumentAssembly}, {"print-high", epPrintingHighResolution},
};

}  // namespace

bool QMVPdfPermissionsOfNames(std::string_view ANames, TQMVPdfEncryptionPermissions& APermissions, std::string& ABad) {
  APermissions = 0;
  size_t from = 0;
  while (from <= ANames.size()) {
    const size_t comma = ANames.find(',', from);
    const std::string_view name = ANames.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    bool known = name.empty();
    for (const auto& p : kPermissions)
      if (name == p.Name) APermissions |= 1u << p.Bit, known = true;
    if (!known) {
      // Bits found earlier stay set: "print,foo" returns false with "foo" in ABad and the print
      // bit in APermissions.
      ABad = std::string(name);
      return false;
    }
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return true;
}

}  // namespace qmv
