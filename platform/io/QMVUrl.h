#pragma once
// URLs: splitting into parts, file paths as file URLs, and opening a URL with
// the desktop's handler. Opening is refused unless the host has enabled it,
// and then only http, https and mailto URLs go out, handed to the handler as
// one argument (no shell ever sees them).

#include <functional>

#include "platform/text/QMVString.h"

namespace qmv {

struct TQMVUrlParts {
  UString Scheme, Hostname, Username, Password, UrlPath, ExtraInfo;
  int Port = 0;  // 0 when none is given
};

// Splits "scheme://user:pass@host:port/path?query#frag". ExtraInfo is the
// query and fragment with their leading '?' or '#'. A URL without "//" after
// the scheme (mailto:) keeps the rest as UrlPath. False when there is no
// scheme or the authority is malformed.
bool QMVSplitUrl(UStringView url, TQMVUrlParts& parts);

// A file path as a URL: an absolute path becomes "file://" + the path, a
// relative one (a picture beside the document) a relative reference; in both
// every byte of the UTF-8 form outside A-Z a-z 0-9 - . _ ~ / is
// percent-encoded, so a ':' in a name never reads as a scheme.
UString QMVPathToFileUrl(UStringView path);

// Every "%XX" escape as its byte, the bytes then read as UTF-8; a '%' not
// followed by two hex digits stays as it is.
UString QMVPercentDecode(UStringView s);

// True for http:// and https:// URLs with a host, and mailto: URLs, without
// control characters, spaces or backslashes.
bool QMVIsOpenableUrl(UStringView url);

// The program that opens URLs: gets the URL as one argument; returns success.
using TQMVUrlLauncher = std::function<bool(const std::string& utf8Url)>;

// Off by default: only a host that wants links to open calls this.
void QMVSetUrlOpeningEnabled(bool enabled);
bool QMVUrlOpeningEnabled();
// Replaces the launcher (tests); an empty one restores "xdg-open".
void QMVSetUrlLauncher(TQMVUrlLauncher launcher);
// Opens URL when opening is enabled and QMVIsOpenableUrl(URL); returns
// whether the launcher was called and succeeded. Characters that URLs never
// carry unescaped (non-ASCII, " < > ` { } | ^) are percent-encoded on the
// way, so the handler gets a plain ASCII argument.
bool QMVOpenUrl(UStringView url);

}  // namespace qmv
