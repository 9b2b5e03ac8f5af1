#pragma once
// Character classes and the small string routines used everywhere: searching,
// tokenizing, editing and hashing. Strings are UTF-16; positions are 1-based
// and a search that finds nothing returns -1 (unlike the platform's Pos,
// which returns 0). Nothing here keeps state or throws, but for the
// dictionary at the end.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/QMVDefs.h"
#include "platform/text/QMVString.h"

namespace qmv {

// --- Character classes of one code unit --------------------------------------
// 8 (graphic placeholder), 9, 10 and 32 only.
bool CharIsWhitespace(char16_t c);
// CharIsWhitespace or 11 (hard line break).
bool CharIsWhitespaceOrHardLB(char16_t c);
bool CharIsSpace(char16_t c);         // 32 only
bool CharIsBreakingChar(char16_t c);  // '-' only: a break opportunity inside a word
bool CharIsPrintable(char16_t c);     // 32 and above
// Unicode punctuation or Unicode white space (platform/text/QMVUnicode.h).
bool CharIsPunctuation(char16_t c);
bool CharIsAlphaNum(char16_t c);  // ASCII letters and digits

// actWhitespace (CharIsWhitespace), actEndOfPara (13), actBreak ('-'),
// actPunctuation (Unicode punctuation or white space) or actAny, tested in
// that order: 13 and '-' are Unicode white space and punctuation as well, and
// must keep their own class.
TQMVCharType CharacterType(char16_t c);

// --- Searching (1-based; -1 when absent) -------------------------------------
int CPos(char16_t c, UStringView s);
// An 8-bit character by its code (0xE9 finds U+00E9, never U+FFE9).
int CPos(char c, UStringView s);
// First C at or after Start (a Start below 1 counts as 1).
int CPos(int start, char16_t c, UStringView s);
// First character of S that occurs in Chars; Found is set to it (0 when none).
int CPos(UStringView chars, UStringView s, char16_t& found);
// As CPos(C, S), skipping characters inside quotes: every '"' and '\'' met
// toggles one in-quote flag.
int CPosExclQuoted(char16_t c, UStringView s);
int RCPos(char16_t c, UStringView s);
int CountChars(char16_t c, UStringView s);
// First CharIsWhitespace character among positions 1 .. Length - 1.
int WhitespacePos(UStringView s);
bool LeftText(UStringView prefix, UStringView s);    // case-sensitive
bool LeftTextIC(UStringView prefix, UStringView s);  // after lower-casing both
// 0-based index of the first entry equal to S; 0 (the default entry) when
// absent.
int Choose(UStringView s, std::initializer_list<UStringView> values);
int Choose(UStringView s, const std::vector<UString>& values);
// 0-based index of the first entry equal to S ignoring case; -1 when absent.
int ChoiceIC(std::initializer_list<UStringView> values, UStringView s);
int ChoiceIC(const std::vector<UString>& values, UStringView s);

// --- Splitting: each removes what it returns from S --------------------------
// Text before the first C; S keeps the text after it. Without C: all of S, and
// S is emptied.
UString SplitAtChar(char16_t c, UString& s);
UString SplitAtChar(char c, UString& s);
// The same at the first character that occurs in Chars (Found as in CPos).
UString SplitAtChar(UStringView chars, UString& s, char16_t& found);
UString SplitAtCharExclQuoted(char16_t c, UString& s);
// When Open occurs before Close: the text between the first Open and the
// first Close, S keeping what follows that Close; otherwise all of S, and S is
// emptied.
UString SplitAtChars(char16_t open, char16_t close, UString& s);

// --- Editing ------------------------------------------------------------------
void ReplaceChar(UString& s, char16_t oldChar, char16_t newChar);
// Removes one pair of equal enclosing quotes ('"' or '\'') from S.
void StripQuotes(UString& s);
// S without 7, 12, 13, 14, 19, 20 and 21 (cell end, page break, paragraph
// end, column break, field markers).
UString ValidateText(UStringView s);
// Byte string: 'a'..'z' become 'A'..'Z', all other bytes unchanged.
void AsciiUppercase(std::string& s);
// First character and every character after a space upper-cased, the rest
// lower-cased.
UString TitleCase(UStringView s);
// Every U+201D becomes '"'; U+201C is left alone.
void FixupSmartQuotes(UString& s);
// Every '/' turned into '\' (the stored form of paths).
UString FixupPath(UStringView s);
// S with a trailing '/' when it has none; an empty S stays empty, so a name
// appended to it stays relative.
UString VerifyPath(UStringView s);
UString MakeIndent(int n);  // 2 x N spaces
// Text after the last '/', cut before the first '?' unless that '?' is its
// first character.
UString UnixExtractFilename(UStringView s);
// UTF-8 bytes of S, one code unit per byte.
UString QMVUTF8Encode(UStringView s);
// Decodes a UTF-8 byte string carried one byte per code unit. Malformed bytes
// and code units above 255 (not bytes) become U+FFFD.
UString QMVUTF8Decode(UStringView s);

// Sum of the code units of S, wrapping at 32 bits (0 for an empty string).
uint32_t QMVHash(UStringView s);

// A string-to-string dictionary whose keys ignore ASCII letter case (each
// kept lower-cased). Adding a present key raises EQMVError "Duplicate key";
// Items of an absent key is empty.
class TQMVStringDictionaryLC {
 public:
  void Add(const UString& AKey, const UString& AValue);
  UString Items(const UString& AKey) const;
  bool HasKey(const UString& AKey) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }

 private:
  std::unordered_map<UString, UString> FItems;
};

}  // namespace qmv
