#pragma once
// Peers for the HTML tests: HTML made from the DOCX corpus by LibreOffice
// ("HTML (StarWriter)", one batched soffice call) and by pandoc ("-s -t
// html"), and pandoc's plain text of any HTML. Everything is cached by
// content in the test's working folder inside the build tree, so later runs
// start no peer at all.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/formats/rtf/RtfPeer.h"
#include "tests/support/TestSupport.h"

namespace wltest {

inline bool HavePandoc() { return std::system("command -v pandoc > /dev/null 2>&1") == 0; }

struct THtmlSample {
  std::string Name;  // "lo/<docx name>.html" or "pandoc/<docx name>.html"
  std::string Path;  // the HTML file (in the cache)
  std::string Bytes;
};

inline std::filesystem::path HtmlPeerCache() {
  const std::filesystem::path P = std::filesystem::current_path() / "html-peer-cache";
  std::filesystem::create_directories(P);
  return P;
}

inline std::vector<std::string> CorpusDocx() {
  namespace fs = std::filesystem;
  std::vector<std::string> Out;
  const std::string Dir = CorpusDir();
  if (Dir.empty()) return Out;
  for (const char* Sub : {"pandoc/docx", "poi/docx"}) {
    const fs::path D = fs::path(Dir) / Sub;
    if (!fs::is_directory(D)) continue;
    for (const auto& E : fs::directory_iterator(D))
      if (E.path().extension() == ".docx") Out.push_back(E.path().string());
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The HTML LibreOffice and pandoc make of every DOCX of the corpus (files a
// peer could not convert are missing). Made once per process.
inline const std::vector<THtmlSample>& CorpusHtml() {
  static const std::vector<THtmlSample> Samples = [] {
    namespace fs = std::filesystem;
    std::vector<THtmlSample> R;
    const std::vector<std::string> Docx = CorpusDocx();
    if (Docx.empty()) return R;
    const fs::path Cache = HtmlPeerCache();
    const fs::path Lo = Cache / "lo", Pd = Cache / "pandoc", In = Cache / "in";
    fs::create_directories(Lo);
    fs::create_directories(Pd);
    fs::create_directories(In);
    std::vector<std::string> Keys;
    std::string Missing;
    for (const std::string& F : Docx) {
      const std::string K = ContentKey(ReadBytes(F));
      Keys.push_back(K);
      if (HaveSoffice() && !fs::exists(Lo / (K + ".html")) && !fs::exists(Lo / (K + ".none"))) {
        fs::copy_file(F, In / (K + ".docx"), fs::copy_options::overwrite_existing);
        Missing += " " + (In / (K + ".docx")).string();
      }
      if (HavePandoc() && !fs::exists(Pd / (K + ".html")) && !fs::exists(Pd / (K + ".none"))) {
        const std::string Cmd = "pandoc -s -t html -o " + (Pd / (K + ".html")).string() + " '" + F +
                                "' > /dev/null 2>&1";
        if (std::system(Cmd.c_str()) != 0) std::ofstream(Pd / (K + ".none")) << "";
      }
    }
    if (!Missing.empty()) {
      const std::string Cmd = "flock " + (Cache / "soffice.lock").string() +
                              " timeout 900 soffice -env:UserInstallation=file://" + (Cache / "profile").string() +
                              " --headless --convert-to 'html:HTML (StarWriter)' --outdir " + Lo.string() +
                              Missing + " > /dev/null 2>&1";
      (void)std::system(Cmd.c_str());
      bool Any = false;
      for (const std::string& K : Keys) Any = Any || fs::exists(Lo / (K + ".html"));
      for (const std::string& K : Keys) {
        if (Any && !fs::exists(Lo / (K + ".html"))) std::ofstream(Lo / (K + ".none")) << "";
        fs::remove(In / (K + ".docx"));
      }
    }
    for (size_t I = 0; I < Docx.size(); ++I) {
      const std::string Base = fs::path(Docx[I]).filename().string();
      for (const auto& [Dir, Tag] : {std::pair{Lo, "lo/"}, std::pair{Pd, "pandoc/"}}) {
        const fs::path P = Dir / (Keys[I] + ".html");
        if (fs::exists(P)) R.push_back({Tag + Base + ".html", P.string(), ReadBytes(P)});
      }
    }
    return R;
  }();
  return Samples;
}

// pandoc's plain text of each HTML content (nullopt where it failed),
// cached by content.
inline std::vector<std::optional<std::string>> PandocPlain(const std::vector<std::string>& AHtml) {
  namespace fs = std::filesystem;
  const fs::path Cache = HtmlPeerCache() / "plain";
  fs::create_directories(Cache);
  std::vector<std::optional<std::string>> Out;
  for (const std::string& H : AHtml) {
    const std::string K = ContentKey(H);
    const fs::path Txt = Cache / (K + ".txt");
    if (!fs::exists(Txt) && !fs::exists(Cache / (K + ".none"))) {
      const fs::path Src = Cache / (K + ".html");
      std::ofstream(Src, std::ios::binary) << H;
      const std::string Cmd = "pandoc -f html -t plain --wrap=none -o " + Txt.string() + " " + Src.string() +
                              " > /dev/null 2>&1";
      if (std::system(Cmd.c_str()) != 0) std::ofstream(Cache / (K + ".none")) << "";
      fs::remove(Src);
    }
    if (fs::exists(Txt)) Out.push_back(ReadBytes(Txt));
    else Out.push_back(std::nullopt);
  }
  return Out;
}

}  // namespace wltest
