// Template analysis: the band comments of the template, their parameters,
// what each band covers and where each band is placed.
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "document/positions/QMVLogSelection.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVMarkup.h"
#include "platform/QMVError.h"
#include "report/QMVReport.h"
#include "report/template/QMVReportTable.h"

namespace qmv {

// Works in two stages: each band comment is first read on its own, then the bands are linked to
// one another. Linking waits until all are read because a band may name a parent that stands later
// in the template. The table blocks, row cells and formulas follow, since they build on the
// complete set of bands.
void TQMVReport::CreateTemplate() {
  FMainBands->Clear();
  TQMVLogDocEditor* tdoc = FTemplate->Editor();
  TQMVLogDocEditor* out = FDOCX->Editor();
  if (!tdoc || !out) throw EQMVError("No document assigned");
  if (TQMVComments* comments = tdoc->Comments()) {
    for (int k = 0; k < comments->Count(); ++k) {
      TQMVComment* c = comments->Items(k);
      const TStringList& lines = c->Text();
      // The first line decides, in any letter case; other comments of the document are passed
      // over.
      if (lines.Count() == 0 || LowerCase(UStringView(lines[0]).substr(0, 5)) != u"-band") continue;
      if (FBands->Count() >= kMaxBands)
        throw EQMVError("The template has more than " + std::to_string(kMaxBands) + " bands");
      // The cast gives null for another kind of selection, which DoBandExtent reports as 4501. The
      // band joins FBands before its lines are read, so the search for duplicate names has to skip
      // the band itself.
      auto* band = new TQMVReportBand(this, &out->Paras(), dynamic_cast<TQMVFieldSelectionImpl*>(c->Selection()));
      FBands->Add(band);
      DoTemplateBand(band, lines);
      // A band with an error ends the analysis before any linking; warnings do not.
      if (Errors().ErrorCount() > 0) return;
    }
  }
  DoBandHierarchy();
  // Needs the band cells that DoBandExtent collected from every band, as the block is worked out
  // from all of them.
  for (auto& t : FRptTables) t->DoCells(Errors());
  // A cell band writes into the block its main band copies: both stand in one table.
  for (int k = 0; k < FBands->Count(); ++k) {
    TQMVReportBand* b = FBands->Items(k);
    TQMVReportBand* p = b->Parent();
    if (b->Mode() == arbmTableCell && p && p->Mode() == arbmTableCell && p->RptTable() != b->RptTable())
      Errors().Error(u"", 4503);
  }
  DoRowBandCells();
  DoInitiate();
  CompileFormulas();
}

// Applies the lines in order and then works out what the band covers. The extent comes last
// because "rowmode" may stand on any line and decides how table cells are taken. The "-band" line
// passes through GetParam too, which returns false for it without a warning. A return on an error
// skips the extent.
void TQMVReport::DoTemplateBand(TQMVReportBand* ABand, const TStringList& ALines) {
  if (ALines.Count() > kMaxParameterLines)
    throw EQMVError("A band of the template has more than " + std::to_string(kMaxParameterLines) +
                    " parameter lines");
  TQMVReportParamReader reader(Errors(), FSettings);
  UString name, value;
  for (int k = 0; k < ALines.Count(); ++k) {
    if (reader.GetParam(ALines[k], ABand->Name(), name, value)) {
      const TQMVReportKeyword* kw = QMVFindReportKeyword(TQMVReportKeywordList::Band, name);
      // Text-box keywords get the same warning as unknown words, so their ids do not reach the
      // switch.
      if (!kw || kw->TextBoxOnly) {
        Errors().Warning(name, ABand->Name(), 3508);
      } else {
        bool b = false;
        int32_t i = 0;
        int64_t whole = 0;
        switch (kw->Id) {
          case arpiPageBreaks:
            // This option belongs to the whole report, not to the band: the last valid line in the
            // template wins.
            if (reader.CheckParameterBool(name, value, b)) FOptPageBreaks = b;
            break;
          case arpiName: {
            // Names must be unique without regard to case, since bands refer to their parents by
            // name: "Orders" and "orders" clash.
            const UString lower = LowerCase(value);
            for (int j = 0; j < FBands->Count(); ++j)
              if (FBands->Items(j) != ABand && LowerCase(FBands->Items(j)->Name()) == lower) {
                Errors().Error(value, 4502);
                return;
              }
            ABand->SetName(value);
            break;
          }
          case arpiParentBand:
            // Only the name is kept here; DoBandParent looks up the band once all are read.
            ABand->SetParentName(value);
            break;
          case arpiType: {
            const TQMVReportBandType t = QMVReportBandTypeByWord(value);
            ABand->SetType(t);
            if (t == arbtUnknown) Errors().Warning(value, ABand->Name(), 3511);
            break;
          }
          case arpiDataSet:
            if (TQMVDataSet* ds = FindDataSet(value)) ABand->SetDataSet(ds);
            else Errors().Warning(value, 3500);
            break;
          case arpiUserDataset:
            // A new set is owned by FUserDataSets, while the band gets a plain pointer, which
            // stays valid when the vector grows because the sets themselves do not move. A name
            // already known adds nothing to this band.
            if (!FindUserDataSet(value)) {
              FUserDataSets.push_back(std::make_unique<TQMVMemDataSet>());
              FUserDataSets.back()->SetName(value);
              ABand->UserDataSets().push_back(FUserDataSets.back().get());
            }
            break;
          case arpiEnabled:
            if (reader.CheckParameterBool(name, value, b)) ABand->SetEnabled(b);
            break;
          case arpiFilltable:
            if (reader.CheckParameterBool(name, value, b)) ABand->SetFillTable(b);
            break;
          case arpiMultipage:
            if (reader.CheckParameterBool(name, value, b)) ABand->SetMultipage(b);
            break;
          case arpiTreeItem:
            if (reader.CheckParameterBool(name, value, b)) ABand->SetTreeItem(b);
            break;
          case arpiRowMode:
            // "false" changes nothing: the mode stays as it is and DoBandExtent may still choose
            // the row mode from the cells.
            if (reader.CheckParameterBool(name, value, b) && b) ABand->SetMode(arbmTableRow);
            break;
          case arpiMaxrows:
            if (reader.CheckParameterInt(name, value, i)) ABand->SetMaxRows(i);
            break;
          case arpiExpression:
            ABand->SetExpression(value);
            break;
          case arpiCondition:
            ABand->SetCondition(value);
            break;
          case arpiColors:
            reader.ParseColors(value, ABand->Colors());
            break;
          case arpiHeaderParagraphs:
            // Unlike "maxrows", a bad value gives no warning but counts as 0: "abc", "-3" and
            // "5000000000" all end as 0.
            ABand->SetHeaderParas(TryStrToInt(value, whole) && whole >= 0 && whole <= INT32_MAX
                                      ? static_cast<int32_t>(whole) : 0);
            break;
          case arpiMaxPageLoops:
            ABand->SetMaxPageLoops(TryStrToInt(value, whole) && whole >= 0 && whole <= INT32_MAX
                                       ? static_cast<int32_t>(whole) : 0);
            break;
          case arpiOnAfterPrint:
            // Repeated lines add up, in the order they are written.
            ABand->AfterPrint().push_back(value);
            break;
          default:
            break;
        }
      }
    }
    // Tested after every line because name and parent may come in either order. Longer cycles are
    // found in DoBandParent.
    if (!ABand->ParentName().empty() && LowerCase(ABand->ParentName()) == LowerCase(ABand->Name())) {
      Errors().Error(ABand->ParentName(), ABand->Name(), 4500);
      return;
    }
  }
  DoBandExtent(ABand);
}

// Derives the band's source from the two ends of its comment: body paragraphs, cells of one row,
// or paragraphs in one cell. Ends in different rows or tables, or one in a table and one outside,
// give 4501.
void TQMVReport::DoBandExtent(TQMVReportBand* ABand) {
  if (ABand->Mode() == arbmTextBox) return;
  TQMVFieldSelectionImpl* sel = ABand->CommentSel();
  TQMVLogPara* first = sel ? sel->FFirstPara : nullptr;
  TQMVLogPara* last = sel ? (sel->FLastPara ? sel->FLastPara : sel->FFirstPara) : nullptr;
  if (!first) {
    Errors().Error(u"", 4501);
    return;
  }
  TQMVTableCell* a = first->Cell();
  TQMVTableCell* b = last->Cell();
  if (!a && !b) {
    // Paragraphs of the body: the items before the last paragraph whole,
    // then the last paragraph's floating boxes and its runs up to the
    // comment's end (its boxes print with it, so their placeholders count).
    if (first->Paras() != last->Paras() || last->Index() < first->Index()) return;
    // When the comment lies in a single paragraph this range is empty, for example 5 to 4, and the
    // calls below do all the work.
    DoTemplateParas(*first->Paras(), first->Index(), last->Index() - 1, ABand, nullptr);
    DoTemplateGraphics(*last, ABand);
    // Without a usable last run, the whole last paragraph counts.
    const int lastRun = sel->FLastRun && sel->FLastRun->Index() >= 0 ? sel->FLastRun->Index()
                                                                        : last->Runs().Count() - 1;
    DoTemplateCharRuns(*last, 0, lastRun, ABand, nullptr);
    return;
  }
  if (a && b && a->Table() == b->Table() && a->Row() == b->Row()) {
    ABand->SetSourceTable(a->Table());
    // A mode set by "rowmode" is kept, so a comment within one cell can still make a row band.
    // Otherwise one cell gives a cell band and several give a row band.
    if (ABand->Mode() == arbmNormal) ABand->SetMode(a == b ? arbmTableCell : arbmTableRow);
    if (ABand->Mode() == arbmTableRow) {
      ABand->SetSrcRow(a->Row());
      ABand->FFirstCell = a->Index();
      ABand->FLastCell = b->Index();
      a->Row()->SetReportData(true);
      for (int c = a->Index(); c <= b->Index() && c < a->Row()->Count(); ++c) {
        TQMVTableCell* cell = a->Row()->Cells(c);
        // A row band takes each cell whole, even if the comment starts or ends in the middle of
        // one.
        DoTemplateParas(cell->Paras(), 0, cell->Paras().Count() - 1, ABand, nullptr);
      }
    } else if (ABand->Mode() == arbmTableCell) {
      TQMVTable* table = a->Table();
      auto* rpt = static_cast<TQMVReportTable*>(table->ReportData());
      // All cell bands of one table share a single TQMVReportTable, made by the first of them.
      // FRptTables owns it and the table keeps a plain pointer.
      if (!rpt) {
        FRptTables.push_back(std::make_unique<TQMVReportTable>(table));
        rpt = FRptTables.back().get();
        table->SetReportData(rpt);
      }
      rpt->BandCells().push_back(a);
      ABand->SetRptTable(rpt);
      DoTemplateParas(a->Paras(), first->Index(), last->Index(), ABand, a);
    }
    return;
  }
  Errors().Error(u"", 4501);
}

// Sorts the bands into the report's lists by type, in template order, then hands down the output
// lists of sub-pages bands. Group headers wait for the next data set band: with G1, G2, D1, G3,
// D2, band D1 gets G1 and G2, and D2 gets G3.
void TQMVReport::DoBandHierarchy() {
  std::vector<TQMVReportBand*> waiting;
  for (int k = 0; k < FBands->Count(); ++k) {
    TQMVReportBand* b = FBands->Items(k);
    switch (b->Type_()) {
      case arbtDataSet:
        if (!b->ParentName().empty()) DoBandParent(b);
        else FMainBands->AddMain(b);
        b->Headers().Clear();
        for (TQMVReportBand* h : waiting) b->Headers().Add(h);
        // Emptied even if the parent was not found, so these headers do not pass to a later band.
        waiting.clear();
        break;
      case arbtReportHeader:
        FRptHdrBands->Add(b);
        break;
      case arbtPageHeader:
        FPgHdrBands->Add(b);
        break;
      case arbtPageFooter:
        FPgFtrBands->Add(b);
        break;
      case arbtGroupHeader:
        if (b->Condition().empty()) Errors().Warning(b->Name(), 3515);
        waiting.push_back(b);
        break;
      case arbtGroupFooter:
        // A footer goes to the first main band, and only if one was placed before it.
        if (FMainBands->Count() > 0) FMainBands->Items(0)->Footers().Add(b);
        break;
      case arbtSubReport:
        b->Childs().SetParent(b);
        FSubReports->Add(b);
        break;
      case arbtSubPages:
        // Gives the band a paragraph list of its own, which the second loop finds through
        // OwnParas.
        b->AddParas(*FDOCX->Editor());
        b->Childs().SetParent(b);
        FSubPages->Add(b);
        break;
      default:  // report footers and unknown types are placed nowhere
        break;
    }
  }
  // Bands under a sub-pages band write into its own list, wherever they
  // stand in the template and however deep.
  for (int k = 0; k < FBands->Count(); ++k) {
    TQMVReportBand* b = FBands->Items(k);
    for (TQMVReportBand* p = b->Parent(); p; p = p->Parent())
      if (p->OwnParas()) {
        // The nearest ancestor with its own list wins. The walk upward ends because DoBandParent
        // refuses cycles.
        b->SetParas(p->OwnParas());
        break;
      }
  }
}

// Hangs a data set band under the band it names. If that name is unknown or would close a cycle,
// the band is reported and joins neither a child list nor the main bands.
void TQMVReport::DoBandParent(TQMVReportBand* ABand) {
  TQMVReportBand* parent = FBands->Find(ABand->ParentName(), false);
  if (!parent) {
    Errors().Warning(ABand->ParentName(), 3509);
    return;
  }
  // Two bands naming each other, directly or through others, would loop for
  // ever when printed: every cycle is refused, not only a band naming itself.
  for (TQMVReportBand* p = parent; p; p = p->Parent())
    if (p == ABand) {
      // If A names B and B names A, A is linked first; for B the walk then starts at A, reaches B
      // and stops here.
      Errors().Error(ABand->ParentName(), ABand->Name(), 4500);
      return;
    }
  // A child of that name already under the parent is not added a second time.
  if (parent->Childs().Find(ABand->Name(), false)) return;
  ABand->FLevel = parent->FLevel + 1;
  parent->Childs().SetParent(parent);
  parent->Childs().Add(ABand);
}

}  // namespace qmv
