// libFuzzer entry: the encrypted-package container must open any bytes or
// fail with EQMVError or a result code. Input that is not a compound file is
// taken as the "EncryptionInfo" stream (a 2-byte length of a package follows
// it at the end), so the descriptors themselves are mutated.
#include <algorithm>
#include <string>

#include "formats/crypto/QMVEncryption.h"
#include "platform/io/QMVCompoundFile.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!qmv::TQMVCompoundFile::IsCompoundFile(bytes)) {
    if (size < 2) return 0;
    const size_t n = std::min<size_t>(static_cast<uint8_t>(data[0]) | static_cast<uint8_t>(data[1]) << 8, size - 2);
    qmv::TQMVCompoundWriter writer;
    writer.AddStream(u"EncryptionInfo", bytes.substr(2 + n));
    writer.AddStream(u"EncryptedPackage", bytes.substr(2, n));
    bytes = writer.Save();
  }
  try {
    qmv::TXLSEncryption crypt;
    // A short password keeps each run fast; the spin count bound keeps it bounded.
    crypt.SetPassword(u"x");
    qmv::TMemoryStream in(bytes);
    crypt.LoadFromStream(in);
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
