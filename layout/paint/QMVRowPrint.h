#pragma once
// The row printer: paints one laid-out row of a paragraph run by run onto a
// drawing surface, with every background layer (highlight, shading with the
// character border, field shading, the editable-region band, selection),
// the text, the paragraph mark, underlines and revision marks, the
// misspelling wave, footnote circles, tab leaders, inline objects, form
// fields and list numbers; hyperlinks and form fields leave hit areas on the
// page.
//
// Design:
// - Underline stretches are computed once per row in one walk over the
//   row's runs (CalcRowUnderlines), never by walking the paragraph from
//   every run, so a row costs time linear in its runs.
// - Painting never aborts on document content: a run whose painting raises
//   gets a placeholder box and the row goes on.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVPhyRow.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDI.h"
#include "layout/paint/QMVUnderlines.h"

namespace qmv {

class TQMVLogPara;
class TQMVPAPX;
class TQMVCHPX;
class TQMVCHP;

// Decoration colours (0xRRGGBB).
inline constexpr uint32_t QMVSelectionColor = 0x80BFFF;
inline constexpr uint32_t QMVFieldShadingColor = 0xAFAFAF;
inline constexpr uint32_t QMVEditableRegionColor = 0xFFFED5;
inline constexpr uint32_t QMVEditableBracketColor = 0xA4A000;
inline constexpr uint32_t QMVMovedTextColor = 0x008000;
inline constexpr uint32_t QMVMisspelledColor = 0xFF0000;

class TQMVTextPrint {
 public:
  // None of the three is owned; ADOP and ASysOptions may be null.
  TQMVTextPrint(TQMVGDI* AGDI, TQMVDOP* ADOP, TQMVSysOptions* ASysOptions);
  virtual ~TQMVTextPrint();
  TQMVTextPrint(const TQMVTextPrint&) = delete;
  TQMVTextPrint& operator=(const TQMVTextPrint&) = delete;

  // Starts a page part: the selections (may be null) and the master record
  // are kept (not owned); resets the surface, the font and the underline.
  void _BeginPrinting(const TQMVLogSelections* ASelections, const TQMVCHP* ACHP);
  // Prints Row at left edge X (pixels), baseline Y, available Width.
  // AHitAreas and APage may be null (no hit areas, no page fields).
  void PrintRow(TQMVHitAreas* AHitAreas, TQMVPhyPage* APage, TQMVPhyRow* Row, double X, double Y, double Width,
                int32_t ALineNum);
  // The number or bullet of a list paragraph at the text area's edge x and
  // the first row's baseline y; nothing without a numbering level.
  void PrintNumbering(TQMVLogPara* APara, double x, double y);
  // Resolves a run's font (master, paragraph style, run list; either list
  // may be null) and hands it to the surface.
  void SetupFormat(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX);

  // --- underlines and marks ---
  // Fills FULData for the stretch of the current row that holds ACharRun.
  void CalcUnderline(const TQMVPAPX* APAPX, TQMVCharRun* ACharRun);
  void PaintUnderline(double X1, double X2, double Y);
  void PaintRevisionUnderline(double X1, double X2, double Y, TQMVChpUnderline AStyle);
  void PaintMisspelled(double X1, double X2, double Y);
  // One walk over the runs of Row giving each stretch of adjacent runs of
  // one underline kind its shared metrics.
  void CalcRowUnderlines(const TQMVPAPX* APAPX, const TQMVPhyRow& Row);

  // --- steps, public for the page renderer and tests ---
  void PrintTextMarker(TQMVCharRun* CR, const UString& Text, double& X, double Y, int32_t& APos, TQMVPhyRow* Row,
                       bool APilcrow);
  void PrintSelection(const UString& Text, double& X, double Y, const TQMVPhyRow* Row, uint32_t AColor,
                      bool APilcrow, bool AFrame, const TQMVDocPropBorder* ABorder);
  void Print(double X, double Y, const UString& Text);
  void DoTab(TQMVLogPara* APara, TQMVCharRunTab* CR, double& X, double Y);
  void DoGraphic(double X, double Y, TQMVGraphicObj* AGraphic);
  void DoPicture(double X, double Y, TQMVBitmap* ABitmap);
  UString DoCRLinked(TQMVCharRunLinked* CR, double X, double Y, TQMVPhyRow* Row);
  void PrintCheckBox(double X1, double Y1, double X2, double Y2, uint32_t AColor, bool ATicked);
  void PrintDropDown(double X1, double Y1, double X2, double Y2, uint32_t AColor);
  virtual void DoParaMarks() {}
  void PrintField(const UString& Text, double& X, double Y, const TQMVPhyRow* Row);
  void PrintHighlight(const UString& Text, double X, double Y, const TQMVPhyRow* Row, uint32_t AColor);
  void PrintTextSelected(const UString& Text, double& X, double Y, const TQMVPhyRow* Row, uint32_t AColor);
  char16_t CurrBreakChar() const { return u' '; }
  void SetTextJustification(int32_t BreakExtra, int32_t BreakCount) { FGDI->SetTextJustification(BreakExtra, BreakCount); }

  TQMVGDI* GDI() const { return FGDI; }
  TQMVULData& ULData() { return *FULData; }
  TQMVFontDataDoc& FontData() { return *FFontData; }
  bool ShowFields() const { return FShowFields; }
  void SetShowFields(bool AValue) { FShowFields = AValue; }
  bool InFormtext() const { return FInFormtext; }
  // The advance of the text printed last, the row's justification extra
  // over its blanks included.
  double LastWidth() const { return FLastWidth; }
  // Text's advance on the current row: the surface's width plus the row's
  // justification extra for each blank (what the surface draws).
  double ShownWidth(const UString& Text);
  int32_t LastRevisionX() const { return FLastRevisionX; }
  void SetLastRevisionX(int32_t AValue) { FLastRevisionX = AValue; }
  const TQMVLogSelection& CurrSelection() const { return *FCurrSelection; }

 private:
  void PrintRowRuns(TQMVPhyRow* Row, double x, double Y, bool APilcrow);
  // The x of each run of a row of a right-to-left paragraph (by index from
  // the row's first run) when the runs stand in visual order from X; false
  // (AOut empty) for left-to-right rows, one-run rows and rows with tabs or
  // objects, which keep their logical order.
  bool VisualRunX(TQMVPhyRow* Row, double X, std::vector<double>& AOut);
  void PrintTextWithLayers(TQMVCharRun* CR, const UString& Text, double x0, double Y, int32_t& APos, TQMVPhyRow* Row,
                           bool APilcrow);
  void SelectRow(TQMVPhyRow* Row, bool& APilcrow);
  void BandSelection(TQMVCharRun* CR, const UString& Text, double x0, double Y, int32_t APos, TQMVPhyRow* Row,
                     bool APilcrow);
  void RefreshPageField(TQMVCharRun* CR);
  void AddHitArea(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject);

  TQMVGDI* FGDI;
  TQMVPhyPage* FPage = nullptr;
  TQMVDOP* FDOP;
  TQMVSysOptions* FSysOptions;
  const TQMVCHP* FMasterCHP = nullptr;
  const TQMVLogSelections* FSelections = nullptr;
  TQMVPhyRow* FRow = nullptr;
  TQMVHitAreas* FHitAreas = nullptr;
  bool FShowFields = true;
  double FLastWidth = 0;
  double FRowExtra = 0;  // justification extra per blank of the row being printed
  int32_t FLastRevisionX = -1;
  double FLeftX = 0;
  std::unique_ptr<TQMVLogSelection> FCurrSelection;
  int32_t FTabCount = 0;
  bool FInFormtext = false;
  std::unique_ptr<TQMVULData> FULData;
  std::unique_ptr<TQMVFontDataDoc> FFontData;
  // SetupFormat's master record and paragraph style layers, resolved for FStyleDataFor.
  std::unique_ptr<TQMVFontDataDoc> FStyleData;
  const TQMVStyle* FStyleDataFor = nullptr;
  // The character settings a styled table gives the cell of the row being
  // printed, the layer SetupFormat puts under the paragraph's style.
  std::vector<const TQMVCHPX*> FTableCHPX;
  bool FMisspelled = false;

  // The stretches of the current row: per run (by index from the row's first
  // run) the stretch it belongs to, -1 for none; FULStretch names the one
  // FULData was filled from.
  struct TStretch {
    TQMVChpUnderline Style = qmcuNone;
    TQMVULData Data;
  };
  std::vector<TStretch> FStretches;
  std::vector<int32_t> FRunStretch;
  int32_t FRowFirstIndex = 0;
  int32_t FULStretch = -1;
  int32_t StretchOf(const TQMVCharRun* CR) const;
};

}  // namespace qmv
