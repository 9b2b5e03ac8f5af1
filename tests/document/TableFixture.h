#pragma once
// Tables for tests: a document-level list (ParaDoc) and helpers that add a
// table of given cell texts, nest one in a cell and read a cell's text.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "document/tables/QMVTable.h"
#include "tests/document/ParaFixture.h"

namespace wltest {

// A table appended to AParas; owned by it.
inline qmv::TQMVTable* NewTable(qmv::TQMVLogParas& AParas) {
  auto t = std::make_unique<qmv::TQMVTable>(&AParas);
  qmv::TQMVTable* p = t.get();
  AParas.Add(std::move(t));
  return p;
}

// A table of rows of cells; each cell holds one paragraph per text given,
// texts separated by '/' ("a/b": two paragraphs); every cell 100 points wide.
inline qmv::TQMVTable* TextTable(qmv::TQMVLogParas& AParas, std::vector<std::vector<std::string>> ARows) {
  qmv::TQMVTable* t = NewTable(AParas);
  for (const auto& row : ARows) {
    qmv::TQMVTableRow* r = t->Add();
    for (const std::string& cell : row) {
      qmv::TQMVTableCell* c = r->Add();
      c->SetWidth(100);
      size_t start = 0;
      for (;;) {
        size_t slash = cell.find('/', start);
        c->Paras().AppendPara(qmv::U8(cell.substr(start, slash == std::string::npos ? slash : slash - start)));
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
    }
  }
  return t;
}

// A cell's paragraphs' texts joined by '/', a nested table as "[T]".
inline std::string CellText(const qmv::TQMVTableCell& C) {
  std::string s;
  const qmv::TQMVLogParas& L = C.Paras();
  for (int i = 0; i < L.Count(); ++i) {
    if (i) s += '/';
    const qmv::TQMVLogParaItem* it = L.Items(i);
    s += it->IsTable() ? "[T]" : qmv::ToUtf8(static_cast<const qmv::TQMVLogPara*>(it)->GetText());
  }
  return s;
}

inline std::string Text(const qmv::TQMVLogPara* P) { return P ? qmv::ToUtf8(P->GetText()) : "(nil)"; }

}  // namespace wltest
