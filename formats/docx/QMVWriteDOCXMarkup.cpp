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
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "xml/BndXmlConvert.h"
#include "bindings/wordml/WmlStory.h"

namespace qmv {

bool TQMVWriteDOCX::RangeMarkup(TInline& AOut, TQMVCharRunLinked& L) {
  if (L.LinkedType() == acrltPermission) {
    const TQMVPermission* p = L.GetFirst()->AsPermission();
    if (!p) return true;
    // A point is a start and an end together, so that it reads back as it was.
    if (!L.LinkedPrev()) {
      wml::TCT_PermStart& s = *AOut.Do([](auto& c) { return c.Add_w_permStart(); });
      s.FId = p->Id();
      // The model's groups are the schema's, in its order.
      if (p->EditGroup() != apegNone && p->EditGroup() <= apegCurrent) s.FEdGrp = static_cast<wml::TST_EdGrp>(p->EditGroup());
      if (!p->EditBy().empty()) s.FEd = p->EditBy();
    }
    if (!L.LinkedNext()) AOut.Do([](auto& c) { return c.Add_w_permEnd(); })->FId = p->Id();
    return true;
  }
  if (L.LinkedType() == acrltComplexField) {
    ComplexField(AOut, L);
    return true;
  }
  if (L.LinkedType() == acrltComment) {
    const TQMVComment* c = L.GetFirst()->AsComment();
    if (!c) return true;
    auto [it, made] = FCommentIds.try_emplace(c, static_cast<int>(FComments.size()));
    if (made) FComments.push_back(c);
    const int id = it->second;
    // The start at the first marker; the end and the reference at the last (a point is both).
    if (!L.LinkedPrev()) AOut.Do([](auto& x) { return x.Add_w_commentRangeStart(); })->FId = id;
    if (!L.LinkedNext()) {
      AOut.Do([](auto& x) { return x.Add_w_commentRangeEnd(); })->FId = id;
      AOut.Do([](auto& x) { return x.Add_w_r(); })->Add_w_commentReference()->FId = id;
    }
    return true;
  }
  if (L.LinkedType() == acrltRevision) {
    const TQMVRevisionData* rev = L.Revision();
    const bool from = rev && rev->GetRevType() == artMoveFrom;
    if (!rev || !(from || rev->GetRevType() == artMoveTo)) return true;
    if (!L.LinkedPrev()) {
      // The start numbers the range; its end partner is found through the chain.
      const int id = FRevisionId++;
      FMoveIds[&L] = id;
      wml::TCT_MoveBookmark& m = from ? *AOut.Do([](auto& c) { return c.Add_w_moveFromRangeStart(); })
                                      : *AOut.Do([](auto& c) { return c.Add_w_moveToRangeStart(); });
      m.FId = id;
      m.FAuthor = rev->GetAuthor();
      if (rev->GetDate() > 0) m.FDate = rev->GetDate();
      m.FName = rev->GetName();
    } else {
      const auto it = FMoveIds.find(L.GetFirst());
      if (it != FMoveIds.end())
        (from ? AOut.Do([](auto& c) { return c.Add_w_moveFromRangeEnd(); })
              : AOut.Do([](auto& c) { return c.Add_w_moveToRangeEnd(); }))
            ->FId = it->second;
    }
    return true;
  }
  return false;
}

UString TQMVWriteDOCX::NextCellPermissionId() {
  // Skips the ids of the model's own ranges, so that no two ranges share one.
  const TQMVPermissions* perms = FDoc->Permissions();
  for (;;) {
    const UString id = U8(std::to_string(++FPermissionId));
    bool used = false;
    for (int i = 0; perms && i < perms->Count() && !used; ++i) used = perms->Items(i)->Id() == id;
    if (!used) return id;
  }
}

void TQMVWriteDOCX::ComplexField(TInline& AOut, TQMVCharRunLinked& L) {
  TQMVComplexField* f = L.GetFirst()->AsComplex();
  if (!f || (!L.LinkedPrev() && !L.LinkedNext())) return;
  auto run = [&] {
    wml::TCT_R* r = AOut.Do([](auto& c) { return c.Add_w_r(); });
    if (L.CHPX() && L.CHPX()->Count() > 0) DoRPr(*r->Create_RPr(), *L.CHPX());
    return r;
  };
  if (L.LinkedPrev()) {
    run()->Add_w_fldChar()->FFldCharType = L.LinkedNext() ? wml::stfctSeparate : wml::stfctEnd;
    return;
  }
  wml::TCT_FldChar& begin = *run()->Add_w_fldChar();
  begin.FFldCharType = wml::stfctBegin;
  const TQMVComplexFieldType kind = f->Type_();
  if (kind == acftFormText || kind == acftFormCheckBox || kind == acftFormList) {
    wml::TCT_FFData& d = *begin.Create_FfData();
    auto text = [](const UString& v, auto* (wml::TCT_FFData::*make)(), wml::TCT_FFData& AData) {
      if (!v.empty()) (AData.*make)()->FVal = v;
    };
    d.Create_Name()->FVal = f->Name();
    d.Create_Enabled()->FVal = f->Enabled() ? wml::stooOn : wml::stoo0;
    if (f->CalcOnExit()) d.Create_CalcOnExit()->FVal = wml::stooOn;
    text(f->EntryMacro(), &wml::TCT_FFData::Create_EntryMacro, d);
    text(f->ExitMacro(), &wml::TCT_FFData::Create_ExitMacro, d);
    if (!f->HelpText().empty()) {
      wml::TCT_FFHelpText& h = *d.Create_HelpText();
      h.FType = wml::stittText;
      h.FVal = f->HelpText();
    }
    if (!f->StatusText().empty()) {
      wml::TCT_FFStatusText& h = *d.Create_StatusText();
      h.FType = wml::stittText;
      h.FVal = f->StatusText();
    }
    if (kind == acftFormText) {
      const TQMVComplexFieldText& t = f->AsText();
      wml::TCT_FFTextInput& in = *d.Create_TextInput();
      // The model's kinds of text are the schema's, in its order.
      if (t.TextType() != acfttRegular && t.TextType() <= acfttCalculated)
        in.Create_Type()->FVal = static_cast<wml::TST_FFTextType>(t.TextType());
      if (!t.Default_().empty()) in.Create_Default()->FVal = t.Default_();
      if (t.MaxLength() > 0) in.Create_MaxLength()->FVal = t.MaxLength();
      if (!t.Format().empty()) in.Create_Format()->FVal = t.Format();
    } else if (kind == acftFormCheckBox) {
      const TQMVComplexFieldCheckBox& c = f->AsCheckBox();
      wml::TCT_FFCheckBox& box = *d.Create_CheckBox();
      if (c.AutoSize() || !(c.Size() > 0)) box.Create_SizeAuto()->FVal = wml::stooOn;
      else box.Create_Size()->FVal = static_cast<int32_t>(std::lround(c.Size() * 2));
      if (c.Default_()) box.Create_Default()->FVal = wml::stooOn;
      if (c.Checked()) box.Create_Checked()->FVal = wml::stooOn;
    } else {
      const TQMVComplexFieldList& c = f->AsComboBox();
      wml::TCT_FFDDList& list = *d.Create_DdList();
      if (c.Result() >= 0) list.Create_Result()->FVal = c.Result();
      if (c.Default_() >= 0) list.Create_Default()->FVal = c.Default_();
      auto& entries = *list.Create_ListEntryBndList();
      for (int k = 0; k < c.Values().Count(); ++k) entries.Add()->FVal = c.Values()[k];
    }
  }
  wml::TCT_Text& code = *run()->Add_w_instrText();
  code.FSpace = u"preserve";
  code.FText = f->InstrText();
}

void TQMVWriteDOCX::Comments() {
  if (FComments.empty()) return;
  wml::TDocxComments part;
  auto& list = *part.FRoot->Create_Comments()->Create_CommentBndList();
  for (size_t i = 0; i < FComments.size(); ++i) {
    const TQMVComment& c = *FComments[i];
    wml::TCT_Comment& w = *list.Add();
    w.FId = static_cast<int32_t>(i);
    w.FAuthor = c.Author();
    if (c.DateTime() > 0) w.FDate = c.DateTime();
    w.FInitials = c.Initials();
    // One paragraph per line; the annotation mark leads the first, so no
    // empty paragraph is added to the comment.
    const int lines = c.Text().Count();
    for (int k = 0; k < (lines > 0 ? lines : 1); ++k) {
      wml::TCT_P& p = *w.Add_w_p();
      if (k == 0) p.Add_w_r()->Add_w_annotationRef();
      const UString line = k < lines ? c.Text()[k] : UString();
      if (line.empty()) continue;
      // Tabs (the cells of a table row) and line feeds as characters of the run.
      wml::TCT_R& r = *p.Add_w_r();
      for (size_t from = 0; from <= line.size();) {
        const size_t stop = std::min(line.find_first_of(u"\t\n", from), line.size());
        const UString piece = line.substr(from, stop - from);
        if (!piece.empty()) {
          wml::TCT_Text& t = *r.Add_w_t();
          if (piece.front() == u' ' || piece.back() == u' ') t.FSpace = u"preserve";
          t.FText = piece;
        }
        if (stop < line.size()) {
          if (line[stop] == u'\t') r.Add_w_tab();
          else r.Add_w_br();
        }
        from = stop + 1;
      }
    }
  }
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* item = opc.CreateComments();
  TMemoryStream s;
  part.SaveToStream(s);
  opc.ItemWrite(item, s);
  opc.ItemClose(item);
}

}  // namespace qmv
