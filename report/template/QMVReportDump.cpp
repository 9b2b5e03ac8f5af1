/*
 * Turns a loaded report into plain text by reading it through const references. Each band gives
 * one line of attributes followed by its indented field lines, then one line names the report's
 * special lists, and the collected messages close the text. Optional attributes appear just when
 * they are set, so an absent word means the default. Q and Names fix how names and lists look
 * throughout.
 */
#include "report/template/QMVReportDump.h"

#include "platform/text/QMVFormat.h"
#include "report/QMVReport.h"

namespace qmv {

namespace {

// An empty name comes out as a pair of quotes, which keeps it apart from the bare dash used for
// "none".
std::string Q(const UString& s) { return "\"" + ToUtf8(s) + "\""; }

// Two bands A and B give "A","B" in list order; an empty list gives a dash, so the closing summary
// line keeps all its places.
std::string Names(const TQMVReportBandList& AList) {
  std::string out;
  for (int k = 0; k < AList.Count(); ++k) out += (k ? "," : "") + Q(AList.Items(k)->Name());
  return out.empty() ? "-" : out;
}

}  // namespace

std::string QMVDumpReportTemplate(const TQMVReport& AReport) {
  std::string out;
  const TQMVReportBandList& bands = AReport.Bands();
  for (int k = 0; k < bands.Count(); ++k) {
    const TQMVReportBand* b = bands.Items(k);
    out += "band " + Q(b->Name()) + " type " + QMVReportBandTypeName(b->Type_()) + " mode " +
           QMVReportBandModeName(b->Mode()) + " dataset " + (b->DataSet() ? Q(b->DataSet()->Name()) : "-") +
           " parent " + (b->Parent() ? Q(b->Parent()->Name()) : "-") + " level " + std::to_string(b->Level());
    if (b->IsMainBand()) out += " main";
    if (!b->Enabled()) out += " disabled";
    if (b->FillTable()) out += " filltable";
    // Zero is the unset value of these three numbers, so an explicit 0 in the template looks the
    // same as none.
    if (b->MaxRows()) out += " maxrows " + std::to_string(b->MaxRows());
    if (b->HeaderParas()) out += " headerparagraphs " + std::to_string(b->HeaderParas());
    if (b->MaxPageLoops()) out += " maxpageloops " + std::to_string(b->MaxPageLoops());
    if (!b->Expression().empty()) out += " expression " + Q(b->Expression());
    if (!b->Condition().empty()) out += " condition " + Q(b->Condition());
    for (const UString& f : b->AfterPrint()) out += " onafterprint " + Q(f);
    if (!b->ColorsStr().empty()) out += " colors " + ToUtf8(b->ColorsStr());
    for (const TQMVDataSet* d : b->UserDataSets()) out += " userdataset " + Q(d->Name());
    if (b->Childs().Count()) out += " childs " + Names(b->Childs());
    if (b->Headers().Count()) out += " headers " + Names(b->Headers());
    if (b->Footers().Count()) out += " footers " + Names(b->Footers());
    out += "\n";
    for (int f = 0; f < b->FieldCount(); ++f) {
      const TQMVReportField* field = b->Fields(f);
      out += std::string("  field ") + QMVReportFieldTypeName(field->Type_());
      if (!field->Name().empty()) out += " name " + Q(field->Name());
      // A missing field may have no dataset at all; then this part is left out and its name alone
      // tells what was referred to.
      if (field->DataSet()) out += " dataset " + Q(field->DataSet()->Name()) + " field " + Q(field->FieldName());
      if (!field->Formula().empty()) out += " formula " + Q(field->Formula());
      // This is the stored index, so a template's "#3" shows as parameter 2.
      if (field->Type_() == arftParameter) out += " parameter " + std::to_string(field->Parameter());
      if (field->Cell()) out += " in-cell";
      if (field->ImageIndex()) out += " imageindex";
      // The type is used directly as an index, which relies on DoTemplateTextBox having replaced
      // an unknown code with EAN13.
      if (field->Type_() == arftBarcode) out += " code " + Q(QMVBarcodeNames[field->BarcodeType()].Name);
      if (field->SrcPara()) out += " floating";
      if (field->Missing()) out += " missing";
      // One nonzero side is enough to write both, so a field with just a height shows a zero
      // width.
      if (field->Width() || field->Height())
        out += " size " + ToUtf8(FloatToStrInvariant(field->Width())) + "x" + ToUtf8(FloatToStrInvariant(field->Height()));
      if (!field->Mask().empty()) out += " mask " + Q(field->Mask());
      if (!field->Hyperlink().empty()) out += " hyperlink " + Q(field->Hyperlink());
      if (!field->OnBefore().empty()) out += " onbefore " + Q(field->OnBefore());
      int n = 0;
      const TQMVReportKeyword* kws = QMVReportKeywords(TQMVReportKeywordList::Field, n);
      // Formats hold keyword ids, so each id is looked up in the field keyword table to get its
      // written name back.
      for (const auto& fmt : field->Formats())
        for (int j = 0; j < n; ++j)
          if (kws[j].Id == fmt.first) out += " " + ToUtf8(kws[j].Name) + " " + Q(fmt.second);
      out += "\n";
    }
  }
  out += "main " + Names(AReport.MainBands()) + "; reportheader " + Names(AReport.ReportHeaders()) +
         "; pageheader " + Names(AReport.PageHeaders()) + "; pagefooter " + Names(AReport.PageFooters()) +
         "; subreport " + Names(AReport.SubReports()) + "; subpages " + Names(AReport.SubPages()) +
         (AReport.PageBreaks() ? "; pagebreaks" : "") + "\n";
  TStringList list;
  AReport.Errors().GetWarnings(list);
  AReport.Errors().GetErrors(list);
  // Each entry's object slot carries the message number that goes before its text.
  for (int k = 0; k < list.Count(); ++k) out += std::to_string(list.Objects(k)) + " " + ToUtf8(list[k]) + "\n";
  return out;
}

}  // namespace qmv
