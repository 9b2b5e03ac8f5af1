// libFuzzer entry: the Word 97-2003 reader must load any bytes or fail with
// EQMVError. Input that is not a compound file is taken as the two streams
// of a document (a 4-byte length of "WordDocument", its bytes, then the
// table stream) and wrapped in one, so mutations reach the format itself
// and not only the container.
#include <algorithm>
#include <cstring>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "formats/doc/QMVReadDOC.h"
#include "foundation/QMVErrors.h"
#include "platform/io/QMVCompoundFile.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!qmv::TQMVCompoundFile::IsCompoundFile(bytes)) {
    if (size < 4) return 0;
    uint32_t n = 0;
    std::memcpy(&n, data, 4);
    n = std::min<uint32_t>(n, static_cast<uint32_t>(size - 4));
    qmv::TQMVCompoundWriter writer;
    writer.AddStream(u"WordDocument", bytes.substr(4, n));
    writer.AddStream(u"0Table", bytes.substr(4 + n));
    writer.AddStream(u"1Table", bytes.substr(4 + n));
    bytes = writer.Save();
  }
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  try {
    qmv::TMemoryStream in(bytes);
    qmv::TQMVReadDOC reader(&doc);
    reader.LoadFromStream(in, false);
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
