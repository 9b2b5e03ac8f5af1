// "wordloom dev runs SCRIPT": builds the run list of one paragraph from a small
// script and prints its runs (index, kind, start, end, shown text).
//
// The script is a list of items separated by '|':
//   WORD or text:WORD   a text run        caps:WORD   a text run in all caps
//   empty               an empty run      tab, br, page, col   tab and breaks
//   note, noteref, endnote, endnoteref    note marks
//   bm:NAME ... /bm     a bookmark around what lies between
//   link:URL=TEXT       a hyperlink run   field:CODE=TEXT   a complex field
//   toc:TEXT            a table-of-contents entry
//   !combine, !combine2, !split:POS       edit the list so far
//   !find:POS           print the run FindAbsolute gives for POS
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

using namespace qmv;

// Print indexes this table with the run's Type_() value, so the order must follow that enumeration
// and a new run kind needs an entry here.
const char* const kKinds[] = {"text",   "tab",     "break",  "graphic",  "picture", "hyperlink",
                              "field",  "linked",  "note",   "noteref",  "fldchar", "instr"};

// The document context one paragraph needs.
struct Doc {
  // The order of these members matters: root takes the addresses of the others and calls into
  // styles while it is being constructed, so it comes after them. On destruction root goes first,
  // while what it points to still exists.
  TQMVStyles styles;
  TQMVSEP sep{nullptr, nullptr};
  TQMVErrorManager errors;
  TQMVHyperlinks hyperlinks;
  TQMVBookmarks bookmarks;
  TQMVNumberings numberings;
  TQMVPictures pictures;
  TQMVShapeTypes shapeTypes;
  TQMVDOP dop;
  TQMVRootData root{&styles.GetMasterTAP(), &styles.GetMasterPAP(), &styles.GetMasterCHP(), &sep, &hyperlinks,
                    &numberings, &bookmarks, &styles, &pictures, &shapeTypes, &errors};
  // The document properties are not among root's constructor arguments and are attached here.
  Doc() { root.SetDOP(&dop); }
};

// Empty items are kept: "a||b" gives "a", "" and "b", and an empty script gives one empty item.
// RunItem turns such an item into a text run with empty text.
std::vector<std::string> SplitItems(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '|') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Shown text with control characters written visibly.
std::string Visible(const UString& s) {
  std::string out;
  for (char16_t c : s) {
    if (c == u'\t')
      out += "\\t";
    else if (c == 0)
      out += "\\0";
    else if (c == 8)
      out += "\\b";
    else if (c < 32)
      out += "\\x" + std::to_string(c);
    else
      out += ToUtf8(UString(1, c));
  }
  return out;
}

// On success rest receives what follows the prefix; on failure it is left untouched. An s shorter
// than the prefix compares unequal and gives false.
bool StartsWith(const std::string& s, const char* p, std::string& rest) {
  const std::string pre(p);
  if (s.compare(0, pre.size(), pre) != 0) return false;
  rest = s.substr(pre.size());
  return true;
}

int32_t ParsePos(const std::string& s) {
  int64_t v = 0;
  // The number is parsed in 64 bits so that the range can be tested before narrowing. The lower
  // limit is -2147483647, so -2147483648 is refused.
  if (!TryStrToInt(U8(s), v) || v < -2147483647 || v > 2147483647) throw EQMVError(U8("Not a position: \"" + s + "\""));
  return static_cast<int32_t>(v);
}

void Print(const TQMVCharRuns& runs) {
  for (int i = 0; i < runs.Count(); ++i) {
    const TQMVCharRun* r = runs.Items(i);
    // GetText is printed here, while RunItem stores with SetRawText, so effects of the run's
    // properties on the shown text become visible.
    std::printf("%d %s %d %d \"%s\"\n", r->Index(), kKinds[r->Type_()], r->StartPos(), r->EndPos(),
                Visible(r->GetText()).c_str());
  }
}

// Carries out one item on the list as it stands so far. Exact words are tested first, then
// prefixes, and what matches nothing becomes text: "tabb" is a text run, and "text:tab" writes the
// word "tab" where "tab" alone adds a tab.
void RunItem(Doc& d, TQMVCharRuns& runs, const std::string& item, std::vector<TQMVCharRunLinked*>& open) {
  std::string rest;
  if (item == "empty") {
    runs.Add();
  } else if (item == "tab") {
    runs.AddTab();
  } else if (item == "br") {
    runs.AddBreak(acrbtLineBreak);
  } else if (item == "page") {
    runs.AddBreak(acrbtPageBreak);
  } else if (item == "col") {
    runs.AddBreak(acrbtColumn);
  } else if (item == "note") {
    runs.AddFootnote();
  } else if (item == "noteref") {
    runs.AddFootnoteRef();
  } else if (item == "endnote") {
    runs.AddEndnote();
  } else if (item == "endnoteref") {
    runs.AddEndnoteRef();
  } else if (StartsWith(item, "bm:", rest)) {
    TQMVBookmark* bm = d.bookmarks.Add(U8(rest), nullptr);
    // The opening run is remembered until its "/bm". As open is used as a stack,
    // "bm:A|x|bm:B|y|/bm|/bm" closes B first and then A.
    open.push_back(runs.AddLinked(nullptr, bm, acrltBookmark));
  } else if (item == "/bm") {
    if (open.empty()) throw EQMVError(u"No bookmark is open");
    open.back()->AddNext(nullptr, runs);
    open.pop_back();
  } else if (StartsWith(item, "link:", rest)) {
    const size_t eq = rest.find('=');
    // Without "=" the search gives npos, so substr takes the whole rest as the URL and the run's
    // text is empty. With one, the first "=" ends the URL.
    const std::string url = rest.substr(0, eq);
    // An address used before is looked up and reused, so two link items with the same URL share
    // one hyperlink object.
    TQMVHyperlink* h = d.hyperlinks.FindByAddress(U8(url));
    if (!h) h = d.hyperlinks.Add(U8(url), ahtURL);
    runs.AddHyperlink(nullptr, h)->SetRawText(eq == std::string::npos ? UString() : U8(rest.substr(eq + 1)));
  } else if (StartsWith(item, "field:", rest)) {
    const size_t eq = rest.find('=');
    // The text goes in before the code, the reverse of the script's order: "field:PAGE=3" passes
    // "3" and then "PAGE".
    runs.AddComplexField(eq == std::string::npos ? UString() : U8(rest.substr(eq + 1)), U8(rest.substr(0, eq)));
  } else if (StartsWith(item, "toc:", rest)) {
    runs.AddTOCItem(U8(rest));
  } else if (StartsWith(item, "caps:", rest)) {
    TQMVCharRun* r = runs.Add();
    r->AddCHPX()->SetAllCaps(true);
    r->SetRawText(U8(rest));
  } else if (item == "!combine") {
    // Both bounds are inclusive indexes, so this covers the whole list built up to this item.
    runs.Combine(0, runs.Count() - 1);
  } else if (item == "!combine2") {
    runs.Combine2();
  } else if (StartsWith(item, "!split:", rest)) {
    const int32_t pos = ParsePos(rest);
    // Positions refer to the list at this moment; items added later or an earlier "!combine" do
    // not wait for each other. A position without a run is an error here, whereas "!find" reports
    // it as -1.
    TQMVCharRun* r = runs.FindAbsolute(pos, true);
    if (!r) throw EQMVError(U8("No run at " + rest));
    runs.SplitAndInsert(*r, pos);
  } else if (StartsWith(item, "!find:", rest)) {
    const TQMVCharRun* r = runs.FindAbsolute(ParsePos(rest), false);
    std::printf("find %s: %d\n", rest.c_str(), r ? r->Index() : -1);
  } else {
    if (!StartsWith(item, "text:", rest)) rest = item;
    runs.Add()->SetRawText(U8(rest));
  }
}

int RunRuns(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev runs takes one script");
  try {
    // The order of declaration is the order of dependence: runs points into d, and open holds bare
    // pointers to runs owned by the list. Destruction in reverse keeps those pointers from
    // outliving their targets.
    Doc d;
    TQMVCharRuns runs(&d.root);
    std::vector<TQMVCharRunLinked*> open;
    // An exception in an item skips the final listing, though lines from earlier "!find" items are
    // already printed. A bookmark still open at the end is not reported.
    for (const std::string& item : SplitItems(args[0])) RunItem(d, runs, item, open);
    Print(runs);
    std::printf("end %d length %d\n", runs.EndOfParaPos(), runs.TextLength());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kRuns{{"runs", "build a paragraph's runs from a small script and print them",
                                "Usage: wordloom dev runs SCRIPT   (e.g. 'ab|tab|bm:B|cd|/bm|!combine|!find:3')",
                                RunRuns}};

}  // namespace
}  // namespace wordloom
