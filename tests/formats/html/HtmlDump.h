#pragma once
// A paragraph list as text for the HTML tests: "[run|run]" per paragraph,
// line breaks as "<br>", tables as rows "{cell|cell}" with a cell's
// paragraphs joined by "/", "^" for a cell merged into the one above and
// ":N" for a cell spanning N columns; bold "*x*" and italic "/x/" on request.
#include <string>

#include "document/runs/QMVCharRun.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "platform/text/QMVString.h"

namespace wltest {

enum : unsigned { hdBold = 1, hdItalic = 2, hdTables = 4 };

inline std::string HtmlDumpParas(const qmv::TQMVLogParas& AParas, unsigned AFlags, bool AInCell);

inline std::string HtmlDumpRuns(const qmv::TQMVLogPara& P, unsigned AFlags, const char* ASep) {
  using namespace qmv;
  std::string R;
  for (int I = 0; I < P.Count(); ++I) {
    const TQMVCharRun* Run = P.GetItems(I);
    std::string T;
    if (Run->Type_() == acrtBreak) T = "<br>";
    else if (Run->Type_() == acrtText || Run->Type_() == acrtHyperlink) T = ToUtf8(Run->RawText());
    else continue;
    const TQMVCHPX* C = Run->GetValidCHPX();
    if ((AFlags & hdBold) && C && C->GetBold()) T = "*" + T + "*";
    if ((AFlags & hdItalic) && C && C->GetItalic()) T = "/" + T + "/";
    if (!R.empty()) R += ASep;
    R += T;
  }
  return R;
}

inline std::string HtmlDumpTable(const qmv::TQMVTable& T, unsigned AFlags) {
  std::string R;
  for (int Row = 0; Row < T.Count(); ++Row) {
    R += "{";
    const qmv::TQMVTableRow* Rw = T.GetRows(Row);
    for (int C = 0; C < Rw->Count(); ++C) {
      const qmv::TQMVTableCell* Cell = Rw->Cells(C);
      if (C) R += "|";
      if (Cell->Merged() && !Cell->MergedRoot()) R += "^";
      else R += HtmlDumpParas(Cell->Paras(), AFlags, true);
      if (Cell->GridSpan() > 1) R += ":" + std::to_string(Cell->GridSpan());
    }
    R += "}";
  }
  return R;
}

inline std::string HtmlDumpParas(const qmv::TQMVLogParas& AParas, unsigned AFlags, bool AInCell) {
  std::string R;
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AInCell && I) R += "/";
    if (AParas.IsTable(I)) {
      R += HtmlDumpTable(*static_cast<const qmv::TQMVTable*>(AParas.GetItems(I)), AFlags);
      if (!AInCell) R += "\n";
      continue;
    }
    if (AInCell) R += HtmlDumpRuns(*AParas.GetParas(I), AFlags, "");
    else R += "[" + HtmlDumpRuns(*AParas.GetParas(I), AFlags, "|") + "]\n";
  }
  return R;
}

inline std::string HtmlDump(const qmv::TQMVLogParas& AParas, unsigned AFlags) {
  return HtmlDumpParas(AParas, AFlags, false);
}

}  // namespace wltest
