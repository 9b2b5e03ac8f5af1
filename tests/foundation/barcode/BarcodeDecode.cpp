#include "tests/foundation/barcode/BarcodeDecode.h"

#include <cstring>

namespace bctest {

namespace {

// Published EAN/UPC left-hand odd (L) codes as module bits; R is the
// complement of L, G is R reversed.
const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
std::string R(int d) {
  std::string s = kL[d];
  for (char& c : s) c = c == '0' ? '1' : '0';
  return s;
}
std::string G(int d) {
  std::string s = R(d);
  return std::string(s.rbegin(), s.rend());
}
// EAN-13 first digit from the parity of digits 2-7.
const char* const kFirstDigitParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
// UPC-E number system 0 parity by check digit (G = even).
const char* const kUpcE0Parity[10] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                      "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};

// Left-hand digit and its parity ('L' or 'G') at bit offset pos.
bool LeftDigit(const std::string& bits, size_t pos, int& d, char& parity) {
  const std::string code = bits.substr(pos, 7);
  for (int i = 0; i < 10; ++i) {
    if (code == kL[i]) { d = i; parity = 'L'; return true; }
    if (code == G(i)) { d = i; parity = 'G'; return true; }
  }
  return false;
}
bool RightDigit(const std::string& bits, size_t pos, int& d) {
  const std::string code = bits.substr(pos, 7);
  for (int i = 0; i < 10; ++i)
    if (code == R(i)) { d = i; return true; }
  return false;
}

// Code 39 in the published wide/narrow notation: b/B narrow/wide bar, w/W narrow/wide space.
const char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
const char* const kCode39[44] = {
    "bwbWBwBwb", "BwbWbwbwB", "bwBWbwbwB", "BwBWbwbwb", "bwbWBwbwB", "BwbWBwbwb", "bwBWBwbwb", "bwbWbwBwB",
    "BwbWbwBwb", "bwBWbwBwb", "BwbwbWbwB", "bwBwbWbwB", "BwBwbWbwb", "bwbwBWbwB", "BwbwBWbwb", "bwBwBWbwb",
    "bwbwbWBwB", "BwbwbWBwb", "bwBwbWBwb", "bwbwBWBwb", "BwbwbwbWB", "bwBwbwbWB", "BwBwbwbWb", "bwbwBwbWB",
    "BwbwBwbWb", "bwBwBwbWb", "bwbwbwBWB", "BwbwbwBWb", "bwBwbwBWb", "bwbwBwBWb", "BWbwbwbwB", "bWBwbwbwB",
    "BWBwbwbwb", "bWbwBwbwB", "BWbwBwbwb", "bWBwBwbwb", "bWbwbwBwB", "BWbwbwBwb", "bWBwbwBwb", "bWbWbWbwb",
    "bWbWbwbWb", "bWbwbWbWb", "bwbWbWbWb", "bWbwBwBwb"};

// Code 128 bar/space widths of values 0-106 (106 the stop without its final bar).
const char* const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "233111"};

// Code 93 widths of values 0-46 and start/stop, with its characters.
const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
const char* const kCode93[48] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141"};

// Codabar: bit i (from the left, element 1 first) set when element i is wide.
const char kCodabarChars[] = "0123456789-$:/.+ABCD";
const int kCodabar[20] = {0x03, 0x06, 0x09, 0x60, 0x12, 0x42, 0x21, 0x24, 0x30, 0x48,
                          0x0C, 0x18, 0x45, 0x51, 0x54, 0x15, 0x1A, 0x29, 0x0B, 0x0E};

// 2 of 5: 1 marks a wide element.
const char* const k2of5[10] = {"00110", "10001", "01001", "11000", "00101",
                               "10100", "01100", "00011", "10010", "01010"};

std::string WidthString(const std::vector<Run>& runs, size_t from, size_t count) {
  std::string s;
  for (size_t i = from; i < from + count; ++i) s.push_back(static_cast<char>('0' + runs[i].width));
  return s;
}

}  // namespace

std::string Bits(const qmv::UString& modules) {
  std::string bits;
  for (char16_t c : modules) {
    int w = 0;
    char b = '0';
    if (c >= u'0' && c <= u'3') w = c - u'0' + 1;
    else if (c >= u'5' && c <= u'8') { w = c - u'5' + 1; b = '1'; }
    else if (c >= u'A' && c <= u'D') { w = c - u'A' + 1; b = '1'; }
    bits.append(static_cast<size_t>(w), b);
  }
  return bits;
}

std::vector<Run> Runs(const qmv::UString& modules) {
  std::vector<Run> runs;
  const std::string bits = Bits(modules);
  for (char b : bits) {
    const bool bar = b == '1';
    if (runs.empty() || runs.back().bar != bar) runs.push_back({bar, 0});
    ++runs.back().width;
  }
  return runs;
}

int Mod10(const std::string& digits) {
  // Weight 3 on every digit whose distance from the right end is odd (the rightmost included).
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    const int weight = (digits.size() - i) % 2 == 1 ? 3 : 1;
    sum += (digits[i] - '0') * weight;
  }
  return (10 - sum % 10) % 10;
}

bool DecodeEan13(const qmv::UString& modules, std::string& digits) {
  const std::string bits = Bits(modules);
  if (bits.size() != 95 || bits.compare(0, 3, "101") || bits.compare(45, 5, "01010") || bits.compare(92, 3, "101"))
    return false;
  std::string parity, left, right;
  for (int i = 0; i < 6; ++i) {
    int d;
    char p;
    if (!LeftDigit(bits, 3 + 7 * i, d, p)) return false;
    left.push_back(static_cast<char>('0' + d));
    parity.push_back(p);
  }
  for (int i = 0; i < 6; ++i) {
    int d;
    if (!RightDigit(bits, 50 + 7 * i, d)) return false;
    right.push_back(static_cast<char>('0' + d));
  }
  for (int first = 0; first < 10; ++first) {
    if (parity != kFirstDigitParity[first]) continue;
    digits = std::string(1, static_cast<char>('0' + first)) + left + right;
    return Mod10(digits.substr(0, 12)) == digits[12] - '0';
  }
  return false;
}

bool DecodeUpcA(const qmv::UString& modules, std::string& digits) {
  std::string all;
  if (!DecodeEan13(modules, all) || all[0] != '0') return false;
  digits = all.substr(1);
  return true;
}

bool DecodeEan8(const qmv::UString& modules, std::string& digits) {
  const std::string bits = Bits(modules);
  if (bits.size() != 67 || bits.compare(0, 3, "101") || bits.compare(31, 5, "01010") || bits.compare(64, 3, "101"))
    return false;
  digits.clear();
  for (int i = 0; i < 4; ++i) {
    int d;
    char p;
    if (!LeftDigit(bits, 3 + 7 * i, d, p) || p != 'L') return false;
    digits.push_back(static_cast<char>('0' + d));
  }
  for (int i = 0; i < 4; ++i) {
    int d;
    if (!RightDigit(bits, 36 + 7 * i, d)) return false;
    digits.push_back(static_cast<char>('0' + d));
  }
  return Mod10(digits.substr(0, 7)) == digits[7] - '0';
}

bool DecodeUpcE(const qmv::UString& modules, std::string& six, int& numberSystem, int& check) {
  const std::string bits = Bits(modules);
  if (bits.size() != 51 || bits.compare(0, 3, "101") || bits.compare(45, 6, "010101")) return false;
  std::string parity;
  six.clear();
  for (int i = 0; i < 6; ++i) {
    int d;
    char p;
    if (!LeftDigit(bits, 3 + 7 * i, d, p)) return false;
    six.push_back(static_cast<char>('0' + d));
    parity.push_back(p);
  }
  for (int ns = 0; ns < 2; ++ns)
    for (int c = 0; c < 10; ++c) {
      std::string expect = kUpcE0Parity[c];
      if (ns == 1)
        for (char& p : expect) p = p == 'G' ? 'L' : 'G';
      if (expect == parity) {
        numberSystem = ns;
        check = c;
        return true;
      }
    }
  return false;
}

std::string ExpandUpcE(int numberSystem, const std::string& s) {
  const std::string ns(1, static_cast<char>('0' + numberSystem));
  const char last = s[5];
  std::string manufacturer, product;
  if (last <= '2') {
    manufacturer = s.substr(0, 2) + last + "00";
    product = "00" + s.substr(2, 3);
  } else if (last == '3') {
    manufacturer = s.substr(0, 3) + "00";
    product = "000" + s.substr(3, 2);
  } else if (last == '4') {
    manufacturer = s.substr(0, 4) + "0";
    product = "0000" + s.substr(4, 1);
  } else {
    manufacturer = s.substr(0, 5);
    product = std::string("0000") + last;
  }
  return ns + manufacturer + product;
}

bool DecodeCode128(const qmv::UString& modules, std::vector<int>& values, int& start) {
  const std::vector<Run> runs = Runs(modules);
  // Symbols of six runs; the stop has seven (its last is the closing bar).
  if (runs.size() < 6 * 3 + 7 || (runs.size() - 7) % 6 != 0 || !runs[0].bar) return false;
  std::vector<int> symbols;
  for (size_t i = 0; i + 7 < runs.size(); i += 6) {
    const std::string w = WidthString(runs, i, 6);
    int value = -1;
    for (int v = 0; v < 106; ++v)
      if (w == kCode128[v]) value = v;
    if (value < 0) return false;
    symbols.push_back(value);
  }
  if (WidthString(runs, runs.size() - 7, 7) != "2331112") return false;
  start = symbols.front();
  if (start < 103 || start > 105) return false;
  long long sum = start;
  for (size_t i = 1; i + 1 < symbols.size(); ++i) sum += static_cast<long long>(symbols[i]) * static_cast<long long>(i);
  if (sum % 103 != symbols.back()) return false;
  values.assign(symbols.begin() + 1, symbols.end() - 1);
  return true;
}

bool DecodeCode39(const qmv::UString& modules, std::string& text) {
  const std::vector<Run> runs = Runs(modules);
  // Characters of nine runs separated by one narrow space.
  if ((runs.size() + 1) % 10 != 0) return false;
  text.clear();
  const size_t count = (runs.size() + 1) / 10;
  for (size_t c = 0; c < count; ++c) {
    std::string pattern;
    for (size_t i = 0; i < 9; ++i) {
      const Run& r = runs[c * 10 + i];
      if (r.width != 1 && r.width != 2) return false;
      pattern.push_back(r.bar ? (r.width == 2 ? 'B' : 'b') : (r.width == 2 ? 'W' : 'w'));
    }
    if (c + 1 < count && (runs[c * 10 + 9].bar || runs[c * 10 + 9].width != 1)) return false;
    int found = -1;
    for (int v = 0; v < 44; ++v)
      if (pattern == kCode39[v]) found = v;
    if (found < 0) return false;
    const char ch = kCode39Chars[found];
    const bool edge = c == 0 || c + 1 == count;
    if ((ch == '*') != edge) return false;
    if (!edge) text.push_back(ch);
  }
  return count >= 2;
}

bool DecodeCode93(const qmv::UString& modules, std::string& text) {
  const std::vector<Run> runs = Runs(modules);
  if (runs.size() < 6 * 3 + 7 || (runs.size() - 7) % 6 != 0) return false;
  std::vector<int> symbols;
  for (size_t i = 0; i + 7 < runs.size(); i += 6) {
    const std::string w = WidthString(runs, i, 6);
    int value = -1;
    for (int v = 0; v < 48; ++v)
      if (w == kCode93[v]) value = v;
    if (value < 0) return false;
    symbols.push_back(value);
  }
  if (WidthString(runs, runs.size() - 7, 7) != "1111411" || symbols.front() != 47) return false;
  std::vector<int> data(symbols.begin() + 1, symbols.end() - 2);
  const int c = symbols[symbols.size() - 2];
  const int k = symbols.back();
  // C: weights 1..20 repeating from the right; K: 1..15 repeating from the right over data and C.
  int sumC = 0, sumK = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const size_t fromRight = data.size() - i;
    sumC += data[i] * static_cast<int>((fromRight - 1) % 20 + 1);
    sumK += data[i] * static_cast<int>((fromRight) % 15 + 1);
  }
  sumK += c;
  if (sumC % 47 != c || sumK % 47 != k) return false;
  text.clear();
  for (int v : data) {
    if (v > 46) return false;
    text.push_back(kCode93Chars[v]);
  }
  return true;
}

bool DecodeInterleaved(const qmv::UString& modules, std::string& digits) {
  const std::vector<Run> runs = Runs(modules);
  // Start: four narrow runs; stop: wide bar, narrow space, narrow bar.
  if (runs.size() < 7 || (runs.size() - 7) % 10 != 0) return false;
  for (int i = 0; i < 4; ++i)
    if (runs[i].width != 1) return false;
  const size_t n = runs.size();
  if (runs[n - 3].width != 2 || runs[n - 2].width != 1 || runs[n - 1].width != 1) return false;
  digits.clear();
  for (size_t p = 4; p + 3 < n; p += 10) {
    std::string first, second;
    for (int e = 0; e < 5; ++e) {
      first.push_back(runs[p + 2 * e].width == 2 ? '1' : '0');
      second.push_back(runs[p + 2 * e + 1].width == 2 ? '1' : '0');
    }
    int a = -1, b = -1;
    for (int d = 0; d < 10; ++d) {
      if (first == k2of5[d]) a = d;
      if (second == k2of5[d]) b = d;
    }
    if (a < 0 || b < 0) return false;
    digits.push_back(static_cast<char>('0' + a));
    digits.push_back(static_cast<char>('0' + b));
  }
  return true;
}

bool DecodeCodabar(const qmv::UString& modules, std::string& text, char& start, char& stop) {
  const std::vector<Run> runs = Runs(modules);
  if ((runs.size() + 1) % 8 != 0) return false;
  const size_t count = (runs.size() + 1) / 8;
  std::string all;
  for (size_t c = 0; c < count; ++c) {
    int mask = 0;
    for (size_t i = 0; i < 7; ++i) {
      const int w = runs[c * 8 + i].width;
      if (w != 1 && w != 2) return false;
      if (w == 2) mask |= 1 << (6 - i);
    }
    int found = -1;
    for (int v = 0; v < 20; ++v)
      if (kCodabar[v] == mask) found = v;
    if (found < 0) return false;
    all.push_back(kCodabarChars[found]);
  }
  if (all.size() < 2) return false;
  start = all.front();
  stop = all.back();
  text = all.substr(1, all.size() - 2);
  return true;
}

}  // namespace bctest
