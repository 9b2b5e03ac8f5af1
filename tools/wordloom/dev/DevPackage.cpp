// "wordloom dev package FILE.docx": the parts, content types and relationships
// of a package, and which part is the main document.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/wordloom/Command.h"
#include "package/OPC_DOCX.h"

namespace wordloom {
namespace {

// Prints the children of item and then recurses into each of them, so the root passed by
// RunPackage never appears itself. The indent is 2 * level + 2 spaces: two for the root's
// relationships, four for those one level down.
void PrintTree(const qmv::TOPCItem* item, int level) {
  for (int i = 0; i < item->Count(); ++i) {
    const qmv::TOPCItem* c = item->GetItems(i);
    // An external target lies outside the package and is shown as stored; an internal one is
    // resolved to its absolute part name first.
    const bool external = c->FTargetMode == qmv::otmExternal;
    std::printf("%*s%s %s -> %s%s\n", 2 * level + 2, "", qmv::ToUtf8(c->GetId()).c_str(), qmv::ToUtf8(c->FType).c_str(),
                qmv::ToUtf8(external ? c->GetTarget() : c->AbsoluteTarget()).c_str(), external ? " (external)" : "");
    PrintTree(c, level + 1);
  }
}

int RunPackage(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev package needs FILE");
  try {
    // The stream is declared before the package object, so it is destroyed after it, also when an
    // exception leaves the block.
    qmv::TFileStream in(args[0], qmv::TFileMode::fmOpenRead);
    qmv::TOPC_DOCX opc;
    opc.OpenRead(in);
    // The cast is unchecked and holds only while the package's archive is a TXLSZipArchiveIntfStd;
    // a different archive class would need another way to list the parts.
    auto& zip = static_cast<qmv::TXLSZipArchiveIntfStd&>(*opc.Zip());
    std::printf("parts:\n");
    for (int i = 0; i < zip.Count(); ++i) {
      const qmv::TXLSZipFile& e = zip.Zip().GetItems(i);
      std::printf("  %s %lld\n", qmv::ToUtf8(e.GetName()).c_str(), static_cast<long long>(e.FLocalFile.UncompressedSize));
    }
    std::printf("content types:\n");
    qmv::TOPC_ContentTypes& ct = opc.ContentTypes();
    for (int i = 0; i < ct.Count(); ++i) {
      const qmv::TOPC_ContentType* t = ct.GetItems(i);
      // The two kinds carry different keys, an extension or a part name, so the dynamic type
      // decides which is printed. An entry of neither kind is passed over.
      if (auto* d = dynamic_cast<const qmv::TOPC_ContentTypeDefault*>(t))
        std::printf("  default .%s %s\n", qmv::ToUtf8(d->FExtension).c_str(), qmv::ToUtf8(d->FContentType).c_str());
      else if (auto* o = dynamic_cast<const qmv::TOPC_ContentTypeOverride*>(t))
        std::printf("  override %s %s\n", qmv::ToUtf8(o->FPartName).c_str(), qmv::ToUtf8(o->FContentType).c_str());
    }
    std::printf("relationships:\n");
    PrintTree(opc.Root(), 0);
    std::printf("main document: %s\n", qmv::ToUtf8(opc.Document()->AbsoluteTarget()).c_str());
    opc.Close();
    return 0;
  } catch (const std::exception& e) {
    // Sections printed before the exception stay on stdout, so a partial listing can come with
    // exit code 1.
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kPackage{{"package", "list the parts, content types and relationships of a DOCX package",
                                   "Usage: wordloom dev package FILE.docx\n"
                                   "Exit code 1 when the package cannot be read.",
                                   RunPackage}};

}  // namespace
}  // namespace wordloom
