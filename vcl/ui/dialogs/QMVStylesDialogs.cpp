// The style-properties and styles forms.
#include "vcl/ui/dialogs/QMVStylesDialogs.h"

#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/text/QMVStringList.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"
#include "vcl/ui/dialogs/QMVFontDialog.h"
#include "vcl/ui/dialogs/QMVParaTabsDialogs.h"

namespace qmv {

// --- Edit Style ---

TfrmQMVStyleProps::TfrmQMVStyleProps(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Edit Style", 348, 491, tk::bsSizeable);
  MinWidth = 190;
  MinHeight = 300;
  memProps = QMVPlace<tk::TMemo>(*this, u"memProps", 8, 8, 332, 380);
  memProps->ReadOnly = true;
  QMVPlaceLabel(*this, u"lblName", u"Name", 8, 398, 100);
  edName = QMVPlace<tk::TEdit>(*this, u"edName", 8, 414, 332, 21);
  edName->SetTabStop(true);
  btnPara = QMVPlaceButton(*this, u"btnPara", u"Paragraph...", 8, 454, tk::mrNone);
  btnChar = QMVPlaceButton(*this, u"btnChar", u"Character...", 89, 454, tk::mrNone);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 184, 454, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 265, 454, tk::mrCancel, false, true);

  // The paragraph dialog works on a copy, and the style's own list is written only after that
  // dialog's OK. The memo is then refilled, as it shows the properties as text and does not follow
  // them by itself.
  btnPara->OnClick = [this](tk::TComponent*) {
    TQMVPAPX* own = FStyle ? FStyle->GetPAPX() : nullptr;
    if (!own) return;
    TQMVPAPX copy(own->GetPAP());
    copy.Assign(own, FStyle->GetStyles());
    TfrmQMVParaProps dlg;
    if (!dlg.Execute(copy)) return;
    own->Assign(&copy, FStyle->GetStyles());
    FillMemo();
  };
  // Same course as for the paragraph properties: copy, edit, and assign back only on OK.
  btnChar->OnClick = [this](tk::TComponent*) {
    TQMVCHPX* own = FStyle ? FStyle->GetCHPX() : nullptr;
    if (!own) return;
    TQMVCHPX copy(own->GetCHP());
    copy.Assign(own, FStyle->GetStyles());
    TfrmSelectFont dlg;
    if (!dlg.Execute(&copy)) return;
    own->Assign(&copy, FStyle->GetStyles());
    FillMemo();
  };
  // Checks and stores the name while the form can still be kept open. Any result but OK closes
  // without a check. On a problem CanClose becomes false and the message is shown, so the user can
  // correct the entry.
  OnCloseQuery = [this](tk::TComponent*, bool& CanClose) {
    if (ModalResult() != tk::mrOk || !FStyle) return;
    const UString name = Trim(edName->Text());
    UString problem;
    if (name.empty()) {
      problem = u"Name is missing";
    } else if (!FEdit || name != FStyle->GetName()) {
      // Names are unique within their kind, in any letter case.
      if (TQMVStyles* all = FStyle->GetStyles())
        for (int i = 0; i < all->Count(); ++i) {
          TQMVStyle* s = all->GetStyle(i);
          // The style itself is excluded, so it cannot collide with its own name. Types are
          // compared too: a paragraph style "Heading" blocks another paragraph style "heading",
          // but not a character style of that name.
          if (s != FStyle && s->Type_() == FStyle->Type_() && LowerCase(s->GetName()) == LowerCase(name)) {
            problem = u"There is already a style with name " + name;
            break;
          }
        }
    }
    if (problem.empty()) {
      FStyle->SetName(name);
      return;
    }
    CanClose = false;
    if (tk::TApplication* app = tk::TApplication::Current()) app->Services().MessageBox(problem, Caption, tk::mbOK);
  };
}

// Lists the properties as debug text under a title for each kind. A paragraph style shows its
// paragraph list first and then, after a blank line, its character list if it has one; a character
// style shows only the latter. FStyle must be set, so Execute assigns it before calling this.
void TfrmQMVStyleProps::FillMemo() {
  std::vector<UString> lines;
  auto add = [&](const UString& Title, const TQMVPropList* L) {
    lines.push_back(Title);
    TStringList debug;
    L->GetDebugList(debug, u"");
    for (int i = 0; i < debug.Count(); ++i) lines.push_back(debug[i]);
  };
  if (FStyle->Type_() == astPara) {
    add(u"PARAGRAPH PROPERTIES", FStyle->GetPAPX());
    if (FStyle->GetCHPX()) {
      lines.push_back(u"");
      add(u"CHARACTER PROPERTIES", FStyle->GetCHPX());
    }
  } else if (FStyle->Type_() == astCharRun && FStyle->GetCHPX()) {
    add(u"CHARACTER PROPERTIES", FStyle->GetCHPX());
  }
  // Gives the memo at least one line, even for a style that has nothing to show.
  if (lines.empty()) lines.push_back(UString());
  memProps->Lines = std::move(lines);
  memProps->Invalidate();
}

// AEdit marks an existing style, whose name cannot be typed over; a new one gets an enabled name
// field. The button for a property kind is enabled only if the style has that list.
bool TfrmQMVStyleProps::Execute(TQMVStyle& AStyle, bool AEdit) {
  FStyle = &AStyle;
  FEdit = AEdit;
  edName->SetText(AStyle.GetName());
  edName->SetEnabled(!AEdit);
  btnPara->SetEnabled(AStyle.Type_() == astPara && AStyle.GetPAPX());
  btnChar->SetEnabled(AStyle.GetCHPX() != nullptr);
  FillMemo();
  return ShowModal() == tk::mrOk;
}

// --- Styles ---

TfrmQMVStyles::TfrmQMVStyles(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Styles", 239, 505, tk::bsSizeable);
  MinWidth = 250;
  MinHeight = 200;
  lbStyles = QMVPlace<tk::TListBox>(*this, u"lbStyles", 8, 8, 223, 450);
  lbStyles->Style = tk::lbOwnerDrawFixed;
  lbStyles->ItemHeight = 20;
  lbStyles->SetTabStop(true);
  // Four buttons share the row, so each is narrowed to 53 after placing. They start 56 apart, at
  // 8, 64, 120 and 176, and the last ends at 229 within the width of 239.
  auto button = [this](const char16_t* Name, const UString& Caption, int X, int Result, bool Def, bool Cancel) {
    tk::TButton* b = QMVPlaceButton(*this, Name, Caption, X, 470, Result, Def, Cancel);
    b->SetBounds(X, 470, 53, 25);
    return b;
  };
  btnEdit = button(u"btnEdit", u"Edit", 8, tk::mrNone, false, false);
  btnNew = button(u"btnNew", u"New", 64, tk::mrNone, false, false);
  btnUse = button(u"btnUse", u"Use", 120, tk::mrOk, true, false);
  btnClose = button(u"btnClose", u"Close", 176, tk::mrCancel, false, true);

  lbStyles->OnClick = [this](tk::TComponent*) {
    const bool on = Selected() != nullptr;
    btnUse->SetEnabled(on);
    btnEdit->SetEnabled(on);
  };
  // The background is painted before the index check, so a row without a style still gets its
  // colour. The name stands on the left and a bold mark on the right: a pilcrow for a paragraph
  // style, a pilcrow with "a" if it also carries character properties, and "a" alone for a
  // character style.
  lbStyles->OnDrawItem = [this](tk::TComponent*, int Index, tk::TRect R, uint32_t State, tk::TCanvas& C) {
    const bool sel = State & tk::odSelected;
    C.Brush.Style = tk::bsSolid;
    C.Brush.Color = sel ? tk::clHighlight : tk::clWindow;
    C.FillRect(R);
    if (Index < 0 || Index >= static_cast<int>(FListed.size())) return;
    const TQMVStyle& s = *FListed[static_cast<size_t>(Index)];
    C.Font.Color = sel ? 0xFFFFFFu : 0x000000u;
    const int w = C.TextWidth(u"i");
    const int y = (R.Bottom - R.Top - C.TextHeight(u"Ag")) / 2;
    C.TextOut(R.Left + w, R.Top + y, s.GetName());
    UString mark;
    if (s.Type_() == astPara)
      mark = s.GetCHPX() && s.GetCHPX()->Count() > 0 ? u"\u00B6a" : u"\u00B6";
    else
      mark = u"a";
    C.Font.Bold = true;
    // The mark is measured after bold was switched on, so its right edge keeps the same margin as
    // the name on the left.
    C.TextOut(R.Right - w - C.TextWidth(mark), R.Top + y, mark);
    C.Font.Bold = false;
  };
  btnEdit->OnClick = [this](tk::TComponent*) {
    TQMVStyle* s = Selected();
    if (!s) return;
    TfrmQMVStyleProps dlg;
    // The list is rebuilt after OK, which also drops the row choice and disables Edit and Use
    // until a row is picked again.
    if (dlg.Execute(*s, true)) Fill();
  };
  btnNew->OnClick = [this](tk::TComponent*) {
    // The new style is edited as a local object, so Cancel leaves the style list as it was. After
    // OK the checked name creates the real entry, and the edited properties are assigned to it.
    TQMVParaStyle made(FStyles);
    TfrmQMVStyleProps dlg;
    if (!dlg.Execute(made, false)) return;
    TQMVParaStyle* s = FStyles->AddPara(made.GetName());
    s->Assign(made, FStyles);
    Fill();
  };
  // Use takes effect here, while the form closes, so the style has been applied by the time
  // Execute returns true. Closing by other means applies nothing.
  OnCloseQuery = [this](tk::TComponent*, bool&) {
    if (ModalResult() != tk::mrOk) return;
    if (TQMVStyle* s = Selected()) Use(*s);
  };
}

TQMVStyle* TfrmQMVStyles::Selected() const {
  const int i = lbStyles->ItemIndex();
  return i >= 0 && i < static_cast<int>(FListed.size()) ? FListed[static_cast<size_t>(i)] : nullptr;
}

// Refills the rows and FListed side by side, since hidden styles and other kinds are left out:
// with styles A, hidden B and C, row 1 is C although its index among the styles is 2. The pointers
// belong to the style list.
void TfrmQMVStyles::Fill() {
  btnUse->SetEnabled(false);
  btnEdit->SetEnabled(false);
  FListed.clear();
  lbStyles->Items.clear();
  for (int i = 0; i < FStyles->Count(); ++i) {
    TQMVStyle* s = FStyles->GetStyle(i);
    if ((s->Type_() != astPara && s->Type_() != astCharRun) || s->GetHidden()) continue;
    FListed.push_back(s);
    lbStyles->Items.push_back(s->GetName());
  }
  lbStyles->SetItemIndex(-1);
  lbStyles->Invalidate();
}

bool TfrmQMVStyles::Execute(TQMVStyles& AStyles, TQMVSelections& ASelections) {
  FStyles = &AStyles;
  FSelections = &ASelections;
  // Both stay null when there is neither a valid selection nor a caret, and a paragraph style then
  // reaches no paragraph.
  FPara1 = FPara2 = nullptr;
  if (ASelections.HasSelection() && ASelections.First()->Valid()) {
    FPara1 = ASelections.FirstPos().Para();
    FPara2 = ASelections.LastPos().Para();
  } else if (ASelections.CaretPos()) {
    FPara1 = FPara2 = ASelections.CaretPos()->Para();
  }
  Fill();
  return ShowModal() == tk::mrOk;
}

// Applies the style according to its kind: a paragraph style to whole paragraphs, a character
// style to the selection or to the run at the caret.
void TfrmQMVStyles::Use(TQMVStyle& AStyle) {
  if (AStyle.Type_() == astPara) {
    for (TQMVLogPara* p = FPara1; p; p = p->NextInParas()) {
      p->PAPX()->SetStyle(&AStyle);
      // The last paragraph is included, because the test comes after the style was set. With only
      // a caret both pointers are equal and the loop runs once.
      if (p == FPara2) break;
    }
    return;
  }
  if (AStyle.Type_() != astCharRun) return;
  if (FSelections->HasSelection()) {
    // The list is created empty and receives nothing but the style, so the formatting passed to
    // the selection carries no other property.
    TQMVCHPX only(nullptr);
    only.SetStyle(static_cast<TQMVCharStyle*>(&AStyle));
    FSelections->Format(&only);
  } else if (FSelections->CaretPos()) {
    // Without a selection the style goes to the run at the caret; if the caret has no run, nothing
    // changes.
    if (TQMVCharRun* run = FSelections->CaretPos()->CharRun())
      run->AddCHPX()->SetStyle(static_cast<TQMVCharStyle*>(&AStyle));
  }
}

}  // namespace qmv
