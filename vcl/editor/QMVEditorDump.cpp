// The debug dumps of the editor engine: runs, the paragraph tree, laid-out
// pages, sections and rows, one line each, appended to the caller's list.
#include <cmath>

#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVPhyRow.h"
#include "document/runs/QMVCharRun.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "platform/text/QMVFormat.h"
#include "vcl/editor/QMVEditor.h"

namespace qmv {

namespace {

// Two spaces per level, so level 3 gives six. The clamp comes before the cast because a negative
// level would otherwise turn into a huge unsigned length.
UString Indent(int32_t ALevel) { return UString(static_cast<size_t>(std::max(0, ALevel) * 2), u' '); }

UString Num(int64_t AValue) { return U8(std::to_string(AValue)); }

// Rounds to ADecimals places, so 2.346 with 2 gives "2.35". snprintf cuts a number longer than the
// buffer to 63 characters instead of writing past its end.
UString Fixed(double AValue, int ADecimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", ADecimals, AValue);
  return U8(buf);
}

UString Quoted(const UString& S) { return u"\"" + S + u"\""; }

// The tail of a run's line, chosen by run type. A type without a case adds nothing, so its line
// ends after EndPos.
UString RunSuffix(const TQMVCharRun& R) {
  switch (R.Type_()) {
    case acrtText: return u" " + Quoted(R.GetText());
    case acrtTab: return u" [Tab]";
    case acrtBreak: {
      const auto* B = dynamic_cast<const TQMVCharRunBreak*>(&R);
      // A run typed as a break that is not a TQMVCharRunBreak is reported as a line break.
      switch (B ? B->BreakType() : acrbtLineBreak) {
        case acrbtLineBreak: return u" [Line break] " + Quoted(R.GetText());
        case acrbtPageBreak: return u" [Page break] " + Quoted(R.GetText());
        case acrbtColumn: return u" [Column] " + Quoted(R.GetText());
        case acrbMarker: return UString();
        case acrbtSeparator: return u" [Separator] " + Quoted(R.GetText());
        case acrbtContinuationSeparator: return u" [Continuation separator] " + Quoted(R.GetText());
      }
      return UString();
    }
    case acrtGraphic: return u" [Graphic]";
    case acrtHyperlink: return u" [HLink] " + Quoted(R.GetText());
    case acrtSimpleField: return u" [SField] " + Quoted(R.GetText());
    case acrtLinked: return u" [Linked]";
    case acrtFootnote:
    case acrtFootnoteRef: return u" [Footnote # " + R.GetText() + u"]";
    default: return UString();
  }
}

// Run numbers are indexes within the paragraph and start again at 0 for each one. The caller
// writes any paragraph heading.
void RunLines(const TQMVLogPara& P, TStringList& ALines) {
  for (int k = 0; k < P.Count(); ++k) {
    const TQMVCharRun& R = *P.GetItems(k);
    ALines.Add(u"  CR #" + Num(k) + u"  StartPos=" + Num(R.StartPos()) + u"  EndPos=" + Num(R.EndPos()) +
               RunSuffix(R));
  }
}

// Calls itself for a table inside a cell. Nothing is indented and cell paragraphs get no heading,
// so a return to "CR #0" within a cell marks the next paragraph that has runs.
void TableRunLines(const TQMVTable& T, TStringList& ALines) {
  ALines.Add(u"TABLE");
  for (int r = 0; r < T.Count(); ++r) {
    ALines.Add(u"ROW #" + Num(r));
    const TQMVTableRow& row = *T.GetRows(r);
    for (int c = 0; c < row.Count(); ++c) {
      const TQMVTableCell& cell = *row.Cells(c);
      UString line = u"CELL #" + Num(c);
      // The flags are tested separately, so one cell can show several of these words.
      if (cell.Flags() & atcfMergedRoot) line += u" MergedRoot";
      if (cell.Flags() & atcfMerged) line += u" Merged";
      if (cell.Flags() & atcfMergedLast) line += u" MergedLast";
      ALines.Add(line);
      const TQMVLogParas& L = cell.Paras();
      for (int i = 0; i < L.Count(); ++i) {
        if (L.IsTable(i)) TableRunLines(*L.GetItems(i)->AsTable(), ALines);
        else RunLines(*L.GetParas(i), ALines);
      }
    }
  }
}

// Counts char16_t units. A string shorter than N comes back whole, and callers add "..." in either
// case.
UString Head(const UString& S, size_t N) { return S.substr(0, N); }

// Walks laid-out rows where RunLines walks runs. A paragraph without rows still gets its "Para #"
// line, and the paragraph index starts again at 0 in each cell.
void RowLines(const TQMVLogParas& L, TStringList& ALines) {
  for (int i = 0; i < L.Count(); ++i) {
    if (L.IsTable(i)) {
      const TQMVTable& T = *L.GetItems(i)->AsTable();
      ALines.Add(u"TABLE");
      for (int r = 0; r < T.Count(); ++r) {
        ALines.Add(u"TABLEROW # " + Num(r));
        for (int c = 0; c < T.GetRows(r)->Count(); ++c) {
          ALines.Add(u"TABLECOL # " + Num(c));
          RowLines(T.GetRows(r)->Cells(c)->Paras(), ALines);
        }
      }
      continue;
    }
    const TQMVLogPara& P = *L.GetParas(i);
    ALines.Add(u"Para # " + Num(i));
    const TQMVPhyRows& rows = P.Rows();
    for (int k = 0; k < rows.Count(); ++k) {
      const TQMVPhyRow& row = *rows.Items(k);
      ALines.Add(u"  Row # " + Num(k) + u"  Log pos=" + Num(row.LogPos1()) + u"  X=" + Fixed(row.X(), 2) +
                 u" Y=" + Fixed(row.Y(), 2) + u" \"" + Head(row.PlainText(), 40) + u"...\"");
    }
  }
}

UString RowText(TQMVLogPhyPosition& APos) {
  // The paragraph is checked before the row is asked for; a position lacking either one gives
  // empty text here and 0.0 in RowY.
  TQMVPhyRow* row = APos.Para() ? APos.Row() : nullptr;
  return row ? row->PlainText() : UString();
}

double RowY(TQMVLogPhyPosition& APos) {
  TQMVPhyRow* row = APos.Para() ? APos.Row() : nullptr;
  return row ? row->Y() : 0.0;
}

}  // namespace

// Dumps the document that has the focus, which may be a header, a notes document or a text box
// instead of the main text.
void TQMVEditor::DEBUG_DumpCharRuns(TStringList& ALines) {
  const TQMVLogParas& L = FFocusDoc->Paras();
  for (int i = 0; i < L.Count(); ++i) {
    if (L.IsTable(i)) {
      TableRunLines(*L.GetItems(i)->AsTable(), ALines);
      continue;
    }
    const TQMVLogPara& P = *L.GetParas(i);
    const bool numbered = P.PAPX() && P.PAPX()->GetNumbering();
    ALines.Add((numbered ? u"Para [Numbering] #" : u"Para #") + Num(i));
    RunLines(P, ALines);
  }
}

void TQMVEditor::DEBUG_DumpParas(TStringList& ALines) {
  // A named variable, because the overload takes the indent by reference.
  int32_t indent = 0;
  DEBUG_DumpParas(FFocusDoc->Paras(), indent, ALines);
}

void TQMVEditor::DEBUG_DumpParas(TQMVLogParas& AParas, int32_t& AIndent, TStringList& ALines) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsTable(i)) DEBUG_DumpTable(*AParas.GetItems(i)->AsTable(), AIndent, ALines);
    else DEBUG_DumpPara(*AParas.GetParas(i), AIndent, ALines);
  }
}

void TQMVEditor::DEBUG_DumpPara(TQMVLogPara& APara, int32_t& AIndent, TStringList& ALines) {
  // For paragraph 0 with a two-column section and three rows the line starts "Para# 0  [SEP,
  // Cols=2]  Rows: 3".
  const UString sep = APara.SEP() ? u" [SEP, Cols=" + Num(APara.SEP()->GetCols().Count()) + u"] " : UString();
  const TQMVPhyRows& rows = APara.Rows();
  UString line = Indent(AIndent) + u"Para# " + Num(APara.Index()) + u" " + sep + u" Rows: " + Num(rows.Count());
  // The preview is the text of the first row's first run, not of the whole row, so a short first
  // run gives a short preview.
  if (rows.Count() > 0 && rows.Items(0)->CR1()) line += u" " + Head(rows.Items(0)->CR1()->GetText(), 30) + u"...";
  ALines.Add(line);
}

// Rows are written two levels below the table, cells and their paragraphs three. From level 0 that
// is 4 and 6 spaces; a table nested in a cell starts at 6 and puts its rows at 10.
void TQMVEditor::DEBUG_DumpTable(TQMVTable& ATable, int32_t& AIndent, TStringList& ALines) {
  const int32_t level = AIndent;
  ALines.Add(Indent(level) + u"Table# " + Num(ATable.Index()));
  for (int r = 0; r < ATable.Count(); ++r) {
    TQMVTableRow& row = *ATable.GetRows(r);
    ALines.Add(Indent(level + 2) + u"Row# " + Num(row.Index()));
    for (int c = 0; c < row.Count(); ++c) {
      TQMVTableCell& cell = *row.Cells(c);
      ALines.Add(Indent(level + 3) + u"Cell# " + Num(cell.Index()));
      // A fresh copy for each cell, so every cell's content starts at the same depth.
      int32_t inner = level + 3;
      DEBUG_DumpParas(cell.Paras(), inner, ALines);
    }
  }
  AIndent = level;
}

void TQMVEditor::DEBUG_DumpPages(TStringList& ALines, bool ADumpRows) {
  TQMVPhyPages& pages = FPaginator->Pages(FFocusDoc);
  for (int p = 0; p < pages.Count(); ++p) {
    TQMVPhyPage& page = *pages.Items(p);
    // ScrY1 and ScrY2 are the page's own edges cut toward zero, so 99.9 prints as 99. Y1 and Y2
    // come from the rows at the page's first and last positions, and print 0.00 when there is no
    // such row.
    UString line = u"Page # " + Num(p) + u"  ScrY1=" + Num(static_cast<int64_t>(std::trunc(page.AbsCY1))) +
                   u" ScrY2=" + Num(static_cast<int64_t>(std::trunc(page.AbsCY2))) + u" Y1=" +
                   Fixed(RowY(page.FirstPos()), 2) + u" Y2=" + Fixed(RowY(page.LastPos()), 2);
    switch (page.HasSplittedCell()) {
      case appscTop: line += u" Splitted cells: Top"; break;
      case appscBottom: line += u" Splitted cells: Bottom"; break;
      case appscTopAndBottom: line += u" Splitted cells: Top and Bottom"; break;
      case appscBoth: line += u" Splitted cells: Both"; break;
      default: break;
    }
    ALines.Add(line);
    // Either every row of the page with its place, or just the text of the first and last.
    if (ADumpRows) {
      for (int k = 0; k < page.Rows().Count(); ++k) {
        const TQMVPhyRow& row = *page.Rows().Items(k);
        ALines.Add(u"  X=" + Fixed(row.X(), 1) + u" Y=" + Fixed(row.Y(), 1) + u" " + row.PlainText());
      }
    } else {
      ALines.Add(u"  First row: " + RowText(page.FirstPos()));
      ALines.Add(u"  Last row: " + RowText(page.LastPos()));
    }
    for (TQMVCharRun* note : page.Footnotes()) {
      auto* fn = dynamic_cast<TQMVCharRunFootnote*>(note);
      // Both casts may give null. The note is then still listed, as number 0 with empty text.
      auto* item = fn ? dynamic_cast<TQMVFootnoteItem*>(fn->Footnote()) : nullptr;
      ALines.Add(u"  Footnote # " + Num(item ? item->Index() : 0) + u": " + (item ? item->PlainText() : UString()));
    }
  }
}

namespace {

// Every paragraph of AParas in reading order, cells included.
void SepLines(const TQMVLogParas& AParas, TStringList& ALines) {
  // Indexed by the numeric section type, so the order must match that enum. Values above 5 print
  // as "NextPage".
  static const char16_t* const kTypes[] = {u"Undefined", u"Continous", u"EvenPage", u"OddPage", u"NextColumn",
                                           u"NextPage"};
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsTable(i)) {
      TQMVLogParas::ForEachCellList(*AParas.Items(i), [&](TQMVLogParas& ACell) { SepLines(ACell, ALines); });
      continue;
    }
    const TQMVLogPara& P = *AParas.GetParas(i);
    const TQMVSEP* sep = P.SEP();
    // Only paragraphs that carry section properties are listed; the document's own SEP is not
    // printed here.
    if (!sep) continue;
    ALines.Add(u"Text: " + Head(P.PlainText(), 40) + u"...");
    ALines.Add(u"Cols: " + Num(sep->GetCols().Count()));
    ALines.Add(UString(u"Type: ") + kTypes[std::min<int>(sep->GetType_(), 5)]);
    ALines.Add(u"------------------------------------------");
  }
}

}  // namespace

// Starts from the main document whatever has the focus, unlike the other dumps.
void TQMVEditor::DEBUG_DumpSEPs(TStringList& ALines) { SepLines(FMainDoc->Paras(), ALines); }

void TQMVEditor::DEBUG_DumpRows(TStringList& ALines) { RowLines(FFocusDoc->Paras(), ALines); }

}  // namespace qmv
