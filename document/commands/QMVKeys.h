#pragma once
// The editor's command vocabulary: one 16-bit value per editing action,
// grouped in blocks (one block per command class, framed by a start and an
// end sentinel), the classification of a value, its name, and the fixed map
// from key presses (virtual-key code plus exact shift state) to commands.
//
// Keys, actions, the ribbon, the command layer, undo and command listeners
// all share these values; the names are the ones actions refer to.

#include <cstdint>
#include <optional>

#include "platform/text/QMVString.h"

namespace qmv {

// Every command, in value order (0 to 293). Declared once here; the enum,
// the name table and the count are all built from this list.
#define QMV_COMMAND_LIST(X) \
  X(qmcNoneStart) X(qmcNone) X(qmcMoveCurrent) X(qmcNoneEnd) \
  X(qmcExternalStart) X(qmcExternalFind) X(qmcExternalReplace) X(qmcExternalFindNext) \
  X(qmcExternalFindNotFound) X(qmcExternalFindAllDone) X(qmcExternalReplaceAllDone) \
  X(qmcExternalParaChanged) X(qmcExternalSpellCheckWords) X(qmcExternalEditGraphic) \
  X(qmcExternalDocStruct) X(qmcExternalInsertHyperlink) X(qmcExternalInsertImageAtCaret) \
  X(qmcExternalEnd) \
  X(qmcControlStart) X(qmcUpdateUI) X(qmcControlEscape) X(qmcControlUndo) X(qmcControlNewDoc) \
  X(qmcControlNewPara) X(qmcControlLineBreak) X(qmcControlPageBreak) X(qmcControlSectionBreak) \
  X(qmcControlTab) X(qmcControlShiftTab) X(qmcControlBullet) X(qmcControlNumbering) \
  X(qmcControlZoom) X(qmcControlLayoutPrint) X(qmcControlLayoutWeb) X(qmcControlUpdateFields) \
  X(qmcControlMacroRecord) X(qmcControlMacroPlay) X(qmcControlSpellSheckAll) \
  X(qmcControlSpellSheckClear) X(qmcControlEditHeader) X(qmcControlEditFooter) \
  X(qmcControl_F10) X(qmcControl_F11) X(qmcControlEnd) \
  X(qmcFindReplaceStart) X(qmcFindFromPos) X(qmcFindNext) X(qmcReplaceSelection) \
  X(qmcReplaceFromPos) X(qmcReplaceNext) X(qmcFindReplaceEnd) \
  X(qmcMoveStart) X(qmcMoveCharLeft) X(qmcMoveCharRight) X(qmcMoveWordLeft) X(qmcMoveWordRight) \
  X(qmcMoveParaUp) X(qmcMoveParaDown) X(qmcMoveLineUp) X(qmcMoveLineDown) X(qmcMoveEndOfLine) \
  X(qmcMoveBeginningOfLine) X(qmcMoveTopOfWindow) X(qmcMoveEndOfWindow) X(qmcMovePgUp) \
  X(qmcMovePgDown) X(qmcMoveTopOfNextPg) X(qmcMoveTopOfPrevPg) X(qmcMoveEndOfDoc) \
  X(qmcMoveBeginningOfDoc) X(qmcMoveLastLocation) X(qmcMoveEditNext) X(qmcMoveEditPrev) \
  X(qmcMoveCellNext) X(qmcMoveCellPrev) X(qmcMoveCellDown) X(qmcMoveCellUp) X(qmcMoveCellRight) \
  X(qmcMoveCellLeft) X(qmcMouseDown) X(qmcMouseMove) X(qmcMouseUp) X(qmcMovePos) \
  X(qmcMoveBookmark) X(qmcMoveRelative) X(qmcMoveEnd) X(qmcMoveBeginningOfPara) \
  X(qmcMoveEndOfPara) \
  X(qmcFormatStart) X(qmcFormat) X(qmcFormatCHPX) X(qmcFormatFontName) X(qmcFormatColor) \
  X(qmcHighlightColor) X(qmcFormatBold) X(qmcFormatItalic) X(qmcFormatUnderline) \
  X(qmcFormatClearAllChar) X(qmcFormatSubscript) X(qmcFormatSuperscript) \
  X(qmcFormatSubSuperscript) X(qmcFormatStrikeThrough) X(qmcFormatFontSize) X(qmcFormatDecFont) \
  X(qmcFormatIncFont) X(qmcFormatCHPXEnd) X(qmcFormatPAPX) X(qmcFormatParaColor) \
  X(qmcFormatParaLeft) X(qmcFormatParaCenter) X(qmcFormatParaRight) X(qmcFormatParaJustify) \
  X(qmcFormatParaIncIndentLeft) X(qmcFormatParaDecIndentLeft) X(qmcFormatParaIncIndentHanging) \
  X(qmcFormatParaDecIndentHanging) X(qmcFormatParaIndentLeft) X(qmcFormatParaIndentRight) \
  X(qmcFormatParaIndentHanging) X(qmcFormatParaIndentFirstLine) X(qmcFormatParaLineSpacing) \
  X(qmcFormatParaSpaceBefore) X(qmcFormatParaSpaceAfter) X(qmcFormatParaBullet) \
  X(qmcFormatParaNumbering) X(qmcFormatParaMultilevel) X(qmcFormatParaMultilevelLevel) \
  X(qmcFormatParaMultilevelLevelInc) X(qmcFormatParaMultilevelLevelDec) \
  X(qmcFormatParaBulletNumbering) X(qmcFormatRemoveBulletNumbering) X(qmcFormatPAPXEnd) \
  X(qmcFormatEnd) \
  X(qmcClipboardStart) X(qmcClipboardCopy) X(qmcClipboardCut) X(qmcClipboardPaste) \
  X(qmcClipboardPastePlain) X(qmcClipboardEnd) \
  X(qmcSelectStart) X(qmcSelectClear) X(qmcSelectCharLeft) X(qmcSelectCharRight) \
  X(qmcSelectWordLeft) X(qmcSelectWordRight) X(qmcSelectParaUp) X(qmcSelectParaDown) \
  X(qmcSelectLineUp) X(qmcSelectLineDown) X(qmcSelectEndOfLine) X(qmcSelectBeginningOfLine) \
  X(qmcSelectPgUp) X(qmcSelectPgDown) X(qmcSelectTopOfNextPg) X(qmcSelectTopOfPrevPg) \
  X(qmcSelectEndOfDoc) X(qmcSelectBeginningOfDoc) X(qmcSelectWord) X(qmcSelectLine) \
  X(qmcSelectPara) X(qmcSelectAll) X(qmcSelectToPos) X(qmcSelectToXY) X(qmcSelectBookmark) \
  X(qmcSelectSelection) X(qmcSelectEnd) \
  X(qmcDeleteStart) X(qmcDelCharLeft) X(qmcDelCharRight) X(qmcDelAtCaret) X(qmcDelWordLeft) \
  X(qmcDelWordRight) X(qmcDelSelection) X(qmcDelImageAtCaretPara) X(qmcDelImageAtPosPara) \
  X(qmcDeleteEnd) \
  X(qmcInsertStart) X(qmcInsertAtCaret) X(qmcInsertAtPos) X(qmcInsertCharAtCaret) \
  X(qmcInsertRTFStreamAtCaret) X(qmcInsertFileAtCaret) X(qmcInsertImageAtCaret) \
  X(qmcInsertImageAtPos) X(qmcInsertImageAtCaretPara) X(qmcInsertImageAtPosPara) \
  X(qmcGraphicInsertShapeAtMouse) X(qmcGraphicInsertShapeAtPosPara) X(qmcGraphicInsertTextBox) \
  X(qmcGraphicInsertTextBoxAtMouse) X(qmcInsertHorizLineAtCaret) X(qmcInsertHyperlink) \
  X(qmcInsertTableAtCaret) X(qmcInsertFootnote) X(qmcInsertEndnote) X(qmcInsertEnd) \
  X(qmcTableStart) X(qmcTableMergeCells) X(qmcTableInsertColsLeft) X(qmcTableInsertColsRight) \
  X(qmcTableDeleteCol) X(qmcTableDeleteColKeepTblSize) X(qmcTableDeleteRow) \
  X(qmcTableInsertRowsAbove) X(qmcTableInsertRowsBelow) X(qmcTableSplitCells) X(qmcTableSelect) \
  X(qmcTableColWidth) X(qmcTableRowHeight) X(qmcTableEnd) \
  X(qmcLayoutStart) X(qmcLayoutColumns) X(qmcLayoutEnd) \
  X(qmcGraphicStart) X(qmcGraphicWrap) X(qmcGraphicHorizPosType) X(qmcGraphicVertPosType) \
  X(qmcGraphicWidthType) X(qmcGraphicHeightType) X(qmcGraphicWidth) X(qmcGraphicHeight) \
  X(qmcGraphicLeft) X(qmcGraphicTop) X(qmcGraphiOuterMargLeft) X(qmcGraphiOuterMargTop) \
  X(qmcGraphiOuterMargRight) X(qmcGraphiOuterMargBottom) X(qmcGraphicPercentLeft) \
  X(qmcGraphicPercentTop) X(qmcGraphicPercentWidth) X(qmcGraphicPercentHeight) \
  X(qmcGraphicHorizPos) X(qmcGraphicHorizPosRelative) X(qmcGraphicVertPos) \
  X(qmcGraphicVertPosRelative) X(qmcGraphicWidthRelative) X(qmcGraphicHeightRelative) \
  X(qmcGraphicLockAnchor) X(qmcGraphicRotate) X(qmcGraphicFlipX) X(qmcGraphicFlipY) \
  X(qmcGraphicCropLeft) X(qmcGraphicCropTop) X(qmcGraphicCropRight) X(qmcGraphicCropBottom) \
  X(qmcGraphicMove) X(qmcGraphicPictOrigWidth) X(qmcGraphicPictOrigHeight) \
  X(qmcGraphicPictAlpha) X(qmcGraphicPictBrightness) X(qmcGraphicPictContrast) \
  X(qmcGraphicPictSaturation) X(qmcGraphicPictRed) X(qmcGraphicPictGreen) X(qmcGraphicPictBlue) \
  X(qmcGraphicPictGrayscale) X(qmcGraphicFillColor) X(qmcGraphicFillAlpha) X(qmcGraphicStroked) \
  X(qmcGraphicStrokeColor) X(qmcGraphicStrokeWeight) X(qmcGraphicCompoundLine) \
  X(qmcGraphicLineDashStyle) X(qmcGraphicTextBoxMargLeft) X(qmcGraphicTextBoxMargTop) \
  X(qmcGraphicTextBoxMargRight) X(qmcGraphicTextBoxMargBottom) X(qmcGraphicTextBoxVertAlign) \
  X(qmcGraphicEnd) \
  X(qmcRevisionStart) X(qmcRevisionTrackChanges) X(qmcMoveRevisionNext) X(qmcMoveRevisionPrev) \
  X(qmcMoveRevisionBeginning) X(qmcMoveRevisionEnd) X(qmcSelectRevisionNext) \
  X(qmcSelectRevisionPrev) X(qmcRevisionAccept) X(qmcRevisionReject) X(qmcRevisionAcceptAll) \
  X(qmcRevisionRejectAll) X(qmcRevisionEnd) \
  X(qmcSettingStart) X(qmcSettingPaperWidth) X(qmcSettingPaperHeight) X(qmcSettingPageLandscape) \
  X(qmcSettingPageMargLeft) X(qmcSettingPageMargTop) X(qmcSettingPageMargRight) \
  X(qmcSettingPageMargBottom) X(qmcSettingHeaderMarg) X(qmcSettingFooterMarg) \
  X(qmcSettingTblShowOutline) X(qmcSettingEnd)

enum TQMVCommand : uint16_t {
#define QMV_COMMAND_ENUM(Name) Name,
  QMV_COMMAND_LIST(QMV_COMMAND_ENUM)
#undef QMV_COMMAND_ENUM
  QMVCommandCount_  // not a command: the number of values
};

inline constexpr int QMVCommandCount = QMVCommandCount_;
static_assert(QMVCommandCount == 294, "the command vocabulary has 294 values");
static_assert(qmcMoveEnd == 85 && qmcFormatCHPX == 90 && qmcFormatPAPXEnd == 131 &&
                  qmcSettingEnd == 293,
              "block positions of the command vocabulary");

enum TQMVCommandClass : uint8_t {
  qmccNone,
  qmccExternal,
  qmccControl,
  qmccFindReplace,
  qmccMove,
  qmccFormat,
  qmccClipboard,
  qmccSelect,
  qmccDelete,
  qmccInsert,
  qmccTable,
  qmccLayout,
  qmccGraphic,
  qmccRevision,
  qmccSetting,
  qmccUnknown
};

// The platform's shift-state set as a bit set.
using TShiftState = uint16_t;
inline constexpr TShiftState ssNone = 0;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

// Windows virtual-key codes used by the key map (letters and digits are
// their own character codes).
inline constexpr uint16_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B,
                          VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
                          VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                          VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                          VK_F3 = 0x72, VK_F5 = 0x74, VK_F7 = 0x76, VK_F9 = 0x78, VK_F10 = 0x79,
                          VK_F11 = 0x7A, VK_OEM_PLUS = 0xBB, VK_OEM_MINUS = 0xBD;

// One entry of the key map.
struct TQMVKeyMapEntry {
  uint16_t Key;
  TShiftState Shift;
  TQMVCommand Cmd;
};

// The fixed key table, in lookup order; NavKeysMapCount entries.
extern const TQMVKeyMapEntry NavKeysMap[];
extern const int NavKeysMapCount;

// The command of the first key-map entry whose key equals AKey and whose
// shift state equals AShift exactly (every flag compared); qmcNone when none.
TQMVCommand KeyToCommand(uint16_t AKey, TShiftState AShift);

// The class of ACmd by value ranges; sentinels, the find and replace block
// and values outside every block are qmccUnknown.
TQMVCommandClass CommandClass(TQMVCommand ACmd);
// True for the commands that change character properties (qmcFormatFontName
// to qmcFormatIncFont).
bool CommandIsCHPX(TQMVCommand ACmd);
// True for the commands that change paragraph properties (qmcFormatParaColor
// to qmcFormatRemoveBulletNumbering).
bool CommandIsPAPX(TQMVCommand ACmd);

// The name of ACmd as declared ("qmcFormatBold"); empty for a value outside
// the vocabulary.
UString CommandName(TQMVCommand ACmd);
// The command named AName exactly (case-sensitive); nothing when no command
// has that name.
std::optional<TQMVCommand> CommandFromName(UStringView AName);
// The virtual-key code named AName ("VK_RETURN", or one letter or digit);
// nothing when unknown.
std::optional<uint16_t> VirtualKeyFromName(UStringView AName);

}  // namespace qmv
