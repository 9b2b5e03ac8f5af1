#include "report/template/QMVReportDump.h"

#include "report/QMVReport.h"

namespace qmv {

namespace {

std::string Q(const UString& s) { return "\"" + ToUtf8(s) + "\""; }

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
  }
  out += "main " + Names(AReport.MainBands()) + "; reportheader " + Names(AReport.ReportHeaders()) +
         "; pageheader " + Names(AReport.PageHeaders()) + "; pagefooter " + Names(AReport.PageFooters()) +
         "; subreport " + Names(AReport.SubReports()) + "; subpages " + Names(AReport.SubPages()) +
         (AReport.PageBreaks() ? "; pagebreaks" : "") + "\n";
  TStringList list;
  AReport.Errors().GetWarnings(list);
  AReport.Errors().GetErrors(list);
  for (int k = 0; k < list.Count(); ++k) out += std::to_string(list.Objects(k)) + " " + ToUtf8(list[k]) + "\n";
  return out;
}

}  // namespace qmv
