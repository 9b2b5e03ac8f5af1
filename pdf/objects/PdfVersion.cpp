/*
 * Appends the WORDLOOM_VERSION macro, which neither this source nor its header defines, to a fixed
 * word.
 */
#include "pdf/objects/PdfVersion.h"

namespace qmv {

std::string WordloomPdfProducer() { return std::string("Wordloom ") + WORDLOOM_VERSION; }

}  // namespace qmv
