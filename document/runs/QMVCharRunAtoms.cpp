// Atom runs: tab, break, graphic, picture, note mark. Each stores its one
// character directly at construction (an atom is not an edit, so document
// protection never leaves it without its character).
#include <memory>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVNumUtils.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"

namespace qmv {

TQMVCharRunTab::TQMVCharRunTab(TQMVCharRuns* AParent) : TQMVCharRun(AParent, nullptr) { FText = u"\t"; }

TQMVCharRunBreak::TQMVCharRunBreak(TQMVCharRuns* AParent, TQMVCharRunBreakType ABreakType)
    : TQMVCharRun(AParent, nullptr), FBreakType(ABreakType) {
  // The count-and-character form is needed: a bare u"\0" literal would convert to an empty string,
  // Len would be 0 and the break would own no paragraph position.
  FText = UString(1, u'\0');
}

// A source of another kind passes on only its base part, and this break keeps its own type and id.
void TQMVCharRunBreak::Assign(const TQMVCharRun& CR) {
  AssignBase(CR);
  if (const auto* b = dynamic_cast<const TQMVCharRunBreak*>(&CR)) {
    FBreakType = b->FBreakType;
    FId = b->FId;
  }
  // Comes last because the copied text may differ in length, which shifts the start positions of
  // the runs behind this one.
  if (FParent) FParent->Reindex();
}

// ---- graphic -----------------------------------------------------------------

TQMVCharRunGraphic::TQMVCharRunGraphic(TQMVCharRuns* AParent, std::unique_ptr<TQMVGraphicObj> AGraphic)
    : TQMVCharRun(AParent, nullptr), FGraphic(std::move(AGraphic)) {
  FText = u"\b";
}

// Defined here because the header only forward-declares the graphic class, and unique_ptr needs
// the complete type to delete it.
TQMVCharRunGraphic::~TQMVCharRunGraphic() = default;

std::unique_ptr<TQMVGraphicObj> TQMVCharRunGraphic::TakeGraphic() {
  // The back-pointer is cleared only if it names this run, so an object already claimed by another
  // owner keeps that owner.
  if (FGraphic && FGraphic->Owner() == this) FGraphic->SetOwner(nullptr);
  return std::move(FGraphic);
}

void TQMVCharRunGraphic::Assign(const TQMVCharRun& CR) {
  AssignBase(CR);
  const auto* g = dynamic_cast<const TQMVCharRunGraphic*>(&CR);
  if (g && g->FGraphic) {
    // The object list's copy registers shape types and pictures (barcode
    // canvases included) in this document's stores.
    const TQMVRootData* root = RootData();
    // A temporary list that only borrows CR's graphic, which is taken out again after the copy
    // because CR still owns it.
    TQMVGraphicObjList source(nullptr, nullptr, false);
    source.Add(g->FGraphic.get());
    TQMVGraphicObjList copy(root ? root->GetPictures() : nullptr, root ? root->GetShapeTypes() : nullptr, true);
    copy.Assign(source);
    source.Snatch(g->FGraphic.get());
    std::unique_ptr<TQMVGraphicObj> obj;
    if (copy.Count() > 0) {
      obj.reset(copy.Items(0));
      // Until this call both obj and the copy list hold the object; taking it out of the list
      // leaves obj as the single owner.
      copy.Snatch(obj.get());
      obj->SetOwner(this);
    }
    // The previous graphic is freed only here, once the copy has been made.
    FGraphic = std::move(obj);
    FFullWidth = g->FFullWidth;
  }
  if (FParent) FParent->Reindex();
}

// ---- picture -----------------------------------------------------------------

TQMVCharRunPicture::TQMVCharRunPicture(TQMVCharRuns* AParent, TStream* AStream, TQMVPictureType APictType)
    : TQMVCharRun(AParent, nullptr),
      FOrigdata(std::make_unique<TMemoryStream>()),
      FBitmap(QMVCreate<TQMVBitmap>()) {
  FText = u"\b";
  if (AStream) {
    FOrigType = APictType;
    AStream->SetPosition(0);
    FBitmap->LoadFromStream(*AStream, APictType);
    // Decoding has moved the stream position, so it is rewound before the raw bytes are copied.
    AStream->SetPosition(0);
    FOrigdata->CopyFrom(*AStream, 0);
    FOrigdata->SetPosition(0);
  }
}

TQMVCharRunPicture::~TQMVCharRunPicture() = default;

void TQMVCharRunPicture::Assign(const TQMVCharRun& CR) {
  AssignBase(CR);
  if (const auto* p = dynamic_cast<const TQMVCharRunPicture*>(&CR)) FBitmap->Assign(*p->FBitmap);
  if (FParent) FParent->Reindex();
}

void TQMVCharRunPicture::SavePictToFile(const UString& AFilename) const {
  WriteFileBytes(ToUtf8(AFilename), FOrigdata->Bytes());
}

// ---- note marks ----------------------------------------------------------------

TQMVCharRunFootnote::TQMVCharRunFootnote(TQMVCharRuns* AParent) : TQMVCharRun(AParent, nullptr) { FText = u"0"; }

// The stored text stays "0", so the mark keeps its single position: FIndex 11 shows "12" while Len
// is still 1. Widening to 64 bits before adding 1 keeps the largest index from overflowing.
UString TQMVCharRunFootnote::GetText() const {
  if (!FFootnote) return u"?";
  return IntToStr(int64_t{FFootnote->FIndex} + 1);
}

UString TQMVCharRunFootnote::MarkText() const {
  // FIndex 3 gives 4, then "IV", shown as "iv". An endnote mark without a note falls through to
  // GetText and shows "?".
  if (FIsEndnote && FFootnote) return AnsiLowerCase(IntToRoman(FFootnote->FIndex + 1));
  return GetText();
}

}  // namespace qmv
