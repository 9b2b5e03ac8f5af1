#pragma once
// Report templates built as DOCX packages for the report tests: paragraphs
// and tables in WordprocessingML, band comments with one parameter per line,
// merge fields, and small memory datasets.
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/QMVErrors.h"
#include "platform/data/QMVMemDataSet.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "tests/formats/docx/DocxTestSupport.h"

namespace reporttest {

// "CODE TEXT" of every warning, then of every error, one a line.
inline std::string Messages(const qmv::TQMVErrorManager& AErrors) {
  qmv::TStringList list;
  AErrors.GetWarnings(list);
  AErrors.GetErrors(list);
  std::string out;
  for (int k = 0; k < list.Count(); ++k)
    out += std::to_string(list.Objects(k)) + " " + qmv::ToUtf8(list[k]) + "\n";
  return out;
}

inline std::string R(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
inline std::string P(const std::string& runs) { return "<w:p>" + runs + "</w:p>"; }
inline std::string Start(int id) { return "<w:commentRangeStart w:id=\"" + std::to_string(id) + "\"/>"; }
inline std::string End(int id) {
  return "<w:commentRangeEnd w:id=\"" + std::to_string(id) + "\"/><w:r><w:commentReference w:id=\"" +
         std::to_string(id) + "\"/></w:r>";
}
// A paragraph of RUNS covered by comment ID; Banded with plain text.
inline std::string BandedRuns(int id, const std::string& runs) { return P(Start(id) + runs + End(id)); }
inline std::string Banded(int id, const std::string& text) { return BandedRuns(id, R(text)); }
inline std::string Cell(const std::string& content) { return "<w:tc>" + content + "</w:tc>"; }
inline std::string Row(const std::string& cells) { return "<w:tr>" + cells + "</w:tr>"; }
inline std::string Table(const std::string& rows) { return "<w:tbl><w:tblGrid/>" + rows + "</w:tbl>"; }
// A complex MERGEFIELD over CODE (field text and switches) showing «CODE».
inline std::string Field(const std::string& code) {
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> MERGEFIELD " +
         code + " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>x</w:t></w:r>"
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// The comments' texts: one paragraph per line; comment k + 1 is COMMENTS[k].
inline std::string Template(const std::string& body, const std::vector<std::string>& comments) {
  std::string part = "<w:comments xmlns:w=\"" + docxtest::kW + "\">";
  for (size_t k = 0; k < comments.size(); ++k) {
    part += "<w:comment w:id=\"" + std::to_string(k + 1) + "\" w:author=\"t\">";
    const std::string& text = comments[k];
    size_t start = 0;
    for (;;) {
      const size_t nl = text.find('\n', start);
      part += P(R(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start)));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    part += "</w:comment>";
  }
  part += "</w:comments>";
  docxtest::TPackage p;
  p.Document = docxtest::Document(body);
  p.Parts["word/comments.xml"] = {"comments", part};
  return docxtest::Build(p);
}

// Appends records to an open memory dataset, one text per field.
inline void AddRecords(qmv::TQMVMemDataSet& ADataSet, std::initializer_list<std::vector<std::u16string>> ARecords) {
  for (const auto& rec : ARecords) {
    ADataSet.Append();
    for (size_t k = 0; k < rec.size(); ++k) ADataSet.Fields(static_cast<int>(k))->SetAsString(rec[k]);
    ADataSet.Post();
  }
}

}  // namespace reporttest
