// One print of a band into the output: the band's template paragraphs and
// tables copied with every field replaced by its value, and the table bands
// that repeat a row per record.
#include <set>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVMarkup.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"
#include "report/QMVReport.h"

namespace qmv {

namespace {

// Writes one print of a band: template paragraphs and tables are copied to the output, and field
// runs give way to their current values as text or pictures. CreateReportParas walks the runs and
// calls CreateReportTable for a nested table, which calls it back for the cells. Row bands go
// through CreateReportTableRow once per record, and CreateReportTableCells fills cells with fields
// when the loop is over. The color index and the destination row index are band state carried from
// one record to the next, so the calls must follow record order.
constexpr uint32_t kNoColor = 0xFF000000u;

// ASrc (a list of another document) as ADst's own properties, styles mapped
// by name as a run copy maps them.
void TakeProps(TQMVCharRun& ADst, const TQMVCHPX* ASrc, const TQMVRootData* ASrcRoot) {
  if (!ASrc || ASrc->Count() == 0) return;
  TQMVCHPX* list = ADst.AddCHPX();
  const TQMVRootData* root = ADst.RootData();
  TQMVStyles* styles = root ? root->GetStyles() : nullptr;
  TQMVStyles* srcStyles = ASrcRoot ? ASrcRoot->GetStyles() : nullptr;
  if (styles && srcStyles && styles != srcStyles) list->Assign(ASrc, styles, srcStyles);
  else list->Assign(ASrc, nullptr);
}

// The last link of a complex field whose first link is ARun, else null.
TQMVCharRunLinked* ComplexLast(TQMVCharRun* ARun) {
  if (ARun->Type_() != acrtLinked) return nullptr;
  auto* link = static_cast<TQMVCharRunLinked*>(ARun);
  if (!link->AsComplex() || link->Position() != acrlpFirst) return nullptr;
  TQMVCharRunLinked* last = link->GetLast();
  // The last link must stand later in the same run list, because copying goes on from the run
  // after it; otherwise it would leave the paragraph or go over runs already printed.
  return last && last->Parent() == ARun->Parent() && last->Index() > ARun->Index() ? last : nullptr;
}

}  // namespace

// The map is built on the first lookup and then kept, so the fields must be in place by then.
// Going backwards lets the first of several fields on one run win.
TQMVReportField* TQMVReportBand::FindField(const TQMVCharRun* ARun) {
  if (FFieldOfRun.empty() && !FFields.empty())
    for (auto it = FFields.rbegin(); it != FFields.rend(); ++it)
      if ((*it)->CharRun()) FFieldOfRun[(*it)->CharRun()] = it->get();
  const auto it = FFieldOfRun.find(ARun);
  return it == FFieldOfRun.end() ? nullptr : it->second;
}

void TQMVReportBand::RotateColors() {
  if (!FColors.empty()) FColorIndex = (FColorIndex + 1) % FColors.size();
}

// Returns the run after the whole field, so the field's code and old result are not copied along
// with its value. ACHPX changes only if a complex field shows a text run with properties of its
// own.
TQMVCharRun* TQMVReportBand::NextCharRun(TQMVCharRun* ARun, const TQMVCHPX*& ACHPX) {
  if (ARun->Type_() == acrtSimpleField) return static_cast<TQMVCharRunSimpleField*>(ARun)->NextNotField();
  if (TQMVCharRunLinked* last = ComplexLast(ARun)) {
    // The value keeps the look of the field's displayed result.
    for (TQMVCharRun* r = ARun->Next(); r && r != last; r = r->Next())
      if (r->Type_() == acrtText && r->CHPX()) {
        ACHPX = r->CHPX();
        break;
      }
    return last->Next();
  }
  return ARun->Next();
}

// For a, CR LF, b the first run takes a, the break found at 1 moves pos to 3, and b goes into a
// new paragraph; a break at the very end adds none. APara is left at the last paragraph, where the
// caller's next runs belong.
void TQMVReportBand::CreateReportTextCRLF(TQMVLogPara*& APara, const TQMVCHPX* ACHPX, const UString& AText,
                                          const TQMVRootData* ASrcRoot) {
  size_t pos = 0;
  for (;;) {
    const size_t brk = AText.find_first_of(u"\r\n", pos);
    TQMVCharRun* run = APara->Runs().Add();
    TakeProps(*run, ACHPX, ASrcRoot);
    run->SetRawText(AText.substr(pos, brk == UString::npos ? UString::npos : brk - pos));
    if (brk == UString::npos) return;
    pos = brk + 1;
    // CR LF, LF CR, CR CR and LF LF are one break each.
    if (pos < AText.size() && (AText[pos] == u'\r' || AText[pos] == u'\n')) ++pos;
    if (pos >= AText.size()) return;
    TQMVLogParas* list = APara->Paras();
    TQMVLogPara* next = list->AppendPara();
    next->Assign(*APara, false);
    // The border between the two parts goes, so a boxed paragraph stays one box around all its
    // lines.
    APara->PAPX()->DeleteBorderBottom();
    next->PAPX()->DeleteBorderTop();
    APara = next;
    FReport->SetCurrPara(next);
  }
}

void TQMVReportBand::WriteFieldText(TQMVLogPara*& APara, TQMVCharRun& ARun, TQMVReportField& AField,
                                    const TQMVCHPX* ACHPX) {
  const TQMVRootData* srcRoot = ARun.RootData();
  TQMVCharRun* run = nullptr;
  const UString& link = AField.Hyperlink();
  if (!link.empty() && link[0] == u'#') {
    // "#n": the n-th argument after the band name, as parameter fields read it.
    int64_t n = -1;
    if (TryStrToInt(UStringView(link).substr(1), n) && n >= 0 && n < FParameters.ArgCount()) {
      // Arguments stand last first: with 3 stored, #1 reads index 1 and #2 index 0. An empty
      // target falls through to a plain run.
      const UString target = FParameters.GetAsString(FParameters.ArgCount() - 1 - static_cast<int>(n));
      if (!target.empty()) {
        APara->AppendHyperlink(nullptr, target, UString());
        run = APara->Runs().Last();
      }
    }
  }
  if (!run) {
    run = APara->Runs().Add();
    TakeProps(*run, ACHPX, srcRoot);
  }
  if (!AField.FormatFormulas().empty()) {
    FReport->CalculateFormats(AField, *run->AddCHPX());
    run->DeleteCHPXIfEmpty();
  }
  const UString value = FieldAsString(AField);
  if (value.find_first_of(u"\r\n") == UString::npos) {
    run->SetRawText(value);
  } else {
    CreateReportTextCRLF(APara, ACHPX, value, srcRoot);
  }
  if (AField.Type_() == arftFormula) {
    TXLSEvaluator& ev = FReport->FmlaManager().Evaluator();
    // The flag may be up once FieldAsString has evaluated the formula. The run is then queued for
    // post-processing, and the flag is cleared so that the next field is not queued too.
    if (ev.PostProcess()) {
      FReport->FmlaManager().PostProcess().push_back(run);
      ev.SetPostProcess(false);
    }
  }
  // Read after FieldAsString has formatted the value with this mask, and applied last, so it
  // overrides a color from the format formulas.
  if (TExcelMask* m = AField.MaskObj(); m && m->Color() != XLSNoColor) run->AddCHPX()->SetColor(m->Color());
  UpdateAggregate(AField);
}

void TQMVReportBand::CreateReportParas(TQMVLogParas& ASrc, TQMVLogParas& ADest, int AFirst, int ALast) {
  FReport->SetCurrBandDS(FDataSet);
  // Cell text takes no paragraph color and does not advance the color index: CreateReportTableRow
  // colors its cells and rotates once per row.
  const bool inCell = ASrc.Cell() != nullptr;
  for (int k = std::max(AFirst, 0); k <= ALast && k < ASrc.Count(); ++k) {
    TQMVLogParaItem* item = ASrc.Items(k);
    if (item->IsTable()) {
      TQMVTable* table = ADest.AddTable();
      CreateReportTable(*item->AsTable(), *table);
      continue;
    }
    auto* src = dynamic_cast<TQMVLogPara*>(item);
    if (!src) continue;
    TQMVLogPara* para = ADest.AppendPara();
    para->Assign(*src, false);
    FReport->SetCurrPara(para);
    if (!inCell && !FColors.empty() && FColors[FColorIndex] != kNoColor) para->PAPX()->SetColor(FColors[FColorIndex]);
    // Pictures and barcodes anchored to this template paragraph.
    for (const auto& f : FFields)
      if (f->SrcPara() == src) {
        if (f->Type_() == arftGraphic) CreateReportGraphic(*f, *para, f->Wrap() == agow_ParaRight);
        else if (f->Type_() == arftBarcode) CreateReportBarcode(*f, *para);
      }
    TQMVCharRun* run = src->Runs().First();
    while (run) {
      if (run->DoNotCopy()) {
        run = run->Next();
        continue;
      }
      TQMVReportField* field = FindField(run);
      if (field && field->OnBeforeFormula()) field->OnBeforeFormula()->Evaluate();
      const TQMVCharRunType type = run->Type_();
      if (field && (type == acrtSimpleField || type == acrtLinked)) {
        const TQMVCHPX* props = run->CHPX();
        // Found before the value is written; the call may also swap props for those of the field's
        // displayed result.
        TQMVCharRun* next = NextCharRun(run, props);
        const TQMVField* data = field->Type_() == arftDatabase && field->DataSet()
                                    ? field->DataSet()->FindField(field->FieldName()) : nullptr;
        if (data && data->DataType() == ftBlob) {
          // A binary value shows as an inline picture.
          CreateReportGraphic(*field, *para, false);
        } else if (field->ImageIndex()) {
          if (!CreateImageFromList(*para, *field)) {
            TQMVCharRun* placeholder = para->Runs().Add();
            TakeProps(*placeholder, props, run->RootData());
            placeholder->SetRawText(u"<<Image>>");
          }
        } else {
          // para may come back as a new paragraph when the value has line breaks, and the
          // remaining runs then go there.
          WriteFieldText(para, *run, *field, props);
        }
        run = next;
        continue;
      }
      if (type == acrtGraphic) {
        if (field) {
          if (field->Type_() == arftBarcode) CreateReportBarcode(*field, *para);
          else CreateReportGraphic(*field, *para, false);
          run = run->Next();
          continue;
        }
        // Placeholders stay in the template.
        if (const TQMVGraphicObj* g = static_cast<TQMVCharRunGraphic*>(run)->Graphic(); g && g->DoNotCopy()) {
          run = run->Next();
          continue;
        }
      }
      // Bookmarks, comments (the band marks themselves), field marks and
      // revision marks stay in the template.
      if (type == acrtLinked) {
        run = run->Next();
        continue;
      }
      std::unique_ptr<TQMVCharRun> copy = para->Runs().CreateSame(*run);
      TQMVCharRun* added = para->Runs().Add(std::move(copy));
      added->Assign(*run);
      run = run->Next();
    }
  }
  if (!inCell) RotateColors();
}

void TQMVReportBand::CreateReportTable(const TQMVTable& ASrc, TQMVTable& ADest) {
  ADest.Assign(ASrc, false);
  for (int r = 0; r < ASrc.Count() && r < ADest.Count(); ++r) {
    TQMVTableRow* srow = ASrc.GetRows(r);
    // Rows with report data keep what Assign gave them; their fields are not filled in here.
    if (srow->ReportData()) continue;
    TQMVTableRow* drow = ADest.GetRows(r);
    for (int c = 0; c < srow->Count() && c < drow->Count(); ++c) {
      TQMVLogParas& dest = drow->Cells(c)->Paras();
      dest.ClearItems();
      TQMVLogParas& src = srow->Cells(c)->Paras();
      CreateReportParas(src, dest, 0, src.Count() - 1);
      // A cell is left with at least one paragraph, even if its template printed nothing.
      if (dest.Count() == 0) dest.AppendPara();
    }
  }
}

void TQMVReportBand::CreateReportTableRow() {
  if (!FDestTable || !FSrcRow) return;
  const int srcIndex = FSrcRow->Index();
  TQMVTableRow* row = nullptr;
  // Without FFillTable each record gets an inserted row: a template row at index 1 gives rows 1,
  // 2, 3. With it, records go into the rows the table already has.
  if (!FFillTable) {
    FDestRowIndex = FDestRowIndex < 0 ? srcIndex : FDestRowIndex + 1;
    row = FDestTable->Insert(std::min(FDestRowIndex, FDestTable->Count()));
    row->Assign(*FSrcRow, false);
  } else {
    FDestRowIndex = FDestRowIndex < 0 ? srcIndex : FDestRowIndex + 1;
    if (FDestRowIndex >= FDestTable->Count()) {
      // No row left: go on in a new copy of the table, so no record is lost.
      FDone = true;
      SetRestart();
      return;
    }
    row = FDestTable->GetRows(FDestRowIndex);
    // The template row's copy holds the fields' placeholders: only the rows
    // after it must be free.
    bool text = false;
    if (FDestRowIndex != srcIndex)
      for (int c = 0; c < row->Count() && !text; ++c) text = !Trim(row->Cells(c)->Paras().GetPlainText()).empty();
    if (text) {
      FDone = true;
      SetRestart();
      return;
    }
    row->AssignWidthHeight(*FSrcRow);
  }
  FDestRow = row;
  // Counted only once a row is found, since SetRestart refuses to restart while this is 0.
  ++FPlaced;
  const int c1 = FFirstCell, c2 = FLastCell;
  for (int c = c1; c <= c2 && c < FSrcRow->Count() && c < row->Count(); ++c) {
    TQMVTableCell* dest = row->Cells(c);
    TQMVTableCell* src = FSrcRow->Cells(c);
    dest->Paras().ClearItems();
    if (!FFillTable) {
      dest->Assign(*src, false);
      dest->Paras().ClearItems();
    }
    if (!FColors.empty()) dest->SetFillColor(FColors[FColorIndex]);
    CreateReportParas(src->Paras(), dest->Paras(), 0, src->Paras().Count() - 1);
    if (dest->Paras().Count() == 0) dest->Paras().AppendPara();
  }
  RotateColors();
}

void TQMVReportBand::CreateReportTableCells() {
  if (FMode != arbmTableRow || !FDestTable || !FSourceTable || !FSrcRow) return;
  // Several fields may share a cell; the set makes sure it is printed once.
  std::set<TQMVTableCell*> done;
  const int srcRow = FSrcRow->Index();
  const int grow = FDestTable->Count() - FSourceTable->Count();
  for (const auto& f : FFields) {
    TQMVTableCell* cell = f->Cell();
    if (!cell || !cell->Row() || cell->Row()->Table() != FSourceTable || !done.insert(cell).second) continue;
    int r = cell->Row()->Index();
    // Rows below the template row move down by the growth: a 3-row table with template row 1 and 5
    // inserted records has 7 rows, so grow is 4 and source row 2 fills row 6.
    if (r > srcRow && grow > 0) r += grow;
    if (r < 0 || r >= FDestTable->Count()) continue;
    TQMVTableRow* drow = FDestTable->GetRows(r);
    if (cell->Index() >= drow->Count()) continue;
    TQMVLogParas& dest = drow->Cells(cell->Index())->Paras();
    dest.ClearItems();
    CreateReportParas(cell->Paras(), dest, 0, cell->Paras().Count() - 1);
    if (dest.Count() == 0) dest.AppendPara();
  }
}

}  // namespace qmv
