/*
 * Exercises the INI class first on text held in memory, then on names and values it must refuse,
 * and last through a file written by one object and read by another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/QMVError.h"
#include "platform/io/QMVIniFile.h"
#include "platform/io/QMVStream.h"

namespace qmv {
namespace {

TEST(IniFile, ReadsCaseInsensitivelyAndKeepsComments) {
  TQMVIniFile ini;
  // The byte order mark and the CRLF ends are accepted on input; GetText below returns neither.
  ini.SetText("\xEF\xBB\xBF; settings\r\n[QMVSettings]\r\nUnits = 3\r\n\r\n# note\r\nName=caf\xC3\xA9\r\n[Other]\nUnits=x\n");
  EXPECT_EQ(ini.ReadInteger(u"qmvsettings", u"UNITS", 1), 3);
  EXPECT_EQ(ini.ReadString(u"QMVSettings", u"Name", u""), u"caf\u00E9");
  EXPECT_EQ(ini.ReadInteger(u"Other", u"Units", 7), 7);  // not a number
  EXPECT_EQ(ini.ReadString(u"Missing", u"Units", u"d"), u"d");
  // The key matches despite its case and is changed in place: "Units = 3" becomes "Units=4", with
  // the file's spelling kept and the spaces dropped.
  ini.WriteString(u"QMVSettings", u"units", u"4");
  EXPECT_EQ(ini.GetText(), "; settings\n[QMVSettings]\nUnits=4\n\n# note\nName=caf\xC3\xA9\n[Other]\nUnits=x\n");
}

TEST(IniFile, RefusesNamesAndValuesThatWouldAddKeys) {
  TQMVIniFile ini;
  EXPECT_THROW(ini.WriteString(u"S", u"a=b", u"1"), EQMVError);
  EXPECT_THROW(ini.WriteString(u"S]", u"a", u"1"), EQMVError);
  // Written as it stands, the line break would start a new section on the next read.
  EXPECT_THROW(ini.WriteString(u"S", u"a", u"1\n[Evil]\nx=1"), EQMVError);
  // A refused write must not leave an empty section behind.
  EXPECT_FALSE(ini.SectionExists(u"S"));
}

TEST(IniFile, FileRoundTrip) {
  const auto path = (std::filesystem::temp_directory_path() / "wl_ini_roundtrip.ini").string();
  std::filesystem::remove(path);
  {
    TQMVIniFile ini(path);  // missing file: empty
    ini.WriteString(u"QMVSettings", u"SpellCheckerDictPath", u"/usr/share/hunspell");
    ini.WriteInteger(u"QMVSettings", u"Units", 2);
    ini.UpdateFile();
  }
  // A second object has to read the disk, so values held in the first cannot satisfy the checks.
  TQMVIniFile again(path);
  EXPECT_EQ(again.ReadString(u"QMVSettings", u"SpellCheckerDictPath", u""), u"/usr/share/hunspell");
  EXPECT_EQ(again.ReadInteger(u"QMVSettings", u"Units", 0), 2);
  again.DeleteKey(u"QMVSettings", u"Units");
  EXPECT_FALSE(again.ValueExists(u"QMVSettings", u"Units"));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qmv
