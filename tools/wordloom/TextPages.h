#pragma once
// A text or DOCX file laid out on the document's page (A4 unless the printer hook
// says otherwise): shared by "dump --pages" and "render".

#include <cstdio>
#include <memory>
#include <string>

#include "document/QMVImportDoc.h"
#include "document/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVSectionProps.h"
#include "layout/QMVPaginate.h"
#include "tools/wordloom/LoadDoc.h"

namespace wordloom {

struct TextPages {
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc{qmv::aldtMain, &errors, nullptr};
  std::unique_ptr<qmv::TQMVPaginatorDoc> pag;

  // Reads IN (raises EQMVError when unreadable), prints the reader's
  // warnings prefixed by ACommand and paginates on AGDI (not owned).
  void Load(const std::string& AIn, qmv::TQMVGDI& AGDI, const char* ACommand) {
    const std::string ext = ExtensionOf(AIn);
    LoadDocument(doc, AIn, ext == "docx" || ext == "rtf" ? ext : "txt");
    for (const auto& e : errors.Text().Items())
      std::fprintf(stderr, "wordloom %s: %s: warning: %s\n", ACommand, AIn.c_str(), qmv::ToUtf8(e.Str).c_str());
    pag = std::make_unique<qmv::TQMVPaginatorDoc>(&doc, &AGDI, nullptr);
    pag->Paginate(&doc, doc.SEP()->GetClientWidth(), false);
  }
  qmv::TQMVPhyPages& Pages() { return pag->Pages(&doc); }
};

}  // namespace wordloom
