// Document pagination: headers, footers, text boxes and footnotes.
#include <algorithm>
#include <cmath>

#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "layout/flow/QMVPaginate.h"

namespace qmv {

namespace {
// The note item of a body reference run, or null.
TQMVFootnoteItem* NoteOf(TQMVCharRun* ARun) {
  auto* f = dynamic_cast<TQMVCharRunFootnote*>(ARun);
  return f ? dynamic_cast<TQMVFootnoteItem*>(f->Footnote()) : nullptr;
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
    if (rowH + Y + h > BodyHeight(APage)) {
      if (rowH + h <= EmptyBodyHeight(APage)) break;
      h = std::max(0.0, BodyHeight(APage) - rowH - Y);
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

}  // namespace qmv
