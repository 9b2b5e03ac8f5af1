/*
 * Builds the expected token bytes for the formula tests and runs the encoder they are compared
 * with. Rpn splits a notation string at blanks and writes each token itself, with ParseCell and
 * PutArea handling references, so its result does not depend on the encoder under test. EncodeText
 * returns the encoder's success flag, bytes and error codes together. Hex turns either side into
 * text, so a mismatch is readable in the test output.
 */
#include "tests/formula/FormulaTestUtil.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "formula/XLSEncoder.h"

namespace wltest {

namespace {

// Writes the low byte first and drops bits above the sixteenth.
void Put16(std::vector<uint8_t>& d, uint32_t v) {
  d.push_back(uint8_t(v));
  d.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& d, uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(uint8_t(v >> (8 * i)));
}

// "$B$3" into a row and a column field with their absolute bits; "" parts
// (whole columns or rows) give -1.
void ParseCell(const std::string& s, int64_t& row, int64_t& col) {
  size_t i = 0;
  bool colAbs = false, rowAbs = false;
  if (i < s.size() && s[i] == '$') colAbs = true, ++i;
  col = 0;
  size_t letters = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) col = col * 26 + (std::toupper(s[i++]) - 'A' + 1), ++letters;
  if (i < s.size() && s[i] == '$') rowAbs = true, ++i;
  row = 0;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) row = row * 10 + (s[i++] - '0'), ++digits;
  // The first $ was taken for the column's before it was known that no letters follow. For "$2"
  // the flag moves to the row, giving row 1 | 0x80000000 and column -1.
  if (letters == 0 && colAbs) rowAbs = true, colAbs = false;  // "$2"
  col = letters ? ((col - 1) | (colAbs ? 0x8000 : 0)) : -1;
  // The 64-bit type keeps an absolute row positive, so a negative value can mean a missing part;
  // in 32 bits signed, $1 would look missing too.
  row = digits ? ((row - 1) | (rowAbs ? 0x80000000LL : 0)) : -1;
}

// Both ends must be of the same kind, since the first one decides whether the area is widened to
// whole columns or rows: A:C becomes rows 0 to 1048575, columns 0 to 2.
void PutArea(std::vector<uint8_t>& d, const std::string& a) {
  const size_t colon = a.find(':');
  int64_t r1, c1, r2, c2;
  ParseCell(a.substr(0, colon), r1, c1);
  ParseCell(a.substr(colon + 1), r2, c2);
  if (r1 < 0) r1 = 0, r2 = 1048575;
  if (c1 < 0) c1 = 0, c2 = 16383;
  Put32(d, uint32_t(r1));
  Put32(d, uint32_t(r2));
  Put16(d, uint32_t(c1));
  Put16(d, uint32_t(c2));
}

}  // namespace

std::vector<uint8_t> Rpn(const std::string& ANotation) {
  std::vector<uint8_t> d;
  std::istringstream in(ANotation);
  std::string t;
  static const std::pair<const char*, uint8_t> kOps[] = {
      {"+", 0x03}, {"-", 0x04}, {"*", 0x05}, {"/", 0x06}, {"^", 0x07}, {"&", 0x08}, {"<", 0x09},
      {"<=", 0x0A}, {"=", 0x0B}, {">=", 0x0C}, {">", 0x0D}, {"<>", 0x0E}, {"union", 0x10}, {"range", 0x11},
      {"u+", 0x12}, {"u-", 0x13}, {"%", 0x14}, {"(", 0x15}, {"miss", 0xF1}};
  while (in >> t) {
    bool op = false;
    for (const auto& [name, id] : kOps)
      if (t == name) d.push_back(id), op = true;
    if (op) continue;
    // Splits at the first colon and leaves later ones in v, so area:A1:B2 keeps A1:B2 whole for
    // PutArea.
    const size_t c = t.find(':');
    const std::string k = t.substr(0, c), v = c == std::string::npos ? "" : t.substr(c + 1);
    if (k == "i") {
      d.push_back(0x89);
      Put32(d, uint32_t(std::stoll(v)));
    } else if (k == "n") {
      d.push_back(0x1F);
      const double x = std::stod(v);
      uint8_t b[8];
      std::memcpy(b, &x, 8);
      d.insert(d.end(), b, b + 8);
    } else if (k == "s" || k == "name") {
      std::string text = v;
      // Blanks part the tokens, so a text writes its blanks as underscores and cannot contain a
      // real underscore.
      for (char& ch : text)
        if (ch == '_') ch = ' ';
      const std::u16string u = qmv::U8(text);
      d.push_back(k == "s" ? 0x8A : 0xF3);
      if (k == "name") d.push_back(0);
      // The length counts UTF-16 units, not the bytes of the notation.
      Put16(d, uint32_t(u.size()));
      for (char16_t ch : u) Put16(d, ch);
    } else if (k == "b") {
      d.push_back(0x1D);
      d.push_back(uint8_t(std::stoi(v)));
    } else if (k == "e") {
      d.push_back(0x1C);
      d.push_back(uint8_t(std::stoi(v)));
    } else if (k == "isect") {
      d.push_back(0x0F);
      d.push_back(uint8_t(std::stoi(v)));
    } else if (k == "ws") {
      d.push_back(0xA0);
      d.push_back(uint8_t(std::stoi(v)));
    } else if (k == "ref" || k == "r1d") {
      int64_t r, col;
      ParseCell(v, r, col);
      d.push_back(k == "ref" ? 0x84 : 0xA2);
      Put32(d, uint32_t(r));
      Put16(d, uint32_t(col));
      if (k == "r1d") d.push_back(0);
    } else if (k == "area" || k == "a1d") {
      d.push_back(k == "area" ? 0x86 : 0xA6);
      PutArea(d, v);
      if (k == "a1d") d.push_back(0);
    } else if (k == "f") {
      d.push_back(0x81);
      Put16(d, uint32_t(std::stoi(v)));
    } else if (k == "fv" || k == "uf" || k == "arr") {
      // The second field splits again: fv:2:4 is two arguments for function 4, and arr:3:1 is
      // three columns by one row, with the row count in 32 bits.
      const size_t c2 = v.find(':');
      const std::string a = v.substr(0, c2), b = v.substr(c2 + 1);
      if (k == "fv") {
        d.push_back(0x82);
        d.push_back(uint8_t(std::stoi(a)));
        Put16(d, uint32_t(std::stoi(b)));
      } else if (k == "arr") {
        d.push_back(0x80);
        Put16(d, uint32_t(std::stoi(a)));
        Put32(d, uint32_t(std::stoi(b)));
      } else {
        const std::u16string u = qmv::U8(b);
        d.push_back(0xF2);
        d.push_back(uint8_t(std::stoi(a)));
        Put16(d, uint32_t(u.size()));
        for (char16_t ch : u) Put16(d, ch);
      }
    } else {
      // A mistyped token stops the test instead of silently shortening the expected bytes.
      throw std::invalid_argument("bad notation token " + t);
    }
  }
  return d;
}

std::string Hex(const std::vector<uint8_t>& ABytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < ABytes.size(); ++i) {
    if (i) s += ' ';
    s += hex[ABytes[i] >> 4];
    s += hex[ABytes[i] & 15];
  }
  return s;
}

TEncoded EncodeText(const std::string& AUtf8) {
  // A fresh error manager for each call keeps the codes of one text out of the next result.
  qmv::TQMVErrorManager errors;
  qmv::TXc12Manager manager(errors);
  TEncoded r;
  r.Ok = qmv::XLSEncodeFormula(manager, qmv::U8(AUtf8), r.Bytes, true);
  for (int i = 0; i < errors.Text().Count(); ++i)
    r.Codes.push_back(static_cast<int32_t>(errors.Text().Objects(i)));
  return r;
}

}  // namespace wltest
