/*
 * Exercises the memory stream, the file stream and the string list on small fixed inputs, from the
 * read position and short reads to line breaks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVStringList.h"

using namespace qmv;

TEST(MemoryStream, ReadWriteSeekAndShortReads) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.Size(), 5);
  EXPECT_EQ(m.Position(), 5);
  m.SetPosition(1);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 4);  // as far as it can
  EXPECT_STREQ(buf, "ello");
  m.SetPosition(3);
  // Position 3 of 5 leaves two bytes, so asking for three raises, where Read would just return
  // fewer.
  EXPECT_THROW(m.ReadBuffer(buf, 3), EQMVError);
  // One before the end is position 4: the first "!" replaces the "o" and the second extends the
  // size to 6.
  m.Seek(-1, TSeekOrigin::soEnd);
  m.WriteBuffer("!!", 2);  // writing past the end grows the stream
  EXPECT_EQ(m.Bytes(), "hell!!");
}

TEST(FileStream, WritesReadsAndReportsMissingFiles) {
  const auto path = (std::filesystem::temp_directory_path() / "wordloom_stream_test.bin").string();
  // The explicit length keeps the embedded zero byte, at which a plain literal would end.
  WriteFileBytes(path, std::string("a\0b", 3));
  EXPECT_EQ(ReadFileBytes(path), std::string("a\0b", 3));
  {
    TFileStream f(path, TFileMode::fmOpenRead);
    EXPECT_EQ(f.Size(), 3);
  }
  std::remove(path.c_str());
  try {
    TFileStream f(path, TFileMode::fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EQMVError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + path + "\""), std::string::npos);
  }
}

TEST(StringList, TextSplitsAtEveryLineBreakKind) {
  TStringList l;
  l.SetText(u"a\r\nb\nc\rd");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[3], u"d");
  // Text ends each line with CR LF, the last one too, whatever breaks came in.
  EXPECT_EQ(l.Text(), u"a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(l.IndexOf(u"B"), 1);
  l.CaseSensitive = true;
  EXPECT_EQ(l.IndexOf(u"B"), -1);
}
