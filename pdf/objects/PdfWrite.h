#pragma once
// TPdfWrite: the one serializer of the PDF engine. Objects, page content
// streams and the final file all go through it. It buffers bytes (large
// blocks bypass the buffer), formats numbers without the process locale,
// escapes strings and names, writes hexadecimal and UTF-16 text, and knows
// the document for its code page and security handler.
//
// Real numbers: two decimals with trailing zeros dropped (12.50 -> 12.5,
// 12.00 -> 12); with a trailing blank, magnitudes below 0.01 are "0".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"

struct hb_font_t;

namespace qmv {

class TStream;
class TPdfDocument;
class TPdfFont;
class TPdfFontTrueType;
class TPdfCanvas;

// Which font a glyph run in a content stream currently uses.
enum TPdfWriteGlyphFont { fNone, fMain, fFallBack };

class TPdfWrite {
 public:
  // ADoc may be null (no code page or encryption then); positions count from
  // ADestStream's current position.
  TPdfWrite(TPdfDocument* ADoc, TStream& ADestStream);
  ~TPdfWrite();
  TPdfWrite(const TPdfWrite&) = delete;
  TPdfWrite& operator=(const TPdfWrite&) = delete;

  // Absolute position in the destination of the next byte.
  int64_t Position() const { return FDestStreamPosition + (B - Tmp); }
  // Writes the buffered bytes to the destination.
  void Save();
  // Everything written so far: the buffer alone when nothing was flushed;
  // otherwise the destination (a memory stream used from its start) read back.
  std::string ToPDFString();

  TPdfWrite& Add(char c);
  TPdfWrite& Add(int Value);
  TPdfWrite& Add(int64_t Value);
  TPdfWrite& Add(std::string_view Text);
  TPdfWrite& Add(const char* Text) { return Add(std::string_view(Text)); }
  TPdfWrite& Add(const void* P, size_t Len);
  // Value (negatives as 0) as exactly Digits digits, then a blank.
  TPdfWrite& Add(int64_t Value, int Digits);
  TPdfWrite& Add(double Value);
  TPdfWrite& AddWithSpace(int Value);
  TPdfWrite& AddWithSpace(double Value);
  // Exactly Decimals decimals, no trimming, then a blank.
  TPdfWrite& AddWithSpace(double Value, int Decimals);
  // Red, green, blue of a 0x00BBGGRR colour, each /255 with a blank; a
  // negative colour is a system colour index.
  TPdfWrite& AddColorStr(int32_t Color);
  TPdfWrite& AddEscape(const void* P, size_t Len);
  // Enciphered for the current object when the document has a security handler.
  TPdfWrite& AddEscapeContent(std::string_view Text);
  TPdfWrite& AddEscapeName(std::string_view Name);
  // Text of a content stream: records the used WinAnsi codes in Font (may be
  // null); a no-break space (byte 160) is written as a blank.
  TPdfWrite& AddEscapeText(std::string_view Text, TPdfFont* Font);
  TPdfWrite& AddHex(std::string_view Bytes);
  TPdfWrite& AddHex4(uint16_t Word);
  // Count pixels PixelInc bytes apart, BGR in memory, written as RGB.
  TPdfWrite& AddRGB(const uint8_t* P, int PixelInc, int Count);
  // 2024-03-05T14:07:09
  TPdfWrite& AddIso8601(TDateTime DateTime);
  // The ByteCount low-order bytes of Value, most significant first.
  TPdfWrite& AddIntegerBin(int64_t Value, int ByteCount);
  // Code-page bytes to UTF-16.
  UString ToWideChar(std::string_view Text) const;
  TPdfWrite& AddToUnicodeHex(std::string_view Text);
  // Four upper-case hex digits per UTF-16 code unit.
  TPdfWrite& AddUnicodeHex(const char16_t* PW, size_t WideCharCount);

  // Unicode text output of content streams: WinAnsi runs, glyph runs in the
  // Unicode companion, the fallback family for what the font lacks; with the
  // document's shaping on, bidi order and complex scripts through HarfBuzz.
  void AddUnicodeHexText(UStringView Text, bool NextLine, TPdfCanvas* Canvas);
  void AddToUnicodeHexText(std::string_view Text, bool NextLine, TPdfCanvas* Canvas);
  void AddUnicodeHexTextNoUniScribe(UStringView Text, TPdfFontTrueType* TTF, bool NextLine, TPdfCanvas* Canvas);
  // True when the text needed shaping and was written.
  bool AddUnicodeHexTextUniScribe(UStringView Text, TPdfFontTrueType* WinAnsiTTF, bool NextLine,
                                  TPdfCanvas* Canvas);
  // One stretch of one font, shaped and written in visual order; a stretch
  // whose glyphs stand out of the text's order carries it as actual text.
  void ShapeStretch(UStringView Part, TPdfFontTrueType* Use, hb_font_t* Font, bool RightToLeft, TPdfCanvas* Canvas);
  void AddGlyphFromChar(char16_t Char, TPdfCanvas* Canvas, TPdfFontTrueType* TTF, bool& NextLine);
  void AddGlyphFlush(TPdfCanvas* Canvas, TPdfFontTrueType* TTF, bool& NextLine);
  // Shaped glyph numbers of the page's font, as one glyph string.
  void AddGlyphs(const uint16_t* Glyphs, int Count, TPdfCanvas* Canvas);

  TPdfDocument* Doc() const { return FDoc; }
  int CodePage() const { return FCodePage; }

  // State of an open glyph run (Unicode text output).
  TPdfWriteGlyphFont fAddGlyphFont = fNone;

 private:
  void AddGlyphToRun(uint16_t Glyph, float ExtraAfter, float Size);
  std::string fGlyphHex;  // the open glyph string's hex digits
  std::string fGlyphTJ;   // parts of a TJ array before them (word spacing)

 public:

 private:
  static constexpr int kBufSize = 4096;
  void Ensure(int n) {
    if (BEnd - B < n) Save();
  }

  char Tmp[kBufSize];
  char* B = Tmp;
  char* const BEnd = Tmp + kBufSize - 1;
  TStream* FDestStream;
  int64_t FDestStreamPosition;
  int FCodePage;
  TPdfDocument* FDoc;
};

// "D:" + 14 digits + "Z": the value is taken as UTC.
std::string _DateTimeToPdfDate(TDateTime ADateTime);
// Reads such a date; raises EQMVError for a short text or a bad time of day.
TDateTime _PdfDateToDateTime(std::string_view AText);
// The current time in UTC.
TDateTime PdfNowUTC();
std::string UInt32ToPDFString(uint32_t Value);
// The two-decimal trimmed text of Value (what Add(double) writes).
std::string PdfRealText(double Value);

}  // namespace qmv
