// The editor engine gives the document the command layer gives: the same
// scripts, run once through "dev edit" (the command layer with the edit
// recorder) and once through "dev engine" (the engine's entries), dump alike.
#include <gtest/gtest.h>

#include <string>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/QMVPlatformLayout.h"
#include "tools/wordloom/dev/EditScript.h"
#include "tools/wordloom/dev/EngineScript.h"

namespace {

std::string RunScript(bool AEngine, const std::string& AScript) {
  qmv::TQMVEventLoop loop(true);
  qmv::QMVInstallLinuxPlatform(&loop);
  qmv::QMVInstallLayoutPlatform();
  std::string out;
  try {
    if (AEngine) {
      wordloom::EngineScript s(loop);
      out = s.Run(AScript);
    } else {
      wordloom::EditScript s;
      out = s.Run(AScript);
    }
  } catch (const std::exception& e) {
    out = std::string("error: ") + e.what();
  }
  qmv::QMVUninstallLayoutPlatform();
  qmv::QMVUninstallLinuxPlatform();
  return out;
}

}  // namespace

TEST(EngineScript, GivesTheDocumentOfTheCommandLayer) {
  const char* const scripts[] = {
      "para Hello;caret 0.6;type  world;key VK_RETURN;type next;key ctrl+A;cmd qmcFormatBold",
      "para abc def;select 0.1 0.4;key ctrl+C;caret 0.8;key ctrl+V",
      "para abc;para def;para ghi;select 0.2 1.4;key VK_DELETE;undo",
      "para abc;para def;para ghi;select 0.2 1.4;key VK_RETURN;undo",
      "para abc;para defgh;select 1.4 0.2;type a;undo;redo",
      "para ab;para cd;caret 1.1;key VK_BACK;undo;key VK_BACK",
      "para hello world;caret 0.3;cmd qmcFormatBold;undo",
      "para one two;select 0.1 0.4;cmd qmcFormatFontSize 14.0;cmd qmcFormatParaCenter;undo;undo",
      "para before;table 2 1;caret 1/0/1/0.1;type xy;select 0.3 1/0/1/0.2;cmd qmcFormatItalic",
      "table 2 2;caret 0/1/1/0.1;type cell;key VK_TAB;type next;undo;undo",
      "para a b a b;find a;findselect;replace X;undo",
      "para a b a b;replaceall a XY;undo",
      "para tracked;track on;caret 0.3;type ins;key VK_BACK;undo",
      // (Keys that move by rows are left out: the command layer alone has no layout.)
      "para list;cmd qmcFormatParaBullet;caret 0.5;key VK_RETURN;type two;undo;undo",
      "para abc;caret 0.2;type XY;undo;undo;redo;redo",
  };
  for (const char* s : scripts) EXPECT_EQ(RunScript(true, s), RunScript(false, s)) << s;
}

TEST(EngineScript, EngineLines) {
  EXPECT_EQ(RunScript(true, "type ab;counters reset;type c;counters"), "counters updateui=1 paginate=1 paint=1 paintscreen=0\ncounters pages=1 work=2 full=2\n0: \"abc\"\ncaret 0.4\n");
  EXPECT_EQ(RunScript(true, "zoom 0;dump nothing"), "error: Unknown dump: nothing");
  EXPECT_EQ(RunScript(true, "down 10 10;move 20 20 shift;up 20 20;advance 800;type x"), "0: \"x\"\ncaret 0.2\n");
}
