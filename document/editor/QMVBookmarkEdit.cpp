#include "document/editor/QMVBookmarkEdit.h"

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/QMVMarkup.h"

namespace qmv {

bool QMVDeleteBookmarks(TQMVLogDocEditor& ADoc, const UString& AName) {
  TQMVBookmarks* Table = ADoc.Bookmarks();
  if (!Table) return true;
  while (TQMVBookmark* B = Table->Find(AName)) {
    // The start marker owns the bookmark: deleting the chain takes it out of
    // the table.
    auto* At = dynamic_cast<TQMVFieldSelectionImpl*>(B->Selection());
    TQMVCharRun* Start = At && At->FFirstPara ? At->FFirstRun : nullptr;
    const int I = Start ? Start->Index() : -1;
    if (I >= 0 && I < At->FFirstPara->Count() && At->FFirstPara->GetItems(I) == Start &&
        Start->Type_() == acrtLinked) {
      TQMVLogPara* const Paras[] = {At->FFirstPara, At->FLastRun ? At->FLastPara : nullptr};
      At->FFirstPara->Runs()._DeleteLinked(I);
      // A paragraph that held nothing but markers keeps an empty run, as
      // every paragraph has one.
      for (TQMVLogPara* P : Paras)
        if (P && P->Count() == 0) P->AppendTextUncond(nullptr, UString());
      if (Table->Holds(B)) return false;  // refused: the markers still name it
    } else {
      Table->Remove(B);
    }
  }
  return true;
}

}  // namespace qmv
