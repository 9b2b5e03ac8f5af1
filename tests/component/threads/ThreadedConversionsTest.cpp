// Corpus documents converted on 8 threads at once, each with a component of
// its own, give what one thread gives: text, DOCX, RTF, HTML, PDF and the
// first pages as PNG, and the same errors for files that cannot be read.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/component/threads/Conversions.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using threadtest::TOutputs;

namespace {

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("wl_threads_" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
};

void ExpectSame(const std::string& AFile, const TOutputs& AOne, const TOutputs& AMany) {
  const std::string name = fs::path(AFile).filename().string();
  EXPECT_EQ(AOne.Error, AMany.Error) << name;
  const struct {
    const char* what;
    const std::string& one;
    const std::string& many;
  } outputs[] = {{"text", AOne.Text, AMany.Text},
                 {"DOCX", AOne.Docx, AMany.Docx},
                 {"RTF", AOne.Rtf, AMany.Rtf},
                 {"HTML", AOne.Html, AMany.Html},
                 {"PDF text", AOne.PdfText, AMany.PdfText}};
  for (const auto& o : outputs)
    EXPECT_TRUE(o.one == o.many) << name << " " << o.what << " differs " << threadtest::FirstDifference(o.one, o.many);
  EXPECT_EQ(AOne.PdfPages, AMany.PdfPages) << name;
  ASSERT_EQ(AOne.Png.size(), AMany.Png.size()) << name;
  for (size_t i = 0; i < AOne.Png.size(); ++i) EXPECT_TRUE(AOne.Png[i] == AMany.Png[i]) << name << " page " << i + 1;
}

}  // namespace

TEST(ThreadedConversions, EightThreadsGiveWhatOneThreadGives) {
  WL_REQUIRE_CORPUS();
  Scratch scratch;
  const std::vector<std::string> files = threadtest::CorpusSample(15);
  ASSERT_GE(files.size(), 50u);
  std::vector<TOutputs> one(files.size()), many(files.size());
  fs::create_directories(scratch.dir / "one");
  for (size_t i = 0; i < files.size(); ++i) one[i] = threadtest::ConvertAll(files[i], (scratch.dir / "one").string());
  // Each thread takes the next file; the files of a thread, and the order
  // they run in, change from run to run.
  fs::create_directories(scratch.dir / "many");
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (size_t i; (i = next++) < files.size();)
        many[i] = threadtest::ConvertAll(files[i], (scratch.dir / "many").string());
    });
  for (auto& t : threads) t.join();
  int converted = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    ExpectSame(files[i], one[i], many[i]);
    if (one[i].Error.empty()) ++converted;
  }
  // Most of the sample converts; the rest fail alike on every thread.
  EXPECT_GE(converted, static_cast<int>(files.size()) * 3 / 4);
}
