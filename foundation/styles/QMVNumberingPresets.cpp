// The ready-made levels and definitions: bullets, simple numbering and the two
// multilevel styles, with their indents.

#include "foundation/styles/QMVNumbering.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// Fills numbering levels with ready-made style, text, alignment and indents, plus a font for
// bullets. The Init methods reject a level outside 0 to QMVNumberingMaxLevel before they change
// anything. The Make methods run the matching Init on one new level per index and return the
// first, which the list still owns; the AddNew methods do that on a list made under NextId(). Add
// and AddOrGet instead work on single levels.
void CheckLevel(int32_t ALevel) {
  if (ALevel < 0 || ALevel > QMVNumberingMaxLevel)
    throw EQMVError(Format(u"Numbering level out of range (%d)", {ALevel}));
}

// "%" n "." with n written in decimal.
UString LevelText(int32_t ALevelNumber, char16_t ASuffix) {
  return u"%" + IntToStr(ALevelNumber) + ASuffix;
}

}  // namespace

void TQMVNumbering::SetIndents(double ASteps) {
  // The hanging indent is one step, so the number starts one step left of the text: with ASteps 2,
  // text at two steps and number at one.
  FPAPX->SetIndentLeft(ASteps * IndentStep());
  FPAPX->SetIndentHanging(IndentStep());
}

void TQMVNumbering::SetBulletFont() {
  FCHPX->SetFontName(u"Wingdings");
  FCHPX->SetSize(8);
}

void TQMVNumbering::InitBullet(int32_t ALevel, const UString& ABulletText) {
  CheckLevel(ALevel);
  FStyle = anstBullet;
  FAlign = qmptaLeft;
  FText = ABulletText;
  SetBulletFont();
  SetIndents(ALevel + 2);
}

void TQMVNumbering::InitNumbering(int32_t ALevel, TQMVNumberingStyleType AStyle) {
  CheckLevel(ALevel);
  FStyle = AStyle;
  FAlign = qmptaLeft;
  // Levels count from 0 but placeholders from 1, so level 0 with anstDecimal gets "%1.".
  const int32_t n = ALevel + 1;
  switch (AStyle) {
    case anstNone:
      FText.clear();
      break;
    case anstBullet:
      FText = UString(1, QMVDefaultBulletChar);
      SetBulletFont();
      break;
    case anstDecimal:
    case anstLowerLetter:
    case anstUpperLetter:
      FText = LevelText(n, u'.');
      break;
    case anstDecimalParen:
    case anstLowerLetterParen:
      FText = LevelText(n, u')');
      break;
    case anstLowerRoman:
    case anstUpperRoman:
      FText = LevelText(n, u'.');
      // Roman numerals vary much in width; right alignment makes "i." and "viii." end at the same
      // edge.
      FAlign = qmptaRight;
      break;
  }
  SetIndents(ALevel + 2);
}

void TQMVNumbering::InitMultilevel(TQMVMultilevelListStyle AStyle, int32_t ALevel) {
  CheckLevel(ALevel);
  FAlign = qmptaLeft;
  if (AStyle == amls_1_a_i) {
    // The three styles repeat down the levels: level 4 takes entry 1 and the text "%5.".
    FStyle = QMVNumLevelStyleOrder_1_a_i[ALevel % 3];
    FText = LevelText(ALevel + 1, u'.');
    // One step less than the other presets, so the number of level 0 starts at the margin.
    SetIndents(ALevel + 1);
  } else {
    FStyle = anstDecimal;
    FText.clear();
    // Names every level down to this one: level 2 gives "%1.%2.%3.".
    for (int32_t i = 1; i <= ALevel + 1; ++i) FText += LevelText(i, u'.');
    SetIndents(ALevel + 2);
  }
}

void TQMVNumberingsList::CheckEmpty() const {
  if (!FItems.empty()) throw EQMVError(u"Numbering definition already has levels");
}

TQMVNumbering* TQMVNumberingsList::MakeBullet(const UString& ABulletText) {
  // Checked before the first Add(), so a definition that already has levels is left unchanged.
  CheckEmpty();
  for (int32_t i = 0; i <= QMVNumberingMaxLevel; ++i) Add()->InitBullet(i, ABulletText);
  return FItems.front().get();
}

TQMVNumbering* TQMVNumberingsList::MakeNumbering(TQMVNumberingStyleType AStyle) {
  CheckEmpty();
  for (int32_t i = 0; i <= QMVNumberingMaxLevel; ++i) Add()->InitNumbering(i, AStyle);
  return FItems.front().get();
}

TQMVNumbering* TQMVNumberingsList::MakeMultilevel(TQMVMultilevelListStyle AStyle) {
  CheckEmpty();
  for (int32_t i = 0; i <= QMVNumberingMaxLevel; ++i) Add()->InitMultilevel(AStyle, i);
  return FItems.front().get();
}

TQMVNumbering* TQMVNumberings::Add(int32_t ALevel) {
  TQMVNumbering* level = Add(0, ALevel);
  if (!level) return FindList(0)->GetItems(ALevel);  // it existed: left as it is
  level->FStyle = anstBullet;
  level->FAlign = qmptaLeft;
  level->FText = UString(1, QMVDefaultBulletChar);
  level->SetBulletFont();
  // Level 0 gets 36 and level 2 gets 72.
  level->FPAPX->SetIndentLeft(ALevel * 18.0 + 36);
  level->FPAPX->SetIndentHanging(18);
  return level;
}

TQMVNumbering* TQMVNumberings::AddOrGet(int32_t ALevel) {
  if (TQMVNumbering* level = Find(ALevel)) return level;
  return Add(ALevel);
}

TQMVNumbering* TQMVNumberings::AddNewBullet(const UString& ABulletText) {
  return NewList(NextId())->MakeBullet(ABulletText);
}

TQMVNumbering* TQMVNumberings::AddNewNumbering(TQMVNumberingStyleType AStyle) {
  return NewList(NextId())->MakeNumbering(AStyle);
}

TQMVNumbering* TQMVNumberings::AddNewMultilevel(TQMVMultilevelListStyle AStyle) {
  return NewList(NextId())->MakeMultilevel(AStyle);
}

}  // namespace qmv
