// The command vocabulary: values, classes, names and the key map.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "document/commands/QMVKeys.h"

using namespace qmv;

namespace {

// One row of the lookup table: Shift is the complete set of modifiers held, not a mask of those
// that must at least be present.
struct KeyCase {
  uint16_t Key;
  TShiftState Shift;
  TQMVCommand Expected;
};

// The lookup compares the whole shift state, so an extra modifier selects another command or none
// at all. With 'B', Ctrl gives bold, Ctrl+Alt gives a bullet, and Ctrl+Shift gives qmcNone instead
// of falling back to the Ctrl entry. The letters are the uppercase codes, with Shift reported
// separately in the state.
TEST(KeyMap, ExactShiftStateFirstMatch) {
  const KeyCase cases[] = {
      {'B', ssCtrl, qmcFormatBold},
      {'B', ssCtrl | ssAlt, qmcControlBullet},
      {'B', ssCtrl | ssShift, qmcNone},
      {'B', ssNone, qmcNone},
      {VK_LEFT, ssNone, qmcMoveCharLeft},
      {VK_LEFT, ssLeft, qmcNone},  // a held mouse button defeats every entry
      {VK_LEFT, ssShift, qmcSelectCharLeft},
      {VK_LEFT, ssCtrl | ssShift, qmcSelectWordLeft},
      {VK_RETURN, ssNone, qmcControlNewPara},
      {VK_RETURN, ssCtrl, qmcControlPageBreak},
      {VK_RETURN, ssShift, qmcControlLineBreak},
      {VK_DELETE, ssNone, qmcDelAtCaret},  // not qmcDelCharRight
      {VK_BACK, ssCtrl, qmcDelWordLeft},
      {'R', ssCtrl, qmcFormatParaRight},
      {'R', ssCtrl | ssShift, qmcControlMacroRecord},
      {VK_PRIOR, ssCtrl, qmcMoveTopOfNextPg},
      {VK_NEXT, ssCtrl, qmcMoveTopOfPrevPg},
      {VK_PRIOR, ssCtrl | ssAlt, qmcMoveTopOfWindow},
      {VK_ADD, ssCtrl, qmcFormatIncFont},
      {VK_OEM_PLUS, ssCtrl, qmcFormatIncFont},
      {VK_OEM_MINUS, ssCtrl, qmcFormatDecFont},
      {'0', ssCtrl, qmcFormatCHPX},
      {'9', ssCtrl, qmcSelectPara},
      {'F', ssCtrl, qmcExternalFind},
      {'F', ssCtrl | ssAlt, qmcInsertFootnote},
      {VK_F7, ssNone, qmcExternalSpellCheckWords},
      {VK_F7, ssCtrl, qmcControlSpellSheckAll},
      {VK_F11, ssNone, qmcControl_F11},
      {VK_F11, ssDouble, qmcNone},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeyToCommand(c.Key, c.Shift), c.Expected)
        << "key " << c.Key << " shift " << c.Shift << " wants " << ToUtf8(CommandName(c.Expected));
}

TEST(KeyMap, EveryEntryIsReachableAndExecutable) {
  // 83 entries; no key/shift pair twice (a later one could never be reached),
  // and every command named by a key belongs to a command class.
  EXPECT_EQ(NavKeysMapCount, 83);
  // insert() reports through its second member whether the pair was new, so a repeated key and
  // shift combination fails at the index of the later entry.
  std::set<std::pair<uint16_t, TShiftState>> seen;
  for (int i = 0; i < NavKeysMapCount; ++i) {
    const TQMVKeyMapEntry& e = NavKeysMap[i];
    EXPECT_TRUE(seen.insert({e.Key, e.Shift}).second) << "entry " << i;
    // A first-match lookup must come back to this entry's own command. An earlier duplicate naming
    // a different command would fail here too, while one naming the same command is caught only by
    // the set.
    EXPECT_EQ(KeyToCommand(e.Key, e.Shift), e.Cmd);
    EXPECT_NE(CommandClass(e.Cmd), qmccUnknown) << ToUtf8(CommandName(e.Cmd));
  }
}

// Pins the numbers themselves, so renumbering shows up even though code using the names still
// compiles. The move block closes at 85 and the format block opens at 88, which leaves 86 and 87
// between the two; the Classes test expects no class for them.
TEST(CommandVocabulary, ValuesOfBlockBounds) {
  const std::pair<TQMVCommand, int> values[] = {
      {qmcNoneStart, 0},          {qmcExternalStart, 4},    {qmcControlStart, 18},
      {qmcFindReplaceStart, 44},  {qmcMoveStart, 51},       {qmcMoveEnd, 85},
      {qmcMoveBeginningOfPara, 86}, {qmcMoveEndOfPara, 87}, {qmcFormatStart, 88},
      {qmcFormatCHPXEnd, 105},    {qmcFormatPAPX, 106},     {qmcFormatEnd, 132},
      {qmcClipboardStart, 133},   {qmcSelectStart, 139},    {qmcDeleteStart, 166},
      {qmcInsertStart, 176},      {qmcTableStart, 196},     {qmcLayoutStart, 210},
      {qmcGraphicStart, 213},     {qmcRevisionStart, 269},  {qmcSettingStart, 282},
      {qmcSettingEnd, 293},
  };
  for (auto [cmd, v] : values) EXPECT_EQ(static_cast<int>(cmd), v) << ToUtf8(CommandName(cmd));
}

// Block bounds are exclusive: 4 and 17 have no class while 5 and 16 are external, and the layout
// block holds the single value 211 between 210 and 212. Values past the last bound, such as 294
// and 65535, must also give qmccUnknown, so the function has to accept numbers that name no
// command.
TEST(CommandVocabulary, Classes) {
  // The first member is int so that plain numbers and command names can share one table; the loop
  // casts them back.
  const std::pair<int, TQMVCommandClass> cases[] = {
      {0, qmccUnknown},   {1, qmccNone},       {qmcMoveCurrent, qmccNone}, {3, qmccUnknown},
      {4, qmccUnknown},   {5, qmccExternal},   {16, qmccExternal},         {17, qmccUnknown},
      {19, qmccControl},  {42, qmccControl},   {qmcFindNext, qmccUnknown}, {52, qmccMove},
      {qmcMoveRelative, qmccMove}, {qmcMoveEnd, qmccUnknown}, {86, qmccUnknown}, {87, qmccUnknown},
      {89, qmccFormat},   {qmcFormatCHPXEnd, qmccFormat}, {131, qmccFormat}, {132, qmccUnknown},
      {134, qmccClipboard}, {137, qmccClipboard}, {140, qmccSelect}, {164, qmccSelect},
      {167, qmccDelete},  {174, qmccDelete},   {177, qmccInsert},  {194, qmccInsert},
      {197, qmccTable},   {208, qmccTable},    {210, qmccUnknown}, {211, qmccLayout},
      {212, qmccUnknown}, {214, qmccGraphic},  {267, qmccGraphic}, {270, qmccRevision},
      {280, qmccRevision}, {283, qmccSetting}, {292, qmccSetting}, {293, qmccUnknown},
      {294, qmccUnknown}, {65535, qmccUnknown},
  };
  for (auto [v, cls] : cases)
    EXPECT_EQ(CommandClass(static_cast<TQMVCommand>(v)), cls) << "value " << v;
}

// Finds the bounds by the ending of their names, so a newly added block is covered without
// extending a list here. A real command whose name happens to end in Start or End needs an
// exception below.
TEST(CommandVocabulary, SentinelsHaveNoClass) {
  for (int v = 0; v < QMVCommandCount; ++v) {
    UString name = CommandName(static_cast<TQMVCommand>(v));
    bool sentinel = name.ends_with(u"Start") || name.ends_with(u"End");
    // qmcMoveRevisionEnd is a revision move, and the character and paragraph
    // sub-block bounds of the format block lie inside its class range.
    if (name == u"qmcMoveRevisionEnd" || name == u"qmcFormatCHPXEnd" || name == u"qmcFormatPAPXEnd") sentinel = false;
    if (sentinel) {
      EXPECT_EQ(CommandClass(static_cast<TQMVCommand>(v)), qmccUnknown) << ToUtf8(name);
    }
  }
}

// The bounds of both sub-blocks are excluded here, although CommandClass counts qmcFormatCHPXEnd
// as a format command. A caller therefore can't use the class alone to tell character properties
// from paragraph properties.
TEST(CommandVocabulary, PropertyKinds) {
  EXPECT_FALSE(CommandIsCHPX(qmcFormatCHPX));
  EXPECT_TRUE(CommandIsCHPX(qmcFormatFontName));
  EXPECT_TRUE(CommandIsCHPX(qmcFormatIncFont));
  EXPECT_FALSE(CommandIsCHPX(qmcFormatCHPXEnd));
  EXPECT_FALSE(CommandIsPAPX(qmcFormatPAPX));
  EXPECT_TRUE(CommandIsPAPX(qmcFormatParaColor));
  EXPECT_TRUE(CommandIsPAPX(qmcFormatRemoveBulletNumbering));
  EXPECT_FALSE(CommandIsPAPX(qmcFormatPAPXEnd));
}

// Going from value to name and back works only if each value below QMVCommandCount has a name of
// its own: two values sharing one would both come back as the same command.
TEST(CommandVocabulary, NamesRoundTrip) {
  for (int v = 0; v < QMVCommandCount; ++v) {
    auto cmd = static_cast<TQMVCommand>(v);
    EXPECT_EQ(CommandFromName(CommandName(cmd)), cmd);
  }
  // These spellings are the names the lookup knows, so tidying them in one place only would break
  // the match.
  EXPECT_EQ(CommandName(qmcGraphiOuterMargLeft), u"qmcGraphiOuterMargLeft");
  EXPECT_EQ(CommandName(qmcControlSpellSheckAll), u"qmcControlSpellSheckAll");
  EXPECT_FALSE(CommandFromName(u"qmcformatbold").has_value());
  EXPECT_EQ(CommandName(static_cast<TQMVCommand>(294)), u"");
  EXPECT_EQ(VirtualKeyFromName(u"VK_RETURN"), VK_RETURN);
  EXPECT_EQ(VirtualKeyFromName(u"B"), 'B');
  // Lowercase is refused because virtual key codes for letters equal the uppercase characters; the
  // code of 'b' (0x62) belongs to a numeric keypad key.
  EXPECT_FALSE(VirtualKeyFromName(u"b").has_value());
  EXPECT_FALSE(VirtualKeyFromName(u"VK_NOPE").has_value());
}

}  // namespace
