// The command vocabulary's classification, names and key map.
#include "document/commands/QMVKeys.h"

#include <iterator>

namespace qmv {

namespace {

// Built from the command list by stringizing each entry behind a u prefix, so an entry Foo becomes
// u"Foo". The index into this table is taken as the command's value, so the list has to stay in
// value order without gaps, or names and commands drift apart.
constexpr const char16_t* kCommandNames[] = {
#define QMV_COMMAND_NAME(Name) u## #Name,
    QMV_COMMAND_LIST(QMV_COMMAND_NAME)
#undef QMV_COMMAND_NAME
};
// Catches a list whose length differs from the command count. It compares sizes only, so two
// entries swapped in the list would still compile.
static_assert(std::size(kCommandNames) == QMVCommandCount);

// Modifier sets are compared as whole values on lookup, so a combination needs its own constant
// and is not covered by the rows for its parts.
constexpr TShiftState kCtrlAlt = ssCtrl | ssAlt;
constexpr TShiftState kCtrlShift = ssCtrl | ssShift;

// Classes by value range; both bounds inclusive here, chosen so that the
// block sentinels fall outside every range.
struct TClassRange {
  int First, Last;
  TQMVCommandClass Class;
};
// The bounds are plain numbers, not enumerators, so renumbering commands means adjusting them here
// as well. The ranges are ascending and disjoint, so a value belongs to at most one class. A value
// in a gap, such as 17 or 43, belongs to none.
constexpr TClassRange kClassRanges[] = {
    {1, 2, qmccNone},         {5, 16, qmccExternal},     {19, 42, qmccControl},
    {52, 84, qmccMove},       {89, 131, qmccFormat},     {134, 137, qmccClipboard},
    {140, 164, qmccSelect},   {167, 174, qmccDelete},    {177, 194, qmccInsert},
    {197, 208, qmccTable},    {211, 211, qmccLayout},    {214, 267, qmccGraphic},
    {270, 280, qmccRevision}, {283, 292, qmccSetting},
};

struct TKeyName {
  const char16_t* Name;
  uint16_t Key;
};
// Holds the named keys that the key map below uses. A further named key added to that map also
// needs a row here before it can be looked up by name; letters and digits need none.
constexpr TKeyName kKeyNames[] = {
    {u"VK_BACK", VK_BACK},       {u"VK_TAB", VK_TAB},          {u"VK_RETURN", VK_RETURN},
    {u"VK_ESCAPE", VK_ESCAPE},   {u"VK_SPACE", VK_SPACE},      {u"VK_PRIOR", VK_PRIOR},
    {u"VK_NEXT", VK_NEXT},       {u"VK_END", VK_END},          {u"VK_HOME", VK_HOME},
    {u"VK_LEFT", VK_LEFT},       {u"VK_UP", VK_UP},            {u"VK_RIGHT", VK_RIGHT},
    {u"VK_DOWN", VK_DOWN},       {u"VK_DELETE", VK_DELETE},    {u"VK_ADD", VK_ADD},
    {u"VK_SUBTRACT", VK_SUBTRACT}, {u"VK_F3", VK_F3},          {u"VK_F5", VK_F5},
    {u"VK_F7", VK_F7},           {u"VK_F9", VK_F9},            {u"VK_F10", VK_F10},
    {u"VK_F11", VK_F11},         {u"VK_OEM_PLUS", VK_OEM_PLUS}, {u"VK_OEM_MINUS", VK_OEM_MINUS},
};

}  // namespace

// Letters and digits stand for their own virtual key codes, which equal the uppercase ASCII
// characters. Each key and modifier pair occurs once, so row order does not affect the result; a
// duplicate added later would be shadowed by the earlier row. Several keys may share a command, as
// VK_ADD and VK_OEM_PLUS do for qmcFormatIncFont.
const TQMVKeyMapEntry NavKeysMap[] = {
    {VK_ESCAPE, ssNone, qmcControlEscape},
    {VK_RETURN, ssNone, qmcControlNewPara},
    {VK_RETURN, ssCtrl, qmcControlPageBreak},
    {VK_RETURN, ssShift, qmcControlLineBreak},
    {VK_TAB, ssNone, qmcControlTab},
    {VK_TAB, ssShift, qmcControlShiftTab},
    {'B', kCtrlAlt, qmcControlBullet},
    {'Z', ssCtrl, qmcControlUndo},
    {'P', kCtrlShift, qmcControlMacroPlay},
    {'R', kCtrlShift, qmcControlMacroRecord},
    {VK_LEFT, ssNone, qmcMoveCharLeft},
    {VK_RIGHT, ssNone, qmcMoveCharRight},
    {VK_LEFT, ssCtrl, qmcMoveWordLeft},
    {VK_RIGHT, ssCtrl, qmcMoveWordRight},
    {VK_UP, ssCtrl, qmcMoveParaUp},
    {VK_DOWN, ssCtrl, qmcMoveParaDown},
    {VK_UP, ssNone, qmcMoveLineUp},
    {VK_DOWN, ssNone, qmcMoveLineDown},
    {VK_END, ssNone, qmcMoveEndOfLine},
    {VK_HOME, ssNone, qmcMoveBeginningOfLine},
    {VK_PRIOR, kCtrlAlt, qmcMoveTopOfWindow},
    {VK_NEXT, kCtrlAlt, qmcMoveEndOfWindow},
    {VK_PRIOR, ssNone, qmcMovePgUp},
    {VK_NEXT, ssNone, qmcMovePgDown},
    // Ctrl+PageUp names the next page and Ctrl+PageDown the previous one;
    // both commands are ignored by the caret moves, so the pairing is kept.
    {VK_PRIOR, ssCtrl, qmcMoveTopOfNextPg},
    {VK_NEXT, ssCtrl, qmcMoveTopOfPrevPg},
    {VK_END, ssCtrl, qmcMoveEndOfDoc},
    {VK_HOME, ssCtrl, qmcMoveBeginningOfDoc},
    {VK_F5, ssCtrl, qmcMoveLastLocation},
    {'F', ssCtrl, qmcExternalFind},
    {'H', ssCtrl, qmcExternalReplace},
    {VK_F3, ssNone, qmcExternalFindNext},
    {VK_F7, ssNone, qmcExternalSpellCheckWords},
    {'B', ssCtrl, qmcFormatBold},
    {'I', ssCtrl, qmcFormatItalic},
    {'U', ssCtrl, qmcFormatUnderline},
    {VK_ADD, ssCtrl, qmcFormatIncFont},
    {VK_OEM_PLUS, ssCtrl, qmcFormatIncFont},
    {VK_SUBTRACT, ssCtrl, qmcFormatDecFont},
    {VK_OEM_MINUS, ssCtrl, qmcFormatDecFont},
    {'0', ssCtrl, qmcFormatCHPX},
    {VK_SPACE, ssCtrl, qmcFormatClearAllChar},
    {'L', ssCtrl, qmcFormatParaLeft},
    {'E', ssCtrl, qmcFormatParaCenter},
    {'R', ssCtrl, qmcFormatParaRight},
    {'J', ssCtrl, qmcFormatParaJustify},
    {'M', ssCtrl, qmcFormatParaIncIndentLeft},
    {'M', kCtrlShift, qmcFormatParaDecIndentLeft},
    {'T', ssCtrl, qmcFormatParaIncIndentHanging},
    {'T', kCtrlShift, qmcFormatParaDecIndentHanging},
    {'C', ssCtrl, qmcClipboardCopy},
    {'X', ssCtrl, qmcClipboardCut},
    {'V', ssCtrl, qmcClipboardPaste},
    {VK_LEFT, ssShift, qmcSelectCharLeft},
    {VK_RIGHT, ssShift, qmcSelectCharRight},
    {'7', ssCtrl, qmcSelectWord},
    {'8', ssCtrl, qmcSelectLine},
    {'9', ssCtrl, qmcSelectPara},
    {'A', ssCtrl, qmcSelectAll},
    {VK_LEFT, kCtrlShift, qmcSelectWordLeft},
    {VK_RIGHT, kCtrlShift, qmcSelectWordRight},
    {VK_UP, kCtrlShift, qmcSelectParaUp},
    {VK_DOWN, kCtrlShift, qmcSelectParaDown},
    {VK_UP, ssShift, qmcSelectLineUp},
    {VK_DOWN, ssShift, qmcSelectLineDown},
    {VK_END, ssShift, qmcSelectEndOfLine},
    {VK_HOME, ssShift, qmcSelectBeginningOfLine},
    {VK_PRIOR, ssShift, qmcSelectPgUp},
    {VK_NEXT, ssShift, qmcSelectPgDown},
    {VK_PRIOR, kCtrlShift, qmcSelectTopOfNextPg},
    {VK_NEXT, kCtrlShift, qmcSelectTopOfPrevPg},
    {VK_END, kCtrlShift, qmcSelectEndOfDoc},
    {VK_HOME, kCtrlShift, qmcSelectBeginningOfDoc},
    {'F', kCtrlAlt, qmcInsertFootnote},
    {'D', kCtrlAlt, qmcInsertEndnote},
    {VK_BACK, ssNone, qmcDelCharLeft},
    {VK_DELETE, ssNone, qmcDelAtCaret},
    {VK_BACK, ssCtrl, qmcDelWordLeft},
    {VK_DELETE, ssCtrl, qmcDelWordRight},
    {VK_F7, ssCtrl, qmcControlSpellSheckAll},
    {VK_F9, ssNone, qmcControlUpdateFields},
    {VK_F10, ssNone, qmcControl_F10},
    {VK_F11, ssNone, qmcControl_F11},
};
// Derived from the array, so adding a row needs no second edit.
const int NavKeysMapCount = static_cast<int>(std::size(NavKeysMap));

// Modifiers must match exactly: Ctrl+Z gives qmcControlUndo, while Ctrl+Shift+Z matches no row and
// gives qmcNone.
TQMVCommand KeyToCommand(uint16_t AKey, TShiftState AShift) {
  for (const TQMVKeyMapEntry& E : NavKeysMap)
    if (E.Key == AKey && E.Shift == AShift) return E.Cmd;
  return qmcNone;
}

// Value 211 falls in a range of one and gives qmccLayout; 212 lies between ranges and gives
// qmccUnknown.
TQMVCommandClass CommandClass(TQMVCommand ACmd) {
  for (const TClassRange& R : kClassRanges)
    if (ACmd >= R.First && ACmd <= R.Last) return R.Class;
  return qmccUnknown;
}

// Relies on declaration order: a command placed between these two enumerators counts as one of the
// group, both ends included.
bool CommandIsCHPX(TQMVCommand ACmd) { return ACmd >= qmcFormatFontName && ACmd <= qmcFormatIncFont; }

bool CommandIsPAPX(TQMVCommand ACmd) {
  return ACmd >= qmcFormatParaColor && ACmd <= qmcFormatRemoveBulletNumbering;
}

// A value at or past the command count gives an empty string instead of reading beyond the name
// table.
UString CommandName(TQMVCommand ACmd) {
  if (ACmd >= QMVCommandCount) return UString();
  return kCommandNames[ACmd];
}

// The inverse of CommandName: the matching index is the command. Comparison is exact and
// case-sensitive, so renaming a list entry changes which text is accepted.
std::optional<TQMVCommand> CommandFromName(UStringView AName) {
  for (int i = 0; i < QMVCommandCount; ++i)
    if (AName == kCommandNames[i]) return static_cast<TQMVCommand>(i);
  return std::nullopt;
}

std::optional<uint16_t> VirtualKeyFromName(UStringView AName) {
  if (AName.size() == 1) {
    char16_t c = AName[0];
    // Lowercase is refused because its character code is a different virtual key: 'a' is 0x61, the
    // code of VK_NUMPAD1.
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return static_cast<uint16_t>(c);
    // No name in the key table is a single character, so the search can be skipped.
    return std::nullopt;
  }
  for (const TKeyName& K : kKeyNames)
    if (AName == K.Name) return K.Key;
  return std::nullopt;
}

}  // namespace qmv
