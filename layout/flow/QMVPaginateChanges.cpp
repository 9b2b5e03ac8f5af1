// Document pagination: runs of the main document that redo only what changed
// since the run before.
//
// A run leaves the body's items in order, the paragraphs that end sections,
// the state before each item was placed (page, height on it, how the page was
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
// Such a run follows every key, so what it does for the whole document is
// one lean pass over the items; the section map and the record for the next
// run are kept and mended where items changed, not made again.
//
// A full run instead when the last one was not recorded (stopped early, web
// layout), the width or resolution changed, a header, footer, text box or
// the notes changed, the paragraphs ending sections changed, a paragraph
// holds floating objects (their bands carry from paragraph to paragraph) or
// a field (its value is computed while breaking), a paragraph broken again
// is numbered while none was, or the document lost count of its changed
// paragraphs.
#include <algorithm>
#include <unordered_set>

#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "layout/flow/QMVPaginate.h"

namespace qmv {

namespace {
using TDirty = std::unordered_set<const TQMVLogPara*>;

bool HasFloatsOrFields(TQMVLogParas& AParas);

// True when item AItem holds floating objects or fields, or is of a kind
// these runs do not know.
bool ItemHasFloatsOrFields(TQMVLogParaItem* AItem) {
  if (AItem->Type_() == alptPara) {
    auto* p = static_cast<TQMVLogPara*>(AItem);
    if (p->Graphics() && p->Graphics()->Count() > 0) return true;
    for (int k = 0; k < p->Count(); ++k)
      if (p->GetItems(k)->Type_() == acrtSimpleField) return true;
    return false;
  }
  auto* t = dynamic_cast<TQMVTable*>(AItem);
  if (!t) return true;
  for (int r = 0; r < t->Rows().Count(); ++r) {
    TQMVTableRow* row = t->Rows().Items(r);
    for (int c = 0; c < row->Count(); ++c)
      if (HasFloatsOrFields(row->Cells(c)->Paras())) return true;
  }
  return false;
}

bool HasFloatsOrFields(TQMVLogParas& AParas) {
  for (int i = 0; i < AParas.Count(); ++i)
    if (ItemHasFloatsOrFields(AParas.GetItems(i))) return true;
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

uint64_t TQMVPaginatorDoc::ItemShape(TQMVLogParaItem* AItem) {
  uint64_t h = 14695981039346656037ull;
  if (AItem->Type_() == alptPara) {
    auto* p = static_cast<TQMVLogPara*>(AItem);
    Mix(h, static_cast<uint64_t>(p->Count()));
    Mix(h, static_cast<uint64_t>(p->EndOfParaPos()));
    Mix(h, static_cast<uint64_t>(p->Rows().Count()));
  } else if (auto* t = dynamic_cast<TQMVTable*>(AItem)) {
    Mix(h, static_cast<uint64_t>(t->Rows().Count()));
    for (int r = 0; r < t->Rows().Count(); ++r) {
      TQMVTableRow* row = t->Rows().Items(r);
      Mix(h, static_cast<uint64_t>(row->Count()));
      for (int c = 0; c < row->Count(); ++c) {
        TQMVLogParas& cell = row->Cells(c)->Paras();
        Mix(h, static_cast<uint64_t>(cell.Count()));
        for (int i = 0; i < cell.Count(); ++i) {
          Mix(h, reinterpret_cast<uintptr_t>(cell.GetItems(i)));
          Mix(h, ItemShape(cell.GetItems(i)));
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

std::vector<TQMVPaginatorDoc::THolder> TQMVPaginatorDoc::SectionEnds(
    const std::vector<TQMVLogParaItem*>& AItems) {
  std::vector<THolder> out;
  for (size_t i = 0; i < AItems.size(); ++i)
    if (AItems[i]->Type_() == alptPara)
      if (TQMVSEP* sep = static_cast<TQMVLogPara*>(AItems[i])->SEP())
        out.push_back({AItems[i], sep, static_cast<int>(i)});
  return out;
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
  std::vector<TQMVLogParaItem*> items(static_cast<size_t>(paras.Count()));
  for (int i = 0; i < paras.Count(); ++i) {
    TQMVLogParaItem* it = paras.GetItems(i);
    items[static_cast<size_t>(i)] = it;
    FLast.Shapes.push_back(ItemShape(it));
    FLast.FloatsOrFields = FLast.FloatsOrFields || ItemHasFloatsOrFields(it);
    FLast.Numbered = FLast.Numbered || (it->Type_() == alptPara && IsNumbered(*static_cast<TQMVLogPara*>(it)));
  }
  FLast.Ends = SectionEnds(items);
  FLast.Items.assign(items.begin(), items.end());
  FLast.Marks = std::move(FMarks);
  FLast.SubDocs = SubDocChanges();
}

bool TQMVPaginatorDoc::PaginateChanges(TQMVLogDocEditor& ADoc, double AWidth) {
  FRestack = TRestack();
  if (!FIncremental || !FLast.Valid || FLast.FloatsOrFields || FLastPage > 0) return false;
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
  if (n == 0 || m == 0 || FLast.Marks.size() != static_cast<size_t>(m)) return false;
  // Each item is looked up once: this pass runs over the whole document
  // after every key.
  std::vector<TQMVLogParaItem*> items(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) items[static_cast<size_t>(i)] = paras.GetItems(i);
  // The paragraphs that end sections, as before: then every item not broken
  // again keeps its section. Other changes to them are rare enough for a
  // full run.
  std::vector<THolder> ends = SectionEnds(items);
  if (ends.size() != FLast.Ends.size() ||
      !std::equal(ends.begin(), ends.end(), FLast.Ends.begin(),
                  [](const THolder& x, const THolder& y) { return x.Para == y.Para && x.SEP == y.SEP; }))
    return false;

  // The items before a and after the last b are those of the run before.
  int a = 0;
  while (a < n && a < m && items[static_cast<size_t>(a)] == FLast.Items[static_cast<size_t>(a)]) ++a;
  int b = 0;
  while (b < n - a && b < m - a &&
         items[static_cast<size_t>(n - 1 - b)] == FLast.Items[static_cast<size_t>(m - 1 - b)])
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
    TQMVLogParaItem* item = items[static_cast<size_t>(i)];
    if (item->Type_() == alptPara) {
      auto* p = static_cast<TQMVLogPara*>(item);
      // Without numbered paragraphs no label can change (the counters only
      // matter to numbered ones): this pass then skips numbering.
      bool relabelled = false;
      if (FLast.Numbered) {
        const UString label = p->NumbText();
        NumberPara(*p, numbering);
        relabelled = p->NumbText() != label;
      }
      if (need[static_cast<size_t>(i)]) continue;
      if (dirty.count(p) || relabelled ||
          ItemShape(item) != FLast.Shapes[static_cast<size_t>(oldIndex(i))])
        mark(i);
    } else if (!need[static_cast<size_t>(i)]) {
      if (ItemShape(item) != FLast.Shapes[static_cast<size_t>(oldIndex(i))]) {
        mark(i);
        continue;
      }
      auto* t = dynamic_cast<TQMVTable*>(item);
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
  // What is broken again may have gained what these runs do not follow.
  for (int i = first; i <= last && i < n; ++i) {
    TQMVLogParaItem* item = items[static_cast<size_t>(i)];
    if (!need[static_cast<size_t>(i)]) continue;
    if (ItemHasFloatsOrFields(item)) return false;
    if (!FLast.Numbered && item->Type_() == alptPara && IsNumbered(*static_cast<TQMVLogPara*>(item))) return false;
  }
  const int s = std::clamp(first - 1, 0, std::min(n, m) - 1);
  const TMark start = FLast.Marks[static_cast<size_t>(s)];
  if (start.Page < 0 || start.Page >= FCurPages->Count()) return false;

  // The section map of the run before serves the items kept; the items
  // broken again take the section of the first section end at or after
  // them, a table's cell paragraphs too (a cell's page break begins a page
  // of the table's section, and the cell may hold paragraphs new since).
  if (!FSectionsOfMain) {
    CollectSections(paras);
    FSectionsOfMain = true;
  } else {
    for (int i = first; i <= last && i < n; ++i) {
      if (!need[static_cast<size_t>(i)]) continue;
      auto e = std::lower_bound(ends.begin(), ends.end(), i, [](const THolder& h, int x) { return h.Index < x; });
      TQMVSEP* const sep = e == ends.end() ? FDoc->SEP() : e->SEP;
      TQMVLogParaItem* const item = items[static_cast<size_t>(i)];
      if (item->Type_() == alptPara)
        FSections[static_cast<const TQMVLogPara*>(item)] = sep;
      else if (auto* t = dynamic_cast<TQMVTable*>(item))
        SetTableSection(*t, sep);
    }
  }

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
  // What the next run compares with: the items and shapes of the kept
  // stretches move with them; the items broken again are measured anew.
  // (b counts every item when none moved; the tail kept is after a.)
  const int tail = std::min(b, std::min(n, m) - a);
  auto at = [](auto& AVec, int AIndex) { return AVec.begin() + AIndex; };
  FLast.Items.erase(at(FLast.Items, a), at(FLast.Items, m - tail));
  FLast.Items.insert(at(FLast.Items, a), items.begin() + a, items.begin() + (n - tail));
  FLast.Shapes.erase(at(FLast.Shapes, a), at(FLast.Shapes, m - tail));
  FLast.Shapes.insert(at(FLast.Shapes, a), static_cast<size_t>(n - tail - a), 0);
  for (int i = 0; i < n; ++i)
    if (need[static_cast<size_t>(i)]) FLast.Shapes[static_cast<size_t>(i)] = ItemShape(items[static_cast<size_t>(i)]);
  FLast.Ends = std::move(ends);
  FLast.Marks = std::move(FMarks);
  ADoc.ForgetDirtyParas();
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
