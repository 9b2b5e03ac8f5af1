// Character formatting of a paragraph's runs, list membership (bullets and
// numbering), tab-stop questions and the resolved paragraph render data.
#include <cmath>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/QMVTextUtils.h"

namespace qmv {

namespace {
// A null property set counts as empty, so callers need no null test of their own.
bool HasItems(const TQMVCHPX* L) { return L && L->Count() > 0; }
// Gives null for a null property set, for a paragraph without numbering and for a numbering object
// of another type. The Begin methods read that null as "not in a list yet".
TQMVNumbering* LevelOf(const TQMVPAPX* APAPX) {
  return APAPX ? dynamic_cast<TQMVNumbering*>(APAPX->GetNumbering()) : nullptr;
}
}  // namespace

// ---- character formatting

void TQMVLogPara::ApplyFormatRuns(const TQMVCHPX* ACHPX, TQMVCharRun* CR1, TQMVCharRun* CR2) {
  if (!HasItems(ACHPX) || !CR1 || !CR2) return;
  // Both end runs are included. Merge lays the new properties over each run's own, whereas
  // SetFormat puts ACHPX in their place.
  for (int i = CR1->Index(); i <= CR2->Index(); ++i) {
    TQMVCharRun* r = GetItems(i);
    r->AddCHPX()->Merge(ACHPX);
    r->DeleteCHPXIfEmpty();
    FireDirtyPara();
  }
  // Combining waits until the loop is done, because joining runs earlier would shift the indexes
  // the loop walks by.
  FCharRuns.Combine(CR1->Index(), CR2->Index());
}

void TQMVLogPara::ApplyFormatPos(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) {
  // Two different positions format a range. Equal positions mean a caret, where no existing run is
  // reformatted and a separate run is added for it.
  if (ACharPos1 != ACharPos2) {
    TQMVCharRun* l = MakeInsertionPoint(ACharPos1, false);
    TQMVCharRun* r = MakeInsertionPoint(ACharPos2, true);
    if (l && r)
      for (int i = l->Index(); i <= r->Index(); ++i) {
        TQMVCharRun* run = GetItems(i);
        run->AddCHPX()->Merge(ACHPX);
        run->DeleteCHPXIfEmpty();
      }
  } else {
    TQMVCharRun* l = MakeInsertionPoint(ACharPos1, true);
    if (l) {
      // The new run starts from the properties of the run before the caret, so what ACHPX leaves
      // unset matches the text on the left.
      TQMVCharRun* typing = FCharRuns.Insert(l->Index() + 1, l->CHPX());
      typing->AddCHPX()->Merge(ACHPX);
    }
  }
  FireDirtyPara();
}

void TQMVLogPara::SetFormat(const TQMVCHPX* ACHPX, TQMVCharRun* CR1, TQMVCharRun* CR2) {
  if (!HasItems(ACHPX) || !CR1 || !CR2) return;
  for (int i = CR1->Index(); i <= CR2->Index(); ++i) GetItems(i)->SetCHPX(ACHPX);
  FCharRuns.Combine(CR1->Index(), CR2->Index());
}

void TQMVLogPara::FormatAll(const TQMVCHPX* ACHPX) {
  if (Count()) ApplyFormatRuns(ACHPX, CRFirst(), CRLast());
}

void TQMVLogPara::FormatRange(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) {
  ApplyFormatPos(ACHPX, ACharPos1, ACharPos2);
}

void TQMVLogPara::FormatAllUncond(const TQMVCHPX* ACHPX) {
  if (Count()) SetFormat(ACHPX, CRFirst(), CRLast());
}

void TQMVLogPara::FormatRangeUncond(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) {
  // Everything is checked before the first split, so a position that isn't found, or an empty
  // ACHPX, leaves the runs as they were.
  if (!HasItems(ACHPX) || !FCharRuns.FindAbsolute(ACharPos1, true) || !FCharRuns.FindAbsolute(ACharPos2, true))
    return;
  TQMVCharRun* l = MakeInsertionPoint(ACharPos1, false);
  TQMVCharRun* r = MakeInsertionPoint(ACharPos2, true);
  SetFormat(ACHPX, l, r);
}

bool TQMVLogPara::FormatWord(const TQMVCHPX* ACHPX, int32_t ACharPos) {
  int32_t p1 = 0, p2 = 0;
  TQMVCharRun* cr1 = nullptr;
  TQMVCharRun* cr2 = nullptr;
  if (!WordAtPos(ACharPos, p1, p2, cr1, cr2)) return false;
  // Refuses a position at the start of a word. With a run "one two" starting at 0, position 4
  // fails because 3 is a space, and 0 fails because nothing precedes it in the run, but 5 passes.
  // The test is skipped when the position lies outside the word's first run.
  if (ACharPos >= cr1->StartPos() && ACharPos <= cr1->LastPos()) {
    const int32_t before = ACharPos - 1;
    if (before < cr1->StartPos() || CharIsWhitespace(cr1->CPGetChar(before))) return false;
  }
  // Takes one whitespace character after the word into the range, but only if it lies in the
  // word's last run.
  if (cr2->LastPos() > p2 && CharIsWhitespace(CharAtPos(p2 + 1))) ++p2;
  ApplyFormatPos(ACHPX, p1, p2);
  return true;
}

TQMVPAPX* TQMVLogPara::AddPAPX() { return &FPAPX; }

// ---- numbering

namespace {
// These code points are in Unicode's private use area, so the glyph shown depends on the font.
// Styles without a case get the same text that BeginBullet gives a new list.
const char16_t* BulletText(TQMVBulletListStyle AStyle) {
  switch (AStyle) {
    case ablsCircle: return u"\uF0A1";
    case ablsSquare: return u"\uF070";
    case ablsCheck: return u"\uF0FC";
    case ablsRight: return u"\uF0D8";
    case ablsNone: return u"";
    default: return u"\uF06C";
  }
}

TQMVStyle* ListParagraphStyle(TQMVRootData* ARoot) {
  TQMVStyles* styles = ARoot ? ARoot->GetStyles() : nullptr;
  if (!styles) return nullptr;
  if (TQMVStyle* s = styles->Find(u"ListParagraph")) return s;
  return styles->FindByName(u"ListParagraph", astPara);
}

// Accepts a match by id or by name, mirroring the two lookups in ListParagraphStyle, so a style
// found either way is recognised when the list is taken off.
bool IsListParagraph(const TQMVStyle* AStyle) {
  return AStyle && (AStyle->GetId() == u"ListParagraph" || AStyle->GetName() == u"ListParagraph");
}

// A paragraph of the default style becomes a list paragraph; one of its own
// style (a heading) keeps it, so taking the list away gives it back whole.
void SetListParagraphStyle(TQMVPAPX& APAPX, TQMVRootData* ARoot) {
  const TQMVStyle* Was = APAPX.GetStyle();
  if (!Was || Was->GetDefault()) APAPX.SetStyle(ListParagraphStyle(ARoot));
}
}  // namespace

void TQMVLogPara::BeginBullet() {
  TQMVRootData* root = RootData();
  if (!LevelOf(&FPAPX) && root && root->GetNumberings())
    FPAPX.SetNumbering(root->GetNumberings()->AddNewBullet(u"\uF06C"));
  if (FParas && FParas->GetAutoNumbering() == anstNone) FParas->SetAutoNumbering(anstBullet);
  // The level is read again because it may have been set just above. A level that was already
  // there gets its text changed too.
  if (TQMVNumbering* level = LevelOf(&FPAPX))
    level->SetText(BulletText(FParas ? FParas->GetBulletStyle() : ablsDefault));
}

void TQMVLogPara::BeginNumbering(TQMVNumberingStyleType AListStyle) {
  TQMVRootData* root = RootData();
  // A paragraph already in a list keeps its list and style, and AListStyle is then ignored.
  if (!LevelOf(&FPAPX) && root && root->GetNumberings()) {
    FPAPX.SetNumbering(root->GetNumberings()->AddNewNumbering(AListStyle));
    SetListParagraphStyle(FPAPX, root);
  }
  if (FParas && FParas->GetAutoNumbering() == anstNone) FParas->SetAutoNumbering(anstDecimal);
}

void TQMVLogPara::BeginMultilevel(TQMVMultilevelListStyle AListStyle) {
  TQMVRootData* root = RootData();
  if (!LevelOf(&FPAPX) && root && root->GetNumberings()) {
    FPAPX.SetNumbering(root->GetNumberings()->AddNewMultilevel(AListStyle));
    SetListParagraphStyle(FPAPX, root);
  }
}

void TQMVLogPara::MakeNumbering(TQMVNumbering* ANumbering) {
  // Replaces any list the paragraph was in, unlike the Begin methods, which keep an existing one.
  FPAPX.SetNumbering(ANumbering);
  SetListParagraphStyle(FPAPX, RootData());
}

void TQMVLogPara::ChangeMultilevelLevel(int32_t ALevel) {
  TQMVNumbering* level = LevelOf(&FPAPX);
  // Levels count from 0, so a list of 9 takes 0 to 8; other values change nothing.
  if (!level || !level->GetNumList() || ALevel < 0 || ALevel >= level->GetNumList()->Count()) return;
  // A paragraph refers to one level rather than to the whole list, so changing level means
  // pointing at a sibling in the same list.
  FPAPX.SetNumbering(level->GetNumList()->GetItems(ALevel));
}

void TQMVLogPara::EndBulletNumbering() {
  FPAPX.SetNumbering(nullptr);
  // Also switches off auto-numbering for the whole paragraph collection, which
  // RemoveBulletNumbering leaves alone.
  if (FParas) FParas->SetAutoNumbering(anstNone);
  if (IsListParagraph(FPAPX.GetStyle())) FPAPX.SetStyle(nullptr);
}

void TQMVLogPara::RemoveBulletNumbering() {
  FPAPX.SetNumbering(nullptr);
  if (IsListParagraph(FPAPX.GetStyle())) FPAPX.SetStyle(nullptr);
  FireDirtyPara();
}

void TQMVLogPara::CheckNumbering() {
  TQMVLogPara* prev = Prev();
  if (!prev) return;
  // The previous paragraph is asked first, and the next one only if the previous has no numbering.
  // A paragraph that already has numbering is left unchanged.
  if (!FPAPX.GetNumbering() && prev->PAPX()->GetNumbering()) {
    FPAPX.Inherit(prev->PAPX());
    // Set after Inherit, so the neighbour's numbering is what the paragraph ends up with.
    FPAPX.SetNumbering(prev->PAPX()->GetNumbering());
    return;
  }
  TQMVLogPara* next = Next();
  if (next && !FPAPX.GetNumbering() && next->PAPX()->GetNumbering()) {
    FPAPX.Inherit(next->PAPX());
    FPAPX.SetNumbering(next->PAPX()->GetNumbering());
  }
}

// ---- tabs

TQMVTabStops* TQMVLogPara::TabStops() const { return FPAPX.GetTabStops(); }
TQMVTabStops* TQMVLogPara::AddTabStops() { return AddPAPX()->AddTabStops(); }
void TQMVLogPara::RemoveTabStops() {
  FPAPX.RemoveTabStops();
}

void TQMVLogPara::GetTabs(double APaperWidth, std::vector<double>& ATabs) const {
  ATabs.clear();
  // The paragraph's own list replaces the default stops entirely; an empty list gives no stops at
  // all.
  if (const TQMVTabStops* stops = TabStops()) {
    for (int i = 0; i < stops->Count(); ++i) {
      const double pos = stops->GetItems(i)->Position;
      // Stopping here relies on the stops being sorted by position.
      if (pos > APaperWidth) break;
      ATabs.push_back(pos);
    }
    return;
  }
  TQMVRootData* root = RootData();
  const double width = root && root->GetDOP() ? root->GetDOP()->GetTabWidth() : 0;
  ATabs.push_back(0);
  if (width <= 0) return;  // no interval: only the stop at 0
  // With a width of 36 and paper of 100 the result is 0, 36, 72. Multiplying by k avoids the
  // rounding error that repeated adding would build up.
  for (int64_t k = 1; k * width <= APaperWidth; ++k) ATabs.push_back(static_cast<double>(k) * width);
}

TQMVTabStop* TQMVLogPara::MapTab(double AWidth, double& APixelPos, bool AIsFirstTabAndFirstRow) const {
  TQMVRootData* root = RootData();
  TQMVDOP* dop = root ? root->GetDOP() : nullptr;
  // Converts points, 72 to the inch, to pixels: at 96 pixels per inch, 36 points become 48.
  const double scale = (root ? root->GetPPIX() : 96) / 72.0;
  const double left = FPAPX.GetStyledIndentLeft();
  const TQMVTabStops* own = TabStops();
  // With a hanging indent, the first tab of the first row goes to the left indent. The returned
  // stop is the collection's shared TempTab, so the next such call overwrites it.
  if (AIsFirstTabAndFirstRow && !own && FPAPX.GetStyledIndentHanging() != 0 && left != 0 && FParas) {
    TQMVTabStop& temp = FParas->TempTab();
    temp.Position = left;
    APixelPos += scale * left;
    return &temp;
  }
  APixelPos = 0;
  // Reading never adds an empty tab-stop list to the paragraph: a missing
  // list reads as an empty one.
  const TQMVTabStops* stops = own && own->Count() > 0 ? own : nullptr;
  if (!stops)
    if (const TQMVStyle* style = FPAPX.GetStyle())
      if (const TQMVPAPX* sp = style->GetPAPX()) stops = sp->GetTabStops();
  TQMVTabStop* candidate = dop ? &dop->GetDefTab() : nullptr;
  const double interval = dop ? dop->GetTabWidth() : 0;
  int next = 0;
  // Moves on until the stop lies beyond AWidth, so one exactly at AWidth is passed over. At 96
  // pixels per inch with no indent, a stop at 72 points and an interval of 36, an AWidth of 100
  // tries 96 and then settles on 144, returning the default tab.
  while (APixelPos - AWidth <= 0.0001) {
    if (stops && next < stops->Count()) {
      candidate = stops->GetItems(next++);
      // Stops are measured from the left indent here, while the default interval below counts on
      // from the last position reached.
      APixelPos = scale * (candidate->Position - left);
    } else {
      if (interval <= 0) break;  // no default interval: the loop could never end
      APixelPos += scale * interval;
      candidate = dop ? &dop->GetDefTab() : nullptr;
    }
  }
  return candidate;
}

// ---- render data

void TQMVLogPara::SetupParaData(TQMVParaData& AParaData, const std::vector<const TQMVPAPX*>* ATablePAPX) const {
  TQMVRootData* root = RootData();
  // Layers run from general to specific: master, cell spacing, table, paragraph, list level. Keep
  // this order, as later layers are applied over earlier ones.
  if (root && root->GetMasterPAP()) AParaData.Reset(*root->GetMasterPAP());
  if (FParas && FParas->Cell()) {
    // Table styles are applied by the table unit; a cell paragraph without one has no spacing.
    AParaData.SetSpaceBefore(0);
    AParaData.SetSpaceAfter(0);
  }
  if (ATablePAPX)
    for (const TQMVPAPX* P : *ATablePAPX) AParaData.Apply(*P);
  AParaData.Apply(FPAPX);
  // Applied last, so the list level's properties go over the paragraph's own.
  if (const TQMVNumbering* level = LevelOf(&FPAPX))
    if (level->GetPAPX()) AParaData.Apply(*level->GetPAPX());
}

}  // namespace qmv
