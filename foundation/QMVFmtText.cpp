// The formatted-text mini markup: a backslash and a letter at the start of a
// text set formatting on a character list. Every code reads only the
// characters that exist: a text cut short after \s or \C takes what is left.
#include <algorithm>
#include <cmath>

#include "foundation/props/QMVCharProps.h"
#include "platform/text/QMVString.h"

namespace qmv {

namespace {

constexpr char16_t kCode = u'\\';
constexpr char16_t kQuote = u'"';
constexpr size_t kSizeDigits = 2;
constexpr size_t kColorDigits = 6;
constexpr int64_t kDefaultSize = 10;

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Six hexadecimal digits as 0xRRGGBB; 0 for anything else (too short included).
uint32_t ParseColor(UStringView s) {
  if (s.size() != kColorDigits) return 0;
  uint32_t v = 0;
  for (char16_t c : s) {
    int d = HexDigit(c);
    if (d < 0) return 0;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

}  // namespace

UString TQMVCHPX::AssignFmtText(UStringView AText) {
  const size_t n = AText.size();
  size_t p = 0;  // 0-based here; the codes are described 1-based elsewhere
  while (n - p >= 2 && AText[p] == kCode) {
    const char16_t c = AText[p + 1];
    p += 2;
    switch (c) {
      case u'B': SetBold(true); break;
      case u'b': SetBold(false); break;
      case u'I': SetItalic(true); break;
      case u'i': SetItalic(false); break;
      case u'U': SetUnderline(qmcuSingle); break;
      case u'u': SetUnderline(qmcuNone); break;
      case u's': {
        size_t take = std::min(kSizeDigits, n - p);
        int64_t size = StrToIntDef(AText.substr(p, take), kDefaultSize);
        p += take;
        SetSize(static_cast<double>(std::clamp<int64_t>(size, 1, 99)));
        break;
      }
      case u'C': {
        size_t take = std::min(kColorDigits, n - p);
        SetColor(ParseColor(AText.substr(p, take)));
        p += take;
        break;
      }
      case u'F': {
        if (p < n) ++p;  // the opening quote
        size_t close = AText.find(kQuote, p);
        if (close == UStringView::npos) return UString();  // no closing quote: no font, nothing left
        SetFontName(UString(AText.substr(p, close - p)));
        p = close + 1;
        break;
      }
      default:
        break;  // an unknown code sets nothing
    }
  }
  return UString(AText.substr(std::min(p, n)));
}

std::vector<TQMVFmtTextPiece> ParseFmtText(UStringView AText, TQMVCHP* ACHP, const TQMVCHPX* ABase) {
  std::vector<TQMVFmtTextPiece> pieces;
  UString rest(AText);
  while (!rest.empty()) {
    TQMVFmtTextPiece piece;
    piece.CHPX = std::make_unique<TQMVCHPX>(ACHP);
    if (ABase) piece.CHPX->Merge(ABase);
    rest = piece.CHPX->AssignFmtText(rest);
    // A rest that still starts with a backslash is a lone last backslash (a
    // code needs two characters): it is text, or the loop would never end.
    size_t cut = rest.find(kCode, rest.empty() || rest[0] != kCode ? 0 : 1);
    if (cut == UString::npos) {
      piece.Text = std::move(rest);
      rest.clear();
    } else {
      piece.Text = rest.substr(0, cut);
      rest.erase(0, cut);
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

UString FmtTextCodes(const TQMVCHPX& AList) {
  UString codes;
  bool b;
  if (AList.GetValue(qmciBold, b)) codes += b ? u"\\B" : u"\\b";
  if (AList.GetValue(qmciItalic, b)) codes += b ? u"\\I" : u"\\i";
  int32_t u;
  if (AList.GetValue(qmciUnderline, u)) {
    if (u == qmcuSingle) codes += u"\\U";
    if (u == qmcuNone) codes += u"\\u";
  }
  double size;
  if (AList.GetValue(qmciSize, size)) {
    int64_t s = std::clamp<int64_t>(static_cast<int64_t>(std::nearbyint(size)), 1, 99);
    codes += u"\\s";
    if (s < 10) codes += u'0';
    codes += IntToStr(s);
  }
  uint32_t color;
  if (AList.GetValue(qmciColor, color) && color <= 0xFFFFFF) codes += u"\\C" + IntToHex(color, 6);
  UString font;
  if (AList.GetValue(qmciFontName, font) && font.find(kQuote) == UString::npos)
    codes += u"\\F\"" + font + u"\"";
  return codes;
}

}  // namespace qmv
