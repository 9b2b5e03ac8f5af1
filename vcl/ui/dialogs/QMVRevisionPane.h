#pragma once
// "Revision Pane": the one modeless window that lists a document's tracked
// changes, two rows a change (the kind and author, then the changed text or
// properties), selects the chosen change in the document, and accepts or
// rejects it. Its place and size are kept in the section "RevWindow" of
// the options' INI file. It frees itself when closed.

#include "platform/io/QMVIniFile.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVRevision;
class TQMVRevisionRange;
class TQMVRevisionData;
class TfrmQMVRevisionPane;

// The open pane, or null.
extern TfrmQMVRevisionPane* G_FrmRevisionPane;

class TfrmQMVRevisionPane : public tk::TForm {
 public:
  explicit TfrmQMVRevisionPane(tk::TComponent* AOwner = nullptr);
  ~TfrmQMVRevisionPane() override;
  // Places (from AIni when given), fills and shows the pane, modeless.
  void Execute(TQMVIniFile* AIni, TQMVLogDocEditor& ADoc);
  // Collects the document's changes again and refills the list.
  void ReloadRevisions();
  // The range of the chosen row (a detail row: the one of its header).
  TQMVRevisionRange* SelectedRange() const;
  void SelectItem(int AIndex);
  void Accept();
  void Reject();
  // The header row's text: the kind, a colon and the author.
  static UString KindText(const TQMVRevisionData& ARev);

  tk::TButton *btnClose, *btnReload, *btnAccept, *btnReject;
  tk::TListBox* lbRev;
  tk::TMemo* memRev;
  // The range each row refers to (null for detail rows), by row.
  std::vector<TQMVRevisionRange*> Ranges;

 private:
  void Fill();
  void Detach();
  void RevisionDeleted(TQMVRevisionData* ARev);
  void DrawItem(int I, const tk::TRect& R, uint32_t AState, tk::TCanvas& C);
  TQMVIniFile* FIni = nullptr;
  TQMVLogDocEditor* FDoc = nullptr;
  TQMVRevision* FRevision = nullptr;
};

}  // namespace qmv
