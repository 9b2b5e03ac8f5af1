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
#include "bindings/wordml/WmlStory.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "xml/BndXmlConvert.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qmv {

namespace {
constexpr int32_t kUnset = 0x7FFFFFF0;
int32_t IdOf(int32_t AValue) { return AValue == kUnset ? -1 : AValue; }
TDateTime DateOf(TDateTime AValue) { return std::isnan(AValue) ? 0 : AValue; }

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
  std::unique_ptr<wml::TDocxComments> part = ParsePart<wml::TDocxComments>(s.get());
  s.reset();
  const wml::TCT_Comments* root = part ? part->Comments() : nullptr;
  if (!root || !root->FCommentBndList) return;
  // The body of each comment goes through the paragraph converter into a
  // scratch story of the document, which keeps it from the body's tables.
  TQMVLogDocEditor scratch(aldtTextBox, FDoc->Errors(), FDoc);
  TQMVLogDocEditor* const savedDoc = FCurrDoc;
  FCurrDoc = &scratch;
  FInComment = true;
  decltype(FFieldStack) fields;
  fields.swap(FFieldStack);
  const bool inCode = FInFieldCode;
  for (int i = 0; i < root->FCommentBndList->Count(); ++i) {
    const wml::TCT_Comment* c = root->FCommentBndList->Items(i);
    if (c->FId == kUnset) continue;
    if (FCommentTexts.count(c->FId)) continue;  // the first of a duplicate id counts
    TCommentText& t = FCommentTexts[c->FId];
    t.Author = c->FAuthor;
    t.Initials = c->FInitials;
    t.Date = DateOf(c->FDate);
    scratch.Paras().Clear();
    FFieldStack.clear();
    FInFieldCode = false;
    DoParas(scratch.Paras(), c->FContent, 0);
    CommentLines(scratch.Paras(), t.Lines, 0);
  }
  FFieldStack.swap(fields);
  FInFieldCode = inCode;
  FInComment = false;
  FPendingBookmarks.clear();  // starts left at a comment's end belong to no story
  FCurrDoc = savedDoc;
}

void TQMVReadDOCX::BeginRange(const TMark& AStart, TQMVLogPara& APara) {
  switch (AStart.Kind) {
    case mkBookmarkStart: BeginBookmark(*static_cast<const wml::TCT_Bookmark*>(AStart.Obj), APara); break;
    case mkCommentStart: BeginComment(*static_cast<const wml::TCT_MarkupRange*>(AStart.Obj), APara); break;
    case mkPermStart: BeginPermission(*static_cast<const wml::TCT_PermStart*>(AStart.Obj), APara); break;
    case mkMoveFromStart:
    case mkMoveToStart:
      BeginMove(*static_cast<const wml::TCT_MoveBookmark*>(AStart.Obj), AStart.Kind == mkMoveFromStart, APara);
      break;
    default: break;
  }
}

void TQMVReadDOCX::EndRange(const TMark& AEnd, TQMVLogPara& APara) {
  switch (AEnd.Kind) {
    case mkBookmarkEnd: EndBookmark(*static_cast<const wml::TCT_MarkupRange*>(AEnd.Obj), APara); break;
    case mkCommentEnd: EndComment(*static_cast<const wml::TCT_MarkupRange*>(AEnd.Obj), APara); break;
    case mkPermEnd: EndPermission(*static_cast<const wml::TCT_Perm*>(AEnd.Obj), APara); break;
    case mkMoveFromEnd:
    case mkMoveToEnd:
      EndMove(*static_cast<const wml::TCT_MarkupRange*>(AEnd.Obj), AEnd.Kind == mkMoveFromEnd, APara);
      break;
    default: break;
  }
}

namespace {
// Whether nothing has come after the range's start run in APara.
bool EmptySince(const TQMVMarkup& AMarkup, const TQMVLogPara& APara) {
  const auto* sel = dynamic_cast<const TQMVFieldSelectionImpl*>(AMarkup.Selection());
  return !sel || (sel->FFirstPara == &APara && APara.CRLast() == sel->FFirstRun);
}
}  // namespace

void TQMVReadDOCX::BeginComment(const wml::TCT_MarkupRange& AStart, TQMVLogPara& APara) {
  if (FInComment) return;
  const int32_t id = IdOf(AStart.FId);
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

void TQMVReadDOCX::EndComment(const wml::TCT_MarkupRange& AEnd, TQMVLogPara& APara) {
  const auto it = FOpenComments.find(IdOf(AEnd.FId));
  if (it == FOpenComments.end() || it->second.second != FCurrDoc) return;
  TQMVComment* c = it->second.first;
  FOpenComments.erase(it);
  if (FDoc->Comments()) FDoc->Comments()->Add(c);  // a range that never ends stays out of the table
  // A range with nothing in it stays a point.
  if (!EmptySince(*c, APara)) APara.EndComment(c);
}

void TQMVReadDOCX::CommentReference(const wml::TCT_Markup& ARef, TQMVLogPara& APara) {
  if (FInComment) return;
  const auto it = FCommentTexts.find(IdOf(ARef.FId));
  if (it == FCommentTexts.end() || it->second.Used) return;
  it->second.Used = true;
  TQMVComment* c = APara.AppendComment(nullptr, it->second.Author, it->second.Lines);
  c->SetInitials(it->second.Initials);
  c->SetDateTime(it->second.Date);
  if (FDoc->Comments()) FDoc->Comments()->Add(c);
}

void TQMVReadDOCX::BeginMove(const wml::TCT_MoveBookmark& AStart, bool AFrom, TQMVLogPara& APara) {
  if (FInComment) return;
  const bool from = AFrom;
  const std::pair<bool, int32_t> key{from, IdOf(AStart.FId)};
  if (FOpenMoves.count(key)) return;
  std::unique_ptr<TQMVRevisionData> rev =
      FDoc->Revision().FileAdd(key.second, DateOf(AStart.FDate), AStart.FAuthor, from ? artMoveFrom : artMoveTo);
  rev->SetName(AStart.FName);
  TQMVCharRunLinked* start = APara.Runs().AddLinked(nullptr, &APara);
  start->AddRevision(std::move(rev));
  FOpenMoves[key] = {start, FCurrDoc};
}

void TQMVReadDOCX::EndMove(const wml::TCT_MarkupRange& AEnd, bool AFrom, TQMVLogPara& APara) {
  const auto it = FOpenMoves.find({AFrom, IdOf(AEnd.FId)});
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

std::unique_ptr<TQMVComplexField> TQMVReadDOCX::FormField(const wml::TCT_FFData& AFF) {
  auto field = std::make_unique<TQMVComplexField>(nullptr);
  auto on = [](const std::unique_ptr<wml::TCT_OnOff>& AFlag) { return AFlag && AFlag->IsOn(); };
  auto str = [](const auto& AChild) { return AChild ? AChild->FVal : UString(); };
  auto num = [](const std::unique_ptr<wml::TCT_DecimalNumber>& AChild, int32_t ADefault) {
    return AChild && AChild->FVal != kUnset ? AChild->FVal : ADefault;
  };
  if (const wml::TCT_FFTextInput* t = AFF.FTextInput.get()) {
    field->SetType(acftFormText);
    TQMVComplexFieldText& d = field->AsText();
    d.SetDefault_(str(t->FDefault));
    d.SetFormat(str(t->FFormat));
    if (t->FMaxLength) d.SetMaxLength(std::max(0, num(t->FMaxLength, 0)));
    // The model's text kinds are the schema's, in its order.
    if (t->FType && t->FType->FVal <= wml::stffttCalculated)
      d.SetTextType(static_cast<TQMVComplexFieldTextType>(t->FType->FVal));
  } else if (const wml::TCT_FFCheckBox* c = AFF.FCheckBox.get()) {
    field->SetType(acftFormCheckBox);
    TQMVComplexFieldCheckBox& d = field->AsCheckBox();
    d.SetChecked(on(c->FChecked));
    d.SetDefault_(on(c->FDefault));
    if (c->FSize) d.SetSize(std::max(0, c->FSize->FVal == kUnset ? 0 : c->FSize->FVal) / 2.0);
    d.SetAutoSize(on(c->FSizeAuto));
  } else if (const wml::TCT_FFDDList* l = AFF.FDdList.get()) {
    field->SetType(acftFormList);
    TQMVComplexFieldList& d = field->AsComboBox();
    if (l->FResult) d.SetResult(num(l->FResult, -1));
    if (l->FDefault) d.SetDefault_(num(l->FDefault, -1));
    for (int k = 0; l->FListEntryBndList && k < l->FListEntryBndList->Count(); ++k)
      d.Values().Add(l->FListEntryBndList->Items(k)->FVal);
  } else {
    field->SetType(acftField);
  }
  field->SetName(str(AFF.FName));
  field->SetCalcOnExit(on(AFF.FCalcOnExit));
  // Absent, a form field is enabled.
  if (AFF.FEnabled) field->SetEnabled(AFF.FEnabled->IsOn());
  field->SetEntryMacro(str(AFF.FEntryMacro));
  field->SetExitMacro(str(AFF.FExitMacro));
  field->SetHelpText(str(AFF.FHelpText));
  field->SetStatusText(str(AFF.FStatusText));
  return field;
}

void TQMVReadDOCX::BeginPermission(const wml::TCT_PermStart& AStart, TQMVLogPara& APara) {
  if (FInComment || !FDoc->Permissions()) return;
  const UString& id = AStart.FId;
  if (FOpenPermissions.count(id) || FCellPermissions.count(id)) return;
  const int32_t col1 = IdOf(AStart.FColFirst);
  const int32_t col2 = IdOf(AStart.FColLast);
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
  perm->SetEditBy(AStart.FEd);
  // The model's groups are the schema's, in its order.
  if (AStart.FEdGrp <= wml::stegCurrent) perm->SetEditGroup(static_cast<TQMVPermEditGrp>(AStart.FEdGrp));
  perm->SetFirstCol(col1);
  perm->SetLastCol(col2);
  TQMVCharRunLinked* start = APara.Runs().AddLinked(nullptr, perm.release(), acrltPermission);
  sel->FFirstRun = start;
  FOpenPermissions[id] = {start, FCurrDoc, {}};
}

void TQMVReadDOCX::EndPermission(const wml::TCT_Perm& AEnd, TQMVLogPara& APara) {
  const UString& id = AEnd.FId;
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

std::unique_ptr<TQMVRevisionData> TQMVReadDOCX::CharFormatChange(int32_t AId, TDateTime ADate, const UString& AAuthor,
                                                                  const wml::TEG_RPrBase* AFormer) {
  std::unique_ptr<TQMVRevisionData> rev =
      FDoc->Revision().FileAdd(AId == kUnset ? 0 : AId, DateOf(ADate), AAuthor, artFormatCHPX);
  if (AFormer)
    if (auto* r = dynamic_cast<TQMVRevisionDataCHPX*>(rev.get())) DoCHPX(*AFormer, *r->AddCHPX(&FDoc->MasterCHP()));
  return rev;
}

std::unique_ptr<TQMVRevisionData> TQMVReadDOCX::ParaFormatChange(const wml::TCT_PPrChange& AChange) {
  std::unique_ptr<TQMVRevisionData> rev = FDoc->Revision().FileAdd(AChange.FId == kUnset ? 0 : AChange.FId,
                                                                   DateOf(AChange.FDate), AChange.FAuthor, artFormatPAPX);
  if (AChange.FPPr)
    if (auto* r = dynamic_cast<TQMVRevisionDataPAPX*>(rev.get()))
      DoPAPX(*AChange.FPPr->FEG_PPrBase, *r->AddPAPX(&FDoc->MasterPAP()));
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

void TQMVReadDOCX::MarkField(const TOpenField& AField, TQMVLogPara& APara, const wml::TCT_R& AR) {
  const UString instr = Trim(AField.Instr);
  // Form fields without their data, and the data fields of citation managers, stay text.
  if (instr.empty() || UpperCase(instr.substr(0, 4)) == u"FORM" || UpperCase(instr.substr(0, 5)) == u"ADDIN") return;
  TQMVCharRuns& first = AField.Para->Runs();
  if (AField.ResultStart < 0 || AField.ResultStart > first.Count()) return;
  auto owned = std::make_unique<TQMVFieldSelectionImpl>();
  TQMVFieldSelectionImpl* sel = owned.get();
  auto field = std::make_unique<TQMVComplexField>(nullptr);
  field->SetInstrText(AField.Instr);
  field->SetSelection(std::move(owned));
  // Begin and separator before the result, the end after it.
  TQMVCharRunLinked* begin = first.InsertLinked(field.release(), AField.ResultStart);
  TQMVCharRunLinked* sep = begin->InsertNext(first, AField.ResultStart + 1);
  TQMVCharRunLinked* end = begin->AddNext(nullptr, APara.Runs());
  ApplyRPr(&AR, *end);
  sel->FFirstPara = AField.Para;
  sel->FFirstRun = sep;
  sel->FLastPara = &APara;
  sel->FLastRun = end;
}

}  // namespace qmv
