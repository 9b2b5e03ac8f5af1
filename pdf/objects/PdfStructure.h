#pragma once
// TPdfStructTree: the logical structure of a tagged PDF. Elements (a
// Document root, headings, paragraphs ...) form a tree in reading order;
// the page content refers to them through marked-content ids (MCIDs), one
// number sequence per page, and link annotations through object references.
// Finish writes the StructTreeRoot with its ParentTree (page key -> the
// element of each MCID; annotation key -> its element), so that every MCID
// and every annotation has exactly one parent.
//
// Counts grow with what is painted: one element per structure unit, one
// MCID per marked sequence, so memory and time are linear in the document.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

class TPdfArray;
class TPdfDictionary;
class TPdfDocument;

class TPdfStructTree {
 public:
  explicit TPdfStructTree(TPdfDocument* ADoc);
  TPdfStructTree(const TPdfStructTree&) = delete;
  TPdfStructTree& operator=(const TPdfStructTree&) = delete;

  // The Document element every other one descends from.
  int Root();
  // A new element of structure type AType (a standard type: P, H1, Table,
  // Figure ...) appended to AParent's kids; returns its number. A late
  // element joins its parent's kids only when the tree is finished, after
  // every other kid (notes, read after the text they belong to).
  int AddElement(int AParent, std::string_view AType, bool ALate = false);
  // Optional entries of an element.
  void SetAlt(int AElement, UStringView AText);
  void SetActualText(int AElement, UStringView AText);
  void SetLang(int AElement, std::string_view ALang);
  // The element's identifier (unique in the document), listed in the
  // tree's IDTree.
  void SetID(int AElement, std::string_view AID);
  // AElement refers to ATo (/Ref: a reference mark to its note and back).
  void AddRef(int AElement, int ATo);
  // The element's attribute dictionary of owner AOwner ("List", "Table",
  // "Layout"), made on first use; null for an unknown element.
  TPdfDictionary* Attributes(int AElement, std::string_view AOwner);
  // The structure type given at AddElement ("" for an unknown element).
  std::string_view TypeOf(int AElement) const;
  // The next MCID of page APage (0-based) for content of AElement.
  int MarkContent(int AElement, int APage);
  // Refers AElement to annotation AAnnot on page APage; the annotation gets
  // its /StructParent.
  void AddAnnotation(int AElement, TPdfDictionary* AAnnot, int APage);

  int ElementCount() const { return static_cast<int>(FElements.size()); }
  // Adds /StructTreeRoot, /MarkInfo and the ParentTree to ACatalog; once.
  void Finish(TPdfDictionary* ACatalog);

 private:
  struct TElement {
    TPdfDictionary* Dict;  // owned by the table
    TPdfArray* Kids;       // direct, in Dict
    std::string Type;
    TPdfArray* Attributes = nullptr;  // direct, in Dict, once made
    TPdfArray* Refs = nullptr;        // direct, in Dict, once made
  };
  TPdfDictionary* PageDict(int APage) const;

  TPdfDocument* FDoc;
  TPdfDictionary* FRootDict = nullptr;  // the StructTreeRoot
  std::vector<TElement> FElements;
  std::vector<std::vector<int>> FPageParents;  // page -> element of each MCID
  struct TAnnot {
    TPdfDictionary* Annot;
    int Element;
  };
  std::vector<TAnnot> FAnnots;
  std::vector<std::pair<int, int>> FLate;  // (parent, element) in the order made
  std::vector<std::pair<std::string, int>> FIds;  // (identifier, element)
  bool FFinished = false;
};

}  // namespace qmv
