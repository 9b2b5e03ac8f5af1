// Document pagination: headers, footers, text boxes and footnotes.
#include <algorithm>
#include <cmath>

#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "layout/flow/QMVLayoutPara.h"
#include "layout/flow/QMVPaginate.h"

namespace qmv {

namespace {
// The footnote item of a body reference run, or null (endnotes are not
// taken onto the page of their reference).
TQMVFootnoteItem* NoteOf(TQMVCharRun* ARun) {
  auto* f = dynamic_cast<TQMVCharRunFootnote*>(ARun);
  return f && !f->GetIsEndnote() ? dynamic_cast<TQMVFootnoteItem*>(f->Footnote()) : nullptr;
}
}  // namespace

void TQMVPaginatorDoc::PaginateHeaderSet(TQMVHeadersFooters* ASet, double X, double Y, double AWidth) {
  if (!ASet) return;
  auto one = [&](TQMVLogDocEditor* ADoc, void (TQMVHeadersFooters::*ASetter)(double)) {
    if (!ADoc) return;
    double x = X, y = Y;
    Paginate(ADoc, AWidth, x, y, false);
    const double h = FGDI->PtToPixYF(ADoc->Paras().SpaceBefore()) + (y - Y);
    (ASet->*ASetter)(h);
  };
  one(ASet->Default_(), &TQMVHeadersFooters::SetPixHeightDef);
  one(ASet->First(), &TQMVHeadersFooters::SetPixHeightFirst);
  one(ASet->Even(), &TQMVHeadersFooters::SetPixHeightEven);
}

void TQMVPaginatorDoc::DoHeadersFooters(double X, double Y, double AWidth) {
  if (TQMVLogDocEditors* boxes = FMainDoc->TextBoxes())
    for (int i = 0; i < boxes->Count(); ++i) {
      TQMVLogDocEditor* d = boxes->Items(i);
      if (d->TextBox()) Paginate(d, d->TextBox()->TextWidth(), false);
    }
  PaginateHeaderSet(FMainDoc->Headers(), X, Y, AWidth);
  PaginateHeaderSet(FMainDoc->Footers(), X, Y, AWidth);
  TQMVLogDocEditor* notes = FMainDoc->Footnotes();
  if (notes && !notes->Paras().Empty() && notes->Dirty()) {
    double x = X, y = Y;
    Paginate(notes, AWidth, x, y, false);
    notes->SetDirty(false);
  }
}

// A note is taken while the row, the notes already taken and the note fit in
// what is left of the page's body; the first note that does not fit ends the
// row's notes, which then move on with the row. A note taller than any
// page's body cannot move anywhere better: it stays with its reference and
// takes what is left of this page below the row (it is cut at the page's
// end), so it is never on no page, and the rows after it move on.
void TQMVPaginatorDoc::TakeFootnotes(TQMVPhyPage& APage, const TQMVPhyRow& ARow, double Y) {
  TQMVLogPara* para = ARow.Para();
  if (!para || !ARow.CR1() || !ARow.CR2()) return;
  const int first = ARow.CR1()->Index(), last = ARow.CR2()->Index();
  const double rowH = ARow.Ascent() + ARow.Descent();
  for (int i = std::max(first, 0); i <= last && i < para->Count(); ++i) {
    TQMVCharRun* run = para->GetItems(i);
    TQMVFootnoteItem* note = NoteOf(run);
    if (!note) continue;
    double h = note->Height();
    // The first note brings the band above the notes with it.
    const double band = NotesBandNeeded(APage);
    if (rowH + Y + h + band > BodyHeight(APage)) {
      if (rowH + h <= EmptyBodyHeight(APage)) break;
      h = std::max(0.0, BodyHeight(APage) - band - rowH - Y);
    }
    APage.Footnotes().push_back(run);
    APage.SetFNotesHeight(APage.RawFNotesHeight() + std::nearbyint(h));
  }
}

double TQMVPaginatorDoc::NotesHeight(const TQMVPhyRow& ARow) const {
  TQMVLogPara* para = ARow.Para();
  if (!para || !ARow.CR1() || !ARow.CR2()) return 0;
  double h = 0;
  for (int i = std::max(ARow.CR1()->Index(), 0); i <= ARow.CR2()->Index() && i < para->Count(); ++i)
    if (TQMVFootnoteItem* note = NoteOf(para->GetItems(i))) h += std::nearbyint(note->Height());
  return h;
}

void TQMVPaginatorDoc::DoFootnotesHeight(TQMVPhyPage& APage) {
  double y = NotesBandTop();
  for (TQMVCharRun* run : APage.Footnotes()) {
    TQMVFootnoteItem* note = NoteOf(run);
    if (!note || !note->StartPara()) continue;
    for (TQMVLogPara* p = note->StartPara(); p; p = p == note->EndPara() ? nullptr : p->NextInParas()) {
      TQMVPhyRows& rows = p->Rows();
      if (rows.Count()) y += TopBorderMargin(*p);
      for (int r = 0; r < rows.Count(); ++r) {
        TQMVPhyRow* row = rows.Items(r);
        row->SetY(static_cast<float>(y + row->Ascent()));
        y += row->Ascent() + row->Descent();
        ++FWork;
      }
      y += ParaSpacing(*p);
    }
  }
}

// The endnotes are broken into rows as a document of their own, then their
// rows are stacked from Y on (below the separator band) as body rows are:
// a row that does not fit begins a new page of the body's section, which
// holds nothing of the body. A paragraph of the notes starting a page has
// no space before. Tables among the notes are not placed.
void TQMVPaginatorDoc::PlaceEndnotes(TQMVPhyPage* APage, double Y, TQMVLogPara* ALast, const TQMVPhyRow* ALastRow) {
  TQMVLogDocEditor* notes = FMainDoc->Endnotes();
  if (!notes) return;
  TQMVPhyPages& on = Pages(notes);
  on.Clear();
  TQMVFootnotesList* list = FMainDoc->EndnotesList();
  if (!APage || notes->Paras().Empty() || !list || list->Count() == 0) return;
  double x = 0, y = 0;
  Paginate(notes, FWidth, x, y, false);
  on.Clear();
  on.BeginPages(FWidth, false);
  TQMVLogParas& paras = notes->Paras();
  TQMVPhyPage* np = nullptr;
  TQMVLogPara* lastPara = nullptr;
  const TQMVPhyRow* lastRow = nullptr;
  Y += NotesBandTop();
  for (int i = 0; i < paras.Count(); ++i) {
    if (!paras.IsPara(i)) continue;
    TQMVLogPara& p = *paras.GetParas(i);
    TQMVPhyRows& rows = p.Rows();
    if (!rows.Count()) continue;
    if (np && np->Rows().Count() > 0 && lastPara) {
      // The larger of the space after (already below the one before) and
      // this one's space before separates them.
      const double before = FGDI->PtToPixYF(rows.ParaData().GetSpaceBefore());
      Y += std::max(0.0, before - FGDI->PtToPixYF(lastPara->Rows().ParaData().GetSpaceAfter()));
    }
    for (int r = 0; r < rows.Count(); ++r) {
      TQMVPhyRow* row = rows.Items(r);
      const TQMVRowPitch pitch = QMVRowPitch(*FGDI, rows.ParaData(), *row);
      const bool held = np ? np->Rows().Count() > 0 : APage->Rows().Count() > 0;
      if (held && Y + pitch.Height > BodyHeight(*APage)) {
        if (np) on.EndPage(lastPara, lastRow);
        APage = AddPage(ALast);
        if (ALast) APage->FirstPos().Assign(FCurPages->Items(APage->Index() - 1)->LastPos());
        FCurPages->EndPage(ALast, ALastRow);
        // The first notes keep their separator band on the page they move to.
        Y = np ? 0 : NotesBandTop();
        np = nullptr;
      }
      if (!np) {
        np = on.BeginPage(APage->SEP(), &p);
        np->FirstPos().AssignRow(&p, r);
      }
      row->SetY(static_cast<float>(Y + pitch.Baseline));
      np->Rows().Add(row);
      ++FWork;
      Y += pitch.Advance;
      lastPara = &p;
      lastRow = row;
    }
    Y += ParaSpacing(p);
  }
  if (np) on.EndPage(lastPara, lastRow);
}

}  // namespace qmv
