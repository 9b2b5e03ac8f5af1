// "wordloom dev find PATTERN FILE [--match-case] [--whole-words] [--wildcards]":
// reads a text file and prints every match of PATTERN as
// "PARA:FIRST-LAST TEXT" (paragraph from 1, character positions from 1, the
// last position just after the match), then the number of matches.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/QMVErrors.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

// Sorts the arguments into search options and two operands, imports the text file into a document
// without a window, and lets the document's own find object collect the matches. They are gathered
// first and printed afterwards, followed by their number. Finding nothing is no error: the count
// is still printed and the exit code is 0.
int RunFind(const std::vector<std::string>& args) {
  qmv::TQMVFindTextOptions options = 0;
  std::vector<std::string> rest;
  // Options may stand before, between or after the operands, and their flags add up. Only a
  // leading "--" marks an option, so a pattern such as "-5" is accepted, while one beginning with
  // "--" is refused.
  for (const std::string& a : args) {
    if (a == "--match-case") options |= qmv::aftoMatchCase;
    else if (a == "--whole-words") options |= qmv::aftoWholeWordsOnly;
    else if (a == "--wildcards") options |= qmv::aftoWildcards;
    else if (a.size() > 1 && a[0] == '-' && a[1] == '-') return UsageError("unknown option '" + a + "'");
    else rest.push_back(a);
  }
  if (rest.size() != 2) return UsageError("dev find needs PATTERN and FILE");
  if (rest[0].empty()) return UsageError("the pattern is empty");
  // Declared before doc, which receives its address, so that it is destroyed after doc.
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  try {
    // The reader fills doc. Only the import is inside the try block; an exception from the search
    // below leaves this function.
    qmv::TQMVImportText reader(&doc);
    reader.LoadFromFile(qmv::U8(rest[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom dev find: %s: %s\n", rest[1].c_str(), e.what());
    return 1;
  }
  qmv::TQMVFindReplaceText& find = doc.FindReplace();
  // Set before FindAll so that the search runs with the flags given.
  find.SetOptions(options);
  // Declared after doc, so the selections are destroyed while the document they were found in
  // still exists.
  qmv::TQMVLogSelections found;
  find.FindAll(qmv::U8(rest[0]), &found);
  for (int i = 0; i < found.Count(); ++i) {
    const qmv::TQMVLogSelection* s = found.Items(i);
    // Index() counts from 0 and gets 1 added, while CharPos() is printed unchanged. For "lo" in a
    // first paragraph "Hello" the line is "1:4-6 lo", and LAST minus FIRST is the length, 2.
    std::printf("%d:%d-%d %s\n", s->FirstPos().Para()->Index() + 1, s->FirstPos().CharPos(), s->LastPos().CharPos(),
                qmv::ToUtf8(s->GetPlainText()).c_str());
  }
  std::printf("%s\n", Plural(found.Count(), "match", "matches").c_str());
  return 0;
}

const RegisterDevCommand kFind{
    {"find", "print the matches of a pattern in a text file",
     "Usage: wordloom dev find PATTERN FILE [--match-case] [--whole-words] [--wildcards]\n"
     "Prints each match as PARA:FIRST-LAST TEXT (1-based; LAST is just after the match),\n"
     "then the count. Wildcards: ? one character, * any run, \\ takes the next literally.",
     RunFind}};

}  // namespace
}  // namespace wordloom
