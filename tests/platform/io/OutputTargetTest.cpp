// Output targets that are not plain files of ours: devices, FIFOs,
// terminals and /proc links are written in place; links planted by another
// user in a shared folder and files we could not open for writing are
// refused and left as they were.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

struct OutputTargetTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wl_target_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Another user plants links here.
    fs::permissions(dir, fs::perms::all);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string P(const std::string& name) const { return (dir / name).string(); }
  // Names in the folder: a temporary file left behind shows here.
  size_t Entries(const fs::path& d) const { return static_cast<size_t>(std::distance(fs::directory_iterator(d), {})); }
};

// Everything readable from FD until its writer closes.
std::string Drain(int fd) {
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  return got;
}

std::string Written(const std::function<void()>& AWrite) {
  try {
    AWrite();
    return "";
  } catch (const EQMVError& e) {
    return e.what();
  }
}

TEST_F(OutputTargetTest, DevicesFifosTerminalsAndProcLinksAreWrittenInPlace) {
  // A FIFO with a reader gets the bytes and stays a FIFO.
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0600), 0);
  std::string fromFifo;
  std::thread reader([&] {
    const int fd = open(P("fifo").c_str(), O_RDONLY);
    fromFifo = Drain(fd);
    close(fd);
  });
  QMVWriteFileAtomically(P("fifo"), std::string(200000, 'f'));  // beyond what a pipe buffers
  reader.join();
  EXPECT_EQ(fromFifo, std::string(200000, 'f'));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

  // A character device: our own null device where we may make one, else the
  // system's (which only root could have replaced).
  std::string null = P("null");
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 || open(null.c_str(), O_WRONLY) < 0) null = "/dev/null";
  struct stat before, after;
  ASSERT_EQ(stat(null.c_str(), &before), 0);
  QMVWriteFileAtomically(null, "gone");
  ASSERT_EQ(stat(null.c_str(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);

  // A terminal: the bytes come out of its other side.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string tty = ptsname(master);
  QMVWriteFileAtomically(tty, "to the terminal");
  char buf[64] = {};
  EXPECT_EQ(std::string(buf, static_cast<size_t>(read(master, buf, sizeof buf))), "to the terminal");
  EXPECT_TRUE(fs::is_character_file(tty));
  close(master);

  // /proc/self/fd/N of a pipe and of open files: each takes the bytes where
  // its descriptor stands (appended when it appends), under its own inode.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  QMVWriteFileAtomically("/proc/self/fd/" + std::to_string(p[1]), "through the pipe");
  close(p[1]);
  EXPECT_EQ(Drain(p[0]), "through the pipe");
  close(p[0]);
  for (const int flags : {O_TRUNC, O_APPEND}) {
    WriteFileBytes(P("open.txt"), "old ");
    const int file = open(P("open.txt").c_str(), O_WRONLY | flags);
    ASSERT_GE(file, 0);
    struct stat was;
    ASSERT_EQ(fstat(file, &was), 0);
    QMVWriteFileAtomically("/proc/self/fd/" + std::to_string(file), "new");
    EXPECT_EQ(ReadFileBytes(P("open.txt")), flags == O_APPEND ? "old new" : "new");
    ASSERT_EQ(stat(P("open.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, was.st_ino);
    close(file);
  }

  // /dev/stdout, in a child whose standard output is a pipe.
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(p[1], 1);
    close(p[0]);
    close(p[1]);
    _exit(Written([] { QMVWriteFileAtomically("/dev/stdout", "to standard output"); }).empty() ? 0 : 1);
  }
  close(p[1]);
  EXPECT_EQ(Drain(p[0]), "to standard output");
  close(p[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(status, 0);
  // Nothing hidden was left beside any of them.
  EXPECT_EQ(Entries(dir), fs::exists(dir / "null") ? 3u : 2u);
}

// Runs ACommand through the shell as user nobody: as root in a child that
// drops to it, else through sudo -n; false when neither may be done.
bool AsNobody(const std::string& ACommand) {
  if (geteuid() == 0) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
      execl("/bin/sh", "sh", "-c", ACommand.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static const bool sudo = std::system("sudo -n -u nobody true >/dev/null 2>&1") == 0;
  if (!sudo) return false;
  std::string quoted = "'";
  for (char c : ACommand) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return std::system(("sudo -n -u nobody sh -c " + quoted + "'").c_str()) == 0;
}

TEST_F(OutputTargetTest, LinksAreFollowedOnlyAsTheProtectedSymlinksRuleAllows) {
  if (!AsNobody("true")) GTEST_SKIP() << "planting a link as another user needs root or sudo -n; not checked here";
  WriteFileBytes(P("victim"), "ours");
  chmod(P("victim").c_str(), 0600);
  // A sticky world-writable folder of ours, one of nobody's, a plain one.
  for (const char* d : {"shared", "plain"}) fs::create_directory(dir / d);
  chmod(P("shared").c_str(), 01777);
  chmod(P("plain").c_str(), 0777);
  ASSERT_TRUE(AsNobody("mkdir " + P("theirs") + " && chmod 1777 " + P("theirs")));
  struct Case {
    const char* link;
    bool byNobody, followed;
  } cases[] = {
      {"shared/out.txt", true, false},   // planted by another: refused
      {"shared/mine.txt", false, true},  // our own link in the shared folder
      {"theirs/out.txt", true, true},    // the folder's owner made it
      {"plain/out.txt", true, true},     // no sticky shared folder: as the kernel does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    WriteFileBytes(P("victim"), "ours");
    if (c.byNobody) ASSERT_TRUE(AsNobody("ln -s " + P("victim") + " " + P(c.link)));
    else fs::create_symlink(P("victim"), dir / c.link);
    const std::string error = Written([&] { QMVWriteFileAtomically(P(c.link), "replaced"); });
    EXPECT_TRUE(fs::is_symlink(dir / c.link));
    EXPECT_EQ(ReadFileBytes(P("victim")), c.followed ? "replaced" : "ours");
    if (c.followed) EXPECT_EQ(error, "");
    else
      EXPECT_EQ(error, "cannot write " + P(c.link) + ": Permission denied (" + P(c.link) +
                           " is a link another user made in a shared folder)");
    EXPECT_EQ(Entries(fs::path(P(c.link)).parent_path()), 1u + (std::string(c.link) == "shared/mine.txt"));
  }
}

TEST_F(OutputTargetTest, AFileTheCallerCannotOpenForWritingIsRefused) {
  // Root opens anything: the writer is then nobody, in a child, in a folder
  // it may write (so only the file's own rights stand in the way).
  WriteFileBytes(P("readonly.txt"), "kept");
  chmod(P("readonly.txt").c_str(), 0444);
  WriteFileBytes(P("others.txt"), "kept");
  chmod(P("others.txt").c_str(), 0644);
  const bool root = geteuid() == 0;
  if (root && chown(P("readonly.txt").c_str(), kNobody, kNobody) != 0) FAIL() << "chown";
  std::vector<std::string> names = {"readonly.txt"};
  if (root) names.push_back("others.txt");  // root's file, nobody's write
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string expected = "cannot write " + P(name) + ": Permission denied";
    if (!root) {
      EXPECT_EQ(Written([&] { QMVWriteFileAtomically(P(name), "replaced"); }), expected);
    } else {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        _exit(Written([&] { QMVWriteFileAtomically(P(name), "replaced"); }) == expected ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_EQ(status, 0) << "nobody's write of " << name << " was not refused as expected";
    }
    EXPECT_EQ(ReadFileBytes(P(name)), "kept");
  }
  EXPECT_EQ(Entries(dir), 2u);
}

}  // namespace
