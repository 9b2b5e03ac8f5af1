/*
 * Builds a palette entry for each component from its class name, a function that creates it and an
 * icon, and adds them to the registry.
 */
#include "fmx/QMVRegisterFmx.h"

#include "component/QMVWordloom.h"
#include "fmx/QMVPreviewFmx.h"
#include "fmx/QMVPrintFmx.h"

namespace qmv {

void QMVRegisterFmx(tk::TComponentRegistry& R) {
  const auto image = [](const char16_t* AName, uint32_t AFill, uint32_t AMark) {
    return std::make_pair(UString(AName), tk::TComponentRegistry::PaletteBitmap(0xF5A200, AFill, AMark));
  };
  // The image pair is taken by value so that both its strings can be moved into the entry.
  const auto entry = [&](const char16_t* AClass, auto AMake, std::pair<UString, std::string> AImage) {
    return tk::TRegistryEntry{u"QMV", false, AClass, AMake, std::move(AImage.first), std::move(AImage.second)};
  };
  // The owner is ignored here: the shared handle alone keeps the object alive.
  R.Add(entry(u"TWordloomFmx", [](tk::TComponent*) -> std::shared_ptr<void> { return std::make_shared<TWordloomFmx>(); },
              image(u"TWORDLOOMFMX", 0xFFFFFF, 0x2A579A)));
  R.Add(entry(
      u"TQMVPreviewFmx",
      [](tk::TComponent* AOwner) -> std::shared_ptr<void> {
        // An owned control is freed by its owner, not by the handle.
        auto* c = new TQMVPreviewFmx(AOwner);
        // The empty deleter means the handle does not keep the control alive, so it must not be
        // used once the owner is gone.
        if (AOwner) return std::shared_ptr<void>(c, [](void*) {});
        return std::shared_ptr<void>(c, [](void* p) { delete static_cast<TQMVPreviewFmx*>(p); });
      },
      image(u"TQMVPREVIEWFMX", 0xD5D5D5, 0xFFFFFF)));
  R.Add(entry(u"TQMVPrintFmx", [](tk::TComponent*) -> std::shared_ptr<void> { return std::make_shared<TQMVPrintFmx>(); },
              image(u"TQMVPRINTFMX", 0xF1F1F1, 0x666666)));
}

}  // namespace qmv
