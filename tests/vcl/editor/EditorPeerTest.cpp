// Scripted sessions through the editor engine on real DOCX files (type,
// bold, delete, Enter, undo), saved as DOCX and as RTF: LibreOffice's text
// of each saved file must equal the engine's own text of the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "tests/formats/rtf/RtfPeer.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"
#include "vcl/editor/QMVEditor.h"

using namespace qmv;
namespace fs = std::filesystem;

TEST(EditorPeer, SavedSessionsReadTheSameInLibreOffice) {
  const std::string corpus = wltest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  if (wltest::OfficeProgram().empty()) GTEST_SKIP() << "no LibreOffice";
  const char* const names[] = {"inline_formatting", "lists", "tables", "headers", "links", "block_quotes"};
  const std::string dir = wltest::PeerCacheDir("editor-sessions");
  fs::create_directories(dir);
  QMVInstallLinuxPlatform();
  std::vector<std::string> saved;
  std::map<std::string, std::string> ours;
  for (const char* name : names) {
    const std::string in = corpus + "/pandoc/docx/" + name + ".docx";
    if (!fs::exists(in)) continue;
    TQMVErrorManager errors;
    TQMVGDIFixed gdi(96);
    gdi.SetSize(800, 1000);
    TQMVSysOptions options;
    options.SetUndoEnabled(true);
    TQMVArea area(0, 0, 799, 999);
    TQMVEditor e(&errors, &gdi, &options, &area);
    e.LoadFromFile(U8(in));
    for (char c : std::string("Typed ")) e.KeyPress(static_cast<char16_t>(c));
    e.CommandUI(qmcSelectWordLeft);
    e.CommandUI(qmcFormatBold);
    e.CommandUI(qmcMoveEndOfDoc);
    e.CommandUI(qmcDelCharLeft);
    e.CommandUI(qmcControlNewPara);
    for (char c : std::string("last line")) e.KeyPress(static_cast<char16_t>(c));
    e.CommandUI(qmcControlUndo);  // the "e" of "line"
    const std::string text = wltest::NormalizeSpace(wltest::PlainText(e.MainDoc()->Paras()));
    for (const char* ext : {".docx", ".rtf"}) {
      const std::string out = dir + "/" + name + ext;
      // Saved afresh each run: the cache holds LibreOffice's text only while
      // it is newer than the file.
      e.SaveToFile(U8(out), true);
      saved.push_back(out);
      ours[out] = text;
    }
  }
  QMVUninstallLinuxPlatform();
  ASSERT_FALSE(saved.empty());
  std::string why;
  const auto texts = wltest::OfficeTexts(saved, dir, &why);
  if (texts.empty()) GTEST_SKIP() << "LibreOffice peer: " << why;
  for (const std::string& f : saved) {
    const auto it = texts.find(f);
    ASSERT_NE(it, texts.end()) << f;
    EXPECT_EQ(wltest::NormalizeSpace(wltest::DropListLabels(it->second)), ours[f]) << f;
  }
}
