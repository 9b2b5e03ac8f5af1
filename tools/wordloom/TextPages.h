#pragma once
// A document of any format the component reads, laid out on its page (A4
// unless the file or the printer hook says otherwise): shared by
// "dump --pages" and "render".

#include <cstdio>
#include <memory>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "platform/QMVError.h"
#include "tools/wordloom/Component.h"
#include "component/QMVWordloom.h"

namespace wordloom {

struct TextPages {
  qmv::TWordloom& w = RunDocument();
  std::unique_ptr<qmv::TQMVPaginatorDoc> pag;

  qmv::TQMVLogDocEditor& Doc() const { return *w.Editor(); }

  // Reads AIn (raises EQMVError when unreadable), prints the reader's
  // warnings prefixed by ACommand and paginates on AGDI (not owned); with
  // ALastPage above 0 only as far as that page (1-based). Returns 0, or the
  // exit code after printing why the format is refused.
  int Load(TInput& AIn, qmv::TQMVGDI& AGDI, const char* ACommand, int ALastPage = 0) {
    if (int code = LoadInput(w, AIn, ACommand)) return code;
    pag = std::make_unique<qmv::TQMVPaginatorDoc>(&Doc(), &AGDI, nullptr);
    pag->SetLastPage(ALastPage);
    pag->Paginate(&Doc(), Doc().SEP()->GetClientWidth(), false);
    return 0;
  }
  qmv::TQMVPhyPages& Pages() { return pag->Pages(&Doc()); }
};

}  // namespace wordloom
