/*
 * Fills a component registry with one entry for each class the host can place or run. Two macros
 * turn a class into an entry: they spell its name from the type itself and attach a maker, a
 * function the registry can call later to build an object behind an untyped shared handle. Which
 * maker is used decides who frees the object. Nothing is constructed while registering, apart from
 * the palette bitmaps, which are drawn at once.
 */
#include "vcl/ui/registry/QMVRegister.h"

#include "component/QMVWordloom.h"
#include "vcl/QMVPrintVcl.h"
#include "vcl/QMVReportVcl.h"
#include "vcl/printing/QMVPreviewVcl.h"
#include "vcl/ui/actions/QMVDocActions.h"
#include "vcl/ui/colours/QMVBorderPickers.h"
#include "vcl/ui/colours/QMVColorPicker.h"
#include "vcl/ui/colours/QMVComboBoxes.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/writer/QMVWriter.h"

namespace qmv {

namespace {

// For classes whose constructor takes an owner. Both branches return the same handle type, so a
// caller need not know which one ran, but the lifetime differs with AOwner.
template <class T>
std::shared_ptr<void> MakeComponent(tk::TComponent* AOwner) {
  // An owned component is freed by its owner; the handle must not free it too.
  T* C = new T(AOwner);
  // Copies of this handle do not keep the object alive: once the owner has freed it, the pointer
  // inside is stale.
  if (AOwner) return std::shared_ptr<void>(C, [](void*) {});
  // With no owner the last handle frees the object. The deleter casts back to T because deleting
  // through a void pointer is undefined.
  return std::shared_ptr<void>(C, [](void* P) { delete static_cast<T*>(P); });
}

// For classes built without arguments. The owner is ignored, so the object lives exactly as long
// as its handles, even when an owner was passed.
template <class T>
std::shared_ptr<void> MakePlain(tk::TComponent*) {
  return std::make_shared<T>();
}

// The registered name is the class token as a UTF-16 string, so renaming a class also renames its
// entry. Image is expanded twice, for the name and for the bitmap: a Palette call written there
// runs twice and has to give the same pair both times.
#define QMV_ENTRY(Page, Class, Maker, Image) \
  tk::TRegistryEntry { Page, false, u## #Class, Maker<Class>, Image.first, Image.second }
// The flag is true here and false in QMV_ENTRY, and the first field holds a category instead of a
// page. Each class named here must have a constructor that takes an owner.
#define QMV_ACTION(Class) \
  tk::TRegistryEntry { u"QMV Actions", true, u## #Class, MakeComponent<Class>, UString(), std::string() }

using TImage = std::pair<UString, std::string>;
const TImage NoImage{};
// Keeps the image name and its bitmap together as one pair. The first colour is the same for every
// image; the entries differ in fill and mark.
TImage Palette(const char16_t* AName, uint32_t AFill, uint32_t AMark) {
  return {AName, tk::TComponentRegistry::PaletteBitmap(0x2A579A, AFill, AMark)};
}

}  // namespace

// The maker named in an entry must fit the class's constructor: MakeComponent passes an owner,
// MakePlain passes nothing. A wrong choice fails to compile if the class lacks that constructor.
void QMVRegisterComponents(tk::TComponentRegistry& R) {
  R.Add(QMV_ENTRY(u"QMV", TWordloomVcl, MakePlain, Palette(u"TWORDLOOMVCL", 0xFFFFFF, 0x2A579A)));
  R.Add(QMV_ENTRY(u"QMV", TQMVReportVcl, MakePlain, Palette(u"TQMVREPORTVCL", 0xFFFFFF, 0x3E6DB6)));
  R.Add(QMV_ENTRY(u"QMV", TQMVPreviewVcl, MakeComponent, Palette(u"TQMVPREVIEWVCL", 0xD5D5D5, 0xFFFFFF)));
  R.Add(QMV_ENTRY(u"QMV", TQMVPrintVcl, MakePlain, Palette(u"TQMVPRINTVCL", 0xF1F1F1, 0x666666)));
  R.Add(QMV_ENTRY(u"QMV", TQMVWriter, MakeComponent, Palette(u"TQMVWRITER", 0xFFFFFF, 0x000000)));
  R.Add(QMV_ENTRY(u"QMV", TQMVActionList, MakeComponent, NoImage));
  // The PDF writer has a palette image but is no entry of its own.
  R.AddImage(Palette(u"TQMVWRITEPDF", 0xFFFFFF, 0xC00000));

  R.Add(QMV_ENTRY(u"QMV Controls", TQMVColorPicker, MakeComponent, NoImage));
  R.Add(QMV_ENTRY(u"QMV Controls", TQMVColorPickerDropDown, MakeComponent, NoImage));
  R.Add(QMV_ENTRY(u"QMV Controls", TQMVColorComboBox, MakeComponent, NoImage));
  R.Add(QMV_ENTRY(u"QMV Controls", TQMVCellBorderPicker, MakeComponent, NoImage));
  R.Add(QMV_ENTRY(u"QMV Controls", TQMVCellBorderStylePicker, MakeComponent, NoImage));

  // E is a copy on purpose: the elements of an initializer list are const, so moving from a
  // reference to them would copy anyway. The copy can then be moved into the registry.
  for (tk::TRegistryEntry E : {
           QMV_ACTION(TQMVActionFileOpen),        QMV_ACTION(TQMVActionFontName),
           QMV_ACTION(TQMVActionFontSize),        QMV_ACTION(TQMVActionFontBold),
           QMV_ACTION(TQMVActionFontItalic),      QMV_ACTION(TQMVActionFontStrikeThrough),
           QMV_ACTION(TQMVActionFontUnderline),   QMV_ACTION(TQMVActionFontColor),
           QMV_ACTION(TQMVActionFontColorDialog), QMV_ACTION(TQMVActionFontSubscript),
           QMV_ACTION(TQMVActionFontSuperscript), QMV_ACTION(TQMVActionFontSizeInc),
           QMV_ACTION(TQMVActionFontSizeDec),     QMV_ACTION(TQMVActionEditCopy),
           QMV_ACTION(TQMVActionEditCut),         QMV_ACTION(TQMVActionEditPaste),
           QMV_ACTION(TQMVActionEditPasteSpecial), QMV_ACTION(TQMVActionParaBullet),
           QMV_ACTION(TQMVActionParaNumbering),   QMV_ACTION(TQMVActionParaMultilevelList),
           QMV_ACTION(TQMVActionParaIndentDec),   QMV_ACTION(TQMVActionParaIndentInc),
           QMV_ACTION(TQMVActionParaAlignLeft),   QMV_ACTION(TQMVActionParaAlignCenter),
           QMV_ACTION(TQMVActionParaAlignRight),  QMV_ACTION(TQMVActionParaAlignJustify),
           QMV_ACTION(TQMVActionParaLineSpacing), QMV_ACTION(TQMVActionParaColorDialog),
           QMV_ACTION(TQMVActionParaColor),       QMV_ACTION(TQMVActionFind),
           QMV_ACTION(TQMVActionFindNext),        QMV_ACTION(TQMVActionReplace),
           QMV_ACTION(TQMVActionInsertTable),     QMV_ACTION(TQMVActionInsertPicture),
           QMV_ACTION(TQMVActionBorders),         QMV_ACTION(TQMVActionParagraphProps),
           QMV_ACTION(TQMVActionStyles),          QMV_ACTION(TQMVActionTabs),
           QMV_ACTION(TQMVActionHyperlink),       QMV_ACTION(TQMVActionBookmarks),
           QMV_ACTION(TQMVActionTextBox),         QMV_ACTION(TQMVActionRevTrackChanges),
           QMV_ACTION(TQMVActionRevReviewingPane), QMV_ACTION(TQMVActionRevAcceptAll),
           QMV_ACTION(TQMVActionRevAccept),       QMV_ACTION(TQMVActionRevReject),
           QMV_ACTION(TQMVActionRevRejectAll),    QMV_ACTION(TQMVActionRevShowMarkup),
           QMV_ACTION(TQMVActionRevNext),         QMV_ACTION(TQMVActionRevPrevious),
           QMV_ACTION(TQMVActionShowDocStructure), QMV_ACTION(TQMVActionPrint),
           QMV_ACTION(TQMVActionPrintPreview),    QMV_ACTION(TQMVActionOptions),
           QMV_ACTION(TQMVActionEncrypt),         QMV_ACTION(TQMVActionSpellCheckAll),
           QMV_ACTION(TQMVActionSpellCheck),      QMV_ACTION(TQMVActionSpellCheckClear),
           QMV_ACTION(TQMVActionPageSetup),       QMV_ACTION(TQMVActionPageMargins),
           QMV_ACTION(TQMVActionPageOrientation), QMV_ACTION(TQMVActionPageSize),
           QMV_ACTION(TQMVActionLayoutPrint),     QMV_ACTION(TQMVActionLayoutWeb),
           QMV_ACTION(TQMVActionZoom),            QMV_ACTION(TQMVActionZoom100),
           QMV_ACTION(TQMVActionShowMargins),     QMV_ACTION(TQMVActionShowRuler),
           QMV_ACTION(TQMVActionMacroRecord),     QMV_ACTION(TQMVActionMacroPlay),
           QMV_ACTION(TQMVActionFontProps)})
    R.Add(std::move(E));
}

// Uses the page name "QMV" again, so the ribbon joins the components there instead of opening a
// page of its own.
void QMVRegisterRibbon(tk::TComponentRegistry& R) {
  R.Add(QMV_ENTRY(u"QMV", TQMVRibbon, MakeComponent, NoImage));
}

void QMVRegisterAll() {
  QMVRegisterComponents(tk::TComponentRegistry::Global());
  QMVRegisterRibbon(tk::TComponentRegistry::Global());
}

}  // namespace qmv
