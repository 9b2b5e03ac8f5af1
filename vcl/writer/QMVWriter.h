#pragma once
// TQMVWriter: the word-processor control. It adds no editing of its own:
// keys become engine commands (KeyToCommand), characters go to the
// engine's KeyPress, mouse events to its MouseCommand. Its own work is the
// glue: the caret, the scroll bars and automatic scrolling while a
// selection is dragged outside the page area, the wheel, the buffer of the
// last typed characters, emoticons, and binding an action list.
//
// Design:
// - The engine (TQMVEditorImp) is made at construction (never in the form
//   designer) and owns its main document; the control owns the engine, the
//   options, the error list and the scroll-bar models.
// - A load reads into a fresh document inside the engine and swaps on
//   success, so the control never empties itself before a load: a file
//   that fails to load leaves the document, the undo log and Filename.
// - The caret is made by its first placement and only hidden when the
//   focus goes, so it comes back where it was.
// - The view half (mouse, scrolling, sizes) is in QMVWriterView.cpp, the
//   rulers in QMVWriterRulers.cpp, the form-field list in QMVWriterList.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/QMVErrors.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVSysOptions.h"
#include "vcl/controls/QMVControlVCL.h"
#include "vcl/controls/QMVPlatformVcl.h"
#include "vcl/editor/QMVEditor.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVRuler.h"
#include "vcl/writer/QMVActionListBase.h"

namespace qmv {

class TQMVWriter;
class TQMVHyperlink;

// The control's engine: shapes come from the preset table.
class TQMVEditorImp : public TQMVEditor {
 public:
  TQMVEditorImp(TQMVWriter* AOwner, TQMVErrorManager* AErrors, TQMVGDI* AGDI, TQMVSysOptions* ASysOptions,
                TQMVArea* AScrArea, TQMVLogDocEditor* AMainDoc);
  TQMVWriter* Owner() const { return FOwner; }
  // Preset shape number AIndex into APara (null outside the table).
  TQMVGraphicObj* InsertShape(TQMVLogPara* APara, int32_t AIndex) override;
  // A fresh document with the default styles in place of the main one.
  void ResetDocument();
  // Paints the pages into the surface when they are marked for it, without
  // announcing a screen paint.
  void PaintPagesQuiet() { PaintPages(false); }

 private:
  TQMVWriter* FOwner;
};

class TQMVComplexFieldList;

// The drop-down list of a form field (its values are the items). A
// mouse-up or the release of Escape closes it through a posted call; the
// control commits the choice when it closes the list.
class TQMVListBox : public tk::TListBox {
 public:
  TQMVListBox(tk::TComponent* AOwner, TQMVWriter& AWriter, TQMVComplexFieldList& AList);
  TQMVComplexFieldList& List() const { return *FList; }
  void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void KeyUp(uint16_t& Key, tk::TShiftState Shift) override;

 private:
  void PostRelease();
  TQMVWriter& FWriter;
  TQMVComplexFieldList* FList;
};

// The event of OnExternalCommand: the control is the sender.
using TQMVWriterCommandEvent = std::function<void(tk::TComponent* ASender, TQMVCommand ACommand, bool& AResult)>;

class TQMVWriter : public TQMVControlEditVCL {
 public:
  // Auto-scroll tick, wheel step and typed-character buffer length.
  static constexpr int AutoScrollMs = 100;
  static constexpr int WheelStepPx = 25;
  static constexpr int LastCharBufLen = 10;

  explicit TQMVWriter(tk::TComponent* AOwner);
  ~TQMVWriter() override;

  // --- document ---
  // A fresh, empty document (one paragraph, default styles); errors and
  // scroll positions cleared.
  void Clear();
  // Engine load; on success Filename is AFilename and the view starts at
  // the top. A failure raises and changes nothing.
  void LoadFromFile(const UString& AFilename);
  // The strings read as HTML.
  void LoadFromStrings(const TStringList& AStrings);
  // Filename does not change.
  void SaveToFile(const UString& AFilename);
  void LoadDictionaries();
  void UpdateOptions();
  // The options' list of spell-checking languages: the dictionaries the
  // checker holds, sorted by name.
  void ListSpellLanguages();
  // Lays the document out again and repaints.
  void Invalidate();
  void RepaintUI();
  void Print() {}
  void GetBookmarks(TStringList& AList);
  // AString replaced as typed by the character -AIndex (AIndex < 0).
  void AddEmoticon(const UString& AString, int32_t AIndex);
  void LoadEmoticons(const UString&) {}
  void InsertEmoticon(int32_t) {}

  // --- properties ---
  TQMVEditorImp* Editor() const { return FEditor.get(); }
  const UString& Filename() const { return FFilename; }
  // Changed since it was loaded, saved or made (the engine's state).
  bool Modified() const;
  void SetModified(bool AValue);
  TQMVActionListBase* QMVActionList() const { return FActionList; }
  void SetQMVActionList(TQMVActionListBase* AValue);
  TQMVSysOptions& SysOptions() { return *FSysOptions; }
  // Copies the values of AValue (the object stays the control's).
  void SetSysOptions(const TQMVSysOptions& AValue);
  UString Password() const;
  void SetPassword(const UString& AValue);
  static UString ComponentVersion() { return u"2.00.53/1.03.18"; }
  void SetComponentVersion(const UString&) {}
  TQMVErrorManager& Errors() { return *FErrors; }
  const UString& LastCharBuf() const { return FLastCharBuf; }
  TQMVScrollBarVcl& VScroll() { return *FVScroll; }
  TQMVScrollBarVcl& HScroll() { return *FHScroll; }
  bool AutoScrolling() const { return FScrollTimer != nullptr; }
  // The open drop-down list of a form field, or null.
  TQMVListBox* ListBox() const { return FListBox; }
  // Commits the open list's choice (only a new one changes the field) and
  // frees the list.
  void CloseListBox();

  // --- events ---
  TQMVWriterCommandEvent OnExternalCommand;
  // After every UI update of the engine (the engine is the sender).
  TQMVEditorEvent OnCaretPosChanged;
  // The document's modified state changed (the engine is the sender).
  TQMVEditorEvent OnModifiedChanged;
  void SetOnHyperlink(std::function<void(TQMVHyperlink*)> AEvent);
  void SetOnPassword(TQMVEditorPasswordEvent AEvent);
  // Written into the engine; the control reads none of them back.
  void SetOnPaintPage(std::function<void(TQMVPhyPage*, TQMVGDI*)> AEvent);
  void SetOnDebug(std::function<void(TQMVEditor*)> AEvent);

  // --- rulers (QMVWriterRulers.cpp) ---
  bool RulersVisible() const { return FHRuler != nullptr; }
  // Shown, the rulers' sizes are the gutters; hidden, the gutters are 0.
  void SetRulersVisible(bool AValue);
  tk::TRuler* HorizRuler() const { return FHRuler; }
  tk::TRuler* VertRuler() const { return FVRuler; }
  // The rulers for APage: the caret's page when null, else the first.
  void SetupRuler(TQMVPhyPage* APage = nullptr);

  // --- view (QMVWriterView.cpp) ---
  void CalcScrollMax();
  void MakeCaretVisible();
  void SetBounds(int X, int Y, int AWidth, int AHeight) override;

 protected:
  bool DoKeyDown(uint16_t Key, tk::TShiftState Shift) override;
  bool DoKeyUp(uint16_t Key, tk::TShiftState Shift) override;
  void DoKeyPress(char16_t Key) override;
  void _MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
  void _MouseMove(tk::TShiftState Shift, int X, int Y) override;
  void _MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
  void DoTheMouseWheel(int Steps) override;
  void BeforeGDIPaint() override;
  void Paint(tk::TCanvas& ACanvas) override;
  // The engine reports what it painted: a paint copies only that.
  bool KeepsPixels() const override { return FEditor != nullptr; }
  bool TakeDamage(std::vector<tk::TRect>& ARects) override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;

  void CreateTheComponent();
  // The caret shown when nothing is selected, hidden otherwise.
  void ShowCaretIfNoSelection();
  void HideCaret();
  bool SelectionEmpty() const;
  void CaretReport(double X, double Y, double H);
  void ExternalCommand(TQMVEditor* ASender, TQMVCommand ACmd, bool& AResult);
  void CaretChanged(TQMVEditor* ASender);
  void VerticalScroll();
  void HorizontalScroll();
  void AutoScrollTick();
  void StopAutoScroll();
  // Emoticon texts that end the typed buffer: replaced in the document;
  // true when one was (the typed character is then not inserted).
  bool ReplaceEmoticon(char16_t AKey);
  void ResetScroll();
  void DropDown(TQMVComplexFieldList* AList, int32_t X, int32_t Y);
  void PlaceRulers();
  void RulerSelect(tk::TRuler& ARuler);
  void DrawGuide(tk::TRuler& ARuler);
  void RulerRelease(tk::TRuler& ARuler);
  // The rulers follow the caret's paragraph and page, and the unit.
  void UpdateRuler();
  void UpdateRulerUnits();

  std::unique_ptr<TQMVSysOptions> FSysOptions;
  std::unique_ptr<TQMVErrorManager> FErrors;
  TQMVLogDocEditor* FMainDoc = nullptr;
  std::unique_ptr<TQMVEditorImp> FEditor;
  std::unique_ptr<TQMVScrollBarVcl> FVScroll, FHScroll;
  std::unique_ptr<TQMVTimer> FScrollTimer;
  // Kept while no engine exists (in the form designer).
  std::function<void(TQMVHyperlink*)> FHyperlinkEvent;
  TQMVEditorPasswordEvent FPasswordEvent;
  UString FPassword;
  int FCurrMouseX = 0, FCurrMouseY = 0;
  tk::TShiftState FCurrMouseShift = 0;
  UString FLastCharBuf;
  struct TEmoticon {
    UString Text;
    int32_t Code;
  };
  std::vector<TEmoticon> FEmoticons;
  UString FFilename;
  TQMVActionListBase* FActionList = nullptr;
  TQMVListBox* FListBox = nullptr;
  tk::TRuler* FHRuler = nullptr;
  tk::TRuler* FVRuler = nullptr;
  // Counts the lists opened: a posted release closes only its own.
  uint32_t FListGeneration = 0;
  friend class TQMVListBox;
};

}  // namespace qmv
