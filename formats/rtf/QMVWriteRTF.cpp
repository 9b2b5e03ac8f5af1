#include "formats/rtf/QMVWriteRTF.h"

#include "platform/QMVError.h"

namespace qmv {

void QMVWriteRtfStream(TQMVLogDocEditor&, TStream&, TQMVLogSelection*) { throw EQMVError(u"RTF export is not available yet"); }

}  // namespace qmv
