/*
 * Keeps component entries and standalone palette images in two vectors, looked up by linear search
 * on exact names. Adding a name that is already present overwrites its slot, so registration order
 * survives a second registration. Image lookup tries the entries before the standalone images. The
 * bitmap builder is independent of both lists: it writes a complete BMP file into a string that
 * can then be stored as an image.
 */
#include "toolkit/core/QMVRegistry.h"

namespace qmv::tk {

TComponentRegistry& TComponentRegistry::Global() {
  static TComponentRegistry R;
  return R;
}

void TComponentRegistry::Add(TRegistryEntry AEntry) {
  // Registering a class again replaces its entry in place.
  for (TRegistryEntry& E : FEntries)
    if (E.ClassName == AEntry.ClassName) {
      E = std::move(AEntry);
      return;
    }
  FEntries.push_back(std::move(AEntry));
}

// The pointers lead into FEntries, so a later Add or Clear can leave them dangling; use them
// before the registry changes. Find has the same limit.
std::vector<const TRegistryEntry*> TComponentRegistry::OnPage(const UString& APage) const {
  std::vector<const TRegistryEntry*> Out;
  for (const TRegistryEntry& E : FEntries)
    if (E.Page == APage) Out.push_back(&E);
  return Out;
}

void TComponentRegistry::AddImage(std::pair<UString, std::string> AImage) {
  for (auto& I : FImages)
    if (I.first == AImage.first) {
      I = std::move(AImage);
      return;
    }
  FImages.push_back(std::move(AImage));
}

std::string TComponentRegistry::ImageOf(const UString& AName) const {
  for (const TRegistryEntry& E : FEntries)
    if (E.ImageName == AName) return E.Image;
  for (const auto& I : FImages)
    if (I.first == AName) return I.second;
  return std::string();
}

const TRegistryEntry* TComponentRegistry::Find(const UString& AClassName) const {
  for (const TRegistryEntry& E : FEntries)
    if (E.ClassName == AClassName) return &E;
  return nullptr;
}

namespace {
// Lowest byte first, as BMP needs on any host: 54 becomes 36 00 00 00 in hex.
void Put32(std::string& S, uint32_t V) {
  for (int i = 0; i < 4; ++i) S.push_back(static_cast<char>((V >> (8 * i)) & 0xFF));
}
void Put16(std::string& S, uint16_t V) {
  S.push_back(static_cast<char>(V & 0xFF));
  S.push_back(static_cast<char>(V >> 8));
}
}  // namespace

std::string TComponentRegistry::PaletteBitmap(uint32_t AFrame, uint32_t AFill, uint32_t AMark) {
  constexpr int N = 24, Row = N * 3;  // 72 bytes: rows need no padding
  std::string S = "BM";
  // The whole file: 54 bytes of headers (14 + 40) and 72 * 24 of pixels, 1782 in all.
  Put32(S, 54 + Row * N);
  Put32(S, 0);
  Put32(S, 54);
  Put32(S, 40);
  Put32(S, N);
  Put32(S, N);
  Put16(S, 1);
  Put16(S, 24);
  Put32(S, 0);
  Put32(S, Row * N);
  Put32(S, 2835);
  Put32(S, 2835);
  Put32(S, 0);
  Put32(S, 0);
  for (int y = N - 1; y >= 0; --y)  // bottom-up rows, blue first
    for (int x = 0; x < N; ++x) {
      // The frame is two pixels wide; the bar fills rows 10 to 13 and columns 5 to 18.
      const bool Edge = x < 2 || y < 2 || x >= N - 2 || y >= N - 2;
      const bool Mark = !Edge && y >= 10 && y < 14 && x >= 5 && x < 19;
      const uint32_t C = Edge ? AFrame : Mark ? AMark : AFill;
      S.push_back(static_cast<char>(C & 0xFF));
      S.push_back(static_cast<char>((C >> 8) & 0xFF));
      S.push_back(static_cast<char>((C >> 16) & 0xFF));
    }
  return S;
}

}  // namespace qmv::tk
