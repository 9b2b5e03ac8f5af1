/*
 * Expands the shared style list into a table of UTF-16 names.
 */
#include "foundation/props/QMVBorderStyles.h"

namespace qmv {

const char16_t* const TST_BorderStr[TST_BorderCount] = {
#define QMV_ST_BORDER(Name) u## #Name,
#include "foundation/props/QMVBorderStyleList.h"
#undef QMV_ST_BORDER
};

}  // namespace qmv
