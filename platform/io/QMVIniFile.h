#pragma once
// INI-style settings file held in memory: sections of "key=value" lines.
// Section and key names compare ASCII case-insensitively; the order of
// sections, keys and comment lines is kept when the file is written back.
// The file is UTF-8 (a leading byte-order mark is skipped).

#include <string>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVIniFile {
 public:
  // An empty file not bound to a path (tests, in-memory settings).
  TQMVIniFile() = default;
  // Reads Utf8Path when it exists (a missing file is an empty one); raises
  // EQMVError when it cannot be read or is larger than 4 MB.
  explicit TQMVIniFile(std::string utf8Path);

  const std::string& FileName() const { return FFileName; }

  UString ReadString(UStringView section, UStringView key, UStringView def) const;
  // The value read as a decimal integer; Def when absent or not a number.
  int64_t ReadInteger(UStringView section, UStringView key, int64_t def) const;
  // Raises EQMVError "Invalid INI name" / "Invalid INI value" for names with
  // line breaks, '=' in a key, ']' in a section, or values with line breaks,
  // which would otherwise change other keys of the file.
  void WriteString(UStringView section, UStringView key, UStringView value);
  void WriteInteger(UStringView section, UStringView key, int64_t value);

  bool SectionExists(UStringView section) const;
  bool ValueExists(UStringView section, UStringView key) const;
  void DeleteKey(UStringView section, UStringView key);
  void EraseSection(UStringView section);

  // The whole file as text (lines ended by LF), and replacing it from text.
  std::string GetText() const;
  void SetText(std::string_view utf8);

  // Writes the file to its path (temporary file, then rename); raises
  // EQMVError when there is no path or writing fails.
  void UpdateFile() const;

 private:
  struct Line {
    UString key;    // empty for a comment or blank line
    UString value;  // the raw line for comments
    bool comment = false;
  };
  struct Section {
    UString name;
    std::vector<Line> lines;
  };
  Section* Find(UStringView name);
  const Section* Find(UStringView name) const;

  std::string FFileName;
  std::vector<Line> FPreamble;  // lines before the first section
  std::vector<Section> FSections;
};

}  // namespace qmv
