/*
 * Sets up, shares and tears down the tables that a document's text depends on: styles, numbering,
 * bookmarks, pictures, page setup and the root data. A document built without a parent is the
 * master and owns them; a sub-document copies the parent's pointers, so its parent must outlive
 * it. Both then build their own paragraph list on the shared root data, and that list reports
 * changed paragraphs back and asks for the text width through callbacks. Clearing and destruction
 * take the paragraphs first and the tables after them. Field updating walks the same list, going
 * down into table cells.
 */
#include "document/editor/QMVLogDocument.h"

#include "document/paragraphs/QMVLogPara.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVFormulaIntf.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/text/QMVCodePage1252.h"

namespace qmv {

// Declared in the order the master creates them; freed explicitly in the
// documented order by the destructor.
struct TQMVLogDocument::TOwnedTables {
  // If the constructor throws partway, members go in reverse of this order, so the root data,
  // which is given pointers to most of the others, goes first.
  std::unique_ptr<TQMVDOP> DOP;
  std::unique_ptr<TQMVSEP> SEP;
  std::unique_ptr<TQMVHyperlinks> Hyperlinks;
  std::unique_ptr<TQMVNumberings> Numberings;
  std::unique_ptr<TQMVStyles> Styles;
  std::unique_ptr<TQMVBookmarks> Bookmarks;
  std::unique_ptr<TQMVPermissions> Permissions;
  std::unique_ptr<TQMVComments> Comments;
  std::unique_ptr<TQMVPictures> Pictures;
  std::unique_ptr<TQMVShapeTypes> ShapeTypes;
  std::unique_ptr<TQMVRootData> Root;
};

namespace {

constexpr double A4WidthMM = 210;
constexpr double A4HeightMM = 297;

// An inch is 25.4 mm or 72 points, so the A4 width of 210 mm gives about 595.28 points and the
// height of 297 mm about 841.89.
double MMToPoints(double AMM) { return AMM / 25.4 * 72; }

}  // namespace

TQMVLogDocument::TQMVLogDocument(TQMVErrorManager* AErrors, TQMVLogDocument* AParentDoc)
    : FParentDoc(AParentDoc), FErrors(AErrors) {
  if (!AParentDoc) {
    FOwned = std::make_unique<TOwnedTables>();
    TOwnedTables& O = *FOwned;
    O.DOP = std::make_unique<TQMVDOP>();
    // The section properties are given the DOP pointer, so the DOP has to exist by now.
    O.SEP = std::make_unique<TQMVSEP>(nullptr, O.DOP.get());
    TQMVSEP& S = *O.SEP;
    S.SetMargLeft(QMVDefaultPageMargin);
    S.SetMargTop(QMVDefaultPageMargin);
    S.SetMargRight(QMVDefaultPageMargin);
    S.SetMargBottom(QMVDefaultPageMargin);
    S.SetMargHeader(QMVDefaultHeaderFooterMargin);
    S.SetMargFooter(QMVDefaultHeaderFooterMargin);
    S.SetLandscape(false);
    double W = 0, H = 0;
    // The paper size hook is optional. W and H start at 0, so a hook that leaves them alone also
    // ends in the A4 fallback. The test is written as !(W > 0) so that a NaN fails it too, and one
    // bad value replaces both: 200 by 0 becomes 210 by 297, not a mix.
    if (QMVPrinterPaperSize) QMVPrinterPaperSize(W, H);
    if (!(W > 0) || !(H > 0)) {
      W = A4WidthMM;
      H = A4HeightMM;
    }
    S.SetPageWidth(MMToPoints(W));
    S.SetPageHeight(MMToPoints(H));
    O.Hyperlinks = std::make_unique<TQMVHyperlinks>();
    O.Numberings = std::make_unique<TQMVNumberings>();
    O.Styles = std::make_unique<TQMVStyles>();
    O.Styles->SetNumberings(O.Numberings.get());  // declared first: outlives the styles
    O.Styles->GetMasterPAP().SetDefault(false);
    O.Bookmarks = std::make_unique<TQMVBookmarks>();
    O.Permissions = std::make_unique<TQMVPermissions>();
    O.Comments = std::make_unique<TQMVComments>();
    O.Pictures = std::make_unique<TQMVPictures>();
    O.ShapeTypes = std::make_unique<TQMVShapeTypes>();
    // Created last because it takes raw pointers to the tables above.
    O.Root = std::make_unique<TQMVRootData>(&O.Styles->GetMasterTAP(), &O.Styles->GetMasterPAP(),
                                            &O.Styles->GetMasterCHP(), O.SEP.get(), O.Hyperlinks.get(),
                                            O.Numberings.get(), O.Bookmarks.get(), O.Styles.get(),
                                            O.Pictures.get(), O.ShapeTypes.get(), AErrors);
    // Plain pointers are filled in for master and sub-document alike, so the other methods reach a
    // table the same way whoever owns it.
    FDOP = O.DOP.get();
    FSEP = O.SEP.get();
    FHyperlinks = O.Hyperlinks.get();
    FNumberings = O.Numberings.get();
    FStyles = O.Styles.get();
    FBookmarks = O.Bookmarks.get();
    FPermissions = O.Permissions.get();
    FComments = O.Comments.get();
    FPictures = O.Pictures.get();
    FShapeTypes = O.ShapeTypes.get();
    FParaManager = O.Root.get();
  } else {
    FDOP = AParentDoc->FDOP;
    FSEP = AParentDoc->FSEP;
    FHyperlinks = AParentDoc->FHyperlinks;
    FNumberings = AParentDoc->FNumberings;
    FStyles = AParentDoc->FStyles;
    FBookmarks = AParentDoc->FBookmarks;
    FPermissions = AParentDoc->FPermissions;
    FComments = AParentDoc->FComments;
    FPictures = AParentDoc->FPictures;
    FShapeTypes = AParentDoc->FShapeTypes;
    FParaManager = AParentDoc->FParaManager;
  }
  FParaManager->SetDOP(FDOP);
  FLogParas = std::make_unique<TQMVLogParas>(this, FParaManager);
  // Both callbacks capture this document, which also owns the list that holds them. The width is
  // worked out on each call, so a later change of page size or margins is picked up.
  FLogParas->OnDirtyPara = [this](TQMVLogPara* APara) { DirtyPara(APara); };
  FLogParas->OnParentWidth = [this]() { return Width(); };
  BindDeleteCR();
}

TQMVLogDocument::~TQMVLogDocument() {
  // The handler captures this document, so the master takes it out of the root data before its
  // paragraphs are freed.
  UnbindDeleteCR();
  FLogParas.reset();
  // A sub-document has only borrowed pointers and is done once its own paragraphs are gone.
  if (!FOwned) return;
  TOwnedTables& O = *FOwned;
  O.SEP.reset();
  O.DOP.reset();
  O.Hyperlinks.reset();
  O.Numberings.reset();
  O.Bookmarks.reset();
  O.Permissions.reset();
  O.Comments.reset();
  O.Styles.reset();
  O.ShapeTypes.reset();
  O.Root.reset();
  O.Pictures.reset();
}

// The root data is shared and this sets one handler on it. If a sub-document bound itself here, it
// would displace the master's handler, hence the check.
void TQMVLogDocument::BindDeleteCR() {
  if (IsMaster()) FParaManager->SetDeleteCREvent([this](void* ASender) { DeleteCR(ASender); });
}

// The same check keeps a sub-document that is cleared or destroyed from dropping the master's
// handler.
void TQMVLogDocument::UnbindDeleteCR() {
  if (IsMaster()) FParaManager->SetDeleteCREvent(nullptr);
}

TQMVCHP& TQMVLogDocument::MasterCHP() const { return FStyles->GetMasterCHP(); }
TQMVPAP& TQMVLogDocument::MasterPAP() const { return FStyles->GetMasterPAP(); }
TQMVCHPX* TQMVLogDocument::TempCHPX() const { return FParaManager->GetTempCHPX(); }
TQMVPAPX* TQMVLogDocument::TempPAPX() const { return FParaManager->GetTempPAPX(); }

std::string TQMVLogDocument::FileTextAnsi() const { return ToCp1252(FileText()); }

void TQMVLogDocument::SetFileTextAnsi(std::string_view AText) { SetFileText(FromCp1252(AText)); }

void TQMVLogDocument::DirtyPara(TQMVLogPara* APara) {
  // The list stops growing at 4096 entries, and the flag then records that it is incomplete. Only
  // the last entry is compared, which absorbs repeated edits to one paragraph but still lets
  // duplicates in: changes to A, A, B, A are stored as A, B, A.
  if (FDirtyParas.size() >= 4096) FDirtyParasLost = true;
  else if (FDirtyParas.empty() || FDirtyParas.back() != APara) FDirtyParas.push_back(APara);
  SetDirty(true);
}

double TQMVLogDocument::Width() const { return FSEP->GetClientWidth(); }

void TQMVLogDocument::DeleteCR(void*) {}

// The delete handler is off while the paragraphs go and is bound again straight after. The tables
// are emptied in place, not recreated, so the pointers held by sub-documents and the root data
// stay valid.
void TQMVLogDocument::Clear() {
  UnbindDeleteCR();
  FLogParas->Clear();
  BindDeleteCR();
  if (!IsMaster()) return;  // the shared tables are the master's to clear
  FStyles->Clear();
  // Assigning an empty set keeps the object itself, which the styles and the root data point to.
  FNumberings->Assign(TQMVNumberings());
  FBookmarks->Clear();
  FPermissions->Clear();
  FComments->Clear();
  // The store has no bulk clear; with the body gone nothing uses a picture.
  for (int I = FPictures->Count() - 1; I >= 0; --I) FPictures->Remove(FPictures->Items(I));
  FHyperlinks->Clear();
  FDOP->Clear();
}

// --- iterator slots ---

TQMVLogPara* TQMVLogDocument::FirstPara() { return FLogParas->First(); }
TQMVLogPara* TQMVLogDocument::LastPara() { return FLogParas->Last(); }
// Null in gives null out, so the result of one step can be passed to the next without a check.
TQMVLogPara* TQMVLogDocument::NextPara(TQMVLogParaItem* AItem) { return AItem ? FLogParas->Next(AItem) : nullptr; }
TQMVLogPara* TQMVLogDocument::PrevPara(TQMVLogParaItem* AItem) { return AItem ? FLogParas->Prev(AItem) : nullptr; }

// --- fields ---

void TQMVLogDocument::UpdateFields(const TQMVDateSettings& ASettings) {
  // Held for the whole update so that formula fields can be evaluated; freed
  // however the update ends.
  TQMVErrorManager LocalErrors;
  // LocalErrors stands in when the document has no error manager. It is declared before Manager
  // and so is destroyed after it.
  std::unique_ptr<TXc12Manager> Manager = QMVCreateFormulaManager(FErrors ? *FErrors : LocalErrors);
  UpdateFieldsIn(*FLogParas, ASettings);
}

// Anything that is not a paragraph is handled through its cell lists, each by a recursive call, so
// fields in nested tables are reached at any depth.
void TQMVLogDocument::UpdateFieldsIn(TQMVLogParas& AParas, const TQMVDateSettings& ASettings) {
  for (int I = 0; I < AParas.Count(); ++I) {
    TQMVLogParaItem* Item = AParas.Items(I);
    if (Item->Type_() != alptPara) {
      TQMVLogParas::ForEachCellList(*Item, [&](TQMVLogParas& ACell) { UpdateFieldsIn(ACell, ASettings); });
      continue;
    }
    auto* P = static_cast<TQMVLogPara*>(Item);
    for (int R = 0; R < P->Count(); ++R) {
      auto* Run = dynamic_cast<TQMVCharRunSimpleField*>(P->GetItems(R));
      // A field shown over several runs is updated once, in its first run;
      // its continuation runs go, so the new text is not repeated.
      if (!Run || !Run->SimpField() || Run->SimpField()->Locked()) continue;
      const auto* Before = R > 0 ? dynamic_cast<TQMVCharRunSimpleField*>(P->GetItems(R - 1)) : nullptr;
      if (Before && Before->SimpField() == Run->SimpField()) continue;
      const TQMVSimpleField& Field = *Run->SimpField();
      UString Text = Field.AsText(ASettings);
      // For a date field the text from AsText is replaced by Date() formatted with the caller's
      // settings.
      if (Field.Type_() == asftDate) Text = DateToStr(Date(), ASettings);
      Run->DeleteText();
      Run->SetText(Text);
    }
  }
}

}  // namespace qmv
