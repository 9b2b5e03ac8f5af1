// The component registry as the palette shows it: pages, the action
// category, palette images, and every entry made through its creator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls/VclFixture.h"
#include "vcl/ui/actions/QMVActionBases.h"
#include "vcl/ui/registry/QMVRegister.h"

namespace qmv {
namespace {

// Fills a component registry through the registration calls and checks what a palette would get
// from it: the class names on each page in their order, the bitmaps, and an object made by every
// entry. Classes turns a page into names that can be compared with a list, and Le32 reads the
// sizes in a bitmap's header.
std::vector<std::string> Classes(const tk::TComponentRegistry& R, const char16_t* Page) {
  std::vector<std::string> out;
  for (const tk::TRegistryEntry* e : R.OnPage(Page)) out.push_back(ToUtf8(e->ClassName));
  return out;
}

// Reads four bytes with the lowest first: 18 00 00 00 in hex gives 24. At + 3 must lie inside S,
// and the cast keeps bytes above 127 from turning negative.
uint32_t Le32(const std::string& S, size_t At) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(S[At + static_cast<size_t>(i)]);
  return v;
}

TEST(Registry, PagesCategoryImagesAndCreation) {
  wltest::VclApp t;
  tk::TComponentRegistry r;
  QMVRegisterComponents(r);
  QMVRegisterRibbon(r);
  QMVRegisterComponents(r);  // again: the entries stay once each
  EXPECT_EQ(Classes(r, u"QMV"), (std::vector<std::string>{"TWordloomVcl", "TQMVReportVcl", "TQMVPreviewVcl",
                                                          "TQMVPrintVcl", "TQMVWriter", "TQMVActionList",
                                                          "TQMVRibbon"}));
  EXPECT_EQ(Classes(r, u"QMV Controls"),
            (std::vector<std::string>{"TQMVColorPicker", "TQMVColorPickerDropDown", "TQMVColorComboBox",
                                      "TQMVCellBorderPicker", "TQMVCellBorderStylePicker"}));
  const auto actions = Classes(r, u"QMV Actions");
  ASSERT_EQ(actions.size(), 71u);
  EXPECT_EQ(actions.front(), "TQMVActionFileOpen");
  EXPECT_EQ(actions[42], "TQMVActionRevReviewingPane");
  EXPECT_EQ(actions.back(), "TQMVActionFontProps");
  for (const char* base : {"TQMVActionBase", "TQMVAction", "TQMVActionCmd", "TQMVActionCmdToggle",
                           "TQMVActionCmdPopup", "TQMVActionColorDialog", "TQMVActionListBase", "TQMVWritePDF"})
    EXPECT_EQ(r.Find(U8(base)), nullptr) << base;

  // Six palette images, 24 x 24 at 24 bits; no other entry has one.
  for (const char* name : {"TQMVPREVIEWVCL", "TQMVPRINTVCL", "TQMVREPORTVCL", "TQMVWRITEPDF", "TQMVWRITER",
                           "TWORDLOOMVCL"}) {
    const std::string bmp = r.ImageOf(U8(name));
    ASSERT_GE(bmp.size(), 54u) << name;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 18), 24u);
    EXPECT_EQ(Le32(bmp, 22), 24u);
    EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 24);
    // A row takes 24 * 3 = 72 bytes, a multiple of 4, so it needs no padding: 54 + 1728 = 1782
    // bytes with the headers.
    EXPECT_EQ(bmp.size(), 54u + 24 * 24 * 3);
  }
  int withImage = 0;
  for (const tk::TRegistryEntry& e : r.Entries()) withImage += e.Image.empty() ? 0 : 1;
  // Six images but five entries with one, because TQMVWritePDF has an image and is not registered.
  EXPECT_EQ(withImage, 5);

  // Each entry makes its class, owned or not.
  tk::TComponent owner(nullptr);
  for (const tk::TRegistryEntry& e : r.Entries()) {
    SCOPED_TRACE(ToUtf8(e.ClassName));
    std::shared_ptr<void> made = e.Create(&owner);
    EXPECT_TRUE(made);
    if (e.IsAction) {
      // A cast from void is not checked, so IsAction may be set only where Create returns a
      // TQMVAction.
      auto* a = static_cast<TQMVAction*>(made.get());
      EXPECT_FALSE(a->Caption().empty());
    }
  }
  for (const tk::TRegistryEntry& e : r.Entries()) EXPECT_TRUE(e.Create(nullptr)) << ToUtf8(e.ClassName);
}

}  // namespace
}  // namespace qmv
