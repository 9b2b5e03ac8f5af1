#include "platform/crypto/QMVPasswordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/QMVError.h"
#include "platform/crypto/QMVCrypto.h"

namespace qmv {

UString QMVReadPasswordFile(const std::string& APath) {
  // Read as a stream, not by its size: a pipe, a FIFO, /dev/stdin and
  // <(...) have none. Only the first line is wanted, so reading stops there.
  const int fd = open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    throw EQMVError(ekFile, "cannot read " + APath + ": " + std::strerror(err), err);
  }
  // Room for all that is read, so no copy is left behind by a growing string.
  std::string bytes;
  bytes.reserve((1u << 16) + 4096);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      close(fd);
      QMVCleanse(buffer, sizeof buffer);
      QMVCleanse(bytes);
      throw EQMVError(ekFile, "cannot read " + APath + ": " + std::strerror(err), err);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.find_first_of("\r\n") != std::string::npos || bytes.size() > (1u << 16)) break;
  }
  close(fd);
  QMVCleanse(buffer, sizeof buffer);
  const size_t eol = bytes.find_first_of("\r\n");
  UString password = U8(std::string_view(bytes).substr(0, eol));  // returned as it is, never copied
  QMVCleanse(bytes.data(), bytes.capacity());
  return password;
}

}  // namespace qmv
