#pragma once
// The default paper size, from the system's paper configuration: the
// PAPERSIZE environment variable, else the first word of /etc/papersize.
// Unknown or missing configuration gives A4.

#include <string_view>

namespace qmv {

// Size in millimetres of a paper name ("a4", "letter", "legal", "a5",
// "executive", "b5", "a3"; case-insensitive); false for other names.
bool QMVPaperSizeFromName(std::string_view name, double& widthMM, double& heightMM);

// The paper named by EnvValue (the PAPERSIZE variable, null when unset),
// else by the first line of FileText (the contents of /etc/papersize) that
// is neither empty nor a comment. False, and both values untouched, when
// neither names a known paper.
bool QMVPaperSizeFromConfig(const char* envValue, std::string_view fileText, double& widthMM, double& heightMM);

// The paper this system is configured for (the variable as it is now,
// /etc/papersize as it was at the first call); false, and both values
// untouched, when nothing usable is configured.
bool QMVFindConfiguredPaperSizeMM(double& widthMM, double& heightMM);

// The configured paper in millimetres; A4 (210 x 297) when nothing usable is
// configured. Always fills both values.
void QMVConfiguredPaperSizeMM(double& widthMM, double& heightMM);

}  // namespace qmv
