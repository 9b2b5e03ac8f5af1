// Lists, bookmarks, hyperlinks and word moves of a logical selection.

#include "document/editor/QMVFormatStubs.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"

namespace qmv {

namespace {
// Null when the paragraph, its properties or its numbering is missing, or when the numbering isn't
// a TQMVNumbering. Callers can pass Prevpara() straight in, even for the first paragraph of a
// document.
TQMVNumbering* NumberingOf(const TQMVLogPara* P) {
  return P && P->PAPX() ? dynamic_cast<TQMVNumbering*>(P->PAPX()->GetNumbering()) : nullptr;
}

// The level ALevel of ANumbering's list, clamped to the list.
TQMVNumbering* LevelOfList(TQMVNumbering* ANumbering, int32_t ALevel) {
  // A numbering that belongs to no list, or to an empty one, is its own answer, and null stays
  // null, so callers need just one null check on the result.
  if (!ANumbering || !ANumbering->GetNumList()) return ANumbering;
  TQMVNumberingsList* l = ANumbering->GetNumList();
  if (l->Count() == 0) return ANumbering;
  if (ALevel < 0) ALevel = 0;
  // In a list of 9 levels, a request for 12 gives level 8 and one for -1 gives level 0.
  if (ALevel >= l->Count()) ALevel = l->Count() - 1;
  return l->GetItems(ALevel);
}

int32_t ListLevels(const TQMVNumbering* N) { return N && N->GetNumList() ? N->GetNumList()->Count() : 0; }

// Bullets don't count as numbered, so the level changes below pass over bulleted paragraphs.
bool IsNumbered(const TQMVNumbering* N) { return N && N->GetStyle() != anstNone && N->GetStyle() != anstBullet; }
}  // namespace

// ---- lists

void TQMVLogSelection::MakeBullet(TQMVBulletListStyle ABulletStyle) {
  // The glyphs are private-use code points, so what they look like depends on the font they are
  // drawn with.
  const char16_t* text = nullptr;
  switch (ABulletStyle) {
    case ablsDefault:
    case ablsDisc: text = u"\uF06C"; break;
    case ablsCircle: text = u"\uF0A1"; break;
    case ablsSquare: text = u"\uF070"; break;
    case ablsCheck: text = u"\uF0FC"; break;
    case ablsRight: text = u"\uF0D8"; break;
    // Leaves before anything is touched: this style doesn't take existing bullets away, which is
    // the work of RemoveBulletNumbering.
    case ablsNone: return;
  }
  std::vector<TQMVLogPara*> paras = ParasByIndex();
  if (paras.empty()) return;
  TQMVNumbering* level = nullptr;
  // The paragraph before the selection decides. If it is bulleted, its level is reused and the
  // glyph chosen above has no effect. If it is numbered, a new bullet list is added beside its
  // list and entered at the same level. The document's own table serves only when that paragraph
  // has no numbering.
  if (TQMVNumbering* prev = NumberingOf(paras.front()->Prevpara())) {
    if (prev->GetStyle() == anstBullet)
      level = prev;
    else if (prev->GetOwner())
      level = LevelOfList(prev->GetOwner()->AddNewBullet(text), prev->GetLevel());
  } else if (TQMVRootData* root = paras.front()->RootData()) {
    if (root->GetNumberings()) level = root->GetNumberings()->AddNewBullet(text);
  }
  if (!level) return;
  // One level object is shared by the whole selection, which makes its paragraphs members of a
  // single list.
  for (TQMVLogPara* p : paras) p->MakeNumbering(level);
}

void TQMVLogSelection::MakeNumbering(TQMVNumberingStyleType AStyle) {
  std::vector<TQMVLogPara*> paras = ParasByIndex();
  if (paras.empty()) return;
  TQMVNumbering* level = nullptr;
  TQMVNumbering* prev = NumberingOf(paras.front()->Prevpara());
  TQMVRootData* root = paras.front()->RootData();
  // A numbered paragraph just before the selection is continued at its list's first level, and
  // AStyle is then ignored. After a bullet, or after no numbering at all, a new list of AStyle is
  // created.
  if (prev && prev->GetStyle() != anstBullet)
    level = LevelOfList(prev, 0);
  else if (prev && prev->GetOwner())
    level = prev->GetOwner()->AddNewNumbering(AStyle);
  else if (root && root->GetNumberings())
    level = root->GetNumberings()->AddNewNumbering(AStyle);
  if (!level) return;
  for (TQMVLogPara* p : paras) p->MakeNumbering(level);
}

void TQMVLogSelection::MakeMultilevelList(TQMVMultilevelListStyle AStyle, int32_t ALevel) {
  std::vector<TQMVLogPara*> paras = ParasByIndex();
  if (paras.empty()) return;
  TQMVNumbering* level = nullptr;
  TQMVNumbering* prev = NumberingOf(paras.front()->Prevpara());
  TQMVRootData* root = paras.front()->RootData();
  // Same choice as in MakeNumbering, except that ALevel picks the level in both a continued and a
  // new list.
  if (prev && prev->GetStyle() != anstBullet)
    level = LevelOfList(prev, ALevel);
  else if (prev && prev->GetOwner())
    level = LevelOfList(prev->GetOwner()->AddNewMultilevel(AStyle), ALevel);
  else if (root && root->GetNumberings())
    level = LevelOfList(root->GetNumberings()->AddNewMultilevel(AStyle), ALevel);
  if (!level) return;
  for (TQMVLogPara* p : paras) p->MakeNumbering(level);
}

void TQMVLogSelection::ChangeMultilevelListLevel(int32_t ALevel) {
  if (ALevel < 0) return;
  for (TQMVLogPara* p : ParasByIndex()) {
    TQMVNumbering* n = NumberingOf(p);
    if (IsNumbered(n) && ListLevels(n) > ALevel + 1) p->MakeNumbering(LevelOfList(n, ALevel));
  }
}

void TQMVLogSelection::IncMultilevelListLevel() {
  for (TQMVLogPara* p : ParasByIndex()) {
    TQMVNumbering* n = NumberingOf(p);
    if (IsNumbered(n) && ListLevels(n) > n->GetLevel() + 2) p->MakeNumbering(LevelOfList(n, n->GetLevel() + 1));
  }
}

void TQMVLogSelection::DecMultilevelListLevel() {
  for (TQMVLogPara* p : ParasByIndex()) {
    TQMVNumbering* n = NumberingOf(p);
    // A paragraph already at level 0 stays there; it doesn't drop out of the list.
    if (IsNumbered(n) && n->GetLevel() - 1 >= 0) p->MakeNumbering(LevelOfList(n, n->GetLevel() - 1));
  }
}

void TQMVLogSelection::RemoveBulletNumbering() {
  for (TQMVLogPara* p : ParasByIndex()) p->RemoveBulletNumbering();
}

// ---- markup

TQMVBookmark* TQMVLogSelection::MakeBookmark(const UString& AName) {
  if (!FFirst->Valid() || !FLast->Valid()) return nullptr;
  // Equal ends make a point bookmark, which has one position instead of a range.
  if (FFirst->Para() == FLast->Para() && FFirst->CharPos() == FLast->CharPos())
    return FFirst->Para()->InsertBookmark(FFirst->CharPos(), AName);
  // A range only within the first position's paragraph.
  if (FFirst->Para() != FLast->Para()) return nullptr;
  return FFirst->Para()->InsertBookmark(FFirst->CharPos(), FLast->CharPos(), AName);
}

TQMVHyperlink* TQMVLogSelection::MakeHyperlink(const UString& AAddress, TQMVHyperlinkType) {
  if (!Valid() || IsEmpty() || !SamePara()) return nullptr;
  TQMVLogPara* p = FFirst->Para();
  TQMVRootData* root = p->RootData();
  if (!root || !root->GetHyperlinks()) return nullptr;
  const int32_t cp1 = FFirst->CharPos(), cp2 = FLast->CharPos();
  // The runs are split at both ends first, so that the link covers exactly the selected characters
  // and not the rest of a run.
  TQMVCharRun* r1 = p->MakeInsertionPoint(cp1, false);
  TQMVCharRun* r2 = p->MakeInsertionPoint(cp2, true);
  if (!r1 || !r2 || r2->Index() < r1->Index()) return nullptr;
  // Added only after the range has been accepted, so a refusal leaves no entry in the table. The
  // kind of link comes from the address itself; the caller's type isn't used.
  TQMVHyperlink* hl = root->GetHyperlinks()->Add(AAddress, IsURL(AAddress) ? ahtURL : ahtBookmark);
  // Both indexes are read after the second split, because splitting can shift the runs.
  const int i1 = r1->Index(), i2 = r2->Index();
  for (int i = i1; i <= i2; ++i) {
    TQMVCharRun* r = p->Runs().MakeHyperlink(hl, i);
    p->UseStyle(r, u"Hyperlink");
  }
  return hl;
}

bool TQMVLogSelection::SelectHyperlinkAtFirstPos() {
  TQMVCharRun* r = FFirst->Para() && FFirst->Valid() ? FFirst->CharRun() : nullptr;
  if (!r || r->Type_() != acrtHyperlink) return false;
  TQMVHyperlink* hl = static_cast<TQMVCharRunHyperlink*>(r)->Hyperlink();
  // Links are compared by object, not by address: two adjacent links to the same place stay
  // separate, while one link spread over several runs is taken as a whole.
  auto same = [hl](const TQMVCharRun* c) {
    return c && c->Type_() == acrtHyperlink && static_cast<const TQMVCharRunHyperlink*>(c)->Hyperlink() == hl;
  };
  TQMVCharRun* a = r;
  while (same(a->Prev())) a = a->Prev();
  TQMVCharRun* b = r;
  while (same(b->Next())) b = b->Next();
  TQMVLogPara* p = FFirst->Para();
  FFirst->Assign(p, a->StartPos());
  FLast->Assign(p, b->EndPos());
  return false;
}

// ---- words

bool TQMVLogSelection::SelectWordAtFirstPos(bool AInsideWord) {
  if (!FFirst->Valid()) return false;
  int32_t cp1 = 0, cp2 = 0;
  TQMVLogPara* p = FFirst->Para();
  if (!p->WordAtPos(FFirst->CharPos(), cp1, cp2)) return false;
  if (!AInsideWord) {
    FFirst->Assign(p, cp1);
    FLast->Assign(p, cp2 + 1);
    return true;
  }
  // A position at or before the word's start isn't inside it; both ends then stay as they were.
  if (FFirst->CharPos() <= cp1) return false;
  FFirst->Assign(p, cp1);
  FLast->Assign(p, cp2);
  return true;
}

bool TQMVLogSelection::MoveWordNext() {
  if (!Valid()) return false;
  // The search starts one place beyond the current end. The first position has moved by then, so a
  // false result doesn't mean that the selection is unchanged.
  FFirst->Assign(*FLast);
  FFirst->MovePosNext();
  if (!FFirst->MoveStartOfCharType(actNotPunctuation)) return false;
  FLast->Assign(*FFirst);
  const bool ok = FLast->MoveEndOfCharType(actNotPunctuation);
  FLast->MovePosNext();
  return ok;
}

bool TQMVLogSelection::MoveWordPrev() {
  if (!Valid()) return false;
  FLast->Assign(*FFirst);
  FLast->MovePosPrev();
  if (!FLast->MoveEndOfCharType(actNotPunctuation)) return false;
  // The first position must be copied before the last one steps forward below; from there it
  // searches back to the start of the same word.
  FFirst->Assign(*FLast);
  const bool ok = FFirst->MoveStartOfCharType(actNotPunctuation);
  FLast->MovePosNext();
  return ok;
}

}  // namespace qmv
