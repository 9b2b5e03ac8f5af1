#pragma once
// Classes of other bindings that the VML binding holds: a text box's content
// is block content of WordprocessingML, read like a header's.
#include "bindings/wordml/WmlStory.h"

namespace qmv::vml {
using TCT_TxbxContent = wml::TCT_HdrFtr;
}  // namespace qmv::vml
