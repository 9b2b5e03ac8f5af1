#pragma once
// The document editor: the object every other part takes as "the document".
// It adds to the document object its kind, the caret, the selection, the
// sub-documents of a main document (headers, footers, footnote and endnote
// areas, text boxes), the update bracket used while a document is built in
// bulk, dirty and repaint propagation, and the content operations that
// readers and the report generator use to put content in without commands.
//
// Design:
// - The editor owns its caret, selection set, track-changes manager, find
//   state and observers. The manager is made before the selection set,
//   which takes it, and goes last, after the body whose records it refers to.
// - The master character and paragraph records are shared by a master and
//   its sub-documents, so only the master hooks their list creation (to mark
//   tracked format changes), and it unhooks them before it goes.
// - Sub-documents are editors of their own kind under the master; they share
//   its tables (see TQMVLogDocument) and report dirt and repaint requests up.
// - Content operations live in QMVDocContent*.cpp (notes, tables and the
//   watermark in QMVDocContentNotes.cpp, the appends that keep the caret at
//   the end and the one-property formatting in QMVDocContentUI.cpp);
//   construction, the bracket and sub-documents in QMVLogDocEditor.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/editor/QMVLogDocument.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVObservers.h"
#include "document/history/QMVRevision.h"
#include "document/positions/QMVSelections.h"
#include "document/positions/QMVLogPos.h"
#include "foundation/QMVDefs.h"
#include "foundation/QMVRevisionData.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVGrTextBox;
class TQMVGraphicObj;
class TQMVBookmark;
class TQMVDocumentProperties;
class TQMVFootnotesList;
class TQMVRevision;
class TQMVTable;
class TQMVLogSelection;
class TQMVCHPX;
class TQMVPropObject;
class TQMVGraphicPicture;
class TQMVPhyPages;
class TQMVPhyPage;

// The headers (or footers) of a master: three variants, each created on demand.
class TQMVHeadersFooters {
 public:
  // AParent (the master, not owned) outlives this object; AType is
  // aldtHeader or aldtFooter.
  TQMVHeadersFooters(TQMVLogDocEditor* AParent, TQMVLogDocType AType) : FParent(AParent), FType(AType) {}
  ~TQMVHeadersFooters();

  TQMVLogDocType Type_() const { return FType; }
  TQMVLogDocEditor* Default_() const { return FDefault.get(); }
  TQMVLogDocEditor* First() const { return FFirst.get(); }
  TQMVLogDocEditor* Even() const { return FEven.get(); }
  // The variant, created (with one empty paragraph) when missing; owned here.
  TQMVLogDocEditor* AddDefault();
  TQMVLogDocEditor* AddFirst();
  TQMVLogDocEditor* AddEven();
  void DeleteDefault() { FDefault.reset(); }
  void DeleteFirst() { FFirst.reset(); }
  void DeleteEven() { FEven.reset(); }
  // Frees the three variants and zeroes the heights.
  void Clear();
  // Adds here each variant ASource has and copies ASource's into it.
  void Assign(const TQMVHeadersFooters& ASource);

  // Each variant's laid-out height (its space before included), in pixels.
  double PixHeightDef() const { return FPixHeightDef; }
  void SetPixHeightDef(double AValue) { FPixHeightDef = AValue; }
  double PixHeightFirst() const { return FPixHeightFirst; }
  void SetPixHeightFirst(double AValue) { FPixHeightFirst = AValue; }
  double PixHeightEven() const { return FPixHeightEven; }
  void SetPixHeightEven(double AValue) { FPixHeightEven = AValue; }
  // The height of AVariant, one of this set's (0 for another).
  double PixHeightOf(const TQMVLogDocEditor* AVariant) const {
    if (!AVariant) return 0;
    if (AVariant == FFirst.get()) return FPixHeightFirst;
    if (AVariant == FEven.get()) return FPixHeightEven;
    return AVariant == FDefault.get() ? FPixHeightDef : 0;
  }

 private:
  TQMVLogDocEditor* AddVariant(std::unique_ptr<TQMVLogDocEditor>& AVariant, TQMVHeaderFooterType AType);

  TQMVLogDocEditor* FParent;
  TQMVLogDocType FType;
  std::unique_ptr<TQMVLogDocEditor> FDefault, FFirst, FEven;
  double FPixHeightDef = 0, FPixHeightFirst = 0, FPixHeightEven = 0;
};

// The text-box documents of a master; owns them.
class TQMVLogDocEditors {
 public:
  TQMVLogDocEditors() = default;
  ~TQMVLogDocEditors();  // frees the documents only
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises "List index out of bounds (N)".
  TQMVLogDocEditor* Items(int AIndex) const;
  TQMVLogDocEditor* Add(std::unique_ptr<TQMVLogDocEditor> ADoc);
  // Frees ADoc when it is in the list (its box forgets it); otherwise nothing.
  void Delete(TQMVLogDocEditor* ADoc);
  // Frees every document; their boxes forget them.
  void Clear();

 private:
  std::vector<std::unique_ptr<TQMVLogDocEditor>> FItems;
};

class TQMVLogDocEditor : public TQMVLogDocument {
 public:
  // A master when AParentDoc is null, else a sub-document of kind AType under
  // AParentDoc (which must outlive it). AErrors is not owned and may be null.
  TQMVLogDocEditor(TQMVLogDocType AType, TQMVErrorManager* AErrors, TQMVLogDocEditor* AParentDoc);
  ~TQMVLogDocEditor() override;

  TQMVLogDocType Type_() const { return FType; }
  int32_t SubDocType() const { return FSubDocType; }
  void SetSubDocType(int32_t AValue) { FSubDocType = AValue; }
  TQMVLogDocEditor* ParentEditor() const { return static_cast<TQMVLogDocEditor*>(ParentDoc()); }

  // --- life ---
  // Empties the body and the editor's state; a master also its shared tables
  // and sub-documents (slot 15).
  void Clear() override;
  // Clear, then one empty paragraph with the caret in it.
  void NewDoc();
  // Clear, then one empty paragraph; the caret is left without a paragraph.
  void SetEmpty();
  bool IsEmpty() const { return Paras().Empty(); }

  // The update bracket: a flag, not a counter; one EndUpdate ends it. While
  // open, the body is not reindexed.
  void BeginUpdate();
  // Resets an invalid caret to the first paragraph, reindexes, makes the
  // caret valid where it stands, drops the selection and marks the document dirty.
  virtual void EndUpdate();  // slot 18
  bool Updating() const { return Paras().Updating(); }

  // Marks (or clears) dirt; true also marks the master, false also clears
  // every text-box document of a master.
  void SetDirty(bool AValue) override;
  bool Repaint() const { return FRepaint; }
  // True also requests a repaint of the master; false also clears the
  // text-box documents' flags.
  virtual void SetRepaint(bool AValue);  // slot 16
  virtual void RepaintNow() { SetRepaint(true); }  // slot 17

  // --- laid-out pages (filled by layout; owned here) ---
  TQMVPhyPages& Pages() const { return *FPages; }
  // The first page: headers, footers and text boxes lay out on one page.
  // Null before the document is laid out.
  TQMVPhyPage* Page() const;
  // The page that holds the caret; null when no page does (not laid out, or
  // the caret has no paragraph).
  TQMVPhyPage* CaretPage() const;

  // --- caret and selection ---
  TQMVCaretLogPhyPosition& CaretPos() { return *FCaretPos; }
  const TQMVCaretLogPhyPosition& CaretPos() const { return *FCaretPos; }
  // The caret at ACharPos of APara, without a row (APara may be null).
  // The caret's cell follows the paragraph it is placed in.
  void PlaceCaret(TQMVLogPara* APara, int32_t ACharPos);
  TQMVSelections& Selections() { return *FSelections; }
  const TQMVSelections& Selections() const { return *FSelections; }
  // Find state and move observers; owned here.
  TQMVFindReplaceText& FindReplace() const { return *FFindReplace; }
  TQMVObservers& Observers() const { return *FObservers; }
  // Drops the selection; requests a repaint when there was one.
  void ClearSelection();

  // --- sub-documents (master only; null in a sub-document) ---
  TQMVHeadersFooters* Headers() const { return FHeaders.get(); }
  TQMVHeadersFooters* Footers() const { return FFooters.get(); }
  TQMVLogDocEditors* TextBoxes() const { return FTextBoxes.get(); }
  TQMVLogDocEditor* Footnotes() const { return FFootnotes.get(); }
  TQMVLogDocEditor* Endnotes() const { return FEndnotes.get(); }
  // The note items in the order of their references in the document.
  TQMVFootnotesList* FootnotesList() const { return FFootnotesList.get(); }
  TQMVFootnotesList* EndnotesList() const { return FEndnotesList.get(); }
  TQMVDocumentProperties* DocumentProps() const { return FDocumentProps.get(); }
  // A text-box document: the box it shows and the paragraph that anchors it.
  TQMVGrTextBox* TextBox() const { return FTextBox; }
  TQMVLogPara* OwnerPara() const { return FOwnerPara; }
  // The new text-box document of ATextBox anchored at AOwnerPara, owned by
  // the master's list. Raises "Document can not have sub docs" in a sub-document.
  TQMVLogDocEditor* AddTextBox(TQMVLogPara* AOwnerPara, TQMVGrTextBox* ATextBox, TQMVGrTextBox* ASourceBox = nullptr);
  void DoAddTextBox(TQMVLogPara* APara, TQMVGrTextBox* ATextBox, TQMVGrTextBox* ASource) override {
    AddTextBox(APara, ATextBox, ASource);
  }
  // Empties ASub (a header, footer or note area of this master, about to be
  // read again) with what the master keeps about its paragraphs: the text
  // boxes anchored there and the bookmarks in them go too, which would
  // otherwise point at freed paragraphs. AOnBookmarkGone hears of each
  // bookmark before it goes.
  void EmptySubDoc(TQMVLogDocEditor& ASub, const std::function<void(TQMVBookmark*)>& AOnBookmarkGone = nullptr);
  // What EmptySubDoc(ASub) frees: ASub's paragraphs and tables, their cells'
  // at any depth, and those of the text boxes anchored in them.
  std::unordered_set<const TQMVLogParaItem*> StoryItems(const TQMVLogDocEditor& ASub) const;

  // --- track changes (over this editor's body; owned) ---
  TQMVRevision& Revision() const { return *FRevision; }
  // A new revision record of AType by Author(); the caller attaches it.
  std::unique_ptr<TQMVRevisionData> MakeRevision(TQMVRevisionType AType);

  // --- host state ---
  const UString& Author() const { return FAuthor; }
  void SetAuthor(const UString& AValue) { FAuthor = AValue; }
  const UString& Initials() const { return FInitials; }
  void SetInitials(const UString& AValue) { FInitials = AValue; }
  TQMVSysOptDistUnit Units() const { return FUnits; }
  void SetUnits(TQMVSysOptDistUnit AValue) { FUnits = AValue; }
  bool Focused() const { return FFocused; }
  void SetFocused(bool AValue) { FFocused = AValue; }
  // Changed since it was loaded, saved or made: set by the editor engine
  // after every edit, cleared by a load and a save (and by an undo back to
  // the state saved, where the undo log can tell).
  bool Modified() const { return FModified; }
  void SetModified(bool AValue) { FModified = AValue; }
  const UString& _RId() const { return FRId; }
  void Set_RId(const UString& AValue) { FRId = AValue; }
  bool _FixNumbering() const { return F_FixNumbering; }
  void Set_FixNumbering(bool AValue) { F_FixNumbering = AValue; }

  // ===== content operations (QMVDocContent.cpp) =====
  // New paragraphs are owned by the body; returned pointers are not owned.
  TQMVLogPara* AppendPara();
  TQMVLogPara* AppendPara(const UString& AText);
  // Appends to the body's last item (a new paragraph when the body is empty).
  void AppendPlainText(const UString& AText);
  void AppendFormattedText(const UString& AText);
  // A bookmark at the end of the last paragraph; null (error 4100 reported)
  // for a name in use.
  TQMVBookmark* AppendBookmark(const UString& AName);
  TQMVBookmark* AppendBookmark(const UString& AName, const UString& AText);
  TQMVBookmark* InsertBookmark(const TQMVLogPos& APos, const UString& AName);
  TQMVBookmark* InsertBookmark(const TQMVLogPos& APos, const UString& AName, const UString& AText);
  // A bookmark over the selection, from the first to the last position's
  // character. Null (nothing changed) for an unassigned selection, one
  // across paragraphs, or a refused name.
  TQMVBookmark* InsertBookmark(TQMVLogSelection& ASelection, const UString& AName);
  // The last item of the body as a paragraph, appending one when the body is
  // empty or ends with a table (text appended after a table follows it).
  TQMVLogPara* GetOrAddLastPara();
  // The running numbering of paragraphs appended next.
  void BeginBullet();
  void BeginNumbering();
  void ChangeNumberingLevel(int32_t ALevel);
  void EndBulletNumbering();

  // --- notes (master only: "Document can not have sub docs" elsewhere) ---
  // Each makes a note whose reference stands at the given place, numbered by
  // the order of references in the document, and returns the note's first
  // paragraph (in the note area, holding only the note mark) for the caller
  // to fill. AppendFootnote/AppendEndnote: at the end of the body's last
  // paragraph (one is made in an empty body). InsertFootnote/InsertEndnote:
  // behind the ACharPos-th character of APara, at its end when ACharPos is
  // not positive; a null APara means the body's last paragraph.
  TQMVLogPara* AppendFootnote();
  TQMVLogPara* AppendEndnote();
  TQMVLogPara* InsertFootnote(TQMVLogPara* APara, int32_t ACharPos);
  TQMVLogPara* InsertEndnote(TQMVLogPara* APara, int32_t ACharPos);
  // The note operations' common step: the reference at APos (a paragraph of
  // this body, cells included).
  TQMVLogPara* DoInsertFootnoteEndnote(const TQMVLogPos& APos, bool AEndnote);

  // The first table in document order (outer tables before the tables in
  // their cells) whose caption is exactly ACaption; null when none.
  TQMVTable* FindTable(const UString& ACaption) const;

  // The watermark's text; empty without one.
  UString Watermark() const;
  // Sets the watermark's text, adding the watermark shape to the body's
  // first paragraph when there is none (one is made in an empty body).
  // Raises "Para item is not para" when the body holds no paragraph.
  void SetWatermark(const UString& AText);

  // --- appends that keep the caret at the end of the document ---
  // An empty body first gets one empty paragraph; the caret then goes to
  // the end of the document unless it stands there already.
  void AppendTextUI(const UString& AText);
  void AppendTabUI();
  // AGraphic goes into a run of the last paragraph (owned there).
  void AppendGraphicUI(std::unique_ptr<TQMVGraphicObj> AGraphic);
  // The store's picture with the id name AFileName, else the picture read
  // from that file (the store's error when it cannot be read); returns the
  // run's picture object.
  TQMVGraphicPicture* AppendPictureUI(const UString& AFileName);
  TQMVLogPara* AppendParaUI();
  // A ACols x ARows table of style "TableGrid" at the end of the body with
  // the caret in its first cell; null (nothing added) for sizes out of range.
  TQMVTable* AppendTableUI(int32_t ACols, int32_t ARows);
  // A paragraph holding AText in front of the caret's paragraph (in the
  // caret's list), appended to the body when the caret has no paragraph.
  TQMVLogPara* InsertParaUI(const UString& AText);

  // --- formatting ranges and one property by id ---
  // ACHPX over APos1 up to APos2 (positions in one paragraph list); see
  // TQMVLogParas::FormatRange.
  void FormatRange(TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2);
  // One character property on the selection, or on the word at the caret
  // when nothing is selected; Boolean properties are toggled.
  void ApplyChpxBoolean(int32_t AId);
  void ApplyChpxFloat(int32_t AId, double AValue);
  void ApplyChpxInteger(int32_t AId, int32_t AValue);
  void ApplyChpxString(int32_t AId, const UString& AValue);
  // One paragraph property on the paragraphs from the selection's first to
  // its last position (the caret's paragraph when nothing is selected).
  void ApplyPapxFloat(int32_t AId, double AValue);
  void ApplyPapxInt(int32_t AId, int32_t AValue);
  // AObject is referred to, not owned.
  void ApplyPapxObj(int32_t AId, TQMVPropObject* AObject);

  // Copying between documents; ADoc is read, never changed.
  void AssignProps(const TQMVLogDocEditor& ADoc);
  void AppendProps(const TQMVLogDocEditor& ADoc);
  void Assign(const TQMVLogDocEditor& ADoc, bool AAssignText);
  void Append(const TQMVLogDocEditor& ADoc);
  // Recreates ADoc's bookmarks here, their paragraphs shifted by AIndex items.
  void AssignBookmarks(const TQMVLogDocEditor& ADoc, int32_t AIndex);

  // Pixels to points at the document's horizontal or vertical resolution.
  double PixelsToPointsX(double APixels) const;
  double PixelsToPointsY(double APixels) const;

 private:
  friend class TQMVHeadersFooters;
  // Only a caret without a paragraph moves: to the first paragraph, character 1.
  void ResetCaret();
  // The caret made valid where it stands; the selection dropped.
  void MoveCurrent();
  // Master only: hooks (or unhooks) the master records' list creation.
  void BindFormatRevisions(bool ABind);
  // The body's last paragraph in document order at its end.
  void CaretToEndOfDoc();
  // The before-append step of the appends that keep the caret at the end.
  void BeforeAppendUI();
  // The range a one-property change applies to; false when there is none.
  bool ChpxRange(TQMVLogPos& APos1, TQMVLogPos& APos2, bool& AIsWord);
  void ApplyChpx(TQMVCHPX& ACHPX);
  void ApplyPapx(const TQMVPAPX& APAPX);

  // Declared first so that it is freed last.
  std::unique_ptr<TQMVRevision> FRevision;
  std::unique_ptr<TQMVObservers> FObservers;
  TQMVLogDocType FType;
  int32_t FSubDocType = ahftNone;
  // Pages refer to rows and paragraphs they do not own, so they go before the body.
  std::unique_ptr<TQMVPhyPages> FPages;
  std::unique_ptr<TQMVCaretLogPhyPosition> FCaretPos;
  TQMVLogPos FDebugPos;
  std::unique_ptr<TQMVSelections> FSelections;
  std::unique_ptr<TQMVFindReplaceText> FFindReplace;
  bool FRepaint = true;
  TQMVGrTextBox* FTextBox = nullptr;
  std::unique_ptr<TQMVHeadersFooters> FHeaders, FFooters;
  std::unique_ptr<TQMVLogDocEditors> FTextBoxes;
  std::unique_ptr<TQMVLogDocEditor> FFootnotes, FEndnotes;
  std::unique_ptr<TQMVFootnotesList> FFootnotesList, FEndnotesList;
  TQMVLogPara* FOwnerPara = nullptr;
  std::unique_ptr<TQMVDocumentProperties> FDocumentProps;
  bool FFocused = false;
  bool FModified = false;
  UString FRId;
  UString FAuthor;
  UString FInitials;
  TQMVSysOptDistUnit FUnits = asoduCentimeters;
  bool F_FixNumbering = false;
  TQMVRootData* FRemovalRoot = nullptr;
  int FRemovalToken = 0;
};

// The text-box document of a shape. Raises "Graphic is not Shape" for any
// other object and "Shape has no Text Box" for a shape without one.
TQMVLogDocEditor* GetTextboxEditor(TQMVGraphicObj* AGraphic);

// The account's default author of revisions: $USERNAME, else $USER, else the
// name of the effective user's account; empty when none is known.
UString QMVDefaultAuthor();

}  // namespace qmv
