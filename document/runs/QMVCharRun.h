#pragma once
// Character runs: the smallest unit of paragraph content. A run is either
// text under one sparse character-property list (text, hyperlink and
// simple-field runs: "text-like") or one atom (tab, break, graphic, picture,
// linked marker, note mark, field character, field instruction).
//
// Design:
// - Runs are owned by their run list (TQMVCharRuns). A run knows its list as a
//   plain back-pointer and its 0-based Index (-1 while unlisted).
// - The stored text is always the raw text. The shown text (GetText) applies
//   all caps / small caps and the note number; merging, splitting and typing
//   store raw text so the original case is never lost.
// - Every run occupies as many positions as it stores (Len), a note mark
//   therefore exactly one whatever the number of its digits, so every
//   position of a paragraph belongs to a run.
// - Destructors only free. Removal (chain repair of linked runs, revision
//   deletion reports) is the explicit BeforeRemove, which the run list calls
//   before it frees a run.
// - Construction stores an atom's character directly: it is not an edit, so
//   document protection never leaves an atom without its character.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDefs.h"
#include "foundation/QMVIndexObjects.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRevisionData.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVCharRuns;
class TQMVRootData;
class TQMVFontDataDoc;
class TQMVPAPX;
class TQMVGraphicObj;
class TQMVBitmap;
class TQMVSimpleField;
class TQMVComplexField;
class TQMVLogPara;
class TQMVCharRunFootnote;
class TQMVCharRunLinked;

enum TQMVCharRunType : uint8_t {
  acrtText,
  acrtTab,
  acrtBreak,
  acrtGraphic,
  acrtPicture,
  acrtHyperlink,
  acrtSimpleField,
  acrtLinked,
  acrtFootnote,
  acrtFootnoteRef,
  acrtFldChar,
  acrtInstrText
};

enum TQMVCharRunFlag : uint8_t { acrfReadOnly = 1 << 0, acrfDoNotCopy = 1 << 1 };
using TQMVCharRunFlags = uint8_t;

enum TQMVCharRunBreakType : uint8_t {
  acrbtLineBreak,
  acrbtPageBreak,
  acrbtColumn,
  acrbMarker,
  acrbtSeparator,
  acrbtContinuationSeparator
};

enum TQVCharRunLinkedType : uint8_t {
  acrltBookmark,
  acrltPermission,
  acrltComment,
  acrltComplexField,
  acrltRevision
};
enum TQMVCharRunLinkedPos : uint8_t { acrlpSingle, acrlpFirst, acrlpMiddle, acrlpLast };
enum TQMVCharRunChange : uint8_t { acrcNone, acrcDeleted };
enum TQMVCharRunFldCharType : uint8_t { acrfctBegin, acrfctSeparate, acrfctEnd };

// A footnote or endnote as its mark sees it; the footnote list implements it.
class TQMVFootnoteBaseItem {
 public:
  virtual ~TQMVFootnoteBaseItem() = default;
  virtual UString GetPlainText() const = 0;
  virtual void SetPlainText(const UString& AValue) = 0;

  TQMVCharRunFootnote* FCharRun = nullptr;  // the reference mark in the body text; not owned
  int32_t FFileId = 0;                      // the note's id in the source file
  int32_t FIndex = 0;                       // 0-based note number
};

// The base run: plain text.
class TQMVCharRun : public TQMVIndexObject {
 public:
  // A text run of AParent (not placed in it). With a non-empty List the run
  // gets its own copy of it, over the document's master character record.
  // Read-only flag set, StartPos 1, Index -1.
  TQMVCharRun(TQMVCharRuns* AParent, const TQMVCHPX* List);
  ~TQMVCharRun() override;  // frees the properties and revision only

  // Index in the parent list, -1 while unlisted.
  int32_t Index() const { return FListed ? TQMVIndexObject::Index() : -1; }

  // --- virtual operations ---
  // The text as shown: caps and small caps applied; note marks their number.
  virtual UString GetText() const;
  // Copies CR's content (possibly of another document) into this run.
  virtual void Assign(const TQMVCharRun& CR);
  // A new unlisted run of the same kind and content; the caller owns it.
  std::unique_ptr<TQMVCharRun> Clone() const;
  // As Clone; text, graphic, picture, hyperlink, simple-field and note runs
  // get the text between paragraph positions ACP1 (incl.) and ACP2 (excl.).
  std::unique_ptr<TQMVCharRun> Clone(int32_t ACP1, int32_t ACP2) const;
  virtual TQMVCharRunType Type_() const { return acrtText; }
  int32_t Len() const { return static_cast<int32_t>(FText.size()); }

  // --- kind tests ---
  bool IsAtom() const;
  bool IsNotAtom() const { return !IsAtom(); }
  bool IsTextLike() const;
  bool IsLineBreak() const;
  bool IsPageBreak() const;
  bool IsFootnote() const;
  bool IsEndnote() const;
  bool IsFootnoteRef() const;
  bool IsEndnoteRef() const;
  bool IsComplexField() const;
  bool CanDelete() const { return Type_() == acrtText && FText.empty(); }

  // --- neighbours (null at the ends or without a list) ---
  TQMVCharRun* Next() const;
  TQMVCharRun* Prev() const;
  TQMVCharRun* First() const;
  TQMVCharRun* Last() const;
  TQMVCharRuns* Parent() const { return FParent; }
  void SetParent(TQMVCharRuns* AParent) { FParent = AParent; }
  TQMVRootData* RootData() const;

  // --- text ---
  UString Text() const { return GetText(); }
  const UString& RawText() const { return FText; }
  // Plain text: stored text of text-like runs, CR LF for line and page breaks,
  // empty for every other kind.
  UString PlainText() const;
  // Refused (nothing happens) while ReadOnlyActive; resynchronises positions.
  void SetText(const UString& S);
  void SetText(UString&& S);
  // Stores S whatever the read-only flag; resynchronises positions.
  void SetRawText(const UString& S);
  // Adds S to the stored text, without resynchronising (the caller does).
  void Append(const UString& S);
  // Deletes ACount code units from the 1-based AIndex of the stored text;
  // returns the former length - AIndex + 1, or 0 when refused.
  int32_t DeleteChars(int32_t AIndex, int32_t ACount);
  // The stored text between paragraph positions ACP1 (incl.) and ACP2 (excl.).
  UString CopyText(int32_t ACP1, int32_t ACP2) const;
  char16_t FirstChar() const { return FText.empty() ? u'\0' : FText.front(); }
  char16_t LastChar() const { return FText.empty() ? u'\0' : FText.back(); }
  // The shown character at paragraph position Position; 0 outside the run.
  char16_t CPGetChar(int32_t Position) const;
  // Moves P (a paragraph position) to the start of the next word within the
  // run; see the run list's word walking.
  bool ScanCharNext(int32_t& P) const;

  int32_t StartPos() const { return FStartPos; }
  void SetStartPos(int32_t AValue) { FStartPos = AValue; }
  int32_t EndPos() const { return FStartPos + Len(); }
  int32_t LastPos() const { return FStartPos + Len() - 1; }

  TQMVCharRunFlags Flags() const { return FFlags; }
  void SetFlags(TQMVCharRunFlags AValue) { FFlags = AValue; }
  bool ReadOnly() const { return (FFlags & acrfReadOnly) != 0; }
  void SetReadOnly(bool AValue);
  bool DoNotCopy() const { return (FFlags & acrfDoNotCopy) != 0; }
  void SetDoNotCopy(bool AValue);
  // Read-only while the document's protection is enforced.
  bool ReadOnlyActive() const;

  // --- properties ---
  TQMVCHPX* CHPX() const { return FCHPX.get(); }
  // Replaces the own list by a copy of List (style references kept); null removes it.
  void SetCHPX(const TQMVCHPX* List);
  // The own list, else the master record's list; never null with a root data.
  TQMVCHPX* _CHPX() const { return GetValidCHPX(); }
  TQMVCHPX* GetValidCHPX() const;
  // The own list, made (empty, over the master record) when absent.
  TQMVCHPX* AddCHPX();
  void DeleteCHPX();
  // Frees the own list when it is empty or holds only the revision entry.
  void DeleteCHPXIfEmpty();
  void InheritNextCHPXIfNil();
  void InheritPrevCHPXIfNil();
  // Layers master record, the table style's properties of the run's cell
  // (ATableCHPX, in order; null outside a styled table), paragraph style,
  // paragraph run properties and own list.
  void SetupFontData(TQMVFontDataDoc& AFontData, const TQMVPAPX* APAPX,
                     const std::vector<const TQMVCHPX*>* ATableCHPX = nullptr) const;

  // --- revisions ---
  TQMVRevisionData* Revision() const { return FRevision.get(); }
  // The revision entry of the own list; null without one.
  TQMVRevisionData* RevisionCHPX() const;
  // Takes ARevision (null: a fresh empty record); the previous one is told and freed.
  void AddRevision(std::unique_ptr<TQMVRevisionData> ARevision);
  // Tells the record (NotifyDeleted) and frees it.
  void RemoveRevision();
  bool HasAnyRevision(TQMVRevisionType AType) const;
  bool HasEnabledRevision() const;

  // --- merging tests ---
  bool CanCombine(const TQMVCharRun& ACR) const;
  bool CanCombine2(const TQMVCharRun& ACR) const { return CanCombine(ACR); }
  bool CanCombineLeft() const;
  bool CanCombineRight() const;
  bool CanCombineLeft(const TQMVCharRun& ACR) const;
  bool CanCombineRight(const TQMVCharRun& ACR) const;

  // --- linked markup: a new marker in the parent list before / after this run ---
  TQMVCharRunLinked* InsertLinkedBefore(TQMVMarkup* AField, TQVCharRunLinkedType AType);
  TQMVCharRunLinked* InsertLinkedAfter(TQMVMarkup* AField, TQVCharRunLinkedType AType);

  // Explicit removal from a document, called by the run list before it frees
  // the run: reports revision records as deleted; kinds add their own work.
  virtual void BeforeRemove();

 protected:
  friend class TQMVCharRuns;
  // Stores S (no guard), resynchronises the list and marks dirty.
  void StoreText(UString S);
  void MarkDirty();
  // Own list copied from List over this document's master record (no style mapping).
  std::unique_ptr<TQMVCHPX> CopyCHPX(const TQMVCHPX& List) const;
  // Frees the own list, telling its revision entry first.
  void FreeCHPX();
  // Assign's base part, without the reindex.
  void AssignBase(const TQMVCharRun& CR);

  UString FText;
  TQMVCharRuns* FParent;
  int32_t FStartPos = 1;
  TQMVCharRunFlags FFlags = acrfReadOnly;
  std::unique_ptr<TQMVCHPX> FCHPX;
  std::unique_ptr<TQMVRevisionData> FRevision;

 private:
  bool FListed = false;  // placed in a list (Index valid)
};

class TQMVCharRunTab : public TQMVCharRun {
 public:
  explicit TQMVCharRunTab(TQMVCharRuns* AParent);
  TQMVCharRunType Type_() const override { return acrtTab; }
  double PixelWidth() const { return FPixelWidth; }
  void SetPixelWidth(double AValue) { FPixelWidth = AValue; }

 private:
  double FPixelWidth = 0;
};

class TQMVCharRunBreak : public TQMVCharRun {
 public:
  TQMVCharRunBreak(TQMVCharRuns* AParent, TQMVCharRunBreakType ABreakType);
  TQMVCharRunType Type_() const override { return acrtBreak; }
  void Assign(const TQMVCharRun& CR) override;
  TQMVCharRunBreakType BreakType() const { return FBreakType; }
  void SetBreakType(TQMVCharRunBreakType AValue) { FBreakType = AValue; }
  int32_t Id() const { return FId; }
  void SetId(int32_t AValue) { FId = AValue; }

 private:
  TQMVCharRunBreakType FBreakType;
  int32_t FId = 0;
};

class TQMVCharRunGraphic : public TQMVCharRun {
 public:
  // Takes AGraphic (may be null).
  TQMVCharRunGraphic(TQMVCharRuns* AParent, std::unique_ptr<TQMVGraphicObj> AGraphic);
  ~TQMVCharRunGraphic() override;
  TQMVCharRunType Type_() const override { return acrtGraphic; }
  // Copies CR's object, registering its shape type and picture in this document.
  void Assign(const TQMVCharRun& CR) override;
  TQMVGraphicObj* Graphic() const { return FGraphic.get(); }
  // Takes the object out: the run no longer frees it.
  std::unique_ptr<TQMVGraphicObj> TakeGraphic();
  bool FullWidth() const { return FFullWidth; }
  void SetFullWidth(bool AValue) { FFullWidth = AValue; }

 private:
  friend class TQMVCharRun;
  std::unique_ptr<TQMVGraphicObj> FGraphic;
  bool FFullWidth = false;
};

class TQMVCharRunPicture : public TQMVCharRun {
 public:
  // Creates the platform bitmap (class factory). With AStream: loads it with
  // APictType and keeps a copy of the stream's bytes. Raises EQMVError when no
  // platform is installed or the bitmap cannot decode the bytes.
  TQMVCharRunPicture(TQMVCharRuns* AParent, TStream* AStream, TQMVPictureType APictType);
  ~TQMVCharRunPicture() override;
  TQMVCharRunType Type_() const override { return acrtPicture; }
  void Assign(const TQMVCharRun& CR) override;
  TQMVBitmap& Bitmap() const { return *FBitmap; }
  TMemoryStream& Origdata() const { return *FOrigdata; }
  TQMVPictureType OrigType() const { return FOrigType; }
  // Writes the original bytes to AFilename; raises EQMVError when it cannot.
  void SavePictToFile(const UString& AFilename) const;

 private:
  friend class TQMVCharRun;
  std::unique_ptr<TMemoryStream> FOrigdata;
  TQMVPictureType FOrigType = aptUnknown;
  std::unique_ptr<TQMVBitmap> FBitmap;
};

class TQMVCharRunHyperlink : public TQMVCharRun {
 public:
  // Holds one use of AHyperlink for its lifetime (the table owns the entry).
  TQMVCharRunHyperlink(TQMVCharRuns* AParent, const TQMVCHPX* AList, TQMVHyperlink* AHyperlink);
  TQMVCharRunType Type_() const override { return acrtHyperlink; }
  TQMVHyperlink* Hyperlink() const { return FHyperlink.Get(); }
  // Holds AHyperlink instead (one use moves from the old entry to the new).
  void SetHyperlink(TQMVHyperlink* AHyperlink) { FHyperlink = TQMVHyperlinkUse(AHyperlink); }
  bool HLinkFirst() const { return FHLinkFirst; }
  void SetHLinkFirst(bool AValue) { FHLinkFirst = AValue; }
  bool HLinkLast() const { return FHLinkLast; }
  void SetHLinkLast(bool AValue) { FHLinkLast = AValue; }
  // Marks this run first and the last run of the hyperlink runs that follow it last.
  void TagFirstLast();

 private:
  TQMVHyperlinkUse FHyperlink;
  bool FHLinkFirst = false;
  bool FHLinkLast = false;
};

class TQMVCharRunSimpleField : public TQMVCharRun {
 public:
  // The text is the field's display text. Owns ASimpField when AOwnsField.
  TQMVCharRunSimpleField(TQMVCharRuns* AParent, const TQMVCHPX* AList, TQMVSimpleField* ASimpField,
                         bool AOwnsField);
  ~TQMVCharRunSimpleField() override;
  TQMVCharRunType Type_() const override { return acrtSimpleField; }
  TQMVSimpleField* SimpField() const { return FSimpField; }
  bool OwnsField() const { return FOwnsField; }
  // Deletes (through the list) the continuation runs right after this run.
  void DeleteText();
  // The first following run that is not a continuation of this field.
  TQMVCharRun* NextNotField() const;

 private:
  TQMVSimpleField* FSimpField;
  bool FOwnsField;
};

// What a linked run marks: one markup object (bookmark, permission, comment),
// a complex field, or for revision chains the paragraph that holds the run.
struct TQMVLinkedField {
  TQMVMarkup* Markup = nullptr;
  TQMVComplexField* Complex = nullptr;
  TQMVLogPara* Para = nullptr;
  bool Empty() const { return !Markup && !Complex && !Para; }
};

class TQMVCharRunLinked : public TQMVCharRun {
 public:
  // A marker of AType. A given markup object is owned by the chain (a
  // bookmark registered in a table stays the table's, and removing its last
  // marker removes it from the table).
  TQMVCharRunLinked(TQMVCharRuns* AParent, const TQMVCHPX* ACHPX, TQMVMarkup* AField, TQVCharRunLinkedType AType);
  // A complex-field marker owning AField.
  TQMVCharRunLinked(TQMVCharRuns* AParent, const TQMVCHPX* ACHPX, TQMVComplexField* AField);
  // A revision marker referring to APara (not owned).
  TQMVCharRunLinked(TQMVCharRuns* AParent, const TQMVCHPX* ACHPX, TQMVLogPara* APara);
  // Frees an owned field; partners still pointing here are cut loose.
  ~TQMVCharRunLinked() override;
  TQMVCharRunType Type_() const override { return acrtLinked; }

  TQVCharRunLinkedType LinkedType() const { return FLinkedType; }
  const TQMVLinkedField& Field() const { return FField; }
  bool OwnsField() const { return FOwnsField; }
  TQMVCharRunLinked* LinkedPrev() const { return FLinkedPrev; }
  TQMVCharRunLinked* LinkedNext() const { return FLinkedNext; }

  TQMVCharRunLinkedPos Position() const;
  TQMVCharRunLinked* GetFirst();
  TQMVCharRunLinked* GetLast();
  TQMVCharRunLinked* GetTextCR() { return GetLast(); }
  int32_t LinkSpan();
  // Appends a new link of this chain's type to ARuns, after the chain's last link.
  TQMVCharRunLinked* AddNext(const TQMVCHPX* ACHPX, TQMVCharRuns& ARuns);
  TQMVCharRunLinked* AddNext(const TQMVCHPX* ACHPX, TQMVCharRuns& ARuns, TQMVLogPara* APara);
  // Inserts a new link at AIndex of ARuns, after the chain's last link.
  TQMVCharRunLinked* InsertNext(TQMVCharRuns& ARuns, int32_t AIndex);
  TQMVCharRunLinked* InsertNext(TQMVCharRuns& ARuns, int32_t AIndex, TQMVLogPara* APara);
  // Properties of the first text run between the chain's first and last link.
  TQMVCHPX* TextCHPX();

  TQMVBookmark* AsBookmark() const;
  TQMVPermission* AsPermission() const;
  TQMVComment* AsComment() const;
  TQMVComplexField* AsComplex() const { return FField.Complex; }
  TQMVLogPara* AsPara() const { return FField.Para; }

  // Keeps the chain whole: a first link hands its field to its next partner,
  // a middle link joins its partners, a last link cuts its previous partner's
  // next link. A single owning link disposes of its field (a registered
  // bookmark is removed from its table).
  void BeforeRemove() override;

  // Makes this unlinked bookmark marker the start of ABookmark's chain (the
  // table keeps owning it) and AEnd, another unlinked marker, its end.
  void LinkBookmark(TQMVMarkup* ABookmark, TQMVCharRunLinked& AEnd);

 private:
  void LinkAfterLast(TQMVCharRunLinked& ANew);
  void FreeField();

  TQMVLinkedField FField;
  TQVCharRunLinkedType FLinkedType;
  TQMVCharRunLinked* FLinkedPrev = nullptr;
  TQMVCharRunLinked* FLinkedNext = nullptr;
  bool FOwnsField = false;
};

class TQMVCharRunFootnote : public TQMVCharRun {
 public:
  explicit TQMVCharRunFootnote(TQMVCharRuns* AParent);
  TQMVCharRunType Type_() const override { return FIsRef ? acrtFootnoteRef : acrtFootnote; }
  // The note number (Index + 1), "?" without a note.
  UString GetText() const override;
  // The mark as shown: the number, for an endnote in lower-case roman.
  UString MarkText() const;
  TQMVFootnoteBaseItem* Footnote() const { return FFootnote; }
  void SetFootnote(TQMVFootnoteBaseItem* AValue) { FFootnote = AValue; }
  bool IsRef() const { return FIsRef; }
  void SetIsRef(bool AValue) { FIsRef = AValue; }
  bool GetIsEndnote() const { return FIsEndnote; }
  void MakeEndnote(bool AEndnote) { FIsEndnote = AEndnote; }

 private:
  TQMVFootnoteBaseItem* FFootnote = nullptr;  // not owned
  bool FIsRef = false;
  bool FIsEndnote = false;
};

class TQMVCharRunFldChar : public TQMVCharRun {
 public:
  TQMVCharRunFldChar(TQMVCharRuns* AParent, const TQMVCHPX* List) : TQMVCharRun(AParent, List) {}
  TQMVCharRunType Type_() const override { return acrtFldChar; }
  TQMVCharRunFldCharType FldCharType() const { return FFldCharType; }
  void SetFldCharType(TQMVCharRunFldCharType AValue) { FFldCharType = AValue; }

 private:
  TQMVCharRunFldCharType FFldCharType = acrfctBegin;
};

class TQMVCharRunInstrText : public TQMVCharRun {
 public:
  TQMVCharRunInstrText(TQMVCharRuns* AParent, const TQMVCHPX* List) : TQMVCharRun(AParent, List) {}
  TQMVCharRunType Type_() const override { return acrtInstrText; }
  const UString& InstrText() const { return FInstrText; }
  void SetInstrText(const UString& AValue) { FInstrText = AValue; }
  const UString& InstrId() const { return FInstrId; }
  void SetInstrId(const UString& AValue) { FInstrId = AValue; }

 private:
  UString FInstrText;
  UString FInstrId;
};

}  // namespace qmv
