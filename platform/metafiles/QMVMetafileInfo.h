#pragma once
// Picture size of Windows metafiles from their headers: the enhanced metafile
// (EMF) header record, or the 22-byte placeable header of a Windows metafile
// (WMF, signature D7 CD C6 9A). Nothing past the header is interpreted.

#include <cstdint>
#include <string_view>

namespace qmv {

enum class TQMVMetafileKind { mkNone, mkEMF, mkWMF };

struct TQMVMetafileInfo {
  TQMVMetafileKind Kind = TQMVMetafileKind::mkNone;
  int32_t Width = 0;   // pixels at the given resolution
  int32_t Height = 0;
};

// The kind from the signature alone (mkNone when neither matches).
TQMVMetafileKind QMVMetafileKindOf(std::string_view bytes);
// Reads the header; raises EQMVError "Invalid metafile: ..." when it is
// missing, truncated or gives a size outside the picture limits.
TQMVMetafileInfo QMVReadMetafileInfo(std::string_view bytes, int ppi = 96);

}  // namespace qmv
