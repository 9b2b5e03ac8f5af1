#pragma once
// What the DrawingML snippet tests compare: the written text without line
// ends and without the blank the writer puts before the end of a tag.
#include <string>

namespace dmltest {

inline std::string Tight(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') continue;
    if (s[i] == ' ' && i + 1 < s.size() && (s[i + 1] == '>' || (s[i + 1] == '/' && i + 2 < s.size() && s[i + 2] == '>')))
      continue;
    out.push_back(s[i]);
  }
  return out;
}

}  // namespace dmltest
