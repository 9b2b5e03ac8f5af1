/*
 * Builds small packages from text and turns results into strings that tests can compare. Rel makes
 * one relationship element, Rels wraps such elements into a whole part, and Package deflates named
 * parts into archive bytes. On the checking side, ErrorOf turns a thrown error into its message,
 * Slurp drains a stream, and RunCommand with HaveTool brings in programs from the host.
 */
#pragma once
// Helpers of the package-container tests: packages built in memory, errors as
// text, peer programs.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/package/ZipTestSupport.h"

namespace opctest {

// Catches EQMVError only; any other exception leaves this function and fails the test.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const qmv::EQMVError& e) {
    return e.what();
  }
  return "(no error)";
}

inline std::string Slurp(qmv::TStream& s) {
  std::string r, buf(65536, '\0');
  for (;;) {
    const int64_t n = s.Read(buf.data(), 65536);
    if (n <= 0) break;
    r.append(buf.data(), static_cast<size_t>(n));
  }
  return r;
}

inline std::string RunCommand(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // This is the wait status from pclose, not the bare exit code; zero still means success.
  status = pclose(p);
  return out;
}

inline bool HaveTool(const char* name) {
  int st = 0;
  RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1", st);
  return st == 0;
}

inline std::string Rels(const std::vector<std::string>& rels) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const std::string& r : rels) s += r;
  return s + "</Relationships>";
}

// The arguments go in unescaped, so a caller must pass text that is already valid inside an XML
// attribute.
inline std::string Rel(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

inline const std::string kTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

inline const std::string kOfficeDoc = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline std::string RelType(const std::string& shortName) {
  return "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + shortName;
}

// The bytes of a package of (name, data) entries, deflated.
inline std::string Package(const std::vector<std::pair<std::string, std::string>>& parts) {
  // Entries keep the order of the list, repeated names included.
  std::vector<ziptest::Entry> entries;
  for (const auto& [name, data] : parts) {
    ziptest::Entry e;
    e.name = name;
    e.data = data;
    entries.push_back(e);
  }
  return ziptest::Build(entries).bytes;
}

}  // namespace opctest
