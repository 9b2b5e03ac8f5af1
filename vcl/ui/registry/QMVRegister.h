#pragma once
// Puts this library's components, controls, actions and the ribbon into
// the component registry, in the order the palette shows them: page "QMV",
// page "QMV Controls", category "QMV Actions", then the ribbon on "QMV".
// Idempotent: running it again replaces the entries in place.

#include "toolkit/core/QMVRegistry.h"

namespace qmv {

void QMVRegisterComponents(tk::TComponentRegistry& ARegistry);
void QMVRegisterRibbon(tk::TComponentRegistry& ARegistry);
// Both, into the process-wide registry.
void QMVRegisterAll();

}  // namespace qmv
