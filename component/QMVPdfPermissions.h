#pragma once
// The names users give the permissions of an encrypted PDF by, shared by
// every front end that takes them ("wordloom convert", the bindings).

#include <string>
#include <string_view>

#include "pdf/QMVWritePDF.h"

namespace qmv {

// What an encrypted file grants when nothing else is asked for: printing
// and copying.
inline constexpr TQMVPdfEncryptionPermissions QMVPdfDefaultPermissions =
    (1u << epPrinting) | (1u << epContentCopy);

// The permissions of a comma-separated list of names ("print,copy"; empty
// names are skipped). False, with the first unknown name in ABad, when a
// name is none of "print", "modify", "copy", "annotate", "fill-forms",
// "extract", "assemble", "print-high".
bool QMVPdfPermissionsOfNames(std::string_view ANames, TQMVPdfEncryptionPermissions& APermissions, std::string& ABad);

}  // namespace qmv
