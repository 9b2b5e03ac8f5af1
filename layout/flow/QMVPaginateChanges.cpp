// Document pagination: runs of the main document that redo only what changed
// since the run before.
//
// A run leaves the body's items in order, each paragraph's section, the
// state before each item was placed (page, height on it, how the page was
// begun, what the page held so far) and the change counts of the headers,
// footers, notes and text boxes. The next run compares the items with those:
// items added, items that reported a change (the document lists them) and
// paragraphs whose list number changed are broken into rows again; the
// others keep their rows. Stacking restarts at the item before the first
// change, on a copy of what its page held then, and stops at an item past the
// last change, whose previous item is unchanged too (spacing reads it), where
// the state is the one the run before had there: that page takes the rest
// of its old rows and the old pages after it come back as they were.
//
// A full run instead when the last one was not recorded (stopped early, web
// layout), the width or resolution changed, a header, footer, text box or
// the notes changed, a paragraph holds floating objects (their bands carry
// from paragraph to paragraph) or a field (its value is computed while
// breaking), or the document lost count of its changed paragraphs.
#include <algorithm>
#include <unordered_set>

#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "layout/flow/QMVPaginate.h"

namespace qmv {

namespace {
using TDirty = std::unordered_set<const TQMVLogPara*>;

bool HasFloatsOrFields(TQMVLogParas& AParas) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) {
      TQMVLogPara* p = AParas.GetParas(i);
      if (p->Graphics() && p->Graphics()->Count() > 0) return true;
      for (int k = 0; k < p->Count(); ++k)
        if (p->GetItems(k)->Type_() == acrtSimpleField) return true;
    } else if (auto* t = dynamic_cast<TQMVTable*>(AParas.GetItems(i))) {
      for (int r = 0; r < t->Rows().Count(); ++r) {
        TQMVTableRow* row = t->Rows().Items(r);
        for (int c = 0; c < row->Count(); ++c)
          if (HasFloatsOrFields(row->Cells(c)->Paras())) return true;
      }
    } else {
      return true;  // an item of a kind this run does not know
    }
  }
  return false;
}

bool AnyDirty(TQMVLogParas& AParas, const TDirty& ADirty) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) {
      if (ADirty.count(AParas.GetParas(i))) return true;
    } else if (auto* t = dynamic_cast<TQMVTable*>(AParas.GetItems(i))) {
      for (int r = 0; r < t->Rows().Count(); ++r) {
        TQMVTableRow* row = t->Rows().Items(r);
        for (int c = 0; c < row->Count(); ++c)
          if (AnyDirty(row->Cells(c)->Paras(), ADirty)) return true;
      }
    }
  }
  return false;
}
void Mix(uint64_t& AHash, uint64_t AValue) { AHash = (AHash ^ AValue) * 1099511628211ull; }
}  // namespace

uint64_t TQMVPaginatorDoc::ItemShape(TQMVLogParas& AParas, int AIndex) {
  uint64_t h = 14695981039346656037ull;
  if (AParas.IsPara(AIndex)) {
    TQMVLogPara* p = AParas.GetParas(AIndex);
    Mix(h, static_cast<uint64_t>(p->Count()));
    Mix(h, static_cast<uint64_t>(p->EndOfParaPos()));
    Mix(h, static_cast<uint64_t>(p->Rows().Count()));
  } else if (auto* t = dynamic_cast<TQMVTable*>(AParas.GetItems(AIndex))) {
    Mix(h, static_cast<uint64_t>(t->Rows().Count()));
    for (int r = 0; r < t->Rows().Count(); ++r) {
      TQMVTableRow* row = t->Rows().Items(r);
      Mix(h, static_cast<uint64_t>(row->Count()));
      for (int c = 0; c < row->Count(); ++c) {
        TQMVLogParas& cell = row->Cells(c)->Paras();
        Mix(h, static_cast<uint64_t>(cell.Count()));
        for (int i = 0; i < cell.Count(); ++i) {
          Mix(h, reinterpret_cast<uintptr_t>(cell.GetItems(i)));
          Mix(h, ItemShape(cell, i));
        }
      }
    }
  }
  return h;
}

std::vector<std::pair<const void*, uint64_t>> TQMVPaginatorDoc::SubDocChanges() const {
  std::vector<std::pair<const void*, uint64_t>> out;
  auto add = [&](TQMVLogDocEditor* ADoc) {
    if (ADoc) out.emplace_back(ADoc, ADoc->Changes());
  };
  for (TQMVHeadersFooters* set : {FMainDoc->Headers(), FMainDoc->Footers()})
    if (set) {
      add(set->Default_());
      add(set->First());
      add(set->Even());
    }
  if (TQMVLogDocEditors* boxes = FMainDoc->TextBoxes())
    for (int i = 0; i < boxes->Count(); ++i) add(boxes->Items(i));
  add(FMainDoc->Footnotes());
  return out;
}

TQMVPaginatorDoc::TMark TQMVPaginatorDoc::MarkNow(TQMVPhyPage& APage, double Y) const {
  TMark m;
  m.Page = APage.Index();
  m.Y = Y;
  m.FlowTop = FFlowTop;
  m.Rows = APage.Rows().Count();
  m.Notes = static_cast<int>(APage.Footnotes().size());
  m.Areas = APage.HitAreas().ByPaginate().Count();
  m.NotesHeight = APage.RawFNotesHeight();
  return m;
}

void TQMVPaginatorDoc::RecordRun(TQMVLogDocEditor& ADoc, bool AValid) {
  FLast = TLastRun();
  ADoc.ForgetDirtyParas();
  if (!AValid) return;
  TQMVLogParas& paras = ADoc.Paras();
  FLast.Valid = true;
  FLast.Width = FWidth;
  FLast.PPIX = FGDI->PixelsPerInchX();
  FLast.PPIY = FGDI->PixelsPerInchY();
  for (int i = 0; i < paras.Count(); ++i) {
    FLast.Items.push_back(paras.GetItems(i));
    FLast.Sections.push_back(paras.IsPara(i) ? SectionOf(paras.GetParas(i)) : nullptr);
    FLast.Shapes.push_back(ItemShape(paras, i));
  }
  FLast.Marks = FMarks;
  FLast.SubDocs = SubDocChanges();
}

bool TQMVPaginatorDoc::PaginateChanges(TQMVLogDocEditor& ADoc, double AWidth) {
  FRestack = TRestack();
  if (!FIncremental || !FLast.Valid || FLastPage > 0) return false;
  if (FLast.Width != AWidth || FLast.PPIX != FGDI->PixelsPerInchX() || FLast.PPIY != FGDI->PixelsPerInchY())
    return false;
  if (ADoc.DirtyParasLost() || SubDocChanges() != FLast.SubDocs) return false;
  if (TQMVLogDocEditor* notes = FMainDoc->Footnotes(); notes && !notes->Paras().Empty() && notes->Dirty())
    return false;
  // Endnotes stand after the body's end, wherever an edit moves it.
  // A full run also clears the endnote pages of notes since removed.
  if (TQMVLogDocEditor* notes = FMainDoc->Endnotes(); notes && (!notes->Paras().Empty() || notes->Pages().Count()))
    return false;
  TQMVLogParas& paras = ADoc.Paras();
  const int n = paras.Count(), m = static_cast<int>(FLast.Items.size());
  if (n == 0 || m == 0 || FLast.Marks.size() != static_cast<size_t>(m) || HasFloatsOrFields(paras)) return false;
  CollectSections(paras);

  // The items before a and after the last b are those of the run before.
  int a = 0;
  while (a < n && a < m && paras.GetItems(a) == FLast.Items[static_cast<size_t>(a)]) ++a;
  int b = 0;
  while (b < n - a && b < m - a &&
         paras.GetItems(n - 1 - b) == FLast.Items[static_cast<size_t>(m - 1 - b)])
    ++b;
  // Unchanged in number and order: every item is both.
  if (a == n && n == m) b = n;
  std::vector<char> need(static_cast<size_t>(n), 0);
  for (int i = a; i < n - b; ++i) need[static_cast<size_t>(i)] = 1;
  int first = a, last = n - b - 1;
  const TDirty dirty(ADoc.DirtyParas().begin(), ADoc.DirtyParas().end());
  auto mark = [&](int i) {
    need[static_cast<size_t>(i)] = 1;
    first = std::min(first, i);
    last = std::max(last, i);
  };
  auto oldIndex = [&](int i) { return i < a ? i : i + m - n; };
  TQMVListNumbering numbering;
  for (int i = 0; i < n; ++i) {
    if (paras.IsPara(i)) {
      TQMVLogPara* p = paras.GetParas(i);
      const UString label = p->NumbText();
      NumberPara(*p, numbering);
      if (need[static_cast<size_t>(i)]) continue;
      if (dirty.count(p) || p->NumbText() != label ||
          SectionOf(p) != FLast.Sections[static_cast<size_t>(oldIndex(i))] ||
          ItemShape(paras, i) != FLast.Shapes[static_cast<size_t>(oldIndex(i))])
        mark(i);
    } else if (!need[static_cast<size_t>(i)]) {
      if (ItemShape(paras, i) != FLast.Shapes[static_cast<size_t>(oldIndex(i))]) {
        mark(i);
        continue;
      }
      auto* t = dynamic_cast<TQMVTable*>(paras.GetItems(i));
      for (int r = 0; t && r < t->Rows().Count() && !need[static_cast<size_t>(i)]; ++r) {
        TQMVTableRow* row = t->Rows().Items(r);
        for (int c = 0; c < row->Count(); ++c)
          if (AnyDirty(row->Cells(c)->Paras(), dirty)) {
            mark(i);
            break;
          }
      }
    }
  }
  if (first >= n && n == m) {
    // Nothing the layout reads changed.
    ADoc.ForgetDirtyParas();
    return true;
  }
  const int s = std::clamp(first - 1, 0, std::min(n, m) - 1);
  const TMark start = FLast.Marks[static_cast<size_t>(s)];
  if (start.Page < 0 || start.Page >= FCurPages->Count()) return false;

  FBreaker->FloatSize().Clear();
  FRestack.Broken.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    if (!need[static_cast<size_t>(i)]) continue;
    if (paras.IsPara(i)) {
      BreakPara(*paras.GetParas(i), true, AWidth);
    } else {
      TQMVListNumbering cells;
      BreakItem(paras, i, AWidth, cells);
    }
    FRestack.Broken[static_cast<size_t>(i)] = 1;
  }

  FRestack.Active = true;
  FRestack.OldFirst = start.Page;
  FRestack.ConvergeFrom = last + 2;
  FRestack.Shift = m - n;
  FRestack.Old = FCurPages->TakeFrom(start.Page);
  // From the first item the run starts as a full one does (the first item
  // may be new); else on what the page held before that item.
  TQMVPhyPage* page = nullptr;
  if (s == 0) {
    page = AddPage(paras.First());
  } else {
    page = FCurPages->BeginPage(FRestack.Old[0]->SEP(), nullptr);
    page->CopyLayout(*FRestack.Old[0], start.Rows, start.Notes, start.Areas, start.NotesHeight, false);
  }
  FFlowTop = start.FlowTop;
  double y = start.Y;
  FMarks.assign(static_cast<size_t>(n), TMark());
  std::copy(FLast.Marks.begin(), FLast.Marks.begin() + s, FMarks.begin());
  FLazy = false;
  FStopped = false;
  FRecordMarks = true;
  DoParasHeight(page, y, paras, 0, s);
  FRecordMarks = false;
  if (!FRestack.Converged) {
    TQMVLogPara* lastPara = paras.Last();
    const TQMVPhyRow* lastRow = lastPara && lastPara->Rows().Count() ? lastPara->Rows().Last() : nullptr;
    FCurPages->EndPage(lastPara, lastRow);
    if (FCurPages->Last()) DoFootnotesHeight(*FCurPages->Last());
  }
  FRestack = TRestack();
  const std::vector<std::pair<const void*, uint64_t>> subDocs = FLast.SubDocs;
  RecordRun(ADoc, true);
  FLast.SubDocs = subDocs;
  return true;
}

bool TQMVPaginatorDoc::Converge(int AIndex, TQMVPhyPage*& APage, double Y) {
  const int oi = AIndex + FRestack.Shift;
  if (oi < 0 || static_cast<size_t>(oi) >= FLast.Marks.size()) return false;
  const TMark& om = FLast.Marks[static_cast<size_t>(oi)];
  if (!(MarkNow(*APage, Y) == om)) return false;
  const int k = om.Page - FRestack.OldFirst;
  if (k < 0 || static_cast<size_t>(k) >= FRestack.Old.size()) return false;
  TQMVPhyPage& old = *FRestack.Old[static_cast<size_t>(k)];
  // The page's last place must be a row of an unchanged item, and its
  // section (which what follows reads for page breaks and heights) the same.
  if (old.Rows().Count() <= om.Rows || old.SEP() != APage->SEP()) return false;
  APage->CopyLayout(old, om.Rows, om.Notes, om.Areas, 0, true);
  DoFootnotesHeight(*APage);
  for (size_t t = static_cast<size_t>(k) + 1; t < FRestack.Old.size(); ++t)
    FCurPages->Append(std::move(FRestack.Old[t]));
  for (size_t j = static_cast<size_t>(AIndex); j < FMarks.size(); ++j)
    FMarks[j] = FLast.Marks[static_cast<size_t>(static_cast<int>(j) + FRestack.Shift)];
  return true;
}

}  // namespace qmv
