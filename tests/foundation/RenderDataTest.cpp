#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"

using namespace qmv;

namespace {

// A style sheet with two paragraph styles (Heading based on Normal) and two
// character styles (Emph based on BaseChar), a paragraph in Heading and a run
// in Emph. Resolve layers them the way a run's font is set up: master record,
// paragraph style, paragraph-mark list, run list.
struct Doc {
  TQMVStyles styles;
  TQMVParaStyle* normal = styles.AddPara(u"Normal");
  TQMVParaStyle* heading = styles.AddPara(u"Heading");
  TQMVCharStyle* baseChar = styles.AddChar(u"BaseChar");
  TQMVCharStyle* emph = styles.AddChar(u"Emph");
  TQMVPAPX papx{&styles.GetMasterPAP()};
  TQMVCHPX run{&styles.GetMasterCHP()};

  Doc() {
    heading->SetBasedOn(normal);
    emph->SetBasedOn(baseChar);
    papx.SetStyle(heading);
    run.SetStyle(emph);
  }
  TQMVCHPX& Mark() { return *papx.AddCHPX(&styles.GetMasterCHP()); }
  void Resolve(TQMVFontDataDoc& f) const {
    f.Apply(styles.GetMasterCHP());
    if (papx.GetStyle()) f.Apply(*papx.GetStyle());
    if (papx.GetCHPX()) f.Apply(*papx.GetCHPX());
    f.Apply(run);
  }
};

}  // namespace

TEST(RenderData, NewFontDataAndTheLineNumberFont) {
  TQMVFontData f;
  EXPECT_EQ(f.GetName(), u"Times New Roman");
  EXPECT_EQ(f.GetSize(), 12);
  EXPECT_EQ(f.GetColor(), 0u);
  EXPECT_EQ(f.GetHighlightColor(), 0xFF000000u);
  EXPECT_EQ(f.GetFillColor(), 0u);
  f.SetFillColor(0x112233);
  f.SetColor(0xFF000000);
  EXPECT_EQ(f.GetVisibleColor(), 0u);
  f.Clear();
  EXPECT_EQ(f.GetFillColor(), 0x112233u);  // Clear leaves the fill

  TQMVFontData& ln = G_FontDataLineNum();
  EXPECT_EQ(&ln, &G_FontDataLineNum());
  EXPECT_EQ(ln.GetName(), u"Helvetica");
  EXPECT_EQ(ln.GetSize(), 8);
  EXPECT_EQ(ln.GetColor(), 0u);
  EXPECT_EQ(ln.GetHighlightColor(), 0xFF000000u);
}

// Nested styles: paragraph style chain -> paragraph mark -> character style
// chain -> direct formatting. Each property is resolved once: the colour
// falls back to automatic only where no layer sets it, and a sub- or
// superscript shrinks the size by 0.8 exactly once.
TEST(RenderData, FontLayeringThroughNestedStyles) {
  constexpr uint32_t kAuto = 0xFF000000;
  struct Case {
    const char* what;
    std::function<void(Doc&)> setup;
    double size, offs;
    uint32_t color;
    bool bold;
    const char16_t* name;
  };
  const Case cases[] = {
      {"nothing set", [](Doc&) {}, 10, 0, kAuto, false, u"Arial"},
      {"colour of the base paragraph style survives the later lists",
       [](Doc& d) { d.normal->GetCHPX()->SetColor(0x0000FF); }, 10, 0, 0x0000FF, false, u"Arial"},
      {"colour of the base character style survives the derived style and the run",
       [](Doc& d) {
         d.baseChar->GetCHPX()->SetColor(0x00FF00);
         d.emph->GetCHPX()->SetBold(true);
       },
       10, 0, 0x00FF00, true, u"Arial"},
      {"the latest layer wins",
       [](Doc& d) {
         d.normal->GetCHPX()->SetColor(0xFF0000);
         d.heading->GetCHPX()->SetColor(0x00FF00);
         d.emph->GetCHPX()->SetColor(0x0000FF);
         d.run.SetColor(0x123456);
       },
       10, 0, 0x123456, false, u"Arial"},
      {"explicit automatic in the run overrides a style's colour",
       [](Doc& d) {
         d.heading->GetCHPX()->SetColor(0xFF0000);
         d.run.SetColor(kAuto);
       },
       10, 0, kAuto, false, u"Arial"},
      {"superscript in the base paragraph style, size in the derived one",
       [](Doc& d) {
         d.normal->GetCHPX()->SetSubSuperscript(qmcssSuperscript);
         d.heading->GetCHPX()->SetSize(20);
       },
       16, -6, kAuto, false, u"Arial"},
      {"subscript in the base character style, size in the run",
       [](Doc& d) {
         d.baseChar->GetCHPX()->SetSubSuperscript(qmcssSubscript);
         d.run.SetSize(30);
       },
       24, 6, kAuto, false, u"Arial"},
      {"superscript on the paragraph mark and again on the run",
       [](Doc& d) {
         d.Mark().SetSubSuperscript(qmcssSuperscript);
         d.run.SetSubSuperscript(qmcssSuperscript);
       },
       8, -3, kAuto, false, u"Arial"},
      {"the run cancels a style's superscript",
       [](Doc& d) {
         d.heading->GetCHPX()->SetSubSuperscript(qmcssSuperscript);
         d.heading->GetCHPX()->SetSize(14);
         d.run.SetSubSuperscript(qmcssNone);
       },
       14, 0, kAuto, false, u"Arial"},
      {"bold from the style, off again on the mark; fonts by layer",
       [](Doc& d) {
         d.normal->GetCHPX()->SetBold(true);
         d.heading->GetCHPX()->SetFontName(u"Cambria");
         d.Mark().SetBold(false);
         d.baseChar->GetCHPX()->SetFontName(u"Consolas");
       },
       10, 0, kAuto, false, u"Consolas"},
      {"a Boolean item other than 1 is False",
       [](Doc& d) {
         d.normal->GetCHPX()->SetBold(true);
         d.run.SetAsInteger(qmciBold, 2);
       },
       10, 0, kAuto, false, u"Arial"},
      {"the master record's superscript is reduced once by the lists",
       [](Doc& d) { d.styles.GetMasterCHP().SubSuperscript = qmcssSuperscript; }, 8, -3, kAuto, false, u"Arial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doc d;
    c.setup(d);
    TQMVFontDataDoc f;
    d.Resolve(f);
    EXPECT_DOUBLE_EQ(f.GetSize(), c.size);
    EXPECT_NEAR(f.GetSubsSuperOffs(), c.offs, 1e-9);
    EXPECT_EQ(f.GetColor(), c.color);
    EXPECT_EQ(f.GetBold(), c.bold);
    EXPECT_EQ(f.GetName(), c.name);
    // Resolving again into the same object gives the same result.
    d.Resolve(f);
    EXPECT_DOUBLE_EQ(f.GetSize(), c.size);
    EXPECT_EQ(f.GetColor(), c.color);
  }
}

TEST(RenderData, SubSuperscriptReductionOnSingleLayers) {
  TQMVCHP rec;
  rec.Size = 10;
  rec.SubSuperscript = qmcssSuperscript;
  TQMVFontDataDoc f;
  f.Apply(rec);  // no reduction from a full record
  EXPECT_EQ(f.GetSize(), 10);
  EXPECT_EQ(f.GetSubsSuperOffs(), 0);
  EXPECT_EQ(f.GetSubSuperscript(), qmcssSuperscript);
  TQMVCHPX empty(&rec);
  for (int i = 0; i < 3; ++i) {  // more empty layers do not shrink it further
    f.Apply(empty);
    EXPECT_DOUBLE_EQ(f.GetSize(), 8);
    EXPECT_NEAR(f.GetSubsSuperOffs(), -3, 1e-9);
  }

  struct Case {
    TQMVChpSubSuperscript kind;
    double offs;
  };
  for (const Case c : {Case{qmcssSuperscript, -6}, Case{qmcssSubscript, 4}}) {
    TQMVFontDataDoc g;
    TQMVCHPX l(&rec);
    l.SetSubSuperscript(c.kind);
    l.SetSize(20);
    g.Apply(l);
    EXPECT_DOUBLE_EQ(g.GetSize(), 16);
    EXPECT_NEAR(g.GetSubsSuperOffs(), c.offs, 1e-9);
  }
}

// BasedOn cycles and a style list that names its own style, as a damaged
// file may hold them: every style is applied once, nothing hangs.
TEST(RenderData, StyleCyclesEndAtTheFirstRepeat) {
  Doc d;
  d.normal->SetBasedOn(d.heading);  // Normal <-> Heading
  d.normal->GetCHPX()->SetColor(0x0000FF);
  d.normal->GetCHPX()->SetSubSuperscript(qmcssSuperscript);
  d.heading->GetCHPX()->SetBold(true);
  d.baseChar->SetBasedOn(d.emph);  // BaseChar <-> Emph
  d.emph->GetCHPX()->SetStyle(d.emph);
  d.emph->GetCHPX()->SetItalic(true);
  TQMVFontDataDoc f;
  d.Resolve(f);
  EXPECT_EQ(f.GetColor(), 0x0000FFu);
  EXPECT_TRUE(f.GetBold());
  EXPECT_TRUE(f.GetItalic());
  EXPECT_DOUBLE_EQ(f.GetSize(), 8);

  d.papx.SetStyle(d.normal);
  d.normal->GetPAPX()->SetIndentLeft(10);
  d.heading->GetPAPX()->SetSpaceBefore(6);
  TQMVParaData p;
  p.Reset(d.styles.GetMasterPAP());
  p.Apply(d.papx);
  EXPECT_EQ(p.GetIndentLeft(), 10);
  EXPECT_EQ(p.GetSpaceBefore(), 6);
}

TEST(RenderData, FullRecordOutOfRangeValuesAndReferences) {
  TQMVStyles s;
  TQMVCHP& rec = s.GetMasterCHP();
  rec.FontName = u"Calibri";
  rec.Bold = rec.Italic = rec.StrikeTrough = true;
  rec.Underline = qmcuDouble;
  rec.UnderlineColor = 0x010203;
  rec.Color = 0x040506;
  rec.FillColor = 0x070809;
  rec.HighlightColor = ahcYellow;
  TQMVFontDataDoc f;
  f.SetRotation(90);
  f.Apply(rec);
  EXPECT_EQ(f.GetName(), u"Calibri");
  EXPECT_TRUE(f.GetBold() && f.GetItalic() && f.GetStrikeOut());
  EXPECT_EQ(f.GetUnderline(), qmcuDouble);
  EXPECT_EQ(f.GetULColor(), 0x010203u);
  EXPECT_EQ(f.GetColor(), 0x040506u);
  EXPECT_EQ(f.GetFillColor(), 0x070809u);
  EXPECT_EQ(f.GetHighlightColor(), QMVHighlighColorVals[ahcYellow]);
  EXPECT_EQ(f.GetRotation(), 0);

  // Ordinals a file put out of range read as none.
  rec.HighlightColor = static_cast<TQMVHighlighColor>(200);
  f.Apply(rec);
  EXPECT_EQ(f.GetHighlightColor(), 0xFF000000u);
  TQMVCHPX run(&rec);
  run.SetAsInteger(qmciHighlightColor, 99);
  run.SetAsInteger(qmciUnderline, 1000);
  run.SetAsInteger(qmciSubSuperscript, -1);
  f.Apply(run);
  EXPECT_EQ(f.GetHighlightColor(), 0xFF000000u);
  EXPECT_EQ(f.GetUnderline(), qmcuNone);
  EXPECT_EQ(f.GetSubSuperscript(), qmcssNone);

  // Border and revision are the list's own objects; Assign takes the border
  // and leaves the revision.
  run.AddBorder()->SetVals(1, 0, stbSingle, 2);
  run.AddRevision(std::make_unique<TQMVRevisionData>());
  f.Apply(run);
  EXPECT_EQ(f.GetBorder(), run.GetBorder());
  EXPECT_EQ(f.GetRevision(), run.GetRevision());
  TQMVFontData copy;
  copy.Assign(f);
  EXPECT_EQ(copy.GetBorder(), run.GetBorder());
  EXPECT_EQ(copy.GetRevision(), nullptr);
  EXPECT_EQ(copy.GetName(), u"Calibri");
  f.Apply(rec);
  EXPECT_EQ(f.GetBorder(), nullptr);
  EXPECT_EQ(f.GetRevision(), nullptr);

  // A table style contributes nothing to the font.
  TQMVTableStyle* grid = s.AddTable(u"Grid");
  grid->GetCHPX()->SetSize(30);
  f.Apply(*grid);
  EXPECT_EQ(f.GetSize(), 10);
}

TEST(RenderData, ParagraphLayeringShadingAndBorders) {
  Doc d;
  d.normal->GetPAPX()->SetIndentLeft(36);
  d.normal->GetPAPX()->SetColor(0x00FF00);
  d.normal->GetPAPX()->AddBorderTop()->SetVals(2, 0, stbSingle, 1);
  d.heading->GetPAPX()->SetSpaceBefore(12);
  d.heading->GetPAPX()->SetAlignment(qmptaRight);
  d.papx.SetIndentLeft(0);  // an explicit 0 overrides the style's 36
  d.papx.SetAlignment(qmptaCenter);
  d.papx.SetLineSpacingType(aplstExactly);
  d.papx.SetLineSpacing(14);
  d.papx.AddBorderLeft()->SetVals(1, 0, stbSingle, 4);

  auto p = std::make_unique<TQMVParaData>();
  EXPECT_FALSE(p->HasBorders());
  EXPECT_EQ(p->MargHoriz(), 0);
  p->Reset(d.styles.GetMasterPAP());
  EXPECT_EQ(p->GetColor(), 0xFF000000u);
  EXPECT_EQ(p->GetVisibleColor(), 0xFFFFFFu);
  p->Apply(d.papx);
  EXPECT_EQ(p->GetIndentLeft(), 0);
  EXPECT_EQ(p->GetSpaceBefore(), 12);
  EXPECT_EQ(p->GetSpaceAfter(), 8);
  EXPECT_EQ(p->GetAlignment(), qmptaCenter);
  EXPECT_EQ(p->GetLineSpacingType(), aplstExactly);
  EXPECT_EQ(p->GetLineSpacing(), 14);
  EXPECT_EQ(p->GetColor(), 0x00FF00u);
  EXPECT_EQ(p->GetBorders().GetLeft(), d.papx.GetBorderLeft());
  EXPECT_EQ(p->GetBorders().GetTop(), d.normal->GetPAPX()->GetBorderTop());
  EXPECT_EQ(p->MargLeft(), 5);
  EXPECT_EQ(p->MargRight(), 0);
  EXPECT_EQ(p->MargHoriz(), 5);
  EXPECT_TRUE(p->HasBorders());

  // Without shading anywhere the colour becomes white.
  TQMVPAPX plain(&d.styles.GetMasterPAP());
  TQMVParaData q;
  q.Reset(d.styles.GetMasterPAP());
  q.Apply(plain);
  EXPECT_EQ(q.GetColor(), 0xFFFFFFu);

  // Reset drops the references; freeing the data leaves the borders alone.
  p->Reset(d.styles.GetMasterPAP());
  EXPECT_FALSE(p->HasBorders());
  p->Apply(d.papx);
  p.reset();
  EXPECT_EQ(d.papx.GetBorderLeft()->Margin(), 5);
  EXPECT_EQ(d.normal->GetPAPX()->GetBorderTop()->Width, 2);
}

TEST(RenderData, RootDataKeepsReferencesAndOwnsThePendingLists) {
  TQMVStyles styles;
  TQMVSEP sep(nullptr, nullptr);
  TQMVErrorManager errors;
  TQMVHyperlinks hyperlinks;
  TQMVBookmarks bookmarks;
  TQMVNumberings numberings;
  TQMVPictures pictures;
  TQMVShapeTypes shapeTypes;
  int made = 0;
  styles.GetMasterCHP().OnCreateCHPX = [&](TQMVCHPX*) { ++made; };
  TQMVRootData r(&styles.GetMasterTAP(), &styles.GetMasterPAP(), &styles.GetMasterCHP(), &sep, &hyperlinks,
                 &numberings, &bookmarks, &styles, &pictures, &shapeTypes, &errors);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(r.GetTempCHPX()->GetCHP(), &styles.GetMasterCHP());
  EXPECT_EQ(r.GetTempPAPX()->GetPAP(), &styles.GetMasterPAP());
  EXPECT_EQ(r.GetTempCHPX()->Count(), 0);
  EXPECT_EQ(r.GetMasterSEP(), &sep);
  EXPECT_EQ(r.GetStyles(), &styles);
  EXPECT_EQ(r.GetErrors(), &errors);
  EXPECT_EQ(r.GetShapeTypes(), &shapeTypes);
  EXPECT_EQ(r.GetPPIX(), 0);
  EXPECT_EQ(r.GetPPIY(), 0);
  EXPECT_EQ(r.GetDOP(), nullptr);
  EXPECT_TRUE(r.GetInheritCHPX());
  EXPECT_FALSE(r.GetDeleteCREvent());
}
