#include "platform/io/QMVUrl.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace qmv {
namespace {

bool IsSchemeChar(char16_t c, bool first) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  return !first && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
}

// Starts the desktop's URL handler without a shell and waits for it (xdg-open
// returns once the handler has been started).
bool SpawnXdgOpen(const std::string& url) {
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool g_enabled = false;
TQMVUrlLauncher g_launcher;

}  // namespace

bool QMVSplitUrl(UStringView url, TQMVUrlParts& p) {
  p = TQMVUrlParts{};
  size_t colon = url.find(u':');
  if (colon == UStringView::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!IsSchemeChar(url[i], i == 0)) return false;
  p.Scheme = LowerCase(url.substr(0, colon));
  UStringView rest = url.substr(colon + 1);
  auto cutExtra = [&p](UStringView& s) {
    const size_t q = s.find_first_of(u"?#");
    if (q != UStringView::npos) {
      p.ExtraInfo = UString(s.substr(q));
      s = s.substr(0, q);
    }
  };
  if (rest.substr(0, 2) != u"//") {
    cutExtra(rest);
    p.UrlPath = UString(rest);
    return true;
  }
  rest.remove_prefix(2);
  size_t slash = rest.find_first_of(u"/?#");
  UStringView auth = rest.substr(0, slash == UStringView::npos ? rest.size() : slash);
  UStringView tail = slash == UStringView::npos ? UStringView() : rest.substr(slash);
  const size_t at = auth.rfind(u'@');
  if (at != UStringView::npos) {
    UStringView user = auth.substr(0, at);
    const size_t c = user.find(u':');
    p.Username = UString(user.substr(0, c));
    if (c != UStringView::npos) p.Password = UString(user.substr(c + 1));
    auth = auth.substr(at + 1);
  }
  UStringView host = auth;
  if (!auth.empty() && auth[0] == u'[') {  // IPv6 literal
    const size_t close = auth.find(u']');
    if (close == UStringView::npos) return false;
    host = auth.substr(0, close + 1);
    auth = auth.substr(close + 1);
    if (!auth.empty() && auth[0] != u':') return false;
  } else {
    const size_t c = auth.find(u':');
    host = auth.substr(0, c);
    auth = c == UStringView::npos ? UStringView() : auth.substr(c);
  }
  if (!auth.empty()) {  // ":port"
    int64_t port = 0;
    if (auth.size() < 2 || !TryStrToInt(auth.substr(1), port) || port < 0 || port > 65535) return false;
    for (char16_t ch : auth.substr(1))
      if (ch < u'0' || ch > u'9') return false;
    p.Port = static_cast<int>(port);
  }
  p.Hostname = UString(host);
  cutExtra(tail);
  p.UrlPath = UString(tail);
  return true;
}

UString QMVPathToFileUrl(UStringView path) {
  static const char* hex = "0123456789ABCDEF";
  const std::string u = ToUtf8(path);
  std::string out = !u.empty() && u[0] == '/' ? "file://" : "";
  for (unsigned char c : u) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return U8(out);
}

UString QMVPercentDecode(UStringView s) {
  auto hexValue = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  if (s.find(u'%') == UStringView::npos) return UString(s);
  std::string bytes;  // escapes as bytes, everything else as UTF-8
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      bytes += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
      continue;
    }
    size_t j = i;
    while (j < s.size() && s[j] != u'%') ++j;
    if (j == i) j = i + 1;  // a lone '%'
    bytes += ToUtf8(s.substr(i, j - i));
    i = j - 1;
  }
  return U8(bytes);
}

bool QMVIsOpenableUrl(UStringView url) {
  for (char16_t c : url)
    if (c <= u' ' || c == 0x7F || c == u'\\') return false;
  TQMVUrlParts p;
  if (!QMVSplitUrl(url, p)) return false;
  if (p.Scheme == u"http" || p.Scheme == u"https")
    return url.substr(p.Scheme.size() + 1, 2) == u"//" && !p.Hostname.empty();
  return p.Scheme == u"mailto" && !p.UrlPath.empty();
}

void QMVSetUrlOpeningEnabled(bool enabled) { g_enabled = enabled; }
bool QMVUrlOpeningEnabled() { return g_enabled; }
void QMVSetUrlLauncher(TQMVUrlLauncher launcher) { g_launcher = std::move(launcher); }

bool QMVOpenUrl(UStringView url) {
  if (!g_enabled || !QMVIsOpenableUrl(url)) return false;
  static const char* hex = "0123456789ABCDEF";
  std::string u;
  for (unsigned char c : ToUtf8(url)) {
    if (c >= 0x80 || (c != 0 && std::strchr("\"<>`{}|^", c))) {
      u += '%';
      u += hex[c >> 4];
      u += hex[c & 15];
    } else {
      u += static_cast<char>(c);
    }
  }
  return g_launcher ? g_launcher(u) : SpawnXdgOpen(u);
}

}  // namespace qmv
