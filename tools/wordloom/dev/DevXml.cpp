// "wordloom dev xml-events FILE": the reader's callback sequence of a file, one
// line a callback, so a parse can be followed from the shell.
// "wordloom dev xml-dom FILE PATH": loads the file into the small DOM and shows
// every node that the path of qualified names joined by "/" reaches.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/wordloom/Command.h"
#include "xml/BndReadXML.h"
#include "xml/BndSimpleDOM.h"

namespace wordloom {
namespace {

// Text in double quotes, with control characters as C escapes.
std::string Quoted(const qmv::UString& s) {
  std::string out = "\"";
  // The loop runs over UTF-8 bytes, not characters. Every byte of a multi-byte sequence is 0x80 or
  // above, so none matches a case and the sequence passes through whole. The backslash is doubled
  // so that a line feed, shown as \n, stays distinct from a backslash followed by the letter n,
  // shown as \\n.
  for (char c : qmv::ToUtf8(s)) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out + "\"";
}

// Keeps no state of its own: the reader calls these overrides while LoadFromFile runs, so the
// order of the printed lines is the order of the parse.
class TEventPrinter : public qmv::TBndReadXML {
 public:
  void Declaration() override {
    std::printf("Declaration %s\n", qmv::ToUtf8(Tag()).c_str());
    // The override replaces the base handler, so it is called here explicitly; printing first
    // means the line is written even if that handler throws.
    TBndReadXML::Declaration();
  }
  void BeginTag() override {
    std::printf("BeginTag %s", qmv::ToUtf8(QName()).c_str());
    qmv::TBndXMLAttributeList& a = Attributes();
    // The strings returned by ToUtf8 and Quoted are temporaries that live until the end of the
    // printf statement, which keeps their c_str() pointers valid for the call.
    for (int i = 0; i < a.Count(); ++i)
      std::printf(" %s=%s", qmv::ToUtf8(a.Attributes(i)).c_str(), Quoted(a.Values(i)).c_str());
    if (HasText()) std::printf(" text=%s", Quoted(Text()).c_str());
    std::printf("  (row %d)\n", Row());
  }
  void EndTag() override { std::printf("EndTag %s\n", qmv::ToUtf8(QName()).c_str()); }
  void Comment() override { std::printf("Comment %s\n", Quoted(CommentText()).c_str()); }
};

int RunEvents(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev xml-events needs FILE");
  try {
    TEventPrinter r;
    // All callback lines are printed inside this call. If it throws, the lines so far remain and
    // the byte count is never printed.
    const int n = r.LoadFromFile(qmv::U8(args[0]));
    std::printf("%d bytes\n", n);
    return 0;
  } catch (const std::exception& e) {
    // stdout may be buffered while stderr is not; flushing first puts the error after the
    // callbacks that led up to it when both go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

int RunDom(const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError("dev xml-dom needs FILE and PATH");
  try {
    qmv::TBndSimpleDOM dom;
    // Set before the load, as it has to be in force while the file is parsed.
    dom.PreserveSpaces = true;
    dom.LoadFromFile(qmv::U8(args[0]));
    // The list holds plain node pointers, so dom stays in scope until the loop below is done.
    const qmv::TBndDOMNodeList found = dom.Root()->FindAll(qmv::U8(args[1]));
    // Shares exit code 1 with a failed load; only the message on stderr tells the two apart.
    if (found.empty()) {
      std::fprintf(stderr, "wordloom: no node at \"%s\"\n", args[1].c_str());
      return 1;
    }
    for (const qmv::TBndDOMNode* n : found) {
      std::printf("%s (child %d of %s)\n", qmv::ToUtf8(n->QName()).c_str(), n->FindIndex(),
                  qmv::ToUtf8(n->Parent()->QName()).c_str());
      for (int i = 0; i < n->Attributes().Count(); ++i)
        std::printf("  @%s=%s\n", qmv::ToUtf8(n->Attributes().Items(i)->Name()).c_str(),
                    Quoted(n->Attributes().Items(i)->Value()).c_str());
      if (!n->ContentBytes().empty()) std::printf("  content %s\n", Quoted(n->Content()).c_str());
      // Lists direct children by name only; a longer PATH shows their attributes and content.
      for (int i = 0; i < n->Count(); ++i) std::printf("  child %s\n", qmv::ToUtf8(n->Items(i)->QName()).c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

// Constructed during static initialization, which hands over RunEvents as a function pointer;
// args[0] there is already FILE, not the command name.
const RegisterDevCommand kEvents{{"xml-events", "print the XML reader's callbacks for a file",
                                  "Usage: wordloom dev xml-events FILE\n"
                                  "One line a callback: Declaration, BeginTag (attributes, text, row), EndTag, Comment.\n"
                                  "Exit code 1 when the reader raises (the message goes to stderr).",
                                  RunEvents}};

const RegisterDevCommand kDom{{"xml-dom", "load a file into the small DOM and show the nodes a path reaches",
                               "Usage: wordloom dev xml-dom FILE PATH   (PATH: qualified names joined by \"/\",\n"
                               "       e.g. w:document/w:body/w:p)\n"
                               "Exit code 1 when nothing is found or the file does not load.",
                               RunDom}};

}  // namespace
}  // namespace wordloom
