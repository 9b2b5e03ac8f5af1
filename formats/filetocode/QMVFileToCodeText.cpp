// The text helpers of the source generator: string literals, identifiers and
// numbers, all plain ASCII and independent of the process locale.
#include <charconv>
#include <cmath>

#include "formats/filetocode/QMVFileToCode.h"

namespace qmv {
namespace {

constexpr size_t kPiece = 255;

bool IsHexDigit(char16_t C) {
  return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

bool IsAsciiLetter(char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }

void AppendHex(UString& Out, unsigned AValue, int ADigits) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  for (int I = ADigits - 1; I >= 0; --I) Out += kHex[(AValue >> (I * 4)) & 15];
}

}  // namespace

UString QMVFTCQuote(UStringView AText) {
  if (AText.empty()) return u"u\"\"";
  UString Out;
  for (size_t Start = 0; Start < AText.size(); Start += kPiece) {
    if (Start) Out += u"\n  ";
    Out += u"u\"";
    // After a hexadecimal escape the literal is closed and reopened before a
    // hexadecimal digit, which the escape would otherwise take in.
    bool AfterHex = false;
    const size_t End = std::min(AText.size(), Start + kPiece);
    for (size_t I = Start; I < End; ++I) {
      const char16_t C = AText[I];
      if (AfterHex && IsHexDigit(C)) Out += u"\" u\"";
      AfterHex = false;
      switch (C) {
        case u'"': Out += u"\\\""; continue;
        case u'\\': Out += u"\\\\"; continue;
        case u'\n': Out += u"\\n"; continue;
        case u'\r': Out += u"\\r"; continue;
        case u'\t': Out += u"\\t"; continue;
        default: break;
      }
      // "?" is escaped too, so no "??" sequence ever reaches a compiler that
      // still reads trigraphs.
      if (C >= 0x20 && C < 0x7F && C != u'?') {
        Out += C;
      } else {
        Out += u"\\x";
        AppendHex(Out, C, 4);
        AfterHex = true;
      }
    }
    Out += u'"';
  }
  return Out;
}

UString QMVFTCSymbolName(UStringView AName, UStringView AFallback) {
  if (AName.empty()) return UString(AFallback);
  UString Out;
  for (size_t I = 0; I < AName.size(); ++I) {
    const char16_t C = AName[I];
    const bool Ok = C < 0x80 && (IsAsciiLetter(C) || (I > 0 && C >= u'0' && C <= u'9'));
    Out += Ok ? C : u'_';
  }
  return Out;
}

UString QMVFTCNumber(double AValue) {
  if (!std::isfinite(AValue)) return u"0";
  if (AValue == 0 && std::signbit(AValue)) return u"-0.0";
  char Buf[40];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, AValue);
  // A bare integer stays an integer literal; the setters take doubles.
  return UString(Buf, R.ptr);
}

}  // namespace qmv
