// Range markup of the stories (comment and move ranges) and the comments part.
//
// Why it is built so: a comment's w:id is its position in the order the
// save meets comments (headers, notes, then the body), so the markers in
// the text and the entries of the comments part agree by construction. A
// comment keeps its own author, initials and date; none is made up.
#include <algorithm>
#include <cmath>
#include <string>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "formats/docx/QMVDocxXml.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

std::string DateAttr(TDateTime ADate) {
  return ADate > 0 ? " w:date=\"" + ToUtf8(XmlDateTimeToStr(ADate)) + "\"" : std::string();
}

}  // namespace

bool TQMVWriteDOCX::RangeMarkup(std::string& AOut, TQMVCharRunLinked& L) {
  if (L.LinkedType() == acrltPermission) {
    const TQMVPermission* p = L.GetFirst()->AsPermission();
    if (!p) return true;
    // A point is a start and an end together, so that it reads back as it was.
    if (!L.LinkedPrev()) {
      static const char* const kGroups[] = {"none", "everyone", "administrators", "contributors",
                                            "editors", "owners", "current"};
      AOut += "<w:permStart w:id=\"" + DocxEsc(p->Id()) + "\"";
      if (p->EditGroup() != apegNone && p->EditGroup() <= apegCurrent)
        AOut += std::string(" w:edGrp=\"") + kGroups[p->EditGroup()] + "\"";
      if (!p->EditBy().empty()) AOut += " w:ed=\"" + DocxEsc(p->EditBy()) + "\"";
      AOut += "/>";
    }
    if (!L.LinkedNext()) AOut += "<w:permEnd w:id=\"" + DocxEsc(p->Id()) + "\"/>";
    return true;
  }
  if (L.LinkedType() == acrltComplexField) {
    AOut += ComplexField(L);
    return true;
  }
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

std::string TQMVWriteDOCX::NextCellPermissionId() {
  // Skips the ids of the model's own ranges, so that no two ranges share one.
  const TQMVPermissions* perms = FDoc->Permissions();
  for (;;) {
    const std::string id = std::to_string(++FPermissionId);
    bool used = false;
    for (int i = 0; perms && i < perms->Count() && !used; ++i) used = ToUtf8(perms->Items(i)->Id()) == id;
    if (!used) return id;
  }
}

std::string TQMVWriteDOCX::ComplexField(TQMVCharRunLinked& L) {
  TQMVComplexField* f = L.GetFirst()->AsComplex();
  if (!f || (!L.LinkedPrev() && !L.LinkedNext())) return std::string();
  std::string props;
  RPr(props, L.CHPX());
  if (L.LinkedPrev()) {
    const char* type = L.LinkedNext() ? "separate" : "end";
    return "<w:r>" + props + "<w:fldChar w:fldCharType=\"" + type + "\"/></w:r>";
  }
  std::string x = "<w:r>" + props + "<w:fldChar w:fldCharType=\"begin\">";
  const TQMVComplexFieldType kind = f->Type_();
  if (kind == acftFormText || kind == acftFormCheckBox || kind == acftFormList) {
    auto val = [](const char* name, const UString& v) {
      return v.empty() ? std::string() : std::string("<w:") + name + " w:val=\"" + DocxEsc(v) + "\"/>";
    };
    x += "<w:ffData>" + std::string("<w:name w:val=\"") + DocxEsc(f->Name()) + "\"/>";
    x += f->Enabled() ? "<w:enabled/>" : "<w:enabled w:val=\"0\"/>";
    if (f->CalcOnExit()) x += "<w:calcOnExit/>";
    x += val("entryMacro", f->EntryMacro()) + val("exitMacro", f->ExitMacro());
    if (!f->HelpText().empty()) x += "<w:helpText w:type=\"text\" w:val=\"" + DocxEsc(f->HelpText()) + "\"/>";
    if (!f->StatusText().empty()) x += "<w:statusText w:type=\"text\" w:val=\"" + DocxEsc(f->StatusText()) + "\"/>";
    if (kind == acftFormText) {
      static const char* const kTypes[] = {"regular", "number", "date", "currentTime", "currentDate", "calculated"};
      const TQMVComplexFieldText& d = f->AsText();
      x += "<w:textInput>";
      if (d.TextType() != acfttRegular && d.TextType() <= acfttCalculated)
        x += std::string("<w:type w:val=\"") + kTypes[d.TextType()] + "\"/>";
      x += val("default", d.Default_());
      if (d.MaxLength() > 0) x += "<w:maxLength w:val=\"" + std::to_string(d.MaxLength()) + "\"/>";
      x += val("format", d.Format()) + "</w:textInput>";
    } else if (kind == acftFormCheckBox) {
      const TQMVComplexFieldCheckBox& d = f->AsCheckBox();
      x += "<w:checkBox>";
      x += d.AutoSize() || !(d.Size() > 0) ? std::string("<w:sizeAuto/>")
                                           : "<w:size w:val=\"" + std::to_string(std::lround(d.Size() * 2)) + "\"/>";
      if (d.Default_()) x += "<w:default/>";
      if (d.Checked()) x += "<w:checked/>";
      x += "</w:checkBox>";
    } else {
      const TQMVComplexFieldList& d = f->AsComboBox();
      x += "<w:ddList>";
      if (d.Result() >= 0) x += "<w:result w:val=\"" + std::to_string(d.Result()) + "\"/>";
      if (d.Default_() >= 0) x += "<w:default w:val=\"" + std::to_string(d.Default_()) + "\"/>";
      for (int k = 0; k < d.Values().Count(); ++k) x += "<w:listEntry w:val=\"" + DocxEsc(d.Values()[k]) + "\"/>";
      x += "</w:ddList>";
    }
    x += "</w:ffData>";
  }
  x += "</w:fldChar></w:r><w:r>" + props + "<w:instrText xml:space=\"preserve\">" + DocxEsc(f->InstrText()) +
       "</w:instrText></w:r>";
  return x;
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
