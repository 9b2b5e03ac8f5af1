/*
 * Answers small questions about a page and its links: whether text is blank, which code page its
 * bytes use, what those bytes say as text, which local file a link names, what number a CSS colour
 * is and how URLs split and join. Both detection functions end in the same search for a meta tag
 * and the same label table, and 0 from them means nothing was declared. The decoder takes that 0
 * as a request to judge the bytes itself, and it looks at the byte-order mark again whatever code
 * page it is given. Apart from the parts held in a TQMVURLParts, nothing is kept between calls.
 */
#include "formats/html/QMVHtmlUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/text/QMVCodePages.h"

namespace qmv {

// Empty text counts as white space here and in the CRLF form, because all_of is true for an empty
// range.
bool HtmlIsOnlyWhitespace(UStringView AText) { return std::all_of(AText.begin(), AText.end(), IsHtmlWhitespace); }
bool HtmlIsOnlyWhitespaceOrCRLF(UStringView AText) {
  return std::all_of(AText.begin(), AText.end(), IsHtmlWhitespaceOrCRLF);
}

namespace {

// Only A to Z change, so the length and every other byte stay as they were and offsets found in
// the result also fit the input.
std::string Lower(std::string_view S) {
  std::string R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return R;
}

UString LowerU(UStringView S) {
  UString R(S);
  for (char16_t& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
  return R;
}

}  // namespace

// The labels of the encoding standard HTML follows, sorted, with the code
// page each decodes as (ISO-8859-1 and ASCII read as Windows-1252, as HTML
// says; "iso-8859-8-i" and "-6-i" are their parts' bytes).
namespace {
// One entry of the lookup table; Label must be in lower case, because the key is lower-cased
// before it is compared.
struct TLabel {
  const char16_t* Label;
  int32_t CodePage;
};
// Must stay sorted by code unit, since the lookup is a binary search and a misplaced entry can
// hide itself or its neighbours. In that order '-' comes before digits, digits before ':', and ':'
// before '_' and the letters, which is why "iso_8859-15" stands before "iso_8859-1:1987".
constexpr TLabel kLabels[] = {
      {u"866", 866}, {u"ansi_x3.4-1968", 1252}, {u"arabic", 28596}, {u"ascii", 1252}, {u"asmo-708", 28596},
      {u"big5", 950}, {u"big5-hkscs", 950}, {u"chinese", 936}, {u"cn-big5", 950}, {u"cp1250", 1250},
      {u"cp1251", 1251}, {u"cp1252", 1252}, {u"cp1253", 1253}, {u"cp1254", 1254}, {u"cp1255", 1255},
      {u"cp1256", 1256}, {u"cp1257", 1257}, {u"cp1258", 1258}, {u"cp819", 1252}, {u"cp866", 866},
      {u"csbig5", 950}, {u"cseuckr", 949}, {u"cseucpkdfmtjapanese", 20932}, {u"csgb2312", 936},
      {u"csibm866", 866}, {u"csiso2022jp", 50220}, {u"csiso58gb231280", 936}, {u"csiso88596e", 28596},
      {u"csiso88596i", 28596}, {u"csiso88598e", 28598}, {u"csiso88598i", 28598}, {u"csisolatin1", 1252},
      {u"csisolatin2", 28592}, {u"csisolatin3", 28593}, {u"csisolatin4", 28594}, {u"csisolatin5", 1254},
      {u"csisolatin6", 28600}, {u"csisolatin9", 28605}, {u"csisolatinarabic", 28596},
      {u"csisolatincyrillic", 28595}, {u"csisolatingreek", 28597}, {u"csisolatinhebrew", 28598},
      {u"cskoi8r", 20866}, {u"csksc56011987", 949}, {u"csmacintosh", 10000}, {u"csshiftjis", 932},
      {u"csunicode", 1200}, {u"cyrillic", 28595}, {u"dos-874", 874}, {u"ecma-114", 28596}, {u"ecma-118", 28597},
      {u"elot_928", 28597}, {u"euc-jp", 20932}, {u"euc-kr", 949}, {u"gb18030", 54936}, {u"gb2312", 936},
      {u"gb_2312", 936}, {u"gb_2312-80", 936}, {u"gbk", 936}, {u"greek", 28597}, {u"greek8", 28597},
      {u"hebrew", 28598}, {u"ibm819", 1252}, {u"ibm866", 866}, {u"iso-10646-ucs-2", 1200},
      {u"iso-2022-jp", 50220}, {u"iso-8859-1", 1252}, {u"iso-8859-10", 28600}, {u"iso-8859-11", 874},
      {u"iso-8859-13", 28603}, {u"iso-8859-14", 28604}, {u"iso-8859-15", 28605}, {u"iso-8859-16", 28606},
      {u"iso-8859-2", 28592}, {u"iso-8859-3", 28593}, {u"iso-8859-4", 28594}, {u"iso-8859-5", 28595},
      {u"iso-8859-6", 28596}, {u"iso-8859-6-e", 28596}, {u"iso-8859-6-i", 28596}, {u"iso-8859-7", 28597},
      {u"iso-8859-8", 28598}, {u"iso-8859-8-e", 28598}, {u"iso-8859-8-i", 28598}, {u"iso-8859-9", 1254},
      {u"iso-ir-100", 1252}, {u"iso-ir-101", 28592}, {u"iso-ir-109", 28593}, {u"iso-ir-110", 28594},
      {u"iso-ir-126", 28597}, {u"iso-ir-127", 28596}, {u"iso-ir-138", 28598}, {u"iso-ir-144", 28595},
      {u"iso-ir-148", 1254}, {u"iso-ir-149", 949}, {u"iso-ir-157", 28600}, {u"iso-ir-58", 936},
      {u"iso8859-1", 1252}, {u"iso8859-10", 28600}, {u"iso8859-11", 874}, {u"iso8859-13", 28603},
      {u"iso8859-14", 28604}, {u"iso8859-15", 28605}, {u"iso8859-2", 28592}, {u"iso8859-3", 28593},
      {u"iso8859-4", 28594}, {u"iso8859-5", 28595}, {u"iso8859-6", 28596}, {u"iso8859-7", 28597},
      {u"iso8859-8", 28598}, {u"iso8859-9", 1254}, {u"iso88591", 1252}, {u"iso885910", 28600},
      {u"iso885911", 874}, {u"iso885913", 28603}, {u"iso885914", 28604}, {u"iso885915", 28605},
      {u"iso88592", 28592}, {u"iso88593", 28593}, {u"iso88594", 28594}, {u"iso88595", 28595},
      {u"iso88596", 28596}, {u"iso88597", 28597}, {u"iso88598", 28598}, {u"iso88599", 1254},
      {u"iso_8859-1", 1252}, {u"iso_8859-15", 28605}, {u"iso_8859-1:1987", 1252}, {u"iso_8859-2", 28592},
      {u"iso_8859-2:1987", 28592}, {u"iso_8859-3", 28593}, {u"iso_8859-3:1988", 28593}, {u"iso_8859-4", 28594},
      {u"iso_8859-4:1988", 28594}, {u"iso_8859-5", 28595}, {u"iso_8859-5:1988", 28595}, {u"iso_8859-6", 28596},
      {u"iso_8859-6:1987", 28596}, {u"iso_8859-7", 28597}, {u"iso_8859-7:1987", 28597}, {u"iso_8859-8", 28598},
      {u"iso_8859-8:1988", 28598}, {u"iso_8859-9", 1254}, {u"iso_8859-9:1989", 1254}, {u"koi", 20866},
      {u"koi8", 20866}, {u"koi8-r", 20866}, {u"koi8-ru", 21866}, {u"koi8-u", 21866}, {u"koi8_r", 20866},
      {u"korean", 949}, {u"ks_c_5601-1987", 949}, {u"ks_c_5601-1989", 949}, {u"ksc5601", 949},
      {u"ksc_5601", 949}, {u"l1", 1252}, {u"l2", 28592}, {u"l3", 28593}, {u"l4", 28594}, {u"l5", 1254},
      {u"l6", 28600}, {u"l9", 28605}, {u"latin1", 1252}, {u"latin2", 28592}, {u"latin3", 28593},
      {u"latin4", 28594}, {u"latin5", 1254}, {u"latin6", 28600}, {u"logical", 28598}, {u"mac", 10000},
      {u"macintosh", 10000}, {u"ms932", 932}, {u"ms_kanji", 932}, {u"shift-jis", 932}, {u"shift_jis", 932},
      {u"sjis", 932}, {u"sun_eu_greek", 28597}, {u"tis-620", 874}, {u"ucs-2", 1200}, {u"unicode", 1200},
      {u"unicode-1-1-utf-8", 65001}, {u"unicode11utf8", 65001}, {u"unicode20utf8", 65001},
      {u"unicodefeff", 1200}, {u"unicodefffe", 1201}, {u"us-ascii", 1252}, {u"utf-16", 1200},
      {u"utf-16be", 1201}, {u"utf-16le", 1200}, {u"utf-8", 65001}, {u"utf8", 65001}, {u"visual", 28598},
      {u"windows-1250", 1250}, {u"windows-1251", 1251}, {u"windows-1252", 1252}, {u"windows-1253", 1253},
      {u"windows-1254", 1254}, {u"windows-1255", 1255}, {u"windows-1256", 1256}, {u"windows-1257", 1257},
      {u"windows-1258", 1258}, {u"windows-31j", 932}, {u"windows-874", 874}, {u"windows-949", 949},
      {u"x-cp1250", 1250}, {u"x-cp1251", 1251}, {u"x-cp1252", 1252}, {u"x-cp1253", 1253}, {u"x-cp1254", 1254},
      {u"x-cp1255", 1255}, {u"x-cp1256", 1256}, {u"x-cp1257", 1257}, {u"x-cp1258", 1258}, {u"x-euc-jp", 20932},
      {u"x-gbk", 936}, {u"x-mac-roman", 10000}, {u"x-sjis", 932}, {u"x-unicode20utf8", 65001},
      {u"x-x-big5", 950},
};
}  // namespace

// Trims and lower-cases the label, then looks it up exactly: " 'UTF-8' " becomes "utf-8" and gives
// 65001. A label that is empty after trimming gives 0, like an unknown one.
int32_t QMVHtmlCodePageOfLabel(UStringView ALabel) {
  // ASCII whitespace and quotes around the label do not count; case does not either.
  UString L = LowerU(ALabel);
  auto junk = [](char16_t C) { return C == ' ' || C == '"' || C == '\'' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; };
  while (!L.empty() && junk(L.back())) L.pop_back();
  size_t From = 0;
  while (From < L.size() && junk(L[From])) ++From;
  // Key points into L, so L must not change or go away while Key is in use.
  const UStringView Key = UStringView(L).substr(From);
  // lower_bound gives the first entry not less than Key, which may be a different label or the end
  // of the table, so both are checked before the code page is used.
  const auto It = std::lower_bound(std::begin(kLabels), std::end(kLabels), Key,
                                   [](const TLabel& E, UStringView K) { return UStringView(E.Label) < K; });
  return It != std::end(kLabels) && UStringView(It->Label) == Key ? It->CodePage : 0;
}

namespace {

// The charset a <meta> among the lower-cased bytes AHead declares, or 0.
int32_t MetaCodePage(const std::string& AHead) {
  // Goes on to the next meta tag until one yields a label the table knows, so a description or
  // viewport tag in front does no harm. The step of 5 is the length of "<meta".
  for (size_t P = AHead.find("<meta"); P != std::string::npos; P = AHead.find("<meta", P + 5)) {
    const size_t End = AHead.find('>', P);
    // A tag cut off by the end of the scanned bytes is still examined, up to where the bytes stop.
    const std::string Tag = AHead.substr(P, End == std::string::npos ? std::string::npos : End - P);
    size_t C = Tag.find("charset");
    // The word may occur without being a declaration, so each occurrence is tried until one is
    // followed by '=' and a known label. This one search covers both the charset attribute and
    // "text/html; charset=..." inside a content attribute.
    while (C != std::string::npos) {
      size_t V = C + 7;
      while (V < Tag.size() && Tag[V] == ' ') ++V;
      if (V < Tag.size() && Tag[V] == '=') {
        ++V;
        while (V < Tag.size() && (Tag[V] == ' ' || Tag[V] == '"' || Tag[V] == '\'')) ++V;
        size_t E = V;
        // The value ends at a quote, ';', blank or '/', so charset=utf-8/ in a self-closed tag
        // still reads as "utf-8".
        while (E < Tag.size() && Tag[E] != '"' && Tag[E] != '\'' && Tag[E] != ';' && Tag[E] != ' ' && Tag[E] != '/')
          ++E;
        UString Label;
        for (size_t I = V; I < E; ++I) Label += static_cast<char16_t>(static_cast<unsigned char>(Tag[I]));
        const int32_t CP = QMVHtmlCodePageOfLabel(Label);
        // A page that reached us as bytes is not UTF-16, whatever it says.
        if (CP != 0) return CP == 1200 || CP == 1201 ? 65001 : CP;
      }
      C = Tag.find("charset", C + 7);
    }
  }
  return 0;
}

}  // namespace

// The marks are tested first because they outrank any meta tag. The mark is only recognised here,
// not removed; QMVHtmlDecodeBytes strips it.
int32_t QMVHtmlSniffCodePage(std::string_view ABytes) {
  if (ABytes.starts_with("\xEF\xBB\xBF")) return 65001;
  if (ABytes.starts_with("\xFF\xFE")) return 1200;
  if (ABytes.starts_with("\xFE\xFF")) return 1201;
  // The prescan: <meta charset=...> or a content attribute holding
  // "charset=" within the first 1024 bytes.
  return MetaCodePage(Lower(ABytes.substr(0, 1024)));
}

int32_t QMVHtmlHeadCodePage(std::string_view ABytes) {
  // A parser meeting the <meta> in the head changes the encoding and reads
  // the page again; the head ends at its end tag or the body's start.
  const std::string Head = Lower(ABytes.substr(0, QMVHtmlMaxHeadScan));
  // npos is the largest size_t, so min picks whichever marker comes first and stays npos only when
  // both are absent; then all the scanned bytes are searched.
  size_t End = std::min(Head.find("</head"), Head.find("<body"));
  return MetaCodePage(End == std::string::npos ? Head : Head.substr(0, End));
}

// Settles the encoding in order: mark, given code page, then a test of the bytes. UTF-16 is
// assembled here; all other code pages go through the platform's conversion.
UString QMVHtmlDecodeBytes(std::string_view ABytes, int32_t ACodePage) {
  UString R;
  const auto Utf16 = [&](std::string_view B, bool ABig) {
    UString T;
    T.reserve(B.size() / 2);
    // Takes two bytes at a time, so an odd last byte is dropped. The bytes 41 00 read as
    // little-endian give 0x0041, and 00 41 read as big-endian give the same.
    for (size_t I = 0; I + 1 < B.size(); I += 2) {
      const auto Lo = static_cast<unsigned char>(B[I + (ABig ? 1 : 0)]);
      const auto Hi = static_cast<unsigned char>(B[I + (ABig ? 0 : 1)]);
      T += static_cast<char16_t>(Hi << 8 | Lo);
    }
    return T;
  };
  // A mark overrides ACodePage, and its bytes are removed so that they don't turn up as a
  // character at the start of the text.
  if (ABytes.starts_with("\xEF\xBB\xBF")) ACodePage = 65001, ABytes.remove_prefix(3);
  else if (ABytes.starts_with("\xFF\xFE")) return Utf16(ABytes.substr(2), false);
  else if (ABytes.starts_with("\xFE\xFF")) return Utf16(ABytes.substr(2), true);
  if (ACodePage == 1200 || ACodePage == 1201) return Utf16(ABytes, ACodePage == 1201);
  if (ACodePage == 0) ACodePage = QMVIsUtf8(ABytes) ? 65001 : 1252;
  // When the conversion by the chosen code page reports failure, the same bytes are read as
  // Windows-1252 instead.
  if (!QMVTryFromCodePage(ACodePage, ABytes, R)) QMVTryFromCodePage(1252, ABytes, R);
  return R;
}

namespace {

// The value of one hex digit in either case, or -1 for any other character; callers must test the
// sign before using it in arithmetic.
int HexVal(char16_t C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// %XX escapes of a link as UTF-8 bytes, decoded.
UString PercentDecode(UStringView S) {
  std::string B = ToUtf8(S);
  // Decoded bytes are gathered first and turned into text at the end, because one character can
  // span several escapes: "%C3%A9" is the two bytes of a single letter.
  std::string R;
  for (size_t I = 0; I < B.size(); ++I) {
    // An incomplete or non-hex escape stays as written, so "100%" is unchanged. Decoding is done
    // once: "%2541" gives "%41", not "A".
    if (B[I] == '%' && I + 2 < B.size() && HexVal(static_cast<unsigned char>(B[I + 1])) >= 0 &&
        HexVal(static_cast<unsigned char>(B[I + 2])) >= 0) {
      R.push_back(static_cast<char>(HexVal(static_cast<unsigned char>(B[I + 1])) * 16 +
                                    HexVal(static_cast<unsigned char>(B[I + 2]))));
      I += 2;
    } else {
      R.push_back(B[I]);
    }
  }
  return U8(R);
}

}  // namespace

// APath is cleared at the start and set only just before returning true, so each refusal leaves it
// empty. The link is cut, sorted by kind, decoded, joined to the page's folder, confined unless
// AAllowAnyPath is set, and last checked to be an existing file.
bool HtmlFindFileOnDisk(const UString& ABaseFile, const UString& ALink, UString& APath, bool AAllowAnyPath) {
  namespace fs = std::filesystem;
  APath.clear();
  UString Link = ALink;
  // The cut comes before percent-decoding, so "a%23b.png" keeps its '#' as part of the file name.
  // A link that is only a fragment, such as "#top", becomes empty and names no file.
  const size_t Cut = Link.find_first_of(u"?#");
  if (Cut != UString::npos) Link.resize(Cut);
  if (Link.empty()) return false;
  std::error_code E;
  fs::path Candidate;
  const UString Low = LowerU(Link.substr(0, 8));
  if (Low.starts_with(u"file:")) {
    if (!AAllowAnyPath) return false;
    UString P = Link.substr(5);
    while (P.starts_with(u"//")) P.erase(0, 1);  // file:///x -> /x
    Candidate = fs::path(ToUtf8(PercentDecode(P)));
  } else {
    // Any other scheme names no local file.
    const size_t Colon = Link.find(u':');
    const size_t Slash = Link.find(u'/');
    if (Colon != UString::npos && (Slash == UString::npos || Colon < Slash)) return false;
    // Decoding must come before the absolute-path test and the confinement below, so that an
    // escaped ".." or leading slash is judged in its real form.
    const fs::path Rel(ToUtf8(PercentDecode(Link)));
    if (Rel.is_absolute() && !AAllowAnyPath) return false;
    const fs::path Base = fs::path(ToUtf8(ABaseFile)).parent_path();
    // A page given as a bare file name has an empty parent path, so "." stands in for its folder.
    Candidate = Rel.is_absolute() ? Rel : (Base.empty() ? fs::path(".") : Base) / Rel;
    if (!AAllowAnyPath) {
      // Confined to the page's folder and below, symbolic links resolved.
      const fs::path Root = fs::weakly_canonical(Base.empty() ? fs::path(".") : Base, E);
      // Canonical form removes ".." and follows links for the parts that exist, so the comparison
      // below works on real locations and not on spelling.
      const fs::path Full = fs::weakly_canonical(Candidate, E);
      if (E) return false;
      // Compares whole path components, not characters: with the root /site, /site/img/a.png
      // passes while /site2/a.png fails at the first component that differs.
      auto R = Root.begin();
      auto F = Full.begin();
      for (; R != Root.end(); ++R, ++F)
        if (F == Full.end() || *R != *F) return false;
      // The resolved path is the one tested for existence and returned, so the caller gets the
      // same path that was compared.
      Candidate = Full;
    }
  }
  // Directories and missing files both end here with false; the overload taking E reports errors
  // without throwing.
  if (!fs::is_regular_file(Candidate, E)) return false;
  APath = U8(Candidate.string());
  return true;
}

// Red ends up in the highest of the three bytes. The result 0 also stands for black, so a caller
// can't tell "#000" from text that is no colour.
uint32_t HtmlCssColorToColor(UStringView AText) {
  const UString T = LowerU(AText);
  if (T.starts_with(u"#")) {
    UString D = T.substr(1);
    // Each short digit is doubled: "#f80" becomes "ff8800" and returns 0xFF8800.
    if (D.size() == 3) D = UString{D[0], D[0], D[1], D[1], D[2], D[2]};
    uint32_t V = 0;
    for (char16_t C : D) {
      const int H = HexVal(C);
      // V is tested before it is multiplied: 0x0FFFFFFF * 16 + 15 just fits in 32 bits, and
      // anything larger would overflow.
      if (H < 0 || V > 0x0FFFFFFF) return 0;
      V = V * 16 + static_cast<uint32_t>(H);
    }
    return V;
  }
  if (T.starts_with(u"rgb(") || T.starts_with(u"rgba(")) {
    UString In = T.substr(T.find(u'(') + 1);
    if (!In.empty()) In.pop_back();
    uint32_t V = 0;
    int N = 0;
    size_t Start = 0;
    // Stops after three components, so the alpha of rgba() is never read. "rgb(255, 0, 50%)" gives
    // 255, 0 and 128, which is 0xFF0080.
    while (N < 3 && Start <= In.size()) {
      size_t Comma = In.find(u',', Start);
      if (Comma == UString::npos) Comma = In.size();
      const UString Part = Trim(In.substr(Start, Comma - Start));
      Start = Comma + 1;
      int64_t I = 0;
      uint32_t C = 0;
      if (!Part.empty() && Part.back() == u'%') {
        if (!TryStrToInt(Part.substr(0, Part.size() - 1), I) || I < 0 || I > 100) break;
        // Scales 0 to 100 per cent onto 0 to 255. In the default rounding mode nearbyint takes a
        // tie to the even number, so 50% is 127.5 and becomes 128.
        C = static_cast<uint32_t>(std::nearbyint(static_cast<double>(I) / 100 * 255));
      } else {
        if (!TryStrToInt(Part, I) || I < 0 || I > 255) break;
        C = static_cast<uint32_t>(I);
      }
      V = V * 256 + C;
      ++N;
      if (Comma >= In.size()) break;
    }
    return V;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// URLs

void TQMVURLParts::SetAsString(UStringView AURL) {
  // Everything is reset first because the object can be used again; text without a well-formed
  // scheme returns early with all parts empty and Valid() false.
  FValid = false;
  FScheme.clear(), FHostName.clear(), FUserName.clear(), FPassword.clear(), FUrlPath.clear(), FExtraInfo.clear();
  const UString U = Trim(AURL);
  const size_t Colon = U.find(u':');
  if (Colon == UString::npos || Colon == 0) return;
  // A scheme starts with a letter and continues with letters, digits, '+', '-' or '.'; any other
  // character before the colon rejects the text.
  for (size_t I = 0; I < Colon; ++I) {
    const char16_t C = U[I];
    const bool Ok = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (I > 0 && ((C >= '0' && C <= '9') ||
                                                                                     C == '+' || C == '-' || C == '.'));
    if (!Ok) return;
  }
  FScheme = LowerU(U.substr(0, Colon));
  UString Rest = U.substr(Colon + 1);
  // Query and fragment come off before the host is split, so a '/' or '@' inside them can't be
  // taken for a delimiter.
  const size_t Extra = Rest.find_first_of(u"?#");
  if (Extra != UString::npos) {
    FExtraInfo = Rest.substr(Extra);
    Rest.resize(Extra);
  }
  if (Rest.starts_with(u"//")) {
    Rest.erase(0, 2);
    const size_t Slash = Rest.find(u'/');
    UString Authority = Rest.substr(0, Slash);
    FUrlPath = Slash == UString::npos ? UString() : Rest.substr(Slash);
    const size_t At = Authority.rfind(u'@');
    if (At != UString::npos) {
      const UString User = Authority.substr(0, At);
      const size_t C2 = User.find(u':');
      FUserName = User.substr(0, C2);
      if (C2 != UString::npos) FPassword = User.substr(C2 + 1);
      Authority.erase(0, At + 1);
    }
    FHostName = Authority;
  } else {
    FUrlPath = Rest;
  }
  // Validity depends on the scheme alone and is decided last; a URL with another scheme keeps its
  // split parts although Valid() is false.
  FValid = FScheme == u"http" || FScheme == u"https" || FScheme == u"file";
}

UString TQMVURLParts::GetAsString() const { return FScheme + u"://" + FHostName + FUrlPath + FExtraInfo; }

namespace {

// RFC 3986 5.2.4.
UString RemoveDotSegments(UStringView APath) {
  // Each pass either removes a dot segment from the front of In or moves one whole segment to Out,
  // so In shrinks until it is empty. "/b/../d" first moves "/b", then ".." takes it back, leaving
  // "/d".
  UString In(APath), Out;
  while (!In.empty()) {
    if (In.starts_with(u"../")) In.erase(0, 3);
    else if (In.starts_with(u"./")) In.erase(0, 2);
    else if (In.starts_with(u"/./")) In.erase(0, 2);
    else if (In == u"/.") In = u"/";
    else if (In.starts_with(u"/../") || In == u"/..") {
      // Keeps the slash that follows "..", or makes one when ".." ends the path, so the result
      // still ends in a slash. With Out already empty there is nothing to take back, and climbing
      // above the root has no effect.
      In = In.size() == 3 ? UString(u"/") : In.substr(3);
      const size_t L = Out.rfind(u'/');
      Out.resize(L == UString::npos ? 0 : L);
    } else if (In == u"." || In == u"..") {
      In.clear();
    } else {
      // A segment carries its leading slash with it, so the search for the next one starts after
      // that slash.
      const size_t Next = In.find(u'/', In[0] == '/' ? 1 : 0);
      Out += In.substr(0, Next);
      In = Next == UString::npos ? UString() : In.substr(Next);
    }
  }
  return Out;
}

// The Has flags tell a part that is absent from one that is present but empty: "x?" has an empty
// query, and its "?" must be written again.
struct TRef {
  UString Scheme, Authority, Path, Query, Fragment;
  bool HasScheme = false, HasAuthority = false, HasQuery = false, HasFragment = false;
};

TRef ParseRef(UStringView S) {
  TRef R;
  UString U(S);
  const size_t Hash = U.find(u'#');
  // The fragment must come off first since it may contain '?', and the query before the scheme and
  // path since it may contain ':' or '/'.
  if (Hash != UString::npos) R.HasFragment = true, R.Fragment = U.substr(Hash + 1), U.resize(Hash);
  const size_t Q = U.find(u'?');
  if (Q != UString::npos) R.HasQuery = true, R.Query = U.substr(Q + 1), U.resize(Q);
  const size_t Colon = U.find(u':');
  const size_t Slash = U.find(u'/');
  // A colon after a slash belongs to the path, so "a/b:c" has no scheme.
  if (Colon != UString::npos && Colon > 0 && (Slash == UString::npos || Colon < Slash)) {
    R.HasScheme = true;
    R.Scheme = U.substr(0, Colon);
    U.erase(0, Colon + 1);
  }
  if (U.starts_with(u"//")) {
    const size_t E = U.find(u'/', 2);
    R.HasAuthority = true;
    R.Authority = U.substr(2, E == UString::npos ? UString::npos : E - 2);
    U = E == UString::npos ? UString() : U.substr(E);
  }
  R.Path = U;
  return R;
}

}  // namespace

// Takes each part from the reference when it has one and from the base otherwise. ABase must have
// a scheme of its own, as its scheme and a colon always start a joined result.
UString QMVJoinURL(UStringView ABase, UStringView AReference) {
  const TRef R = ParseRef(Trim(AReference));
  if (R.HasScheme || ABase.empty()) return UString(Trim(AReference));
  const TRef B = ParseRef(ABase);
  TRef T;
  T.Scheme = B.Scheme;
  if (R.HasAuthority) {
    T.HasAuthority = true, T.Authority = R.Authority, T.Path = RemoveDotSegments(R.Path);
    T.HasQuery = R.HasQuery, T.Query = R.Query;
  } else {
    T.HasAuthority = B.HasAuthority, T.Authority = B.Authority;
    // A reference without a path stays on the base's document: "?x" replaces the query, while "#f"
    // keeps both path and query.
    if (R.Path.empty()) {
      T.Path = B.Path;
      T.HasQuery = R.HasQuery || B.HasQuery;
      T.Query = R.HasQuery ? R.Query : B.Query;
    } else {
      if (R.Path.starts_with(u"/")) {
        T.Path = RemoveDotSegments(R.Path);
      } else {
        UString Merged;
        if (B.HasAuthority && B.Path.empty()) Merged = u"/" + R.Path;
        else {
          const size_t L = B.Path.rfind(u'/');
          Merged = (L == UString::npos ? UString() : B.Path.substr(0, L + 1)) + R.Path;
        }
        T.Path = RemoveDotSegments(Merged);
      }
      T.HasQuery = R.HasQuery, T.Query = R.Query;
    }
  }
  UString Out = T.Scheme + u":";
  if (T.HasAuthority) Out += u"//" + T.Authority;
  Out += T.Path;
  if (T.HasQuery) Out += u"?" + T.Query;
  // The fragment comes from the reference alone; one on the base is dropped.
  if (R.HasFragment) Out += u"#" + R.Fragment;
  return Out;
}

}  // namespace qmv
