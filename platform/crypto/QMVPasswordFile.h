#pragma once
// Passwords handed over in files, never on a command line or in a message.

#include <string>

#include "platform/text/QMVString.h"

namespace qmv {

// The password in the first line of APath (line end excluded), read as a
// stream, so a pipe, a FIFO or /dev/stdin serves; the bytes read are wiped.
// Raises EQMVError (ekFile) "cannot read PATH: REASON" when it cannot be read.
UString QMVReadPasswordFile(const std::string& APath);

}  // namespace qmv
