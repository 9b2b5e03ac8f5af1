// Range markup of the story parts: comments (their texts from the comments
// part, their ranges and references in the text) and move ranges.
//
// Why it is built so: a range's start and end may lie in different
// paragraphs, so open ranges are kept by their w:id together with the story
// they were opened in; an end in another story (a header read in the middle
// of the body) leaves the range open. A comment without a range of its own
// (only a w:commentReference) marks a point, so that no comment text is lost.
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVDocxXml.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "xml/BndXmlConvert.h"

#include <algorithm>
#include <iterator>

namespace qmv {

namespace {
// A paragraph of a comment as one line: its stored letters, tabs and line breaks.
UString CommentLine(const TQMVLogPara& APara) {
  UString s;
  for (int i = 0; i < APara.Count(); ++i) {
    const TQMVCharRun* r = APara.GetItems(i);
    if (r->IsTextLike()) s += r->RawText();
    else if (r->Type_() == acrtTab) s += u'\t';
    else if (r->Type_() == acrtBreak) s += u'\n';
  }
  return s;
}

// The comment's paragraphs as lines, and a table's rows as lines of their
// cells' text parted by tabs, so that no text of the comment is lost.
void CommentLines(const TQMVLogParas& AParas, TStringList& ALines, int ALevel) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) {
      ALines.Add(CommentLine(*AParas.GetParas(i)));
    } else if (ALevel < QMVMaxTableLevel) {
      const auto* t = static_cast<const TQMVTable*>(AParas.GetItems(i));
      for (int r = 0; r < t->Count(); ++r) {
        UString row;
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) {
          TStringList cell;
          CommentLines(t->GetRows(r)->Cells(c)->Paras(), cell, ALevel + 1);
          if (c > 0) row += u'\t';
          for (int k = 0; k < cell.Count(); ++k) row += (k > 0 ? u" " : u"") + cell[k];
        }
        ALines.Add(row);
      }
    }
  }
}
}  // namespace

void TQMVReadDOCX::DoComments() {
  std::unique_ptr<TStream> s = FManager->ReadComments();
  if (!s) return;
  std::unique_ptr<TBndSimpleDOM> dom = ParsePart(s.get());
  s.reset();
  const TBndDOMNode* root = nullptr;
  for (int i = 0; i < dom->Root()->Count(); ++i) root = dom->Root()->Items(i);
  if (!root) return;
  const UString savedPrefix = FPrefix;
  SetPrefixFrom(root);
  // The body of each comment goes through the paragraph converter into a
  // scratch story of the document, which keeps it from the body's tables.
  TQMVLogDocEditor scratch(aldtTextBox, FDoc->Errors(), FDoc);
  TQMVLogDocEditor* const savedDoc = FCurrDoc;
  FCurrDoc = &scratch;
  FInComment = true;
  decltype(FFieldStack) fields;
  fields.swap(FFieldStack);
  const bool inCode = FInFieldCode;
  for (int i = 0; i < root->Count(); ++i) {
    Node* c = root->Items(i);
    if (!IsW(c, u"comment") || !HasWAttr(c, u"id")) continue;
    const int32_t id = WInt(c, u"id", -1);
    if (FCommentTexts.count(id)) continue;  // the first of a duplicate id counts
    TCommentText& t = FCommentTexts[id];
    t.Author = WAttr(c, u"author");
    t.Initials = WAttr(c, u"initials");
    XmlTryStrToDateTime(WAttr(c, u"date"), t.Date);
    scratch.Paras().Clear();
    FFieldStack.clear();
    FInFieldCode = false;
    DoParas(scratch.Paras(), c, 0);
    CommentLines(scratch.Paras(), t.Lines, 0);
  }
  FFieldStack.swap(fields);
  FInFieldCode = inCode;
  FInComment = false;
  FPendingBookmarks.clear();  // starts left at a comment's end belong to no story
  FCurrDoc = savedDoc;
  FPrefix = savedPrefix;
}

void TQMVReadDOCX::BeginRange(Node* AStart, TQMVLogPara& APara) {
  if (IsW(AStart, u"bookmarkStart")) BeginBookmark(AStart, APara);
  else if (IsW(AStart, u"commentRangeStart")) BeginComment(AStart, APara);
  else if (IsW(AStart, u"permStart")) BeginPermission(AStart, APara);
  else BeginMove(AStart, APara);
}

void TQMVReadDOCX::EndRange(Node* AEnd, TQMVLogPara& APara) {
  if (IsW(AEnd, u"bookmarkEnd")) EndBookmark(AEnd, APara);
  else if (IsW(AEnd, u"commentRangeEnd")) EndComment(AEnd, APara);
  else if (IsW(AEnd, u"permEnd")) EndPermission(AEnd, APara);
  else EndMove(AEnd, APara);
}

namespace {
// Whether nothing has come after the range's start run in APara.
bool EmptySince(const TQMVMarkup& AMarkup, const TQMVLogPara& APara) {
  const auto* sel = dynamic_cast<const TQMVFieldSelectionImpl*>(AMarkup.Selection());
  return !sel || (sel->FFirstPara == &APara && APara.CRLast() == sel->FFirstRun);
}
}  // namespace

void TQMVReadDOCX::BeginComment(Node* AStart, TQMVLogPara& APara) {
  if (FInComment) return;
  const int32_t id = WInt(AStart, u"id", -1);
  const auto it = FCommentTexts.find(id);
  // A start without a comment text, or a second start of one comment, marks nothing.
  if (it == FCommentTexts.end() || it->second.Used) return;
  TCommentText& t = it->second;
  t.Used = true;
  TQMVComment* c = APara.AppendComment(nullptr, t.Author, t.Lines);
  c->SetInitials(t.Initials);
  c->SetDateTime(t.Date);
  FOpenComments[id] = {c, FCurrDoc};
}

void TQMVReadDOCX::EndComment(Node* AEnd, TQMVLogPara& APara) {
  const auto it = FOpenComments.find(WInt(AEnd, u"id", -1));
  if (it == FOpenComments.end() || it->second.second != FCurrDoc) return;
  TQMVComment* c = it->second.first;
  FOpenComments.erase(it);
  if (FDoc->Comments()) FDoc->Comments()->Add(c);  // a range that never ends stays out of the table
  // A range with nothing in it stays a point.
  if (!EmptySince(*c, APara)) APara.EndComment(c);
}

void TQMVReadDOCX::CommentReference(Node* ARef, TQMVLogPara& APara) {
  if (FInComment) return;
  const auto it = FCommentTexts.find(WInt(ARef, u"id", -1));
  if (it == FCommentTexts.end() || it->second.Used) return;
  it->second.Used = true;
  TQMVComment* c = APara.AppendComment(nullptr, it->second.Author, it->second.Lines);
  c->SetInitials(it->second.Initials);
  c->SetDateTime(it->second.Date);
  if (FDoc->Comments()) FDoc->Comments()->Add(c);
}

void TQMVReadDOCX::BeginMove(Node* AStart, TQMVLogPara& APara) {
  if (FInComment) return;
  const bool from = IsW(AStart, u"moveFromRangeStart");
  const std::pair<bool, int32_t> key{from, WInt(AStart, u"id", -1)};
  if (FOpenMoves.count(key)) return;
  TDateTime date = 0;
  XmlTryStrToDateTime(WAttr(AStart, u"date"), date);
  std::unique_ptr<TQMVRevisionData> rev =
      FDoc->Revision().FileAdd(key.second, date, WAttr(AStart, u"author"), from ? artMoveFrom : artMoveTo);
  rev->SetName(WAttr(AStart, u"name"));
  TQMVCharRunLinked* start = APara.Runs().AddLinked(nullptr, &APara);
  start->AddRevision(std::move(rev));
  FOpenMoves[key] = {start, FCurrDoc};
}

void TQMVReadDOCX::EndMove(Node* AEnd, TQMVLogPara& APara) {
  const auto it = FOpenMoves.find({IsW(AEnd, u"moveFromRangeEnd"), WInt(AEnd, u"id", -1)});
  if (it == FOpenMoves.end() || it->second.second != FCurrDoc) return;
  TQMVCharRunLinked* start = it->second.first;
  FOpenMoves.erase(it);
  start->InheritNextCHPXIfNil();
  if (start->Parent() == &APara.Runs() && APara.Runs().Count() > 0 &&
      APara.Runs().GetItems(APara.Runs().Count() - 1) == start)
    return;  // nothing moved: the start alone marks the place
  TQMVCharRunLinked* end = start->AddNext(nullptr, APara.Runs(), &APara);
  end->AddRevision(start->Revision() ? start->Revision()->Clone() : nullptr);
}

namespace {
void MakeEditable(TQMVLogParas& AParas, int ALevel) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) {
      TQMVLogPara& p = *AParas.GetParas(i);
      for (int k = 0; k < p.Count(); ++k) p.GetItems(k)->SetReadOnly(false);
    } else if (ALevel < QMVMaxTableLevel) {
      auto* t = static_cast<TQMVTable*>(AParas.GetItems(i));
      for (int r = 0; r < t->Count(); ++r)
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) MakeEditable(t->GetRows(r)->Cells(c)->Paras(), ALevel + 1);
    }
  }
}
}  // namespace

std::unique_ptr<TQMVComplexField> TQMVReadDOCX::FormField(Node* AFF) {
  auto field = std::make_unique<TQMVComplexField>(nullptr);
  auto val = [&](UStringView name) {
    Node* e = WChild(AFF, name);
    return e ? WAttr(e, u"val") : UString();
  };
  auto on = [&](Node* parent, UStringView name) { return WOn(WChild(parent, name)); };
  if (Node* t = WChild(AFF, u"textInput")) {
    field->SetType(acftFormText);
    TQMVComplexFieldText& d = field->AsText();
    auto tval = [&](UStringView name) {
      Node* e = WChild(t, name);
      return e ? WAttr(e, u"val") : UString();
    };
    d.SetDefault_(tval(u"default"));
    d.SetFormat(tval(u"format"));
    if (Node* m = WChild(t, u"maxLength")) d.SetMaxLength(std::max(0, WInt(m, u"val", 0)));
    static const char16_t* const kTypes[] = {u"regular", u"number", u"date", u"currentTime", u"currentDate",
                                             u"calculated"};
    const UString type = tval(u"type");
    for (int k = 0; k <= acfttCalculated; ++k)
      if (type == kTypes[k]) d.SetTextType(static_cast<TQMVComplexFieldTextType>(k));
  } else if (Node* c = WChild(AFF, u"checkBox")) {
    field->SetType(acftFormCheckBox);
    TQMVComplexFieldCheckBox& d = field->AsCheckBox();
    d.SetChecked(on(c, u"checked"));
    d.SetDefault_(on(c, u"default"));
    if (Node* size = WChild(c, u"size")) d.SetSize(std::max(0, WInt(size, u"val", 0)) / 2.0);
    d.SetAutoSize(on(c, u"sizeAuto"));
  } else if (Node* l = WChild(AFF, u"ddList")) {
    field->SetType(acftFormList);
    TQMVComplexFieldList& d = field->AsComboBox();
    if (Node* r = WChild(l, u"result")) d.SetResult(WInt(r, u"val", -1));
    if (Node* r = WChild(l, u"default")) d.SetDefault_(WInt(r, u"val", -1));
    for (int k = 0; k < l->Count(); ++k)
      if (IsW(l->Items(k), u"listEntry")) d.Values().Add(WAttr(l->Items(k), u"val"));
  } else {
    field->SetType(acftField);
  }
  field->SetName(val(u"name"));
  field->SetCalcOnExit(on(AFF, u"calcOnExit"));
  // Absent, a form field is enabled.
  if (Node* e = WChild(AFF, u"enabled")) field->SetEnabled(WOn(e));
  field->SetEntryMacro(val(u"entryMacro"));
  field->SetExitMacro(val(u"exitMacro"));
  field->SetHelpText(val(u"helpText"));
  field->SetStatusText(val(u"statusText"));
  return field;
}

void TQMVReadDOCX::BeginPermission(Node* AStart, TQMVLogPara& APara) {
  if (FInComment || !FDoc->Permissions()) return;
  const UString id = WAttr(AStart, u"id");
  if (FOpenPermissions.count(id) || FCellPermissions.count(id)) return;
  const int32_t col1 = WInt(AStart, u"colFirst", -1);
  const int32_t col2 = WInt(AStart, u"colLast", -1);
  if (col1 >= 0 || col2 >= 0) {
    // Over table columns: only inside a cell, and it marks cells, not text.
    if (TQMVTableCell* cell = APara.Cell()) FCellPermissions[id] = {cell->Row(), col1, col2 < 0 ? col1 : col2};
    return;
  }
  auto owned = std::make_unique<TQMVFieldSelectionImpl>();
  TQMVFieldSelectionImpl* sel = owned.get();
  sel->FFirstPara = &APara;
  sel->FLastPara = &APara;
  std::unique_ptr<TQMVPermission> perm = FDoc->Permissions()->Add(id, std::move(owned));
  perm->SetEditBy(WAttr(AStart, u"ed"));
  static const char16_t* const kGroups[] = {u"none", u"everyone", u"administrators", u"contributors",
                                            u"editors", u"owners", u"current"};
  const UString grp = WAttr(AStart, u"edGrp");
  for (int g = 0; g <= apegCurrent; ++g)
    if (grp == kGroups[g]) perm->SetEditGroup(static_cast<TQMVPermEditGrp>(g));
  perm->SetFirstCol(col1);
  perm->SetLastCol(col2);
  TQMVCharRunLinked* start = APara.Runs().AddLinked(nullptr, perm.release(), acrltPermission);
  sel->FFirstRun = start;
  FOpenPermissions[id] = {start, FCurrDoc, {}};
}

void TQMVReadDOCX::EndPermission(Node* AEnd, TQMVLogPara& APara) {
  const UString id = WAttr(AEnd, u"id");
  if (const auto c = FCellPermissions.find(id); c != FCellPermissions.end()) {
    c->second.Ended = true;
    ApplyCellPermissions(*c->second.Row, false);
    return;
  }
  const auto it = FOpenPermissions.find(id);
  if (it == FOpenPermissions.end() || it->second.Story != FCurrDoc) return;
  TOpenPermission open = std::move(it->second);
  FOpenPermissions.erase(it);
  TQMVCharRunLinked* start = open.Start;
  auto* sel = dynamic_cast<TQMVFieldSelectionImpl*>(start->AsPermission()->Selection());
  if (!sel || (sel->FFirstPara == &APara && APara.CRLast() == start)) return;  // an empty range stays a point
  // Everything between the markers may be edited while protection is on.
  TQMVLogPara* first = sel->FFirstPara;
  for (int k = start->Index() + 1; first != &APara && k < first->Count(); ++k) first->GetItems(k)->SetReadOnly(false);
  for (TQMVLogPara* p : open.Between)
    for (int k = 0; k < p->Count(); ++k) p->GetItems(k)->SetReadOnly(false);
  for (int k = first == &APara ? start->Index() + 1 : 0; k < APara.Count(); ++k) APara.GetItems(k)->SetReadOnly(false);
  sel->FLastPara = &APara;
  sel->FLastRun = start->AddNext(nullptr, APara.Runs());
}

void TQMVReadDOCX::ApplyCellPermissions(TQMVTableRow& ARow, bool ARowDone) {
  for (auto it = FCellPermissions.begin(); it != FCellPermissions.end();) {
    const TCellPermission& p = it->second;
    if (p.Row != &ARow || !p.Ended) {
      ++it;
      continue;
    }
    // The cells become editable as they are; no text is added to empty ones.
    for (int c = std::max(0, p.Col1); c <= p.Col2 && c < ARow.Count(); ++c) {
      ARow.Cells(c)->SetReadOnly(false);
      MakeEditable(ARow.Cells(c)->Paras(), 0);
    }
    ARow.SetPermission(true);
    it = ARowDone ? FCellPermissions.erase(it) : std::next(it);
  }
}

std::unique_ptr<TQMVRevisionData> TQMVReadDOCX::CharFormatChange(Node* AChange) {
  TDateTime date = 0;
  XmlTryStrToDateTime(WAttr(AChange, u"date"), date);
  std::unique_ptr<TQMVRevisionData> rev =
      FDoc->Revision().FileAdd(WInt(AChange, u"id", 0), date, WAttr(AChange, u"author"), artFormatCHPX);
  if (Node* former = WChild(AChange, u"rPr"))
    if (auto* r = dynamic_cast<TQMVRevisionDataCHPX*>(rev.get())) DoCHPX(former, *r->AddCHPX(&FDoc->MasterCHP()));
  return rev;
}

std::unique_ptr<TQMVRevisionData> TQMVReadDOCX::ParaFormatChange(Node* AChange) {
  TDateTime date = 0;
  XmlTryStrToDateTime(WAttr(AChange, u"date"), date);
  std::unique_ptr<TQMVRevisionData> rev =
      FDoc->Revision().FileAdd(WInt(AChange, u"id", 0), date, WAttr(AChange, u"author"), artFormatPAPX);
  if (Node* former = WChild(AChange, u"pPr"))
    if (auto* r = dynamic_cast<TQMVRevisionDataPAPX*>(rev.get())) DoPAPX(former, *r->AddPAPX(&FDoc->MasterPAP()));
  return rev;
}

TQMVCharRunSimpleField* TQMVReadDOCX::CollapseField(const UString& AInstr, TQMVLogPara& APara, int AFrom) {
  const UString instr = Trim(AInstr);
  // Form fields, and the data fields of citation managers (ADDIN), keep their result as text.
  if (instr.empty() || UpperCase(instr.substr(0, 4)) == u"FORM" || UpperCase(instr.substr(0, 5)) == u"ADDIN")
    return nullptr;
  TQMVCharRuns& runs = APara.Runs();
  if (AFrom < 0 || AFrom > runs.Count()) return nullptr;
  UString text;
  const TQMVCHPX* props = nullptr;
  for (int k = AFrom; k < runs.Count(); ++k) {
    const TQMVCharRun* r = runs.GetItems(k);
    if (r->Type_() != acrtText || r->Revision()) return nullptr;  // tabs, marks, tracked text: kept as they are
    if (!props && !r->RawText().empty()) props = r->CHPX();
    text += r->RawText();
  }
  // The new run copies the properties before the result runs go.
  TQMVCharRunSimpleField* run = runs.AddSimpleField(props, CreateSimpleField(instr).release(), true);
  run->SetRawText(text);
  while (runs.Count() > AFrom + 1) runs.Delete(runs.Count() - 2);
  return run;
}

}  // namespace qmv
