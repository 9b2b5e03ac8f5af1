#pragma once
// The component registry: what a form designer's palette would list. Each
// entry names its page (or, for actions, its category) and its class, can
// make an instance of it, and may carry a palette image (24 x 24 pixels,
// 24 bits, named after the class in capitals). The libraries register
// their entries in a fixed order; "wordloom dev registry" prints them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv::tk {

class TComponent;

struct TRegistryEntry {
  UString Page;       // palette page, or the action category
  bool IsAction = false;
  UString ClassName;
  // A new instance (owned by AOwner when it is a component).
  std::function<std::shared_ptr<void>(TComponent* AOwner)> Create;
  // The palette image's name ("TQMVWRITER") and its bytes, a 24 x 24
  // bitmap file of 24 bits a pixel; empty for none.
  UString ImageName;
  std::string Image;
};

class TComponentRegistry {
 public:
  static TComponentRegistry& Global();
  void Add(TRegistryEntry AEntry);
  const std::vector<TRegistryEntry>& Entries() const { return FEntries; }
  // The entries of one page or category, in order.
  std::vector<const TRegistryEntry*> OnPage(const UString& APage) const;
  const TRegistryEntry* Find(const UString& AClassName) const;
  void Clear() {
    FEntries.clear();
    FImages.clear();
  }
  // A palette image of a class the palette does not list.
  void AddImage(std::pair<UString, std::string> AImage);
  // The image of that name, from an entry or standalone; empty for none.
  std::string ImageOf(const UString& AName) const;
  // A 24 x 24, 24-bit bitmap file: AFrame around, AFill inside, and a bar
  // of AMark across the middle (palette pictures of our own).
  static std::string PaletteBitmap(uint32_t AFrame, uint32_t AFill, uint32_t AMark);

 private:
  std::vector<TRegistryEntry> FEntries;
  std::vector<std::pair<UString, std::string>> FImages;
};

}  // namespace qmv::tk
