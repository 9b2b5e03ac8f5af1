// libFuzzer entry for the document-to-source generator: whatever document
// the RTF reader makes of the bytes (any text, names, fields, pictures,
// tables, notes) is turned into C++ source, which must stay inert: every line
// printable ASCII (no raw control character, no bidirectional mark) and none
// ending in a backslash that would splice the next line into a comment or
// literal; a string literal never left open at the end of its line.
#include <cstdint>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "formats/filetocode/QMVFileToCode.h"
#include "formats/rtf/QMVReadRTF.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/text/QMVStringList.h"

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Outside comments, quotes must pair up on each line (escaped ones aside).
bool LiteralsClosed(const std::string& ALine) {
  bool inString = false, inChar = false;
  for (size_t i = 0; i < ALine.size(); ++i) {
    const char c = ALine[i];
    if (inString || inChar) {
      if (c == '\\') ++i;
      else if ((inString && c == '"') || (inChar && c == '\'')) inString = inChar = false;
    } else if (c == '/' && i + 1 < ALine.size() && ALine[i + 1] == '/') {
      return true;  // the rest is a comment
    } else if (c == '"') {
      inString = true;
    } else if (c == '\'') {
      inChar = true;
    }
  }
  return !inString && !inChar;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256 << 10)) return 0;  // caps on work per input
  static const bool installed = [] {
    qmv::QMVInstallLinuxPlatform();
    return true;
  }();
  (void)installed;
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  try {
    qmv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
    qmv::TQMVReadRTF reader(&doc);
    reader.LoadFromStream(in, nullptr);
  } catch (const qmv::EQMVError&) {
    return 0;
  }
  qmv::TStringList lines;
  try {
    qmv::TQMVFileToCode gen(&doc);
    gen.SetPicturesInCode(true);  // nothing is written to the file system
    gen.Execute(lines);
  } catch (const qmv::EQMVError&) {
    return 0;
  }
  // An entry may hold several physical lines (a long literal is cut in
  // pieces, one a line): each is checked on its own.
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string entry = qmv::ToUtf8(lines[i]);
    for (size_t from = 0; from <= entry.size();) {
      size_t to = entry.find('\n', from);
      if (to == std::string::npos) to = entry.size();
      const std::string line = entry.substr(from, to - from);
      for (unsigned char c : line)
        if (c < 0x20 || c > 0x7E) __builtin_trap();
      if (!line.empty() && line.back() == '\\') __builtin_trap();
      if (!LiteralsClosed(line)) __builtin_trap();
      from = to + 1;
    }
  }
  return 0;
}
