#include "platform/QMVPaperConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qmv {

bool QMVPaperSizeFromName(std::string_view name, double& w, double& h) {
  struct Paper { const char* name; double w, h; };
  static const Paper papers[] = {{"a4", 210, 297},       {"letter", 215.9, 279.4}, {"legal", 215.9, 355.6},
                                 {"a5", 148, 210},       {"a3", 297, 420},         {"executive", 184.15, 266.7},
                                 {"b5", 176, 250}};
  std::string n;
  for (char c : name) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (n.empty()) continue;
      break;
    }
    n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const auto& p : papers)
    if (n == p.name) {
      w = p.w;
      h = p.h;
      return true;
    }
  return false;
}

bool QMVPaperSizeFromConfig(const char* envValue, std::string_view fileText, double& w, double& h) {
  if (envValue && QMVPaperSizeFromName(envValue, w, h)) return true;
  size_t start = 0;
  for (int lines = 0; start < fileText.size() && lines < 64; ++lines) {  // a config file, not a data file
    size_t end = fileText.find('\n', start);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = fileText.substr(start, end - start);
    start = end + 1;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    return QMVPaperSizeFromName(line, w, h);
  }
  return false;
}

namespace {

std::string ReadPaperFile() {
  std::string text(4096, '\0');
  std::ifstream f("/etc/papersize", std::ios::binary);
  f.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(f ? text.size() : static_cast<size_t>(std::max<std::streamsize>(0, f.gcount())));
  return text;
}

}  // namespace

bool QMVFindConfiguredPaperSizeMM(double& w, double& h) {
  // The file is read once per process (each new document asked for it, three
  // times per conversion); the variable is read on every call.
  static const std::string text = ReadPaperFile();
  return QMVPaperSizeFromConfig(std::getenv("PAPERSIZE"), text, w, h);
}

void QMVConfiguredPaperSizeMM(double& w, double& h) {
  if (QMVFindConfiguredPaperSizeMM(w, h)) return;
  w = 210;
  h = 297;
}

}  // namespace qmv
