#pragma once
// Resolved formatting. Runs and paragraphs store their formatting sparsely;
// layout, painting and the writers need flat values. TQMVFontDataDoc and
// TQMVParaData are filled by layering, each later layer winning: the master
// record first, then styles, then property lists. TQMVRootData is the
// per-document context that every paragraph list, paragraph and run reaches.
//
// Layering rules of the character data (why it keeps a little state):
// - The text colour falls back to automatic (0xFF000000) once per
//   resolution, when the first property list is layered after Create, Clear
//   or a full record; a colour set by a base style or a paragraph style
//   therefore survives the lists layered after it.
// - The 0.8 sub/superscript size reduction is worked out from the size
//   before reduction after each Apply of a style or a list, so it is in force
//   once however many layers follow.
// - Style chains are walked root first and every style is applied at most
//   once per Apply, so a BasedOn cycle read from a file cannot hang.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>
#include <unordered_set>

#include "foundation/props/QMVBorderGroups.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVFramework.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVDOP;
class TQMVTAP;
class TQMVSEP;
class TQMVErrorManager;
class TQMVHyperlinks;
class TQMVNumberings;
class TQMVBookmarks;
class TQMVStyles;
class TQMVStyle;
class TQMVPictures;
class TQMVShapeTypes;
class TQMVRevisionData;

// The colour value meaning "automatic" (text) or "none" (shading, highlight).
inline constexpr uint32_t QMVAutoColor = 0xFF000000;

// The per-document context. Refers to the document's settings, master records
// and shared tables without owning them; owns only the two pending lists.
class TQMVRootData {
 public:
  // Stores the references (none owned; the owner keeps them alive for the
  // lifetime of this object), makes TempCHPX over AMasterCHP and TempPAPX
  // over AMasterPAP. PPIX, PPIY are 0 and DOP is null until the owner sets them.
  TQMVRootData(TQMVTAP* AMasterTAP, TQMVPAP* AMasterPAP, TQMVCHP* AMasterCHP, TQMVSEP* AMasterSEP,
               TQMVHyperlinks* AHyperlinks, TQMVNumberings* ANumberings, TQMVBookmarks* ABookmarks,
               TQMVStyles* AStyles, TQMVPictures* APictures, TQMVShapeTypes* AShapeTypes,
               TQMVErrorManager* AErrors);
  TQMVRootData(const TQMVRootData&) = delete;
  TQMVRootData& operator=(const TQMVRootData&) = delete;
  ~TQMVRootData();  // frees the two pending lists only

  int32_t GetPPIX() const { return FPPIX; }
  void SetPPIX(int32_t AValue) { FPPIX = AValue; }
  int32_t GetPPIY() const { return FPPIY; }
  void SetPPIY(int32_t AValue) { FPPIY = AValue; }
  TQMVDOP* GetDOP() const { return FDOP; }
  void SetDOP(TQMVDOP* ADOP) { FDOP = ADOP; }
  bool GetInheritCHPX() const { return FInheritCHPX; }
  void SetInheritCHPX(bool AValue) { FInheritCHPX = AValue; }
  const TQMVNotifyEvent& GetDeleteCREvent() const { return FDeleteCREvent; }
  void SetDeleteCREvent(TQMVNotifyEvent AEvent) { FDeleteCREvent = std::move(AEvent); }

  TQMVTAP* GetMasterTAP() const { return FMasterTAP; }
  TQMVPAP* GetMasterPAP() const { return FMasterPAP; }
  TQMVCHP* GetMasterCHP() const { return FMasterCHP; }
  TQMVSEP* GetMasterSEP() const { return FMasterSEP; }
  // The pending lists that new runs and paragraphs take when they hold
  // items; owned here, never null.
  TQMVCHPX* GetTempCHPX() const { return FTempCHPX.get(); }
  TQMVPAPX* GetTempPAPX() const { return FTempPAPX.get(); }
  TQMVErrorManager* GetErrors() const { return FErrors; }
  TQMVHyperlinks* GetHyperlinks() const { return FHyperlinks; }
  TQMVNumberings* GetNumberings() const { return FNumberings; }
  TQMVBookmarks* GetBookmarks() const { return FBookmarks; }
  TQMVStyles* GetStyles() const { return FStyles; }
  TQMVPictures* GetPictures() const { return FPictures; }
  TQMVShapeTypes* GetShapeTypes() const { return FShapeTypes; }

  // Whatever names a paragraph or a run (editable ranges, selections, the
  // search, revision ranges, observers, anchors) hears of its removal here,
  // before it is freed: AGone goes; when its text moved into AInto (a join of
  // paragraphs, a merge of runs), a position AGone.C is now AInto.(AOffset +
  // C). AInto is null when the text went with it. A cell goes with its
  // paragraphs, each told while the cell still holds it.
  enum TQMVRemovedKind : uint8_t { arkPara, arkRun };
  using TQMVRemovalListener =
      std::function<void(TQMVRemovedKind AKind, const void* AGone, void* AInto, int32_t AOffset)>;
  // Returns a token for RemoveRemovalListener.
  int AddRemovalListener(TQMVRemovalListener AListener);
  void RemoveRemovalListener(int AToken);
  // A paragraph is about to be freed.
  void ItemRemoving(const void* AGone, void* AInto, int32_t AOffset) const;
  // A run is about to be freed.
  void RunRemoving(const void* AGone, void* AInto, int32_t AOffset) const;

  // The next number of the document's own table-of-contents bookmarks
  // (1 on): a document names them alike whatever other documents do.
  int32_t NextTOCNumber() { return ++FTOCCounter; }

 private:
  void Notify(TQMVRemovedKind AKind, const void* AGone, void* AInto, int32_t AOffset) const;
  // A deque: a listener may add or remove listeners while it is told (a text
  // box's document goes with its paragraph), so entries never move, and one
  // removed while telling is emptied, then erased once the telling ends.
  mutable std::deque<std::pair<int, TQMVRemovalListener>> FRemovalListeners;
  mutable int FNotifying = 0;
  int32_t FTOCCounter = 0;
  int FNextListener = 1;
  int32_t FPPIX = 0;
  int32_t FPPIY = 0;
  TQMVDOP* FDOP = nullptr;
  TQMVTAP* FMasterTAP;
  TQMVPAP* FMasterPAP;
  TQMVCHP* FMasterCHP;
  TQMVSEP* FMasterSEP;
  std::unique_ptr<TQMVCHPX> FTempCHPX;
  std::unique_ptr<TQMVPAPX> FTempPAPX;
  TQMVErrorManager* FErrors;
  TQMVHyperlinks* FHyperlinks;
  TQMVNumberings* FNumberings;
  TQMVBookmarks* FBookmarks;
  TQMVStyles* FStyles;
  TQMVPictures* FPictures;
  TQMVShapeTypes* FShapeTypes;
  bool FInheritCHPX = true;
  TQMVNotifyEvent FDeleteCREvent;
};

// Flat character formatting for drawing. Sizes and offsets in points,
// colours 0xRRGGBB with QMVAutoColor for automatic (text) or none.
class TQMVFontData {
 public:
  TQMVFontData() { Clear(); }
  TQMVFontData(const TQMVFontData&) = delete;
  TQMVFontData& operator=(const TQMVFontData&) = delete;
  virtual ~TQMVFontData() = default;

  // "Times New Roman" 12 pt, no attributes, black, no highlight, underline
  // colour 0, no border or revision; the fill colour stays.
  void Clear();
  // Copies every value except the revision (the border by reference).
  void Assign(const TQMVFontData& AFontData);

  const UString& GetName() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  // The size to draw, after any sub/superscript reduction.
  double GetSize() const { return FSize; }
  // Sets the size as it is before any reduction (and as it is drawn until
  // the next Apply).
  void SetSize(double AValue) { FSize = FBaseSize = AValue; }
  int32_t GetRotation() const { return FRotation; }
  void SetRotation(int32_t AValue) { FRotation = AValue; }
  bool GetBold() const { return FBold; }
  void SetBold(bool AValue) { FBold = AValue; }
  bool GetItalic() const { return FItalic; }
  void SetItalic(bool AValue) { FItalic = AValue; }
  TQMVChpUnderline GetUnderline() const { return FUnderline; }
  void SetUnderline(TQMVChpUnderline AValue) { FUnderline = AValue; }
  uint32_t GetULColor() const { return FULColor; }
  void SetULColor(uint32_t AValue) { FULColor = AValue; }
  double GetUnderlinePos() const { return FULPos; }
  void SetUnderlinePos(double AValue) { FULPos = AValue; }
  double GetUnderlineSize() const { return FULSize; }
  void SetUnderlineSize(double AValue) { FULSize = AValue; }
  uint8_t GetCharSet() const { return FCharSet; }
  void SetCharSet(uint8_t AValue) { FCharSet = AValue; }
  bool GetStrikeOut() const { return FStrikeOut; }
  void SetStrikeOut(bool AValue) { FStrikeOut = AValue; }
  // Vertical offset of sub/superscript text, points, positive downwards.
  double GetSubsSuperOffs() const { return FSubSuperOffs; }
  void SetSubsSuperOffs(double AValue) { FSubSuperOffs = AValue; }
  TQMVChpSubSuperscript GetSubSuperscript() const { return FSubSuperscript; }
  void SetSubSuperscript(TQMVChpSubSuperscript AValue) { FSubSuperscript = AValue; }
  uint32_t GetColor() const { return FColor; }
  void SetColor(uint32_t AValue) { FColor = AValue; }
  // The colour to draw: automatic (any value with the top byte set) is black.
  uint32_t GetVisibleColor() const { return (FColor & 0xFF000000u) != 0 ? 0 : FColor; }
  uint32_t GetFillColor() const { return FFillColor; }
  void SetFillColor(uint32_t AValue) { FFillColor = AValue; }
  // Hidden text is neither drawn nor given room; small capitals draw
  // lower-case letters as reduced capitals; all capitals draw every letter
  // as a capital. The stored text keeps the letters as typed.
  bool GetHidden() const { return FHidden; }
  void SetHidden(bool AValue) { FHidden = AValue; }
  bool GetSmallCaps() const { return FSmallCaps; }
  void SetSmallCaps(bool AValue) { FSmallCaps = AValue; }
  bool GetAllCaps() const { return FAllCaps; }
  void SetAllCaps(bool AValue) { FAllCaps = AValue; }
  uint32_t GetHighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(uint32_t AValue) { FHighlightColor = AValue; }
  // Not owned; valid while the property list it came from is unchanged.
  TQMVDocPropBorder* GetBorder() const { return FBorder; }
  void SetBorder(TQMVDocPropBorder* AValue) { FBorder = AValue; }
  TQMVRevisionData* GetRevision() const { return FRevision; }
  void SetRevision(TQMVRevisionData* AValue) { FRevision = AValue; }

 protected:
  UString FName;
  double FSize = 12;
  int32_t FRotation = 0;
  bool FBold = false;
  bool FItalic = false;
  TQMVChpUnderline FUnderline = qmcuNone;
  uint32_t FULColor = 0;
  double FULPos = 0;
  double FULSize = 0;
  uint8_t FCharSet = 0;
  bool FStrikeOut = false;
  double FSubSuperOffs = 0;
  TQMVChpSubSuperscript FSubSuperscript = qmcssNone;
  uint32_t FColor = 0;
  uint32_t FFillColor = 0;
  uint32_t FHighlightColor = QMVAutoColor;
  bool FHidden = false;
  bool FSmallCaps = false;
  bool FAllCaps = false;
  TQMVDocPropBorder* FBorder = nullptr;
  TQMVRevisionData* FRevision = nullptr;
  // Layering state (see the top of this file).
  double FBaseSize = 12;       // the size before sub/superscript reduction
  bool FListLayered = false;   // a property list was layered since the last reset
};

// Character formatting filled from the document model.
class TQMVFontDataDoc : public TQMVFontData {
 public:
  // A full record: takes its values (highlight through the highlight colour
  // table), rotation 0, offset 0, no border or revision; no size reduction.
  // Starts a new resolution.
  void Apply(const TQMVCHP& ACHP);
  // A style: its BasedOn chain root first, then the character list of each
  // paragraph or character style in it; other kinds contribute nothing.
  void Apply(const TQMVStyle& AStyle);
  // A property list: its character style, then each of its items.
  // Never fails; out-of-range ordinals read as none.
  void Apply(const TQMVCHPX& ACHPX);

 private:
  using TVisited = std::unordered_set<const TQMVStyle*>;
  void LayerStyle(const TQMVStyle& AStyle, TVisited& AVisited);
  void LayerList(const TQMVCHPX& ACHPX, TVisited& AVisited);
  void FinishLayers();
};

// Flat paragraph formatting. Lengths in points (line spacing a multiple or
// points by its type), shading colour 0xRRGGBB.
class TQMVParaData {
 public:
  // Every value 0, no borders.
  TQMVParaData() = default;
  TQMVParaData(const TQMVParaData&) = delete;
  TQMVParaData& operator=(const TQMVParaData&) = delete;
  ~TQMVParaData() = default;  // frees the borders group, never the sides

  // Takes the record's values and drops the border references.
  void Reset(const TQMVPAP& APAP);
  // A style: its BasedOn chain root first, then the paragraph list of each
  // paragraph style in it.
  void Apply(const TQMVStyle& AStyle);
  // A property list: its paragraph style, then each of its items; the borders
  // are referred to, not copied. A shading of QMVAutoColor becomes white.
  void Apply(const TQMVPAPX& APAPX);

  TQMVPapTextAlign GetAlignment() const { return FAlignment; }
  void SetAlignment(TQMVPapTextAlign AValue) { FAlignment = AValue; }
  double GetIndentLeft() const { return FIndentLeft; }
  void SetIndentLeft(double AValue) { FIndentLeft = AValue; }
  double GetIndentRight() const { return FIndentRight; }
  void SetIndentRight(double AValue) { FIndentRight = AValue; }
  double GetIndentFirstLine() const { return FIndentFirstLine; }
  void SetIndentFirstLine(double AValue) { FIndentFirstLine = AValue; }
  double GetIndentHanging() const { return FIndentHanging; }
  void SetIndentHanging(double AValue) { FIndentHanging = AValue; }
  double GetLineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(double AValue) { FLineSpacing = AValue; }
  TQMVPAPLineSpacingType GetLineSpacingType() const { return FLineSpacingType; }
  void SetLineSpacingType(TQMVPAPLineSpacingType AValue) { FLineSpacingType = AValue; }
  double GetSpaceBefore() const { return FSpaceBefore; }
  void SetSpaceBefore(double AValue) { FSpaceBefore = AValue; }
  double GetSpaceAfter() const { return FSpaceAfter; }
  void SetSpaceAfter(double AValue) { FSpaceAfter = AValue; }
  // The sides refer into property lists; valid while those are unchanged.
  TQMVDocPropBorders& GetBorders() { return FBorders; }
  const TQMVDocPropBorders& GetBorders() const { return FBorders; }
  uint32_t GetColor() const { return FColor; }
  void SetColor(uint32_t AValue) { FColor = AValue; }
  // The shading to paint: none (top byte set) is white.
  uint32_t GetVisibleColor() const { return (FColor & 0xFF000000u) != 0 ? 0xFFFFFF : FColor; }

  // Width plus spacing of the left (right) border, 0 without one.
  double MargLeft() const;
  double MargRight() const;
  double MargHoriz() const { return MargLeft() + MargRight(); }
  bool HasBorders() const { return FBorders.Assigned(); }

 private:
  using TVisited = std::unordered_set<const TQMVStyle*>;
  void LayerStyle(const TQMVStyle& AStyle, TVisited& AVisited);
  void LayerList(const TQMVPAPX& APAPX, TVisited& AVisited);

  TQMVPapTextAlign FAlignment = qmptaLeft;
  double FIndentLeft = 0;
  double FIndentRight = 0;
  double FIndentFirstLine = 0;
  double FIndentHanging = 0;
  double FLineSpacing = 0;
  TQMVPAPLineSpacingType FLineSpacingType = aplstSingle;
  double FSpaceBefore = 0;
  double FSpaceAfter = 0;
  TQMVDocPropBorders FBorders{false, false};
  uint32_t FColor = 0;
};

// The font of line numbers: "Helvetica" 8 pt, otherwise as after Clear.
// Made on first use, lives until the program ends.
TQMVFontData& G_FontDataLineNum();

}  // namespace qmv
