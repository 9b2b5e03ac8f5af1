#pragma once
// What the DrawingML snippet tests compare: the written text without line
// ends and without the blank the writer puts before the end of a tag.
#include <string>

#include "platform/io/QMVStream.h"
#include "xml/BndWriteXML.h"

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

// The parts of a package whose runs may hold drawings: the main document,
// headers, footers, notes and comments.
inline bool IsStoryPart(const std::string& AName) {
  for (const char* p : {"word/document", "word/header", "word/footer", "word/footnotes", "word/endnotes", "word/comments"})
    if (AName.rfind(p, 0) == 0 && AName.size() > 4 && AName.compare(AName.size() - 4, 4, ".xml") == 0 &&
        AName.find('/', 5) == std::string::npos)
      return true;
  return false;
}

// AObject written as the element AName, without the XML declaration.
template <typename T>
std::string Written(T& AObject, const qmv::UString& AName) {
  qmv::TMemoryStream out;
  qmv::TBndWriteXML w;
  w.SaveToStream(out);
  const size_t decl = out.Bytes().size();
  AObject.CheckAssigned();
  AObject.WriteElement(w, AName);
  return out.Bytes().substr(decl);
}

}  // namespace dmltest
