#pragma once
// TQMVEditor: the editor engine between one document and one drawing
// surface. The control hands it typed characters, commands and mouse events;
// the actions send it commands and ask for command values. Each command runs
// against the focus document (the main document or one of its headers,
// footers, note areas and text boxes) inside a bracket; when the outermost
// bracket closes, the view is refreshed once: pagination of what is dirty,
// the pages in the scroll area, painting into the surface, the caret report
// and the command listeners.
//
// Design:
// - The bracket is an RAII guard (TCommandScope): a command that raises
//   still closes it, so the nesting count never stays raised.
// - Undo: each editing command at the outermost level is one step of the
//   edit recorder (QMVEditRecorder.h), which records what the log needs to
//   take it back or clears the log for edits it cannot take back.
// - Loads read into a new document and take it only on success, so a failed
//   load keeps the document, the undo log and the file name.
// - Headless: no toolkit, no timers; the host drives it by calls.
// - Commands in QMVEditorCommands.cpp and QMVEditorValues.cpp, files in
//   QMVEditorFiles.cpp, the debug dumps in QMVEditorDump.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "document/commands/QMVKeys.h"
#include "document/commands/QMVMacros.h"
#include "document/positions/QMVLogPos.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVDefs.h"
#include "foundation/QMVErrors.h"
#include "pdf/QMVWritePDF.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogPara;
class TQMVLogParas;
class TQMVTable;
class TQMVDocCommands;
class TQMVUndo;
class TQMVEditRecorder;
class TQMVSpellChecker;
class TQMVGDI;
class TQMVSysOptions;
class TQMVPaginatorDoc;
class TQMVCaretRowEditor;
class TQMVPaintDoc;
class TQMVGraphicObj;
class TQMVHyperlink;
class TQMVPhyPages;
class TQMVPhyPage;
class TQMVCharRun;
class TQMVMouseResponder;
class TQMVDefaultMouseResponder;
class TQMVGraphicEditor;
class TQMVLogPhyPosition;

class TQMVEditor;

// The engine's request to its host, and the signature of command listeners.
using TQMVExternalCommandEvent = std::function<void(TQMVEditor* ASender, TQMVCommand ACommand, bool& AResult)>;
using TQMVEditorEvent = std::function<void(TQMVEditor* ASender)>;
using TWinCaretEvent = std::function<void(double X, double Y, double H)>;
using TQMVEditorPasswordEvent = std::function<void(TQMVEditor* ASender, UString& APassword)>;

class TQMVEditor {
 public:
  // AGDI, ASysOptions and AScrArea are not owned and must outlive the
  // engine. A null AMainDoc makes a document the engine owns; a document
  // handed in stays the host's (and gains a paragraph only when empty).
  TQMVEditor(TQMVErrorManager* AErrors, TQMVGDI* AGDI, TQMVSysOptions* ASysOptions, TQMVArea* AScrArea,
             TQMVLogDocEditor* AMainDoc = nullptr);
  virtual ~TQMVEditor();
  TQMVEditor(const TQMVEditor&) = delete;
  TQMVEditor& operator=(const TQMVEditor&) = delete;

  // Slot 0: the control builds shapes; the engine has none.
  virtual TQMVGraphicObj* InsertShape(TQMVLogPara* APara, int32_t AShapeId);
  // Slot 1: measures the caret's row, puts the caret at the remembered x
  // after a vertical move (a selection follows at the end the move
  // extended) and reports the caret geometry (OnCaret, LastCaret).
  virtual void CaretPosChanged();
  // The caret as last reported, in surface pixels: x, the bottom of its row
  // and its height; Valid false before a report (no paragraph or no page).
  struct TCaretBox {
    double X = 0, Y = 0, H = 0;
    bool Valid = false;
  };
  const TCaretBox& LastCaret() const { return FCaret; }

  // Empties the undo log, the macro and the last caret position.
  void Clear();

  // --- refreshing ---
  void BeginUpdate();
  // Paginates and paints; does not run UpdateUI.
  void EndUpdate();
  void UpdateUI();
  void Invalidate();
  void RepaintUI();
  void CalcArea();
  // The rectangles of the surface painted since ClearDamage (surface
  // pixels): after an edit of text only the rows that changed and the
  // caret's old and new boxes, else the whole screen area. A host copies
  // these to the screen when OnPaintScreen tells it of a paint.
  const std::vector<TQMVRectF>& Damage() const;
  void ClearDamage();
  bool IsUpdating() const { return FIsUpdating; }
  int32_t ActiveCommandCount() const { return FActiveCommandCount; }

  // --- state ---
  TQMVLogDocEditor* MainDoc() const { return FMainDoc; }
  TQMVLogDocEditor* FocusDoc() const { return FFocusDoc; }
  void SetFocusDoc(TQMVLogDocEditor* ADoc);
  TQMVGDI* GDI() const { return FGDI; }
  TQMVUndo& Undo() const { return *FUndo; }
  TQMVEditRecorder& Recorder() const { return *FRecorder; }
  TQMVMacro& Macro() const { return *FMacro; }
  TQMVSpellChecker& SpellChecker() const { return *FSpellChecker; }
  TQMVPaintDoc& PaintDoc() const { return *FPaintDoc; }
  TQMVPaginatorDoc& Paginator() const { return *FPaginator; }
  TQMVCaretRowEditor& CaretRow() const { return *FCaretRow; }
  // The command layer of the focus document.
  TQMVDocCommands& Cmds();
  TQMVDocCommands& CmdsOf(TQMVLogDocEditor& ADoc);
  const UString& Filename() const;
  TQMVClientArea& Area() const;
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool AValue);
  const UString& Password() const { return FPassword; }
  void SetPassword(const UString& AValue);
  int32_t ScrollX() const { return FScrollX; }
  int32_t ScrollY() const { return FScrollY; }
  // New scroll offsets: the pages are laid out for them and marked for
  // painting; no refresh of its own (the host paints with RepaintUI).
  void SetScroll(int32_t X, int32_t Y);
  double Zoom() const;
  // The edited graphic, else the selections' only graphic, or null.
  TQMVGraphicObj* SelectedGraphic() const;
  bool IsEditingGraphic() const { return FGrEditor != nullptr; }
  // The graphic editor while a graphic is edited, else null.
  TQMVGraphicEditor* GrEditor() const { return FGrEditor.get(); }
  double FocusDocTopY() const { return 0.0; }
  // The main document changed since it was loaded, saved or made.
  bool Modified() const;
  // What the host sets by hand (a save of its own): false makes the
  // current state the saved one.
  void SetModified(bool AValue);
  TQMVCommand PendingCommand() const { return FPendingCommand; }

  // --- events ---
  TWinCaretEvent OnCaret;
  TQMVEditorEvent OnPaintScreen;
  TQMVExternalCommandEvent OnExtCommand;
  TQMVEditorEvent OnCaretPosChanged;
  TQMVEditorEvent OnAfterRead;
  TQMVEditorPasswordEvent OnPassword;
  // The main document's modified state changed (Modified()).
  TQMVEditorEvent OnModifiedChanged;
  std::function<void(TQMVHyperlink* AHyperlink)> OnHyperlink;
  // Held for the host; the engine fires neither.
  std::function<void(TQMVPhyPage* APage, TQMVGDI* AGDI)> OnPaintPage;
  std::function<void(TQMVEditor* ASender)> OnDebug;
  // A drop-down form field was clicked: its list (a TQMVComplexFieldList)
  // as the sender and the field's bottom-left corner in surface pixels.
  TQMVPositionEvent OnDropDown;

  // --- listeners: called with qmcFormat at the end of every UpdateUI ---
  // Returns a token for RemoveCmdListener; duplicates allowed, order kept.
  int32_t AddCmdListener(TQMVExternalCommandEvent AListener);
  // Removes the listener of AToken alone; nothing for an unknown token.
  void RemoveCmdListener(int32_t AToken);
  void ClearCmdListener();

  // --- surface swapping (printing and export through the engine) ---
  // Raises "Temp GDI is not Nil" while a surface is saved.
  void SaveGDI(TQMVGDI* ANewGDI);
  // Raises "Temp GDI is Nil" without a saved surface.
  void RestoreGDI();
  void SaveArea(int32_t ANewWidth, int32_t ANewHeight, TQMVGDI* AGDI);
  void RestoreArea();

  // --- typing, macros, graphics ---
  void KeyPress(char16_t AKey);
  void PlayMacro();
  void InsertGraphic(const UString& AFilename);
  // Takes a floating graphic out of its paragraph (the engine keeps the
  // object until it goes); marks the document for layout.
  void DeleteGraphic(TQMVGraphicObj* AGraphic);

  // --- commands (QMVEditorCommands.cpp) ---
  void CommandUI(TQMVCommand ACmd);
  void CommandUI(TQMVCommand ACmd, TStream* AValue);
  void CommandUI(TQMVCommand ACmd, int32_t AValue);
  void CommandUI(TQMVCommand ACmd, uint32_t AValue) { CommandUI(ACmd, static_cast<int32_t>(AValue)); }
  void CommandUI(TQMVCommand ACmd, double AValue);
  void CommandUI(TQMVCommand ACmd, bool AValue);
  void CommandUI(TQMVCommand ACmd, int32_t AV1, int32_t AV2);
  void CommandUI(TQMVCommand ACmd, const UString& AText);
  void CommandUI(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos);
  void CommandUI(TQMVCommand ACmd, const TQMVLogPos& APos);
  void CommandUI(TQMVCommand ACmd, const TQMVLogSelection& ASelection);
  // An edit the command vocabulary has no entry for (the find and replace
  // dialog's replacements): ADo runs as ACmd in the bracket, as one undo
  // step, and the view refreshes.
  void EditUI(TQMVCommand ACmd, const std::function<void()>& ADo);
  // (QMVEditorMouse.cpp) A left-button press places the caret (a double
  // click selects the word), moving the focus to the document under the
  // point; qmcSelectToXY extends the selection to the point. Moves and
  // releases belong to the responders; other buttons change nothing.
  void MouseCommand(TQMVCommand ACmd, int32_t X, int32_t Y, TShiftState AShift);
  // (QMVEditorResponders.cpp) The responder that sees each mouse event
  // first (the graphic editor while one lives, else the default one), and
  // the cursor id it names for the last move.
  TQMVMouseResponder& MouseResponder() const;
  TQMVDefaultMouseResponder& DefaultResponder() const;
  int32_t MouseCursor() const;
  // A hyperlink clicked: a bookmark moves the caret, a URL goes to
  // OnHyperlink and nowhere else.
  void ClickHLink(TQMVHyperlink* AHyperlink);
  // The release of a shape-placing click: the shape at the click point.
  void MouseResponderMouseUp(void* ASender);

  // --- hit tests (QMVEditorMouse.cpp), all in surface pixels ---
  // The document under the point and its page: a header, then a footer,
  // the notes area, a text box, else the body; null outside every page.
  TQMVLogDocEditor* XYToDocAndPage(int32_t X, int32_t Y, TQMVPhyPage*& APage);
  TQMVLogDocEditor* XYToDoc(int32_t X, int32_t Y);
  // The focus document's page under the point.
  bool XYToFocusPage(int32_t X, int32_t Y, TQMVPhyPage*& APage);
  // The text position under the point on APage of ADoc.
  bool XYToLogPos(TQMVLogDocEditor* ADoc, TQMVPhyPage* APage, double X, double Y, TQMVLogPhyPosition& APos);
  // The focus document's run (hyperlink) under the point, or null.
  TQMVCharRun* FindCharRun(int32_t X, int32_t Y);
  TQMVHyperlink* FindHyperlink(int32_t X, int32_t Y);
  // The header (footer) a page uses, placed on it; none in web layout.
  TQMVLogDocEditor* GetHeader(int32_t APageIndex);
  TQMVLogDocEditor* GetFooter(int32_t APageIndex);
  // The header or footer of the page whose own page holds the point.
  TQMVLogDocEditor* GetHeaderFooter(int32_t APageIndex, int32_t X, int32_t Y, TQMVPhyPage*& APage);
  // The silent path: no bracket, refresh, macro or undo.
  void Command(TQMVCommand ACmd);
  void Command(TQMVCommand ACmd, const UString& AText);
  void Command(TQMVCommand ACmd, const TQMVLogSelection& ASelection);
  void Command(TQMVCommand ACmd, const TQMVLogPos& APos);
  void Command(TQMVCommand ACmd, int32_t AV1, int32_t AV2);
  void Command(TQMVCommand ACmd, TStream* AValue);
  void Command(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos);
  void Command(TQMVCommand ACmd, int32_t AValue);
  void Command(TQMVCommand ACmd, double AValue);
  void Command(TQMVCommand ACmd, bool AValue);
  void Command(TQMVCommand ACmd, int32_t AIndex, double AValue);
  void CommandUILive(TQMVCommand ACmd, double AValue);
  // (QMVEditorValues.cpp) True when the query knows ACmd; AValue the value.
  bool CmdFormatValue(TQMVCommand ACmd, bool& AValue);
  bool CmdFormatValue(TQMVCommand ACmd, double& AValue);
  bool CmdFormatValue(TQMVCommand ACmd, int32_t& AValue);
  bool CmdFormatValue(TQMVCommand ACmd, UString& AValue);

  // --- files (QMVEditorFiles.cpp) ---
  void LoadFromFile(const UString& AFilename);
  // A DOCX package, plain or password-protected.
  void LoadFromStream(TStream& AStream);
  void LoadFromStreamRTF(TStream& AStream);
  void LoadFromStreamHTML(TStream& AStream);
  void LoadFromStrings(const TStringList& AStrings);
  // AExport false also makes AFilename the document's name (on success).
  void SaveToFile(const UString& AFilename, bool AExport = false);
  void SaveToStream(TStream& AStream);
  void SaveToStreamRTF(TStream& AStream);
  void SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                     const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions);

  // --- debug dumps (QMVEditorDump.cpp); each appends lines ---
  void DEBUG_DumpCharRuns(TStringList& ALines);
  void DEBUG_DumpParas(TStringList& ALines);
  void DEBUG_DumpParas(TQMVLogParas& AParas, int32_t& AIndent, TStringList& ALines);
  void DEBUG_DumpPara(TQMVLogPara& APara, int32_t& AIndent, TStringList& ALines);
  void DEBUG_DumpTable(TQMVTable& ATable, int32_t& AIndent, TStringList& ALines);
  void DEBUG_DumpPages(TStringList& ALines, bool ADumpRows);
  void DEBUG_DumpSEPs(TStringList& ALines);
  void DEBUG_DumpRows(TStringList& ALines);

  // --- counters, for tests and "wordloom dev engine" ---
  struct TCounters {
    int32_t UpdateUI = 0;   // refreshes that ran (not only asked for)
    int32_t Paginate = 0;   // pagination runs
    int32_t Paint = 0;      // paints of the pages
    int32_t PaintScreen = 0;  // OnPaintScreen calls
  };
  const TCounters& Counters() const { return FCounters; }
  void ResetCounters();
  // The pagination work since the counters were reset, and that of a full
  // run of the main document as it stands now (which it then runs).
  uint64_t PaginationWork() const;
  uint64_t FullPaginationWork();

 protected:
  // The bracket of one command entry.
  class TCommandScope {
   public:
    explicit TCommandScope(TQMVEditor& AEditor);
    ~TCommandScope();
    // Closes the bracket early (the word spell check); once only.
    void Close();
    TCommandScope(const TCommandScope&) = delete;
    TCommandScope& operator=(const TCommandScope&) = delete;

   private:
    TQMVEditor& FEditor;
    bool FOpen = true;
  };

  // The main document at its section's text width plus one point.
  void PaginateAll();
  // The pages in the scroll area; with the notes focused, their page too.
  void CalcPagesScroll();
  void PaintPages(bool APaintScreen);
  // Puts the notes document's page on the notes area of the page holding
  // the main caret and confines editing to that page's notes; nothing while
  // the main caret is on no laid-out page.
  void SetFootnotesPage();
  // The main document's page-up and page-down targets: APos moves by rows
  // until one screen height is covered or no row is left.
  void DocPhyPosition(TQMVPhyPages& APages, uint8_t APosType, TQMVLogPhyPosition& APos);
  // After a vertical move: the end of the last selection that stood at
  // ABefore (the caret before the remembered x was restored) follows the caret.
  void FollowSelection(const TQMVLogPos& ABefore);
  void DoMouseDown(int32_t X, int32_t Y, bool ADouble);
  // The main caret to the reference of APage's first note.
  void MainCaretToFirstNote(TQMVPhyPage& APage);
  void DoMouseMove(int32_t X, int32_t Y);
  // A click on a field, link or handle area of APage (not a table's own).
  bool ClickHitArea(TQMVPhyPage& APage, int32_t X, int32_t Y);
  void MakeResponders();
  // The mouse feedback over the page's painting: the dashed line of a
  // border drag in progress, or the selection frame and grips of the
  // edited graphic (which first re-reads the box the painting laid out,
  // unless a gesture holds the mouse).
  void PaintSizeLine();
  // A graphic editor on a valid graphic of the focus document, which
  // selects it; callers clear the previous one first.
  void CreateGrEditor(TQMVGraphicObj* AGraphic, bool ACanDrag);
  // Frees the graphic editor: the default responder is current again.
  void ClearGrEditor();
  // A graphic the selections hold, on a laid-out page, gets an editor.
  void CheckSelGraphic();
  // After a graphic was moved by its body: a graphic placed relative to a
  // paragraph goes to the paragraph under the release point (unless its
  // anchor is locked), keeping its place on the page.
  void ReanchorGraphic(int32_t X, int32_t Y);
  void DoUndo();
  // The main document's modified flag, OnModifiedChanged when it changes.
  void MarkModified(bool AValue);
  // The current state is the saved one: not modified, and an undo back to
  // this step of this log is not modified either.
  void MarkSaved();
  // Runs ADo as one editing step when no step is under way (nested entries
  // run inside the outer one's).
  void Edit(TQMVCommand ACmd, const std::function<void()>& ADo, const UString* AText = nullptr);
  void BeforeCommandFormat(TQMVCommand ACmd);
  void Ext(TQMVCommand ACmd);
  void Ext(TQMVCommand ACmd, bool& AResult);
  void DispatchCommand(TQMVCommand ACmd);
  void DoControl(TQMVCommand ACmd);
  void DoMove(TQMVCommand ACmd, const std::function<void()>& AMove);
  void FindNext();
  void SpellCheckWords(TCommandScope& AScope);
  void InsertFootnote();
  void SetZoom(double AValue);
  // The paragraph list's resolutions from the surface.
  void ApplyResolution();
  void CheckParaChanged(const TQMVLogPara* ABefore);
  void Reload(std::unique_ptr<TQMVLogDocEditor> ADoc);
  std::unique_ptr<TQMVLogDocEditor> NewDocument() const;
  void ReadFile(TStream& AStream, TQMVFileType AType, const UString& AFileName);

  TQMVErrorManager* FErrors;
  TQMVLogDocEditor* FMainDoc = nullptr;
  std::unique_ptr<TQMVLogDocEditor> FOwnedDoc;
  TQMVLogDocEditor* FFocusDoc = nullptr;
  TQMVSysOptions* FSysOptions;
  bool FShowMargins = false;
  std::unique_ptr<TQMVUndo> FUndo;
  std::unique_ptr<TQMVEditRecorder> FRecorder;
  std::unique_ptr<TQMVSpellChecker> FSpellChecker;
  TQMVGDI* FGDI;
  TQMVGDI* FTempGDI = nullptr;
  TQMVArea* FScrArea;
  int32_t FScrollX = 0, FScrollY = 0;
  std::unique_ptr<TQMVPaginatorDoc> FPaginator;
  std::unique_ptr<TQMVCaretRowEditor> FCaretRow;
  std::unique_ptr<TQMVPaintDoc> FPaintDoc;
  std::unique_ptr<TQMVDefaultMouseResponder> FDefaultResponder;
  std::unique_ptr<TQMVGraphicEditor> FGrEditor;
  std::map<TQMVLogDocEditor*, std::unique_ptr<TQMVDocCommands>> FCommands;
  bool FIsUpdating = false;
  int32_t FActiveCommandCount = 0;
  bool FPendingUpdateUI = false;
  TQMVCommand FPendingCommand = qmcNone;
  bool FDoRestoreX = false;
  // The row measured last (compared, never read: it may be gone).
  const TQMVLogPara* FCaretRowPara = nullptr;
  int32_t FCaretRowIndex = -1;
  TCaretBox FCaret;
  bool FCurrCmdIsMouseMove = false;
  bool FInStep = false;
  // What the edits since the last pagination were: none, only text and
  // breaks of the main document (its pagination may redo only what changed),
  // or anything else.
  enum class TLayoutEdits : uint8_t { None, Text, Other };
  TLayoutEdits FLayoutEdits = TLayoutEdits::None;
  // The pagination before the next paint followed only edits of text: that
  // paint may repaint only what changed. A selection painted, or a size
  // line, makes it paint everything.
  bool FTextOnlyPaint = false;
  bool FSelectionPainted = false;
  uint32_t FCurrShapeId = 0;
  std::unique_ptr<TQMVMacro> FMacro;
  std::vector<std::unique_ptr<TQMVGraphicObj>> FDeletedGraphics;
  TQMVLogPos FLastCaretPos;
  UString FPassword;
  int32_t FSavedSteps = 0, FSavedResets = -1;  // the recorder's steps and resets at the save
  bool FToldModified = false;
  std::vector<std::pair<int32_t, TQMVExternalCommandEvent>> FCommandListeners;
  int32_t FNextListenerToken = 1;
  TCounters FCounters;
};

}  // namespace qmv
