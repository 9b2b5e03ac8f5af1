#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"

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

TEST(FileStream, RefusesAFolder) {
  try {
    TFileStream f(fs::temp_directory_path().string(), TFileMode::fmOpenRead);
    FAIL() << "a folder opened as a file";
  } catch (const EQMVError& e) {
    EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
  }
}

}  // namespace
