#pragma once
// Small stateless operations of the HTML side: white-space tests, the
// character set of a page, local files a page links to, CSS colours, and
// URLs (split, and joined with the rules of RFC 3986).
//
// Safety: a page comes from a stranger, so a link in it never reaches a file
// outside the page's own folder (and below) unless the host opts in, and no
// link is ever fetched over a network.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/QMVString.h"
#include "platform/text/QMVTextDecode.h"

namespace qmv {

// The largest page or style sheet read, in bytes.
inline constexpr size_t QMVHtmlMaxBytes = size_t{1} << 30;

// Blank, tab, form feed and zero-width space; the OrCRLF forms add CR and LF.
// Inline: the tokenizer asks them of every character.
inline bool IsHtmlWhitespace(char16_t ACh) { return ACh == 0x20 || ACh == 0x09 || ACh == 0x0C || ACh == 0x200B; }
inline bool IsHtmlWhitespaceOrCRLF(char16_t ACh) { return IsHtmlWhitespace(ACh) || ACh == 0x0D || ACh == 0x0A; }
bool HtmlIsOnlyWhitespace(UStringView AText);
bool HtmlIsOnlyWhitespaceOrCRLF(UStringView AText);

// The Windows code page of a character-set label ("utf-8" 65001,
// "iso-8859-1" and "windows-1252" 1252, ...); 0 for a label we cannot read.
int32_t QMVHtmlCodePageOfLabel(UStringView ALabel);
// The code page a page declares: its byte-order mark, then a <meta charset>
// or http-equiv content-type in its first 1024 bytes; 0 when it declares none.
int32_t QMVHtmlSniffCodePage(std::string_view ABytes);
// The bytes of a page searched for a <meta> that declares the encoding
// after the prescan's 1024 bytes: the head up to its end (at most).
inline constexpr size_t QMVHtmlMaxHeadScan = size_t{1} << 20;
// The code page a <meta> in the page's head (its first QMVHtmlMaxHeadScan
// bytes) declares, wherever it stands; 0 when none does.
int32_t QMVHtmlHeadCodePage(std::string_view ABytes);
// Bytes as text: a byte-order mark wins; then ACodePage when given (not 0);
// then UTF-8 when the bytes are UTF-8, else Windows-1252.
UString QMVHtmlDecodeBytes(std::string_view ABytes, int32_t ACodePage);
// (QMVIsUtf8, whether bytes are well-formed UTF-8, is the platform's.)

// The local file a link of the page ABaseFile names, in APath. Relative links
// only, resolved against the page's folder and confined to it and below
// (percent-escapes decoded, query and fragment dropped); "file:" links and
// absolute paths only when AAllowAnyPath. False (APath empty) when the file
// does not exist or lies outside.
bool HtmlFindFileOnDisk(const UString& ABaseFile, const UString& ALink, UString& APath, bool AAllowAnyPath = false);

// "#rgb", "#rrggbb", "rgb(...)", "rgba(...)" as 0xRRGGBB; 0 for other texts.
uint32_t HtmlCssColorToColor(UStringView AText);

// A URL split into its parts.
class TQMVURLParts {
 public:
  // Valid: the URL split, and its scheme is http, https or file.
  bool Valid() const { return FValid; }
  const UString& Scheme() const { return FScheme; }
  const UString& HostName() const { return FHostName; }
  const UString& UserName() const { return FUserName; }
  const UString& Password() const { return FPassword; }
  const UString& UrlPath() const { return FUrlPath; }
  const UString& ExtraInfo() const { return FExtraInfo; }  // query and fragment, with "?" or "#"
  void SetAsString(UStringView AURL);
  // Scheme "://" host path, then the query and fragment (nothing of a link
  // is dropped); user name and password are left out.
  UString GetAsString() const;
  UString AsString() const { return GetAsString(); }

 private:
  bool FValid = false;
  UString FScheme, FHostName, FUserName, FPassword, FUrlPath, FExtraInfo;
};

// AReference resolved against the absolute URL ABase by RFC 3986 (section
// 5.2: the base's path merged, dot segments removed, query and fragment
// kept); AReference itself when it has a scheme, ABase empty when it is.
UString QMVJoinURL(UStringView ABase, UStringView AReference);

}  // namespace qmv
