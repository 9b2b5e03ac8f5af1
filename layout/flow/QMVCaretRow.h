#pragma once
// Caret row geometry: one laid-out row measured character by character (the
// x where each character starts and its width, in the pixels the row is
// painted in), the caret's box on it, and the x kept across vertical moves.
//
// Design:
// - Entry 0 of the character list is a start marker, the last an end marker
//   at the x after the last character; entries between are the row's
//   characters in order, so a 1-based row index is an entry index.
// - Only the row under the caret or the mouse is measured, on demand.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/positions/QMVLogPhyPosition.h"
#include "foundation/QMVAreas.h"
#include "layout/surfaces/QMVGDI.h"

namespace qmv {

struct TQMVPhyCharData {
  char16_t C = 0;
  double X = 0;      // left edge, pixels
  double Width = 0;  // pixels
};

class TQMVRowEditor {
 public:
  // None of the three is owned; all must outlive the editor.
  TQMVRowEditor(TQMVGDI* AGDI, TQMVCHP* AMasterCHP, TQMVClientArea* AArea);
  virtual ~TQMVRowEditor();
  TQMVRowEditor(const TQMVRowEditor&) = delete;
  TQMVRowEditor& operator=(const TQMVRowEditor&) = delete;

  void Clear();
  // Measures the row of APos (not owned; kept until the next call). Raises
  // the position's errors when it lies in no row.
  void RowChanged(TQMVLogPhyPosition* APos);
  // 1-based index of the character under X (before it when left of its middle).
  int32_t XToRelCharPos(double X) const;
  // X of paragraph position ACharPos in the measured row; 0 outside it.
  double CharPosToX(int32_t ACharPos) const;
  int Count() const { return static_cast<int>(FChars.size()); }
  // The entry, or the start marker past the end.
  const TQMVPhyCharData& GetChar(int32_t AIndex) const;
  bool Measured() const { return FChars.size() > 1; }

 protected:
  void DoCharRun(TQMVCharRun* ACR, int32_t AFirst, int32_t ACount, TQMVPhyRow* ARow, double& X);

  TQMVClientArea* FArea;
  TQMVCHP* FMasterCHP;
  TQMVGDI* FGDI;
  TQMVLogPhyPosition* FPos = nullptr;
  std::unique_ptr<TQMVFontDataDoc> FFontData;
  std::vector<TQMVPhyCharData> FChars;
  int32_t FTabCount = 0;
};

class TQMVCaretRowEditor : public TQMVRowEditor {
 public:
  using TQMVRowEditor::TQMVRowEditor;

  const TQMVPhyCharData& CaretChar();
  double CaretX() { return CaretChar().X; }
  // Bottom of the caret row and its height; 0 before anything is measured.
  double CaretY();
  double CaretH();
  void SaveX();
  void SaveX(double AX) { FPrevCaretX = AX; }
  // Moves the caret within its row to the column of the remembered x.
  void RestoreX();
  int32_t MatchPrevCP() const { return XToRelCharPos(FPrevCaretX); }
  double PrevCaretX() const { return FPrevCaretX; }
  TQMVLogPhyPosition* GetCaretPos() const { return FPos; }
  bool Equal(const TQMVLogPhyPosition& APos) const;
  bool Equal(const TQMVLogPara* APara, int32_t ARowIndex) const;

 private:
  double FPrevCaretX = 0;
};

}  // namespace qmv
