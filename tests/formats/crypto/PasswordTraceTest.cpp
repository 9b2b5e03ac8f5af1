// Once a protected package is sealed and opened again, no memory of the
// process holds the password, as UTF-16 or UTF-8: every buffer the password
// road used (the password's copies, the bytes hashed, the file it came from)
// was wiped before it was freed. Freed memory counts: a core file shows it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "formats/crypto/QMVEncryption.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/crypto/QMVPasswordFile.h"
#include "platform/io/QMVStream.h"

namespace {

using namespace qmv;

// The password and the forms looked for live in one private mapping the
// scan leaves out, so the only copies found are those the road left.
struct TProbe {
  static constexpr size_t kSize = 1 << 20;
  char* Area = nullptr;
  size_t Length = 0;  // of the password, in characters
  TProbe() {
    Area = static_cast<char*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    std::mt19937 rng(std::random_device{}());
    Length = 24;
    char* utf8 = Area;
    for (size_t i = 0; i < Length; ++i) utf8[i] = static_cast<char>('a' + rng() % 26);
    char* utf16 = Area + 64;
    for (size_t i = 0; i < Length; ++i) utf16[2 * i] = utf8[i];
  }
  ~TProbe() { munmap(Area, kSize); }
  std::string_view Utf8() const { return {Area, Length}; }
  std::string_view Utf16() const { return {Area + 64, 2 * Length}; }
  // What is looked for: the last two thirds of each form, as a freed block
  // may have its first bytes overwritten by the allocator's own records.
  static std::string_view Tail(std::string_view AForm) { return AForm.substr(AForm.size() / 3); }
  char* Buffer() const { return Area + 4096; }
  static constexpr size_t kBuffer = kSize - 4096;

  // Where readable, writable memory outside the probe holds either form.
  std::string Traces() const {
    std::ifstream maps("/proc/self/maps");
    const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    std::string found;
    for (std::string line; std::getline(maps, line);) {
      unsigned long from = 0, to = 0;
      char perms[5] = {};
      if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3 || perms[0] != 'r' || perms[1] != 'w') continue;
      // The sanitizers' shadow and reserved ranges are vast and hold none.
      if (to - from > (1ul << 30)) continue;
      // The probe may share its line with a neighbour: the parts around it.
      const unsigned long probe = reinterpret_cast<unsigned long>(Area);
      if (probe >= from && probe < to) {
        found += Scan(mem, from, probe, line);
        found += Scan(mem, probe + kSize, to, line);
      } else {
        found += Scan(mem, from, to, line);
      }
    }
    close(mem);
    return found;
  }

  std::string Scan(int mem, unsigned long from, unsigned long to, const std::string& line) const {
    std::string found;
    for (unsigned long at = from; at < to;) {
      const size_t want = std::min<unsigned long>(kBuffer, to - at);
      const ssize_t n = pread(mem, Buffer(), want, static_cast<off_t>(at));
      if (n <= 0) break;
      const std::string_view got(Buffer(), static_cast<size_t>(n));
      for (bool utf8 : {true, false})
        if (got.find(Tail(utf8 ? Utf8() : Utf16())) != std::string_view::npos)
          found += (utf8 ? "UTF-8 in " : "UTF-16 in ") + line + "\n";
      // Overlap by a needle's length, so one split between reads shows.
      at += static_cast<unsigned long>(n) > 2 * Length ? static_cast<unsigned long>(n) - 2 * Length : n;
    }
    return found;
  }
};

TEST(PasswordTrace, NoCopyOfThePasswordOutlivesSealingAndOpening) {
  TProbe probe;
  ASSERT_EQ(probe.Traces(), "") << "the probe itself is seen";
  const std::string package = "PK" + std::string(5000, 'p');
  std::string sealed;
  const std::string file = "/tmp/wl_password_trace_" + std::to_string(getpid());
  {
    // The password file, written from the probe so no other copy is made.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, probe.Utf8().data(), probe.Length), static_cast<ssize_t>(probe.Length));
    ASSERT_EQ(write(fd, "\n", 1), 1);
    close(fd);
    UString password = QMVReadPasswordFile(file);
    TMemoryStream in(package), out;
    TXLSEncryption e;
    e.SetInStream(&in);
    e.SetPassword(password);
    QMVCleanse(password.data(), password.size() * sizeof(char16_t));
    ASSERT_TRUE(e.SaveToStream(out));
    sealed = out.Bytes();
  }
  {
    TXLSEncryption e;
    e.SetOnPassword([&](void*, UString& APassword) { APassword = QMVReadPasswordFile(file); });
    TMemoryStream s(sealed);
    ASSERT_TRUE(e.LoadFromStream(s));
    EXPECT_EQ(e.OutStream().Bytes(), package);
  }
  // The file's page cache is not our memory; the file itself goes.
  std::remove(file.c_str());
  EXPECT_EQ(probe.Traces(), "");
}

}  // namespace
