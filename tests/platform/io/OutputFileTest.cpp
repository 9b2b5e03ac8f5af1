#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"
#include "platform/io/QMVTempFiles.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

struct OutputFileTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wl_output_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Names in the folder other than those given: temporary files left behind.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
  std::string P(const char* name) const { return (dir / name).string(); }
  std::string ReadBytes(const char* name) const { return ReadFileBytes(P(name)); }
};

TEST_F(OutputFileTest, AppearsOnlyWhenCommittedAndLeavesNothingOnFailure) {
  WriteFileBytes(P("out.txt"), "old");
  {
    TQMVOutputFile f(P("out.txt"));
    f.Append("new bytes");
    EXPECT_EQ(ReadFileBytes(P("out.txt")), "old");  // not before the rename
  }  // dropped without Commit: the old file stays, the temporary one goes
  EXPECT_EQ(ReadFileBytes(P("out.txt")), "old");
  EXPECT_EQ(Entries(), 1u);

  QMVWriteFileAtomically(P("out.txt"), std::string(200000, 'x'));  // beyond one block
  EXPECT_EQ(ReadFileBytes(P("out.txt")), std::string(200000, 'x'));

  fs::create_directory(dir / "folder");
  try {
    QMVWriteFileAtomically(P("folder"), "x");
    FAIL() << "a folder was replaced";
  } catch (const EQMVError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot replace " + P("folder") + ": Is a directory");
  }
  EXPECT_EQ(Entries(), 2u);
  try {
    QMVWriteFileAtomically(P("no/such/x.txt"), "x");
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot create a file beside " + P("no/such/x.txt") + ": No such file or directory");
  }
}

TEST_F(OutputFileTest, KeepsPermissionsAndWritesThroughLinks) {
  WriteFileBytes(P("secret.txt"), "old");
  chmod(P("secret.txt").c_str(), 0600);
  fs::create_symlink("secret.txt", dir / "link.txt");
  QMVWriteFileAtomically(P("link.txt"), "new");
  struct stat st;
  ASSERT_EQ(lstat(P("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(P("secret.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFileBytes(P("secret.txt")), "new");

  // A new file gets what the umask allows, not mkstemp's 0600.
  const mode_t mask = umask(022);
  QMVWriteFileAtomically(P("fresh.txt"), "x");
  umask(mask);
  ASSERT_EQ(stat(P("fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  // setuid and setgid never pass to new content; the other bits do.
  WriteFileBytes(P("tool"), "old");
  ASSERT_EQ(chmod(P("tool").c_str(), 06755), 0);
  QMVWriteFileAtomically(P("tool"), "new");
  ASSERT_EQ(stat(P("tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);

  // A loop of links is refused and left as it was.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  try {
    QMVWriteFileAtomically(P("loop-a"), "x");
    FAIL() << "a loop of links was replaced";
  } catch (const EQMVError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + P("loop-a") + ": Too many levels of symbolic links");
  }
  EXPECT_TRUE(fs::is_symlink(dir / "loop-a"));
  EXPECT_TRUE(fs::is_symlink(dir / "loop-b"));
}

TEST_F(OutputFileTest, ConcurrentWritersUseTheirOwnTemporaryFiles) {
  // A link planted where a fixed temporary name would be is never followed.
  fs::create_symlink(P("victim"), dir / "out.png.tmp");
  TQMVOutputFile a(P("out.png")), b(P("out.png"));
  a.Append("a");
  b.Append("b");
  a.Commit();
  b.Commit();
  EXPECT_EQ(ReadFileBytes(P("out.png")), "b");
  EXPECT_FALSE(fs::exists(dir / "victim"));
}

TEST_F(OutputFileTest, SetReplacesAllTargetsOrNone) {
  WriteFileBytes(P("p-1.png"), "old 1");
  fs::create_directory(dir / "p-3.png");  // the last rename fails
  {
    TQMVOutputFileSet set;
    for (const char* n : {"p-1.png", "p-2.png", "p-3.png"}) set.Add(P(n)).Append("new");
    EXPECT_THROW(set.Commit(), EQMVError);
  }
  EXPECT_EQ(ReadFileBytes(P("p-1.png")), "old 1");
  EXPECT_FALSE(fs::exists(dir / "p-2.png"));
  EXPECT_EQ(Entries(), 2u);

  fs::remove(dir / "p-3.png");
  TQMVOutputFileSet set;
  for (const char* n : {"p-1.png", "p-2.png"}) set.Add(P(n)).Append("new");
  set.Commit();
  EXPECT_EQ(ReadFileBytes(P("p-1.png")), "new");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(OutputFileTest, FolderJoinsTheSetAndReplacesTheOldOneWhole) {
  fs::create_directory(dir / "page_files");
  WriteFileBytes(P("page_files/Pict9.png"), "old");
  WriteFileBytes(P("page.html"), "old page");
  {
    TQMVOutputFileSet set;
    set.Add(P("page.html")).Append("new page");
    set.Folder(P("page_files")).Add("Pict1.png", "new");
    EXPECT_THROW(set.Folder(P("page_files")).Add("../escape", "x"), EQMVError);
    set.Commit();
  }
  EXPECT_EQ(ReadBytes("page.html"), "new page");
  EXPECT_EQ(ReadBytes("page_files/Pict1.png"), "new");
  EXPECT_FALSE(fs::exists(dir / "page_files" / "Pict9.png"));
  EXPECT_EQ(Entries(), 2u);

  // The page's rename fails: the old folder is back, the new one gone.
  fs::create_directory(dir / "taken.html");
  fs::create_directory(dir / "taken_files");
  WriteFileBytes(P("taken_files/Pict1.png"), "old");
  {
    TQMVOutputFileSet set;
    set.Add(P("taken.html")).Append("x");
    set.Folder(P("taken_files")).Add("Pict1.png", "new");
    EXPECT_THROW(set.Commit(), EQMVError);
  }
  EXPECT_EQ(ReadBytes("taken_files/Pict1.png"), "old");
  EXPECT_EQ(Entries(), 4u);
  // A set dropped before its commit leaves nothing.
  {
    TQMVOutputFileSet set;
    set.Add(P("never.html")).Append("x");
    set.Folder(P("never_files")).Add("Pict1.png", "x");
  }
  EXPECT_EQ(Entries(), 4u);
}

TEST_F(OutputFileTest, ASignalRemovesTheTemporaryNames) {
  // In a child, so the signal ends only it: a file and a folder in the
  // making, then SIGTERM; the child dies of it and leaves nothing.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    QMVRemoveTempFilesOnSignals();
    TQMVOutputFileSet set;
    set.Add(P("out.html")).Append("page");
    set.Folder(P("out_files")).Add("Pict1.png", "x");
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(Entries(), 0u);
}

TEST(FileStream, RefusesAFolder) {
  try {
    TFileStream f(fs::temp_directory_path().string(), TFileMode::fmOpenRead);
    FAIL() << "a folder opened as a file";
  } catch (const EQMVError& e) {
    EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
  }
}

}  // namespace
