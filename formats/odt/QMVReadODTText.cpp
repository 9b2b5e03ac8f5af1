// The body: blocks, paragraphs and their inline content, notes and tables.
#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "formats/odt/QMVReadODT.h"
#include "formats/odt/QMVReadODTState.h"
#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "xml/BndSimpleDOM.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

// Turns the body of an ODT tree into paragraphs, runs, notes and tables of the model, by one
// recursive walk in document order. DoText sorts block elements and hands them to DoPara, DoList
// or DoTable; lists and table cells call back into it, while DoPara sends a paragraph's content
// through DoInline and AddText. TParaState travels with one paragraph and holds the formatting,
// link and white space in force. Open lists, open insertions and the current document are shared
// members, so DoNote sets them aside while it reads a note's body. ReadChanges must have filled
// FChanges before the walk, since change marks only name a region by its id.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A count attribute (spaces, repeats, spans) within 1 .. AMax.
int32_t CountAttr(const TBndDOMNode* ANode, UStringView AName, int32_t AMax) {
  // A missing attribute counts as 1, and so does zero or a negative number, so loops over the
  // result run at least once. With AMax 1000, "0" gives 1 and "5000000" gives 1000.
  return std::clamp<int32_t>(ANode->Attributes().FindValueIntDef(AName, 1), 1, AMax);
}

// Index and container elements whose body holds ordinary blocks.
bool IsIndex(const UString& AName) {
  return AName == u"text:table-of-content" || AName == u"text:alphabetical-index" ||
         AName == u"text:illustration-index" || AName == u"text:table-index" || AName == u"text:object-index" ||
         AName == u"text:user-index" || AName == u"text:bibliography";
}

}  // namespace

// ---- blocks ----

void TQMVReadODT::DoText(TQMVLogParas& AParas, Node* AContainer, int ALevel) {
  // Sections, index parts and text boxes add their blocks to the same AParas at the same ALevel;
  // the level rises only where DoTable enters a cell.
  for (int i = 0; i < AContainer->Count(); ++i) {
    Node* n = AContainer->Items(i);
    const UString& q = n->QName();
    if (q == u"text:p") {
      DoPara(AParas, n, false);
    } else if (q == u"text:h") {
      DoPara(AParas, n, true);
    } else if (q == u"text:list") {
      DoList(AParas, n, ALevel);
    } else if (q == u"table:table") {
      DoTable(AParas, n, ALevel);
    } else if (q == u"text:section" || q == u"text:index-body" || q == u"text:numbered-paragraph" ||
               q == u"text:index-title" || q == u"draw:text-box" || IsIndex(q)) {
      DoText(AParas, n, ALevel);
    } else if (q == u"draw:frame" || q == u"draw:a") {
      // Only the frame itself is counted. A draw:a around it is just walked through, and the frame
      // inside is counted when the recursion reaches it.
      if (q == u"draw:frame") CountFrame(n);
      DoText(AParas, n, ALevel);  // a frame anchored to the page: its text box
    }
    // Declarations, forms, tracked changes (what they hold is deleted text)
    // and page breaks carry no text of the body.
  }
}

// Pushes one TListState for the list, reads each item with DoText, and pops it again. The depth of
// FLists is therefore the nesting depth of the paragraph being read, which is what DoPara relies
// on when it asks ListLevel for the numbering. Children that are neither items nor headers are
// passed over.
void TQMVReadODT::DoList(TQMVLogParas& AParas, Node* AList, int ALevel) {
  TListState st;
  const UString name = AList->Attributes().FindValue(u"text:style-name");
  st.Style = name.empty() ? nullptr : FODT->FindListStyle(name);
  if (FLists.empty()) {
    // A list that continues the one before it keeps its definition and count.
    const bool cont = AList->Attributes().FindValue(u"text:continue-numbering") == u"true" ||
                      !AList->Attributes().FindValue(u"text:continue-list").empty();
    // Continuing needs an earlier list that really got a definition (Id of 0 or more) and no
    // conflicting style: a list that names a different style starts a definition of its own even
    // when it asks to continue.
    if (cont && FLastList.Id >= 0 && (!st.Style || st.Style == FLastList.Style)) {
      st.Id = FLastList.Id;
      st.Style = FLastList.Style;
    }
  } else if (!st.Style) {
    st.Style = FLists.back().Style;  // a nested list without a style of its own
  }
  // FLists holds a copy, so from here on the state is reached through back() and not through st.
  // Nested lists push onto the same vector and may move its storage, which is why no reference to
  // the entry is kept across DoText.
  FLists.push_back(st);
  for (int i = 0; i < AList->Count(); ++i) {
    Node* item = AList->Items(i);
    const bool header = item->QName() == u"text:list-header";
    if (!header && item->QName() != u"text:list-item") continue;
    FLists.back().Header = header;
    // Set again for each item, so that the first paragraph of an item can take the label and later
    // ones in the same item do not.
    FLists.back().FirstInItem = true;
    DoText(AParas, item, ALevel);
  }
  // Taken before the pop because the definition's Id may have been filled in while the items were
  // read; st still has the value from before.
  const TListState done = FLists.back();
  FLists.pop_back();
  // Closing the outermost list records it for a following list that continues it. Closing a nested
  // one hands its Id to the outermost entry if that has none yet, so the levels of one list share
  // a single definition.
  if (FLists.empty()) {
    FLastList.Id = done.Id;
    FLastList.Style = done.Style;
  } else if (FLists.front().Id < 0) {
    FLists.front().Id = done.Id;  // the nested list made the definition
  }
}

// Builds one paragraph in layers: the named style, the outline level, the automatic style's direct
// formatting, then the numbering. The order matters, as each later step may override what an
// earlier one set. The inline content follows, and a paragraph that ends up without runs is given
// an empty one.
TQMVLogPara& TQMVReadODT::DoPara(TQMVLogParas& AParas, Node* AP, bool AHeading) {
  TQMVLogPara& para = *AParas._Add();
  TParaState st;
  st.Para = &para;
  TQMVPAPX& papx = *para.PAPX();
  // An automatic style names the named style it derives from.
  const UString styleName = AP->Attributes().FindValue(u"text:style-name");
  const TQMVAttributes* autoStyle = FODT->FindAutoStyle(u"paragraph", styleName);
  // With an automatic style, the model's style is its parent; otherwise the name on the element is
  // itself the named style. A name that leads to a character style is ignored by the type check
  // below.
  TQMVStyle* named = NamedStyle(autoStyle ? autoStyle->Props().GetString(u"style:parent-style-name") : styleName);
  if (named && named->Type_() == astPara) papx.SetStyle(named);
  if (AHeading) {
    const int32_t level = AP->Attributes().FindValueIntDef(u"text:outline-level", 1);
    // The file counts from 1 and the model from 0: level 1 becomes 0, a missing level also 0, and
    // 12 is held at 10 and becomes 9.
    papx.SetOutlineLevel(std::clamp<int32_t>(level, 1, 10) - 1);
  }
  if (autoStyle) {
    DoPAPX(autoStyle->Props(), papx);
    // The paragraph's text properties lie at the bottom of the stack, so AddText merges them first
    // and the properties of spans go over them.
    st.Props.push_back(&autoStyle->Props());
  }
  if (TQMVNumbering* level = ListLevel()) papx.SetNumbering(level);
  // Run indexes belong to one paragraph. An insertion still open from an earlier paragraph covers
  // this one from its first run, so its start is reset to 0; one that stays open to the end is
  // marked by the loop after DoInline and carried on to the next paragraph.
  for (auto& open : FOpenInsertions) open.second = 0;  // an insertion that began before
  DoInline(AP, st, 0);
  for (const auto& open : FOpenInsertions) MarkRuns(para, open.second, open.first);
  // A blank the XML left at the end is no text.
  if (st.Blank && st.LastRun && para.Count() > 0 && para.GetItems(para.Count() - 1) == st.LastRun) {
    UString t = st.LastRun->RawText();
    if (!t.empty() && t.back() == u' ') {
      t.pop_back();
      st.LastRun->SetText(t);
    }
  }
  // An empty paragraph still needs a run to carry the character formatting of its style, which
  // would otherwise be lost together with the height of the empty line.
  if (para.Count() == 0) {
    TQMVCharRun* r = para.Runs().Add();
    if (autoStyle) {
      DoCHPX(autoStyle->Props(), *r->AddCHPX());
      r->DeleteCHPXIfEmpty();
    }
  }
  return para;
}

// ---- inline content ----

void TQMVReadODT::AddText(TParaState& S, const UString& AText, bool ACollapse) {
  // The white space state lives in S and not in this call, so blanks collapse across element
  // borders: "a " followed by a span holding " b" gives "a b", with the blank in the first run.
  // Text that collapses to nothing adds no run.
  UString s;
  if (ACollapse) {
    // Runs of XML white space are one blank, none at the paragraph's start.
    s.resize(AText.size());
    // Written in place through w. The result cannot be longer than the input, so the size set
    // above suffices and is cut to what was written afterwards.
    char16_t* w = s.data();
    for (char16_t c : AText) {
      if (IsBlank(c)) {
        if (S.AtStart || S.Blank) continue;
        *w++ = u' ';
        S.Blank = true;
      } else {
        *w++ = c;
        S.Blank = false;
        S.AtStart = false;
      }
    }
    s.resize(static_cast<size_t>(w - s.data()));
  } else {
    // Blanks from "text:s" are kept as they are. Clearing Blank lets one XML blank after them
    // count as well, and keeps DoPara from trimming them at the paragraph's end.
    s = AText;
    S.Blank = false;
    S.AtStart = false;
  }
  if (s.empty()) return;
  TQMVLogPara& p = *S.Para;
  // Text joins the last run only if the formatting version is unchanged and nothing was added
  // behind that run. The second test matters after a tab, a break or a note reference, which add a
  // run without changing the version; without it, later text would land in front of them.
  if (S.LastRun && S.LastVersion == S.Version && p.Count() > 0 && p.GetItems(p.Count() - 1) == S.LastRun) {
    S.LastRun->SetText(S.LastRun->RawText() + s);
    return;
  }
  TQMVCharRuns& runs = p.Runs();
  TQMVCharRun* run = S.Link ? runs.AddHyperlink(nullptr, S.Link) : runs.Add();
  run->SetText(s);
  if (!S.Props.empty() || S.CharStyle) {
    TQMVCHPX& c = *run->AddCHPX();
    if (S.CharStyle) c.SetStyle(S.CharStyle);
    // Merged from the outermost to the innermost, so the properties of an inner span override
    // those of the spans and the paragraph around it.
    for (const TQMVXmlProps* props : S.Props) MergeCHPX(*props, c);
    run->DeleteCHPXIfEmpty();
  }
  S.LastRun = run;
  S.LastVersion = S.Version;
}

namespace {

// The formatting of an atom run (tab, break, note reference) as the text around it has.
void FormatAtom(TQMVCharRun& ARun, const TQMVCharRun* ALast) {
  // The formatting comes from the last text run and not from the properties in force; an atom that
  // precedes all text of its paragraph gets none.
  if (ALast && ALast->CHPX()) {
    ARun.AddCHPX()->Assign(ALast->CHPX(), nullptr);
    ARun.DeleteCHPXIfEmpty();
  }
}

}  // namespace

// Walks mixed content and appends to the one paragraph in S. Elements that change formatting or
// links alter S, recurse and restore it, so a nested call must leave Props, CharStyle and Link as
// it found them. Unknown elements are entered, so their text is kept; what must not appear as text
// has to be named in the list of skipped elements.
void TQMVReadODT::DoInline(Node* AContainer, TParaState& S, int ADepth) {
  if (ADepth > 256) return;  // the XML reader's depth limit stops far sooner
  TQMVCharRuns& runs = S.Para->Runs();
  for (int i = 0; i < AContainer->Count(); ++i) {
    Node* n = AContainer->Items(i);
    if (QMVOdtIsText(n)) {
      AddText(S, n->Content(), true);
      continue;
    }
    const UString& q = n->QName();
    if (q == u"text:span") {
      const UString name = n->Attributes().FindValue(u"text:style-name");
      const TQMVAttributes* a = FODT->FindTextStyle(name);
      TQMVStyle* named = a ? NamedStyle(a->Props().GetString(u"style:parent-style-name")) : NamedStyle(name);
      TQMVCharStyle* const savedStyle = S.CharStyle;
      if (named && named->Type_() == astCharRun) S.CharStyle = static_cast<TQMVCharStyle*>(named);
      if (a) S.Props.push_back(&a->Props());
      // The version is a counter and is never set back. It rises on entry and again on exit, so
      // text after a span cannot match the version of the run inside it or of the run before it,
      // and starts a run of its own.
      ++S.Version;
      DoInline(n, S, ADepth + 1);
      if (a) S.Props.pop_back();
      // A span whose name leads to no character style keeps the outer one, so the saved pointer is
      // restored in either case.
      S.CharStyle = savedStyle;
      ++S.Version;
    } else if (q == u"text:a") {
      TQMVHyperlink* const outer = S.Link;
      const UString href = n->Attributes().FindValue(u"xlink:href");
      // An element without an address leaves S.Link as it is, so its text stays in an enclosing
      // link if there is one. "#name" becomes a bookmark link, and a bare "#" clears the link for
      // this content.
      if (TQMVHyperlinks* links = FDoc->Hyperlinks(); links && !href.empty()) {
        if (href[0] == u'#') {
          S.Link = href.size() > 1 ? links->AddUniqueBookmark(href.substr(1)) : nullptr;
        } else {
          // An existing URL link with the same address is shared. That is why the title is set
          // only while the tooltip is empty: the first title given to a shared link stays.
          TQMVHyperlink* h = links->FindByAddress(href);
          S.Link = h && h->Type_() == ahtURL ? h : links->Add(href, ahtURL);
        }
        const UString title = n->Attributes().FindValue(u"office:title");
        if (S.Link && !title.empty() && S.Link->Tooltip().empty()) S.Link->SetTooltip(title);
      }
      ++S.Version;
      const int before = runs.Count();
      DoInline(n, S, ADepth + 1);
      // Done after the content is read, when the runs of the link exist. Starting at before keeps
      // runs of earlier links out, and one call on the first hyperlink run is enough.
      for (int k = before; k < runs.Count(); ++k)
        if (runs.GetItems(k)->Type_() == acrtHyperlink) {
          static_cast<TQMVCharRunHyperlink*>(runs.GetItems(k))->TagFirstLast();
          break;
        }
      S.Link = outer;
      ++S.Version;
    } else if (q == u"text:s") {
      // At most 10000 blanks come from one element, so a short file cannot ask for a huge string.
      AddText(S, UString(static_cast<size_t>(CountAttr(n, u"text:c", 10000)), u' '), false);
    } else if (q == u"text:tab" || q == u"text:line-break") {
      TQMVCharRun* run = q == u"text:tab" ? static_cast<TQMVCharRun*>(runs.AddTab())
                                          : runs.AddBreak(acrbtLineBreak);
      FormatAtom(*run, S.LastRun);
      S.AtStart = false;
      S.Blank = true;  // blanks after it are layout of the XML
    } else if (q == u"text:note") {
      DoNote(n, S);
    } else if (q == u"text:change") {
      DoDeletion(n, S, ADepth);
    } else if (q == u"text:change-start") {
      const UString id = n->Attributes().FindValue(u"text:change-id");
      const auto c = FChanges.find(id);
      // Deletions and unknown ids open nothing, and at most 1000 insertions are open at once,
      // which bounds the marking each paragraph does for them.
      if (c != FChanges.end() && !c->second.Deletion && FOpenInsertions.size() < 1000)
        FOpenInsertions.emplace_back(id, runs.Count());
      // Forces a new run, so the inserted text is not appended to the run before it, which lies in
      // front of the recorded index and would stay unmarked.
      ++S.Version;
    } else if (q == u"text:change-end") {
      const UString id = n->Attributes().FindValue(u"text:change-id");
      for (size_t k = 0; k < FOpenInsertions.size(); ++k)
        if (FOpenInsertions[k].first == id) {
          // Marks from the recorded index to the paragraph's present last run, then closes the
          // entry so that DoPara does not carry it further. An end without an open start finds no
          // entry and does nothing.
          MarkRuns(*S.Para, FOpenInsertions[k].second, id);
          FOpenInsertions.erase(FOpenInsertions.begin() + static_cast<std::ptrdiff_t>(k));
          break;
        }
      ++S.Version;
    } else if (q == u"text:p" || q == u"text:h") {
      // A paragraph inside the paragraph (a text box's): its own line.
      if (S.Para->Count() > 0) {
        // A break is added only if the paragraph already holds something, so a text box at its
        // start does not open with an empty line.
        runs.AddBreak(acrbtLineBreak);
        S.Blank = true;
      }
      DoInline(n, S, ADepth + 1);
    } else if (q == u"office:annotation" || q == u"office:annotation-end" || q == u"text:ruby-text" ||
               q == u"svg:title" || q == u"svg:desc" || q == u"text:note-citation" || q == u"draw:image" ||
               q == u"draw:object" || q == u"draw:object-ole" || q == u"text:tracked-changes" ||
               q == u"text:sequence-decls" || q == u"text:variable-decls" || q == u"text:user-field-decls") {
      // Comments, alternative texts and pictures: not the paragraph's text.
    } else {
      // Fields show their value as their content; marks hold nothing; frames,
      // text boxes, ruby bases and meta spans hold the text in place.
      if (q == u"draw:frame") CountFrame(n);
      DoInline(n, S, ADepth + 1);
    }
  }
}

// Reads the note's body into the notes area of the document and links three things through one
// item: the note, the mark at the start of its first paragraph and the reference run in the text.
// A note without a body leaves nothing behind. A class other than "endnote" is read as a footnote.
void TQMVReadODT::DoNote(Node* ANote, TParaState& S) {
  Node* body = nullptr;
  for (int i = 0; i < ANote->Count(); ++i)
    if (ANote->Items(i)->QName() == u"text:note-body") body = ANote->Items(i);
  if (!body) return;
  const bool endnote = ANote->Attributes().FindValue(u"text:note-class") == u"endnote";
  TQMVLogDocEditor* area = endnote ? FDoc->Endnotes() : FDoc->Footnotes();
  TQMVFootnotesList* list = endnote ? FDoc->EndnotesList() : FDoc->FootnotesList();
  if (!area || !list || FCurrDoc != FDoc) {
    // A note inside a note (or without a notes area) keeps its text in place.
    AddText(S, u" ", false);
    DoInline(body, S, 1);
    return;
  }
  // Before the first note is added, the paragraphs the area already holds are dropped, so it
  // contains only what notes bring in.
  if (list->Count() == 0) area->Paras().Clear();
  TQMVFootnoteItem* item = list->Add();
  item->SetFileId(FNextNoteId++);
  TQMVLogParas& paras = area->Paras();
  const int first = paras.Count();
  // The note's own lists: the body's open lists do not reach into it.
  std::vector<TListState> lists;
  lists.swap(FLists);
  std::vector<std::pair<UString, int>> open;
  // The open insertions hold run indexes of the body's paragraph. Left in place, DoPara would
  // reset them to 0 while reading the note, and the rest of the body paragraph would then be
  // marked from its start.
  open.swap(FOpenInsertions);
  const TDefinition last = FLastList;
  FCurrDoc = area;
  DoText(paras, body, 0);
  FCurrDoc = FDoc;
  FLists.swap(lists);
  FOpenInsertions.swap(open);
  FLastList = last;
  // An empty note body gets a paragraph, and one that begins with a table gets a paragraph in
  // front of it, because the mark has to stand in a paragraph.
  if (paras.Count() == first) paras._Add()->Runs().Add();
  TQMVLogPara* markPara = paras.IsPara(first) ? paras.GetParas(first) : paras._Insert(first, nullptr, u"");
  TQMVCharRunFootnote* mark = endnote ? markPara->Runs().InsertEndnote(0) : markPara->Runs().InsertFootnote(0);
  mark->SetFootnote(item);
  item->SetFNotePara(markPara);
  TQMVCharRuns& runs = S.Para->Runs();
  TQMVCharRunFootnote* ref = endnote ? runs.AddEndnoteRef() : runs.AddFootnoteRef();
  ref->SetFootnote(item);
  item->SetCharRun(ref);
  FormatAtom(*ref, S.LastRun);
  // The reference counts as a character: a blank after it is real text and is kept.
  S.AtStart = false;
  S.Blank = false;
}

// ---- tracked changes ----

namespace {

// The text of an element (its text pieces joined).
UString TextOf(const TBndDOMNode* ANode) {
  UString s;
  for (int i = 0; ANode && i < ANode->Count(); ++i)
    if (QMVOdtIsText(ANode->Items(i))) s += ANode->Items(i)->Content();
  return s;
}

}  // namespace

// Indexes the changed regions by id for the marks in the body. Of each region the first insertion
// or deletion element is used, and if an id occurs twice the first region keeps it. The region is
// stored as a pointer into the tree, so the tree must outlive the walk.
void TQMVReadODT::ReadChanges(Node* ATracked) {
  for (int i = 0; i < ATracked->Count(); ++i) {
    Node* region = ATracked->Items(i);
    if (region->QName() != u"text:changed-region") continue;
    UString id = region->Attributes().FindValue(u"text:id");
    if (id.empty()) id = region->Attributes().FindValue(u"xml:id");
    for (int k = 0; k < region->Count(); ++k) {
      Node* c = region->Items(k);
      const bool del = c->QName() == u"text:deletion";
      if (!del && c->QName() != u"text:insertion") continue;
      TChange change;
      change.Deletion = del;
      change.Region = c;
      for (int m = 0; m < c->Count(); ++m) {
        Node* info = c->Items(m);
        if (info->QName() != u"office:change-info") continue;
        for (int j = 0; j < info->Count(); ++j) {
          if (info->Items(j)->QName() == u"dc:creator") change.Author = Trim(TextOf(info->Items(j)));
          if (info->Items(j)->QName() == u"dc:date") XmlTryStrToDateTime(Trim(TextOf(info->Items(j))), change.Date);
        }
      }
      FChanges.emplace(id, change);
      break;
    }
  }
}

void TQMVReadODT::DoDeletion(Node* AMark, TParaState& S, int ADepth) {
  const UString id = AMark->Attributes().FindValue(u"text:change-id");
  const auto c = FChanges.find(id);
  // A region is put back once: a mark naming it again stands for nothing.
  if (c == FChanges.end() || !c->second.Deletion || !c->second.Region) return;
  Node* region = c->second.Region;
  // Cleared before the content is walked, so deleted content that holds a mark with its own id
  // ends at the check above and does not recurse without end.
  c->second.Region = nullptr;
  TQMVCharRuns& runs = S.Para->Runs();
  const int before = runs.Count();
  // Separates the deleted text from the run before it; the step after MarkRuns does the same for
  // the text that follows. Otherwise one run would hold both and could not be marked as deleted in
  // part.
  ++S.Version;
  bool first = true;
  for (int i = 0; i < region->Count(); ++i) {
    Node* n = region->Items(i);
    if (n->QName() == u"office:change-info" || QMVOdtIsText(n)) continue;
    // The deleted paragraphs' ends stand as line breaks in the paragraph.
    if (!first) runs.AddBreak(acrbtLineBreak);
    first = false;
    DoInline(n, S, ADepth + 1);  // paragraphs, and the text of lists and tables, in place
  }
  MarkRuns(*S.Para, before, id);
  ++S.Version;
}

// Marks the runs from AFrom to the paragraph's end, so it must be called before text that is not
// part of the change is added. Each run gets a revision object of its own, as ownership passes to
// the run. An unknown id marks nothing.
void TQMVReadODT::MarkRuns(TQMVLogPara& APara, int AFrom, const UString& AChangeId) {
  const auto c = FChanges.find(AChangeId);
  if (c == FChanges.end()) return;
  for (int k = std::max(AFrom, 0); k < APara.Runs().Count(); ++k) {
    TQMVCharRun* r = APara.Runs().GetItems(k);
    if (r->Revision()) continue;  // an inner change wins
    std::unique_ptr<TQMVRevisionData> rev =
        FDoc->Revision().Add(c->second.Author, c->second.Deletion ? artDelete : artInsert);
    rev->SetDate(c->second.Date);
    r->AddRevision(std::move(rev));
  }
}

// ---- tables ----

namespace {

// The columns' widths in points (0 where unknown), repeats bounded.
void CollectColumns(const TBndDOMNode* AEl, const TQMVODT& AODT, std::vector<double>& AWidths, int ADepth) {
  // Only column elements and their groups are entered, so the columns of a table nested in a cell
  // are not counted here. A column of 60 points repeated three times adds 60 three times; the
  // total stops at QMVOdtMaxRepeat.
  if (ADepth > 8) return;
  for (int i = 0; i < AEl->Count(); ++i) {
    const TBndDOMNode* c = AEl->Items(i);
    const UString& q = c->QName();
    if (q == u"table:table-column") {
      const TQMVAttributes* st = AODT.FindAutoStyle(u"table-column", c->Attributes().FindValue(u"table:style-name"));
      const double w = st ? st->Props().GetSize(u"style:column-width") : 0;
      const int32_t n = CountAttr(c, u"table:number-columns-repeated", QMVOdtMaxRepeat);
      for (int32_t k = 0; k < n && static_cast<int32_t>(AWidths.size()) < QMVOdtMaxRepeat; ++k) AWidths.push_back(w);
    } else if (q == u"table:table-columns" || q == u"table:table-header-columns" ||
               q == u"table:table-column-group") {
      CollectColumns(c, AODT, AWidths, ADepth + 1);
    }
  }
}

// The rows in document order, through header rows and row groups.
void CollectRows(const TBndDOMNode* AEl, std::vector<const TBndDOMNode*>& ARows, int ADepth) {
  if (ADepth > 8) return;
  for (int i = 0; i < AEl->Count(); ++i) {
    const TBndDOMNode* c = AEl->Items(i);
    const UString& q = c->QName();
    if (q == u"table:table-row") {
      const int32_t n = CountAttr(c, u"table:number-rows-repeated", QMVOdtMaxRepeat);
      // A repeated row is the same node listed several times. DoTable reads it anew each time, so
      // every copy gets its own cells and paragraphs.
      for (int32_t k = 0; k < n && static_cast<int32_t>(ARows.size()) < QMVOdtMaxRepeat; ++k) ARows.push_back(c);
    } else if (q == u"table:table-header-rows" || q == u"table:table-rows" || q == u"table:table-row-group") {
      CollectRows(c, ARows, ADepth + 1);
    }
  }
}

// "0.5pt solid #000000": width, style and colour in any order; false for no line.
bool ParseBorder(const UString& AText, TQMVDocPropBorder& ABorder) {
  // The values used for what the text leaves out. "2pt dashed" gives width 2, the dashed style and
  // colour 0; words that are not recognised change nothing.
  TST_Border style = stbSingle;
  double width = 0.5;
  uint32_t color = 0;
  for (size_t i = 0; i < AText.size();) {
    while (i < AText.size() && AText[i] == u' ') ++i;
    size_t end = AText.find(u' ', i);
    if (end == UString::npos) end = AText.size();
    const UString w = AText.substr(i, end - i);
    i = end;
    if (w.empty()) continue;
    double v = 0;
    if (w == u"none" || w == u"hidden") return false;
    if (w[0] == u'#') color = static_cast<uint32_t>(XmlStrHexToIntDef(w, 0)) & 0xFFFFFF;
    else if (QMVOdtLengthToPt(w, v)) width = v;
    else if (w == u"double") style = stbDouble;
    else if (w == u"dotted") style = stbDotted;
    else if (w == u"dashed") style = stbDashed;
  }
  // Without the test for empty text, a missing attribute would yield the default line of 0.5
  // points. The caller trims the text, so one of blanks only is empty here too.
  if (AText.empty() || width <= 0) return false;
  ABorder.Style = style;
  ABorder.Width = std::min(width, 25.0);
  ABorder.Color = color;
  return true;
}

// The cell style's borders (fo:border, then each side's own) and background.
void DoCellStyle(const TQMVXmlProps& AProps, TQMVTableCell& ACell) {
  auto side = [&](UStringView AName, TQMVDocPropBorder* (TQMVTableCellProps::*AAdd)()) {
    UString v = AProps.GetString(AName);
    // The test is whether the side is assigned, not whether it draws a line: with "fo:border" at
    // 1pt and "fo:border-left" set to "none", the left side gets no line and the other three do.
    if (!AProps.Assigned(AName)) v = AProps.GetString(u"fo:border");
    TQMVDocPropBorder b;
    if (ParseBorder(Trim(v), b)) (ACell.Props().*AAdd)()->Assign(b);
  };
  side(u"fo:border-left", &TQMVTableCellProps::AddBorderLeft);
  side(u"fo:border-top", &TQMVTableCellProps::AddBorderTop);
  side(u"fo:border-right", &TQMVTableCellProps::AddBorderRight);
  side(u"fo:border-bottom", &TQMVTableCellProps::AddBorderBottom);
  const UString bg = AProps.GetString(u"fo:background-color");
  // Only the seven-character "#rrggbb" form sets a fill; a word such as "transparent" leaves the
  // cell without one.
  if (bg.size() == 7 && bg[0] == u'#') ACell.SetFillColor(static_cast<uint32_t>(XmlStrHexToIntDef(bg, 0)) & 0xFFFFFF);
}

// Gives a cell whose element held no blocks one paragraph with an empty run, so the import leaves
// no cell without a paragraph.
void EnsurePara(TQMVLogParas& AParas) {
  if (AParas.Count() == 0) AParas._Add()->Runs().Add();
}

}  // namespace

// Works in two passes. The first builds rows and cells and notes in grid where each one stands,
// which cells below need to continue a merge; the second sets widths, which must wait until the
// number of columns is known from the widest row.
void TQMVReadODT::DoTable(TQMVLogParas& AParas, Node* ATable, int ALevel) {
  std::vector<const TBndDOMNode*> rows;
  CollectRows(ATable, rows, 0);
  // ALevel is passed on unchanged, so tables inside these cells are taken apart in the same way.
  if (ALevel + 1 >= QMVMaxTableLevel) {
    // Too deep for the model: the cells' content is kept as paragraphs.
    for (const TBndDOMNode* r : rows)
      for (int c = 0; c < r->Count(); ++c)
        if (r->Items(c)->QName() == u"table:table-cell") DoText(AParas, r->Items(c), ALevel);
    return;
  }
  std::vector<double> widths;
  CollectColumns(ATable, *FODT, widths, 0);
  TQMVTable& table = *AParas.AddTable();
  struct TPlaced {
    TQMVTableCell* Cell;
    int Col, Span;
    const TQMVXmlProps* Style;  // the cell style, carried down a merge
  };
  std::vector<std::vector<TPlaced>> grid;
  int cols = static_cast<int>(widths.size());
  int cells = 0;
  // Cells taken from one table at most, repeats included.
  constexpr int kMaxCells = 100000;
  // Rows and columns are each bounded by 1000, which would still allow a million cells; kMaxCells
  // stops the filling at 100000. Rows after that are still added, with one empty cell each.
  for (const TBndDOMNode* r : rows) {
    TQMVTableRow& row = *table.Add();
    grid.emplace_back();
    // Taken after emplace_back, which may move the outer vector's elements; a pointer taken
    // earlier could dangle.
    const std::vector<TPlaced>* above = grid.size() > 1 ? &grid[grid.size() - 2] : nullptr;
    int col = 0, spanEnd = 0;
    for (int c = 0; c < r->Count() && cells < kMaxCells; ++c) {
      Node* el = r->Items(c);
      const bool covered = el->QName() == u"table:covered-table-cell";
      if (!covered && el->QName() != u"table:table-cell") continue;
      const int32_t repeat = CountAttr(el, u"table:number-columns-repeated", QMVOdtMaxRepeat);
      for (int32_t k = 0; k < repeat && cells < kMaxCells && col < QMVOdtMaxRepeat; ++k) {
        // A cell at column 0 spanning 3 sets spanEnd to 3, so the covered cells at columns 1 and 2
        // only advance col and the next model cell stands at column 3.
        if (covered && col < spanEnd) {
          ++col;  // inside the column span of a cell before it
          continue;
        }
        TQMVTableCell& cell = *row.Add();
        ++cells;
        int span = covered ? 1 : CountAttr(el, u"table:number-columns-spanned", 63);
        const TQMVXmlProps* style = nullptr;
        if (covered) {
          // Below a cell spanning rows: the merge goes on, as wide as the cell above, in its style.
          cell.SetMerged(true);
          cell.SetMergedLast(true);
          for (const TPlaced& p : above ? *above : std::vector<TPlaced>())
            if (p.Col == col && (p.Cell->MergedRoot() || p.Cell->Merged())) {
              // The end of the merge moves down row by row: each continuing cell first claims it,
              // then takes it from the cell above. The cell in the last covered row keeps it.
              p.Cell->SetMergedLast(false);
              span = p.Span;
              style = p.Style;
            }
          cell.SetGridSpan(span);
        } else {
          cell.SetGridSpan(span);
          // The number of rows is not stored. How far the merge reaches follows from the covered
          // cells found in the rows below.
          if (CountAttr(el, u"table:number-rows-spanned", 32767) > 1) cell.SetMergedRoot(true);
          if (const TQMVAttributes* st =
                  FODT->FindAutoStyle(u"table-cell", el->Attributes().FindValue(u"table:style-name")))
            style = &st->Props();
          DoText(cell.Paras(), el, ALevel + 1);
        }
        if (style) DoCellStyle(*style, cell);
        spanEnd = col + span;
        EnsurePara(cell.Paras());
        grid.back().push_back({&cell, col, span, style});
        ++col;  // the columns a span covers hold covered cells of their own
      }
    }
    cols = std::max(cols, col);
    // A row without cells gets one empty cell, entered in grid as well so that it receives a
    // width.
    if (row.Count() == 0) {
      EnsurePara(row.Add()->Paras());
      grid.back().push_back({row.Cells(0), 0, 1, nullptr});
      cols = std::max(cols, 1);
    }
  }
  if (table.Count() == 0) {
    EnsurePara(table.Add()->Add()->Paras());
    grid.push_back({{table.GetRows(0)->Cells(0), 0, 1, nullptr}});
    cols = std::max(cols, 1);
  }
  // Widths: the columns' own, else an equal share of the text area.
  const double share = FDoc->SEP()->GetClientWidth() / std::max(cols, 1);
  widths.resize(static_cast<size_t>(cols), 0);
  for (double& w : widths)
    if (w <= 0) w = share;
  for (const auto& r : grid)
    for (const TPlaced& p : r) {
      double w = 0;
      // A span may reach past the last column, so the sum stops at cols and does not read beyond
      // widths.
      for (int k = p.Col; k < p.Col + p.Span && k < cols; ++k) w += widths[static_cast<size_t>(k)];
      p.Cell->SetWidth(w > 0 ? w : share);
    }
}

}  // namespace qmv
