/*
 * Converts the compact texts of drawing shapes to lists of values and path commands and back, and
 * does the arithmetic of a pixel box that is moved or compared with another. A path text is cut at
 * its lower-case letters: SetAsString matches a command in CCommands, then ReadParams gathers the
 * numbers behind it into pairs. Writing looks names up in the same table, so one row serves both
 * directions. Value lists pass one value at a time through DecodeShapeFmlaVal and
 * EncodeShapeFmlaVal. Both readers get numbers from ShapeStrToInt, which only reports failure and
 * leaves the substitute to its caller.
 */
#include "foundation/graphics/QMVShapePath.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/QMVError.h"

namespace qmv {

namespace {

[[noreturn]] void ThrowRange() { throw EQMVError("Index out of range"); }

// Only lower-case ASCII letters start a command or end a parameter list. Other letters are stray
// text between commands and spoil the number they stand in, which then reads 0.
bool IsCommandLetter(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Adds in unsigned arithmetic because signed overflow is undefined; 2147483647 plus 1 wraps to
// -2147483648.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

struct TCommandName {
  UStringView Name;
  TQMVGrShapePathCommand Command;
  // When false, ReadParams is not called, and SetAsString drops any text up to the next letter as
  // stray.
  bool HasParams;
};

// VML's letters. 't' moves and 'r' draws, relative to the current point.
constexpr std::array<TCommandName, 19> CCommands{{
    {u"m", agspcMoveTo, true},
    {u"l", agspcLineTo, true},
    {u"c", agspcCurveTo, true},
    {u"x", agspcClose, false},
    {u"e", agspcEnd, false},
    {u"t", agspcRelMoveTo, true},
    {u"r", agspcRelLineTo, true},
    {u"v", agspcRelCurveTo, true},
    {u"nf", agspcNoFill, false},
    {u"ns", agspcNoStroke, false},
    {u"ae", agspcAngleEllipseTo, true},
    {u"al", agspcAngleEllipse, true},
    {u"at", agspcArcTo, true},
    {u"ar", agspcArc, true},
    {u"wa", agspcClockWiseArcTo, true},
    {u"wr", agspcClockWiseArc, true},
    {u"qx", agspcEllipticalQudrantX, true},
    {u"qy", agspcEllipticalQudrantY, true},
    {u"qb", agspcQuadraticBezier, true},
}};

// The command starting at S[I]: two-letter names are tried first, so "ar" is
// never read as "a" followed by "r". Null when none matches.
const TCommandName* MatchCommand(UStringView S, size_t I) {
  if (I + 1 < S.size()) {
    const UStringView pair = S.substr(I, 2);
    for (const auto& c : CCommands)
      if (c.Name.size() == 2 && c.Name == pair) return &c;
  }
  // Reached for "xe" as well: the pair is no name, so "x" matches alone and "e" is left for the
  // next call.
  for (const auto& c : CCommands)
    if (c.Name.size() == 1 && c.Name[0] == S[I]) return &c;
  return nullptr;
}

// Reads the parameters from S[I] up to the next command letter (I is left
// there). Tokens are separated by "," or blanks; blanks never make empty
// tokens, an empty token between commas (or before the end after a comma)
// reads 0. '@' marks the next token as a formula index.
void ReadParams(UStringView S, size_t& I, TQMVGrShapePathCoords& ACoords) {
  std::vector<TQMVGrShapePathCoordItem> tokens;
  size_t start = I;
  bool fmla = false;
  bool afterComma = false;  // the last delimiter seen was a comma
  // Closes the token that began at start. It uses up the formula mark, so '@' applies to one token
  // only.
  auto push = [&](size_t AEnd) {
    TQMVGrShapePathCoordItem item;
    if (!ShapeStrToInt(S.substr(start, AEnd - start), item.Val)) item.Val = 0;
    item.IsFmla = fmla;
    tokens.push_back(item);
    fmla = false;
    afterComma = false;
  };
  for (; I < S.size() && !IsCommandLetter(S[I]); ++I) {
    const char16_t c = S[I];
    if (c == u',') {
      // The three conditions tell an empty token from a comma that merely follows a blank.
      // "10,,20" gives 10, 0, 20 and a leading comma gives 0, but in "5 ,6" the blank has already
      // stored 5, so the comma adds nothing.
      if (I > start || afterComma || tokens.empty()) push(I);
      afterComma = true;
      start = I + 1;
    } else if (IsBlank(c) || c == u'@') {
      // The pending token is stored before the mark is set; otherwise in "@1@2" or "7@2" the
      // second mark would be lost or land on the wrong number.
      if (I > start) push(I);
      if (c == u'@') fmla = true;
      start = I + 1;
    }
  }
  if (I > start || afterComma) push(I);
  // Pairs are made only after all tokens are known. A last token without a partner is dropped:
  // "1,2,3" gives the single pair 1,2.
  for (size_t k = 0; k + 1 < tokens.size(); k += 2) ACoords.Add(tokens[k], tokens[k + 1]);
}

void AppendItemValue(UString& S, const TQMVGrShapePathCoordItem& AItem) {
  if (AItem.IsFmla) S += u'@';
  S += IntToStr(AItem.Val);
}

}  // namespace

int32_t ShapeRound(double AValue) {
  // NaN compares false with both limits below and would reach the integer cast, which is undefined
  // for it. The limits are tested before the cast for the same reason.
  if (std::isnan(AValue)) return 0;
  const double r = std::nearbyint(AValue);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

bool ShapeStrToInt(UStringView S, int32_t& AValue) {
  // The limit of 12 keeps the copy within buf; the longest 32-bit value, "-2147483648", needs 11.
  if (S.empty() || S.size() > 12) return false;
  std::array<char, 16> buf{};
  size_t n = 0;
  size_t i = 0;
  // from_chars accepts a leading '-' but not '+', so the plus is stepped over.
  if (S[0] == u'+') i = 1;
  for (; i < S.size(); ++i) {
    // Must come before the narrowing: U+0131 would otherwise shrink to 0x31 and pass as the digit
    // 1.
    if (S[i] > 0x7F) return false;
    buf[n++] = static_cast<char>(S[i]);
  }
  int32_t v = 0;
  const auto r = std::from_chars(buf.data(), buf.data() + n, v);
  // The end pointer check refuses text with a valid start, such as "12px". AValue is left
  // untouched on failure.
  if (r.ec != std::errc() || r.ptr != buf.data() + n || n == 0) return false;
  AValue = v;
  return true;
}

TQMVShapeTypeVal DecodeShapeFmlaVal(UStringView S, int32_t ADefault) {
  TQMVShapeTypeVal r;
  // Empty text stays unknown with value 0; ADefault is used only where a number was expected, as
  // in "#" alone.
  if (S.empty()) return r;
  auto number = [&](UStringView AText) {
    int32_t v = 0;
    return ShapeStrToInt(AText, v) ? v : ADefault;
  };
  if (S[0] == u'#' || S[0] == u'@') {
    r.Type_ = S[0] == u'#' ? asfvAdjustment : asfvFormula;
    r.Val = number(S.substr(1));
  } else if (S == u"center") {
    r.Type_ = asfvCenter;
  } else if (S == u"topLeft") {
    r.Type_ = asfvTopLeft;
  } else if (S == u"bottomRight") {
    r.Type_ = asfvBottomRight;
  } else {
    r.Type_ = asfvConstant;
    r.Val = number(S);
  }
  return r;
}

UString EncodeShapeFmlaVal(const TQMVShapeTypeVal& AVal) {
  switch (AVal.Type_) {
    case asfvSeparator: return u";";
    case asfvConstant: return IntToStr(AVal.Val);
    case asfvFormula: return u"@" + IntToStr(AVal.Val);
    case asfvAdjustment: return u"#" + IntToStr(AVal.Val);
    case asfvCenter: return u"center";
    case asfvTopLeft: return u"topLeft";
    case asfvBottomRight: return u"bottomRight";
    default: return UString();
  }
}

// ---- TQMVShapeTypeValList

const TQMVShapeTypeVal& TQMVShapeTypeValList::Items(int AIndex) const {
  // Tested while still signed, since a negative index would turn into a huge one in the cast.
  if (AIndex < 0 || AIndex >= Count()) ThrowRange();
  return FItems[static_cast<size_t>(AIndex)];
}

void TQMVShapeTypeValList::AddValue(int AIndex, const TQMVShapeTypeVal& AVal) {
  if (AIndex < 0) ThrowRange();
  // Storing at 3 in an empty list makes four entries, of which 0 to 2 are unknown.
  if (AIndex >= Count()) FItems.resize(static_cast<size_t>(AIndex) + 1);
  FItems[static_cast<size_t>(AIndex)] = AVal;
}

void TQMVShapeTypeValList::AddValue(int AIndex, int32_t AValue, TQMVShapeFmlaVal AType) {
  AddValue(AIndex, TQMVShapeTypeVal{AType, AValue});
}

UString TQMVShapeTypeValList::AsString() const {
  UString r;
  bool groupStart = true;
  for (const auto& v : FItems) {
    if (v.Type_ == asfvSeparator) {
      r += u';';
      groupStart = true;
      continue;
    }
    // No comma follows a separator, so 1, 2, separator, 3 becomes "1,2;3". An unknown entry writes
    // nothing between its commas, giving "1,,2", which reads back as unknown.
    if (!groupStart) r += u',';
    r += EncodeShapeFmlaVal(v);
    groupStart = false;
  }
  return r;
}

void TQMVShapeTypeValList::SetAsString(UStringView AText) {
  FItems.clear();
  size_t i = 0;
  while (i < AText.size()) {
    size_t groupEnd = AText.find(u';', i);
    const bool hasSep = groupEnd != UStringView::npos;
    if (!hasSep) groupEnd = AText.size();
    // A trailing "," makes no empty last value; one in the middle an unknown one.
    size_t p = i;
    while (p < groupEnd) {
      size_t partEnd = AText.find(u',', p);
      // The search for a comma runs past the group. In "1;2,3" the first value finds the comma at
      // 3, beyond the group's end at 1, and is cut there.
      if (partEnd == UStringView::npos || partEnd > groupEnd) partEnd = groupEnd;
      FItems.push_back(DecodeShapeFmlaVal(AText.substr(p, partEnd - p), 0));
      p = partEnd + 1;
    }
    i = groupEnd + (hasSep ? 1 : 0);
    // A separator is stored only when text follows it, so "1,2;" gives two entries and no
    // separator.
    if (hasSep && i < AText.size()) FItems.push_back(TQMVShapeTypeVal{asfvSeparator, 0});
  }
}

// ---- path

UStringView ShapePathCommandName(TQMVGrShapePathCommand ACommand) {
  for (const auto& c : CCommands)
    if (c.Command == ACommand) return c.Name;
  return UStringView();
}

const TQMVGrShapePathCoord& TQMVGrShapePathCoords::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowRange();
  return FItems[static_cast<size_t>(AIndex)];
}

TQMVGrShapePathItem* TQMVGrShapePath::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowRange();
  return FItems[static_cast<size_t>(AIndex)].get();
}

int TQMVGrShapePath::Add(std::unique_ptr<TQMVGrShapePathItem> AItem) {
  // Refusing null here lets AsString and Assign use every item unchecked.
  if (!AItem) throw EQMVError("Path item missing");
  FItems.push_back(std::move(AItem));
  return Count() - 1;
}

void TQMVGrShapePath::Assign(const TQMVGrShapePath& APath) {
  // Clearing first would empty the source when a path is assigned to itself.
  if (&APath == this) return;
  FItems.clear();
  for (const auto& item : APath.FItems) {
    // Items are owned one by one, so each is copied anew; pointers got earlier from this path's
    // Items no longer hold.
    auto copy = std::make_unique<TQMVGrShapePathItem>(item->Command());
    copy->Assign(*item);
    FItems.push_back(std::move(copy));
  }
}

UString TQMVGrShapePath::AsString() const {
  UString r;
  for (const auto& item : FItems) {
    const UStringView name = ShapePathCommandName(item->Command());
    if (name.empty()) continue;  // nothing VML could read back
    r += name;
    const auto& coords = item->Coords();
    for (int k = 0; k < coords.Count(); ++k) {
      if (k > 0) r += u',';
      AppendItemValue(r, coords.Items(k).X());
      r += u',';
      AppendItemValue(r, coords.Items(k).Y());
    }
  }
  return r;
}

void TQMVGrShapePath::SetAsString(UStringView AText) {
  FItems.clear();
  size_t i = 0;
  while (i < AText.size()) {
    if (!IsCommandLetter(AText[i])) {  // blanks or stray text between commands
      ++i;
      continue;
    }
    const TCommandName* cmd = MatchCommand(AText, i);
    // The second letter is dropped with the first so that it is not taken for a command itself:
    // "hm5,5x" leaves only "x", not a move-to.
    if (!cmd) {
      // An unknown command: its letters (one or two) and its parameters go.
      i += (i + 1 < AText.size() && IsCommandLetter(AText[i + 1])) ? 2 : 1;
      while (i < AText.size() && !IsCommandLetter(AText[i])) ++i;
      continue;
    }
    // ReadParams stops at a letter, so the name must be passed first or it would read nothing.
    i += cmd->Name.size();
    auto item = std::make_unique<TQMVGrShapePathItem>(cmd->Command);
    if (cmd->HasParams) ReadParams(AText, i, item->Coords());
    FItems.push_back(std::move(item));
  }
}

// ---- TQMVGrEditCoords

void TQMVGrEditCoords::Assign(const TQMVGrEditCoords& ACoords) {
  if (&ACoords == this) return;
  // The whole-object copy below also overwrites the link, so this box's own is kept aside and put
  // back.
  TQMVGrEditCoords* linked = FLinked;
  *this = ACoords;
  FLinked = linked;
}

// Both corners shift by the same amount, so Width and Height stay the same even when a corner
// wraps.
void TQMVGrEditCoords::Move(int32_t ADeltaX, int32_t ADeltaY) {
  FX1 = WrapAdd(FX1, ADeltaX);
  FX2 = WrapAdd(FX2, ADeltaX);
  FY1 = WrapAdd(FY1, ADeltaY);
  FY2 = WrapAdd(FY2, ADeltaY);
}

double TQMVGrEditCoords::XScale() const {
  // Also covers swapped corners, where Width is negative, so the division never sees 0.
  if (!FLinked || Width() <= 0) return 1.0;
  // The cast keeps the fraction: a linked width of 150 against 100 gives 1.5, not 1.
  return static_cast<double>(FLinked->Width()) / Width();
}

double TQMVGrEditCoords::YScale() const {
  if (!FLinked || Height() <= 0) return 1.0;
  return static_cast<double>(FLinked->Height()) / Height();
}

}  // namespace qmv
