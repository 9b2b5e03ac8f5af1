// Text-like kinds besides plain text: hyperlink and simple-field runs; field
// characters and instructions.
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVFields.h"

namespace qmv {

TQMVCharRunHyperlink::TQMVCharRunHyperlink(TQMVCharRuns* AParent, const TQMVCHPX* AList, TQMVHyperlink* AHyperlink)
    : TQMVCharRun(AParent, AList), FHyperlink(AHyperlink) {}

// Call it on the first run of a group. Hyperlink runs that follow without a gap join it: with
// three in a row, this one is tagged first and the third last; a lone run is both.
void TQMVCharRunHyperlink::TagFirstLast() {
  FHLinkFirst = true;
  TQMVCharRun* n = Next();
  if (!n) {
    FHLinkLast = true;
    return;
  }
  FHLinkLast = false;
  TQMVCharRunHyperlink* last = this;
  for (; n; n = n->Next()) {
    auto* h = dynamic_cast<TQMVCharRunHyperlink*>(n);
    if (!h) break;
    h->FHLinkLast = false;
    last = h;
  }
  last->FHLinkLast = true;
}

TQMVCharRunSimpleField::TQMVCharRunSimpleField(TQMVCharRuns* AParent, const TQMVCHPX* AList,
                                               TQMVSimpleField* ASimpField, bool AOwnsField)
    : TQMVCharRun(AParent, AList), FSimpField(ASimpField), FOwnsField(AOwnsField) {
  // The text is taken once, at construction; a null field leaves it unset.
  if (FSimpField) FText = FSimpField->AsText();
}

TQMVCharRunSimpleField::~TQMVCharRunSimpleField() {
  if (FOwnsField) delete FSimpField;
}

// A field's further runs share its pointer without owning it. An owning run starts another field,
// so it ends the walk.
TQMVCharRun* TQMVCharRunSimpleField::NextNotField() const {
  TQMVCharRun* n = Next();
  while (n) {
    auto* f = dynamic_cast<TQMVCharRunSimpleField*>(n);
    if (!f || f->FOwnsField || f->FSimpField != FSimpField) break;
    n = n->Next();
  }
  return n;
}

// Deletes the runs that continue this field but keeps this one. Next is asked afresh each round
// because the deleted run is freed and the following one moves up.
void TQMVCharRunSimpleField::DeleteText() {
  if (!FParent || Index() < 0) return;
  for (;;) {
    TQMVCharRun* n = Next();
    auto* f = dynamic_cast<TQMVCharRunSimpleField*>(n);
    if (!f || f->FOwnsField || f->FSimpField != FSimpField) break;
    // Delete returns nothing, so an unchanged count is the only sign of a refusal; without this
    // check the loop would not end.
    const int before = FParent->Count();
    FParent->Delete(n->Index());
    if (FParent->Count() == before) break;  // refused under protection
  }
}

}  // namespace qmv
