/*
 * Rewrites ":name" markers as "$1"-style numbers in one left-to-right pass. Each turn of the loop
 * decides from the character at i what kind of piece begins there, then either copies that piece
 * whole or, for a marker, appends its number. Quoted text, comments and dollar quotes are passed
 * over as units, so a colon inside them is never looked at. A piece left open runs to the end of
 * the text.
 */
#include "platform/data/QMVSqlParams.h"

#include <cstring>

namespace qmv {

namespace {

bool NameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

TQMVNumberedSql NumberSqlParams(const std::string& s) {
  TQMVNumberedSql out;
  const size_t n = s.size();
  size_t i = 0;
  auto copyTo = [&](size_t end) {
    out.Sql.append(s, i, end - i);
    i = end;
  };
  while (i < n) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      // 'text' with '' inside (E'...' also takes \'), "name" with "" inside.
      const bool escapes = c == '\'' && i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') &&
                           (i < 2 || !NameChar(s[i - 2]));
      size_t j = i + 1;
      while (j < n) {
        if (escapes && s[j] == '\\' && j + 1 < n) {
          j += 2;
        } else if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) j += 2;
          else break;
        } else {
          ++j;
        }
      }
      copyTo(j < n ? j + 1 : n);
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      size_t j = s.find('\n', i);
      copyTo(j == std::string::npos ? n : j);
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      int depth = 0;
      size_t j = i;
      while (j < n) {
        if (s[j] == '/' && j + 1 < n && s[j + 1] == '*') {
          ++depth;
          j += 2;
        } else if (s[j] == '*' && j + 1 < n && s[j + 1] == '/') {
          j += 2;
          if (--depth == 0) break;
        } else {
          ++j;
        }
      }
      copyTo(j);
    } else if (c == '$' && (i == 0 || !NameChar(s[i - 1]))) {
      // $tag$ ... $tag$ (a "$1" is left alone).
      size_t j = i + 1;
      while (j < n && NameChar(s[j]) && !(j == i + 1 && s[j] >= '0' && s[j] <= '9')) ++j;
      if (j < n && s[j] == '$') {
        // The tag keeps both dollar signs, so the empty tag "$$" is searched for like the others.
        const std::string tag = s.substr(i, j - i + 1);
        size_t end = s.find(tag, j + 1);
        copyTo(end == std::string::npos ? n : end + tag.size());
      } else {
        if (i + 1 < n && s[i + 1] >= '0' && s[i + 1] <= '9') out.Positional = true;
        copyTo(i + 1);
      }
    } else if (c == ':' && i + 1 < n && s[i + 1] == ':') {
      // Both colons go together; otherwise the second one in "x::int" could start a marker.
      copyTo(i + 2);
    } else if (c == ':' && i + 1 < n && NameStart(s[i + 1]) && (i == 0 || s[i - 1] != ':')) {
      size_t j = i + 1;
      while (j < n && NameChar(s[j])) ++j;
      const std::string name = s.substr(i + 1, j - i - 1);
      size_t number = 0;
      // A repeated name keeps its first number: ":a, :b, :a" becomes "$1, $2, $1" with Names
      // holding a and b.
      for (size_t k = 0; k < out.Names.size(); ++k)
        if (out.Names[k] == name) number = k + 1;
      if (!number) {
        out.Names.push_back(name);
        number = out.Names.size();
      }
      out.Sql += "$" + std::to_string(number);
      i = j;
    } else {
      copyTo(i + 1);
    }
  }
  return out;
}

}  // namespace qmv
