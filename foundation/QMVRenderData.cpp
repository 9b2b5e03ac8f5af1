/*
 * Works out the font and paragraph format that a run or paragraph is drawn with, and tells
 * registered listeners when paragraphs or runs are about to go. A resolution starts from a full
 * base record (Apply with a TQMVCHP, or Reset with a TQMVPAP), then layers styles and property
 * lists over it, so a later layer overrides an earlier one field by field. LayerStyle and
 * LayerList call each other, since a style carries a list and a list may name a style; a visited
 * set shared by both ends that recursion. The closing step of each Apply settles what depends on
 * the final values: reduced size and offset for fonts, the fallback background for paragraphs.
 */
#include "foundation/QMVRenderData.h"

#include <array>
#include <vector>

#include "foundation/styles/QMVStyles.h"

namespace qmv {

namespace {

// The colour of a highlight index; an index a file put out of range is none.
uint32_t HighlightValue(int32_t AIndex) {
  return AIndex >= 0 && AIndex < QMVHighlighColorCount ? QMVHighlighColorVals[AIndex] : QMVAutoColor;
}

// Styles and lists hold the underline as a plain integer, so the range is tested before the cast;
// a value outside the enumeration becomes no underline.
TQMVChpUnderline UnderlineValue(int32_t AValue) {
  return AValue >= 0 && AValue < QMVChpUnderlineCount ? static_cast<TQMVChpUnderline>(AValue) : qmcuNone;
}

TQMVChpSubSuperscript SubSuperValue(int32_t AValue) {
  return AValue >= qmcssNone && AValue <= qmcssSuperscript ? static_cast<TQMVChpSubSuperscript>(AValue)
                                                            : qmcssNone;
}

// Calls AVisit on AStyle and its BasedOn ancestors, root first; a cycle
// ends the chain at its first repeat. This runs for every run a page paints:
// the chain is held in place (a long one spills to the heap), and the walk's
// callback captures one pointer, which a std::function keeps without
// allocating.
template <typename TVisit>
void ForChainRootFirst(const TQMVStyle& AStyle, TVisit&& AVisit) {
  struct TChain {
    std::array<const TQMVStyle*, 16> First;
    size_t Count = 0;
    std::vector<const TQMVStyle*> More;
  } chain;
  TChain* c = &chain;
  // The walk starts at AStyle and moves towards the root, the reverse of the order wanted, so the
  // chain is collected in full before AVisit sees any of it.
  WalkBasedOn(&AStyle, [c](const TQMVStyle& s) {
    if (c->Count < c->First.size())
      c->First[c->Count++] = &s;
    else
      c->More.push_back(&s);
    // False keeps the walk going to the next ancestor.
    return false;
  });
  // More holds the styles nearest the root, so it is emptied first, from its end. With 18 styles
  // numbered 0 (AStyle) to 17 (root), More has 16 and 17: the visits run 17, 16, then 15 down to
  // 0, and AStyle comes last so that it overrides its ancestors.
  for (auto it = chain.More.rbegin(); it != chain.More.rend(); ++it) AVisit(*it);
  while (chain.Count > 0) AVisit(chain.First[--chain.Count]);
}

}  // namespace

// ---- TQMVRootData -----------------------------------------------------------

TQMVRootData::TQMVRootData(TQMVTAP* AMasterTAP, TQMVPAP* AMasterPAP, TQMVCHP* AMasterCHP, TQMVSEP* AMasterSEP,
                           TQMVHyperlinks* AHyperlinks, TQMVNumberings* ANumberings, TQMVBookmarks* ABookmarks,
                           TQMVStyles* AStyles, TQMVPictures* APictures, TQMVShapeTypes* AShapeTypes,
                           TQMVErrorManager* AErrors)
    : FMasterTAP(AMasterTAP),
      FMasterPAP(AMasterPAP),
      FMasterCHP(AMasterCHP),
      FMasterSEP(AMasterSEP),
      FTempCHPX(std::make_unique<TQMVCHPX>(AMasterCHP)),
      FTempPAPX(std::make_unique<TQMVPAPX>(AMasterPAP)),
      FErrors(AErrors),
      FHyperlinks(AHyperlinks),
      FNumberings(ANumberings),
      FBookmarks(ABookmarks),
      FStyles(AStyles),
      FPictures(APictures),
      FShapeTypes(AShapeTypes) {}

TQMVRootData::~TQMVRootData() = default;

// The token is the counter's value before the increment, so a removed listener's token is not
// handed out again.
int TQMVRootData::AddRemovalListener(TQMVRemovalListener AListener) {
  FRemovalListeners.emplace_back(FNextListener, std::move(AListener));
  return FNextListener++;
}

void TQMVRootData::RemoveRemovalListener(int AToken) {
  for (auto it = FRemovalListeners.begin(); it != FRemovalListeners.end(); ++it)
    if (it->first == AToken) {
      // During a notification the entry is only emptied: erasing it would move the later ones down
      // and make the index loop in Notify skip one. Notify sweeps out the empty entries
      // afterwards.
      if (FNotifying)
        it->second = nullptr;
      else
        FRemovalListeners.erase(it);
      return;
    }
}

// FNotifying is a depth, not a flag, because a listener may itself cause another removal and so a
// nested call.
void TQMVRootData::Notify(TQMVRemovedKind AKind, const void* AGone, void* AInto, int32_t AOffset) const {
  ++FNotifying;
  // By index: listeners added meanwhile are told too.
  for (size_t i = 0; i < FRemovalListeners.size(); ++i)
    if (const TQMVRemovalListener& l = FRemovalListeners[i].second) l(AKind, AGone, AInto, AOffset);
  // Only the outermost call sweeps; an inner one would shift entries under the loops still running
  // further out.
  if (--FNotifying == 0)
    std::erase_if(FRemovalListeners, [](const auto& AEntry) { return !AEntry.second; });
}

void TQMVRootData::ItemRemoving(const void* AGone, void* AInto, int32_t AOffset) const {
  Notify(arkPara, AGone, AInto, AOffset);
}

void TQMVRootData::RunRemoving(const void* AGone, void* AInto, int32_t AOffset) const {
  if (!FRemovalListeners.empty()) Notify(arkRun, AGone, AInto, AOffset);
}

// ---- TQMVFontData -----------------------------------------------------------

void TQMVFontData::Clear() {
  FName = u"Times New Roman";
  FSize = FBaseSize = 12;
  FRotation = 0;
  FBold = FItalic = false;
  FUnderline = qmcuNone;
  FULColor = QMVAutoColor;
  FULPos = FULSize = 0;
  FCharSet = 0;
  FStrikeOut = false;
  FSubSuperOffs = 0;
  FSubSuperscript = qmcssNone;
  FColor = 0;
  FHighlightColor = QMVAutoColor;
  FHidden = FSmallCaps = FAllCaps = false;
  FBorder = nullptr;
  FRevision = nullptr;
  // Makes the next LayerList start the colour from automatic again.
  FListLayered = false;
}

void TQMVFontData::Assign(const TQMVFontData& AFontData) {
  if (&AFontData == this) return;
  // The target keeps its own revision; the one in AFontData is not taken over.
  TQMVRevisionData* revision = FRevision;
  FName = AFontData.FName;
  FSize = AFontData.FSize;
  FRotation = AFontData.FRotation;
  FBold = AFontData.FBold;
  FItalic = AFontData.FItalic;
  FUnderline = AFontData.FUnderline;
  FULColor = AFontData.FULColor;
  FULPos = AFontData.FULPos;
  FULSize = AFontData.FULSize;
  FCharSet = AFontData.FCharSet;
  FStrikeOut = AFontData.FStrikeOut;
  FSubSuperOffs = AFontData.FSubSuperOffs;
  FSubSuperscript = AFontData.FSubSuperscript;
  FColor = AFontData.FColor;
  FFillColor = AFontData.FFillColor;
  FHighlightColor = AFontData.FHighlightColor;
  FHidden = AFontData.FHidden;
  FSmallCaps = AFontData.FSmallCaps;
  FAllCaps = AFontData.FAllCaps;
  // Both font data refer to the same border object afterwards.
  FBorder = AFontData.FBorder;
  FBaseSize = AFontData.FBaseSize;
  // Copied with the colour it belongs to: further lists applied to the copy then keep that colour
  // instead of resetting it to automatic.
  FListLayered = AFontData.FListLayered;
  FRevision = revision;
}

// ---- TQMVFontDataDoc --------------------------------------------------------

void TQMVFontDataDoc::Apply(const TQMVCHP& ACHP) {
  FName = ACHP.FontName;
  FSize = FBaseSize = ACHP.Size;
  FRotation = 0;
  FBold = ACHP.Bold;
  FItalic = ACHP.Italic;
  FUnderline = UnderlineValue(ACHP.Underline);
  FULColor = ACHP.UnderlineColor;
  FStrikeOut = ACHP.StrikeTrough;
  FColor = ACHP.Color;
  FFillColor = ACHP.FillColor;
  FHighlightColor = HighlightValue(ACHP.HighlightColor);
  FHidden = ACHP.Hidden;
  FSmallCaps = ACHP.SmallCaps;
  FAllCaps = ACHP.AllCaps;
  // Only noted here at full size; FinishLayers derives the smaller size and the offset once a
  // style or list has been applied.
  FSubSuperscript = SubSuperValue(ACHP.SubSuperscript);
  FSubSuperOffs = 0;
  FBorder = nullptr;
  FRevision = nullptr;
  FListLayered = false;
}

void TQMVFontDataDoc::Apply(const TQMVStyle& AStyle) {
  // One set serves the whole resolution, so a style reached by several paths is layered once, at
  // its first place. The next Apply starts with a fresh set.
  TVisited visited;
  LayerStyle(AStyle, visited);
  FinishLayers();
}

void TQMVFontDataDoc::Apply(const TQMVCHPX& ACHPX) {
  TVisited visited;
  LayerList(ACHPX, visited);
  FinishLayers();
}

void TQMVFontDataDoc::LayerStyle(const TQMVStyle& AStyle, TVisited& AVisited) {
  ForChainRootFirst(AStyle, [&](const TQMVStyle* s) {
    // Marked before its list is read, so a list that leads back to this style finds it visited and
    // the recursion ends.
    if (!AVisited.insert(s).second) return;
    // Styles of other types add nothing themselves, but their ancestors in the chain are still
    // considered.
    if (s->Type_() != astPara && s->Type_() != astCharRun) return;
    if (const TQMVCHPX* list = s->GetCHPX()) LayerList(*list, AVisited);
  });
}

void TQMVFontDataDoc::LayerList(const TQMVCHPX& ACHPX, TVisited& AVisited) {
  // The base record's colour is dropped at the first list only. The flag outlives the call, so a
  // colour set by Apply with a style survives a following Apply with a list that sets none.
  if (!FListLayered) {
    // Unset colour is automatic, decided once per resolution.
    FColor = QMVAutoColor;
    FListLayered = true;
  }
  // The named style goes first so that the list's own items win: a style with bold 1 and an item
  // with bold 0 give a font that is not bold.
  if (const TQMVStyle* style = ACHPX.GetStyle()) LayerStyle(*style, AVisited);
  for (int i = 0; i < ACHPX.Count(); ++i) {
    const TQMVPropItem& item = *ACHPX.GetItems(i);
    switch (item.Id) {
      case qmciBold: FBold = item.ValInt == 1; break;
      case qmciItalic: FItalic = item.ValInt == 1; break;
      case qmciStrikeThrough: FStrikeOut = item.ValInt == 1; break;
      case qmciColor: FColor = item.ValDWord(); break;
      case qmciFillColor: FFillColor = item.ValDWord(); break;
      case qmciHighlightColor: FHighlightColor = HighlightValue(item.ValInt); break;
      case qmciUnderline: FUnderline = UnderlineValue(item.ValInt); break;
      case qmciUnderlineColor: FULColor = item.ValDWord(); break;
      case qmciSubSuperscript: FSubSuperscript = SubSuperValue(item.ValInt); break;
      // Goes to the unreduced size; FinishLayers sets FSize from it.
      case qmciSize: FBaseSize = item.ValFloat; break;
      case qmciBorder: FBorder = ACHPX.GetBorder(); break;
      case qmciRevision: FRevision = ACHPX.GetRevision(); break;
      case qmciFontName: FName = item.Str; break;
      case qmciHidden: FHidden = item.ValInt == 1; break;
      case qmciSmallCaps: FSmallCaps = item.ValInt == 1; break;
      case qmciAllCaps: FAllCaps = item.ValInt == 1; break;
      default: break;  // not part of the drawn font
    }
  }
}

// The reduction is worked out from the size before it, so it holds once
// whatever number of layers came before.
void TQMVFontDataDoc::FinishLayers() {
  // With a base size of 12, a subscript gets size 9.6 and offset 2.4, a superscript size 9.6 and
  // offset -3.6; the opposite signs shift them in opposite directions.
  switch (FSubSuperscript) {
    case qmcssSubscript:
      FSubSuperOffs = 0.2 * FBaseSize;
      FSize = 0.8 * FBaseSize;
      break;
    case qmcssSuperscript:
      FSubSuperOffs = -0.2 * 1.5 * FBaseSize;
      FSize = 0.8 * FBaseSize;
      break;
    // Restores the full size when a later layer has switched off an earlier sub- or superscript.
    case qmcssNone:
      FSubSuperOffs = 0;
      FSize = FBaseSize;
      break;
  }
}

// ---- TQMVParaData -----------------------------------------------------------

void TQMVParaData::Reset(const TQMVPAP& APAP) {
  FAlignment = APAP.Alignment;
  FIndentLeft = APAP.IndentLeft;
  FIndentRight = APAP.IndentRight;
  FIndentFirstLine = APAP.IndentFirstLine;
  FIndentHanging = APAP.IndentHanging;
  FLineSpacing = APAP.LineSpacing;
  FLineSpacingType = APAP.LineSpacingType;
  FSpaceBefore = APAP.SpaceBefore;
  FSpaceAfter = APAP.SpaceAfter;
  FColor = APAP.Color;
  // The base record supplies no borders here; they come from the layers alone.
  FBorders.Clear();
}

void TQMVParaData::Apply(const TQMVStyle& AStyle) {
  TVisited visited;
  LayerStyle(AStyle, visited);
  // Replaced only after all layers are in, so an automatic colour in a later list can still
  // override a real colour from an earlier one. The result is then white.
  if (FColor == QMVAutoColor) FColor = 0xFFFFFF;
}

void TQMVParaData::Apply(const TQMVPAPX& APAPX) {
  TVisited visited;
  LayerList(APAPX, visited);
  if (FColor == QMVAutoColor) FColor = 0xFFFFFF;
}

void TQMVParaData::LayerStyle(const TQMVStyle& AStyle, TVisited& AVisited) {
  ForChainRootFirst(AStyle, [&](const TQMVStyle* s) {
    if (!AVisited.insert(s).second) return;
    if (s->Type_() != astPara) return;
    if (const TQMVPAPX* list = s->GetPAPX()) LayerList(*list, AVisited);
  });
}

void TQMVParaData::LayerList(const TQMVPAPX& APAPX, TVisited& AVisited) {
  if (const TQMVStyle* style = APAPX.GetStyle()) LayerStyle(*style, AVisited);
  for (int i = 0; i < APAPX.Count(); ++i) {
    // The item's id says which fields this list sets, and the value is read through the list's
    // getter. Fields without an item keep what the earlier layers gave them.
    switch (APAPX.GetItems(i)->Id) {
      case qmpiAlignment: FAlignment = APAPX.GetAlignment(); break;
      case qmpiColor: FColor = APAPX.GetColor(); break;
      case qmpiLineSpacingType: FLineSpacingType = APAPX.GetLineSpacingType(); break;
      case qmpiIndentLeft: FIndentLeft = APAPX.GetIndentLeft(); break;
      case qmpiIndentRight: FIndentRight = APAPX.GetIndentRight(); break;
      case qmpiIndentFirstLine: FIndentFirstLine = APAPX.GetIndentFirstLine(); break;
      case qmpiIndentHanging: FIndentHanging = APAPX.GetIndentHanging(); break;
      case qmpiLineSpacing: FLineSpacing = APAPX.GetLineSpacing(); break;
      case qmpiSpaceBefore: FSpaceBefore = APAPX.GetSpaceBefore(); break;
      case qmpiSpaceAfter: FSpaceAfter = APAPX.GetSpaceAfter(); break;
      // Each side is layered on its own, so a list that sets just the left border leaves the other
      // three from the styles in place.
      case qmpiBorderLeft: FBorders.SetLeft(APAPX.GetBorderLeft()); break;
      case qmpiBorderTop: FBorders.SetTop(APAPX.GetBorderTop()); break;
      case qmpiBorderRight: FBorders.SetRight(APAPX.GetBorderRight()); break;
      case qmpiBorderBottom: FBorders.SetBottom(APAPX.GetBorderBottom()); break;
      default: break;  // outline level, style, numbering, shading pattern, tabs, revision
    }
  }
}

// The distance the left border asks for, 0 when no layer has set that border.
double TQMVParaData::MargLeft() const {
  const TQMVDocPropBorder* b = FBorders.GetLeft();
  return b ? b->Margin() : 0;
}

double TQMVParaData::MargRight() const {
  const TQMVDocPropBorder* b = FBorders.GetRight();
  return b ? b->Margin() : 0;
}

// ---- Line-number font -------------------------------------------------------

TQMVFontData& G_FontDataLineNum() {
  // Made on first use, so no other unit's start-up can see it unmade.
  static TQMVFontData data;
  // The initializer of a local static runs once, so name and size are set on the first call only.
  // Callers share one object, and a change made through the reference stays for later calls.
  static const bool made = [] {
    data.SetName(u"Helvetica");
    data.SetSize(8);
    return true;
  }();
  (void)made;
  return data;
}

}  // namespace qmv
