/*
 * Holds a section's page geometry: a table of lengths, its text columns and a few flags. A
 * negative length or page code means unset, and the getters then turn to the master section. In
 * web layout, GetLength first replaces some lengths by values from the document settings. Setters
 * such as CheckValues and AddCols work on the section's own values.
 */
#include "foundation/props/QMVSectionProps.h"

#include <algorithm>

#include "foundation/QMVDocSettings.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

// Rows are looked up by TQMVSEPLength value, so the macro list must keep the enum's order.
const TQMVSEPLengthInfo QMVSEPLengthInfo[aslCount] = {
#define QMV_SEP_INFO(Name, Web, Unset) {#Name, Web, Unset},
    QMV_SEP_LENGTHS(QMV_SEP_INFO)
#undef QMV_SEP_INFO
};

// ---- columns ----

TQMVSEPCol* TQMVSEPCols::Add(double AWidth, double ASpace) {
  auto col = std::make_unique<TQMVSEPCol>();
  col->Width = AWidth;
  col->Space = ASpace;
  // Each column starts where the previous one and its space end: after a column at 0 with width
  // 100 and space 10, the next gets offset 110.
  if (!FItems.empty()) {
    const TQMVSEPCol& prev = *FItems.back();
    col->XOffs = prev.XOffs + prev.Width + prev.Space;
  }
  FItems.push_back(std::move(col));
  return FItems.back().get();
}

// Goes through Add so that the offsets are rebuilt. Without the self check, clearing would empty
// the source too.
void TQMVSEPCols::Assign(const TQMVSEPCols& ACols) {
  if (&ACols == this) return;
  FItems.clear();
  for (const auto& c : ACols.FItems) Add(c->Width, c->Space);
}

bool TQMVSEPCols::Equal(const TQMVSEPCols& ACols) const {
  if (FItems.size() != ACols.FItems.size()) return false;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (!FItems[i]->Equal(*ACols.FItems[i])) return false;
  return true;
}

double TQMVSEPCols::AverageColSpace() const {
  if (FItems.empty()) return 0;
  double sum = 0;
  for (const auto& c : FItems) sum += c->Space;
  return sum / static_cast<double>(FItems.size());
}

TQMVSEPCol* TQMVSEPCols::GetItems(int Index) const {
  if (Index < 0 || Index >= Count()) throw EQMVError(u"List index out of bounds");
  return FItems[static_cast<size_t>(Index)].get();
}

// ---- section ----

TQMVSEP::TQMVSEP(TQMVSEP* AMasterSEP, TQMVDOP* ADOP) : FMasterSEP(AMasterSEP), FDOP(ADOP) { Clear(); }

// Resets just the lengths flagged in the table; the others keep their values. The constructor
// relies on this for its starting state.
void TQMVSEP::Clear() {
  for (int l = 0; l < aslCount; ++l)
    if (QMVSEPLengthInfo[l].ClearedToUnset) FLen[l] = -1;
  FCols.Clear();
  FMargWeb = 18;
}

void TQMVSEP::Assign(const TQMVSEP& ASEP) {
  if (&ASEP == this) return;
  FType = ASEP.FType;
  FPageCode = ASEP.FPageCode;
  std::copy(std::begin(ASEP.FLen), std::end(ASEP.FLen), std::begin(FLen));
  FCols.Assign(ASEP.FCols);
  FMargWeb = ASEP.FMargWeb;
  FTitlePg = ASEP.FTitlePg;
  FBiDi = ASEP.FBiDi;
  FPageNumStart = ASEP.FPageNumStart;
  // The settings belong to the document this section lives in; a section of
  // another document must not leave a reference to that document behind.
  if (!FDOP) FDOP = ASEP.FDOP;
}

// The master is passed here because Assign does not copy it.
std::unique_ptr<TQMVSEP> TQMVSEP::Clone() const {
  auto sep = std::make_unique<TQMVSEP>(FMasterSEP, FDOP);
  sep->Assign(*this);
  return sep;
}

// Compares stored values, so an unset length differs from an explicit one even if both resolve
// alike. Master and settings are ignored.
bool TQMVSEP::Equal(const TQMVSEP& ASEP) const {
  if (!FCols.Equal(ASEP.FCols) || FType != ASEP.FType || FPageCode != ASEP.FPageCode) return false;
  for (int l = 0; l < aslCount; ++l)
    if (FLen[l] != ASEP.FLen[l]) return false;
  return FMargWeb == ASEP.FMargWeb && FTitlePg == ASEP.FTitlePg && FBiDi == ASEP.FBiDi &&
         FPageNumStart == ASEP.FPageNumStart;
}

double TQMVSEP::GetLength(TQMVSEPLength L) const {
  if (FDOP && FDOP->GetWebLayout()) {
    switch (QMVSEPLengthInfo[L].Web) {
      case aswrScreenWidth: return FDOP->GetScreenWidth();
      case aswrWebHeight: return FDOP->GetWebHeight();
      case aswrWebMargin: return FMargWeb;
      case aswrNone: break;
    }
  }
  if (FLen[L] >= 0) return FLen[L];
  // An unset value without a master has nothing to take over; 0 keeps the
  // -1 marker out of geometry.
  if (!FMasterSEP || FMasterSEP == this) return 0;
  // Takes the master's stored value, without its web substitution.
  return FMasterSEP->FLen[L];
}

int32_t TQMVSEP::GetPageCode() const {
  if (FPageCode >= 0) return FPageCode;
  if (!FMasterSEP || FMasterSEP == this) return 0;
  return FMasterSEP->FPageCode;
}

// Swaps just when the orientation is wrong: 600 by 800 becomes 800 by 600 for True, while a square
// page stays.
void TQMVSEP::SetLandscape(bool AValue) {
  double& w = FLen[aslPageWidth];
  double& h = FLen[aslPageHeight];
  if (AValue ? w < h : w > h) std::swap(w, h);
}

// The page size is clamped first because the margin limits are half of it: width 50 becomes 100,
// so a left margin of 80 is cut to 50.
void TQMVSEP::CheckValues() {
  for (TQMVSEPLength l : {aslPageWidth, aslPageHeight}) FLen[l] = std::clamp(FLen[l], 100.0, 300000.0);
  const double halfW = FLen[aslPageWidth] / 2;
  const double halfH = FLen[aslPageHeight] / 2;
  for (TQMVSEPLength l : {aslMargLeft, aslMargRight}) FLen[l] = FLen[l] < 0 ? 0 : std::min(FLen[l], halfW);
  for (TQMVSEPLength l : {aslMargTop, aslMargBottom, aslMargHeader, aslMargFooter})
    FLen[l] = FLen[l] < 0 ? 0 : std::min(FLen[l], halfH);
}

// The count is checked before clearing, so a refused call keeps the old columns. One column or
// fewer is stored as an empty list. With client width 500, three columns and space 10, each is
// (500 - 20) / 3 = 160 wide.
void TQMVSEP::AddCols(int ACount, double ASpace) {
  if (ACount > QMVMaxTextColumns) throw EQMVError(Format(u"Too many columns (%d)", {ACount}));
  FCols.Clear();
  if (ACount <= 1) return;
  const double width = (GetClientWidth() - (ACount - 1) * ASpace) / ACount;
  for (int i = 0; i < ACount; ++i) FCols.Add(width, ASpace);
}

// Stores an explicit 0, not the unset marker, so the master's margins do not show through. Header
// and footer distances stay.
void TQMVSEP::ZeroMargs() {
  for (TQMVSEPLength l : {aslMargLeft, aslMargTop, aslMargRight, aslMargBottom}) FLen[l] = 0;
}

}  // namespace qmv
