// wordloom gen-source IN OUT.cpp: writes the C++ source of a function that
// rebuilds the document IN through the document API (see
// formats/filetocode/QMVFileToCode.h). Pictures are embedded as byte arrays
// unless --pictures-dir names the folder their files go to.
#include <cstdio>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "formats/filetocode/QMVFileToCode.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"

namespace wordloom {
namespace {

// Turns a document into C++ source text: the arguments are parsed first, then the document is
// loaded into a component, a generator walks its editor, and the resulting lines are joined and
// written out. Usage mistakes and an output equal to the input are refused before the platform is
// installed or anything is loaded. The generator works on the editor of the loaded component, so
// loading must succeed before it is created.
int RunGenSource(const std::vector<std::string>& args) {
  std::string from, passwordFile, unit, procedure, picturesDir;
  bool comments = true, picturesGiven = false;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from" || a == "--password-file" || a == "--unit" || a == "--procedure" || a == "--pictures-dir") {
      if (i + 1 >= args.size()) return UsageError(a + " needs a value");
      // Picks the string the option fills, so the five valued options share one bounds check and
      // one step of i.
      std::string& v = a == "--from" ? from : a == "--password-file" ? passwordFile : a == "--unit" ? unit
                       : a == "--procedure" ? procedure : picturesDir;
      v = args[++i];
      // Remembers that the option was given, apart from its value, because its presence alone
      // moves the pictures out of the code.
      picturesGiven |= a == "--pictures-dir";
    } else if (a == "--no-comments") {
      comments = false;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return UsageError("unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return UsageError("gen-source needs IN and OUT");
  const std::string& in = files[0];
  const std::string& out = files[1];
  // Checked before loading, so the input is not replaced by its own generated source.
  if (SameFile(in, out)) {
    std::fprintf(stderr, "wordloom gen-source: %s: input and output are the same file\n", out.c_str());
    return 1;
  }

  qmv::QMVInstallLinuxPlatform();
  // Declared before w, so it is destroyed after it: the component still has the platform while it
  // is torn down.
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TWordloom w;
  TInput input{in, from, passwordFile};
  if (int code = LoadInput(w, input, "gen-source")) return code;

  qmv::TQMVFileToCode gen(w.Editor());
  // The setters run only for given names; otherwise the generator keeps its own defaults, which
  // the usage text quotes.
  if (!unit.empty()) gen.SetSrcUnitName(qmv::U8(unit));
  if (!procedure.empty()) gen.SetProcedureName(qmv::U8(procedure));
  gen.SetComments(comments);
  if (picturesGiven) {
    gen.SetPicturesInCode(false);
    gen.SetPicturesDir(qmv::U8(picturesDir));
  }
  qmv::TStringList lines;
  gen.Execute(lines);
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) text += qmv::ToUtf8(lines[i]) + "\n";
  if (out == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  } else {
    // Only the finished text reaches this call, so a failure in Execute leaves OUT untouched.
    qmv::QMVWriteFileAtomically(out, text);
    std::printf("%s: %s of C++ written\n", out.c_str(), Plural(lines.Count(), "line").c_str());
  }
  return 0;
}

const RegisterCommand kGenSource{
    {"gen-source", "write C++ source that rebuilds a document through the document API",
     "Usage: wordloom gen-source [--from FORMAT] [--password-file F] [--unit NAME] [--procedure NAME]\n"
     "                           [--no-comments] [--pictures-dir DIR] IN OUT.cpp\n"
     "The source defines NAME (default FTCCreateDocument) in namespace UNIT (default FileToCodeDoc),\n"
     "void NAME(qmv::TQMVLogDocEditor& ADoc), which clears ADoc and rebuilds the document in it.\n"
     "Pictures are embedded as byte arrays; with --pictures-dir they are written into DIR as\n"
     "picture1.png, picture2.jpg, ... and the source loads them from there. '-' as OUT is standard output.",
     RunGenSource}};

}  // namespace
}  // namespace wordloom
