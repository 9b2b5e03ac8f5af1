#pragma once
// List definitions of a document: the numbering table TQMVNumberings holds
// definitions (TQMVNumberingsList), each with up to nine levels
// (TQMVNumbering). A level says how its number looks (format, level text with
// "%n" placeholders, alignment, start value, the font of the number, the
// indents of the numbered paragraph, an optional picture bullet). Paragraphs
// refer to levels without owning them.
//
// Levels and definitions come from strangers' files: a level index is always
// 0 to 8, lookups never reach past the levels that exist, and new definition
// ids never collide with ids already read.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/graphics/QMVPictures.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVGraphicPicture;

class TQMVNumberings;
class TQMVNumberingsList;

enum TQMVNumberingStyleType : uint8_t {
  anstNone,
  anstBullet,
  anstDecimal,
  anstDecimalParen,
  anstLowerRoman,
  anstUpperRoman,
  anstLowerLetter,
  anstLowerLetterParen,
  anstUpperLetter
};
inline constexpr int QMVNumberingStyleTypeCount = anstUpperLetter + 1;
extern const char16_t* const QMVNumberingStyleTypeName[QMVNumberingStyleTypeCount];

enum TQMVNumberingStyleExType : uint8_t {
  anstxDecimal,
  anstxUpperRoman,
  anstxLowerRoman,
  anstxUpperLetter,
  anstxLowerLetter,
  anstxOrdinal,
  anstxCardinalText,
  anstxOrdinalText,
  anstxHex,
  anstxChicago,
  anstxIdeographDigital,
  anstxJapaneseCounting,
  anstxAiueo,
  anstxIroha,
  anstxDecimalFullWidth,
  anstxDecimalHalfWidth,
  anstxJapaneseLegal,
  anstxJapaneseDigitalTenThousand,
  anstxDecimalEnclosedCircle,
  anstxDecimalFullWidth2,
  anstxAiueoFullWidth,
  anstxIrohaFullWidth,
  anstxDecimalZero,
  anstxBullet,
  anstxGanada,
  anstxChosung,
  anstxDecimalEnclosedFullstop,
  anstxDecimalEnclosedParen,
  anstxDecimalEnclosedCircleChinese,
  anstxIdeographEnclosedCircle,
  anstxIdeographTraditional,
  anstxIdeographZodiac,
  anstxIdeographZodiacTraditional,
  anstxTaiwaneseCounting,
  anstxIdeographLegalTraditional,
  anstxTaiwaneseCountingThousand,
  anstxTaiwaneseDigital,
  anstxChineseCounting,
  anstxChineseLegalSimplified,
  anstxChineseCountingThousand,
  anstxKoreanDigital,
  anstxKoreanCounting,
  anstxKoreanLegal,
  anstxKoreanDigital2,
  anstxVietnameseCounting,
  anstxRussianLower,
  anstxRussianUpper,
  anstxNone,
  anstxNumberInDash,
  anstxHebrew1,
  anstxHebrew2,
  anstxArabicAlpha,
  anstxArabicAbjad,
  anstxHindiVowels,
  anstxHindiConsonants,
  anstxHindiNumbers,
  anstxHindiCounting,
  anstxThaiLetters,
  anstxThaiNumbers,
  anstxThaiCounting
};
inline constexpr int QMVNumberingStyleExTypeCount = anstxThaiCounting + 1;

enum TQMVMultilevelListStyle : uint8_t { amls_1_a_i, amls_1_1_1 };
inline constexpr int QMVMultilevelListStyleCount = amls_1_1_1 + 1;
extern const char16_t* const QMVMultilevelListStyleName[QMVMultilevelListStyleCount];
// The formats amls_1_a_i cycles through by level (level mod 3).
extern const TQMVNumberingStyleType QMVNumLevelStyleOrder_1_a_i[3];

enum TQMVBulletListStyle : uint8_t {
  ablsDefault,
  ablsDisc,
  ablsCircle,
  ablsSquare,
  ablsCheck,
  ablsRight,
  ablsNone
};
inline constexpr int QMVBulletListStyleCount = ablsNone + 1;
extern const char16_t* const QMVBulletListStyleName[QMVBulletListStyleCount];

// The highest level index of a definition (levels are 0 to 8).
inline constexpr int32_t QMVNumberingMaxLevel = 8;
// The bullet character of the ready-made bullet levels (a Wingdings glyph).
inline constexpr char16_t QMVDefaultBulletChar = u'\uF06C';

// One level of a definition.
class TQMVNumbering : public TQMVNumberingRef {
 public:
  // Lists over AOwner's records (cleared records when AOwner is null).
  TQMVNumbering(TQMVNumberings* AOwner, TQMVNumberingsList* ANumList);
  ~TQMVNumbering() override;  // frees the two lists and the picture bullet's use
  TQMVNumbering(const TQMVNumbering&) = delete;
  TQMVNumbering& operator=(const TQMVNumbering&) = delete;

  // Copies format, text, alignment, start value, suffix, both lists' items and
  // the picture bullet: a picture object of this level's own, as the source's
  // shows it, over the same stored picture within one table and over a copy
  // in this table's pictures from another; Level, NumList and Owner stay.
  void Assign(const TQMVNumbering& ANumbering);
  // The ready-made levels; ALevel must be 0 to 8, else "Numbering level out
  // of range (%d)" and nothing changes.
  void InitBullet(int32_t ALevel, const UString& ABulletText);
  void InitNumbering(int32_t ALevel, TQMVNumberingStyleType AStyle);
  void InitMultilevel(TQMVMultilevelListStyle AStyle, int32_t ALevel);
  // Replaces the picture bullet by a new picture object over APicture,
  // uncropped (null removes it). A stored picture gets one use and must
  // outlive the level; a picture without a store passes to the level.
  void AddPicture(TQMVPicture* APicture);
  void GetDebugList(TStringList& AList, const UString& AIndent) const;

  int32_t GetId() const;  // the definition's id (0 without a definition)
  int32_t GetLevel() const { return FLevel; }
  TQMVNumberingStyleType GetStyle() const { return FStyle; }
  void SetStyle(TQMVNumberingStyleType AValue) { FStyle = AValue; }
  TQMVNumberingStyleExType GetStyleEx() const { return FStyleEx; }
  void SetStyleEx(TQMVNumberingStyleExType AValue) { FStyleEx = AValue; }
  int32_t GetSuffix() const { return FSuffix; }
  void SetSuffix(int32_t AValue) { FSuffix = AValue; }
  const UString& GetText() const { return FText; }
  void SetText(const UString& AValue) { FText = AValue; }
  TQMVPapTextAlign GetAlign() const { return FAlign; }
  void SetAlign(TQMVPapTextAlign AValue) { FAlign = AValue; }
  int32_t GetStartVal() const { return FStartVal; }
  void SetStartVal(int32_t AValue) { FStartVal = AValue; }
  // Owned by the level; never null.
  TQMVCHPX* GetCHPX() const { return FCHPX.get(); }
  TQMVPAPX* GetPAPX() const { return FPAPX.get(); }
  // The picture bullet, owned by the level, or null.
  TQMVGraphicPicture* GetPicture() const { return FPicture.get(); }
  TQMVNumberings* GetOwner() const { return FOwner; }
  TQMVNumberingsList* GetNumList() const { return FNumList; }

  const TQMVPAPX& GetLevelPAPX() const override { return *FPAPX; }
  int32_t GetNumListId() const override { return GetId(); }

 private:
  friend class TQMVNumberingsList;
  friend class TQMVNumberings;
  double IndentStep() const;
  // Hanging indent of one step, left indent of ASteps steps.
  void SetIndents(double ASteps);
  void SetBulletFont();

  TQMVNumberings* FOwner;
  TQMVNumberingsList* FNumList;
  int32_t FLevel = 0;
  TQMVNumberingStyleType FStyle = anstBullet;
  TQMVNumberingStyleExType FStyleEx = anstxDecimal;
  int32_t FSuffix = 0;
  UString FText;
  TQMVPapTextAlign FAlign = qmptaLeft;
  int32_t FStartVal = 0;
  std::unique_ptr<TQMVCHPX> FCHPX;
  std::unique_ptr<TQMVPAPX> FPAPX;
  std::unique_ptr<TQMVGraphicPicture> FPicture;
};

// One definition: its levels in level order.
class TQMVNumberingsList {
 public:
  explicit TQMVNumberingsList(TQMVNumberings* AOwner);
  TQMVNumberingsList(const TQMVNumberingsList&) = delete;
  TQMVNumberingsList& operator=(const TQMVNumberingsList&) = delete;

  // Appends the next level; the list owns it. Raises "Numbering level out of
  // range (9)" when the list has nine levels already.
  TQMVNumbering* Add();
  // Appends levels until index ALevel exists; the last one made, or null when
  // it existed already. ALevel outside 0 to 8 raises "Numbering level out of
  // range (%d)".
  TQMVNumbering* Add(int32_t ALevel);
  // Nine ready-made levels; level 0. The list must be empty, else "Numbering
  // definition already has levels" and nothing changes.
  TQMVNumbering* MakeBullet(const UString& ABulletText);
  TQMVNumbering* MakeNumbering(TQMVNumberingStyleType AStyle);
  TQMVNumbering* MakeMultilevel(TQMVMultilevelListStyle AStyle);
  // The level at Index clamped to 0 .. 8; an index the list does not hold
  // raises "List index out of bounds (%d)".
  TQMVNumbering* GetItems(int Index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // The position of this definition in its table; 0 when not found.
  int Index() const;

  TQMVNumberings* GetOwner() const { return FOwner; }
  int32_t GetId() const { return FId; }
  // Tells the owner's index of ids.
  void SetId(int32_t AValue);

 private:
  void CheckEmpty() const;

  TQMVNumberings* FOwner;
  int32_t FId = 0;
  std::vector<std::unique_ptr<TQMVNumbering>> FItems;
};

// The numbering table of a document.
class TQMVNumberings {
 public:
  TQMVNumberings();
  ~TQMVNumberings();  // frees the definitions, then the records and pictures
  TQMVNumberings(const TQMVNumberings&) = delete;
  TQMVNumberings& operator=(const TQMVNumberings&) = delete;

  // Replaces every definition by copies of ANumberings' (same ids, same
  // number of levels, levels copied); records and Indent copied. Levels that
  // paragraphs referred to are freed.
  void Assign(const TQMVNumberings& ANumberings);
  // The first definition with AId (made when absent), then its Add(ALevel).
  TQMVNumbering* Add(int32_t AId, int32_t ALevel);
  // Level ALevel of definition 0 made as a bullet level (left indent
  // ALevel x 18 + 36, hanging 18); an existing level is returned unchanged.
  TQMVNumbering* Add(int32_t ALevel);
  TQMVNumbering* AddOrGet(int32_t ALevel);
  // A new definition (id one more than the largest in use, 0 in an empty
  // table) filled with nine ready-made levels; its level 0.
  TQMVNumbering* AddNewBullet(const UString& ABulletText);
  TQMVNumbering* AddNewNumbering(TQMVNumberingStyleType AStyle);
  TQMVNumbering* AddNewMultilevel(TQMVMultilevelListStyle AStyle);
  TQMVNumbering* Find(int32_t ALevel) const { return Find(0, ALevel); }
  // Null when no definition has AId or ALevel is not below its number of
  // levels; else its level ALevel (a negative level gives level 0).
  TQMVNumbering* Find(int32_t AId, int32_t ALevel) const;
  // The first definition with AId, or null.
  TQMVNumberingsList* FindList(int32_t AId) const;
  // Raises "List index out of bounds (%d)".
  TQMVNumberingsList* GetItems(int Index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  int IndexOf(const TQMVNumberingsList* AList) const;  // -1 when absent
  // The id a new definition gets.
  int32_t NextId() const;

  TQMVCHP& GetCHP() const { return *FCHP; }
  TQMVPAP& GetPAP() const { return *FPAP; }
  double GetIndent() const { return FIndent; }
  void SetIndent(double AValue) { FIndent = AValue; }
  TQMVPictures& GetPictBullets() const { return *FPictBullets; }

 private:
  friend class TQMVNumberingsList;
  TQMVNumberingsList* NewList(int32_t AId);
  // Paragraphs look their list up by id and by pointer: both through an
  // index made on first use, kept up as lists are added and dropped when an
  // id changes or the table is replaced.
  void BuildIndex() const;
  void DropIndex() { FIndexed = false; }
  mutable bool FIndexed = false;
  mutable std::unordered_map<int32_t, int> FFirstOfId;
  mutable std::unordered_map<const TQMVNumberingsList*, int> FPosOf;

  // Declared before the definitions, so the levels (which use them) go first.
  std::unique_ptr<TQMVCHP> FCHP;
  std::unique_ptr<TQMVPAP> FPAP;
  double FIndent = 18;
  std::unique_ptr<TQMVPictures> FPictBullets;
  std::vector<std::unique_ptr<TQMVNumberingsList>> FItems;
};

}  // namespace qmv
