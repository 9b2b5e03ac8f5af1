// Windows code pages by number: our own table for 1252, UTF-8 by hand, the
// rest through glibc iconv. One iconv descriptor per call, so conversions on
// different threads never share state.
#include "platform/text/QMVCodePages.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/text/QMVCodePage1252.h"

namespace qmv {

namespace {

constexpr int32_t kAnsi = 0, kUtf8 = 65001, kWestern = 1252;

// Numbers whose glibc name is neither "WINDOWS-<n>" nor "CP<n>".
struct TNamed {
  int32_t Number;
  const char* Name;
};
constexpr TNamed kNamed[] = {
    {37, "IBM037"},       {1200, "UTF-16LE"},    {1201, "UTF-16BE"},    {12000, "UTF-32LE"},
    {12001, "UTF-32BE"},  {10000, "MACINTOSH"},  {20127, "US-ASCII"},   {20866, "KOI8-R"},
    {21866, "KOI8-U"},    {20932, "EUC-JP"},     {50220, "ISO-2022-JP"}, {50225, "ISO-2022-KR"},
    {51932, "EUC-JP"},    {51936, "EUC-CN"},     {51949, "EUC-KR"},     {54936, "GB18030"},
};

// ISO 8859 part n is code page 28590 + n (there is no part 12).
bool IsoName(int32_t ACodePage, std::string& AName) {
  const int32_t part = ACodePage - 28590;
  if (part < 1 || part > 16 || part == 12) return false;
  AName = "ISO-8859-" + std::to_string(part);
  return true;
}

// The glibc names of a code page, best first (at most two).
int NamesOf(int32_t ACodePage, std::string (&ANames)[2]) {
  int count = 0;
  for (const TNamed& n : kNamed)
    if (n.Number == ACodePage) ANames[count++] = n.Name;
  if (count == 0 && IsoName(ACodePage, ANames[0])) count = 1;
  if (count == 0 && ACodePage > 0) {
    // Windows' own tables first: glibc's "CP874" is IBM's, not Windows'.
    ANames[0] = "WINDOWS-" + std::to_string(ACodePage);
    ANames[1] = "CP" + std::to_string(ACodePage);
    count = 2;
  }
  return count;
}

class TConverter {
 public:
  explicit TConverter(int32_t ACodePage) {
    std::string names[2];
    const int count = NamesOf(ACodePage, names);
    for (int i = 0; i < count && !Ok(); ++i) FCd = iconv_open("UTF-16LE", names[i].c_str());
  }
  ~TConverter() {
    if (Ok()) iconv_close(FCd);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  bool Ok() const { return FCd != reinterpret_cast<iconv_t>(-1); }

  void Convert(std::string_view ABytes, UString& AText) {
    std::string in(ABytes);
    char* ip = in.data();
    size_t il = in.size();
    while (il > 0) {
      const size_t r = iconv(FCd, &ip, &il, &FOut, &FLeft);
      Flush(AText);
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        // EILSEQ, or EINVAL for a sequence cut off at the end: skip one byte.
        AText.push_back(u'\uFFFD');
        ++ip, --il;
      }
    }
    // Stateful encodings (ISO-2022) may owe a shift back.
    iconv(FCd, nullptr, nullptr, &FOut, &FLeft);
    Flush(AText);
  }

 private:
  void Flush(UString& AText) {
    for (const char* q = FBuf; q + 1 < FOut; q += 2)
      AText.push_back(static_cast<char16_t>(static_cast<unsigned char>(q[0]) |
                                            (static_cast<unsigned char>(q[1]) << 8)));
    FOut = FBuf;
    FLeft = sizeof FBuf;
  }

  iconv_t FCd = reinterpret_cast<iconv_t>(-1);
  char FBuf[4096];
  char* FOut = FBuf;
  size_t FLeft = sizeof FBuf;
};

}  // namespace

bool QMVTryToCodePage(int32_t ACodePage, UStringView AText, std::string& ABytes) {
  ABytes.clear();
  if (ACodePage == kUtf8) {
    ABytes = ToUtf8(AText);
    return true;
  }
  std::string names[2];
  const int count = NamesOf(ACodePage == kAnsi ? kWestern : ACodePage, names);
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  for (int i = 0; i < count && cd == reinterpret_cast<iconv_t>(-1); ++i) cd = iconv_open(names[i].c_str(), "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in;
  in.reserve(AText.size() * 2);
  for (char16_t c : AText) {
    in.push_back(static_cast<char>(c & 0xFF));
    in.push_back(static_cast<char>(c >> 8));
  }
  char* ip = in.data();
  size_t il = in.size();
  char buf[4096];
  bool ok = true;
  while (ok) {
    char* op = buf;
    size_t ol = sizeof buf;
    const size_t r = iconv(cd, il > 0 ? &ip : nullptr, il > 0 ? &il : nullptr, &op, &ol);
    ABytes.append(buf, static_cast<size_t>(op - buf));
    if (r == static_cast<size_t>(-1) && errno == E2BIG) continue;
    if (r == static_cast<size_t>(-1)) ok = false;
    else if (il == 0 && ip == nullptr) break;
    else if (il == 0) ip = nullptr;  // one more call: the shift back of stateful encodings
  }
  iconv_close(cd);
  if (!ok) ABytes.clear();
  return ok;
}

bool QMVCodePageKnown(int32_t ACodePage) {
  return ACodePage == kAnsi || ACodePage == kWestern || ACodePage == kUtf8 || TConverter(ACodePage).Ok();
}

bool QMVTryFromCodePage(int32_t ACodePage, std::string_view ABytes, UString& AText) {
  AText.clear();
  if (ACodePage == kAnsi || ACodePage == kWestern) {
    AText = FromCp1252(ABytes);
    return true;
  }
  if (ACodePage == kUtf8) {
    AText = U8(ABytes);
    return true;
  }
  TConverter conv(ACodePage);
  if (!conv.Ok()) return false;
  conv.Convert(ABytes, AText);
  return true;
}

}  // namespace qmv
