/*
 * Rebuilds formula text from postfix bytes with a stack of strings: an operand pushes its text, an
 * operator or function takes its parts off the stack and pushes the joined text. XLSDecodeFormula
 * makes one pass, stepping by the size XLSPtgsTokenSize returns, while the small helpers read
 * little-endian fields and format references, numbers and strings. Parentheses are not worked out
 * from precedence; they appear just where the bytes hold xptgParen. An operand missing from the
 * stack or an unknown identifier raises EQMVError.
 */
#include "formula/XLSDecoder.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "formula/XLSCellRefs.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The absolute marks share their fields with the indexes, so they are masked off first: 31 bits
// remain for the row and 15 for the column.
UString Cell(uint32_t row, uint16_t col) {
  return ColRowToRefStr(col & 0x7FFF, int32_t(row & 0x7FFFFFFF), (col & XLSColAbsolute) != 0,
                        (row & XLSRowAbsolute) != 0);
}

UString Area(const uint8_t* p) {
  const uint32_t r1 = Get32(p), r2 = Get32(p + 4);
  const uint16_t c1 = Get16(p + 8), c2 = Get16(p + 10);
  // Full extents print in the short forms A:C and 1:3. An area covering the full sheet meets both
  // tests and prints as columns, because this test comes first.
  if ((r1 & 0x7FFFFFFF) == 0 && (r2 & 0x7FFFFFFF) == uint32_t(XLSMaxRow))
    return ColToRefStr(c1 & 0x7FFF, c1 & XLSColAbsolute) + u":" + ColToRefStr(c2 & 0x7FFF, c2 & XLSColAbsolute);
  if ((c1 & 0x7FFF) == 0 && (c2 & 0x7FFF) == XLSMaxCol)
    return RowToRefStr(int32_t(r1 & 0x7FFFFFFF), r1 & XLSRowAbsolute) + u":" +
           RowToRefStr(int32_t(r2 & 0x7FFFFFFF), r2 & XLSRowAbsolute);
  return Cell(r1, c1) + u":" + Cell(r2, c2);
}

UString Sheet(uint8_t s) { return u"Sheet" + IntToStr(int64_t(s) + 1); }

UString Number(double v) {
  char buf[64];
  // Without a precision, to_chars writes the shortest digits that read back as the same double,
  // with a period whatever the locale, so 64 characters are ample.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return U8(std::string_view(buf, size_t(r.ptr - buf)));
}

UString Quoted(const UString& s) {
  UString out = u"\"";
  for (char16_t c : s) {
    out += c;
    // An inner quote is doubled, so a"b becomes "a""b".
    if (c == u'"') out += c;
  }
  return out + u"\"";
}

UString Text(const uint8_t* p, uint16_t len) {
  UString s;
  s.reserve(len);
  for (uint16_t i = 0; i < len; ++i) s += char16_t(Get16(p + 2 * i));
  return s;
}

[[noreturn]] void Bad() { throw EQMVError("Invalid encoded formula"); }

}  // namespace

UString XLSDecodeFormula(const uint8_t* APtgs, int32_t ASize) {
  std::vector<UString> st;
  auto pop = [&] {
    if (st.empty()) Bad();
    UString s = std::move(st.back());
    st.pop_back();
    return s;
  };
  // The top n entries are the arguments, the deepest one first. With A1, 2 and 3 on the stack, n =
  // 2 and the name MAX, the stack becomes A1 and MAX(2,3); n = 0 gives empty brackets.
  auto call = [&](const UString& name, int32_t n) {
    if (n < 0 || size_t(n) > st.size()) Bad();
    UString args;
    for (size_t i = st.size() - size_t(n); i < st.size(); ++i) {
      if (i > st.size() - size_t(n)) args += u",";
      args += st[i];
    }
    st.resize(st.size() - size_t(n));
    st.push_back(name + u"(" + args + u")");
  };
  static const char16_t* const kBinary[] = {u"+", u"-", u"*", u"/", u"^", u"&", u"<", u"<=", u"=", u">=", u">", u"<>"};
  int64_t i = 0;
  while (i < ASize) {
    const uint8_t* p = APtgs + i;
    const int32_t size = XLSPtgsTokenSize(p, ASize - i);
    if (size < 0) throw EQMVError(Format(u"Unknown ptgs \"%.2X\"", {unsigned(p[0])}));
    const uint8_t id = p[0];
    if (id >= 0x03 && id <= 0x0E) {
      // The right operand lies on top and must be popped first, or 5-3 would print as 3-5.
      UString b = pop();
      UString a = pop();
      st.push_back(a + kBinary[id - 3] + b);
    } else {
      switch (id) {
        case xptgISect: {
          UString b = pop();
          UString a = pop();
          st.push_back(a + UString(std::max<size_t>(1, p[1]), u' ') + b);
          break;
        }
        case xptgUnion: {
          UString b = pop();
          UString a = pop();
          st.push_back(a + u"," + b);
          break;
        }
        case xptgRange: {
          UString b = pop();
          UString a = pop();
          st.push_back(a + u":" + b);
          break;
        }
        case xptgUPlus: st.push_back(u"+" + pop()); break;
        case xptgUMinus: st.push_back(u"-" + pop()); break;
        case xptgPercent: st.push_back(pop() + u"%"); break;
        case xptgParen: st.push_back(u"(" + pop() + u")"); break;
        case xptgErr:
          if (p[1] < 1 || p[1] > 8) Bad();
          st.push_back(Xc12CellErrorNames[p[1]]);
          break;
        case xptgBool: st.push_back(p[1] ? u"TRUE" : u"FALSE"); break;
        case xptgNum: {
          double v = 0;
          std::memcpy(&v, p + 1, 8);
          st.push_back(Number(v));
          break;
        }
        case xptgArray: {
          const uint32_t cols = Get16(p + 1), rows = Get32(p + 3);
          // The 64-bit product of a 16-bit and a 32-bit count cannot overflow. With 2 columns and
          // 2 rows, the entries 1 to 4 print as {1,2;3,4}; with 0 columns n is 0, so the modulo
          // below is not reached.
          const uint64_t n = uint64_t(cols) * rows;
          if (n > st.size()) Bad();
          UString a = u"{";
          const size_t first = st.size() - size_t(n);
          for (size_t k = 0; k < n; ++k) {
            if (k > 0) a += (k % cols == 0) ? u";" : u",";
            a += st[first + k];
          }
          st.resize(first);
          st.push_back(a + u"}");
          break;
        }
        case xptgFunc:
        case xptgFuncVar: {
          // The fixed form stores just the identifier and takes its argument count from the table;
          // the variable form stores a count byte ahead of the identifier.
          const int32_t fid = id == xptgFunc ? Get16(p + 1) : Get16(p + 2);
          const PXc12FuncData f = G_XLSExcelFuncNames().Items(fid);
          if (!f) XLSRaiseUnknownFuncId(fid);
          call(f->Name, id == xptgFunc ? f->Min : p[1]);
          break;
        }
        case xptgName: st.push_back(u"Name" + IntToStr(Get16(p + 1))); break;
        case xptgRef: st.push_back(Cell(Get32(p + 1), Get16(p + 5))); break;
        case xptgArea: st.push_back(Area(p + 1)); break;
        case xptgRefErr:
        case xptgAreaErr: st.push_back(u"#REF!"); break;
        case xptgInt: st.push_back(IntToStr(int32_t(Get32(p + 1)))); break;
        case xptgStr: st.push_back(Quoted(Text(p + 3, Get16(p + 1)))); break;
        case xptgWS: break;
        case xptgRef1d: st.push_back(Sheet(p[7]) + u"!" + Cell(Get32(p + 1), Get16(p + 5))); break;
        case xptgRef3d:
          st.push_back(Sheet(p[7]) + u":" + Sheet(p[8]) + u"!" + Cell(Get32(p + 1), Get16(p + 5)));
          break;
        case xptgArea1d: st.push_back(Sheet(p[13]) + u"!" + Area(p + 1)); break;
        case xptgArea3d: st.push_back(Sheet(p[13]) + u":" + Sheet(p[14]) + u"!" + Area(p + 1)); break;
        case xptgRef1dError:
          if (p[7] < 1 || p[7] > 8) Bad();
          st.push_back(Sheet(0) + u"!" + Xc12CellErrorNames[p[7]]);
          break;
        // The empty entry holds the argument's place: 1, empty and 2 print as IF(1,,2).
        case xptgMissArg: st.push_back(u""); break;
        case xptgUserFunc: call(Text(p + 4, Get16(p + 2)), p[1]); break;
        case xptgUserName: st.push_back(Text(p + 4, Get16(p + 2))); break;
        default: throw EQMVError(Format(u"Unknown ptgs \"%.2X\"", {unsigned(id)}));
      }
    }
    i += size;
  }
  UString out;
  // A complete formula leaves a single entry here, and zero bytes give an empty text.
  for (const UString& s : st) out += s;
  return out;
}

std::string XLSPtgsToHex(const uint8_t* APtgs, int32_t ASize) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  for (int32_t i = 0; i < ASize; ++i) {
    if (i) s += ' ';
    s += hex[APtgs[i] >> 4];
    s += hex[APtgs[i] & 15];
  }
  return s;
}

}  // namespace qmv
