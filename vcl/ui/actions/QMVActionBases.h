#pragma once
// The action kinds of the ready editing interface and the action list that
// binds them to one word-processor control. A command action runs its
// editor command; a toggle's check mark follows the document; a popup
// action fills the list's one shared menu each time before it is shown; a
// colour-dialog action asks for a colour. The list hangs one command
// listener on the control's engine and, after every UI update, refreshes
// the registered actions from the formatting at the caret.

#include <cstdint>
#include <vector>

#include "document/commands/QMVKeys.h"
#include "platform/text/QMVString.h"
#include "toolkit/widgets/QMVImageList.h"
#include "toolkit/widgets/QMVMenus.h"
#include "vcl/ui/actions/QMVActionBase.h"
#include "vcl/writer/QMVActionListBase.h"

namespace qmv {

class TQMVEditor;
class TQMVWriter;
class TQMVActionList;

class TQMVAction : public TQMVActionBase {
 public:
  explicit TQMVAction(tk::TComponent* AOwner);
  int32_t LargeImageIndex = -1;
  // The action's list is a TQMVActionList bound to a writer, and the
  // action is enabled.
  bool CanExecute() const;
  TQMVWriter* GetQMVWriter() const;
  TQMVEditor* Editor() const;
  TQMVActionList* QMVList() const;
  // Nothing happens (false) unless CanExecute holds; then AutoCheck flips
  // the check mark and the kind's own work runs (DoExecute).
  bool Execute() override;

 protected:
  virtual bool DoExecute() { return true; }
};

class TQMVActionCmd : public TQMVAction {
 public:
  TQMVActionCmd(tk::TComponent* AOwner, const UString& ACaption = UString(), TQMVCommand ACommand = qmcNone);
  TQMVCommand FCommand = qmcNone;
  virtual void SetValue(double) {}
  virtual void SetValue(int32_t) {}
  virtual void SetValue(const UString&) {}

 protected:
  // Runs FCommand through the engine's CommandUI; false for qmcNone.
  bool DoExecute() override;
};

// Registers for refresh when loaded (bound) and leaves the list's refresh
// set before it goes.
class TQMVActionCmdToggle : public TQMVActionCmd {
 public:
  using TQMVActionCmd::TQMVActionCmd;
  ~TQMVActionCmdToggle() override;
  void Loaded() override;
};

class TQMVActionCmdPopup : public TQMVActionCmd {
 public:
  using TQMVActionCmd::TQMVActionCmd;
  tk::TComponent* HasObject(const std::type_info& AClass) override;
  // Takes the list's shared menu and empties it; each kind then adds its
  // items. Prepare again before every showing.
  void Prepare() override;
  tk::TPopupMenu* FPop = nullptr;
  bool FAutoCheck = false;
  // The click of every item added: the item's index is the value sent.
  virtual void MenuItemExecuted(tk::TComponent* Sender);

 protected:
  tk::TMenuItem* AddMenuItem(const UString& ACaption, bool AChecked = false);
  // Index of Sender in the shared menu, -1 when it is no longer there.
  int MenuIndex(tk::TComponent* Sender) const;
};

class TQMVActionColorDialog : public TQMVActionCmd {
 public:
  using TQMVActionCmd::TQMVActionCmd;

 protected:
  // The colour dialog; on OK the command with the colour (0xRRGGBB, or
  // automatic as 0xFF000000).
  bool DoExecute() override;
};

class TQMVActionList : public TQMVActionListBase {
 public:
  explicit TQMVActionList(tk::TComponent* AOwner);
  ~TQMVActionList() override;

  // Raises "Object is not TQMVWriter" for anything but a writer or null,
  // keeping the binding. Rebinding takes only this list's own listener off
  // the old engine.
  void SetQMVWriter(tk::TComponent* AObject) override;
  // The bound writer; null once it is gone (a writer freed first need not
  // tell the list: free-notification links are shared both ways, and the
  // writer drops its own when it lets the list go).
  TQMVWriter* QMVWriter() const;

  // The actions refreshed after every UI update, in order, each once. (The
  // names hide TComponent's ownership calls on purpose: a list does not own
  // what it refreshes.)
  void AddComponent(TQMVAction* AAction);
  void RemoveComponent(TQMVAction* AAction);
  const std::vector<TQMVAction*>& RefreshedActions() const { return FComponents; }
  // The listener: refreshes from the caret's formatting (the command is
  // ignored, AHandled left as it is).
  void DoQMVCommand(TQMVEditor* ASender, TQMVCommand ACmd, bool& AHandled);

  tk::TImageList* SmallImages = nullptr;
  tk::TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(tk::TImageList* AValue);
  tk::TPopupMenu* Popup() const { return FPopup; }
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;

 private:
  void Unhook();
  TQMVWriter* FQMVWriter = nullptr;
  std::vector<TQMVAction*> FComponents;
  tk::TImageList* FLargeImages = nullptr;
  tk::TPopupMenu* FPopup = nullptr;
  TQMVEditor* FHookedEditor = nullptr;
  int32_t FListenerToken = 0;
};

}  // namespace qmv
