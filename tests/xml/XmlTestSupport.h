/*
 * Turns a parse into one string that a test can compare, and feeds the reader from text held in
 * memory. The callbacks append to the log first and count themselves afterwards, so a callback
 * that aborts the parse is still logged.
 */
#pragma once
// A reader that logs its callbacks as text, for table-driven reader tests.

#include <string>

#include "platform/io/QMVStream.h"
#include "xml/BndReadXML.h"

namespace xmltest {

// B(qname)[name=value ...]{text}  E(qname)  C(comment)  D(name)
class TLogReader : public qmv::TBndReadXML {
 public:
  std::string Log;
  // The default of -1 never matches, as Calls starts at 0 and only grows.
  int AbortAfter = -1;  // abort inside the Nth callback (0-based)
  int Calls = 0;

  void BeginTag() override {
    Log += "B(" + qmv::ToUtf8(QName()) + ")";
    auto& a = Attributes();
    if (a.Count()) {
      Log += "[";
      // Names and values are parted by single blanks, so two attributes give B(a)[b=1 c=2].
      for (int i = 0; i < a.Count(); ++i) Log += (i ? " " : "") + qmv::ToUtf8(a.Attributes(i)) + "=" + qmv::ToUtf8(a.Values(i));
      Log += "]";
    }
    if (HasText()) Log += "{" + qmv::ToUtf8(Text()) + "}";
    Tick();
  }
  void EndTag() override {
    Log += "E(" + qmv::ToUtf8(QName()) + ")";
    Tick();
  }
  void Comment() override {
    Log += "C(" + qmv::ToUtf8(CommentText()) + ")";
    Tick();
  }
  void Declaration() override {
    TBndReadXML::Declaration();
    Log += "D(" + qmv::ToUtf8(Tag()) + ")";
    Tick();
  }
  void Tick() {
    // Log and Calls are not reset between loads, so a reused reader counts on from the last parse.
    if (Calls++ == AbortAfter) Abort();
  }
};

inline int LoadXml(qmv::TBndReadXML& r, const std::string& xml) {
  qmv::TMemoryStream m(xml);
  return r.LoadFromStream(m);
}
inline int LoadHtml(qmv::TBndReadXML& r, const std::string& html) {
  qmv::TMemoryStream m(html);
  return r.LoadFromStreamHtml(m);
}

}  // namespace xmltest
