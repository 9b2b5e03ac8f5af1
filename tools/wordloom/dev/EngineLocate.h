#pragma once
// "locate" lines of "wordloom dev engine", so scripts can aim the mouse:
//   locate row T R   prints "row T R X1 Y X2": the bottom border of row R
//                    of the T-th table of the body (both from 0), from X1
//                    to X2 at Y, in whole surface pixels on the row's page
//                    (Y lies on the border, inside the table).
//   locate graphic N prints "graphic N X1 Y1 X2 Y2": the box of the N-th
//                    graphic of the body (from 0; paragraph by paragraph,
//                    a paragraph's inline pictures in text order before its
//                    floating objects), in whole surface pixels as last painted.
#include <cmath>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVPhyPage.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/graphics/QMVGraphics.h"
#include "document/tables/QMVTable.h"
#include "platform/QMVError.h"
#include "vcl/editor/QMVEditor.h"

namespace wordloom {

inline std::string LocateRow(qmv::TQMVEditor& AEditor, int ATable, int ARow) {
  qmv::TQMVLogParas& paras = AEditor.MainDoc()->Paras();
  qmv::TQMVTable* table = nullptr;
  for (int i = 0, n = 0; i < paras.Count() && !table; ++i)
    if (paras.IsTable(i) && n++ == ATable) table = paras.Items(i)->AsTable();
  if (!table) throw qmv::EQMVError("No table " + std::to_string(ATable));
  if (ARow < 0 || ARow >= table->Count()) throw qmv::EQMVError("No row " + std::to_string(ARow));
  const qmv::TQMVTableRow& row = *table->GetRows(ARow);
  qmv::TQMVPhyPages& pages = AEditor.MainDoc()->Pages();
  for (int p = 0; p < pages.Count(); ++p) {
    qmv::TQMVPhyPage& page = *pages.Items(p);
    qmv::TQMVHitAreaList& areas = page.HitAreas().ByPaginate();
    for (int a = 0; a < areas.Count(); ++a) {
      const qmv::TQMVHitArea& area = *areas.Items(a);
      if (area.Type_() != qmv::ahatTable || area.Obj() != table || ARow < area.Index1() || ARow > area.Index2()) continue;
      const double left = row.Count() ? row.Cells(0)->PixX1() : area.X1();
      const double right = row.Count() ? row.Cells(row.Count() - 1)->PixX2() : area.X2();
      return "row " + std::to_string(ATable) + " " + std::to_string(ARow) + " " +
             std::to_string(static_cast<long>(std::ceil(page.AbsCX1 + left))) + " " +
             std::to_string(static_cast<long>(std::floor(page.AbsCY1 + row.PixY2()))) + " " +
             std::to_string(static_cast<long>(std::floor(page.AbsCX1 + right))) + "\n";
    }
  }
  throw qmv::EQMVError("Row " + std::to_string(ARow) + " is on no page");
}

inline std::string LocateGraphic(qmv::TQMVEditor& AEditor, qmv::TQMVGDI& AGDI, int AIndex) {
  qmv::TQMVLogParas& paras = AEditor.MainDoc()->Paras();
  qmv::TQMVGraphicObj* found = nullptr;
  int n = 0;
  auto visit = [&](qmv::TQMVGraphicObj* AGr) {
    if (AGr && !found && n++ == AIndex) found = AGr;
  };
  for (int i = 0; i < paras.Count() && !found; ++i) {
    if (!paras.Items(i)->IsPara()) continue;
    auto* para = static_cast<qmv::TQMVLogPara*>(paras.Items(i));
    for (int r = 0; r < para->Count(); ++r)
      if (qmv::TQMVCharRun* run = para->GetItems(r); run->Type_() == qmv::acrtGraphic)
        visit(static_cast<qmv::TQMVCharRunGraphic*>(run)->Graphic());
    if (qmv::TQMVGraphicObjList* list = para->Graphics())
      for (int g = 0; g < list->Count(); ++g) visit(list->Items(g));
  }
  if (!found) throw qmv::EQMVError("No graphic " + std::to_string(AIndex));
  const long x1 = std::lround(found->PixAbsX()), y1 = std::lround(found->PixAbsY());
  const long x2 = x1 + std::lround(AGDI.PtToPixXF(found->Width()));
  const long y2 = y1 + std::lround(AGDI.PtToPixYF(found->Height()));
  return "graphic " + std::to_string(AIndex) + " " + std::to_string(x1) + " " + std::to_string(y1) + " " +
         std::to_string(x2) + " " + std::to_string(y2) + "\n";
}

}  // namespace wordloom
