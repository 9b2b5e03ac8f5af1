#pragma once
// The type of the word-processor control's action list: an action list that
// the control tells when it binds it, so the control needs no knowledge of
// the concrete list (which lives in the user-interface layer above).

#include "toolkit/core/QMVActions.h"

namespace qmv {

class TQMVActionListBase : public tk::TActionList {
 public:
  using tk::TActionList::TActionList;
  // The control binding this list (null unbinds). Nothing here.
  virtual void SetQMVWriter(tk::TComponent* AObject) { (void)AObject; }
};

}  // namespace qmv
