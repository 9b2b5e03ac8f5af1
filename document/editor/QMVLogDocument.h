#pragma once
// The document body together with the tables the whole document shares:
// section and document settings, styles, numbering definitions, hyperlinks,
// bookmarks, permissions, comments, pictures, shape types and the
// per-document context (root data) that hands them to every paragraph, run
// and table. The document editor derives from it.
//
// Design:
// - A master (no parent) creates and owns every shared table. A sub-document
//   (header, footer, note area, text box) refers to its master's tables and
//   never frees them; only its body is its own.
// - The style sheet starts empty: the built-in default styles are XML, and
//   reading XML belongs to a higher layer, so the components that create a
//   document load them through the DOCX layer's default-styles reader.
// - The root data's run-deletion event is shared by the master and all its
//   sub-documents, so only the master binds and unbinds it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/paragraphs/QMVLogParaItem.h"
#include "document/paragraphs/QMVLogParas.h"
#include "platform/text/QMVDateText.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVErrorManager;
class TQMVSEP;
class TQMVDOP;
class TQMVRootData;
class TQMVHyperlinks;
class TQMVNumberings;
class TQMVStyles;
class TQMVBookmarks;
class TQMVPermissions;
class TQMVComments;
class TQMVPictures;
class TQMVShapeTypes;
class TQMVCHP;
class TQMVPAP;
class TQMVCHPX;
class TQMVPAPX;

// The default page margins (2.5 cm) and header and footer distances (1.25 cm), points.
inline constexpr double QMVDefaultPageMargin = 70.86614173228347;
inline constexpr double QMVDefaultHeaderFooterMargin = 35.43307086614173;

class TQMVLogDocument : public TQMVLogParaIterator {
 public:
  // A master when AParentDoc is null, else a sub-document of AParentDoc,
  // which must outlive it. AErrors (not owned; may be null) is kept as given.
  TQMVLogDocument(TQMVErrorManager* AErrors, TQMVLogDocument* AParentDoc);
  // Frees the body and, for a master only, the shared tables.
  ~TQMVLogDocument() override;

  TQMVLogDocument* ParentDoc() const { return FParentDoc; }
  bool IsMaster() const { return FParentDoc == nullptr; }
  const UString& Name() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  TQMVErrorManager* Errors() const { return FErrors; }
  TQMVLogParas& Paras() const { return *FLogParas; }
  TQMVRootData* ParaManager() const { return FParaManager; }
  TQMVSEP* SEP() const { return FSEP; }
  TQMVDOP* DOP() const { return FDOP; }
  TQMVHyperlinks* Hyperlinks() const { return FHyperlinks; }
  TQMVNumberings* Numberings() const { return FNumberings; }
  TQMVStyles* Styles() const { return FStyles; }
  TQMVBookmarks* Bookmarks() const { return FBookmarks; }
  TQMVPermissions* Permissions() const { return FPermissions; }
  TQMVComments* Comments() const { return FComments; }
  TQMVPictures* Pictures() const { return FPictures; }
  TQMVShapeTypes* ShapeTypes() const { return FShapeTypes; }
  TQMVCHP& MasterCHP() const;
  TQMVPAP& MasterPAP() const;
  TQMVCHPX* TempCHPX() const;
  TQMVPAPX* TempPAPX() const;

  // --- the body as text (the body's own text forms) ---
  // The items' plain texts joined by CR LF; setting it leaves one paragraph.
  UString PlainText() const { return FLogParas->GetPlainText(); }
  void SetPlainText(const UString& AText) { FLogParas->SetPlainText(AText); }
  // Every item's file text followed by CR LF; setting it rebuilds the body
  // with a paragraph per line (CR, LF or CR LF) and tab runs for TAB.
  UString FileText() const { return FLogParas->GetFileText(); }
  void SetFileText(const UString& AText) { FLogParas->SetFileText(AText); }
  // FileText in the ANSI code page (Windows-1252): characters it cannot hold
  // become '?', so callers that must not lose text write FileText as UTF-8.
  std::string FileTextAnsi() const;
  void SetFileTextAnsi(std::string_view AText);

  bool Dirty() const { return FDirty; }
  virtual void SetDirty(bool AValue) {  // slot 14
    FDirty = AValue;
    if (AValue) ++FChanges;
  }
  // For layout that redoes only what changed: a count of every change, and
  // the paragraphs (body and cells) that reported a change of their own
  // since ForgetDirtyParas. The list may name paragraphs freed since: compare
  // only. Past a few thousand it stops growing and DirtyParasLost says so.
  uint64_t Changes() const { return FChanges; }
  const std::vector<const TQMVLogPara*>& DirtyParas() const { return FDirtyParas; }
  bool DirtyParasLost() const { return FDirtyParasLost; }
  void ForgetDirtyParas() {
    FDirtyParas.clear();
    FDirtyParasLost = false;
  }
  // Empties the body; a master also empties its shared tables (the page
  // settings stay). Slot 15.
  virtual void Clear();

  // Recomputes the text of every simple field of the body, tables included;
  // locked fields keep theirs. Passes on the fields' exceptions.
  void UpdateFields(const TQMVDateSettings& ASettings = TQMVDateSettings::Default());

  // --- iterator slots ---
  TQMVLogPara* FirstPara() override;
  TQMVLogPara* LastPara() override;
  TQMVLogPara* NextPara(TQMVLogParaItem* AItem) override;
  TQMVLogPara* PrevPara(TQMVLogParaItem* AItem) override;
  TQMVLogPara* NextRow(TQMVLogParaItem* AItem) override { return NextPara(AItem); }
  TQMVLogPara* PrevRow(TQMVLogParaItem* AItem) override { return PrevPara(AItem); }
  TQMVTableCell* NextCell() override { return nullptr; }
  TQMVTableCell* PrevCell() override { return nullptr; }
  TQMVTableCell* NextCellDown() override { return nullptr; }
  TQMVTableCell* NextCellUp() override { return nullptr; }
  TQMVTableCell* NextCellLeft() override { return nullptr; }
  TQMVTableCell* NextCellRight() override { return nullptr; }

 protected:
  // The body's callbacks.
  void DirtyPara(TQMVLogPara* APara);
  double Width() const;
  virtual void DeleteCR(void* ASender);

 private:
  void BindDeleteCR();
  void UnbindDeleteCR();
  void UpdateFieldsIn(TQMVLogParas& AParas, const TQMVDateSettings& ASettings);

  TQMVLogDocument* FParentDoc;
  UString FName;
  TQMVErrorManager* FErrors;
  std::unique_ptr<TQMVLogParas> FLogParas;

  // What the document works with: its own tables (master) or its master's.
  TQMVSEP* FSEP = nullptr;
  TQMVDOP* FDOP = nullptr;
  bool FDirty = false;
  uint64_t FChanges = 0;
  std::vector<const TQMVLogPara*> FDirtyParas;
  bool FDirtyParasLost = false;
  TQMVRootData* FParaManager = nullptr;
  TQMVHyperlinks* FHyperlinks = nullptr;
  TQMVNumberings* FNumberings = nullptr;
  TQMVStyles* FStyles = nullptr;
  TQMVBookmarks* FBookmarks = nullptr;
  TQMVPermissions* FPermissions = nullptr;
  TQMVComments* FComments = nullptr;
  TQMVPictures* FPictures = nullptr;
  TQMVShapeTypes* FShapeTypes = nullptr;

  // The master's ownership of them; empty in a sub-document.
  struct TOwnedTables;
  std::unique_ptr<TOwnedTables> FOwned;
};

}  // namespace qmv
