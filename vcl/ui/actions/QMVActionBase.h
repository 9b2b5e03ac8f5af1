#pragma once
// The base of the ready-made editing actions: what a ribbon list writes
// into an action before running it, and what an action offers to show
// (its menu).

#include <typeinfo>

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "toolkit/core/QMVActions.h"

namespace qmv {

class TQMVActionBase : public tk::TAction {
 public:
  explicit TQMVActionBase(tk::TComponent* AOwner) : tk::TAction(AOwner) {}
  // What a ribbon list last chose for this action: the entry's index and
  // text, written before the action runs.
  int32_t FValInteger = 0;
  UString FValString;
  // An object of the asked class that the action offers (a popup action
  // its menu: HasObject(typeid(tk::TPopupMenu))); none here.
  virtual tk::TComponent* HasObject(const std::type_info& AClass) {
    (void)AClass;
    return nullptr;
  }
  // Readies what the action shows before it is shown (its menu).
  virtual void Prepare() {}
  virtual void Prepare(TStringList& AStrings, int32_t& AIndex) {
    (void)AStrings;
    (void)AIndex;
  }
};

}  // namespace qmv
