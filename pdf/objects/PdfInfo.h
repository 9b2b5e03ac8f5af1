#pragma once
// Typed wrappers of the document-level dictionaries: information, catalog,
// explicit destinations and the outline (bookmark panel) tree. The wrapped
// dictionaries live in the cross-reference table and are marked
// save-at-the-end, so early page flushes never write them half-filled.

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/objects/PdfObjects.h"
#include "platform/QMVDateTime.h"

namespace qmv {

class TPdfPage;

class TPdfDictionaryWrapper {
 public:
  virtual ~TPdfDictionaryWrapper() = default;
  TPdfDictionary* Data() const { return FData; }
  // Attaches ADict and marks it save-at-the-end.
  void SetData(TPdfDictionary* ADict);
  // Called for every font of the document, in registration order, when the
  // document is finished (fonts write widths, embedding and maps there).
  virtual void PrepareForSaving() {}

 protected:
  TPdfDictionary* FData = nullptr;  // owned by the table
};

class TPdfInfo : public TPdfDictionaryWrapper {
 public:
  UString Author() const { return Get("Author"); }
  void SetAuthor(UStringView V) { Set("Author", V); }
  UString Creator() const { return Get("Creator"); }
  void SetCreator(UStringView V) { Set("Creator", V); }
  UString Title() const { return Get("Title"); }
  void SetTitle(UStringView V) { Set("Title", V); }
  UString Subject() const { return Get("Subject"); }
  void SetSubject(UStringView V) { Set("Subject", V); }
  UString Keywords() const { return Get("Keywords"); }
  void SetKeywords(UStringView V) { Set("Keywords", V); }
  // UTC date-times; 0 when missing or unreadable.
  TDateTime CreationDate() const { return GetDate("CreationDate"); }
  void SetCreationDate(TDateTime V) { SetDate("CreationDate", V); }
  TDateTime ModDate() const { return GetDate("ModDate"); }
  void SetModDate(TDateTime V) { SetDate("ModDate", V); }

 private:
  UString Get(const char* Key) const;
  void Set(const char* Key, UStringView V);
  TDateTime GetDate(const char* Key) const;
  void SetDate(const char* Key, TDateTime V);
};

enum TPdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TPdfPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum TPdfViewerPreference {
  vpHideToolbar,
  vpHideMenubar,
  vpHideWindowUI,
  vpFitWindow,
  vpCenterWindow,
  vpEnforcePrintScaling
};
using TPdfViewerPreferences = uint32_t;  // bit (1 << TPdfViewerPreference)
enum TPdfDestinationType { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };
enum TPdfAnnotationSubType { asTextNotes, asLink };
enum TPdfAnnotationBorder { abSolid, abDashed, abBeveled, abInset, abUnderline };
enum TPdfGDIComment { pgcOutline, pgcBookmark, pgcLink, pgcLinkNoBorder };

class TPdfDestination;

class TPdfCatalog : public TPdfDictionaryWrapper {
 public:
  explicit TPdfCatalog(TPdfDocument* AOwner) : FOwner(AOwner) {}
  // Writes or removes "OpenAction" (when saving begins).
  void SaveOpenAction();

  TPdfPageLayout PageLayout() const;
  void SetPageLayout(TPdfPageLayout V);
  TPdfPageMode PageMode() const;
  void SetPageMode(TPdfPageMode V);
  TPdfPageMode NonFullScreenPageMode() const;
  void SetNonFullScreenPageMode(TPdfPageMode V);
  TPdfViewerPreferences ViewerPreference() const;
  void SetViewerPreference(TPdfViewerPreferences V);
  // The root pages node; raises "GetPages" when missing.
  TPdfDictionary* Pages() const;
  void SetPages(TPdfDictionary* V);
  TPdfDestination* OpenAction() const { return FOpenAction; }
  void SetOpenAction(TPdfDestination* V) { FOpenAction = V; }

 private:
  TPdfDestination* FOpenAction = nullptr;  // not owned
  TPdfDocument* FOwner;
};

class TPdfDestination {
 public:
  // The canvas's current page; raises "TPdfDestination" / "GetPage".
  explicit TPdfDestination(TPdfDocument* APdfDoc);
  virtual ~TPdfDestination() = default;
  // [page ref /Type params...] as a new direct array.
  TPdfArray* GetValue() const;

  TPdfDestinationType DestinationType() const { return FType; }
  void SetDestinationType(TPdfDestinationType V) { FType = V; }
  int Left() const { return FValues[0]; }
  void SetLeft(int V) { FValues[0] = V < 0 ? -1 : V; }
  int Top() const { return FValues[1]; }
  void SetTop(int V) { FValues[1] = V < 0 ? -1 : V; }
  int Right() const { return FValues[2]; }
  void SetRight(int V) { FValues[2] = V < 0 ? -1 : V; }
  int Bottom() const { return FValues[3]; }
  void SetBottom(int V) { FValues[3] = V < 0 ? -1 : V; }
  float Zoom() const { return FZoom; }
  // Raises "Zoom<0" / "Zoom>10".
  void SetZoom(float V);
  int PageWidth() const;
  int PageHeight() const;
  TPdfPage* Page() const { return FPage; }

 private:
  TPdfDocument* FDoc;
  TPdfPage* FPage;
  TPdfDestinationType FType = dtXYZ;
  int FValues[4] = {0, 0, 0, 0};
  float FZoom = 1;
};

class TPdfOutlineEntry : public TPdfDictionaryWrapper {
 public:
  // Raises "CreateEntry" without a parent; a TopPosition of 0 or more gives a destination.
  TPdfOutlineEntry(TPdfOutlineEntry* AParent, int TopPosition = -1);
  TPdfOutlineEntry* AddChild(int TopPosition = -1);
  // Writes the entry's keys, then its first child and its next sibling.
  virtual void Save();

  UString Title() const { return FTitle; }
  void SetTitle(UStringView V) { FTitle = UString(V); }
  bool Opened() const { return FOpened; }
  void SetOpened(bool V) { FOpened = V; }
  int Level() const { return FLevel; }
  void SetLevel(int V) { FLevel = V; }
  int Count() const { return FCount; }
  TPdfOutlineEntry* Parent() const { return FParent; }
  TPdfDestination* Dest() const { return FDest; }
  TPdfOutlineEntry* First() const { return FFirst; }
  TPdfOutlineEntry* Next() const { return FNext; }

 protected:
  explicit TPdfOutlineEntry(TPdfDocument* ADoc);  // the root
  TPdfOutlineEntry *FParent = nullptr, *FNext = nullptr, *FPrev = nullptr, *FFirst = nullptr,
                   *FLast = nullptr;
  TPdfDestination* FDest = nullptr;  // owned by the document
  TPdfDocument* FDoc;
  UString FTitle;
  bool FOpened = false;
  int FCount = 0;
  int FLevel = 0;
};

class TPdfOutlineRoot : public TPdfOutlineEntry {
 public:
  explicit TPdfOutlineRoot(TPdfDocument* ADoc);
  void Save() override;
};

}  // namespace qmv
