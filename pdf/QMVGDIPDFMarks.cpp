// The PDF surface's marked content and structure tree (tagged output).
#include <algorithm>
#include <cctype>

#include "pdf/QMVGDIPDF.h"
#include "platform/text/QMVString.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfObjects.h"
#include "pdf/objects/PdfStructure.h"

namespace qmv {

namespace {

// The tag of ALang where it differs from the catalog's ACatalog (tags
// compare without regard to case); empty where it is the same, or names no
// tag (a four-digit language identifier of a file).
std::string OwnLanguage(const UString& ALang, const std::string& ACatalog) {
  if (ALang.empty()) return {};
  std::string tag = ToUtf8(ALang);
  if (tag.size() == 4 && std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return {};
  auto lower = [](unsigned char c) { return char(std::tolower(c)); };
  if (std::equal(tag.begin(), tag.end(), ACatalog.begin(), ACatalog.end(),
                 [&](char a, char b) { return lower(a) == lower(b); }))
    return {};
  return tag;
}

}  // namespace

TPdfStructTree* TQMVGDIPDF::Tree() {
  TPdfStructTree* tree = FCanvas->HasPage() ? FCanvas->Doc()->StructTree() : nullptr;
  if (tree != FTree) {
    // A new document: the elements of the last one are gone.
    FTree = tree;
    FStructOfOwner.clear();
    FItemOfPara.clear();
    FLabelOfPara.clear();
    FLists.clear();
    FRefOfNote.clear();
    FLinksOfUnit.clear();
  }
  return tree;
}

void TQMVGDIPDF::LinkNote(TPdfStructTree& ATree, int AReference, int ANote) {
  ATree.AddRef(AReference, ANote);
  ATree.AddRef(ANote, AReference);
}

// The LI of a list paragraph, made with the lists around it: items of one
// flow (or cell) that follow one another make one list, a deeper level a
// list inside the body of the item before it.
int TQMVGDIPDF::ItemOf(TPdfStructTree& ATree, const TQMVMarked& AMark, int AParent, const void* AKey) {
  if (auto it = FItemOfPara.find(AMark.Owner); it != FItemOfPara.end()) return it->second;
  std::vector<TListLevel>& open = FLists[AKey];
  const size_t level = size_t(std::clamp(AMark.ListLevel, 0, 8));
  auto newList = [&](int AHolder) {
    const int l = ATree.AddElement(AHolder, "L");
    if (TPdfDictionary* a = ATree.Attributes(l, "List")) a->AddItem("ListNumbering", AMark.ListNumbering);
    return l;
  };
  if (open.empty()) open.push_back({newList(AParent), -1});
  if (open.size() > level + 1) open.resize(level + 1);
  while (open.size() < level + 1) open.push_back({newList(open.back().Body >= 0 ? open.back().Body : open.back().List), -1});
  const int li = ATree.AddElement(open.back().List, "LI");
  FItemOfPara[AMark.Owner] = li;
  return li;
}

// The element a paragraph's content (or its label's) belongs to, made with
// the tables and lists around it on first use.
int TQMVGDIPDF::ElementOf(TPdfStructTree& ATree, const TQMVMarked& AMark) {
  const bool label = AMark.Kind == amkListLabel;
  if (!label)
    if (auto it = FStructOfOwner.find(AMark.Owner); it != FStructOfOwner.end()) return it->second;
  if (label)
    if (auto it = FLabelOfPara.find(AMark.Owner); it != FLabelOfPara.end()) return it->second;
  // Tables, rows and cells around the paragraph.
  int parent = ATree.Root();
  const void* key = AMark.Story;
  for (int i = 0; i < std::min(AMark.GroupCount, TQMVMarked::kMaxGroups); ++i) {
    const TQMVMarkedGroup& g = AMark.Groups[i];
    auto it = FStructOfOwner.find(g.Owner);
    if (it == FStructOfOwner.end()) {
      FLists.erase(key);  // a table ends the list before it
      // Notes are read after the text, as a screen reader offers them.
      const bool note = std::string_view(g.Type) == "Note";
      const int e = ATree.AddElement(parent, g.Type, note);
      if (note) {
        // Assistive software finds a note by its identifier.
        ATree.SetID(e, "Note" + std::to_string(e));
        if (auto r = FRefOfNote.find(g.Owner); r != FRefOfNote.end()) LinkNote(ATree, r->second, e);
      }
      const bool header = std::string_view(g.Type) == "TH";
      if (g.RowSpan > 1 || g.ColSpan > 1 || header)
        if (TPdfDictionary* a = ATree.Attributes(e, "Table")) {
          if (g.RowSpan > 1) a->AddItem("RowSpan", g.RowSpan);
          if (g.ColSpan > 1) a->AddItem("ColSpan", g.ColSpan);
          // A header row's cells head the columns below them.
          if (header) a->AddItem("Scope", "Column");
        }
      it = FStructOfOwner.emplace(g.Owner, e).first;
    }
    parent = it->second;
    key = g.Owner;
  }
  if (AMark.ListLevel < 0) {
    // A heading's label is part of the heading.
    if (auto it = FStructOfOwner.find(AMark.Owner); it != FStructOfOwner.end()) return it->second;
    FLists.erase(key);
    const int level = AMark.HeadingLevel;
    const int e = ATree.AddElement(parent, level >= 1 && level <= 6 ? "H" + std::to_string(level) : std::string("P"));
    FStructOfOwner[AMark.Owner] = e;
    return e;
  }
  const int li = ItemOf(ATree, AMark, parent, key);
  if (label) return FLabelOfPara[AMark.Owner] = ATree.AddElement(li, "Lbl");
  const int body = ATree.AddElement(li, "LBody");
  FLists[key].back().Body = body;
  FStructOfOwner[AMark.Owner] = body;
  return body;
}

void TQMVGDIPDF::OpenSequence(TPdfStructTree& ATree, int AElement, std::string_view AType, TMark AMark) {
  const int mcid = ATree.MarkContent(AElement, FPageIndex);
  if (mcid < 0) {
    FMarks.push_back({});
    return;
  }
  FCanvas->BeginMarkedContent(AType, mcid);
  AMark.Written = true;
  AMark.Element = AElement;
  AMark.Depth = FStates.size();
  FMarks.push_back(std::move(AMark));
}

void TQMVGDIPDF::BeginMarked(const TQMVMarked& AMark) {
  SyncPage();
  TPdfStructTree* tree = Tree();
  const bool inArtifact = std::any_of(FMarks.begin(), FMarks.end(), [](const TMark& m) { return m.Artifact; });
  if (!tree || FPageIndex < 0 || inArtifact) {
    FMarks.push_back({});
    return;
  }
  TMark* open = nullptr;
  for (TMark& m : FMarks)
    if (m.Written) open = &m;
  if (AMark.Kind == amkArtifactPagination || AMark.Kind == amkArtifactLayout) {
    // Inside a structure unit the artifact nests in its sequence.
    FCanvas->BeginArtifact(AMark.Kind == amkArtifactPagination ? "Pagination" : "Layout");
    TMark m;
    m.Written = m.Artifact = true;
    m.Depth = FStates.size();
    FMarks.push_back(m);
    return;
  }
  // A span names its language only where the catalog's does not hold.
  const std::string lang = OwnLanguage(AMark.Lang, FCanvas->Doc()->Language());
  if (AMark.Kind == amkSpan && lang.empty()) {
    FMarks.push_back({});
    return;
  }
  if (AMark.Kind == amkFigure || AMark.Kind == amkLink || AMark.Kind == amkReference || AMark.Kind == amkSpan) {
    // A child of the unit it is drawn in (the document's root for a
    // floating figure); the surrounding sequence pauses when it can close
    // where it opened, else the new one nests in it.
    const int parent = open ? open->Element : tree->Root();
    // One hyperlink of the document may be drawn in several paragraphs (a
    // field over paragraph ends): each paragraph holds a Link of its own.
    std::map<const void*, int>& known = AMark.Kind == amkLink ? FLinksOfUnit[parent] : FStructOfOwner;
    int e;
    if (auto it = known.find(AMark.Owner); it != known.end()) {
      e = it->second;
    } else {
      e = tree->AddElement(parent, AMark.Kind == amkFigure ? "Figure"
                                   : AMark.Kind == amkLink ? "Link"
                                   : AMark.Kind == amkSpan ? "Span"
                                                           : "Reference");
      known[AMark.Owner] = e;
      tree->SetLang(e, lang);
      if (AMark.Kind == amkReference && AMark.Note && !FRefOfNote.count(AMark.Note)) {
        // Whichever of the mark and its note is made second ties the two.
        FRefOfNote[AMark.Note] = e;
        if (auto n = FStructOfOwner.find(AMark.Note); n != FStructOfOwner.end()) LinkNote(*tree, e, n->second);
      }
      if (AMark.Kind == amkFigure) {
        if (!AMark.Text.empty()) tree->SetAlt(e, AMark.Text);
        if (TPdfDictionary* a = tree->Attributes(e, "Layout"))
          a->AddItem("BBox", TPdfArray::CreateReals(FCanvas->Doc()->Xref(),
                                                    {AMark.X1, MapY(AMark.Y2), AMark.X2, MapY(AMark.Y1)}));
      }
    }
    if (open && &FMarks.back() == open && open->Depth == FStates.size() && !open->Paused) {
      FCanvas->EndMarkedContent();
      open->Paused = true;
    }
    TMark m;
    m.Link = AMark.Kind == amkLink;
    m.Text = AMark.Text;
    OpenSequence(*tree, e, tree->TypeOf(e), std::move(m));
    return;
  }
  if (open) {
    // What is drawn inside a unit belongs to it.
    FMarks.push_back({});
    return;
  }
  const int e = ElementOf(*tree, AMark);
  OpenSequence(*tree, e, tree->TypeOf(e), TMark{});
}

void TQMVGDIPDF::EndMarked() {
  SyncPage();
  if (FMarks.empty()) return;
  if (FMarks.back().Written) FCanvas->EndMarkedContent();
  FMarks.pop_back();
  // A paused sequence goes on with a new MCID of its element.
  if (!FMarks.empty() && FMarks.back().Paused) {
    TMark m = std::move(FMarks.back());
    FMarks.pop_back();
    TPdfStructTree* tree = Tree();
    m.Paused = false;
    if (!tree) {
      FMarks.push_back({});
      return;
    }
    OpenSequence(*tree, m.Element, tree->TypeOf(m.Element), std::move(m));
  }
}

}  // namespace qmv
