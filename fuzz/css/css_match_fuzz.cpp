// libFuzzer entry: a style sheet matched against a small tree. The input is
// CSS text, a NUL, then bytes that build a tree of a few tags, classes and
// ids; the page is read twice, with the rule index and its ancestor filter
// and with every rule of an element's keys tried in full, and both readings
// must give the same text and formatting: the filter may only leave out
// rules that cannot match.
#include <cstdlib>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVCharProps.h"
#include "formats/html/QMVReadHTML.h"
#include "platform/QMVError.h"
#include "platform/text/QMVStringList.h"

namespace {

// A small tree from the bytes: each byte opens an element (tag, class,
// id from a few), closes one, or adds a word.
std::string Tree(std::string_view ABytes) {
  static const char* const kTags[] = {"div", "p", "span", "b", "section", "ul", "li", "em"};
  static const char* const kClasses[] = {"", "a", "b", "c", "a b", "A"};
  std::string out;
  std::vector<const char*> open;
  for (unsigned char c : ABytes) {
    if (open.size() > 12) c &= 0x3F;  // deep enough: close or write
    switch (c >> 6) {
      case 0:
        if (!open.empty()) out += std::string("</") + open.back() + ">", open.pop_back();
        break;
      case 1: out += " w" + std::to_string(c & 7); break;
      default: {
        const char* tag = kTags[c & 7];
        out += std::string("<") + tag;
        if (const char* cls = kClasses[(c >> 3) % 6]; *cls) out += std::string(" class=\"") + cls + "\"";
        if (c & 0x40) out += " id=\"i" + std::to_string((c >> 3) & 3) + "\"";
        out += ">";
        open.push_back(tag);
      }
    }
  }
  while (!open.empty()) out += std::string("</") + open.back() + ">", open.pop_back();
  return out;
}

std::string Reading(const std::string& APage, bool AIndex) {
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  try {
    qmv::TMemoryStream in(APage);
    qmv::TQMVReadHTML reader(&doc);
    reader.SetRuleIndex(AIndex);
    reader.LoadFromStream(in, false);
  } catch (const qmv::EQMVError& e) {
    return std::string("error: ") + e.what();
  }
  qmv::TStringList lines;
  for (int i = 0; i < doc.Paras().Count(); ++i) {
    qmv::TQMVLogPara& p = *doc.Paras().GetParas(i);
    lines.Add(u"para");
    p.PAPX()->GetDebugList(lines, u" ");
    for (int k = 0; k < p.Runs().Count(); ++k) {
      const qmv::TQMVCharRun* r = p.Runs().GetItems(k);
      lines.Add(r->PlainText());
      if (r->CHPX()) r->CHPX()->GetDebugList(lines, u"  ");
    }
  }
  return qmv::ToUtf8(lines.Text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t cut = bytes.find('\0');
  const std::string_view css = bytes.substr(0, cut), tree = cut == std::string_view::npos ? "" : bytes.substr(cut + 1);
  if (css.size() > 4096 || tree.size() > 256) return 0;  // small trees explore the filter fastest
  const std::string page =
      "<html><head><style>" + std::string(css) + "</style></head><body>" + Tree(tree) + "</body></html>";
  if (Reading(page, true) != Reading(page, false)) std::abort();
  return 0;
}
