#pragma once
// Paragraph lists with tables for tests: a script of items separated by '/',
// each either a paragraph (the ParaDoc run script) or a table written
// "[a,b;c,d]" (rows by ';', cells by ',', each cell one paragraph holding
// that text; an empty cell text gives an empty paragraph); "~" is a
// paragraph holding one empty run.

#include <string>

#include "document/tables/QMVTable.h"
#include "tests/document/ParaFixture.h"
#include "tests/document/TableFixture.h"

namespace wltest {

inline qmv::TQMVTable* AddTextTable(qmv::TQMVLogParas& AParas, const std::string& ALayout) {
  qmv::TQMVTable* t = AParas.AddTable();
  size_t start = 0;
  for (;;) {
    size_t semi = ALayout.find(';', start);
    std::string row = ALayout.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    qmv::TQMVTableRow* r = t->Add();
    size_t cs = 0;
    for (;;) {
      size_t comma = row.find(',', cs);
      qmv::TQMVTableCell* c = r->Add();
      c->SetWidth(100);
      c->Paras().AppendPara(qmv::U8(row.substr(cs, comma == std::string::npos ? std::string::npos : comma - cs)));
      if (comma == std::string::npos) break;
      cs = comma + 1;
    }
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return t;
}

inline void BuildList(ParaDoc& D, const std::string& AScript) {
  size_t start = 0;
  while (start <= AScript.size()) {
    size_t slash = AScript.find('/', start);
    std::string item = AScript.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (item == "~")
      D.paras.AppendPara(qmv::UString());
    else if (!item.empty() && item.front() == '[')
      AddTextTable(D.paras, item.substr(1, item.size() - 2));
    else
      D.Para(item);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

// The cell at (ACol, ARow) of the table at item AIndex.
inline qmv::TQMVTableCell* CellAt(qmv::TQMVLogParas& AParas, int AIndex, int ACol, int ARow) {
  return static_cast<qmv::TQMVTable*>(AParas.Items(AIndex))->GetCells(ACol, ARow);
}

// Escapes CR, LF and TAB for readable expectations.
inline std::string Esc(const qmv::UString& S) {
  std::string r;
  for (char16_t c : S) {
    if (c == u'\r') r += "\\r";
    else if (c == u'\n') r += "\\n";
    else if (c == u'\t') r += "\\t";
    else r += qmv::ToUtf8(qmv::UString(1, c));
  }
  return r;
}

}  // namespace wltest
