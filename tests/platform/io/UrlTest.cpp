/*
 * Runs tables of inputs through URL splitting, percent coding and paper size lookup, and drives
 * URL opening through a replaceable launcher. That launcher records what it is handed, so no
 * program starts. The launcher and the enabled switch live outside the test, so it sets both
 * before use and resets them before the final comparison. Most paper size checks pass the
 * configuration in as plain text; one asks for the machine's own setting.
 */
#include <gtest/gtest.h>

#include "platform/QMVPaperConfig.h"
#include "platform/io/QMVUrl.h"

namespace qmv {
namespace {

TEST(Url, SplitTable) {
  struct Case {
    const char16_t* url;
    bool ok;
    const char16_t *scheme, *host, *user, *pass, *path, *extra;
  };
  // The port has no column: ":8080" is accepted but shows up in no field, while a bracketed IPv6
  // address keeps its brackets. The scheme comes back in lower case, and query and fragment stay
  // together in the extra part.
  const Case cases[] = {
      {u"https://bob:pw@example.com:8080/a/b?x=1#top", true, u"https", u"example.com", u"bob", u"pw", u"/a/b", u"?x=1#top"},
      {u"HTTP://example.com", true, u"http", u"example.com", u"", u"", u"", u""},
      {u"mailto:someone@example.com", true, u"mailto", u"", u"", u"", u"someone@example.com", u""},
      {u"http://[::1]:80/x", true, u"http", u"[::1]", u"", u"", u"/x", u""},
      {u"no scheme here", false, u"", u"", u"", u"", u"", u""},
      {u"http://host:port/", false, u"", u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    TQMVUrlParts p;
    ASSERT_EQ(QMVSplitUrl(c.url, p), c.ok) << ToUtf8(c.url);
    if (!c.ok) continue;
    EXPECT_EQ(p.Scheme, c.scheme);
    EXPECT_EQ(p.Hostname, c.host);
    EXPECT_EQ(p.Username, c.user);
    EXPECT_EQ(p.Password, c.pass);
    EXPECT_EQ(p.UrlPath, c.path);
    EXPECT_EQ(p.ExtraInfo, c.extra);
  }
}

TEST(Url, OpensOnlySafeUrlsAndOnlyWhenEnabled) {
  std::vector<std::string> launched;
  // The lambda holds a reference to the local vector, so it must be taken out again before the
  // test returns.
  QMVSetUrlLauncher([&](const std::string& u) { launched.push_back(u); return true; });
  EXPECT_FALSE(QMVOpenUrl(u"https://example.com"));  // not enabled
  QMVSetUrlOpeningEnabled(true);
  for (const char16_t* bad : {u"file:///etc/passwd", u"javascript:alert(1)", u"http://", u"https://a b",
                              u"-http://x", u"http://x\n", u"C:\\evil.exe", u"mailto:"})
    EXPECT_FALSE(QMVOpenUrl(bad)) << ToUtf8(bad);
  EXPECT_TRUE(QMVOpenUrl(u"https://example.com/?q=$(id);x"));  // no blanks: still one argument
  EXPECT_FALSE(QMVOpenUrl(u"https://example.com/ $(id)"));
  EXPECT_TRUE(QMVOpenUrl(u"mailto:a@example.com"));
  EXPECT_TRUE(QMVOpenUrl(u"https://example.com/\u00E4\"<x>`|"));  // the handler gets plain ASCII
  QMVSetUrlOpeningEnabled(false);
  QMVSetUrlLauncher(nullptr);
  // Just the three accepted URLs arrive, in call order; a refused one never reaches the launcher.
  EXPECT_EQ(launched, (std::vector<std::string>{"https://example.com/?q=$(id);x", "mailto:a@example.com",
                                                "https://example.com/%C3%A4%22%3Cx%3E%60%7C"}));
}

TEST(Url, PathToFileUrl) {
  EXPECT_EQ(QMVPathToFileUrl(u"/tmp/a b/\u00E9.png"), u"file:///tmp/a%20b/%C3%A9.png");
  // A relative path is escaped but gets no scheme, so it stays relative.
  EXPECT_EQ(QMVPathToFileUrl(u"img/a b.png"), u"img/a%20b.png");
}

TEST(Url, PercentDecode) {
  // Escapes are read together as UTF-8, so %C3%A9 gives one character. A broken escape stays as
  // written, and %FF, which no UTF-8 text contains, becomes U+FFFD.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a%20b", u"a b"}, {u"%C3%A9%e4%b8%96", u"\u00E9\u4E16"}, {u"100%", u"100%"},
      {u"%zz%4", u"%zz%4"}, {u"\u00E9%21", u"\u00E9!"}, {u"%FF", u"\uFFFD"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(QMVPercentDecode(in), out) << ToUtf8(in);
}

TEST(PaperConfig, EnvironmentThenFile) {
  struct Case {
    const char* env;
    const char* file;
    bool ok;
    double w;
  };
  const Case cases[] = {
      {"letter", "a5\n", true, 215.9},
      {"tabloid", "# paper\n\n  a5\n", true, 148},  // an unknown variable falls back to the file
      {nullptr, "# only comments\n", false, -1},
      {nullptr, "tabloid\na4\n", false, -1},  // the first line counts
      {nullptr, "", false, -1},
  };
  for (const auto& c : cases) {
    // The -1 marks show that a failed lookup leaves both outputs alone.
    double w = -1, h = -1;
    EXPECT_EQ(QMVPaperSizeFromConfig(c.env, c.file, w, h), c.ok) << c.file;
    EXPECT_EQ(w, c.w) << c.file;
    if (!c.ok) {
      EXPECT_EQ(h, -1);
    }
  }
}

TEST(PaperConfig, Names) {
  double w = 0, h = 0;
  EXPECT_TRUE(QMVPaperSizeFromName(" Letter\n", w, h));
  EXPECT_DOUBLE_EQ(w, 215.9);
  EXPECT_FALSE(QMVPaperSizeFromName("tabloid", w, h));
  // The result depends on the machine, so just a plausible lower bound is checked.
  QMVConfiguredPaperSizeMM(w, h);
  EXPECT_GT(w, 100);
}

}  // namespace
}  // namespace qmv
