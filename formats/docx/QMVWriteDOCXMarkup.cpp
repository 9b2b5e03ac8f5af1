// Range markup of the stories (comment and move ranges) and the comments part.
//
// Why it is built so: a comment's w:id is its position in the order the
// save meets comments (headers, notes, then the body), so the markers in
// the text and the entries of the comments part agree by construction. A
// comment keeps its own author, initials and date; none is made up.
#include <algorithm>
#include <string>

#include "document/QMVCharRun.h"
#include "document/QMVLogEditor.h"
#include "formats/docx/QMVDocxXml.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/QMVCharProps.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

std::string DateAttr(TDateTime ADate) {
  return ADate > 0 ? " w:date=\"" + ToUtf8(XmlDateTimeToStr(ADate)) + "\"" : std::string();
}

}  // namespace

bool TQMVWriteDOCX::RangeMarkup(std::string& AOut, TQMVCharRunLinked& L) {
  if (L.LinkedType() == acrltComment) {
    const TQMVComment* c = L.GetFirst()->AsComment();
    if (!c) return true;
    auto [it, made] = FCommentIds.try_emplace(c, static_cast<int>(FComments.size()));
    if (made) FComments.push_back(c);
    const std::string id = std::to_string(it->second);
    // The start at the first marker; the end and the reference at the last (a point is both).
    if (!L.LinkedPrev()) AOut += "<w:commentRangeStart w:id=\"" + id + "\"/>";
    if (!L.LinkedNext())
      AOut += "<w:commentRangeEnd w:id=\"" + id + "\"/><w:r><w:commentReference w:id=\"" + id + "\"/></w:r>";
    return true;
  }
  if (L.LinkedType() == acrltRevision) {
    const TQMVRevisionData* rev = L.Revision();
    const bool from = rev && rev->GetRevType() == artMoveFrom;
    if (!rev || !(from || rev->GetRevType() == artMoveTo)) return true;
    const char* kind = from ? "moveFrom" : "moveTo";
    if (!L.LinkedPrev()) {
      // The start numbers the range; its end partner is found through the chain.
      const int id = FRevisionId++;
      FMoveIds[&L] = id;
      AOut += std::string("<w:") + kind + "RangeStart w:id=\"" + std::to_string(id) + "\" w:author=\"" +
              DocxEsc(rev->GetAuthor()) + "\"" + DateAttr(rev->GetDate()) + " w:name=\"" +
              DocxEsc(rev->GetName()) + "\"/>";
    } else {
      const auto it = FMoveIds.find(L.GetFirst());
      if (it != FMoveIds.end())
        AOut += std::string("<w:") + kind + "RangeEnd w:id=\"" + std::to_string(it->second) + "\"/>";
    }
    return true;
  }
  return false;
}

std::string TQMVWriteDOCX::RunFormatChange(const TQMVCHPX& C) {
  const auto* rev = dynamic_cast<const TQMVRevisionDataCHPX*>(C.GetRevision());
  if (!rev || rev->GetRevType() != artFormatCHPX) return std::string();
  std::string former;
  if (rev->GetCHPX()) RPr(former, rev->GetCHPX());
  return "<w:rPrChange w:id=\"" + std::to_string(FRevisionId++) + "\" w:author=\"" + DocxEsc(rev->GetAuthor()) + "\"" +
         DateAttr(rev->GetDate()) + ">" + (former.empty() ? "<w:rPr/>" : former) + "</w:rPrChange>";
}

std::string TQMVWriteDOCX::ParaFormatChange(const TQMVPAPX& P) {
  const auto* rev = dynamic_cast<const TQMVRevisionDataPAPX*>(P.GetRevision());
  if (!rev || rev->GetRevType() != artFormatPAPX) return std::string();
  std::string former;
  if (rev->GetPAPX()) PPr(former, rev->GetPAPX(), nullptr, nullptr);
  return "<w:pPrChange w:id=\"" + std::to_string(FRevisionId++) + "\" w:author=\"" + DocxEsc(rev->GetAuthor()) + "\"" +
         DateAttr(rev->GetDate()) + ">" + (former.empty() ? "<w:pPr/>" : former) + "</w:pPrChange>";
}

void TQMVWriteDOCX::Comments() {
  if (FComments.empty()) return;
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:comments"
      " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
  for (size_t i = 0; i < FComments.size(); ++i) {
    const TQMVComment& c = *FComments[i];
    x += "<w:comment w:id=\"" + std::to_string(i) + "\" w:author=\"" + DocxEsc(c.Author()) + "\"" +
         DateAttr(c.DateTime()) + " w:initials=\"" + DocxEsc(c.Initials()) + "\">";
    // One paragraph per line; the annotation mark leads the first, so no
    // empty paragraph is added to the comment.
    const int lines = c.Text().Count();
    for (int k = 0; k < (lines > 0 ? lines : 1); ++k) {
      x += "<w:p>";
      if (k == 0) x += "<w:r><w:annotationRef/></w:r>";
      const UString line = k < lines ? c.Text()[k] : UString();
      if (!line.empty()) {
        // Tabs (the cells of a table row) and line feeds as characters of the run.
        x += "<w:r>";
        for (size_t from = 0; from <= line.size();) {
          const size_t stop = std::min(line.find_first_of(u"\t\n", from), line.size());
          const UString part = line.substr(from, stop - from);
          if (!part.empty())
            x += std::string("<w:t") + (part.front() == u' ' || part.back() == u' ' ? " xml:space=\"preserve\">" : ">") +
                 DocxEsc(part) + "</w:t>";
          if (stop < line.size()) x += line[stop] == u'\t' ? "<w:tab/>" : "<w:br/>";
          from = stop + 1;
        }
        x += "</w:r>";
      }
      x += "</w:p>";
    }
    x += "</w:comment>";
  }
  x += "</w:comments>";
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* part = opc.CreateComments();
  TMemoryStream s(x);
  opc.ItemWrite(part, s);
  opc.ItemClose(part);
}

}  // namespace qmv
