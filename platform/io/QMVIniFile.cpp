// INI files: parsing, lookup and atomic write-back.
#include "platform/io/QMVIniFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"

namespace qmv {
namespace {
constexpr int64_t kMaxIniBytes = 4 * 1024 * 1024;

// A line break inside a name or value would be parsed as the start of another line when the text
// is read back.
bool HasBreak(UStringView s) { return s.find_first_of(u"\r\n") != UStringView::npos; }
}  // namespace

// The path is kept even when the file is missing, so that UpdateFile can create it later.
TQMVIniFile::TQMVIniFile(std::string utf8Path) : FFileName(std::move(utf8Path)) {
  std::error_code ec;
  if (!std::filesystem::exists(FFileName, ec)) return;
  const auto size = std::filesystem::file_size(FFileName, ec);
  if (ec) throw EQMVError("Can not read settings file \"" + FFileName + "\"");
  // Checked before reading, so an oversized file is not loaded into memory.
  if (size > static_cast<uintmax_t>(kMaxIniBytes)) throw EQMVError("Settings file too large: \"" + FFileName + "\"");
  SetText(ReadFileBytes(FFileName));
}

// Replaces the whole content, including the lines before the first section.
void TQMVIniFile::SetText(std::string_view utf8) {
  FPreamble.clear();
  FSections.clear();
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  const UString text = U8(utf8);
  // Points to the list that receives the next lines. Adding a section may move the others in
  // memory, so the pointer is set anew right after each addition.
  std::vector<Line>* target = &FPreamble;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == UString::npos) end = text.size();
    const UString raw = text.substr(start, end - start);
    start = end + 1;
    // Takes CR LF as one break; a lone CR or a lone LF also ends a line.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++start;
    // A break at the very end of the text adds no blank line, so reading and writing repeatedly
    // does not make the file grow.
    if (end == text.size() && raw.empty()) break;
    const UString t = Trim(raw);
    if (t.size() >= 2 && t.front() == u'[' && t.back() == u']') {
      FSections.push_back(Section{Trim(t.substr(1, t.size() - 2)), {}});
      target = &FSections.back().lines;
      continue;
    }
    const size_t eq = t.find(u'=');
    // Lines that hold no usable key, including "=x" and text without '=', are kept raw as
    // comments, so GetText writes them back unchanged.
    if (t.empty() || t[0] == u';' || t[0] == u'#' || eq == UString::npos || eq == 0) {
      target->push_back(Line{u"", raw, true});
    } else {
      // Splits at the first '=' only: "a = b=c" gives key "a" and value "b=c".
      target->push_back(Line{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), false});
    }
  }
}

// Keys are written without the spaces around '=', so "a = 1" comes back as "a=1".
std::string TQMVIniFile::GetText() const {
  UString out;
  auto emit = [&out](const std::vector<Line>& lines) {
    for (const auto& l : lines) out += (l.comment ? l.value : l.key + u"=" + l.value) + u"\n";
  };
  emit(FPreamble);
  for (const auto& s : FSections) {
    out += u"[" + s.name + u"]\n";
    emit(s.lines);
  }
  return ToUtf8(out);
}

TQMVIniFile::Section* TQMVIniFile::Find(UStringView name) {
  // With repeated section names the first one is found, so reads and writes ignore the later ones.
  for (auto& s : FSections)
    if (SameText(s.name, name)) return &s;
  return nullptr;
}
const TQMVIniFile::Section* TQMVIniFile::Find(UStringView name) const {
  // The cast only shares the search; the other overload changes nothing.
  return const_cast<TQMVIniFile*>(this)->Find(name);
}

UString TQMVIniFile::ReadString(UStringView section, UStringView key, UStringView def) const {
  if (const Section* s = Find(section))
    for (const auto& l : s->lines)
      if (!l.comment && SameText(l.key, key)) return l.value;
  return UString(def);
}

int64_t TQMVIniFile::ReadInteger(UStringView section, UStringView key, int64_t def) const {
  if (!ValueExists(section, key)) return def;
  return StrToIntDef(ReadString(section, key, u""), def);
}

void TQMVIniFile::WriteString(UStringView section, UStringView key, UStringView value) {
  const UString sec = Trim(section), k = Trim(key);
  // The test for an empty key comes before k[0] is looked at. A key starting with ';', '#' or '['
  // could be read back as a comment or a section header.
  if (sec.empty() || k.empty() || HasBreak(section) || HasBreak(key) || sec.find(u']') != UString::npos ||
      k.find(u'=') != UString::npos || k[0] == u';' || k[0] == u'#' || k[0] == u'[')
    throw EQMVError("Invalid INI name");
  if (HasBreak(value)) throw EQMVError("Invalid INI value");
  Section* s = Find(sec);
  if (!s) {
    FSections.push_back(Section{sec, {}});
    // Taken after the addition, which may have moved the sections.
    s = &FSections.back();
  }
  for (auto& l : s->lines)
    if (!l.comment && SameText(l.key, k)) {
      // Changing the line in place keeps its position; the value is trimmed as SetText would trim
      // it.
      l.value = Trim(value);
      return;
    }
  s->lines.push_back(Line{k, Trim(value), false});
}

void TQMVIniFile::WriteInteger(UStringView section, UStringView key, int64_t value) {
  WriteString(section, key, IntToStr(value));
}

bool TQMVIniFile::SectionExists(UStringView section) const { return Find(section) != nullptr; }

bool TQMVIniFile::ValueExists(UStringView section, UStringView key) const {
  if (const Section* s = Find(section))
    for (const auto& l : s->lines)
      if (!l.comment && SameText(l.key, key)) return true;
  return false;
}

void TQMVIniFile::DeleteKey(UStringView section, UStringView key) {
  // Removes all lines with this key in the section found; if only the first went, a repeated key
  // further down would become the value.
  if (Section* s = Find(section))
    std::erase_if(s->lines, [&](const Line& l) { return !l.comment && SameText(l.key, key); });
}

void TQMVIniFile::EraseSection(UStringView section) {
  // Removes all sections of this name, not just the one Find returns.
  std::erase_if(FSections, [&](const Section& s) { return SameText(s.name, section); });
}

void TQMVIniFile::UpdateFile() const {
  if (FFileName.empty()) throw EQMVError("Settings file has no name");
  // A fresh temporary file beside the target, never a fixed name that a
  // planted link could redirect.
  try {
    QMVWriteFileAtomically(FFileName, GetText());
  } catch (const EQMVError&) {
    // Replaces the lower-level error with one that names the settings file.
    throw EQMVError("Can not write settings file \"" + FFileName + "\"");
  }
}

}  // namespace qmv
