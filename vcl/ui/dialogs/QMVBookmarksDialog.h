#pragma once
// The "Bookmark" form: adds a bookmark over the selection (or at the caret),
// deletes one from the document, and goes to one.

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TQMVLogDocEditor;

class TfrmQMVBookmarks : public tk::TForm {
 public:
  explicit TfrmQMVBookmarks(tk::TComponent* AOwner = nullptr);
  // True when closed with "Go To" (the caret then selects that bookmark).
  bool Execute(TQMVLogDocEditor& ADoc);

  tk::TEdit* edBookmark;
  tk::TListBox* lbBookmarks;
  tk::TButton *btnAdd, *btnDelete, *btnGoTo, *btnClose;

 private:
  void ListChosen();
  void Add();
  void Delete();
  // Removes the bookmark of AName (any case) from the document with its
  // markers; false when protection keeps a marker, and with it the bookmark.
  bool RemoveFromDocument(const UString& AName);
  TQMVLogDocEditor* FDoc = nullptr;
};

}  // namespace qmv
