/*
 * Turns numbers, strings, names, colours and dates into PDF bytes. The Add methods write at B in
 * the buffer Tmp, and Save moves the buffer to the destination stream and advances
 * FDestStreamPosition, so the two together give the position of the next byte. Methods that write
 * through B directly first reserve their longest output with Ensure, which saves the buffer when
 * room is short. Free functions at the end convert between date values and PDF date text.
 */
#include "pdf/objects/PdfWrite.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfEncryption.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/text/QMVCodePages.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace qmv {

namespace {

const char kHex[] = "0123456789ABCDEF";

// Fixed-point text of V with Decimals decimals; a value that rounds to zero
// is written without a sign.
int FixedText(double V, int Decimals, char* Out) {
  // NaN and infinities have no form in PDF, so they are written as zero.
  if (!std::isfinite(V)) V = 0;
  auto r = std::to_chars(Out, Out + 40, V, std::chars_format::fixed, Decimals);
  int n = static_cast<int>(r.ptr - Out);
  // For example -0.004 with two decimals comes out as "-0.00" and is shortened to "0.00".
  if (Out[0] == '-') {
    bool zero = true;
    for (int i = 1; i < n; ++i)
      if (Out[i] != '0' && Out[i] != '.') zero = false;
    if (zero) {
      std::memmove(Out, Out + 1, n - 1);
      --n;
    }
  }
  return n;
}

// Two decimals, then "x.y0" -> "x.y" and "x.00" -> "x".
int TrimmedReal(double V, char* Out) {
  // Page coordinates and colours, far from a rounding tie, are written from
  // their hundredths as an integer: the same text as the exact formatting
  // below (V * 100 is off by less than 1e-8 here), at a fraction of its cost.
  const double h = V * 100;
  // NaN and infinities fail this test too and reach FixedText, which makes them 0.
  if (std::fabs(h) < 1e8) {
    const double t = std::fabs(h - std::trunc(h));
    // Near a tie the error of V * 100 could tip the rounding the other way, so a value such as
    // 12.345, whose hundredths are about 1234.5, takes the exact path below.
    if (std::fabs(t - 0.5) > 1e-6) {
      const long long k = std::llround(h);
      // Small negative values end here too, so no "-0" is written.
      if (k == 0) {
        Out[0] = '0';
        return 1;
      }
      char* p = Out;
      unsigned long long a = k < 0 ? static_cast<unsigned long long>(-k) : static_cast<unsigned long long>(k);
      if (k < 0) *p++ = '-';
      p = std::to_chars(p, p + 24, a / 100).ptr;
      const unsigned f = static_cast<unsigned>(a % 100);
      // 12.5 gives k = 1250, so 12 and f = 50, written "12.5"; 12.05 gives f = 5, written "12.05",
      // as the tens digit is kept even when it is 0.
      if (f != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + f / 10);
        if (f % 10 != 0) *p++ = static_cast<char>('0' + f % 10);
      }
      return static_cast<int>(p - Out);
    }
  }
  int n = FixedText(V, 2, Out);
  if (n >= 3 && Out[n - 3] == '.' && Out[n - 1] == '0') {
    if (Out[n - 2] != '0')
      n -= 1;
    else
      n -= 3;
  }
  if (n == 2 && Out[0] == '-' && Out[1] == '0') {  // -0.00x
    Out[0] = '0';
    n = 1;
  }
  return n;
}

}  // namespace

std::string PdfRealText(double Value) {
  char buf[48];
  // TrimmedReal fills buf before the string's constructor reads it, and its result gives the
  // length, as buf has no terminating zero.
  return std::string(buf, TrimmedReal(Value, buf));
}

// Without a document the code page is 1252, so ToWideChar still works.
TPdfWrite::TPdfWrite(TPdfDocument* ADoc, TStream& ADestStream)
    : FDestStream(&ADestStream),
      FDestStreamPosition(ADestStream.Position()),
      FCodePage(ADoc ? ADoc->CodePage() : 1252),
      FDoc(ADoc) {}

// Nothing is flushed here: call Save before the writer goes away, or the bytes still in the buffer
// are lost.
TPdfWrite::~TPdfWrite() = default;

// The stream position grows by just what the buffer loses, so Position() is the same before and
// after.
void TPdfWrite::Save() {
  int64_t n = B - Tmp;
  if (n > 0) {
    FDestStream->WriteBuffer(Tmp, n);
    FDestStreamPosition += n;
    B = Tmp;
  }
}

// A position of zero means the stream started at 0 and nothing was flushed. Otherwise the buffer
// is saved first, and a destination that isn't a memory stream raises an error after that.
std::string TPdfWrite::ToPDFString() {
  if (FDestStreamPosition == 0) return std::string(Tmp, B - Tmp);
  Save();
  auto* mem = dynamic_cast<TMemoryStream*>(FDestStream);
  if (!mem) throw EPdfInvalidOperation("ToPDFString");
  return mem->Bytes();
}

TPdfWrite& TPdfWrite::Add(char c) {
  if (B >= BEnd) Save();
  *B++ = c;
  return *this;
}

TPdfWrite& TPdfWrite::Add(int Value) { return Add(static_cast<int64_t>(Value)); }

TPdfWrite& TPdfWrite::Add(int64_t Value) {
  Ensure(25);
  auto r = std::to_chars(B, B + 24, Value);
  B = r.ptr;
  return *this;
}

TPdfWrite& TPdfWrite::Add(std::string_view Text) { return Add(Text.data(), Text.size()); }

// A block that doesn't fit forces a Save first, which keeps the bytes in order. Under 2048 bytes
// it then goes into the emptied buffer; a block of 3000 goes straight to the stream, and the
// position is advanced here instead of in Save.
TPdfWrite& TPdfWrite::Add(const void* P, size_t Len) {
  if (Len == 0) return *this;
  if (static_cast<size_t>(BEnd - B) >= Len) {
    std::memcpy(B, P, Len);
    B += Len;
  } else {
    Save();
    if (Len < static_cast<size_t>(kBufSize / 2)) {
      std::memcpy(B, P, Len);
      B += Len;
    } else {
      FDestStream->WriteBuffer(P, static_cast<int64_t>(Len));
      FDestStreamPosition += static_cast<int64_t>(Len);
    }
  }
  return *this;
}

// 123 with 10 digits becomes "0000000123 ", and 12345 with 3 digits becomes "345 ". The cap of 15
// digits keeps the result within the reserved 25 bytes.
TPdfWrite& TPdfWrite::Add(int64_t Value, int Digits) {
  Ensure(25);
  if (Value < 0) Value = 0;
  if (Digits > 15) Digits = 15;
  char buf[24];
  auto r = std::to_chars(buf, buf + 24, Value);
  int n = static_cast<int>(r.ptr - buf);
  for (int i = n; i < Digits; ++i) *B++ = '0';
  // A value wider than Digits keeps its low-order digits, so lines keep their width.
  int from = n > Digits ? n - Digits : 0;
  std::memcpy(B, buf + from, n - from);
  B += n - from;
  *B++ = ' ';
  return *this;
}

TPdfWrite& TPdfWrite::Add(double Value) {
  Ensure(48);
  B += TrimmedReal(Value, B);
  return *this;
}

TPdfWrite& TPdfWrite::AddWithSpace(int Value) {
  Ensure(25);
  auto r = std::to_chars(B, B + 24, Value);
  B = r.ptr;
  *B++ = ' ';
  return *this;
}

TPdfWrite& TPdfWrite::AddWithSpace(double Value) {
  Ensure(48);
  // This cut is coarser than rounding: 0.007 gives "0" here, while Add(double) writes "0.01".
  if (std::fabs(Value) < 0.01 || !std::isfinite(Value)) {
    *B++ = '0';
  } else {
    B += TrimmedReal(Value, B);
  }
  *B++ = ' ';
  return *this;
}

TPdfWrite& TPdfWrite::AddWithSpace(double Value, int Decimals) {
  if (Decimals < 0) Decimals = 0;
  if (Decimals > 9) Decimals = 9;
  // With this limit and at most 9 decimals the text has no more than 24 characters, which fits
  // FixedText's 40.
  if (std::fabs(Value) > 1e12) Value = Value < 0 ? -1e12 : 1e12;
  Ensure(48);
  B += FixedText(Value, Decimals, B);
  *B++ = ' ';
  return *this;
}

TPdfWrite& TPdfWrite::AddColorStr(int32_t Color) {
  // No system colour palette here: a system colour index paints black.
  uint32_t c = Color < 0 ? 0 : static_cast<uint32_t>(Color);
  // Red is the lowest byte: 0x000080FF is written as "1 0.5 0 ", green being 128 / 255 = 0.502 cut
  // to two decimals.
  AddWithSpace((c & 0xFF) / 255.0);
  AddWithSpace(((c >> 8) & 0xFF) / 255.0);
  AddWithSpace(((c >> 16) & 0xFF) / 255.0);
  return *this;
}

// Writes the inside of a literal string; the enclosing parentheses are left to the caller. The
// longest escape takes 4 bytes, within the 5 reserved for each character.
TPdfWrite& TPdfWrite::AddEscape(const void* P, size_t Len) {
  auto* s = static_cast<const uint8_t*>(P);
  for (size_t i = 0; i < Len; ++i) {
    Ensure(5);
    uint8_t c = s[i];
    switch (c) {
      // All three octal digits are written, since a shorter escape could swallow a digit that
      // follows.
      case 0:
        *B++ = '\\';
        *B++ = '0';
        *B++ = '0';
        *B++ = '0';
        break;
      case 8:
        *B++ = '\\';
        *B++ = 'b';
        break;
      case 9:
        *B++ = '\\';
        *B++ = 't';
        break;
      case 10:
        *B++ = '\\';
        *B++ = 'n';
        break;
      case 12:
        *B++ = '\\';
        *B++ = 'f';
        break;
      // A bare carriage return inside a literal string is read back as a line feed, so it must be
      // escaped to survive.
      case 13:
        *B++ = '\\';
        *B++ = 'r';
        break;
      case '(':
      case ')':
      case '\\':
        *B++ = '\\';
        *B++ = static_cast<char>(c);
        break;
      default:
        *B++ = static_cast<char>(c);
    }
  }
  return *this;
}

TPdfWrite& TPdfWrite::AddEscapeContent(std::string_view Text) {
  if (FDoc && FDoc->Encryption() && !Text.empty()) {
    // Enciphering comes before escaping, as a reader undoes the escapes first and then deciphers.
    // It works on a copy, so the caller's text is left unchanged.
    std::string tmp(Text);
    FDoc->Encryption()->EncodeBuffer(tmp.data(), tmp.data(), tmp.size());
    return AddEscape(tmp.data(), tmp.size());
  }
  return AddEscape(Text.data(), Text.size());
}

// Writes the name without its leading slash, so "A B" becomes "A#20B".
TPdfWrite& TPdfWrite::AddEscapeName(std::string_view Name) {
  for (char ch : Name) {
    uint8_t c = static_cast<uint8_t>(ch);
    // A zero byte can't stand in a PDF name, so the name ends there. The test also has to precede
    // strchr, which would match zero against its terminator.
    if (c == 0) break;
    Ensure(5);
    if ((c >= 1 && c <= 32) || c >= 127 || std::strchr("#%()/<>[]{}", c)) {
      *B++ = '#';
      *B++ = kHex[c >> 4];
      *B++ = kHex[c & 15];
    } else {
      *B++ = static_cast<char>(c);
    }
  }
  return *this;
}

TPdfWrite& TPdfWrite::AddHex(std::string_view Bytes) {
  for (char ch : Bytes) {
    Ensure(3);
    uint8_t c = static_cast<uint8_t>(ch);
    *B++ = kHex[c >> 4];
    *B++ = kHex[c & 15];
  }
  return *this;
}

TPdfWrite& TPdfWrite::AddHex4(uint16_t Word) {
  Ensure(5);
  *B++ = kHex[(Word >> 12) & 15];
  *B++ = kHex[(Word >> 8) & 15];
  *B++ = kHex[(Word >> 4) & 15];
  *B++ = kHex[Word & 15];
  return *this;
}

// PixelInc is the step between pixels: with 4, the fourth byte of each is skipped. Bytes 10 20 30
// come out as 30 20 10.
TPdfWrite& TPdfWrite::AddRGB(const uint8_t* P, int PixelInc, int Count) {
  for (int i = 0; i < Count; ++i, P += PixelInc) {
    Ensure(4);
    *B++ = static_cast<char>(P[2]);
    *B++ = static_cast<char>(P[1]);
    *B++ = static_cast<char>(P[0]);
  }
  return *this;
}

// Milliseconds are dropped, not rounded, and no time zone is written. The length 19 is passed
// because buf has no terminating zero.
TPdfWrite& TPdfWrite::AddIso8601(TDateTime DateTime) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(DateTime, y, mo, d);
  DecodeTime(DateTime, h, mi, s, ms);
  char buf[32];
  auto two = [](char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  buf[0] = static_cast<char>('0' + y / 1000 % 10);
  buf[1] = static_cast<char>('0' + y / 100 % 10);
  two(buf + 2, y % 100);
  buf[4] = '-';
  two(buf + 5, mo);
  buf[7] = '-';
  two(buf + 8, d);
  buf[10] = 'T';
  two(buf + 11, h);
  buf[13] = ':';
  two(buf + 14, mi);
  buf[16] = ':';
  two(buf + 17, s);
  return Add(buf, 19);
}

// 258 in 2 bytes gives 01 02. ByteCount must be at most 8, the width of the shifted value.
TPdfWrite& TPdfWrite::AddIntegerBin(int64_t Value, int ByteCount) {
  Ensure(9);
  for (int i = ByteCount - 1; i >= 0; --i) *B++ = static_cast<char>((static_cast<uint64_t>(Value) >> (8 * i)) & 0xFF);
  return *this;
}

// A code page that can't be converted falls back to Windows-1252, so the call gives text in either
// case.
UString TPdfWrite::ToWideChar(std::string_view Text) const {
  UString r;
  if (FCodePage == 1252 || FCodePage == 0 || !QMVTryFromCodePage(FCodePage, Text, r)) return FromCp1252(Text);
  return r;
}

TPdfWrite& TPdfWrite::AddToUnicodeHex(std::string_view Text) {
  UString w = ToWideChar(Text);
  return AddUnicodeHex(w.data(), w.size());
}

// A character outside the basic plane is two code units and so gets eight digits, its surrogates
// in order.
TPdfWrite& TPdfWrite::AddUnicodeHex(const char16_t* PW, size_t WideCharCount) {
  for (size_t i = 0; i < WideCharCount; ++i) AddHex4(static_cast<uint16_t>(PW[i]));
  return *this;
}

// Dates are written in UTC with "Z", so readers show the right local time.
std::string _DateTimeToPdfDate(TDateTime ADateTime) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(ADateTime, y, mo, d);
  DecodeTime(ADateTime, h, mi, s, ms);
  char buf[24];
  // The remainders hold each field to its width, so the 17 characters and the terminating zero fit
  // buf.
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02dZ", y % 10000, mo % 100, d % 100, h % 100,
                mi % 100, s % 100);
  return buf;
}

// Fields are read at fixed places, the year at 2 and the month at 6, as in "D:20240305140709Z".
// The prefix and whatever follows the seconds are not looked at, so a time zone offset does not
// shift the result.
TDateTime _PdfDateToDateTime(std::string_view AText) {
  if (AText.size() < 16) throw EQMVError("Invalid PDF date");
  auto num = [&](size_t from, size_t len) {
    int v = 0;
    for (size_t i = from; i < from + len; ++i) v = v * 10 + (AText[i] - '0');
    return v;
  };
  int y = num(2, 4), mo = num(6, 2), d = num(8, 2), h = num(10, 2), mi = num(12, 2), s = num(14, 2);
  TDateTime date = 0, time = 0;
  if (h >= 24 || mi >= 60 || s >= 60 || !TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, 0, time))
    throw EQMVError("Invalid PDF date");
  return date + time;
}

TDateTime PdfNowUTC() {
  using namespace std::chrono;
  auto now = system_clock::now();
  // Fractions of a second are cut off, which matches the whole seconds of a PDF date. Noon on
  // 1970-01-01 is 43200 seconds and gives 25569.5.
  auto secs = duration_cast<seconds>(now.time_since_epoch()).count();
  // 1970-01-01 is day 25569 of the run-time library's calendar.
  return 25569.0 + static_cast<double>(secs) / 86400.0;
}

std::string UInt32ToPDFString(uint32_t Value) { return std::to_string(Value); }

}  // namespace qmv
