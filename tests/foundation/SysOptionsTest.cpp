#include <gtest/gtest.h>

#include "foundation/QMVSysOptions.h"

namespace qmv {
namespace {

TEST(SysOptions, DefaultsAndUnitTexts) {
  TQMVSysOptions o;
  EXPECT_EQ(o.Units(), asoduCentimeters);
  EXPECT_EQ(o.UnitsShortStr(), u"cm");
  EXPECT_EQ(o.DefaultFilename(), u"Document1.docx");
  EXPECT_EQ(o.TextHighlightFootnotesColor(), 0xFF0000u);
  struct Case {
    TQMVSysOptDistUnit unit;
    double pt;
    const char16_t* text;
    double scale;
  };
  const Case cases[] = {{asoduPoints, 72, u"72.0 pt", 1},          {asoduCentimeters, 72, u"2.54 cm", 2.54 / 72},
                        {asoduMillimeters, 72, u"25.4 mm", 25.4 / 72}, {asoduInches, 72, u"1.00 ln", 1.0 / 72},
                        {asoduPicas, 24, u"2.0 pc", 1.0 / 12}};
  for (const auto& c : cases) {
    o.SetUnits(c.unit);
    EXPECT_EQ(o.ValToUnitStr(c.pt, true), c.text);
    EXPECT_NEAR(o.UnitStrToVal(c.text), c.pt, 1e-9);
    EXPECT_DOUBLE_EQ(o.GetUnitScaleValue(), c.scale);
  }
  o.SetUnits(asoduPicas);
  EXPECT_DOUBLE_EQ(o.UnitToVal(1), 12);
}

TEST(SysOptions, LocaleSeparatorAndBadNumbers) {
  TQMVSysOptions o;
  TQMVFormatSettings fs;
  fs.DecimalSeparator = u',';
  o.SetFormatSettings(fs);
  EXPECT_EQ(o.ValToUnitStr(72, true), u"2,54 cm");
  EXPECT_NEAR(o.UnitStrToVal(u"  2,54 cm"), 72, 1e-9);
  EXPECT_NEAR(o.UnitStrToVal(u"-2,54"), -72, 1e-9);  // the minus sign survives
  EXPECT_EQ(o.UnitStrToVal(u""), 0);
  EXPECT_EQ(o.UnitStrToVal(u"1,2,3"), 0);
}

TEST(SysOptions, IniRoundTripAndRangeCheck) {
  TQMVSysOptions o;
  o.Load(u"QMVSettings");  // no INI file: nothing changes
  EXPECT_EQ(o.Units(), asoduCentimeters);
  TQMVIniFile ini;
  o.SetIniFile(&ini);
  o.SetSpellCheckerDLLPath(u"/opt/lib/libspell.so");
  o.SetSpellCheckerDictPath(u"/usr/share/hunspell");
  o.SetSpellSelectedLanguage(u"en_GB");
  o.SetUnits(asoduInches);
  o.SetUndoEnabled(false);
  o.Save(u"QMVSettings");
  EXPECT_EQ(ini.GetText(),
            "[QMVSettings]\nSpellCheckerDLLPath=/opt/lib/libspell.so\nSpellCheckerDictPath=/usr/share/hunspell\n"
            "SpellSelectedLanguage=en_GB\nUnits=3\n");
  TQMVSysOptions back;
  back.SetIniFile(&ini);
  back.Load(u"QMVSettings");
  EXPECT_EQ(back.SpellCheckerDLLPath(), u"/opt/lib/libspell.so");
  EXPECT_EQ(back.SpellSelectedLanguage(), u"en_GB");
  EXPECT_EQ(back.Units(), asoduInches);
  EXPECT_TRUE(back.UndoEnabled());  // not persisted
  for (const char* units : {"Units=5", "Units=-1", "Units=99999999999", "Units=cm"}) {
    ini.SetText(std::string("[QMVSettings]\n") + units + "\n");
    back.SetUnits(asoduPoints);
    back.Load(u"QMVSettings");
    EXPECT_EQ(back.Units(), asoduCentimeters) << units;
    EXPECT_EQ(back.SpellCheckerDictPath(), u"");
  }
}

TEST(SysOptions, AssignSkipsSpellCheckerSettings) {
  TQMVSysOptions a, b;
  a.SetSpellCheckerDLLPath(u"x");
  a.SetUnits(asoduMillimeters);
  a.SetGraphicCanCrop(false);
  a.SpellLanguages().Add(u"de_DE");
  b.Assign(a);
  EXPECT_EQ(b.SpellCheckerDLLPath(), u"");
  EXPECT_EQ(b.Units(), asoduMillimeters);
  EXPECT_FALSE(b.GraphicCanCrop());
  EXPECT_EQ(b.SpellLanguages().Count(), 0);
}

}  // namespace
}  // namespace qmv
