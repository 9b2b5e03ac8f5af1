// The in-process clipboard with the system's format names and its mark.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "foundation/QMVDefTables.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/text/QMVCodePage1252.h"

namespace qmv {
namespace {

constexpr const char16_t* kMarkFormat = u"QMV Writer";
// IsInternal reads the mark by cutting two parts that end in a colon, so this prefix has to keep
// exactly two colons with the id right after the second.
constexpr const char16_t* kMarkPrefix = u"Wordloom:2.00.53:";
constexpr size_t kHtmlHeaderBytes = 1024;  // where the offsets of an "HTML Format" block are looked for

// Emits the low byte first by shifting, so the result is the same on a host of either byte order:
// u"A" gives 41 00. Surrogate halves pass through as separate units. No terminator is added;
// callers append it where the format needs one.
std::string Utf16LE(UStringView s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Code units up to the first zero (the block's terminator) or the end.
UString FromUtf16(std::string_view b, bool bigEndian = false) {
  UString out;
  out.reserve(b.size() / 2);
  // The bound i + 1 < size leaves out an odd last byte, so a truncated block never causes a read
  // past its end.
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    const auto lo = static_cast<uint8_t>(b[bigEndian ? i + 1 : i]), hi = static_cast<uint8_t>(b[bigEndian ? i : i + 1]);
    const auto c = static_cast<char16_t>(lo | (hi << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

// When there is no zero, find returns npos and min turns that into the full size, so the whole
// view comes back.
std::string_view UpToZero(std::string_view b) { return b.substr(0, std::min(b.find('\0'), b.size())); }

// Takes the whole stream wherever its position stands, shortens the result to the bytes really
// read, and leaves the stream at its start again. The size is checked before anything is
// allocated.
std::string ReadAll(TStream& s) {
  const int64_t size = s.Size();
  if (size < 0 || size > QMVMaxImageBytes) throw EQMVError("Clipboard data too large");
  std::string bytes(static_cast<size_t>(size), '\0');
  s.SetPosition(0);
  bytes.resize(static_cast<size_t>(s.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  s.SetPosition(0);
  return bytes;
}

// A read that would pass the end yields 0 instead of failing. DibBitsOffset relies on this: a
// block too short for its size field has header size 0 and is rejected.
uint32_t Le32(std::string_view b, size_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(std::string_view b, size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void PutLe32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Bytes from the start of a device-independent bitmap to its pixels: the
// header, the colour masks of a bit-field bitmap and the colour table. 0
// when Dib is no bitmap block. Never more than the block holds.
size_t DibBitsOffset(std::string_view dib) {
  const uint32_t hdr = Le32(dib, 0);
  if (hdr < 12 || hdr > dib.size()) return 0;
  uint64_t table = 0;
  if (hdr == 12) {  // core header: 3-byte colour entries
    const uint16_t bits = Le16(dib, 10);
    // Up to 8 bits a pixel means a full palette of 2^bits entries: 8 bits give 3 * 256 = 768
    // bytes. Deeper core bitmaps have no table.
    if (bits <= 8) table = 3ull << bits;
  } else {
    if (hdr < 40) return 0;
    const uint16_t bits = Le16(dib, 14);
    const uint32_t compression = Le32(dib, 16), used = Le32(dib, 32);
    // A used count of 0 stands for the full palette at 8 bits or less, and for no table above
    // that. With a 40-byte header, 4 bits and used 0 there are 16 entries, 64 bytes, so the pixels
    // start at 104. The 64-bit type keeps entries * 4 from wrapping on a huge count.
    uint64_t entries = used != 0 ? used : (bits <= 8 ? 1ull << bits : 0);
    if (bits <= 8) entries = std::min<uint64_t>(entries, 1ull << bits);
    table = entries * 4;
    if (hdr == 40 && compression == 3) table += 12;  // BI_BITFIELDS masks follow the short header
    if (hdr == 40 && compression == 6) table += 16;  // BI_ALPHABITFIELDS
  }
  // The count of a deep bitmap is not capped above, so this clamp is what keeps the offset inside
  // the block.
  return static_cast<size_t>(std::min<uint64_t>(hdr + table, dib.size()));
}

// Puts the 14-byte file header in front of the block: "BM", file size, a zero field and the pixel
// offset. Both numbers grow by 14, so pixels at 40 in the block are at 54 in the file. Returns an
// empty string when the block has no usable bitmap header.
std::string BmpFileFromDib(std::string_view dib) {
  const size_t bits = DibBitsOffset(dib);
  if (bits == 0) return {};
  std::string file = "BM";
  PutLe32(file, static_cast<uint32_t>(dib.size() + 14));
  PutLe32(file, 0);
  PutLe32(file, static_cast<uint32_t>(bits + 14));
  file.append(dib);
  return file;
}

// Reverse of BmpFileFromDib: drops the 14-byte file header. With natural = 40 and a pixel offset
// of 70, file bytes 54 to 69 are the gap and are left out. Input of 14 bytes or fewer gives an
// empty string.
std::string DibFromBmpFile(std::string_view file) {
  if (file.size() <= 14) return {};
  std::string_view dib = file.substr(14);
  const size_t natural = DibBitsOffset(dib);
  const uint32_t offBits = Le32(file, 10);
  // A file may leave a gap between the colour table and the pixels; the
  // block cannot say so, so the gap is closed.
  if (file.compare(0, 2, "BM") == 0 && natural != 0 && offBits > natural + 14 && offBits <= file.size())
    return std::string(dib.substr(0, natural)).append(file.substr(offBits));
  return std::string(dib);
}

// Lower-cased ASCII header line value: "StartHTML:0000000105" -> 105.
bool HeaderOffset(std::string_view header, std::string_view key, int64_t& value) {
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = header.size();
    std::string line(header.substr(start, end - start));
    // For a "\r\n" pair the next round starts on the '\n' and sees an empty line, which matches no
    // key.
    start = end + 1;
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The key must be given in lower case with its colon, since only the line is lowered. The
    // first line that matches settles the result, even when its number does not parse.
    if (line.compare(0, key.size(), key) == 0)
      return TryStrToInt(Trim(U8(std::string_view(line).substr(key.size()))), value);
  }
  return false;
}

// Pads on the left with zeros: 105 becomes "0000000105". A number already longer than ten digits
// is returned unpadded.
std::string TenDigits(size_t v) {
  std::string s = std::to_string(v);
  return std::string(s.size() < 10 ? 10 - s.size() : 0, '0') + s;
}

}  // namespace

TQMVClipboardLinux::TQMVClipboardLinux(TQMVClipboardStore& AStore) : FStore(AStore) {
  // The loop fills FNumbers by enumerator value, so the formats from acfRTF to acfMetafile have to
  // stay contiguous and in step with TQMVClipboardFormatNames.
  for (int f = acfRTF; f <= acfMetafile; ++f) FNumbers[f] = FStore.RegisterFormat(TQMVClipboardFormatNames[f]);
  FMark = FStore.RegisterFormat(kMarkFormat);
}

// Null means either that the host does not allow pasting this format or that the store has no such
// block; callers treat both alike. The string still belongs to the store.
const std::string* TQMVClipboardLinux::Block(TQMVClipboardFormat f) const {
  return FOkPasteFormats.Has(f) ? FStore.Get(FNumbers[f]) : nullptr;
}

std::unique_ptr<TStream> TQMVClipboardLinux::Read(TQMVClipboardFormat f) {
  const std::string* b = Block(f);
  return b ? std::make_unique<TMemoryStream>(*b) : nullptr;
}

// For a format the host does not allow for copying, nothing is stored and the stream is not even
// read.
void TQMVClipboardLinux::Write(TQMVClipboardFormat f, TStream& s) {
  if (FOkCopyFormats.Has(f)) FStore.Set(FNumbers[f], ReadAll(s));
}

// --- text -------------------------------------------------------------------

UString TQMVClipboardLinux::GetAsText() {
  // Permission for either text format opens both blocks. The UTF-16 block is tried first because
  // code page 1252 cannot hold every character.
  if (!FOkPasteFormats.Has(acfText) && !FOkPasteFormats.Has(acfAnsiText)) return {};
  if (const std::string* b = FStore.Get(FNumbers[acfText])) return FromUtf16(*b);
  if (const std::string* b = FStore.Get(FNumbers[acfAnsiText])) return FromCp1252(UpToZero(*b));
  return {};
}

void TQMVClipboardLinux::SetAsText(const UString& Value) {
  // The terminator is one whole code unit, hence two zero bytes here and a single one for the 1252
  // block.
  if (FOkCopyFormats.Has(acfText)) FStore.Set(FNumbers[acfText], Utf16LE(Value) + std::string(2, '\0'));
  if (FOkCopyFormats.Has(acfAnsiText)) FStore.Set(FNumbers[acfAnsiText], ToCp1252(Value) + '\0');
}

std::unique_ptr<TStream> TQMVClipboardLinux::GetAsStreamText() {
  if (!FOkPasteFormats.Has(acfText) && !FOkPasteFormats.Has(acfAnsiText)) return nullptr;
  // Tested apart from the text itself, so an empty text block still gives a stream holding just
  // the byte order mark, while no block gives null.
  if (!FStore.Has(FNumbers[acfText]) && !FStore.Has(FNumbers[acfAnsiText])) return nullptr;
  return std::make_unique<TMemoryStream>("\xFF\xFE" + Utf16LE(GetAsText()));
}

// The byte order mark picks the decoding: UTF-16 in either order or UTF-8. Without a mark the
// bytes are read as code page 1252, so a caller with UTF-8 text must put the mark in front. Text
// ends at the first zero in every case.
void TQMVClipboardLinux::SetAsStreamText(TStream& Value) {
  const std::string b = ReadAll(Value);
  const std::string_view v(b);
  if (v.substr(0, 2) == "\xFF\xFE")
    SetAsText(FromUtf16(v.substr(2)));
  else if (v.substr(0, 2) == "\xFE\xFF")
    SetAsText(FromUtf16(v.substr(2), true));
  else if (v.substr(0, 3) == "\xEF\xBB\xBF")
    SetAsText(U8(UpToZero(v.substr(3))));
  else
    SetAsText(FromCp1252(UpToZero(v)));
}

// --- bitmap -----------------------------------------------------------------

std::unique_ptr<TStream> TQMVClipboardLinux::GetAsStreamBMP() {
  const std::string* b = Block(acfBitmap);
  if (!b) return nullptr;
  std::string file = BmpFileFromDib(*b);
  if (file.empty()) return nullptr;
  return std::make_unique<TMemoryStream>(std::move(file));
}

void TQMVClipboardLinux::SetAsStreamBMP(TStream& Value) {
  if (!FOkCopyFormats.Has(acfBitmap)) return;
  std::string dib = DibFromBmpFile(ReadAll(Value));
  // A stream too short to hold more than the file header leaves the bitmap block already in the
  // store untouched.
  if (!dib.empty()) FStore.Set(FNumbers[acfBitmap], std::move(dib));
}

// --- HTML -------------------------------------------------------------------

UString TQMVClipboardLinux::GetAsHTML() {
  const std::string* b = Block(acfHTML);
  if (!b) return {};
  // The header's offsets count bytes of the UTF-8 block: cut first, decode
  // after, so text before the fragment cannot shift it.
  const std::string_view block(*b);
  const std::string_view header = block.substr(0, kHtmlHeaderBytes);
  int64_t start = -1, end = -1;
  if (HeaderOffset(header, "starthtml:", start) && HeaderOffset(header, "endhtml:", end) && start >= 0 && end >= 0) {
    // Offsets beyond the block are cut to its size: in a block of 300 bytes, 105 to 400 yields
    // bytes 105 to 299. An end at or before the start gives empty HTML.
    const size_t s = static_cast<size_t>(std::min<int64_t>(start, static_cast<int64_t>(block.size())));
    const size_t e = static_cast<size_t>(std::min<int64_t>(end, static_cast<int64_t>(block.size())));
    return e > s ? U8(block.substr(s, e - s)) : UString();
  }
  // Reached when either offset is missing, unparsable or negative. Terminating zeros are dropped,
  // then the text is taken from "<html" on if that is found, else whole. Pos counts from 1 and
  // gives 0 for no match, hence at - 1.
  UString all = U8(block);
  while (!all.empty() && all.back() == 0) all.pop_back();
  const int64_t at = Pos(u"<html", LowerCase(all), 2);
  return at > 0 ? Trim(UStringView(all).substr(static_cast<size_t>(at - 1))) : all;
}

void TQMVClipboardLinux::PutHTML(const std::string& AUtf8Html) {
  if (!FOkCopyFormats.Has(acfHTML)) return;
  // Fixed-width numbers, so the header's own length is known before they are.
  const std::string layout =
      "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
      "StartFragment:0000000000\r\nEndFragment:0000000000\r\n";
  // The layout is 105 bytes long, so StartHTML always reads 0000000105. It must match the header
  // built below field for field, or every offset would be shifted.
  const size_t startHtml = layout.size(), endHtml = startHtml + AUtf8Html.size();
  size_t startFrag = startHtml, endFrag = endHtml;
  // Takes the first opening and the last closing marker; 20 is the length of the opening one. For
  // "<b><!--StartFragment-->x<!--EndFragment--></b>" open is 3 and close 24, so the fragment runs
  // from 128 to 129. With a marker missing or the two out of order, the fragment is the whole
  // HTML.
  const size_t open = AUtf8Html.find("<!--StartFragment-->"), close = AUtf8Html.rfind("<!--EndFragment-->");
  if (open != std::string::npos && close != std::string::npos && close >= open + 20) {
    startFrag = startHtml + open + 20;
    endFrag = startHtml + close;
  }
  std::string block = "Version:0.9\r\nStartHTML:" + TenDigits(startHtml) + "\r\nEndHTML:" + TenDigits(endHtml) +
                      "\r\nStartFragment:" + TenDigits(startFrag) + "\r\nEndFragment:" + TenDigits(endFrag) + "\r\n";
  block += AUtf8Html;
  FStore.Set(FNumbers[acfHTML], std::move(block));
}

void TQMVClipboardLinux::SetAsHTML(const UString& Value) { PutHTML(ToUtf8(Value)); }

std::unique_ptr<TStream> TQMVClipboardLinux::GetAsStreamHTML() {
  if (!Block(acfHTML)) return nullptr;
  // The stream carries the HTML without the block's offset header, marked as UTF-8.
  return std::make_unique<TMemoryStream>("\xEF\xBB\xBF" + ToUtf8(GetAsHTML()));
}

void TQMVClipboardLinux::SetAsStreamHTML(TStream& Value) {
  if (!FOkCopyFormats.Has(acfHTML)) return;
  std::string b = ReadAll(Value);
  // Data that already starts with the block header is stored unchanged, offsets included; wrapping
  // it again would make the old header part of the HTML.
  if (b.compare(0, 8, "Version:") == 0) return FStore.Set(FNumbers[acfHTML], std::move(b));
  if (b.compare(0, 3, "\xEF\xBB\xBF") == 0) b.erase(0, 3);
  PutHTML(b);
}

// --- formats and the mark ---------------------------------------------------

bool TQMVClipboardLinux::HasFormat(const UString& AName) {
  // FindFormat's 0 is taken as an unknown name, so asking does not go on to the store.
  const uint32_t f = FStore.FindFormat(AName);
  return f != 0 && FStore.Has(f);
}

TQMVHasClipboardFormat TQMVClipboardLinux::Formats() {
  TQMVHasClipboardFormat r;
  // Reports what the store holds, regardless of the formats the host allows for pasting.
  for (int f = acfRTF; f <= acfMetafile; ++f) r.Fmts[f] = FStore.Has(FNumbers[f]);
  return r;
}

// True as soon as the mark is there, even if its id cannot be read; FReadId is then -1. It is
// reset first so that an id from an earlier call cannot survive. "Wordloom:2.00.53:7" becomes
// "2.00.53:7", then "7", and FReadId is 7.
bool TQMVClipboardLinux::IsInternal() {
  FReadId = -1;
  const std::string* b = FStore.Get(FMark);
  if (!b) return false;
  UString mark = FromUtf16(*b);
  for (int i = 0; i < 2; ++i) {  // drop "Wordloom:" and the version with its ':'
    const size_t colon = mark.find(u':');
    if (colon != UString::npos) mark.erase(0, colon + 1);
  }
  const int64_t id = StrToIntDef(mark, -1);
  FReadId = id >= 0 && id <= INT32_MAX ? static_cast<int32_t>(id) : -1;
  return true;
}

void TQMVClipboardLinux::OpenWrite() {
  FOpen = true;
  // Clearing has to come before the mark is set, or the mark would be wiped with the old content.
  FStore.Clear();
  FStore.Set(FMark, Utf16LE(kMarkPrefix + IntToStr(FWriteId)) + std::string(2, '\0'));
  // Counted in unsigned arithmetic so it wraps instead of overflowing.
  FWriteId = static_cast<int32_t>(static_cast<uint32_t>(FWriteId) + 1u) & 0x7FFFFFFF;
}

}  // namespace qmv
