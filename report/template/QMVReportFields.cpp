// Field collection: the merge fields and formula fields inside each band's
// range, resolved against the datasets, with their switches.
#include <cmath>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/tables/QMVTable.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVRenderData.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVSmallLists.h"
#include "foundation/QMVTextUtils.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "report/QMVReport.h"

namespace qmv {

// The names stand in the order of the enum; a new field kind needs its entry here and, if added at
// the end, a new upper bound. Values beyond the last kind read as "unknown".
const char* QMVReportFieldTypeName(TQMVReportFieldType AType) {
  static const char* const names[] = {"unknown", "database", "formula", "graphic", "barcode", "parameter", "cell"};
  return AType <= arftCell ? names[AType] : "unknown";
}

// Collects the fields of items AFirst to ALast into ABand; both ends are clamped to the list, so
// an empty or oversized range is harmless. Tables lead to DoTemplateTable, which calls back here
// for each cell, so nested tables are covered too. ACell is the cell the paragraphs stand in, null
// outside tables. Within a paragraph, fields from anchored shapes come before those from its runs.
void TQMVReport::DoTemplateParas(TQMVLogParas& AParas, int AFirst, int ALast, TQMVReportBand* ABand,
                                 TQMVTableCell* ACell) {
  for (int k = std::max(AFirst, 0); k <= ALast && k < AParas.Count(); ++k) {
    TQMVLogParaItem* item = AParas.Items(k);
    if (item->IsTable()) {
      DoTemplateTable(*item->AsTable(), ABand);
    } else if (auto* para = dynamic_cast<TQMVLogPara*>(item)) {
      DoTemplateGraphics(*para, ABand);
      DoTemplateCharRuns(*para, 0, para->Runs().Count() - 1, ABand, ACell);
    }
  }
}

// Anchored shapes are passed on with their paragraph and no run, which is how DoTemplateTextBox
// knows that the result floats.
void TQMVReport::DoTemplateGraphics(TQMVLogPara& APara, TQMVReportBand* ABand) {
  if (TQMVGraphicObjList* graphics = APara.Graphics())
    for (int g = 0; g < graphics->Count(); ++g)
      if (auto* shape = dynamic_cast<TQMVGraphicRotate*>(graphics->Items(g));
          shape && shape->Type_() >= agtShape && shape->TextBox())
        DoTemplateTextBox(&APara, nullptr, *shape, ABand);
}

void TQMVReport::DoTemplateTable(TQMVTable& ATable, TQMVReportBand* ABand) {
  for (int r = 0; r < ATable.Count(); ++r) {
    TQMVTableRow* row = ATable.GetRows(r);
    // A row that already carries report data is passed over, so its cells add no fields to this
    // band.
    if (row->ReportData()) continue;
    for (int c = 0; c < row->Count(); ++c) {
      TQMVTableCell* cell = row->Cells(c);
      DoTemplateParas(cell->Paras(), 0, cell->Paras().Count() - 1, ABand, cell);
    }
  }
}

// Reduces both forms of document field to a name and an instruction text, then lets the first
// character of the name choose: "=" makes a formula, "#" a band parameter, and anything else is a
// dataset reference for AddFieldRef. Runs without a field are skipped, apart from inline shapes
// with a text box. The switches are applied last, whatever kind was made.
void TQMVReport::DoTemplateCharRuns(TQMVLogPara& APara, int AFirst, int ALast, TQMVReportBand* ABand,
                                    TQMVTableCell* ACell) {
  TQMVCharRuns& runs = APara.Runs();
  for (int k = std::max(AFirst, 0); k <= ALast && k < runs.Count(); ++k) {
    TQMVCharRun* run = runs.Items(k);
    UString text, instr;
    if (run->Type_() == acrtSimpleField) {
      auto* sf = static_cast<TQMVCharRunSimpleField*>(run);
      // Only the run that owns the field counts.
      if (!sf->OwnsField() || !sf->SimpField()) continue;
      text = sf->SimpField()->Name();
      instr = sf->SimpField()->InstrText();
    } else if (run->Type_() == acrtLinked) {
      auto* link = static_cast<TQMVCharRunLinked*>(run);
      TQMVComplexField* cf = link->AsComplex();
      // A complex field can spread over several linked runs; taking just the first or single one
      // keeps it from being collected more than once.
      if (!cf || (link->Position() != acrlpFirst && link->Position() != acrlpSingle)) continue;
      text = cf->Name();
      instr = cf->InstrText();
    } else {
      // An inline shape is passed on with its run and no paragraph, so its field stays inline.
      if (run->Type_() == acrtGraphic)
        if (auto* shape = dynamic_cast<TQMVGraphicRotate*>(static_cast<TQMVCharRunGraphic*>(run)->Graphic());
            shape && shape->Type_() == agtShape && shape->TextBox())
          DoTemplateTextBox(nullptr, run, *shape, ABand);
      continue;
    }
    text = Trim(text);
    if (text.empty()) continue;
    // The counter is shared with DoTemplateTextBox and also counts references that end in a
    // warning, so it bounds the work done on the whole template.
    if (++FFieldCount > kMaxFields)
      throw EQMVError("The template has more than " + std::to_string(kMaxFields) + " fields");
    TQMVParameterList switches;
    // Escaped for C++, the two switch starts are \* and \\*, and a colon parts a switch's name
    // from its value.
    switches.SetParamStart1(u"\\*");
    switches.SetParamStart2(u"\\\\*");
    switches.SetValueSep(u":");
    switches.Assign(instr);
    TQMVReportField* field = nullptr;
    // The formula keeps its leading "=".
    if (text[0] == u'=') {
      auto f = std::make_unique<TQMVReportField>(arftFormula, run);
      UString formula = text;
      FixupSmartQuotes(formula);
      f->SetFormula(formula);
      field = ABand->AddField(std::move(f));
    } else if (text[0] == u'#') {
      int64_t n = 0;
      // "#3" gives n = 3 and index 2. "#0", "#100" and "#x" fail the test and leave a warning but
      // no field.
      if (TryStrToInt(UStringView(text).substr(1), n) && n >= 1 && n <= 99) {
        auto f = std::make_unique<TQMVReportField>(arftParameter, run);
        f->SetParameter(static_cast<int>(n - 1));
        field = ABand->AddField(std::move(f));
      } else {
        Errors().Warning(text, ABand->Name(), 3521);
      }
    } else {
      field = AddFieldRef(text, run, APara, switches, ABand);
    }
    // Null is left only by a bad parameter number, since AddFieldRef returns a field on every
    // path.
    if (!field) continue;
    field->SetCell(ACell);
    // This has to follow the creation of the field, because a name switch replaces the name taken
    // from the reference.
    AssignParams(*field, switches);
  }
}

// Tries a known dataset first, then a user dataset, and falls back to a missing field with a
// warning. ARun becomes the template run the new field stands for.
TQMVReportField* TQMVReport::AddFieldRef(const UString& AText, TQMVCharRun* ARun, TQMVLogPara& APara,
                                         const TQMVParameterList& ASwitches, TQMVReportBand* ABand) {
  UString dsPart, fieldPart;
  TQMVDataSet* ds = ResolveRef(AText, ABand, dsPart, fieldPart);
  UString fieldType;
  ASwitches.Find(u"fieldtype", fieldType);
  if (ds) {
    if (!ds->FindField(fieldPart)) {
      Errors().Warning(fieldPart, ds->Name(), 3503);
      return AddMissingField(ARun, ds, fieldPart, ABand);
    }
    // The picture floats at this paragraph, and its run is marked so that the placeholder text is
    // not copied. Width and height must be read here, as AssignParams passes over them; a size not
    // given stays 0.
    if (fieldType == u"parapicture") {
      auto f = std::make_unique<TQMVReportField>(arftGraphic, ARun);
      f->SetData(ds, fieldPart);
      TQMVReportParamReader reader(Errors(), FSettings);
      double w = 0, h = 0;
      UString v;
      if (ASwitches.Find(u"width", v)) reader.CheckParameterSize(u"width", v, w);
      if (ASwitches.Find(u"height", v)) reader.CheckParameterSize(u"height", v, h);
      f->SetSize(w, h);
      f->SetSrcPara(&APara);
      ARun->SetDoNotCopy(true);
      return ABand->AddField(std::move(f));
    }
    auto f = std::make_unique<TQMVReportField>(arftDatabase, ARun);
    f->SetName(fieldPart);
    f->SetData(ds, fieldPart);
    return ABand->AddField(std::move(f));
  }
  if (!dsPart.empty())
    if (TQMVMemDataSet* user = FindUserDataSet(dsPart)) {
      bool known = false;
      for (const auto& d : user->FieldDefs()) known = known || SameText(d.Name, fieldPart);
      // User datasets get their columns from the references themselves. The first reference to a
      // column fixes its type and size, and later ones reuse the definition whatever their own
      // switches say.
      if (!known) {
        TQMVFieldDef def{fieldPart, ftString, 0};
        if (fieldType == u"integer" || fieldType == u"imageindex") def.DataType = ftInteger;
        else if (fieldType == u"float") def.DataType = ftFloat;
        else if (fieldType == u"boolean") def.DataType = ftBoolean;
        else if (fieldType == u"date") def.DataType = ftDate;
        else if (fieldType == u"time") def.DataType = ftTime;
        if (def.DataType == ftString) {
          UString size;
          int64_t n = 0;
          // A size from 1 to 1048576 is taken as given; a missing, unreadable or out-of-range one
          // gives 40.
          def.Size = ASwitches.Find(u"fieldsize", size) && TryStrToInt(size, n) && n > 0 && n <= 1 << 20
                         ? static_cast<int>(n) : 40;
        }
        user->FieldDefs().push_back(def);
      }
      auto f = std::make_unique<TQMVReportField>(arftDatabase, ARun);
      f->SetName(fieldPart);
      f->SetData(user, fieldPart);
      // An image index is stored as an integer column, and this flag tells it from a plain number.
      f->SetImageIndex(fieldType == u"imageindex");
      return ABand->AddField(std::move(f));
    }
  // The dataset part is empty here when a bare field name met neither a band dataset nor a report
  // dataset.
  Errors().Warning(dsPart, fieldPart, 3501);
  return AddMissingField(ARun, nullptr, fieldPart, ABand);
}

// Splits at the dots and returns the dataset, or null when none is found. "Orders.Total|sum" gives
// dataset part Orders and field Total; in "db.Orders.Total" the first part plays no role in the
// lookup. A bare "Total" uses the band's dataset, else the report's, and leaves ADsPart empty.
TQMVDataSet* TQMVReport::ResolveRef(const UString& AText, TQMVReportBand* ABand, UString& ADsPart,
                                     UString& AFieldPart) {
  // Up to three parts: database, dataset, field; the field may end in "|aggregate".
  std::vector<UString> parts;
  UString rest = AText;
  for (;;) {
    const size_t dot = rest.find(u'.');
    parts.push_back(rest.substr(0, dot));
    if (dot == UString::npos) break;
    rest = rest.substr(dot + 1);
  }
  ADsPart.clear();
  TQMVDataSet* ds = nullptr;
  // With too many parts, as in "a.b.c.d", the third one (c) is taken as the field of the report's
  // dataset.
  if (parts.size() > 3) {
    Errors().Warning(AText, 3510);
    ds = FDataSet;
    AFieldPart = parts[2];
  } else {
    AFieldPart = parts.back();
    if (parts.size() >= 2) ADsPart = parts[parts.size() - 2];
    ds = parts.size() == 1 ? (ABand->DataSet() ? ABand->DataSet() : FDataSet) : FindDataSet(ADsPart);
  }
  const size_t bar = AFieldPart.find(u'|');
  // The aggregate suffix is cut off so that the plain column name can be looked up; a bar in first
  // place is left in.
  if (bar != UString::npos && bar > 0) AFieldPart = AFieldPart.substr(0, bar);
  return ds;
}

// Treats a text box as a picture or barcode placeholder when its first line starts with "-picture"
// or "-barcode"; other boxes are left untouched. The lines below hold one parameter each, with the
// field reference as the one that is required. Callers pass either APara for an anchored shape or
// ARun for an inline one.
void TQMVReport::DoTemplateTextBox(TQMVLogPara* APara, TQMVCharRun* ARun, TQMVGraphicRotate& AShape,
                                   TQMVReportBand* ABand) {
  auto* box = AShape.TextBox() ? static_cast<TQMVLogDocEditor*>(AShape.TextBox()->Owner()) : nullptr;
  if (!box || box->Paras().Count() == 0) return;
  TQMVLogParas& lines = box->Paras();
  // A table inside the box reads as an empty line instead of being taken for a paragraph.
  auto lineAt = [&](int k) { return lines.IsPara(k) ? lines.GetParas(k)->GetPlainText() : UString(); };
  const UString head = LowerCase(Trim(lineAt(0)));
  const bool picture = head.starts_with(u"-picture");
  if (!picture && !head.starts_with(u"-barcode")) return;
  // The placeholder never reaches the output, whatever its lines say.
  AShape.SetDoNotCopy(true);
  if (lines.Count() > kMaxParameterLines)
    throw EQMVError("A text box of the template has more than " + std::to_string(kMaxParameterLines) +
                    " parameter lines");
  TQMVReportParamReader reader(Errors(), FSettings);
  double width = 0, height = 0, fontsize = 0;
  UString typeText, ref, name, value;
  for (int k = 1; k < lines.Count(); ++k) {
    if (!reader.GetParam(lineAt(k), ABand->Name(), name, value)) continue;
    const TQMVReportKeyword* kw = QMVFindReportKeyword(TQMVReportKeywordList::Band, name);
    // A name outside the keyword table and a band keyword with no meaning for a box both end in
    // the default warning.
    switch (kw ? kw->Id : arpiUnknown) {
      case arpiWidth: reader.CheckParameterSize(name, value, width); break;
      case arpiHeight: reader.CheckParameterSize(name, value, height); break;
      case arpiFontSize: reader.CheckParameterSize(name, value, fontsize); break;
      case arpiType: typeText = value; break;
      case arpiField: ref = value; break;
      default: Errors().Warning(name, ABand->Name() + u"/TextBox", 3508); break;
    }
  }
  if (ref.empty()) {
    Errors().Warning(u"Band: " + ABand->Name() + u"/Text box", 3517);
    return;
  }
  if (++FFieldCount > kMaxFields)
    throw EQMVError("The template has more than " + std::to_string(kMaxFields) + " fields");
  UString dsPart, fieldPart;
  TQMVDataSet* ds = ResolveRef(ref, ABand, dsPart, fieldPart);
  // As in AddFieldRef, a user dataset gains the column on first mention, here as a string of 2048.
  // A column absent from a regular dataset is not noticed at this point; DoInitiate warns about it
  // later.
  if (!ds && !dsPart.empty())
    if (TQMVMemDataSet* user = FindUserDataSet(dsPart)) {
      bool known = false;
      for (const auto& d : user->FieldDefs()) known = known || SameText(d.Name, fieldPart);
      if (!known) user->FieldDefs().push_back(TQMVFieldDef{fieldPart, ftString, 2048});
      ds = user;
    }
  // Unlike a reference in running text, this one gets no missing field: the placeholder is already
  // suppressed, so the box leaves nothing in the output.
  if (!ds) {
    Errors().Warning(dsPart, fieldPart, 3501);
    return;
  }
  if (picture) {
    auto f = std::make_unique<TQMVReportField>(arftGraphic, ARun);
    f->SetName(fieldPart);
    f->SetData(ds, fieldPart);
    f->SetSrcPara(APara);
    f->SetSize(width, height);
    // The wrap comes from the placeholder shape, since text boxes do not pass through AssignParams
    // and its align switch.
    f->SetWrap(AShape.Wrap());
    ABand->AddField(std::move(f));
    return;
  }
  TQMVBarcodeType type = QMVBarcodeTypeByName(typeText);
  if (type == abctUnknown) {
    Errors().Warning(typeText, ABand->Name() + u"/Text box", 3522);
    type = abctEAN13;
  }
  // The canvas is as many pixels as the placeholder has points; a template
  // may ask for any size, so each side is bounded and the code drawn smaller.
  const double w = AShape.Width(), h = AShape.Height();
  const auto side = [](double AValue) {
    // Written as a negated test so that NaN also gives 1. A side of 0.4 gives 1, 120.6 gives 121,
    // and anything above the limit gives the limit, which also keeps lround within range.
    return !(AValue >= 1) ? 1 : AValue > QMVBarcodeMaxCanvasSide ? QMVBarcodeMaxCanvasSide
                                                                  : static_cast<int32_t>(std::lround(AValue));
  };
  if (w > QMVBarcodeMaxCanvasSide || h > QMVBarcodeMaxCanvasSide)
    Errors().Warning(Format(u"%.0fx%.0f", {w, h}), ABand->Name(), 3524);
  TQMVPictures* store = FDOCX->Editor()->Paras().RootData()->GetPictures();
  // The name carries the requested size rounded to whole points, so placeholders of equal rounded
  // size ask the store for the same canvas. The pixel size passed along is the bounded one.
  TQMVGraphicBMPCanvas* canvas = store->AddIfNotHas(Format(u"Barcode%.0fx%.0f", {w, h}), side(w), side(h));
  auto f = std::make_unique<TQMVReportField>(arftBarcode, ARun);
  f->SetName(fieldPart);
  f->SetData(ds, fieldPart);
  // An inline barcode must have no source paragraph, because a set one marks the field as
  // floating.
  f->SetSrcPara(ARun ? nullptr : APara);
  f->SetCanvas(canvas);
  f->SetBarcodeType(type);
  f->SetSize(width, height);
  f->SetFontsize(fontsize);
  ABand->AddField(std::move(f));
}

TQMVReportField* TQMVReport::AddMissingField(TQMVCharRun* ARun, TQMVDataSet* ADataSet, const UString& AFieldName,
                                             TQMVReportBand* ABand) {
  // A reference the data cannot answer prints "[Null]" rather than the
  // template's placeholder text, so the gap shows in the report.
  auto f = std::make_unique<TQMVReportField>(arftDatabase, ARun);
  f->SetName(AFieldName);
  f->SetData(ADataSet, AFieldName);
  f->SetMissing(true);
  return ABand->AddField(std::move(f));
}

// Applies the switches in written order, so a repeated name or mask ends with its last value.
// Unknown switches are warned about and skipped without giving up the field.
void TQMVReport::AssignParams(TQMVReportField& AField, const TQMVParameterList& ASwitches) {
  for (int k = 0; k < ASwitches.Count(); ++k) {
    const TQMVParameter* p = ASwitches.Items(k);
    // Align is tested before the keyword lookup and for pictures only; any value other than
    // "right" means left.
    if (AField.Type_() == arftGraphic && SameText(p->Param(), u"align")) {
      AField.SetWrap(SameText(Trim(p->Value()), u"right") ? agow_ParaRight : agow_ParaLeft);
      continue;
    }
    const TQMVReportKeyword* kw = QMVFindReportKeyword(TQMVReportKeywordList::Field, p->Param());
    if (!kw) {
      Errors().Warning(p->Param(), 3513);
      continue;
    }
    switch (kw->Id) {
      case arpiName: AField.SetName(p->Value()); break;
      case arpiMask: AField.SetMask(p->Value()); break;
      case arpiHyperlink: AField.SetHyperlink(p->Value()); break;
      case arpiOnBefore: AField.SetOnBefore(p->Value()); break;
      // Type and size switches are named here so that they do not fall into the formatting
      // formulas below; AddFieldRef reads the ones it needs itself.
      case arpiType: case arpiFieldType: case arpiFieldSize: case arpiWidth: case arpiHeight: break;
      default: AField.Formats().emplace_back(kw->Id, p->Value()); break;
    }
  }
}

// Gives each table-row band the fields from the cells of its source table; bands of other modes or
// without a table are skipped.
void TQMVReport::DoRowBandCells() {
  for (int k = 0; k < FBands->Count(); ++k) {
    TQMVReportBand* b = FBands->Items(k);
    if (b->Mode() == arbmTableRow && b->SourceTable()) DoTemplateTable(*b->SourceTable(), b);
  }
}

// Has to run after the fields are collected, because the user datasets are created from the column
// definitions that the references added. Only then can each field be checked against its dataset.
void TQMVReport::DoInitiate() {
  for (auto& d : FUserDataSets) d->CreateDataSet();
  for (int k = 0; k < FBands->Count(); ++k) {
    TQMVReportBand* b = FBands->Items(k);
    for (int f = 0; f < b->FieldCount(); ++f) {
      TQMVReportField* field = b->Fields(f);
      // Missing fields were warned about when they were made, so skipping them avoids a second
      // message for the same reference.
      if (field->DataSet() && !field->Missing() && !field->DataSet()->FindField(field->FieldName()))
        Errors().Warning(field->FieldName(), field->DataSet()->Name(), 3503);
    }
  }
}

}  // namespace qmv
