// Content operations of the logical paragraph: text, tabs, breaks, fields,
// form fields, bookmarks, comments, hyperlinks, pictures and drawing objects,
// note marks, run copies, deletion and revision marking.
#include <algorithm>

#include "document/positions/QMVLogSelection.h"
#include "document/editor/QMVFormatStubs.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/QMVMarkup.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/text/QMVCommaText.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {
// A null list and an empty one both count as having no properties, which is what lets
// AppendPlainText join unformatted text to an unformatted run.
bool HasItems(const TQMVCHPX* L) { return L && L->Count() > 0; }

// Gives null for a null selection as well as for one of another class; EndBookmark and EndComment
// then simply return.
TQMVFieldSelectionImpl* Sel(TQMVFieldSelection* S) { return dynamic_cast<TQMVFieldSelectionImpl*>(S); }
}  // namespace

// Only the paragraphs are known at this point. Callers keep a raw pointer before moving the
// selection into its field, bookmark or comment, and fill in FFirstRun and FLastRun once the
// marker runs exist. A null ALast leaves the range open until EndBookmark sets it.
std::unique_ptr<TQMVFieldSelectionImpl> TQMVLogPara::NewSelection(TQMVLogPara* AFirst, TQMVLogPara* ALast) {
  auto s = std::make_unique<TQMVFieldSelectionImpl>();
  s->FFirstPara = AFirst;
  s->FLastPara = ALast;
  return s;
}

// The placement rule: R is the run for ACharPos (not exact). Without R, or
// below position 1, the new run is appended; a text-like R is cut at the
// position; an atom R puts the new run before or after it.
int32_t TQMVLogPara::PlaceIndex(int32_t ACharPos, bool AAtomBefore, TQMVCharRun** AR) {
  TQMVCharRun* r = ACharPos >= 1 ? FCharRuns.FindAbsolute(ACharPos, false) : nullptr;
  if (AR) *AR = r;
  if (!r) return Count();
  if (r->IsTextLike()) {
    // With a text run at index 2 whose StartPos is 5 and EndPos 10, position 5 gives 2, in front
    // of it, and position 10 gives 3, behind it. Position 7 cuts the run and also gives 3, so the
    // new run lands between the halves. Indices taken before the call may therefore be out of date
    // after it.
    if (ACharPos <= r->StartPos()) return r->Index();
    if (ACharPos >= r->EndPos()) return r->Index() + 1;
    FCharRuns.SplitAndInsert(*r, ACharPos);
    return r->Index() + 1;
  }
  return AAtomBefore ? r->Index() : r->Index() + 1;
}

// ---- text

void TQMVLogPara::InsertText(const UString& S, int32_t ACP, bool) {
  // An empty paragraph first gets a run, since the text is written into an existing run's string
  // and not stored on its own.
  TQMVCharRun* t = Count() == 0 ? FCharRuns.Add() : FCharRuns.FindAbsolute(ACP, true);
  if (!t) t = MakeInsertionPoint(ACP, true);  // a position below 1: an empty run at the start
  if (!t) return;
  // On the border of two text runs the typing continues the left one and takes its formatting.
  // With "ab" at 1 and "cd" at 3, inserting at 3 moves to "ab", where the offset 3 - 1 = 2 equals
  // its length and the text goes on its end.
  if (t->Len() > 0 && ACP == t->StartPos() && t->Prev() && t->Prev()->IsTextLike()) t = t->Prev();
  // At the edge of protected text the writable side takes the typing: the
  // run ending here or the one starting here, even an empty one.
  if (t->ReadOnlyActive()) {
    // ACP must be an edge of the protected run and also touch the neighbour. Prev is tried first,
    // so where both neighbours qualify the left one takes the text.
    for (TQMVCharRun* r : {t->Prev(), t->Next()})
      if (r && !r->ReadOnly() && r->IsTextLike() && (r->EndPos() == ACP || r->StartPos() == ACP) &&
          (t->EndPos() == ACP || t->StartPos() == ACP)) {
        t = r;
        break;
      }
  }
  // An atom has no text to insert into. The run ending before ACP is taken instead, and if that is
  // an atom too, a new empty run is made right behind it.
  if (t->IsAtom()) {
    t = MakeInsertionPoint(ACP, true);
    if (t && t->IsAtom()) t = FCharRuns.Insert(t->Index() + 1);
    if (!t) return;
  }
  // The stored text: a case transformation (all caps, small caps) is a
  // property of the run, shown but never written into what was typed.
  UString text = t->RawText();
  // The subtraction is done in 64 bits so an extreme position cannot overflow. For "Hello"
  // starting at 4, ACP 6 gives offset 2 and splits the string after "He"; QMVEndOfPara gives an
  // offset past the end and appends; a position before the run puts the text in front.
  const int64_t off = int64_t{ACP} - t->StartPos();
  if (off >= 0 && off <= static_cast<int64_t>(text.size()))
    text.insert(static_cast<size_t>(off), S);
  else if (off < 0)
    text.insert(0, S);
  else
    text += S;
  t->SetText(text);
  Conclude();
}

// Makes an empty run and gives it inherited properties; the caller sets the text. In a paragraph
// of five characters EndOfParaPos() is 6, so positions up to 1 insert in front, 6 and above
// append, and 2 to 5 go before the run that MakeInsertionPoint splits out there.
TQMVCharRun* TQMVLogPara::InsertCharRun(int32_t ACP) {
  TQMVCharRun* r;
  if (ACP <= 1) {
    r = FCharRuns.Insert(0);
  } else if (ACP >= EndOfParaPos()) {
    r = FCharRuns.Add();
  } else {
    TQMVCharRun* at = MakeInsertionPoint(ACP, false);
    r = at ? FCharRuns.Insert(at->Index()) : FCharRuns.Add();
  }
  DoInheritCHPX(r);
  Conclude();
  return r;
}

// Unlike the overload that makes its own run, this one leaves the properties of the adopted run as
// they are. At an atom the run goes in front of it, where InsertCharRuns goes behind.
TQMVCharRun* TQMVLogPara::InsertCharRun(int32_t ACP, std::unique_ptr<TQMVCharRun> ACR) {
  const int32_t idx = PlaceIndex(ACP, true, nullptr);
  TQMVCharRun* r = FCharRuns.Insert(idx, std::move(ACR));
  Conclude();
  return r;
}

void TQMVLogPara::InsertCharRuns(int32_t ACP, TQMVCharRuns& ARuns) {
  TQMVCharRun* r = ACP >= 1 ? FCharRuns.FindAbsolute(ACP, false) : nullptr;
  int32_t idx;
  // When the one run of the paragraph is text of a single character, the adopted runs go in front
  // of it without asking PlaceIndex.
  if (r && r->IsTextLike() && Count() == 1 && r->Len() == 1)
    idx = 0;
  else
    idx = PlaceIndex(ACP, false, nullptr);
  while (ARuns.Count() > 0) FCharRuns.Insert(idx++, ARuns.Detach(0));
  // The loop takes runs from the front while idx counts up, so with idx 3 they land at 3, 4 and 5
  // in their old order. The emptied list stays with the caller and is reindexed to match.
  ARuns.Reindex();
  Conclude();
}

void TQMVLogPara::InsertPlainText(int32_t ACharPos, const UString& AText) {
  TQMVCharRun* r = InsertCharRun(ACharPos);
  r->SetText(AText);
  // Combining can fold the new run into the one before it, so r must not be used after this line.
  // The text has to be set first, or an empty run would be combined.
  if (TQMVCharRun* prev = r->Prev()) FCharRuns.Combine(prev->Index(), r->Index());
  Conclude();
}

// Collects printable characters in pending and writes them out before each tab or carriage return,
// so the pieces keep their order. "ab", tab, "c", return, "d" at position 4 puts "ab" at 4, the
// tab at 6 and "c" at 7, then "d" into a new paragraph after this one. Control characters other
// than tab and carriage return are dropped.
void TQMVLogPara::InsertFileText(int32_t ACharPos, const UString& AText) {
  TQMVLogPara* cur = this;
  int32_t pos = ACharPos;
  UString pending;
  auto flush = [&] {
    if (pending.empty()) return;
    cur->InsertPlainText(pos, pending);
    // QMVEndOfPara is the largest int32_t: adding to it would overflow, and it already means
    // append for the pieces that follow.
    if (pos < QMVEndOfPara) pos += static_cast<int32_t>(pending.size());
    pending.clear();
  };
  for (char16_t c : AText) {
    if (c == 9) {
      flush();
      cur->InsertTab(pos);
      if (pos < QMVEndOfPara) ++pos;
    } else if (c == 10) {
      // a line feed alone or after a carriage return starts nothing
    } else if (c == 13) {
      flush();
      // Without a list there is nowhere to put a new paragraph, so the text after the return
      // continues in the same one at the current position.
      if (cur->Paras()) {
        cur = cur->Paras()->Insert(cur->Index() + 1);
        pos = QMVEndOfPara;
      }
    } else if (c >= 32) {
      pending += c;
    }
  }
  flush();
  // An empty text, or one that ends with a carriage return, can leave the last paragraph without a
  // run; it gets an empty one.
  if (cur->Count() == 0) cur->Runs().Add();
}

// Cuts the text into runs at the formatting codes. Each round makes a run, lets AssignFmtText read
// the codes at the front of rest into the run's properties, and gives the run the text up to the
// next backslash. An empty AText makes no run at all.
void TQMVLogPara::InsertFormattedText(const TQMVCHPX* ACHPX, int32_t ACharPos, const UString& AText) {
  // Each piece goes right after the previous one, so the pieces keep their
  // order wherever the text is inserted.
  UString rest = AText;
  TQMVCharRun* prev = nullptr;
  while (!rest.empty()) {
    // The first run goes through InsertCharRun, which splits at the position and inherits
    // properties. Later runs are inserted by index behind the previous one, so they need their own
    // DoInheritCHPX call below.
    TQMVCharRun* r = prev ? FCharRuns.Insert(prev->Index() + 1) : InsertCharRun(ACharPos);
    TQMVCHPX* list = r->AddCHPX();
    // Merged before the codes are read, so that a code in the text has the last word over ACHPX.
    if (ACHPX) list->Merge(ACHPX);
    if (prev) DoInheritCHPX(r);
    rest = list->AssignFmtText(rest);
    // AddCHPX made a list even for a piece without any formatting; an empty one is dropped again.
    r->DeleteCHPXIfEmpty();
    // A code takes two characters: a lone backslash left at the start is
    // text, or the loop would never end.
    const size_t cut = rest.find(u'\\', !rest.empty() && rest[0] == u'\\' ? 1 : 0);
    // No further code: what remains is the last piece. Otherwise rest is cut so that it starts
    // with the backslash, and the next round reads the code there.
    if (cut == UString::npos) {
      r->SetText(rest);
      rest.clear();
    } else {
      r->SetText(rest.substr(0, cut));
      rest.erase(0, cut);
    }
    prev = r;
  }
  Conclude();
}

void TQMVLogPara::AppendPlainText(const TQMVCHPX* ACHPX, const UString& AText) {
  AppendPlainText(ACHPX, UString(AText));
}

// Extends the last run when it is plain text and both sides have equal properties or none;
// otherwise adds a run. It ends with InvalidateFind and not with Conclude, so callers such as
// DoAppendFormField call Conclude themselves after their last change.
void TQMVLogPara::AppendPlainText(const TQMVCHPX* ACHPX, UString&& AText) {
  TQMVCharRun* last = CRLast();
  // Only a plain text run takes the text: a field, hyperlink or note run
  // shows a result of its own, which appended text must not become.
  const bool join =
      last && last->Type_() == acrtText &&
      ((HasItems(last->CHPX()) && HasItems(ACHPX) && last->CHPX()->Equal(*ACHPX)) ||
       (!HasItems(last->CHPX()) && !HasItems(ACHPX)));
  if (join) {
    // RawText is the stored text: taking the shown form would write an all-caps display into the
    // document.
    last->SetText(last->RawText() + AText);
  } else {
    TQMVCharRun* r = FCharRuns.Add(ACHPX);
    r->SetText(std::move(AText));
    DoInheritCHPX(r);
    // ACHPX is merged again after inheriting, so that the properties asked for win over inherited
    // ones.
    if (HasItems(ACHPX)) r->AddCHPX()->Merge(ACHPX);
  }
  FCharRuns.Sync(0);
  InvalidateFind();
}

// Text appended without properties takes those of TempCHPX when it holds any. This also applies to
// the texts that form fields and bookmarks append through this overload.
void TQMVLogPara::AppendPlainText(const UString& AText) {
  TQMVCHPX* temp = TempCHPX();
  AppendPlainText(HasItems(temp) ? temp : nullptr, AText);
}

// Always makes a new run, even where the last one has the same properties, and neither inherits
// nor calls Conclude. The caller gets a run that holds exactly S.
TQMVCharRun* TQMVLogPara::AppendTextUncond(const TQMVCHPX* ACHPX, const UString& S) {
  TQMVCharRun* r = FCharRuns.Add(ACHPX);
  r->SetText(S);
  return r;
}

// A count of zero or less adds nothing. Each tab inherits its properties right after it is added,
// before the next one follows.
void TQMVLogPara::AppendTab(int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i) DoInheritCHPX(FCharRuns.AddTab());
}

// The lambda gets its index only after PlaceIndex has made any split, so the index is current when
// the tab goes in.
TQMVCharRunTab* TQMVLogPara::InsertTab(int32_t ACharPos) {
  TQMVCharRunTab* tab = InsertAtomAt(ACharPos, [this](int32_t i) { return FCharRuns.InsertTab(i); });
  Conclude();
  return tab;
}

TQMVCharRunBreak* TQMVLogPara::InsertBreak(TQMVCharRunBreakType ABreakType, int32_t ACharPos) {
  // The run is looked up before PlaceIndex because its type decides the side: a break goes in
  // front of a tab but behind any other atom.
  TQMVCharRun* r = ACharPos >= 1 ? FCharRuns.FindAbsolute(ACharPos, false) : nullptr;
  const int32_t idx = PlaceIndex(ACharPos, r && r->Type_() == acrtTab, nullptr);
  TQMVCharRunBreak* br = FCharRuns.InsertBreak(idx, ABreakType);
  Conclude();
  return br;
}

void TQMVLogPara::AppendCharRun(std::unique_ptr<TQMVCharRun> ACR) {
  // The index of the old last run, or -1 in an empty paragraph, where there is no seam to combine.
  // Taken before adding, since afterwards Count() includes the new run.
  const int last = Count() - 1;
  FCharRuns.Add(std::move(ACR));
  if (last >= 0) FCharRuns.Combine(last, last + 1);
  Conclude();
}

// Takes Para's runs without changing Para. Just the seam between the old last run and the first
// new one is combined, unlike the overload that adopts runs, which combines from the seam to the
// end.
void TQMVLogPara::Append(const TQMVLogPara& Para) {
  const int last = Count() - 1;
  FCharRuns.Append(Para.Runs());
  if (last >= 0) FCharRuns.Combine(last, last + 1);
  Conclude();
}

void TQMVLogPara::Append(TQMVCharRuns& ARuns) {
  const int last = Count() - 1;
  FCharRuns.Add(ARuns);
  // Covers the old last run and all adopted ones. When ARuns was empty, Count() - 1 is still last
  // and the range is that one run.
  if (last >= 0) FCharRuns.Combine(last, Count() - 1);
  Conclude();
}

// ---- fields

TQMVCharRunSimpleField* TQMVLogPara::InsertField(const TQMVCHPX* ACHPX, int32_t ACP, const UString& AText,
                                                 const UString& AInstr) {
  auto* field = new TQMVSimpleField(AInstr, asftMergeField);
  TQMVCharRun* r = ACP >= 1 ? FCharRuns.FindAbsolute(ACP, false) : nullptr;
  // The field goes behind the whole run that holds ACP; the run is not cut at the position.
  // QMVEndOfPara, a position below 1 or one without a run appends.
  TQMVCharRunSimpleField* run = r && ACP != QMVEndOfPara ? FCharRuns.InsertSimpleField(r->Index() + 1, ACHPX, field, true)
                                                         : FCharRuns.AddSimpleField(ACHPX, field, true);
  run->SetText(AText);
  DoInheritCHPX(run);
  return run;
}

TQMVCharRunSimpleField* TQMVLogPara::AppendField(const UString& AText, const UString& AInstr) {
  return InsertField(nullptr, QMVEndOfPara, AText, AInstr);
}
TQMVCharRunSimpleField* TQMVLogPara::AppendField(const TQMVCHPX* ACHPX, const UString& AText, const UString& AInstr) {
  return InsertField(ACHPX, QMVEndOfPara, AText, AInstr);
}
TQMVCharRunFldChar* TQMVLogPara::AppendComplexField(const UString& AText, const UString& ACode) {
  TQMVCharRunFldChar* r = FCharRuns.AddComplexField(AText, ACode);
  Conclude();
  return r;
}
TQMVCharRunFldChar* TQMVLogPara::BeginTOC(const UString& AText, const UString& ACode) {
  TQMVCharRunFldChar* r = FCharRuns.BeginTOC(AText, ACode);
  Conclude();
  return r;
}
TQMVCharRunFldChar* TQMVLogPara::EndTOC() {
  TQMVCharRunFldChar* r = FCharRuns.EndTOC();
  Conclude();
  return r;
}

// ---- form fields

std::unique_ptr<TQMVComplexField> TQMVLogPara::DoCreateFormFieldText(TQMVComplexFieldType AType, const UString& AName,
                                                                     const UString& ADefault, int32_t AMaxLength) {
  // Made without a selection: DoAppendFormField and DoInsertFormField attach one when the field
  // gets its place in the paragraph.
  auto f = std::make_unique<TQMVComplexField>(nullptr);
  f->SetType(AType);
  f->SetName(AName);
  // Default and maximum length are set only when the chosen type has text data, so SetType must
  // come first.
  if (f->Data().Text()) {
    f->AsText().SetDefault_(ADefault);
    f->AsText().SetMaxLength(AMaxLength);
  }
  return f;
}

std::unique_ptr<TQMVComplexField> TQMVLogPara::DoCreateFormFieldCheckBox(const UString& AName, bool ADefault) {
  auto f = std::make_unique<TQMVComplexField>(nullptr);
  f->SetType(acftFormCheckBox);
  f->SetName(AName);
  // The current state and the default start out equal, so a new check box shows its default.
  f->AsCheckBox().SetChecked(ADefault);
  f->AsCheckBox().SetDefault_(ADefault);
  return f;
}

std::unique_ptr<TQMVComplexField> TQMVLogPara::DoCreateFormFieldComboBox(const UString& AName,
                                                                         const TStringList& AValues, int32_t ADefault) {
  auto f = std::make_unique<TQMVComplexField>(nullptr);
  f->SetType(acftFormList);
  f->SetName(AName);
  for (const auto& e : AValues.Items()) f->AsComboBox().Values().Add(e.Str);
  // The index is stored as given, even outside the list; ComboText decides what is shown for it.
  f->AsComboBox().SetDefault_(ADefault);
  return f;
}

namespace {
// With the values A, B, C a default of 1 shows "B", while -1 or 3 shows the four-space
// placeholder.
UString ComboText(const TStringList& AValues, int32_t ADefault) {
  if (ADefault >= 0 && ADefault < AValues.Count()) return AValues[ADefault];
  return QMVFormFieldPlaceholder;
}
UString OrPlaceholder(const UString& S) { return S.empty() ? UString(QMVFormFieldPlaceholder) : S; }
}  // namespace

// Appends the sequence begin marker, separator, result text, end marker. Each further marker is
// made from begin, which links the chain, and must be added in this order because every step
// appends at the end.
TQMVComplexField* TQMVLogPara::DoAppendFormField(const TQMVCHPX* ACHPX, std::unique_ptr<TQMVComplexField> AField,
                                                 const UString& AText) {
  auto owned = NewSelection(this, this);
  TQMVFieldSelectionImpl* sel = owned.get();
  TQMVComplexField* field = AField.release();  // owned by its markers from here on
  field->SetSelection(std::move(owned));
  TQMVCharRunLinked* begin = FCharRuns.AddLinked(ACHPX, field);
  DoInheritCHPX(begin);
  TQMVCharRunLinked* sep = begin->AddNext(ACHPX, FCharRuns);
  DoInheritCHPX(sep);
  // The selection runs from the separator to the end marker and so encloses the result text
  // without the begin marker.
  sel->FFirstRun = sep;
  // The last run is now a marker, and AppendPlainText joins only plain text runs, so the result
  // gets a run of its own.
  AppendPlainText(AText);
  TQMVCharRunLinked* end = begin->AddNext(ACHPX, FCharRuns);
  DoInheritCHPX(end);
  sel->FLastRun = end;
  Conclude();
  return field;
}

TQMVComplexField* TQMVLogPara::DoInsertFormField(int32_t ACharPos, std::unique_ptr<TQMVComplexField> AField,
                                                 const UString& AText) {
  // Checked before any split, so a position without a run leaves the paragraph untouched. Unlike
  // the append form, this one does not accept a position below 1.
  if (ACharPos < 1 || !FCharRuns.FindAbsolute(ACharPos, false)) return nullptr;  // AField is freed
  TQMVCharRun* at = MakeInsertionPoint(ACharPos, false);
  if (!at) return nullptr;
  auto owned = NewSelection(this, this);
  TQMVFieldSelectionImpl* sel = owned.get();
  TQMVComplexField* field = AField.release();
  field->SetSelection(std::move(owned));
  // The four new runs take consecutive indices from here. With idx 2 the begin marker is 2, the
  // separator 3, the text 4 and the end marker 5, and the run that was at 2 moves to 6. Inserting
  // them in another order would break these fixed offsets.
  int idx = at->Index();
  TQMVCharRunLinked* begin = FCharRuns.InsertLinked(field, idx);
  DoInheritCHPX(begin);
  TQMVCharRunLinked* sep = begin->InsertNext(FCharRuns, idx + 1);
  DoInheritCHPX(sep);
  sel->FFirstRun = sep;
  // The result text starts with the separator's properties, which have already been inherited by
  // then.
  TQMVCharRun* text = FCharRuns.Insert(idx + 2, sep->CHPX());
  text->SetText(AText);
  TQMVCharRunLinked* end = begin->InsertNext(FCharRuns, idx + 3);
  DoInheritCHPX(end);
  sel->FLastRun = end;
  Conclude();
  return field;
}

TQMVComplexField* TQMVLogPara::AppendFormFieldText(const TQMVCHPX* ACHPX, const UString& AName, int32_t AMaxLength,
                                                   const UString& ADefault) {
  // The placeholder is only the shown text; the field itself keeps the empty default it was given.
  return DoAppendFormField(ACHPX, DoCreateFormFieldText(acftFormText, AName, ADefault, AMaxLength),
                           OrPlaceholder(ADefault));
}
TQMVComplexField* TQMVLogPara::AppendFormFieldText(const UString& AName, int32_t AMaxLength, const UString& ADefault) {
  return AppendFormFieldText(nullptr, AName, AMaxLength, ADefault);
}
TQMVComplexField* TQMVLogPara::AppendFormFieldComboBox(const TQMVCHPX* ACHPX, const UString& AName,
                                                       const TStringList& AValues, int32_t ADefault) {
  return DoAppendFormField(ACHPX, DoCreateFormFieldComboBox(AName, AValues, ADefault), ComboText(AValues, ADefault));
}
TQMVComplexField* TQMVLogPara::AppendFormFieldComboBox(const TQMVCHPX* ACHPX, const UString& AName,
                                                       const UString& AValues, int32_t ADefault) {
  TStringList values;
  // Splits the comma text into single values, so both forms share the list version from here on.
  SetCommaText(values, AValues);
  return AppendFormFieldComboBox(ACHPX, AName, values, ADefault);
}
TQMVComplexField* TQMVLogPara::AppendFormFieldComboBox(const UString& AName, const UString& AValues, int32_t ADefault) {
  return AppendFormFieldComboBox(nullptr, AName, AValues, ADefault);
}

TQMVComplexField* TQMVLogPara::AppendFormFieldCheckBox(const TQMVCHPX* ACHPX, const UString& AName, bool ADefault) {
  auto owned = NewSelection(this, this);
  TQMVFieldSelectionImpl* sel = owned.get();
  TQMVComplexField* field = DoCreateFormFieldCheckBox(AName, ADefault).release();
  field->SetSelection(std::move(owned));
  TQMVCharRunLinked* begin = FCharRuns.AddLinked(ACHPX, field);
  // Here the selection starts at the begin marker, not at the separator as in DoAppendFormField,
  // and the markers do not inherit properties. ACHPX goes to the begin marker alone.
  sel->FFirstRun = begin;
  begin->AddNext(nullptr, FCharRuns);
  AppendPlainText(QMVFormFieldPlaceholder);
  sel->FLastRun = begin->AddNext(nullptr, FCharRuns);
  Conclude();
  return field;
}
TQMVComplexField* TQMVLogPara::AppendFormFieldCheckBox(const UString& AName, bool ADefault) {
  return AppendFormFieldCheckBox(nullptr, AName, ADefault);
}

TQMVComplexField* TQMVLogPara::InsertFormFieldText(int32_t ACharPos, const UString& AName, int32_t AMaxLength,
                                                   const UString& ADefault) {
  return DoInsertFormField(ACharPos, DoCreateFormFieldText(acftFormText, AName, ADefault, AMaxLength),
                           OrPlaceholder(ADefault));
}
TQMVComplexField* TQMVLogPara::InsertFormFieldComboBox(int32_t ACharPos, const UString& AName,
                                                       const TStringList& AValues, int32_t ADefault) {
  return DoInsertFormField(ACharPos, DoCreateFormFieldComboBox(AName, AValues, ADefault), ComboText(AValues, ADefault));
}
TQMVComplexField* TQMVLogPara::InsertFormFieldComboBox(int32_t ACharPos, const UString& AName, const UString& AValues,
                                                       int32_t ADefault) {
  TStringList values;
  SetCommaText(values, AValues);
  return InsertFormFieldComboBox(ACharPos, AName, values, ADefault);
}
TQMVComplexField* TQMVLogPara::InsertFormFieldCheckBox(int32_t ACharPos, const UString& AName, bool ADefault) {
  // The inserted check box has an empty result run, where the appended one has the placeholder.
  // Its selection starts at the separator, like the other inserted fields.
  return DoInsertFormField(ACharPos, DoCreateFormFieldCheckBox(AName, ADefault), UString());
}

// ---- bookmarks

bool TQMVLogPara::BookmarkNameFree(const UString& AName) {
  TQMVRootData* root = RootData();
  // Throws where there is no bookmark table, so once this method has returned true its callers may
  // use RootData()->GetBookmarks() without testing it.
  if (!root || !root->GetBookmarks()) throw EQMVError(u"No bookmark table");
  if (!root->GetBookmarks()->Find(AName)) return true;
  if (root->GetErrors()) root->GetErrors()->Error(AName, 4100);
  return false;
}

TQMVBookmark* TQMVLogPara::InsertBookmark(int32_t ACharPos, const UString& AName) {
  if (!BookmarkNameFree(AName)) return nullptr;
  // Opens a bookmark that EndBookmark closes, perhaps in a later paragraph: the last paragraph
  // stays null and FLastRun is not set here. The name is checked first, so a duplicate changes
  // nothing in the paragraph.
  auto owned = NewSelection(this, nullptr);
  TQMVFieldSelectionImpl* sel = owned.get();
  TQMVBookmark* bm = RootData()->GetBookmarks()->Add(AName, std::move(owned));
  TQMVCharRunLinked* start;
  if (ACharPos < EndOfParaPos()) {
    TQMVCharRun* at = MakeInsertionPoint(ACharPos, false);
    start = FCharRuns.InsertLinked(bm, at ? at->Index() : Count(), acrltBookmark);
  } else {
    start = FCharRuns.AddLinked(nullptr, bm, acrltBookmark);
  }
  sel->FFirstRun = start;
  DoInheritCHPX(start);
  Conclude();
  return bm;
}

TQMVBookmark* TQMVLogPara::InsertBookmark(int32_t ACharPos, const UString& AName, const UString& AText) {
  if (!BookmarkNameFree(AName)) return nullptr;
  auto owned = NewSelection(this, this);
  TQMVFieldSelectionImpl* sel = owned.get();
  TQMVBookmark* bm = RootData()->GetBookmarks()->Add(AName, std::move(owned));
  TQMVCharRunLinked* start;
  TQMVCharRunLinked* end;
  if (ACharPos < EndOfParaPos()) {
    TQMVCharRun* at = MakeInsertionPoint(ACharPos, false);
    // The start marker goes to idx, the text to idx + 1 and the end marker to idx + 2; a position
    // without a run puts them all at the end.
    const int idx = at ? at->Index() : Count();
    start = FCharRuns.InsertLinked(bm, idx, acrltBookmark);
    DoInheritCHPX(start);
    TQMVCharRun* text = FCharRuns.Insert(idx + 1);
    text->SetText(AText);
    DoInheritCHPX(text);
    end = start->InsertNext(FCharRuns, idx + 2);
  } else {
    start = FCharRuns.AddLinked(nullptr, bm, acrltBookmark);
    DoInheritCHPX(start);
    AppendPlainText(AText);
    end = start->AddNext(nullptr, FCharRuns);
  }
  sel->FFirstRun = start;
  sel->FLastRun = end;
  DoInheritCHPX(end);
  // Combining waits until both markers are in, because it can change indices and merge the text
  // run away. The pointers kept in the selection are to the markers, not to the text.
  FCharRuns.Combine2();
  Conclude();
  return bm;
}

TQMVBookmark* TQMVLogPara::InsertBookmark(int32_t ACharPos1, int32_t ACharPos2, const UString& AName) {
  // A start at or beyond the end is refused before the name is checked, so it reports no error and
  // adds nothing to the table.
  if (ACharPos1 >= EndOfParaPos()) return nullptr;
  TQMVBookmark* bm = nullptr;
  if (BookmarkNameFree(AName)) {
    auto owned = NewSelection(this, this);
    TQMVFieldSelectionImpl* sel = owned.get();
    bm = RootData()->GetBookmarks()->Add(AName, std::move(owned));
    TQMVCharRun* at = MakeInsertionPoint(ACharPos1, false);
    TQMVCharRunLinked* start = FCharRuns.InsertLinked(bm, at ? at->Index() : Count(), acrltBookmark);
    DoInheritCHPX(start);
    // Looked up after the start marker is in, so its index already counts that marker. With the
    // start at 1 and left at 3 the end marker goes to 4. When left is null or not behind the
    // start, it goes to 2, and the bookmark encloses nothing.
    TQMVCharRun* left = MakeInsertionPoint(ACharPos2, true);
    // The end marker goes after the last character of the range, never before the start.
    const int idx = left && left->Index() > start->Index() ? left->Index() + 1 : start->Index() + 1;
    sel->FFirstRun = start;
    sel->FLastRun = start->InsertNext(FCharRuns, idx);
  }
  FCharRuns.Combine2();
  Conclude();
  return bm;
}

// Call this on the paragraph in which the bookmark ends: the end marker is appended here, and this
// becomes the last paragraph of the selection. A null bookmark, or one whose first run is not a
// marker, is ignored.
void TQMVLogPara::EndBookmark(TQMVBookmark* ABookmark) {
  TQMVFieldSelectionImpl* sel = ABookmark ? Sel(ABookmark->Selection()) : nullptr;
  auto* start = sel ? dynamic_cast<TQMVCharRunLinked*>(sel->FFirstRun) : nullptr;
  if (!start) return;
  sel->FLastPara = this;
  sel->FLastRun = start->AddNext(nullptr, FCharRuns);
  DoInheritCHPX(sel->FLastRun);
  Conclude();
}

// ---- comments

TQMVComment* TQMVLogPara::AppendComment(const TQMVCHPX* ACHPX, const UString& AAuthor, const TStringList& AStrings) {
  auto owned = NewSelection(this, this);
  TQMVFieldSelectionImpl* sel = owned.get();
  auto* comment = new TQMVComment(std::move(owned));  // owned by its marker chain
  comment->SetAuthor(AAuthor);
  for (const auto& e : AStrings.Items()) comment->Text().Add(e.Str);
  TQMVCharRunLinked* start = FCharRuns.AddLinked(ACHPX, comment, acrltComment);
  sel->FFirstRun = start;
  // Until EndComment moves the end, the comment covers just its own start marker, so a comment
  // that is never ended still has a complete selection.
  sel->FLastRun = start;
  DoInheritCHPX(start);
  return comment;
}

TQMVComment* TQMVLogPara::AppendComment(const TQMVCHPX* ACHPX, const UString& AAuthor, const UString& AText) {
  TStringList lines;
  // Splits the text into lines, and the list overload stores each as one line of the comment.
  lines.SetText(AText);
  return AppendComment(ACHPX, AAuthor, lines);
}

void TQMVLogPara::EndComment(TQMVComment* AComment) {
  TQMVFieldSelectionImpl* sel = AComment ? Sel(AComment->Selection()) : nullptr;
  auto* start = sel ? dynamic_cast<TQMVCharRunLinked*>(sel->FFirstRun) : nullptr;
  if (!start) return;
  // As with EndBookmark, the call belongs to the paragraph in which the comment ends, which may
  // differ from the one it started in.
  sel->FLastPara = this;
  sel->FLastRun = start->AddNext(nullptr, FCharRuns);
  DoInheritCHPX(sel->FLastRun);
  Conclude();
}

// ---- hyperlinks

void TQMVLogPara::UseStyle(TQMVCharRun* ACR, const UString& AStyleName) {
  TQMVRootData* root = RootData();
  TQMVStyles* styles = root ? root->GetStyles() : nullptr;
  TQMVStyle* style = styles ? styles->FindByName(AStyleName, astCharRun) : nullptr;
  // A missing document context, a style name not found or a null run leaves the run as it is; a
  // hyperlink is then inserted without the style.
  if (!style || !ACR) return;
  TQMVCHPX* list = ACR->AddCHPX();
  // A run that already has a character style keeps it and gets the named style's properties merged
  // into its own. The cast relies on FindByName having been asked for a character style.
  if (!list->GetStyle())
    list->SetStyle(static_cast<TQMVCharStyle*>(style));
  else
    list->Merge(style->GetCHPX());
}

TQMVCharRunHyperlink* TQMVLogPara::InsertHyperlink(const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink,
                                                   const UString& AText, int32_t ACharPos) {
  TQMVCharRun* r = nullptr;
  const int32_t idx = PlaceIndex(ACharPos, false, &r);
  // Next to an atom the link takes that atom's properties instead of ACHPX. PlaceIndex sets r even
  // where it has split the run, and a text run does not count here.
  const TQMVCHPX* props = r && r->IsAtom() ? r->CHPX() : ACHPX;
  TQMVCharRunHyperlink* run = FCharRuns.InsertHyperlink(idx, props, AHyperlink);
  run->SetText(AText);
  DoInheritCHPX(run);
  UseStyle(run, u"Hyperlink");
  Conclude();
  return run;
}
TQMVCharRunHyperlink* TQMVLogPara::InsertHyperlink(TQMVHyperlink* AHyperlink, const UString& AText, int32_t ACharPos) {
  return InsertHyperlink(nullptr, AHyperlink, AText, ACharPos);
}
TQMVHyperlink* TQMVLogPara::InsertHyperlink(const TQMVCHPX* ACHPX, const UString& AAddress, const UString& AText,
                                            int32_t ACharPos) {
  // Needs a paragraph with a document context, as the table is used untested. An entry with the
  // same address is shared, so several runs can point to one link, and a change to that entry
  // shows in all of them.
  TQMVHyperlinks* table = RootData()->GetHyperlinks();
  TQMVHyperlink* link = table->FindByAddress(AAddress);
  if (!link) link = table->Add(AAddress, ahtURL);
  InsertHyperlink(ACHPX, link, AText, ACharPos);
  return link;
}
TQMVHyperlink* TQMVLogPara::InsertHyperlink(const UString& AAddress, const UString& AText, int32_t ACharPos) {
  return InsertHyperlink(nullptr, AAddress, AText, ACharPos);
}
TQMVHyperlink* TQMVLogPara::AppendHyperlink(const TQMVCHPX* ACHPX, const UString& AAddress, const UString& AText) {
  // Unlike InsertHyperlink, this asks the table for an entry without searching for the address
  // first, and an address that is not a URL is entered as a bookmark target.
  TQMVHyperlink* link = RootData()->GetHyperlinks()->Add(AAddress, IsURL(AAddress) ? ahtURL : ahtBookmark);
  TQMVCharRunHyperlink* run = FCharRuns.AddHyperlink(ACHPX, link);
  run->SetText(AText);
  DoInheritCHPX(run);
  UseStyle(run, u"Hyperlink");
  return link;
}
TQMVHyperlink* TQMVLogPara::AppendHyperlink(const UString& AAddress, const UString& AText) {
  return AppendHyperlink(nullptr, AAddress, AText);
}
TQMVCharRunHyperlink* TQMVLogPara::AppendHyperlink(const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink,
                                                   const UString& AText) {
  // Appends a run for an existing entry with ACHPX and inherited properties; the Hyperlink style
  // is not applied here, as it is in the other forms.
  TQMVCharRunHyperlink* run = FCharRuns.AddHyperlink(ACHPX, AHyperlink);
  run->SetText(AText);
  DoInheritCHPX(run);
  return run;
}
TQMVCharRunHyperlink* TQMVLogPara::AppendHyperlink(TQMVHyperlink* AHyperlink, const UString& AText) {
  return AppendHyperlink(nullptr, AHyperlink, AText);
}

// ---- pictures, drawing objects, text boxes

TQMVGraphicObj* TQMVLogPara::InsertGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic, int32_t ACharPos,
                                           bool AFullWidth) {
  // The raw pointer is taken first because the lambda below moves the object into its run;
  // AGraphic is empty after that and g is what the caller gets.
  TQMVGraphicObj* g = AGraphic.get();
  TQMVCharRunGraphic* run =
      InsertAtomAt(ACharPos, [&](int32_t i) { return FCharRuns.InsertGraphic(i, std::move(AGraphic)); });
  run->SetFullWidth(AFullWidth);
  DoInheritCHPX(run);
  Conclude();
  return g;
}

TQMVGraphicPicture* TQMVLogPara::InsertPicture(TQMVPicture* APicture, int32_t ACharPos) {
  auto g = std::make_unique<TQMVGraphicPicture>(APicture);
  TQMVGraphicPicture* p = g.get();
  InsertGraphic(std::move(g), ACharPos, false);
  return p;
}

TQMVGraphicPicture* TQMVLogPara::InsertPicture(const UString& AFilename, int32_t ACharPos) {
  // The picture is loaded into the document's store and the new object is made over that entry, so
  // the paragraph needs a document context.
  return InsertPicture(RootData()->GetPictures()->AddPicture(AFilename), ACharPos);
}

namespace {
UString ExtOf(TQMVPictureType T) {
  switch (T) {
    case aptBMP: return u"bmp";
    case aptJPG: return u"jpg";
    case aptPNG: return u"png";
    case aptGIF: return u"gif";
    case aptEMF: return u"emf";
    case aptWMF: return u"wmf";
    case aptPIC: return u"pict";
    case aptTIF: return u"tif";
    // Types without an extension here give an empty string.
    default: return UString();
  }
}
}  // namespace

TQMVGraphicPicture* TQMVLogPara::InsertPicture(TStream* AStream, TQMVPictureType APictType, int32_t ACP) {
  if (!AStream) throw EQMVError(u"Picture missing");
  TQMVPictures* store = RootData()->GetPictures();
  // With aptUnknown the store gets no extension and has to recognise the format from the stream
  // alone.
  TQMVPicture* pic = APictType == aptUnknown ? store->AddPicture(*AStream) : store->AddPicture(*AStream, ExtOf(APictType));
  return InsertPicture(pic, ACP);  // a picture the store did not recognise raises "Picture missing"
}

namespace {
std::unique_ptr<TQMVGraphicHorizLine> NewHorizLine(TQMVGrObjHorizAlignmentType AAlign, double AHeight) {
  auto g = std::make_unique<TQMVGraphicHorizLine>();
  g->SetStrokeWeight(AHeight);
  g->SetStrokeColor(0);
  // AHeight serves as both the stroke weight and the object's height, so the object is as tall as
  // the line drawn in it.
  g->SetHeight(AHeight);
  g->SetWidth(150);
  g->SetAlign(AAlign);
  g->SetPercent(1.0);
  return g;
}
}  // namespace

TQMVGraphicObj* TQMVLogPara::InsertHorizontalLine(int32_t ACharPos, TQMVGrObjHorizAlignmentType AAlign,
                                                  double AHeight) {
  return InsertGraphic(NewHorizLine(AAlign, AHeight), ACharPos, true);
}

TQMVCharRunGraphic* TQMVLogPara::_AppendHorizontalLine(TQMVGrObjHorizAlignmentType AAlign, double AHeight) {
  // Appends directly without asking PlaceIndex, and returns the run where InsertHorizontalLine
  // returns the object. It does not call Conclude.
  TQMVCharRunGraphic* run = FCharRuns.AddGraphic(NewHorizLine(AAlign, AHeight));
  run->SetFullWidth(true);
  DoInheritCHPX(run);
  return run;
}

TQMVGraphicObj* TQMVLogPara::AppendHorizontalLine(TQMVGrObjHorizAlignmentType AAlign, double AHeight) {
  return _AppendHorizontalLine(AAlign, AHeight)->Graphic();
}

namespace {
std::unique_ptr<TQMVGraphicShape> NewTextBoxShape(TQMVLogPara& APara) {
  auto shape = std::make_unique<TQMVGraphicShape>(APara.RootData()->GetShapeTypes()->AddIfNotHasTextBox());
  TQMVGrTextBox* box = shape->AddTextBox();
  // The iterator is told of the box before the shape is placed in the paragraph. The box belongs
  // to the shape; without an iterator, as in isolated use, this step is left out.
  if (APara.Iterator()) APara.Iterator()->DoAddTextBox(&APara, box, nullptr);
  return shape;
}
}  // namespace

TQMVGraphicShape* TQMVLogPara::InsertTextBox(int32_t ACharPos) {
  auto shape = NewTextBoxShape(*this);
  TQMVGraphicShape* s = shape.get();
  InsertGraphic(std::move(shape), ACharPos, false);
  return s;
}

TQMVGraphicObj* TQMVLogPara::AddGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic) {
  // The list is made with the first floating object, and SnatchGraphic drops it with the last, so
  // callers of Graphics() must expect null. Without a document context it is made with null
  // stores.
  if (!FGraphics) {
    TQMVRootData* root = RootData();
    FGraphics = std::make_unique<TQMVGraphicObjList>(root ? root->GetPictures() : nullptr,
                                                     root ? root->GetShapeTypes() : nullptr, true);
  }
  TQMVGraphicObj* g = AGraphic.get();
  FGraphics->Add(std::move(AGraphic));
  g->SetOwner(this);
  // A floating object is not part of the text, so a running search stays valid and only the dirty
  // notice is sent.
  FireDirtyPara();
  return g;
}

TQMVGraphicPicture* TQMVLogPara::AddPicture(TQMVPicture* APicture, bool ALeft) {
  auto g = std::make_unique<TQMVGraphicPicture>(APicture);
  g->SetWrap(ALeft ? agow_ParaLeft : agow_ParaRight);
  // AddGraphic returns the very object it was given, so the cast back to the picture type holds.
  return static_cast<TQMVGraphicPicture*>(AddGraphic(std::move(g)));
}
TQMVGraphicPicture* TQMVLogPara::AddPicture(const UString& AFilename, bool ALeft) {
  return AddPicture(RootData()->GetPictures()->AddPicture(AFilename), ALeft);
}
TQMVGraphicPicture* TQMVLogPara::AddPicture(const UString& AFilename) {
  TQMVGraphicPicture* g = AddPicture(AFilename, true);
  // Replaces the left wrap that the call above has set, so a picture added without a side lies in
  // front of the text.
  g->SetWrap(agowInFront);
  return g;
}
TQMVGraphicShape* TQMVLogPara::AddTextBox() {
  return static_cast<TQMVGraphicShape*>(AddGraphic(NewTextBoxShape(*this)));
}

std::unique_ptr<TQMVGraphicObj> TQMVLogPara::SnatchGraphic(TQMVGraphicObj* AGraphic) {
  // Snatch takes the object out of the list without freeing it, so the pointer returned below
  // becomes its one owner. An object not in this list gives null and changes nothing.
  if (!FGraphics || !FGraphics->Snatch(AGraphic)) return nullptr;
  if (FGraphics->Count() == 0) FGraphics.reset();
  return std::unique_ptr<TQMVGraphicObj>(AGraphic);
}

// ---- note marks

TQMVCharRunFootnote* TQMVLogPara::InsertFootnote(int32_t ACharPos) {
  TQMVCharRunFootnote* n = InsertAtomAt(ACharPos, [this](int32_t i) { return FCharRuns.InsertFootnote(i); });
  Conclude();
  return n;
}

TQMVCharRunFootnote* TQMVLogPara::InsertFootnoteRef(int32_t ACharPos) {
  // Placed like InsertFootnote, behind an atom at the position and with its properties; the two
  // differ only in the kind of mark made.
  TQMVCharRunFootnote* n = InsertAtomAt(ACharPos, [this](int32_t i) { return FCharRuns.InsertFootnoteRef(i); });
  Conclude();
  return n;
}

TQMVCharRunFootnote* TQMVLogPara::FindNextFootnoteRef(int32_t ACP, bool AEndnote) {
  TQMVCharRun* r = ACP >= 1 ? FCharRuns.FindAbsolute(ACP, false) : nullptr;
  if (!r) return nullptr;
  TQMVLogPara* p = this;
  int from = r->Index();
  while (p) {
    // Starts with the run that holds ACP, so a mark at the position itself is found. Later
    // paragraphs are searched from their first run. To move on from a found mark, the caller has
    // to pass a position behind it.
    for (int i = from; i < p->Count(); ++i) {
      auto* n = dynamic_cast<TQMVCharRunFootnote*>(p->GetItems(i));
      if (n && n->IsRef() && n->GetIsEndnote() == AEndnote) return n;
    }
    p = p->Next();
    from = 0;
  }
  return nullptr;
}

// ---- copying runs

void TQMVLogPara::Insert(int32_t ADestCharPos, TQMVLogPara& ASrcPara, int32_t ASrcCharPos1, int32_t ASrcCharPos2) {
  // A destination without a run or an empty source range does nothing. The second source position
  // is the first character not copied: 2 and 4 in "Hello" copy "el".
  if (ADestCharPos < 1 || !FCharRuns.FindAbsolute(ADestCharPos, false) || ASrcCharPos2 <= ASrcCharPos1) return;
  // Copies are taken before anything here changes, so a paragraph may copy from itself.
  TQMVCharRun* s1 = ASrcPara.MakeInsertionPoint(ASrcCharPos1, false);
  TQMVCharRun* s2 = ASrcPara.MakeInsertionPoint(ASrcCharPos2, true);
  if (!s1 || !s2) return;
  std::vector<std::unique_ptr<TQMVCharRun>> copies;
  // The indices are read after both splits, because the second split or an insertion can move
  // runs. Clones are taken, so the source keeps its runs, though it may now be cut at the two
  // positions.
  for (int i = s1->Index(); i <= s2->Index(); ++i) copies.push_back(ASrcPara.GetItems(i)->Clone());
  TQMVCharRun* left = MakeInsertionPoint(ADestCharPos, true);
  // Computed after the copies are taken: in a self-copy the split at the destination may shift the
  // source runs, which no longer matters.
  int idx = left ? left->Index() + 1 : Count();
  for (auto& c : copies) FCharRuns.Insert(idx++, std::move(c));
  CombineCharRuns();
  Conclude();
}

// ---- deleting and marking

void TQMVLogPara::DeleteText(int32_t ACharPos1, int32_t ACharPos2, const TQMVRevisionData* ARevision) {
  if (ACharPos2 <= ACharPos1 || Count() == 0) return;
  TQMVCharRun* a = FCharRuns.FindAbsolute(ACharPos1, true);
  // ACharPos2 is the first character kept: the run it starts is not touched
  // (asking for it refused deleting the end of a writable run before a
  // read-only one).
  TQMVCharRun* b = FCharRuns.FindAbsolute(ACharPos2 - 1, true);
  // One protected run in the range refuses the whole deletion. The test comes before the splits
  // below, so a refused call leaves the runs uncut.
  if (a && b)
    for (int i = a->Index(); i <= b->Index(); ++i)
      if (GetItems(i)->ReadOnlyActive()) return;
  // Isolates both ends, so the loops below work on whole runs. Deleting 2 to 4 in "Hello" gives
  // "H", "el", "lo", and l and r are both the run "el".
  TQMVCharRun* l = MakeInsertionPoint(ACharPos1, false);
  TQMVCharRun* r = MakeInsertionPoint(ACharPos2, true);
  if (!l || !r) return;
  // The first writable text run is emptied, not freed: under protection it
  // may be the only writable place left here (Combine2 lets it go otherwise).
  int keep = -1;
  if (!ARevision && FCharRuns.ProtectionEnforced())
    for (int i = l->Index(); i <= r->Index() && keep < 0; ++i)
      if (GetItems(i)->Type_() == acrtText && !GetItems(i)->ReadOnly()) keep = i;
  // Goes backwards so that deleting run i does not shift those still to come. The lower bound is
  // read once at the start, since l itself may be freed in the loop.
  for (int i = r->Index(), lo = l->Index(); i >= lo; --i) {
    TQMVCharRun* run = GetItems(i);
    // Without a revision the runs are removed. With one they stay and each gets its own copy of
    // it, except runs whose present revision has the id -1, which are removed even then.
    if (!ARevision || (run->Revision() && run->Revision()->GetId() == -1)) {
      if (i == keep)
        run->SetRawText(UString());
      else
        FCharRuns.Delete(i);
    } else
      run->AddRevision(ARevision->Clone());
  }
  // Joins what the splits have cut apart. The pointers l and r must not be used from the loop
  // onwards.
  FCharRuns.Combine2();
  InvalidateFind();
  FireDirtyPara();
}

bool TQMVLogPara::ReplaceEach(const std::vector<std::pair<int32_t, int32_t>>& ARanges, const UString& AWith) {
  // A false result means nothing was changed, so no search is refreshed and no notice is sent; the
  // caller then replaces the ranges one by one.
  if (!FCharRuns.ReplaceInside(ARanges, AWith)) return false;
  Conclude();
  return true;
}

// Marks the whole paragraph through the run list, without any split; the ranged overload is the
// one that cuts runs.
void TQMVLogPara::ApplyRevision(const TQMVRevisionData& ARevision) { FCharRuns.AddRevision(ARevision); }

void TQMVLogPara::ApplyRevision(const TQMVRevisionData& ARevision, int32_t ACharPos1, int32_t ACharPos2) {
  TQMVCharRun* l = MakeInsertionPoint(ACharPos1, false);
  TQMVCharRun* r = MakeInsertionPoint(ACharPos2, true);
  if (!l || !r) return;
  // Each run in the range gets its own copy, and ARevision stays with the caller. Unlike
  // DeleteText, this has no special case for a run that already has a revision, and no protection
  // test.
  for (int i = l->Index(); i <= r->Index(); ++i) GetItems(i)->AddRevision(ARevision.Clone());
  // Combines inside the marked range only, so the cuts at its two borders stay, where marked text
  // meets unmarked text.
  FCharRuns.Combine(l->Index(), r->Index());
}

}  // namespace qmv
