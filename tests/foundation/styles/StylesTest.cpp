#include <gtest/gtest.h>

#include <memory>

#include "foundation/styles/QMVNumbering.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/QMVError.h"

using namespace qmv;

TEST(Styles, UniqueIdsLookupAndDefaults) {
  TQMVStyles s;
  EXPECT_EQ(s.AddPara(u"Normal")->GetId(), u"Normal");
  EXPECT_EQ(s.AddPara(u"Normal")->GetId(), u"Normal1");
  EXPECT_EQ(s.AddPara(u"Normal")->GetId(), u"Normal11");
  EXPECT_EQ(s.Find(u"normal"), s.GetStyle(0));
  TQMVStyle* dup = s.AddPara(u"Normal", u"Other");  // explicit id: no test
  EXPECT_EQ(s.Count(), 4);
  EXPECT_EQ(s.Find(u"Normal"), s.GetStyle(0));
  EXPECT_EQ(s.FindByName(u"OTHER", astPara), dup);
  EXPECT_EQ(s.FindByName(u"Other", astCharRun), nullptr);
  // Letter case aside in every script; a longer or shorter name is another.
  {
    TQMVStyles named;
    TQMVStyle* heading = named.AddPara(u"Ueberschrift", u"Überschrift 1");
    TQMVStyle* cyrillic = named.AddPara(u"Zagolovok", u"Заголовок");
    EXPECT_EQ(named.FindByName(u"ÜBERSCHRIFT 1", astPara), heading);
    EXPECT_EQ(named.FindByName(u"заголовок", astPara), cyrillic);
    EXPECT_EQ(named.FindByName(u"Überschrift", astPara), nullptr);
    EXPECT_EQ(named.FindByName(u"Überschrift 10", astPara), nullptr);
    EXPECT_EQ(named.FindByName(u"", astPara), nullptr);
  }
  EXPECT_EQ(s.DefaultChar(), nullptr);

  EXPECT_EQ(s.DefaultPara(), s.GetStyle(0));
  s.SetDefault(s.GetStyle(2));
  EXPECT_EQ(s.DefaultPara(), s.GetStyle(2));
  s.SetDefault(s.GetStyle(1));
  EXPECT_FALSE(s.GetStyle(2)->GetDefault());

  TQMVTableStyle* t = s.AddTable(u"Grid");
  EXPECT_EQ(s.DefaultTable(), t);
  EXPECT_EQ(t->GetProps(), nullptr);
  EXPECT_EQ(t->AddProps(), t->AddProps());
  EXPECT_EQ(s.AddNumbering(u"NoList")->Type_(), astNumbering);

  TStringList all;
  all.Add(u"stale");
  s.GetAllStyles(all);
  ASSERT_EQ(all.Count(), 6);
  EXPECT_EQ(all[1], u"Normal1");
  EXPECT_EQ(reinterpret_cast<TQMVStyle*>(all.Objects(4)), t);

  // Fails when nothing is raised as well as for another message.
  EXPECT_THROW(
      {
        try {
          t->CreateSame();
        } catch (const EQMVError& e) {
          EXPECT_EQ(e.Message(), u"__TODO__");
          throw;
        }
      },
      EQMVError);
  EXPECT_THROW(s.GetStyle(6), EQMVError);
}

TEST(Styles, ClearKeepsThemeFontsAndResetsMasters) {
  TQMVStyles s;
  s.MajorFont = u"Calibri Light";
  s.AddPara(u"Normal");
  s.GetMasterCHP().Size = 14;
  s.GetMasterPAP().SpaceAfter = 0;
  s.GetMasterTAP().CellMargLeft = 1;
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.MajorFont, u"Calibri Light");
  EXPECT_EQ(s.GetMasterCHP().Size, 10);
  EXPECT_EQ(s.GetMasterCHP().FontName, u"Arial");
  EXPECT_DOUBLE_EQ(s.GetMasterPAP().LineSpacing, 1.08);
  EXPECT_EQ(s.GetMasterPAP().SpaceAfter, 8);
  EXPECT_EQ(s.GetMasterTAP().CellMargLeft, 5.6);
  EXPECT_EQ(s.GetMasterTAP().CellMargTop, 0);
  EXPECT_EQ(s.GetMasterTAP().CellMargRight, 5.6);
}

// Explicit values must override a style whatever they are: black, no
// underline, automatic underline colour.
TEST(Styles, CharChainReadsDecideByPresence) {
  TQMVStyles s;
  TQMVCharStyle* base = s.AddChar(u"Base");
  TQMVCharStyle* mid = s.AddChar(u"Mid");
  TQMVCharStyle* top = s.AddChar(u"Top");
  mid->SetBasedOn(base);
  top->SetBasedOn(mid);
  base->GetCHPX()->SetColor(0x0000FF);  // the second ancestor
  base->GetCHPX()->SetUnderline(qmcuDouble);
  base->GetCHPX()->SetUnderlineColor(0x00FF00);
  TQMVCHPX run(&s.GetMasterCHP());
  EXPECT_EQ(run.GetStyledColor(), 0u);  // no style
  run.SetStyle(top);
  EXPECT_EQ(run.GetStyledColor(), 0x0000FFu);
  EXPECT_EQ(run.GetStyledUnderline(), qmcuDouble);
  EXPECT_EQ(run.GetStyledULColor(), 0x00FF00u);
  mid->GetCHPX()->SetUnderline(qmcuNone);  // a nearer ancestor says "none"
  EXPECT_EQ(run.GetStyledUnderline(), qmcuNone);
  run.SetColor(0);
  run.SetUnderlineColor(0);
  EXPECT_EQ(run.GetStyledColor(), 0u);
  EXPECT_EQ(run.GetStyledULColor(), 0u);
  // The plain reads do not walk the chain.
  EXPECT_EQ(TQMVCHPX(&s.GetMasterCHP()).GetUnderline(), qmcuNone);
}

TEST(Styles, FontNameReadsOneStyleLevel) {
  TQMVStyles s;
  TQMVCharStyle* parent = s.AddChar(u"Parent");
  TQMVCharStyle* child = s.AddChar(u"Child");
  child->SetBasedOn(parent);
  child->SetHidden(true);
  TQMVCHPX run(&s.GetMasterCHP());
  run.SetStyle(child);
  EXPECT_FALSE(child->GetHidden());  // setting a style uses it
  parent->GetCHPX()->SetFontName(u"Courier New");
  EXPECT_EQ(run.GetFontName(), u"Arial");  // the parent is not asked
  child->GetCHPX()->SetFontName(u"Courier New");
  EXPECT_EQ(run.GetFontName(), u"Courier New");
  EXPECT_EQ(run.GetEastAsia(), u"Arial");
}

TEST(Styles, ParaChainReadsDecideByPresence) {
  TQMVStyles s;
  TQMVParaStyle* normal = s.AddPara(u"Normal");
  TQMVParaStyle* heading = s.AddPara(u"Heading");
  heading->SetBasedOn(normal);
  normal->GetPAPX()->SetSpaceBefore(12);
  normal->GetPAPX()->SetIndentHanging(18);
  normal->GetPAPX()->SetOutlineLevel(1);
  TQMVPAP rec;
  rec.IndentLeft = 36;
  TQMVPAPX p(&rec);
  p.SetStyle(heading);
  EXPECT_EQ(p.GetStyledSpaceBefore(), 12);
  EXPECT_EQ(p.GetStyledIndentHanging(), 18);
  EXPECT_EQ(p.GetStyledOutlineLevel(), 1);
  EXPECT_EQ(p.GetStyledIndentLeft(), 0);  // no record is consulted
  heading->GetPAPX()->SetSpaceBefore(0);  // 0 on the nearer style wins
  EXPECT_EQ(p.GetStyledSpaceBefore(), 0);
  EXPECT_EQ(p.GetStyledSpaceAfter(), 8);  // the chain sets none: the style's record
  p.SetSpaceBefore(6);
  EXPECT_EQ(p.GetStyledSpaceAfter(), 8);  // not taken from the own space before
  normal->GetPAPX()->SetColor(0x00FF00);
  EXPECT_EQ(p.GetStyleColor(), 0xFF000000u);  // one level: heading's master colour
  heading->GetPAPX()->SetColor(0x0000FF);
  EXPECT_EQ(p.GetStyleColor(), 0x0000FFu);
}

// A style sheet read from a file may chain BasedOn in a circle; every chain
// read must still end.
TEST(Styles, BasedOnCyclesEnd) {
  TQMVStyles s;
  TQMVParaStyle* a = s.AddPara(u"A");
  TQMVParaStyle* b = s.AddPara(u"B");
  a->SetBasedOn(b);
  b->SetBasedOn(a);
  TQMVCharStyle* c = s.AddChar(u"C");
  c->SetBasedOn(c);
  TQMVPAPX p(&s.GetMasterPAP());
  p.SetStyle(a);
  EXPECT_EQ(p.GetStyledIndentLeft(), 0);
  EXPECT_EQ(p.GetStyledSpaceBefore(), 0);
  EXPECT_EQ(p.GetStyledOutlineLevel(), 0);
  TQMVCHPX r(&s.GetMasterCHP());
  r.SetStyle(c);
  EXPECT_EQ(r.GetStyledColor(), 0u);
  int visits = 0;
  EXPECT_FALSE(WalkBasedOn(a, [&](const TQMVStyle&) { return ++visits > 10; }));
  EXPECT_EQ(visits, 2);
}

TEST(Styles, AddIfNotHasFindsOrCopiesUnderTheSourceId) {
  TQMVStyles src;
  TQMVParaStyle* h1 = src.AddPara(u"Heading1", u"heading 1");
  TQMVParaStyle* body = src.AddPara(u"BodyText", u"Body Text");
  h1->SetNext(body);
  body->SetNext(h1);  // Next chains that refer to each other
  h1->GetPAPX()->SetSpaceBefore(24);
  h1->GetCHPX()->SetBold(true);
  h1->SetPriority(9);

  TQMVStyles dst;
  TQMVStyle* copy = dst.AddIfNotHas(*h1, &src);
  EXPECT_EQ(copy->GetId(), u"Heading1");
  EXPECT_EQ(copy->GetName(), u"heading 1");
  EXPECT_EQ(copy->GetPriority(), 9);
  EXPECT_EQ(dst.Count(), 2);  // h1 and body, each once
  auto* pc = static_cast<TQMVParaStyle*>(copy);
  EXPECT_EQ(pc->GetPAPX()->GetSpaceBefore(), 24);
  EXPECT_TRUE(pc->GetCHPX()->GetBold());
  EXPECT_EQ(static_cast<TQMVParaStyle*>(pc->GetNext())->GetNext(), pc);
  EXPECT_EQ(pc->GetPAPX()->GetPAP(), &dst.GetMasterPAP());

  h1->GetPAPX()->SetSpaceBefore(1);
  EXPECT_EQ(dst.AddIfNotHas(*h1, &src), copy);  // found: nothing copied
  EXPECT_EQ(pc->GetPAPX()->GetSpaceBefore(), 24);
}

TEST(Styles, AssignCopiesTheTableWithForwardReferences) {
  TQMVStyles src;
  src.MinorFont = u"Calibri";
  src.GetMasterCHP().FillColor = 0x112233;
  src.GetMasterPAP().OutlineLevel = 4;
  TQMVParaStyle* early = src.AddPara(u"Early");
  TQMVParaStyle* later = src.AddPara(u"Later");
  TQMVCharStyle* linked = src.AddChar(u"LaterChar");
  early->SetBasedOn(later);  // names a style that comes later
  early->SetNext(later);
  early->SetLink(linked);
  later->GetPAPX()->SetStyle(early);
  TQMVTableStyle* grid = src.AddTable(u"Grid");
  grid->GetCHPX()->SetSize(9);
  grid->GetPAPX()->SetSpaceAfter(0);

  TQMVStyles dst;
  dst.AddPara(u"Old");
  dst.Assign(src);
  ASSERT_EQ(dst.Count(), 4);
  auto* e = static_cast<TQMVParaStyle*>(dst.Find(u"Early"));
  TQMVStyle* l = dst.Find(u"Later");
  EXPECT_EQ(e->GetBasedOn(), l);
  EXPECT_EQ(e->GetNext(), l);
  EXPECT_EQ(e->GetLink(), dst.Find(u"LaterChar"));
  EXPECT_EQ(l->GetPAPX()->GetStyle(), e);  // references re-bound into this table
  auto* g = static_cast<TQMVTableStyle*>(dst.Find(u"Grid"));
  EXPECT_EQ(g->GetPAPX()->GetSpaceAfter(), 0);
  EXPECT_EQ(g->GetCHPX()->GetSize(), 9);
  EXPECT_EQ(dst.MinorFont, u"Calibri");
  EXPECT_EQ(dst.GetMasterCHP().FillColor, 0x112233u);
  EXPECT_EQ(dst.GetMasterPAP().OutlineLevel, 4);

  TQMVStyles more;
  more.AddPara(u"early");  // same name ignoring case and kind: kept
  more.AddChar(u"Later");  // same name, other kind: copied
  more.Append(src);
  EXPECT_EQ(more.Count(), 2 + 3);
  EXPECT_EQ(more.FindByName(u"Later", astPara)->GetBasedOn(), nullptr);
}

// A table style's conditional formats and cell properties travel with it.
TEST(Styles, TableStyleCopyTakesConditionalFormatsAndCellProps) {
  qmv::TQMVStyles src, dst;
  qmv::TQMVTableStyle* s = src.AddTable(u"Grid");
  s->AddProps()->Add()->RowHeight = 12.5;
  s->AddCellProps();
  auto* copy = static_cast<qmv::TQMVTableStyle*>(dst.AddIfNotHas(*s, &src));
  ASSERT_NE(copy->GetProps(), nullptr);
  ASSERT_EQ(copy->GetProps()->Count(), 1);
  EXPECT_EQ(copy->GetProps()->GetItems(0)->RowHeight, 12.5);
  EXPECT_NE(copy->GetProps()->GetItems(0), s->GetProps()->GetItems(0));
  EXPECT_NE(copy->GetCellProps(), nullptr);
}

// Copies between documents must not keep references into the source: the
// source is freed and the copy read afterwards (AddressSanitizer saw a
// numbering level freed with its document). A level is re-bound to the
// target's level of the same definition and level, else dropped.
TEST(Styles, CopiesBetweenTablesKeepNoReferenceIntoTheSource) {
  TQMVNumberings dstNums;
  dstNums.AddNewBullet(u"o");  // definition 0, as in the source
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "Append" : "Assign");
    auto srcNums = std::make_unique<TQMVNumberings>();
    TQMVNumbering* kept = srcNums->AddNewBullet(u"x");              // definition 0
    TQMVNumbering* lost = srcNums->AddNewNumbering(anstDecimal);    // definition 1: not in the target
    auto src = std::make_unique<TQMVStyles>();
    src->SetNumberings(srcNums.get());
    TQMVParaStyle* list = src->AddPara(u"List");
    list->GetPAPX()->SetNumbering(srcNums->Find(0, 1));
    TQMVParaStyle* num = src->AddPara(u"Numbered");
    num->GetPAPX()->SetNumbering(lost);
    TQMVTableStyle* grid = src->AddTable(u"Grid");
    grid->AddProps()->Add()->AddPAPX(&src->GetMasterPAP())->SetNumbering(kept);

    TQMVStyles dst;
    dst.SetNumberings(&dstNums);
    if (append)
      dst.Append(*src);
    else
      dst.Assign(*src);
    src.reset();
    srcNums.reset();

    TStringList debug;
    for (int i = 0; i < dst.Count(); ++i)
      if (const TQMVPAPX* p = dst.GetStyle(i)->GetPAPX()) p->GetDebugList(debug, u"");
    auto* g = static_cast<TQMVTableStyle*>(dst.Find(u"Grid"));
    g->GetProps()->GetItems(0)->GetPAPX()->GetDebugList(debug, u"");
    EXPECT_EQ(dst.Find(u"List")->GetPAPX()->GetNumbering(), dstNums.Find(0, 1));
    EXPECT_EQ(dst.Find(u"Numbered")->GetPAPX()->GetNumbering(), nullptr);
    EXPECT_EQ(g->GetProps()->GetItems(0)->GetPAPX()->GetNumbering(), dstNums.Find(0, 0));
  }
}

// A level of the target's own document is kept as it is: a paragraph copied
// within one document (a selection for the clipboard) stays in its list.
TEST(Styles, CopiesWithinOneDocumentKeepTheirLevels) {
  TQMVNumberings nums;
  TQMVNumbering* level = nums.AddNewNumbering(anstDecimal);
  TQMVStyles styles;
  styles.SetNumberings(&nums);
  TQMVPAPX from(&styles.GetMasterPAP()), to(&styles.GetMasterPAP());
  from.SetNumbering(level);
  to.Assign(&from, &styles, &styles);
  EXPECT_EQ(to.GetNumbering(), level);
}

// A Next chain of many styles is copied without one call level per style.
TEST(Styles, LongNextChainsCopyWithoutDeepRecursion) {
  constexpr int N = 100000;
  TQMVStyles src;
  TQMVParaStyle* prev = nullptr;
  for (int i = 0; i < N; ++i) {
    TQMVParaStyle* s = src.AddPara(u"S" + IntToStr(i), u"S" + IntToStr(i));
    if (prev) prev->SetNext(s);
    if (i % 2) s->SetLink(prev);
    prev = s;
  }
  TQMVStyles dst;
  TQMVStyle* first = dst.AddIfNotHas(*src.GetStyle(0), &src);
  ASSERT_EQ(dst.Count(), N);
  int length = 0;
  for (auto* s = static_cast<TQMVParaStyle*>(first); s; s = static_cast<TQMVParaStyle*>(s->GetNext())) ++length;
  EXPECT_EQ(length, N);
  EXPECT_EQ(static_cast<TQMVParaStyle*>(dst.Find(u"S7"))->GetLink(), dst.Find(u"S6"));
  TQMVStyles whole;
  whole.Assign(src);
  EXPECT_EQ(static_cast<TQMVParaStyle*>(whole.Find(u"S99998"))->GetNext(), whole.Find(u"S99999"));
}
