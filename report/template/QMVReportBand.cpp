/*
 * Bands hang together through lists that only point at them: a band makes its child, header and
 * footer lists without ownership or a parent, so deleting a band leaves the bands it holds alive.
 * Deletion belongs to a list made as owner, and Add is where a band learns its parent. RootBand
 * later climbs those parent links.
 */
#include "report/template/QMVReportBand.h"

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "report/template/QMVReportParams.h"

namespace qmv {

TQMVReportBandList::~TQMVReportBandList() { Clear(); }

void TQMVReportBandList::Clear() {
  if (FOwns)
    for (TQMVReportBand* b : FItems) delete b;
  FItems.clear();
}

// The parent is overwritten even with null, so a band added to several lists keeps the parent of
// the last one.
void TQMVReportBandList::Add(TQMVReportBand* ABand) {
  ABand->FParent = FParent;
  FItems.push_back(ABand);
}

void TQMVReportBandList::AddMain(TQMVReportBand* ABand) {
  ABand->FIsMainBand = true;
  Add(ABand);
}

// The search goes depth first: a match among the first band's children wins over a second
// top-level band of the same name.
TQMVReportBand* TQMVReportBandList::Find(const UString& AName, bool ASearchChilds) const {
  const UString name = LowerCase(AName);
  for (TQMVReportBand* b : FItems) {
    if (LowerCase(b->Name()) == name) return b;
    if (ASearchChilds)
      if (TQMVReportBand* c = b->Childs().Find(AName, true)) return c;
  }
  return nullptr;
}

TQMVReportBand::TQMVReportBand(TQMVReport* AReport, TQMVLogParas* AParas, TQMVFieldSelectionImpl* ACommentSel)
    : FReport(AReport),
      FParas(AParas),
      FCommentSel(ACommentSel),
      FChilds(std::make_unique<TQMVReportBandList>(AReport, nullptr, false)),
      FHeaders(std::make_unique<TQMVReportBandList>(AReport, nullptr, false)),
      FFooters(std::make_unique<TQMVReportBandList>(AReport, nullptr, false)) {}

TQMVReportBand::~TQMVReportBand() = default;

void TQMVReportBand::SetType(TQMVReportBandType AType) {
  FType = AType;
  // An existing record is kept, so setting the type again does not lose its page counts.
  if (AType == arbtSubPages && !FOwnData) FOwnData = std::make_unique<TQMVReportData>();
}

void TQMVReportBand::AddParas(TQMVLogDocEditor& ADoc) {
  if (FOwnParas) FOwnParas->ClearItems();
  else FOwnParas = std::make_unique<TQMVLogParas>(&ADoc, ADoc.Paras().RootData());
  FParas = FOwnParas.get();
}

UString TQMVReportBand::ColorsStr() const { return QMVReportColorsStr(FColors); }

TQMVReportBand* TQMVReportBand::RootBand() {
  // The hierarchy refuses cycles, so the walk ends; the bound keeps it so.
  TQMVReportBand* b = this;
  for (int k = 0; b->FParent && k < 100000; ++k) b = b->FParent;
  return b;
}

}  // namespace qmv
