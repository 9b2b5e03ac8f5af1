/*
 * Searches, splits, edits and hashes UTF-16 text with free functions that keep nothing between
 * calls, and adds one dictionary. Position searches work on 0-based indexes and convert at the end
 * to 1-based positions, with -1 for no match. The single-separator splitters hand such a position
 * to SplitAt, which moves the head out of the caller's string, so repeated calls consume it piece
 * by piece. The dictionary lower-cases keys on storing and on lookup, and both must do it alike
 * for a key to be found.
 */
#include "foundation/QMVTextUtils.h"

#include <algorithm>

#include "platform/QMVError.h"
#include "platform/text/QMVUnicode.h"

namespace qmv {

namespace {

// 1-based position of index I, or -1 for npos.
int ToPos(size_t i) { return i == UString::npos ? -1 : static_cast<int>(i) + 1; }

// The caller chooses the not-found value: Choose passes 0, so its result alone can't tell a match
// on the first entry from no match.
template <typename List>
int IndexOfExact(const List& values, UStringView s, int absent) {
  int i = 0;
  for (const auto& v : values) {
    if (UStringView(v) == s) return i;
    ++i;
  }
  return absent;
}

template <typename List>
int IndexOfIC(const List& values, UStringView s) {
  const UString key = AnsiLowerCase(s);
  int i = 0;
  for (const auto& v : values) {
    if (AnsiLowerCase(v) == key) return i;
    ++i;
  }
  return -1;
}

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// Text before 1-based position P (a found separator of length 1), S keeping
// what follows it; all of S when P is -1.
UString SplitAt(int p, UString& s) {
  UString head;
  if (p < 1) {
    head.swap(s);
    return head;
  }
  // With p = 3 and s = "ab=cd", head takes 2 characters, "ab", and erasing 3 drops the separator
  // too, leaving "cd". The head must be copied before the erase.
  head = s.substr(0, static_cast<size_t>(p) - 1);
  s.erase(0, static_cast<size_t>(p));
  return head;
}

}  // namespace

bool CharIsWhitespace(char16_t c) { return c == 8 || c == 9 || c == 10 || c == 32; }
bool CharIsWhitespaceOrHardLB(char16_t c) { return CharIsWhitespace(c) || c == 11; }
bool CharIsSpace(char16_t c) { return c == 32; }
bool CharIsBreakingChar(char16_t c) { return c == u'-'; }
bool CharIsPrintable(char16_t c) { return c >= 32; }
bool CharIsPunctuation(char16_t c) { return IsPunctuation(c) || IsWhiteSpace(c); }
bool CharIsAlphaNum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

TQMVCharType CharacterType(char16_t c) {
  if (CharIsWhitespace(c)) return actWhitespace;
  if (c == 13) return actEndOfPara;
  if (CharIsBreakingChar(c)) return actBreak;
  if (CharIsPunctuation(c)) return actPunctuation;
  return actAny;
}

int CPos(char16_t c, UStringView s) { return ToPos(s.find(c)); }

int CPos(char c, UStringView s) { return CPos(static_cast<char16_t>(static_cast<unsigned char>(c)), s); }

// start moves only the point where the search begins; the result still counts from the beginning
// of s. Looking for 'a' in "abcabc" from 3 starts at index 2, hits index 3 and returns 4.
int CPos(int start, char16_t c, UStringView s) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size()) return -1;
  return ToPos(s.find(c, static_cast<size_t>(start) - 1));
}

int CPos(UStringView chars, UStringView s, char16_t& found) {
  const size_t i = s.find_first_of(chars);
  found = i == UString::npos ? u'\0' : s[i];
  return ToPos(i);
}

int CPosExclQuoted(char16_t c, UStringView s) {
  bool inQuote = false;
  for (size_t i = 0; i < s.size(); ++i) {
    // The match is tested before the toggle, so an opening quote can itself be the character
    // sought. For a comma in 'a,b',c the one at 3 is skipped and 6 is returned; an unclosed quote
    // hides all that follows it.
    if (s[i] == c && !inQuote) return static_cast<int>(i) + 1;
    if (IsQuote(s[i])) inQuote = !inQuote;
  }
  return -1;
}

int RCPos(char16_t c, UStringView s) { return ToPos(s.rfind(c)); }

int CountChars(char16_t c, UStringView s) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

int WhitespacePos(UStringView s) {
  // Writing i + 1 < s.size() leaves out the last character and, unlike s.size() - 1, can't wrap
  // round on empty text: "a b" gives 2, "ab " gives -1.
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (CharIsWhitespace(s[i])) return static_cast<int>(i) + 1;
  return -1;
}

bool LeftText(UStringView prefix, UStringView s) { return s.substr(0, prefix.size()) == prefix; }

bool LeftTextIC(UStringView prefix, UStringView s) {
  return prefix.size() <= s.size() && AnsiLowerCase(s.substr(0, prefix.size())) == AnsiLowerCase(prefix);
}

int Choose(UStringView s, std::initializer_list<UStringView> values) { return IndexOfExact(values, s, 0); }
int Choose(UStringView s, const std::vector<UString>& values) { return IndexOfExact(values, s, 0); }
int ChoiceIC(std::initializer_list<UStringView> values, UStringView s) { return IndexOfIC(values, s); }
int ChoiceIC(const std::vector<UString>& values, UStringView s) { return IndexOfIC(values, s); }

UString SplitAtChar(char16_t c, UString& s) { return SplitAt(CPos(c, s), s); }

UString SplitAtChar(char c, UString& s) { return SplitAt(CPos(c, s), s); }

UString SplitAtChar(UStringView chars, UString& s, char16_t& found) { return SplitAt(CPos(chars, s, found), s); }

UString SplitAtCharExclQuoted(char16_t c, UString& s) { return SplitAt(CPosExclQuoted(c, s), s); }

UString SplitAtChars(char16_t open, char16_t close, UString& s) {
  const int o = CPos(open, s);
  const int c = CPos(close, s);
  UString result;
  // For "a(b)c" split at '(' and ')', o is 2 and c is 4: one character from index 2 gives "b", and
  // erasing 4 leaves "c", so text before open is dropped. Equal delimiters share one position,
  // fail o < c and take the other branch.
  if (o != -1 && c != -1 && o < c) {
    result = s.substr(static_cast<size_t>(o), static_cast<size_t>(c - o - 1));
    s.erase(0, static_cast<size_t>(c));
  } else {
    result.swap(s);
  }
  return result;
}

void ReplaceChar(UString& s, char16_t oldChar, char16_t newChar) { std::replace(s.begin(), s.end(), oldChar, newChar); }

void StripQuotes(UString& s) {
  if (s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front()) s = s.substr(1, s.size() - 2);
}

UString ValidateText(UStringView s) {
  UString out;
  out.reserve(s.size());
  for (char16_t c : s) {
    switch (c) {
      case 7: case 12: case 13: case 14: case 19: case 20: case 21:
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

void AsciiUppercase(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

UString TitleCase(UStringView s) {
  UString out(s);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = (i == 0 || out[i - 1] == u' ') ? CharUpper(out[i]) : CharLower(out[i]);
  return out;
}

void FixupSmartQuotes(UString& s) { ReplaceChar(s, u'\u201D', u'"'); }

UString FixupPath(UStringView s) {
  UString out(s);
  ReplaceChar(out, u'/', u'\\');
  return out;
}

UString VerifyPath(UStringView s) {
  UString out(s);
  if (!out.empty() && out.back() != u'/') out.push_back(u'/');
  return out;
}

UString MakeIndent(int n) { return UString(n > 0 ? static_cast<size_t>(n) * 2 : 0, u' '); }

UString UnixExtractFilename(UStringView s) {
  const size_t slash = s.rfind(u'/');
  UStringView name = slash == UStringView::npos ? s : s.substr(slash + 1);
  const size_t q = name.find(u'?');
  if (q != UStringView::npos && q > 0) name = name.substr(0, q);
  return UString(name);
}

UString QMVUTF8Encode(UStringView s) { return FromLatin1(ToUtf8(s)); }

UString QMVUTF8Decode(UStringView s) {
  std::string bytes;
  bytes.reserve(s.size());
  // 0xFF never occurs in UTF-8, so a code unit that is no byte decodes to U+FFFD.
  for (char16_t c : s) bytes.push_back(static_cast<char>(c <= 0xFF ? c : 0xFF));
  return U8(bytes);
}

uint32_t QMVHash(UStringView s) {
  // Order does not count: "ab" and "ba" both give 97 + 98 = 195, so equal hashes don't prove equal
  // text.
  uint32_t h = 0;
  for (char16_t c : s) h += c;
  return h;
}

void TQMVStringDictionaryLC::Add(const UString& AKey, const UString& AValue) {
  // emplace leaves an existing entry untouched, so after the exception the earlier value is still
  // stored.
  if (!FItems.emplace(LowerCase(AKey), AValue).second) throw EQMVError("Duplicate key");
}

UString TQMVStringDictionaryLC::Items(const UString& AKey) const {
  const auto it = FItems.find(LowerCase(AKey));
  // An absent key and a stored empty value look the same here; HasKey tells them apart.
  return it == FItems.end() ? UString() : it->second;
}

bool TQMVStringDictionaryLC::HasKey(const UString& AKey) const { return FItems.count(LowerCase(AKey)) > 0; }

}  // namespace qmv
