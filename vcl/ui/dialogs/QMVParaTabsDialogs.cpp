// The paragraph and tab-stop forms.
#include "vcl/ui/dialogs/QMVParaTabsDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/QMVUnits.h"
#include "foundation/props/QMVParaProps.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

namespace {

// The first selection's first and last paragraph, or the caret's paragraph
// (also when the first selection is not a valid one).
void AffectedParas(TQMVSelections& S, TQMVLogPara*& P1, TQMVLogPara*& P2) {
  // Both stay null when there is neither a valid selection nor a caret; the callers test P1 and
  // then do not show their form.
  P1 = P2 = nullptr;
  if (S.HasSelection() && S.First()->Valid()) {
    P1 = S.FirstPos().Para();
    P2 = S.LastPos().Para();
  } else if (S.CaretPos()) {
    P1 = P2 = S.CaretPos()->Para();
  }
}

// Every affected paragraph: from P1 along its list up to and including P2
// (to the list's end when P2 lies elsewhere).
template <class F>
void EachPara(TQMVLogPara* P1, TQMVLogPara* P2, F AFunc) {
  // The step to the next paragraph is taken after AFunc returns, so AFunc must leave the paragraph
  // linked in its list. P2 is tested after the call, which includes it; with P1 equal to P2 the
  // function runs once.
  for (TQMVLogPara* p = P1; p; p = p->NextInParas()) {
    AFunc(*p);
    if (p == P2) break;
  }
}

tk::TLabel* Heading(tk::TControl& AParent, const char16_t* AName, const UString& ACaption, int X, int Y) {
  return QMVPlaceLabel(AParent, AName, ACaption, X, Y, 200);
}

}  // namespace

// --- Paragraph ---

TfrmQMVParaProps::TfrmQMVParaProps(tk::TComponent* AOwner) : tk::TForm(AOwner), FSuffix(u"pt") {
  QMVDialogFrame(*this, u"Paragraph", 461, 326);
  auto edit = [this](const char16_t* Name, int X, int Y) {
    tk::TEdit* e = QMVPlace<tk::TEdit>(*this, Name, X, Y, 100, 21);
    e->SetText(u"0");
    return e;
  };
  // Makes a drop-down list without free text. Load and Save use the item index as a number with a
  // meaning, so the order of the items passed in matters.
  auto list = [this](const char16_t* Name, int X, int Y, int W, std::vector<UString> Items) {
    tk::TComboBox* c = QMVPlace<tk::TComboBox>(*this, Name, X, Y, W, 21);
    c->Style = tk::csDropDownList;
    c->Items = std::move(Items);
    return c;
  };
  Heading(*this, u"lblGeneral", u"General", 8, 8);
  QMVPlaceLabel(*this, u"lblAlignment", u"Alignment:", 20, 32, 80);
  // The index is cast to TQMVPapTextAlign in Save, so the order must follow that enum.
  cbAlignment = list(u"cbAlignment", 110, 28, 120, {u"Left", u"Center", u"Right", u"Justify"});
  Heading(*this, u"lblIndentation", u"Indentation", 8, 68);
  QMVPlaceLabel(*this, u"lblIndentLeft", u"Left:", 20, 92, 80);
  edIndentLeft = edit(u"edIndentLeft", 110, 88);
  QMVPlaceLabel(*this, u"lblIndentRight", u"Right", 20, 120, 80);
  edIndentRight = edit(u"edIndentRight", 110, 116);
  QMVPlaceLabel(*this, u"lblIndentSpecial", u"Special:", 240, 92, 80);
  // Load and Save know these by index: 0 none, 1 first line, 2 hanging.
  cbIndentSpecial = list(u"cbIndentSpecial", 330, 88, 120, {u"(none)", u"First line", u"Hanging"});
  QMVPlaceLabel(*this, u"lblIndentBy", u"By:", 240, 120, 80);
  edIndentBy = edit(u"edIndentBy", 330, 116);
  Heading(*this, u"lblSpacing", u"Spacing:", 8, 156);
  QMVPlaceLabel(*this, u"lblSpacingBefore", u"Before:", 20, 180, 80);
  edSpacingBefore = edit(u"edSpacingBefore", 110, 176);
  QMVPlaceLabel(*this, u"lblSpacingAfter", u"After:", 20, 208, 80);
  edSpacingAfter = edit(u"edSpacingAfter", 110, 204);
  QMVPlaceLabel(*this, u"lblSpacingLine", u"Line spacing:", 240, 180, 85);
  // The index is compared with the aplst constants and cast to TQMVPAPLineSpacingType, so the
  // order must follow that enum.
  cbSpacingLine = list(u"cbSpacingLine", 330, 176, 120,
                       {u"Single", u"1.5 lines", u"Double", u"At least", u"Exactly", u"Multiple"});
  QMVPlaceLabel(*this, u"lblSpacingAt", u"At:", 240, 208, 80);
  edSpacingAt = edit(u"edSpacingAt", 330, 204);
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{cbAlignment, edIndentLeft, edIndentRight,
                                                              cbIndentSpecial, edIndentBy, edSpacingBefore,
                                                              edSpacingAfter, cbSpacingLine, edSpacingAt})
    c->SetTabStop(true);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 297, 290, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 378, 290, tk::mrCancel, false, true);
  // A new line-spacing type shows a value of its kind: the fixed ones their
  // factor (not editable), the multiple a factor, the others points.
  cbSpacingLine->OnSelect = [this](tk::TComponent*) {
    switch (cbSpacingLine->ItemIndex()) {
      case aplstSingle: ShowSpacingAt(1); break;
      case aplst1_5Lines: ShowSpacingAt(1.5); break;
      case aplstDouble: ShowSpacingAt(2); break;
      case aplstMultiple: ShowSpacingAt(1); break;
      default: ShowSpacingAt(12); break;
    }
  };
  cbIndentSpecial->OnSelect = [this](tk::TComponent*) {
    // Without a special indent the amount means nothing, so it goes back to zero.
    if (cbIndentSpecial->ItemIndex() == 0) edIndentBy->SetText(Show(0));
  };
}

UString TfrmQMVParaProps::Show(double V, bool AUnit) const {
  // Rounds to two decimals and swaps the point for the user's decimal separator. With a comma as
  // separator, 1.5 becomes "1,50", or "1,50 pt" with the unit. This rounding is why Save compares
  // texts and leaves untouched values alone.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", V);
  UString s = U8(buf);
  std::replace(s.begin(), s.end(), u'.', FormatSettings.DecimalSeparator);
  return AUnit ? s + u" " + FSuffix : s;
}

double TfrmQMVParaProps::Read(const tk::TEdit* E) const {
  // Parses with the same FormatSettings that Show takes its separator from, so a text written by
  // Show can be read back.
  return UnitStrToPt(E->Text(), asoduPoints, FormatSettings);
}

void TfrmQMVParaProps::ShowSpacingAt(double V) {
  // The spacing type must already be selected, because it decides both the look and the use of the
  // edit. "At least" and "Exactly" show points with the unit, the other types a bare factor. The
  // edit is enabled for these two and for "Multiple"; the three fixed types only display their
  // factor.
  const int t = cbSpacingLine->ItemIndex();
  const bool points = t == aplstAtLeast || t == aplstExactly;
  edSpacingAt->SetText(Show(V, points));
  edSpacingAt->SetEnabled(points || t == aplstMultiple);
}

void TfrmQMVParaProps::Load(const TQMVPAPX& P) {
  cbAlignment->SetItemIndex(P.GetAlignment());
  edIndentLeft->SetText(Show(P.GetIndentLeft()));
  edIndentRight->SetText(Show(P.GetIndentRight()));
  cbIndentSpecial->SetItemIndex(0);
  edIndentBy->SetText(Show(0));
  if (P.GetIndentFirstLine() > 0) {
    cbIndentSpecial->SetItemIndex(1);
    edIndentBy->SetText(Show(P.GetIndentFirstLine()));
  }
  if (P.GetIndentHanging() > 0) {
    cbIndentSpecial->SetItemIndex(2);
    edIndentBy->SetText(Show(P.GetIndentHanging()));
  }
  edSpacingBefore->SetText(Show(P.GetSpaceBefore()));
  edSpacingAfter->SetText(Show(P.GetSpaceAfter()));
  // Must precede ShowSpacingAt, which reads the selected type.
  cbSpacingLine->SetItemIndex(P.GetLineSpacingType());
  ShowSpacingAt(P.GetLineSpacing());
  // Taken once all fields are filled. Save treats a field as changed only when it differs from
  // this record, so a field loaded after this point would look like an edit by the user.
  FShown = {cbAlignment->ItemIndex(), cbIndentSpecial->ItemIndex(), cbSpacingLine->ItemIndex(),
            edIndentLeft->Text(),     edIndentRight->Text(),         edIndentBy->Text(),
            edSpacingBefore->Text(),  edSpacingAfter->Text(),        edSpacingAt->Text()};
}

void TfrmQMVParaProps::Save(TQMVPAPX& P) const {
  // Runs once for each affected paragraph, though the form was loaded from the first one only.
  // Writing just the changed fields keeps the differences between paragraphs: with left indents of
  // 10 and 20 and only the alignment changed, both indents stay.
  const TShown& was = FShown;
  // The clamp keeps the cast inside the four alignments; an index of -1 would become 0.
  if (cbAlignment->ItemIndex() != was.Align)
    P.SetAlignment(static_cast<TQMVPapTextAlign>(std::clamp(cbAlignment->ItemIndex(), 0, 3)));
  // Left and right indents are written as read, without the lower limit of zero that the special
  // indent and the spacing get.
  if (edIndentLeft->Text() != was.Left) P.SetIndentLeft(Read(edIndentLeft));
  if (edIndentRight->Text() != was.Right) P.SetIndentRight(Read(edIndentRight));
  // Kind and amount belong together, so a change of either rewrites both indents. Going from
  // "First line" to "Hanging" with 18 in the edit sets the first-line indent to 0 and the hanging
  // one to 18, so a paragraph does not end up with both.
  if (cbIndentSpecial->ItemIndex() != was.Special || edIndentBy->Text() != was.By) {
    const double by = std::max(0.0, Read(edIndentBy));
    switch (cbIndentSpecial->ItemIndex()) {
      case 1:
        P.SetIndentHanging(0);
        P.SetIndentFirstLine(by);
        break;
      case 2:
        P.SetIndentFirstLine(0);
        P.SetIndentHanging(by);
        break;
      // "None" clears both indents, whatever amount is still in the edit.
      default:
        P.SetIndentFirstLine(0);
        P.SetIndentHanging(0);
        break;
    }
  }
  if (edSpacingBefore->Text() != was.Before) P.SetSpaceBefore(std::max(0.0, Read(edSpacingBefore)));
  if (edSpacingAfter->Text() != was.After) P.SetSpaceAfter(std::max(0.0, Read(edSpacingAfter)));
  const int t = cbSpacingLine->ItemIndex();
  // Line spacing is handled last, so leaving here skips nothing else.
  if (t == was.Line && edSpacingAt->Text() == was.At) return;
  const double at = Read(edSpacingAt);
  // The three fixed types store their own factor and ignore the edit. The other three use the
  // number read: points for "At least" and "Exactly", a factor for "Multiple".
  switch (t) {
    case aplstSingle: P.SetLineSpacing(1); break;
    case aplst1_5Lines: P.SetLineSpacing(1.5); break;
    case aplstDouble: P.SetLineSpacing(2); break;
    default:
      // No line height of nothing: a value not above 0 keeps the old spacing.
      if (t < aplstAtLeast || t > aplstMultiple || at <= 0) return;
      P.SetLineSpacing(at);
      break;
  }
  // The type is set only after the value was accepted, so a rejected value leaves the old pair of
  // type and spacing intact.
  P.SetLineSpacingType(static_cast<TQMVPAPLineSpacingType>(t));
}

bool TfrmQMVParaProps::Execute(TQMVSelections& ASelections) {
  AffectedParas(ASelections, FPara1, FPara2);
  // Returns false without showing the form, just as for Cancel.
  if (!FPara1) return false;
  Load(*FPara1->PAPX());
  if (ShowModal() != tk::mrOk) return false;
  // The same changes go to every paragraph of the range, each into its own properties.
  EachPara(FPara1, FPara2, [this](TQMVLogPara& p) { Save(*p.PAPX()); });
  return true;
}

bool TfrmQMVParaProps::Execute(TQMVPAPX& APAPX) {
  // This overload edits a bare property set with no paragraphs behind it, so pointers from an
  // earlier run are cleared.
  FPara1 = FPara2 = nullptr;
  Load(APAPX);
  if (ShowModal() != tk::mrOk) return false;
  Save(APAPX);
  return true;
}

// --- Tabs ---

namespace {
// The working list holds at most this many stops.
constexpr size_t QMVTabListMax = 1000;
constexpr double QMVTabPositionMax = 10000;  // points, excluded
}  // namespace

TfrmQMVTabs::TfrmQMVTabs(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Tabs", 273, 399);
  QMVPlaceLabel(*this, u"lblPosition", u"Tab stop position", 8, 8, 130);
  edPosition = QMVPlace<tk::TEdit>(*this, u"edPosition", 8, 26, 124, 21);
  lbTabs = QMVPlace<tk::TListBox>(*this, u"lbTabs", 8, 50, 124, 110);
  QMVPlaceLabel(*this, u"lblDefault", u"Default tab stops", 144, 8, 125);
  edDefault = QMVPlace<tk::TEdit>(*this, u"edDefault", 144, 26, 120, 21);
  QMVPlaceLabel(*this, u"lblDeleted", u"Tab stops to be deleted", 144, 60, 125);
  rgAlignment = QMVPlace<tk::TRadioGroup>(*this, u"rgAlignment", 8, 170, 257, 70);
  rgAlignment->Caption = u"Alignment";
  rgAlignment->SetColumns(3);
  // The button index is one less than the alignment's enum value: "Right", at index 2, is stored
  // as 3. The handlers below add or subtract this one, so order and offset must be kept.
  rgAlignment->SetItems({u"Left", u"Center", u"Right", u"Decimal", u"Bar"});
  rgLeader = QMVPlace<tk::TRadioGroup>(*this, u"rgLeader", 8, 246, 257, 70);
  rgLeader->Caption = u"Leader";
  rgLeader->SetColumns(2);
  // Here the index is the leader's enum value itself, with no offset.
  rgLeader->SetItems({u"None", u"...........", u"-----------", u"________"});
  // These three buttons carry mrNone and work through their OnClick handlers on the working list
  // FStops; the paragraphs see nothing before OK.
  btnSet = QMVPlaceButton(*this, u"btnSet", u"Set", 8, 326, tk::mrNone);
  btnClear = QMVPlaceButton(*this, u"btnClear", u"Clear", 99, 326, tk::mrNone);
  btnClearAll = QMVPlaceButton(*this, u"btnClearAll", u"Clear All", 190, 326, tk::mrNone);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 109, 366, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 190, 366, tk::mrCancel, false, true);
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{edPosition, lbTabs, edDefault, rgAlignment, rgLeader})
    c->SetTabStop(true);

  lbTabs->OnClick = [this](tk::TComponent*) {
    // A row index is also an index into FStops, because Relist rebuilds the rows from the sorted
    // stops. The range test covers an empty list and a list with no row chosen.
    const int i = lbTabs->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FStops.size())) return;
    const TQMVTabStop& t = FStops[static_cast<size_t>(i)];
    edPosition->SetText(lbTabs->Items[static_cast<size_t>(i)]);
    rgAlignment->SetItemIndex(t.Alignment >= atsaLeft && t.Alignment <= atsaNum ? t.Alignment - 1 : -1);
    rgLeader->SetItemIndex(t.Leader <= atslUnderscore ? t.Leader : -1);
  };
  rgAlignment->OnClick = [this](tk::TComponent*) {
    const int i = lbTabs->ItemIndex();
    // With no row selected, a click changes no stop; the choice just waits for the next use of
    // "Set".
    if (i < 0 || i >= static_cast<int>(FStops.size()) || rgAlignment->ItemIndex() < 0) return;
    FStops[static_cast<size_t>(i)].Alignment = static_cast<TQMVTabStopAlignment>(rgAlignment->ItemIndex() + 1);
    FChanged = true;
  };
  rgLeader->OnClick = [this](tk::TComponent*) {
    const int i = lbTabs->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FStops.size()) || rgLeader->ItemIndex() < 0) return;
    FStops[static_cast<size_t>(i)].Leader = static_cast<TQMVTabStopLeader>(rgLeader->ItemIndex());
    FChanged = true;
  };
  btnSet->OnClick = [this](tk::TComponent*) {
    if (!FOptions || Trim(edPosition->Text()).empty()) return;
    const double pt = FOptions->UnitStrToVal(edPosition->Text());
    // Accepts positions above 0 and below 10000 points. Written as a negated range, the test also
    // turns away a value that is not a number. Refused input leaves the list as it is, without a
    // message.
    if (!(pt > 0 && pt < QMVTabPositionMax) || FStops.size() >= QMVTabListMax) return;
    // A stop at nearly the same position blocks the new one. To change the alignment or leader of
    // an existing stop, its row is selected and the groups are used.
    for (const TQMVTabStop& t : FStops)
      if (std::abs(t.Position - pt) < QMVTabStopEpsilon) return;
    // A new stop takes the alignment and leader chosen below (left and none
    // when nothing is chosen).
    TQMVTabStop t;
    t.Position = pt;
    if (rgAlignment->ItemIndex() >= 0) t.Alignment = static_cast<TQMVTabStopAlignment>(rgAlignment->ItemIndex() + 1);
    if (rgLeader->ItemIndex() >= 0) t.Leader = static_cast<TQMVTabStopLeader>(rgLeader->ItemIndex());
    FStops.push_back(t);
    FChanged = true;
    Relist();
    // Relist has sorted the stops and dropped the selection, so the new row must be searched for.
    // Exact comparison works here because the position was stored unchanged from pt.
    for (size_t k = 0; k < FStops.size(); ++k)
      if (FStops[k].Position == pt) lbTabs->SetItemIndex(static_cast<int>(k));
  };
  btnClear->OnClick = [this](tk::TComponent*) {
    const int i = lbTabs->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FStops.size())) return;
    FStops.erase(FStops.begin() + i);
    FChanged = true;
    Relist();
  };
  btnClearAll->OnClick = [this](tk::TComponent*) {
    edPosition->SetText(u"");
    // Clearing an already empty list is no change, so OK would then leave the paragraphs alone.
    if (!FStops.empty()) FChanged = true;
    FStops.clear();
    Relist();
  };
}

// Needs FOptions, which Execute sets before the list is first built.
UString TfrmQMVTabs::PositionText(double APt) const { return FOptions->ValToUnitStr(APt, true); }

void TfrmQMVTabs::Relist() {
  // Sorts FStops itself and not just the texts, which keeps rows and stops at the same indexes.
  // The old row number may now mean another stop, so the selection is dropped below.
  std::stable_sort(FStops.begin(), FStops.end(),
                   [](const TQMVTabStop& A, const TQMVTabStop& B) { return A.Position < B.Position; });
  lbTabs->Items.clear();
  for (const TQMVTabStop& t : FStops) lbTabs->Items.push_back(PositionText(t.Position));
  lbTabs->SetItemIndex(-1);
  lbTabs->Invalidate();
}

void TfrmQMVTabs::Fill() {
  // Starts with copies of the first paragraph's stops and strikes out those that are absent from
  // the tab lists of later paragraphs. With 36, 72 and 108 in the first, 36 and 108 in the second
  // and 108 in the third, only 108 is left to show.
  FStops.clear();
  if (const TQMVTabStops* first = FPara1->TabStops())
    for (int i = 0; i < first->Count() && FStops.size() < QMVTabListMax; ++i) {
      TQMVTabStop t;
      t.Assign(*first->GetItems(i));
      FStops.push_back(t);
    }
  bool later = false;
  EachPara(FPara1, FPara2, [&](TQMVLogPara& p) {
    // The first paragraph supplied the list, so the walk passes over it.
    if (!later) {
      later = true;
      return;
    }
    const TQMVTabStops* own = p.TabStops();
    if (!own) return;
    // Equal decides what counts as the same stop, here and again in Save; the two must agree, or
    // Save would not recognise the stops that were shown.
    std::erase_if(FStops, [own](const TQMVTabStop& t) {
      for (int k = 0; k < own->Count(); ++k)
        if (own->GetItems(k)->Equal(t)) return false;
      return true;
    });
  });
  Relist();
}

bool TfrmQMVTabs::Execute(TQMVSysOptions& AOptions, TQMVDOP& ADOP, TQMVSelections& ASelections) {
  FOptions = &AOptions;
  AffectedParas(ASelections, FPara1, FPara2);
  if (!FPara1) return false;
  edDefault->SetText(AOptions.ValToUnitStr(ADOP.GetTabWidth(), true));
  // Read back from the edit, so that the comparison after OK notices typing only. An untouched
  // text then does not replace the exact tab width by its rounded form.
  const UString defaultShown = edDefault->Text();
  edPosition->SetText(u"");
  rgAlignment->SetItemIndex(-1);
  rgLeader->SetItemIndex(-1);
  FChanged = false;
  Fill();
  // Copied before the form is shown, because the buttons change FStops while Save still needs to
  // know what was listed at the start.
  FShownStops = FStops;
  if (ShowModal() != tk::mrOk) return false;
  if (edDefault->Text() != defaultShown) ADOP.SetTabWidth(AOptions.UnitStrToVal(edDefault->Text()));
  Save();
  return true;
}

void TfrmQMVTabs::Save() {
  // Without a change the paragraphs keep their tab lists untouched instead of having them rebuilt.
  if (!FChanged) return;
  // The shown stops were those all affected paragraphs share: each paragraph
  // drops those and takes the listed ones; its other stops stay.
  EachPara(FPara1, FPara2, [this](TQMVLogPara& p) {
    // Holds copies, made before RemoveTabStops, since own points at the list which that call is
    // about to drop.
    std::vector<TQMVTabStop> keep;
    if (const TQMVTabStops* own = p.TabStops())
      for (int k = 0; k < own->Count(); ++k) {
        const TQMVTabStop& t = *own->GetItems(k);
        const bool shown = std::any_of(FShownStops.begin(), FShownStops.end(),
                                       [&](const TQMVTabStop& s) { return s.Equal(t); });
        if (!shown) keep.push_back(t);
      }
    p.RemoveTabStops();
    // A listed position replaces a kept stop there.
    std::erase_if(keep, [this](const TQMVTabStop& t) {
      // Say one paragraph has 72 and 144, another 72 and 200, so 72 is shown, and the user clears
      // it and sets 144. The first keeps 144, which the listed 144 then replaces; the second ends
      // with 144 and 200.
      return std::any_of(FStops.begin(), FStops.end(), [&](const TQMVTabStop& s) {
        return std::abs(s.Position - t.Position) < QMVTabStopEpsilon;
      });
    });
    // With nothing to store, no new list is created for the paragraph.
    if (keep.empty() && FStops.empty()) return;
    TQMVTabStops* list = p.AddTabStops();
    for (const std::vector<TQMVTabStop>* from : {&FStops, &keep})
      for (const TQMVTabStop& t : *from) list->Add(t.Position, t.Alignment, t.Leader);
  });
}

}  // namespace qmv
