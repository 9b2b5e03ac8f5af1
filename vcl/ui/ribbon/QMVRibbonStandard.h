#pragma once
// The ribbon an editing window shows: a File tab for the application menu
// (Open, the host's Save, Print, the recent files), Home (clipboard, font,
// paragraph, editing), Insert and Review, each button bound to an action of
// the given list. The actions are made here, owned by AOwner, bound to the
// list and loaded, as a stored form would be.

#include "toolkit/core/QMVActions.h"

namespace qmv {

class TQMVRibbon;
class TQMVActionList;

// ASave (may be null) is the host's own save action, listed after Open;
// AOpen, when given, is the host's open action in place of a plain one (a
// host that keeps recent files learns of each file opened), bound to AList
// by the host.
void QMVBuildStandardRibbon(TQMVRibbon& ARibbon, TQMVActionList& AList, tk::TComponent* AOwner,
                            tk::TAction* ASave, tk::TAction* AOpen = nullptr);

}  // namespace qmv
