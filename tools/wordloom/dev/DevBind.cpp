// "wordloom dev bind PARTKIND IN.xml OUT.xml": reads one WordprocessingML part
// into its bound tree and writes the tree back, so a binding can be tried on
// a real part from the shell. The reports of the binding go to stderr.
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bindings/drawingml/RunDrawings.h"
#include "bindings/wordml/WmlFontTable.h"
#include "bindings/wordml/WmlStory.h"
#include "bindings/wordml/WmlStyles.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

template <typename TDoc>
int BindPart(const std::string& in, const std::string& out) {
  TDoc doc;
  doc.LoadFromFile(qmv::U8(in));
  for (int i = 0; i < doc.Errors().Count(); ++i)
    std::fprintf(stderr, "%s\n", qmv::ToUtf8(doc.Errors().Items(i)).c_str());
  if (doc.Errors().Total() > doc.Errors().Count())
    std::fprintf(stderr, "... %lld reports in all\n", static_cast<long long>(doc.Errors().Total()));
  // Written beside the target and renamed, so a failure leaves no half-written file.
  qmv::TQMVOutputFile f(out);
  doc.SaveToStream(f);
  f.Commit();
  return 0;
}

const std::map<std::string, std::function<int(const std::string&, const std::string&)>>& Kinds() {
  static const std::map<std::string, std::function<int(const std::string&, const std::string&)>> kinds{
      {"fonts", BindPart<qmv::wml::TDocxFontTable>},
      {"styles", BindPart<qmv::wml::TDocxStyles>},
      {"numbering", BindPart<qmv::wml::TDocxNumbering>},
      {"document", BindPart<qmv::wml::TDocxDocument>},
      {"header", BindPart<qmv::wml::TDocxHeader>},
      {"footer", BindPart<qmv::wml::TDocxFooter>},
      {"footnotes", BindPart<qmv::wml::TDocxFootnotes>},
      {"endnotes", BindPart<qmv::wml::TDocxEndnotes>},
      {"comments", BindPart<qmv::wml::TDocxComments>},
  };
  return kinds;
}

int RunBind(const std::vector<std::string>& args) {
  if (args.size() != 3) return UsageError("dev bind needs PARTKIND, IN.xml and OUT.xml");
  qmv::dml::DmlInstallRunDrawings();  // drawings, pictures and objects of runs bind to their own trees
  const auto it = Kinds().find(args[0]);
  if (it == Kinds().end()) {
    std::string known;
    for (const auto& [k, _] : Kinds()) known += (known.empty() ? "" : ", ") + k;
    return UsageError("unknown part kind '" + args[0] + "' (known: " + known + ")");
  }
  try {
    return it->second(args[1], args[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kBind{{"bind", "read a WordprocessingML part into its bound tree and write it back",
                                "Usage: wordloom dev bind PARTKIND IN.xml OUT.xml   (PARTKIND: document, header, footer, footnotes, endnotes,\n"
                                "comments, styles, numbering, fonts)\n"
                                "Reports of unknown content go to stderr; exit code 1 when the part cannot be read.",
                                RunBind}};

}  // namespace
}  // namespace wordloom
