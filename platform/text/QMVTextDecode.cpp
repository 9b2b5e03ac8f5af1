/*
 * Recognizes a byte-order mark and turns UTF-8 or UTF-16 bytes into UTF-16 text. QMVDetectBOM
 * reports the length of the mark but removes nothing, so the caller has to skip those bytes before
 * decoding. The decoders append to the text they are given. QMVIsUtf8 repeats the range checks of
 * QMVDecodeUtf8, and the two must change together to keep agreeing on what is well formed.
 */
#include "platform/text/QMVTextDecode.h"

#include <cstdint>

namespace qmv {

TQMVTextBOM QMVDetectBOM(std::string_view ABytes, size_t& ALength) {
  const auto B = [&](size_t I) { return static_cast<uint8_t>(ABytes[I]); };
  ALength = 0;
  if (ABytes.size() >= 3 && B(0) == 0xEF && B(1) == 0xBB && B(2) == 0xBF) {
    ALength = 3;
    return TQMVTextBOM::Utf8;
  }
  if (ABytes.size() >= 2 && B(0) == 0xFF && B(1) == 0xFE) {
    ALength = 2;
    return TQMVTextBOM::Utf16LE;
  }
  if (ABytes.size() >= 2 && B(0) == 0xFE && B(1) == 0xFF) {
    ALength = 2;
    return TQMVTextBOM::Utf16BE;
  }
  return TQMVTextBOM::None;
}

size_t QMVDecodeUtf8(std::string_view ABytes, UString& AText) {
  const auto* P = reinterpret_cast<const uint8_t*>(ABytes.data());
  const size_t N = ABytes.size();
  // Enough for the whole input: no sequence gives more code units than it has bytes.
  AText.reserve(AText.size() + N);
  size_t Bad = 0;
  size_t I = 0;
  while (I < N) {
    const uint8_t C = P[I];
    if (C < 0x80) {
      // Runs of ASCII, nearly all of most text, are widened in one pass.
      size_t E = I + 1;
      while (E < N && P[E] < 0x80) ++E;
      const size_t At = AText.size();
      AText.resize(At + (E - I));
      for (char16_t* Out = AText.data() + At; I < E; ++I) *Out++ = P[I];
      continue;
    }
    // Lead byte: how many continuation bytes follow and the range the first
    // of them must lie in (this rules out overlong forms, surrogates and
    // values beyond U+10FFFF).
    int More;
    uint8_t Lo = 0x80, Hi = 0xBF;
    uint32_t Cp;
    if (C >= 0xC2 && C <= 0xDF) {
      More = 1;
      Cp = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
      More = 2;
      Cp = C & 0x0F;
      // E0 A0 80 is U+0800, the first value that needs three bytes; ED 9F BF is U+D7FF, the last
      // before the surrogates.
      if (C == 0xE0) Lo = 0xA0;
      if (C == 0xED) Hi = 0x9F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      More = 3;
      Cp = C & 0x07;
      // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
      if (C == 0xF0) Lo = 0x90;
      if (C == 0xF4) Hi = 0x8F;
    } else {
      AText.push_back(0xFFFD);
      ++Bad;
      ++I;
      continue;
    }
    size_t J = I + 1;
    bool Ok = true;
    for (int K = 0; K < More; ++K, ++J) {
      if (J >= N || P[J] < Lo || P[J] > Hi) {
        Ok = false;
        break;
      }
      Cp = (Cp << 6) | (P[J] & 0x3F);
      // The narrowed range holds for the first continuation byte alone; later ones may be anything
      // from 80 to BF.
      Lo = 0x80;
      Hi = 0xBF;
    }
    if (!Ok) {
      // The lead and the valid continuation bytes seen so far are one
      // ill-formed subsequence; decoding resumes at the byte that failed.
      AText.push_back(0xFFFD);
      ++Bad;
      // E2 82 41 gives one U+FFFD and then 'A', since J stopped at the 41. J is at least I + 1, so
      // the loop always advances.
      I = J;
      continue;
    }
    if (Cp >= 0x10000) {
      Cp -= 0x10000;
      AText.push_back(static_cast<char16_t>(0xD800 + (Cp >> 10)));
      AText.push_back(static_cast<char16_t>(0xDC00 + (Cp & 0x3FF)));
    } else {
      AText.push_back(static_cast<char16_t>(Cp));
    }
    I = J;
  }
  return Bad;
}

size_t QMVDecodeUtf16(std::string_view ABytes, bool ABigEndian, UString& AText) {
  const auto* P = reinterpret_cast<const uint8_t*>(ABytes.data());
  const size_t Units = ABytes.size() / 2;
  const size_t Start = AText.size();
  AText.resize(Start + Units);
  for (size_t I = 0; I < Units; ++I) {
    const uint8_t A = P[2 * I], B = P[2 * I + 1];
    // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    AText[Start + I] = static_cast<char16_t>(ABigEndian ? (A << 8) | B : (B << 8) | A);
  }
  if (ABytes.size() % 2 == 0) return 0;
  AText.push_back(0xFFFD);
  return 1;
}

bool QMVIsUtf8(std::string_view ABytes) {
  const auto* P = reinterpret_cast<const uint8_t*>(ABytes.data());
  const size_t N = ABytes.size();
  size_t I = 0;
  while (I < N) {
    const uint8_t C = P[I];
    if (C < 0x80) {
      ++I;
      continue;
    }
    int More;
    uint8_t Lo = 0x80, Hi = 0xBF;
    if (C >= 0xC2 && C <= 0xDF) {
      More = 1;
    } else if (C >= 0xE0 && C <= 0xEF) {
      More = 2;
      if (C == 0xE0) Lo = 0xA0;
      if (C == 0xED) Hi = 0x9F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      More = 3;
      if (C == 0xF0) Lo = 0x90;
      if (C == 0xF4) Hi = 0x8F;
    } else {
      return false;
    }
    // A sequence takes More + 1 bytes, so a truncated one is refused here, before the reads below
    // could pass the end.
    if (N - I <= static_cast<size_t>(More)) return false;
    if (P[I + 1] < Lo || P[I + 1] > Hi) return false;
    for (int K = 2; K <= More; ++K)
      if ((P[I + K] & 0xC0) != 0x80) return false;
    I += static_cast<size_t>(More) + 1;
  }
  return true;
}

}  // namespace qmv
