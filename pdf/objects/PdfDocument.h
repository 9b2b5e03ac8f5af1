#pragma once
// TPdfDocument: root of the PDF engine. It owns the cross-reference table
// (and through it every indirect object), the trailer, the catalog, the
// pages tree, the information dictionary, fonts, XObjects, outlines and the
// optional security handler; it creates pages and the one canvas that paints
// into the current page, and saves everything as PDF 1.3 to 1.6 (optionally
// PDF/A-1), at once or page by page.
//
// Saving page by page: SaveToStreamDirectBegin, then SaveToStreamDirectPageFlush
// after each finished page (writes every object not marked save-at-the-end),
// then SaveToStreamDirectEnd. Pages nodes, fonts, annotations and the wrapped
// dictionaries wait for the end, since they change until then.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/objects/PdfInfo.h"
#include "pdf/objects/PdfObjects.h"
#include "pdf/objects/PdfXref.h"
#include "platform/QMVDateTime.h"
#include "platform/io/QMVStream.h"

namespace qmv {

class TPdfCanvas;
class TPdfPage;
class TPdfEncryption;
class TPdfFont;
class TPdfFontTrueType;
class TPdfStructTree;

enum TPDFPaperSize { psA4, psA5, psA3, psA2, psA1, psA0, psLetter, psLegal, psUserDefined };
enum TPdfFileFormat { pdf13, pdf14, pdf15, pdf16 };

using THash128 = std::array<uint8_t, 16>;

class TPdfDocument {
 public:
  // Takes AEncryption over. Raises "PDF/A-1 not allowed when encryption is
  // enabled" for both together.
  explicit TPdfDocument(bool AUseOutlines = false, int ACodePage = 0, bool APDFA1 = false,
                        TPdfEncryption* AEncryption = nullptr);
  virtual ~TPdfDocument();
  TPdfDocument(const TPdfDocument&) = delete;
  TPdfDocument& operator=(const TPdfDocument&) = delete;

  // Discards everything and starts an empty document.
  void NewDoc();
  void FreeDoc();

  // A new page of the default size, linked into the current pages node; the
  // canvas moves to it. Raises "AddPage" without a pages node.
  virtual TPdfPage* AddPage();
  TPdfDictionary* CreatePages(TPdfDictionary* AParent);

  // XObjects (images and forms).
  int RegisterXObject(TPdfObject* AObject, std::string_view AName);
  void AddXObject(std::string_view AName, TPdfXObject* AValue);
  TPdfXObject* GetXObject(std::string_view AName) const;
  int GetXObjectIndex(std::string_view AName) const;
  // The registered XObjects in order (images are found again through them).
  int XObjectCount() const { return FXObjectList ? FXObjectList->ItemCount() : 0; }
  TPdfXObject* XObjectItem(int i) const { return dynamic_cast<TPdfXObject*>(FXObjectList->Items(i)); }

  // Saving. Raises "TPdfDocument.Document is null" without any page.
  virtual void SaveToStream(TStream& AStream, TDateTime ForceModDate = 0);
  // Writes to a temporary file beside FileName, then renames it into place:
  // a failure raises and leaves no partial file (an existing file stays).
  void SaveToFile(const std::string& FileName);
  void SaveToStreamDirectBegin(TStream& AStream, TDateTime ForceModDate = 0);
  virtual void SaveToStreamDirectPageFlush(bool FlushCurrentPageNow = false);
  void SaveToStreamDirectEnd();

  // Links, bookmarks, outlines and destinations.
  TPdfDestination* CreateDestination();
  TPdfDictionary* CreateAnnotation(TPdfAnnotationSubType AType, const TPdfRect& ARect,
                                   TPdfAnnotationBorder BorderStyle = abSolid, float BorderWidth = 1);
  TPdfDictionary* CreateLink(const TPdfRect& ARect, std::string_view aBookmarkName,
                             TPdfAnnotationBorder BorderStyle = abSolid, float BorderWidth = 1);
  TPdfDictionary* CreateHyperLink(const TPdfRect& ARect, std::string_view URI,
                                  TPdfAnnotationBorder BorderStyle = abSolid, float BorderWidth = 1);
  void CreateBookMark(float TopPosition, std::string_view aBookmarkName);
  TPdfOutlineEntry* CreateOutline(UStringView Title, int Level, float TopPosition);
  bool HasBookMark(std::string_view aBookmarkName) const { return fBookMarks.count(std::string(aBookmarkName)) != 0; }

  // Font registry; the definitions live with the font classes.
  void RegisterFont(TPdfFont* AFont);
  TPdfFont* GetRegisteredNotTrueTypeFont(std::string_view AName);
  int GetTrueTypeFontIndex(std::string_view AName);
  int FontCount() const { return static_cast<int>(FFontList.size()); }
  TPdfDictionaryWrapper* FontItem(int i) const { return FFontList[i].get(); }
  // Takes a font over (called by RegisterFont).
  void AdoptFont(std::unique_ptr<TPdfDictionaryWrapper> AFont) { FFontList.push_back(std::move(AFont)); }
  // Wrapper objects and destinations owned by the document.
  template <class T>
  T* OwnWrapper(std::unique_ptr<T> P) {
    T* r = P.get();
    FObjectList.push_back(std::move(P));
    return r;
  }
  TPdfDestination* OwnDestination(std::unique_ptr<TPdfDestination> P) {
    FDestinations.push_back(std::move(P));
    return FDestinations.back().get();
  }

  TPdfCanvas* Canvas() const { return FCanvas.get(); }
  TPdfInfo* Info();
  TPdfCatalog* Root() const { return FRoot; }
  // Raises "OutlineRoot" when outlines are off.
  TPdfOutlineRoot* OutlineRoot() const;
  TPdfXref* Xref() const { return FXref.get(); }
  TPdfTrailer* Trailer() const { return FTrailer.get(); }
  TPdfEncryption* Encryption() const { return fEncryption.get(); }
  const std::vector<TPdfPage*>& RawPages() const { return fRawPages; }

  uint32_t DefaultPageWidth() const { return FDefaultPageWidth; }
  void SetDefaultPageWidth(uint32_t V);
  uint32_t DefaultPageHeight() const { return FDefaultPageHeight; }
  void SetDefaultPageHeight(uint32_t V);
  bool DefaultPageLandscape() const { return FDefaultPageWidth > FDefaultPageHeight; }
  void SetDefaultPageLandscape(bool V);
  TPDFPaperSize DefaultPaperSize() const { return FDefaultPaperSize; }
  void SetDefaultPaperSize(TPDFPaperSize V);
  TPdfCompressionMethod CompressionMethod() const { return FCompressionMethod; }
  void SetCompressionMethod(TPdfCompressionMethod V) { FCompressionMethod = V; }
  bool UseOutlines() const { return FUseOutlines; }
  void SetUseOutlines(bool V) { FUseOutlines = V; }
  bool UseOptionalContent() const { return FUseOptionalContent; }
  void SetUseOptionalContent(bool V);
  bool PDFA1() const { return fPDFA1; }
  // Tagged PDF (a structure tree, marked content; PDF 1.4 at least): set
  // before the first page, so each page gets its /StructParents.
  bool Tagged() const { return FStructTree != nullptr; }
  void SetTagged(bool V);
  // The structure tree of a tagged document, null otherwise.
  TPdfStructTree* StructTree() const { return FStructTree.get(); }
  // PDF/UA-1 (tagged, the pdfuaid part in the XMP metadata): set with
  // SetTagged, before the first page.
  bool PdfUA() const { return FPdfUA; }
  void SetPdfUA(bool V);
  // The catalog's /Lang (a BCP 47 tag such as en-US); empty: none.
  void SetLanguage(std::string_view ALang) { FLanguage = ALang; }
  const std::string& Language() const { return FLanguage; }
  void SetPDFA1(bool V);
  bool GeneratePDF15File() const { return fFileFormat >= pdf15; }
  void SetGeneratePDF15File(bool V);
  TPdfFileFormat FileFormat() const { return fFileFormat; }
  void RaiseFileFormat(TPdfFileFormat V) {
    if (fFileFormat < V) fFileFormat = V;
  }
  int CodePage() const { return FCodePage; }
  int CharSet() const { return FCharSet; }
  int ScreenLogPixels() const { return FScreenLogPixels; }
  void SetScreenLogPixels(int V) { FScreenLogPixels = V; }
  const THash128& FileID() const { return fFileID; }
  bool ForceNoBitmapReuse() const { return fForceNoBitmapReuse; }
  void SetForceNoBitmapReuse(bool V) { fForceNoBitmapReuse = V; }
  int ForceJPEGCompression() const { return fForceJPEGCompression; }
  void SetForceJPEGCompression(int V) { fForceJPEGCompression = V; }

  // Object being written (keys the security handler).
  int fCurrentObjectNumber = 0;
  int fCurrentGenerationNumber = 0;
  TPdfDictionary* fEncryptionObject = nullptr;  // direct, in the trailer

  // Font registry fields (filled and used by the font classes).
  std::vector<std::string> FTrueTypeFonts;  // installed families, sorted case-insensitively
  std::string FTrueTypeFontLastName;
  int FTrueTypeFontLastIndex = -1;
  bool fUseFontFallBack = true;
  int fFontFallBackIndex = -1;
  bool fEmbeddedTTF = false;
  bool fEmbeddedWholeTTF = false;
  std::vector<std::string> fEmbeddedTTFIgnore;
  bool FStandardFontsReplace = false;
  bool fUseUniscribe = false;

 protected:
  void AddMetadataStream();
  void CreateInfo();
  void CreateFileID();
  std::string XmpPacket();

  TPdfCatalog* FRoot = nullptr;            // in FObjectList
  TPdfDictionary* FCurrentPages = nullptr;  // in the table
  TPdfArray* FOutputIntents = nullptr;
  TPdfStream* FMetaData = nullptr;  // in the table
  std::unique_ptr<TPdfCanvas> FCanvas;
  std::unique_ptr<TPdfTrailer> FTrailer;
  std::unique_ptr<TPdfXref> FXref;
  TPdfInfo* FInfo = nullptr;  // in FObjectList
  std::vector<std::unique_ptr<TPdfDictionaryWrapper>> FFontList;
  std::vector<std::unique_ptr<TPdfDictionaryWrapper>> FObjectList;
  std::vector<std::unique_ptr<TPdfDestination>> FDestinations;
  TPdfOutlineRoot* FOutlineRoot = nullptr;  // in FObjectList
  std::unique_ptr<TPdfArray> FXObjectList;
  uint32_t FDefaultPageWidth = 595;
  uint32_t FDefaultPageHeight = 842;
  TPDFPaperSize FDefaultPaperSize = psA4;
  TPdfCompressionMethod FCompressionMethod = cmFlateDecode;
  bool FUseOutlines = false;
  bool FUseOptionalContent = false;
  int FCharSet = 0;
  int FCodePage = 1252;
  int FScreenLogPixels = 96;
  std::vector<TPdfPage*> fRawPages;
  int fForceJPEGCompression = 0;
  bool fForceNoBitmapReuse = false;
  std::map<std::string, TPdfDestination*> fBookMarks;
  std::multimap<std::string, TPdfDictionary*> fMissingBookmarks;
  TPdfOutlineEntry* fLastOutline = nullptr;
  TPdfFileFormat fFileFormat = pdf13;
  bool fPDFA1 = false;
  std::unique_ptr<TPdfStructTree> FStructTree;
  std::string FLanguage;
  bool FPdfUA = false;
  std::unique_ptr<TPdfWrite> fSaveToStreamWriter;
  std::unique_ptr<TPdfEncryption> fEncryption;
  THash128 fFileID{};
  bool fFileIDNeeded = false;
  bool fSaved = false;         // a save has completed
  bool fFlushedEarly = false;  // page flushes dropped written content
  friend class TPdfOutlineEntry;
  friend class TPdfOutlineRoot;
};

// Page sizes in points (width x height); psUserDefined gives 0 x 0.
void PdfPaperSize(TPDFPaperSize ASize, uint32_t& AWidth, uint32_t& AHeight);

}  // namespace qmv
