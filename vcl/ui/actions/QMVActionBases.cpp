#include "vcl/ui/actions/QMVActionBases.h"

#include <algorithm>
#include <cmath>

#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVRevision.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "platform/QMVError.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/text/QMVFormat.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/ui/actions/QMVEditActions.h"
#include "vcl/ui/colours/QMVColorPicker.h"
#include "vcl/writer/QMVWriter.h"

namespace qmv {

// ---- TQMVAction ----

TQMVAction::TQMVAction(tk::TComponent* AOwner) : TQMVActionBase(AOwner) {
  // A handler of its own, so the action never counts as unhandled.
  OnExecute = [](tk::TComponent*) {};
}

TQMVActionList* TQMVAction::QMVList() const { return dynamic_cast<TQMVActionList*>(ActionList()); }

TQMVWriter* TQMVAction::GetQMVWriter() const {
  TQMVActionList* L = QMVList();
  return L ? L->QMVWriter() : nullptr;
}

TQMVEditor* TQMVAction::Editor() const {
  TQMVWriter* W = GetQMVWriter();
  return W ? W->Editor() : nullptr;
}

bool TQMVAction::CanExecute() const { return Enabled() && GetQMVWriter() != nullptr; }

bool TQMVAction::Execute() {
  if (!CanExecute()) return false;
  tk::TAction::Execute();
  // The host's handler may have unbound the list or freed the writer.
  if (!CanExecute()) return false;
  return DoExecute();
}

// ---- TQMVActionCmd ----

TQMVActionCmd::TQMVActionCmd(tk::TComponent* AOwner, const UString& ACaption, TQMVCommand ACommand)
    : TQMVAction(AOwner), FCommand(ACommand) {
  SetCaption(ACaption);
}

bool TQMVActionCmd::DoExecute() {
  if (FCommand == qmcNone) return false;
  Editor()->CommandUI(FCommand);
  return true;
}

// ---- TQMVActionCmdToggle ----

TQMVActionCmdToggle::~TQMVActionCmdToggle() {
  if (TQMVActionList* L = QMVList()) L->RemoveComponent(this);
}

void TQMVActionCmdToggle::Loaded() {
  TQMVActionCmd::Loaded();
  if (CanExecute()) QMVList()->AddComponent(this);
}

// ---- TQMVActionCmdPopup ----

tk::TComponent* TQMVActionCmdPopup::HasObject(const std::type_info& AClass) {
  return AClass == typeid(tk::TPopupMenu) ? FPop : nullptr;
}

void TQMVActionCmdPopup::Prepare() {
  TQMVActionCmd::Prepare();
  TQMVActionList* L = QMVList();
  FPop = L ? L->Popup() : nullptr;
  FAutoCheck = false;
  if (!FPop) return;
  tk::TMenuItem& Items = FPop->Items();
  while (Items.Count() > 0) delete Items.Items(Items.Count() - 1);
}

tk::TMenuItem* TQMVActionCmdPopup::AddMenuItem(const UString& ACaption, bool AChecked) {
  if (!FPop) return nullptr;
  // Owned by the menu, so the items go with the list's menu however the
  // actions come and go.
  auto* Item = new tk::TMenuItem(FPop);
  Item->Caption = ACaption;
  Item->Checked = AChecked;
  Item->AutoCheck = FAutoCheck;
  Item->OnClick = [this](tk::TComponent* S) { MenuItemExecuted(S); };
  FPop->Items().Add(Item);
  return Item;
}

int TQMVActionCmdPopup::MenuIndex(tk::TComponent* Sender) const {
  if (!FPop) return -1;
  tk::TMenuItem& Items = FPop->Items();
  for (int i = 0; i < Items.Count(); ++i)
    if (Items.Items(i) == Sender) return i;
  return -1;
}

void TQMVActionCmdPopup::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute()) return;
  const int I = MenuIndex(Sender);
  if (I >= 0) Editor()->CommandUI(FCommand, static_cast<int32_t>(I));
}

// ---- TQMVActionColorDialog ----

bool TQMVActionColorDialog::DoExecute() {
  TfrmQMVColorPicker F(nullptr);
  uint32_t Color = QMVAutoColor;
  if (!F.Execute(Color)) return false;
  Editor()->CommandUI(FCommand, Color);
  return true;
}

// ---- TQMVActionList ----

TQMVActionList::TQMVActionList(tk::TComponent* AOwner) : TQMVActionListBase(AOwner) {
  FPopup = new tk::TPopupMenu(this);
}

TQMVActionList::~TQMVActionList() {
  Unhook();
  // The actions outlive nothing of the list's refresh set.
  FComponents.clear();
}

TQMVWriter* TQMVActionList::QMVWriter() const {
  return FQMVWriter && tk::TComponent::IsLive(FQMVWriter) ? FQMVWriter : nullptr;
}

void TQMVActionList::Unhook() {
  // A writer already gone took its engine and listeners with it.
  if (FHookedEditor && QMVWriter()) FHookedEditor->RemoveCmdListener(FListenerToken);
  // The free-notification link stays: it is shared with the writer's own
  // link to this list (links go both ways), and a stale one only clears a
  // pointer that is already clear.
  FHookedEditor = nullptr;
  FListenerToken = 0;
}

void TQMVActionList::SetQMVWriter(tk::TComponent* AObject) {
  TQMVWriter* W = nullptr;
  if (AObject) {
    W = dynamic_cast<TQMVWriter*>(AObject);
    if (!W) throw EQMVError(u"Object is not TQMVWriter");
  }
  Unhook();
  FQMVWriter = W;
  if (!W) return;
  // Forget a writer that goes before the list.
  W->FreeNotification(this);
  if (Designing()) return;
  FHookedEditor = W->Editor();
  FListenerToken = FHookedEditor->AddCmdListener(
      [this](TQMVEditor* S, TQMVCommand C, bool& H) { DoQMVCommand(S, C, H); });
}

void TQMVActionList::AddComponent(TQMVAction* AAction) {
  RemoveComponent(AAction);
  FComponents.push_back(AAction);
}

void TQMVActionList::RemoveComponent(TQMVAction* AAction) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AAction), FComponents.end());
}

void TQMVActionList::SetLargeImages(tk::TImageList* AValue) {
  if (FLargeImages) FLargeImages->RemoveFreeNotification(this);
  FLargeImages = AValue;
  if (AValue) AValue->FreeNotification(this);
}

void TQMVActionList::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  TQMVActionListBase::Notification(AComponent, Operation);
  if (Operation != tk::opRemove) return;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == SmallImages) SmallImages = nullptr;
  if (AComponent == FQMVWriter) {
    // The engine goes with the writer: its listeners with it.
    FHookedEditor = nullptr;
    FListenerToken = 0;
    FQMVWriter = nullptr;
  }
  if (auto* A = dynamic_cast<TQMVAction*>(AComponent)) RemoveComponent(A);
}

namespace {

// "10.5" for 10.5 pt, "12" for 12 pt: one decimal, shown only when there is one.
UString SizeCaption(double ASize, const TQMVFormatSettings& AFormat) {
  const double R = std::round(ASize * 10.0) / 10.0;
  if (R != std::floor(R)) return Format(u"%.1f", {R}, AFormat);
  return Format(u"%d", {static_cast<int64_t>(R)}, AFormat);
}

// Character values as the text is drawn (style, then direct formatting),
// through the engine's queries: a mixed selection shows none.
void RefreshToggle(TQMVActionCmdToggle& T, TQMVEditor& E, const TQMVPAPX* P, const TQMVLogDocEditor& Main) {
  auto Flag = [&E](TQMVCommand ACmd) {
    bool V = false;
    return E.CmdFormatValue(ACmd, V) && V;
  };
  auto Position = [&E]() {
    int32_t V = 0;
    return E.CmdFormatValue(qmcFormatSubSuperscript, V) ? V : -1;
  };
  switch (T.FCommand) {
    case qmcFormatBold: T.SetChecked(Flag(qmcFormatBold)); break;
    case qmcFormatItalic: T.SetChecked(Flag(qmcFormatItalic)); break;
    case qmcFormatSubscript: T.SetChecked(Position() == qmcssSubscript); break;
    case qmcFormatSuperscript: T.SetChecked(Position() == qmcssSuperscript); break;
    case qmcFormatStrikeThrough: T.SetChecked(Flag(qmcFormatStrikeThrough)); break;
    case qmcFormatParaLeft: if (P) T.SetChecked(P->GetAlignment() == qmptaLeft); break;
    case qmcFormatParaCenter: if (P) T.SetChecked(P->GetAlignment() == qmptaCenter); break;
    case qmcFormatParaRight: if (P) T.SetChecked(P->GetAlignment() == qmptaRight); break;
    case qmcFormatParaJustify: if (P) T.SetChecked(P->GetAlignment() == qmptaJustify); break;
    case qmcRevisionTrackChanges: T.SetChecked(Main.Revision().TrackChanges()); break;
    default: break;
  }
}

}  // namespace

void TQMVActionList::DoQMVCommand(TQMVEditor*, TQMVCommand, bool&) {
  if (!QMVWriter()) return;
  TQMVEditor* E = FQMVWriter->Editor();
  TQMVLogDocEditor* D = E->FocusDoc();
  const TQMVCaretLogPhyPosition& Caret = D->CaretPos();
  const TQMVPAPX* P = Caret.Para() ? Caret.PAPX() : nullptr;
  const TQMVFormatSettings& Fmt = FQMVWriter->SysOptions().FormatSettings();
  // A copy: a caption change may run a host's handler that registers more.
  const std::vector<TQMVAction*> Actions = FComponents;
  for (TQMVAction* A : Actions) {
    if (auto* N = dynamic_cast<TQMVActionFontName*>(A)) {
      UString Name;
      if (Caret.Para()) N->SetCaption(E->CmdFormatValue(qmcFormatFontName, Name) ? Name : UString());
    } else if (auto* S = dynamic_cast<TQMVActionFontSize*>(A)) {
      double Size = 0;
      if (Caret.Para())
        S->SetCaption(E->CmdFormatValue(qmcFormatFontSize, Size) && Size > 0 ? SizeCaption(Size, Fmt) : UString());
    } else if (auto* T = dynamic_cast<TQMVActionCmdToggle*>(A)) {
      RefreshToggle(*T, *E, P, *E->MainDoc());
    }
  }
}

}  // namespace qmv
