#include "formats/html/QMVHtmlVocab.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace qmv {

const char16_t* const QMVHTagNames[QMVHTagCount] = {
#define X(id, name) u"" name,
    QMV_HTML_TAGS(X)
#undef X
};

const char16_t* const QMVHAttributeNames[QMVHAttributeCount] = {
#define X(id, name) u"" name,
    QMV_HTML_ATTRIBUTES(X)
#undef X
};

const TQMVHtmlColorName QMVHtmlColorNames[148] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"graytext", 0xA0A0A0},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

const TQMVHtmlEntity QMVHtmlEntities[] = {
#include "formats/html/QMVHtmlEntities.inc"
};
const int QMVHtmlEntityCount = static_cast<int>(sizeof QMVHtmlEntities / sizeof QMVHtmlEntities[0]);

namespace {

// Names are ASCII: lower-case them by the ASCII rule into a narrow key.
std::string AsciiKey(UStringView S) {
  std::string K;
  K.reserve(S.size());
  for (char16_t C : S) {
    if (C >= 0x80) return std::string();  // no name of the lists holds such a character
    K.push_back(static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C));
  }
  return K;
}

template <size_t N>
std::unordered_map<std::string, int> IndexOf(const char16_t* const (&ANames)[N]) {
  std::unordered_map<std::string, int> M;
  for (size_t I = 0; I < N; ++I) M.emplace(AsciiKey(ANames[I]), static_cast<int>(I));
  return M;
}

const std::unordered_map<std::string, int>& TagMap() {
  static const auto M = IndexOf(QMVHTagNames);
  return M;
}
const std::unordered_map<std::string, int>& AttrMap() {
  static const auto M = IndexOf(QMVHAttributeNames);
  return M;
}
const std::unordered_map<std::string, uint32_t>& ColorMap() {
  static const auto M = [] {
    std::unordered_map<std::string, uint32_t> R;
    for (const TQMVHtmlColorName& C : QMVHtmlColorNames) R.emplace(C.Name, C.Color);
    return R;
  }();
  return M;
}

// Code point -> HTML 4 name, for the encoder.
const std::unordered_map<char32_t, const char*>& EncodeMap() {
  static const auto M = [] {
    std::unordered_map<char32_t, const char*> R;
    for (int I = 0; I < QMVHtmlEntityCount; ++I) {
      const TQMVHtmlEntity& E = QMVHtmlEntities[I];
      if (E.Html4 && E.Count == 1) R.emplace(E.Units[0], E.Name);
    }
    return R;
  }();
  return M;
}

int Lookup(const std::unordered_map<std::string, int>& AMap, UStringView AName) {
  const std::string K = AsciiKey(AName);
  if (K.empty()) return -1;
  const auto It = AMap.find(K);
  return It == AMap.end() ? -1 : It->second;
}

}  // namespace

int QMVHtmlTagIndex(UStringView AName) { return Lookup(TagMap(), AName); }
int QMVHtmlAttributeIndex(UStringView AName) { return Lookup(AttrMap(), AName); }

uint32_t GetHtmlColor(UStringView AName, uint32_t ADefault) {
  const std::string K = AsciiKey(AName);
  const auto It = ColorMap().find(K);
  return It == ColorMap().end() ? ADefault : It->second;
}

const TQMVHtmlEntity* QMVHtmlFindEntity(std::string_view AName) {
  const TQMVHtmlEntity* End = QMVHtmlEntities + QMVHtmlEntityCount;
  const TQMVHtmlEntity* It = std::lower_bound(QMVHtmlEntities, End, AName, [](const TQMVHtmlEntity& E, std::string_view N) {
    return std::string_view(E.Name) < N;
  });
  return It != End && std::string_view(It->Name) == AName ? It : nullptr;
}

const TQMVHtmlEntity* QMVHtmlMatchEntity(UStringView AText, size_t& ALength) {
  // The longest name is 32 letters ("CounterClockwiseContourIntegral;").
  std::string Name;
  const TQMVHtmlEntity* Best = nullptr;
  ALength = 0;
  for (size_t I = 0; I < AText.size() && I < 40; ++I) {
    const char16_t C = AText[I];
    const bool Letter = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
    if (!Letter && C != ';') break;
    Name.push_back(static_cast<char>(C));
    if (const TQMVHtmlEntity* E = QMVHtmlFindEntity(Name)) {
      Best = E;
      ALength = Name.size();
    }
    if (C == ';') break;
  }
  return Best;
}

UString QMVHtmlEntityEncodeStr(UStringView AText) {
  UString R;
  R.reserve(AText.size());
  const auto& M = EncodeMap();
  for (size_t I = 0; I < AText.size(); ++I) {
    char32_t C = AText[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < AText.size() && AText[I + 1] >= 0xDC00 && AText[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (AText[I + 1] - 0xDC00);
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = 0xFFFD;
    }
    const auto It = M.find(C);
    if (It != M.end()) {
      R += u'&';
      for (const char* P = It->second; *P; ++P) R += static_cast<char16_t>(*P);  // the name ends with ';'
    } else if (C < 256) {
      R += static_cast<char16_t>(C);
    } else {
      R += u"&#" + IntToStr(static_cast<int64_t>(C)) + u";";
    }
  }
  return R;
}

}  // namespace qmv
