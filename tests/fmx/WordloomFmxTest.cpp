// The document component of libwordloom_fmx.so: the formats it reads and
// writes through the one format table built without DOC, protected
// packages and PDF, each refused before any file is made, and a metafile
// picture kept although the factory makes no metafiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "component/QMVFileFormats.h"
#include "component/QMVWordloom.h"
#include "document/editor/QMVLogEditor.h"
#include "package/XLSZipArchiveIntf.h"
#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"

namespace qmv {
namespace {
namespace fs = std::filesystem;

struct TempDir {
  fs::path dir;
  TempDir() {
    dir = fs::temp_directory_path() /
          ("wl_fmx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempDir() { fs::remove_all(dir); }
  UString operator/(const std::string& name) const { return U8((dir / name).string()); }
  bool Empty() const { return fs::is_empty(dir); }
};

std::string Sample() { return wltest::FixturePath("../../samples/sample.docx"); }

TEST(WordloomFmx, ReadsAndWritesItsFormatsTable) {
  TempDir d;
  TWordloomFmx w;
  w.LoadFromFile(U8(Sample()));
  const UString text = w.Editor()->FileText();
  ASSERT_FALSE(text.empty());
  // Written and read back as each format the table writes here.
  for (const char* ext : {"docx", "rtf", "html", "txt"}) {
    const UString name = d / (std::string("out.") + ext);
    w.SaveToFile(name);
    TWordloomFmx back;
    back.LoadFromFile(name);
    EXPECT_NE(back.Editor()->FileText().find(text.substr(0, 20)), UString::npos) << ext;
  }
  // OpenDocument text is read.
  TWordloomFmx odt;
  odt.LoadFromFile(U8(wltest::FixturePath("fuzz/odt_reader/seed-lists.odt")));
  EXPECT_FALSE(odt.Editor()->FileText().empty());
  // One table: DOC and PDF have rows, but neither a reader nor a writer.
  ASSERT_NE(QMVFileFormat(aftDOC), nullptr);
  EXPECT_EQ(QMVFileFormat(aftDOC)->Read, nullptr);
  EXPECT_EQ(QMVFileFormat(aftPDF)->Write, nullptr);
}

TEST(WordloomFmx, DocProtectedAndPdfAreRefusedBeforeAnyFileIsMade) {
  TempDir d;
  struct {
    std::string in;
    const char16_t* message;
  } loads[] = {
      {wltest::FixturePath("fuzz/doc_reader/simple-list.doc"), u"Do not know how to read file type DOC."},
      {wltest::FixturePath("crypto/standard.docx"), QMVProtectedRefusal},
      {wltest::FixturePath("crypto/agile.docx"), QMVProtectedRefusal},
  };
  for (const auto& c : loads) {
    TWordloomFmx w;
    w.OnPassword = [](UString& p) {
      p = u"Password1234_";
      return true;
    };
    const UString before = w.Editor()->FileText();
    try {
      w.LoadFromFile(U8(c.in));
      ADD_FAILURE() << c.in;
    } catch (const EQMVError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.in;
    }
    EXPECT_EQ(w.Editor()->FileText(), before);
  }
  TWordloomFmx w;
  w.LoadFromFile(U8(Sample()));
  EXPECT_THROW(w.SaveToFile(d / "out.pdf"), EQMVError);
  EXPECT_THROW(w.SaveToFile(d / "out.doc"), EQMVError);
  w.SetPassword(u"secret");
  try {
    w.SaveToFile(d / "out.docx");
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), QMVProtectedRefusal);
  }
  TMemoryStream s;
  EXPECT_THROW(w.SaveToStream(s, aftDOCX), EQMVError);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_TRUE(d.Empty());
  // Other formats have no password: they are written.
  w.SaveToFile(d / "out.rtf");
  EXPECT_TRUE(fs::exists(fs::path(ToUtf8(d / "out.rtf"))));
}

// The factory refuses metafiles: the picture keeps its bytes all the same
// and goes back into the saved package.
TEST(WordloomFmx, AMetafilePictureLoadsAndIsSavedBack) {
  WL_REQUIRE_CORPUS();
  const std::string in = wltest::CorpusDir() + "/pandoc/docx/image_with_textbox_caption.docx";
  TFileStream f(in, TFileMode::fmOpenRead);
  TXLSZipArchiveIntfStd zin;
  zin.LoadFromStream(f);
  const int64_t emfSize = zin.OpenStream(u"word/media/image1.emf")->Size();
  TWordloomFmx w;
  w.LoadFromFile(U8(in));
  TMemoryStream out;
  w.SaveToStream(out, aftDOCX);
  out.SetPosition(0);
  TXLSZipArchiveIntfStd zout;
  zout.LoadFromStream(out);
  int emfs = 0;
  for (int i = 0; i < zout.Count(); ++i) {
    const UString name = zout.Zip().GetItems(i).GetName();
    if (name.size() > 4 && name.substr(name.size() - 4) == u".emf") {
      ++emfs;
      EXPECT_EQ(zout.OpenStream(name)->Size(), emfSize);
    }
  }
  EXPECT_EQ(emfs, 1);
}

}  // namespace
}  // namespace qmv
