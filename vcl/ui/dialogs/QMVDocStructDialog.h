#pragma once
// The document structure viewer: a tree of one document's paragraph items,
// tables, rows, cells, character runs and, on request, laid-out rows, with
// the formatting of the selected node beside it; the notes, headers and
// footers and the style sheet can be browsed too. It changes nothing.

#include <string>
#include <utility>
#include <vector>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "toolkit/widgets/QMVTreePages.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVTable;
class TQMVCharRun;
class TQMVCHPX;
class TQMVPAPX;
class TQMVStyle;
class TQMVDocPropBorder;

class TfrmDocStruct : public tk::TForm {
 public:
  explicit TfrmDocStruct(tk::TComponent* AOwner = nullptr);
  ~TfrmDocStruct() override;
  // Fills the lists and the tree for ADoc (not owned) and shows the form
  // until "Close".
  void Execute(TQMVLogDocEditor* ADoc);

  // The tree of ADoc in place of the shown one.
  void BuildTree(TQMVLogDocEditor* ADoc);
  // The property lines of the selected node (as "Add rows" and the panel do).
  void NodeSelected(tk::TTreeNode* ANode);
  void AddRows();
  void ViewStyle();

  tk::TTreeView* tvStruct;
  tk::TListBox* lbDocProps;
  tk::TComboBox *cbSubDocs, *cbStyles;
  tk::TButton *btnViewStyle, *btnRows, *btnClose;

 private:
  enum TNodeKind { nkNone, nkPara, nkTable, nkRow, nkCell, nkRun, nkPhyRow };
  struct TNodeRef {
    TNodeKind Kind = nkNone;
    void* Object = nullptr;
  };
  void AddItems(tk::TTreeNode* AParent, const TQMVLogParas& AParas);
  void AddTable(tk::TTreeNode* AParent, TQMVTable& ATable, int AIndex);
  tk::TTreeNode* AddNode(tk::TTreeNode* AParent, const UString& AText, TNodeKind AKind, void* AObject);
  TNodeRef Ref(const tk::TTreeNode* ANode) const;
  // Lines collected as label and value, shown aligned by ShowLines.
  void Line(const UString& ALabel, const UString& AValue = UString());
  void ShowLines();
  void CharLines(const TQMVCHPX* ACHPX);
  void ParaLines(const TQMVPAPX* APAPX);
  void BorderLines(const UString& ASide, const TQMVDocPropBorder* ABorder);

  TQMVLogDocEditor* FDoc = nullptr;
  std::vector<std::pair<UString, UString>> FTempLines;
  std::vector<TNodeRef> FRefs;  // by node: TTreeNode::Data is an index + 1
  std::vector<TQMVLogDocEditor*> FSubDocs;
  std::vector<TQMVStyle*> FStyles;
};

// The text of a run's node: the revision part, "[", its index, a blank and
// the body by run type.
UString QMVDocStructRunText(const TQMVCharRun& ARun, int AIndex);

}  // namespace qmv
