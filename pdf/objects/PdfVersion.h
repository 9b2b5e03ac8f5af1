#pragma once
// What the engine writes as the producer of its files.

#include <string>

namespace qmv {

// "Wordloom " + the project version.
std::string WordloomPdfProducer();

}  // namespace qmv
