#include <gtest/gtest.h>

#include <climits>

#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

using namespace qmv;

namespace {

UString ErrorOf(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const EQMVError& e) {
    return e.Message();
  }
  return u"<no error>";
}

enum TMaker { mkBullet, mkDecimal, mkUpperRoman, mkLowerLetterParen, mk1ai, mk111 };

TQMVNumbering* Make(TQMVNumberings& ATable, TMaker AMaker) {
  switch (AMaker) {
    case mkBullet: return ATable.AddNewBullet(u"o");
    case mkDecimal: return ATable.AddNewNumbering(anstDecimal);
    case mkUpperRoman: return ATable.AddNewNumbering(anstUpperRoman);
    case mkLowerLetterParen: return ATable.AddNewNumbering(anstLowerLetterParen);
    case mk1ai: return ATable.AddNewMultilevel(amls_1_a_i);
    case mk111: return ATable.AddNewMultilevel(amls_1_1_1);
  }
  return nullptr;
}

}  // namespace

// Every ready-made list: nine levels with the format, text, alignment and the
// indents of each level (indent step 18, and 20 to show the step is used).
TEST(Numbering, ReadyMadeListsAndTheirIndents) {
  struct Case {
    TMaker maker;
    double step;
    int level;
    TQMVNumberingStyleType style;
    const char16_t* text;
    TQMVPapTextAlign align;
    double left;
  } cases[] = {
      {mkBullet, 18, 0, anstBullet, u"o", qmptaLeft, 36},
      {mkBullet, 18, 3, anstBullet, u"o", qmptaLeft, 90},
      {mkBullet, 18, 8, anstBullet, u"o", qmptaLeft, 180},
      {mkBullet, 20, 3, anstBullet, u"o", qmptaLeft, 100},
      {mkDecimal, 18, 0, anstDecimal, u"%1.", qmptaLeft, 36},
      {mkDecimal, 18, 8, anstDecimal, u"%9.", qmptaLeft, 180},
      {mkUpperRoman, 18, 1, anstUpperRoman, u"%2.", qmptaRight, 54},
      {mkLowerLetterParen, 18, 2, anstLowerLetterParen, u"%3)", qmptaLeft, 72},
      {mk1ai, 18, 0, anstDecimal, u"%1.", qmptaLeft, 18},
      {mk1ai, 18, 1, anstLowerLetter, u"%2.", qmptaLeft, 36},
      {mk1ai, 18, 2, anstLowerRoman, u"%3.", qmptaLeft, 54},
      {mk1ai, 18, 3, anstDecimal, u"%4.", qmptaLeft, 72},
      {mk1ai, 20, 8, anstLowerRoman, u"%9.", qmptaLeft, 180},
      {mk111, 18, 0, anstDecimal, u"%1.", qmptaLeft, 36},
      {mk111, 18, 2, anstDecimal, u"%1.%2.%3.", qmptaLeft, 72},
      {mk111, 18, 8, anstDecimal, u"%1.%2.%3.%4.%5.%6.%7.%8.%9.", qmptaLeft, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "maker " << c.maker << " level " << c.level);
    TQMVNumberings table;
    table.SetIndent(c.step);
    TQMVNumbering* first = Make(table, c.maker);
    TQMVNumberingsList* list = first->GetNumList();
    ASSERT_EQ(list->Count(), 9);
    EXPECT_EQ(list->GetItems(0), first);
    EXPECT_EQ(first->GetId(), 0);
    TQMVNumbering* l = list->GetItems(c.level);
    EXPECT_EQ(l->GetLevel(), c.level);
    EXPECT_EQ(l->GetStyle(), c.style);
    EXPECT_EQ(l->GetText(), c.text);
    EXPECT_EQ(l->GetAlign(), c.align);
    EXPECT_EQ(l->GetStartVal(), 0);
    EXPECT_EQ(l->GetPAPX()->GetIndentLeft(), c.left);
    EXPECT_EQ(l->GetPAPX()->GetIndentHanging(), c.step);
    const bool bulletFont = c.style == anstBullet;
    EXPECT_EQ(l->GetCHPX()->GetFontName(), bulletFont ? u"Wingdings" : u"Arial");
    EXPECT_EQ(l->GetCHPX()->GetSize(), bulletFont ? 8 : 10);
    EXPECT_EQ(table.Find(0, c.level), l);
  }
  // A numbering of bullets takes the Wingdings bullet; none has no text.
  TQMVNumberings table;
  TQMVNumbering* b = table.AddNewNumbering(anstBullet);
  EXPECT_EQ(b->GetText(), UString(1, u'\uF06C'));
  EXPECT_EQ(b->GetCHPX()->GetFontName(), u"Wingdings");
  EXPECT_EQ(table.AddNewNumbering(anstNone)->GetText(), u"");
}

// Paragraphs reach levels through the numbering reference of their lists.
TEST(Numbering, LevelsServeParagraphs) {
  TQMVNumberings table;
  table.AddNewNumbering(anstDecimal);
  TQMVNumbering* l = table.AddNewNumbering(anstDecimal)->GetNumList()->GetItems(1);
  TQMVPAP rec;
  TQMVPAPX para(&rec);
  para.SetNumbering(l);
  EXPECT_EQ(para.GetNumbering(), l);
  EXPECT_EQ(para.GetNumbering()->GetNumListId(), 1);
  EXPECT_EQ(para.NumberingNumIndent(), 54 - 18);
  EXPECT_EQ(l->GetNumList()->Index(), 1);
}

TEST(Numbering, LookupsByIdAndLevel) {
  TQMVNumberings table;
  table.AddNewBullet(u"o");
  EXPECT_EQ(table.Find(5, 2), nullptr);  // no definition 5
  EXPECT_EQ(table.Find(0, 9), nullptr);  // not below nine levels
  EXPECT_EQ(table.Find(0, -1), table.Find(0, 0));
  EXPECT_EQ(table.Find(0, INT_MIN), table.Find(0, 0));
  EXPECT_EQ(table.Find(0, INT_MAX), nullptr);

  // A definition read from a file with fewer levels: never past its levels.
  TQMVNumberings read;
  read.Add(3, 1);  // levels 0 and 1 of definition 3
  TQMVNumberingsList* list = read.FindList(3);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(read.Find(3, 2), nullptr);
  EXPECT_EQ(list->GetItems(-4), list->GetItems(0));
  EXPECT_EQ(ErrorOf([&] { list->GetItems(5); }), u"List index out of bounds (5)");
  EXPECT_EQ(ErrorOf([&] { list->GetItems(20); }), u"List index out of bounds (20)");
  EXPECT_EQ(ErrorOf([&] { read.GetItems(1); }), u"List index out of bounds (1)");
  // A definition without levels holds no level 0 either.
  TQMVNumberingsList empty(nullptr);
  EXPECT_EQ(ErrorOf([&] { empty.GetItems(-1); }), u"List index out of bounds (-1)");
  EXPECT_EQ(empty.Index(), 0);

  // Duplicate ids read from a file: the first in table order wins.
  TQMVNumberings dup;
  TQMVNumbering* first = dup.Add(2, 0);
  dup.AddNewBullet(u"o")->GetNumList()->SetId(2);
  EXPECT_EQ(dup.Find(2, 0), first);
  EXPECT_EQ(dup.Add(2, 0), nullptr);

  // Lookups stay right when an id changes after them and after a copy.
  TQMVNumberings many;
  for (int32_t id = 0; id < 50; ++id) many.Add(id * 3, 0);
  TQMVNumberingsList* l30 = many.FindList(30);
  ASSERT_NE(l30, nullptr);
  EXPECT_EQ(many.IndexOf(l30), 10);
  l30->SetId(31);
  EXPECT_EQ(many.FindList(30), nullptr);
  EXPECT_EQ(many.FindList(31), l30);
  many.FindList(0)->SetId(33);  // now the first of id 33, before the list made with it
  EXPECT_EQ(many.FindList(33), many.GetItems(0));
  EXPECT_EQ(many.GetItems(11)->Index(), 11);
  TQMVNumberings copy;
  copy.Add(7, 0);
  ASSERT_NE(copy.FindList(7), nullptr);
  copy.Assign(many);
  EXPECT_EQ(copy.FindList(7), nullptr);
  EXPECT_EQ(copy.FindList(31), copy.GetItems(10));
  EXPECT_EQ(copy.IndexOf(l30), -1);  // the other table's list
  EXPECT_EQ(copy.IndexOf(copy.GetItems(49)), 49);
}

// Levels outside 0 .. 8 from a file fail clearly and make nothing.
TEST(Numbering, LevelIndexesAreBounded) {
  TQMVNumberings table;
  for (int32_t bad : {9, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(bad);
    UString expect = u"Numbering level out of range (" + IntToStr(bad) + u")";
    EXPECT_EQ(ErrorOf([&] { table.Add(7, bad); }), expect);
    EXPECT_EQ(ErrorOf([&] { table.Add(bad); }), expect);
    EXPECT_EQ(ErrorOf([&] { table.AddOrGet(bad); }), expect);
    EXPECT_EQ(table.Count(), 0);
    TQMVNumbering level(&table, nullptr);
    EXPECT_EQ(ErrorOf([&] { level.InitMultilevel(amls_1_1_1, bad); }), expect);
    EXPECT_EQ(ErrorOf([&] { level.InitBullet(bad, u"o"); }), expect);
  }
  TQMVNumberingsList* list = table.AddNewBullet(u"o")->GetNumList();
  EXPECT_EQ(ErrorOf([&] { list->Add(); }), u"Numbering level out of range (9)");
  EXPECT_EQ(ErrorOf([&] { list->MakeNumbering(anstDecimal); }), u"Numbering definition already has levels");
  EXPECT_EQ(list->Count(), 9);
}

TEST(Numbering, AddingLevels) {
  TQMVNumberings table;
  table.Add(0, 2);
  TQMVNumberingsList* list = table.GetItems(0);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Add(1), nullptr);  // existed: nothing added
  EXPECT_EQ(list->Count(), 3);
  TQMVNumbering* l5 = list->Add(5);
  EXPECT_EQ(l5->GetLevel(), 5);
  EXPECT_EQ(list->Count(), 6);

  // AddOrGet on a definition 0 with two levels makes level 2 as a bullet.
  TQMVNumberings t2;
  t2.Add(0, 1);
  TQMVNumbering* l2 = t2.AddOrGet(2);
  ASSERT_NE(l2, nullptr);
  EXPECT_EQ(l2->GetStyle(), anstBullet);
  EXPECT_EQ(l2->GetText(), UString(1, QMVDefaultBulletChar));
  EXPECT_EQ(l2->GetPAPX()->GetIndentLeft(), 72);
  EXPECT_EQ(l2->GetPAPX()->GetIndentHanging(), 18);
  EXPECT_EQ(l2->GetCHPX()->GetFontName(), u"Wingdings");
  EXPECT_EQ(t2.AddOrGet(2), l2);
  // Add of a level that exists hands it back unchanged instead of nothing.
  l2->SetText(u"x");
  EXPECT_EQ(t2.Add(2), l2);
  EXPECT_EQ(l2->GetText(), u"x");
  EXPECT_EQ(t2.Add(0)->GetStyle(), anstBullet);  // level 0 existed as made by Add(0, 1)
}

// New definitions never take an id that a document already uses.
TEST(Numbering, NewIdsAvoidIdsInUse) {
  struct Case {
    std::vector<int32_t> read;
    int32_t expect;
  } cases[] = {
      {{}, 0},     {{0}, 1},           {{7}, 8},          {{3, 0, 1}, 4},
      {{-5}, 0},   {{INT_MAX}, 0},     {{0, INT_MAX}, 1}, {{0, 1, INT_MAX, 2}, 3},
  };
  for (const Case& c : cases) {
    TQMVNumberings table;
    for (int32_t id : c.read) table.Add(id, 0);
    EXPECT_EQ(table.AddNewBullet(u"o")->GetId(), c.expect);
    table.AddNewMultilevel(amls_1_a_i);
    // Each new id is unique.
    for (int i = 0; i < table.Count(); ++i)
      for (int j = i + 1; j < table.Count(); ++j) EXPECT_NE(table.GetItems(i)->GetId(), table.GetItems(j)->GetId());
  }
}

TEST(Numbering, TableCopyIsDeepAndCopiesPictureBullets) {
  QMVInstallLinuxPlatform();
  {
    TQMVNumberings src;
    src.SetIndent(24);
    src.GetCHP().Size = 14;
    src.Add(9, 3);
    TQMVNumbering* lvl = src.AddNewNumbering(anstUpperRoman)->GetNumList()->GetItems(2);
    lvl->SetStartVal(4);
    lvl->SetSuffix(2);
    lvl->SetStyleEx(anstxChicago);
    lvl->GetCHPX()->SetBold(true);
    TQMVPixels px;
    px.Resize(2, 2);
    std::string png = EncodePNG(px);
    TMemoryStream bytes;
    bytes.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
    bytes.SetPosition(0);
    TQMVPicture* pic = src.GetPictBullets().AddPicture(bytes, u"png");
    ASSERT_NE(pic, nullptr);
    lvl->AddPicture(pic);
    EXPECT_EQ(pic->RefCount(), 1);

    TQMVNumberings dst;
    dst.AddNewBullet(u"o");
    dst.Assign(src);
    dst.Assign(dst);  // self copy changes nothing
    ASSERT_EQ(dst.Count(), 2);
    EXPECT_EQ(dst.GetIndent(), 24);
    EXPECT_EQ(dst.GetCHP().Size, 14);
    EXPECT_EQ(dst.GetItems(0)->GetId(), 9);
    EXPECT_EQ(dst.GetItems(0)->Count(), 4);
    EXPECT_EQ(dst.GetItems(1)->GetId(), 10);
    TQMVNumbering* copy = dst.Find(10, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, lvl);
    EXPECT_EQ(copy->GetOwner(), &dst);
    EXPECT_EQ(copy->GetLevel(), 2);
    EXPECT_EQ(copy->GetStyle(), anstUpperRoman);
    EXPECT_EQ(copy->GetStyleEx(), anstxChicago);
    EXPECT_EQ(copy->GetAlign(), qmptaRight);
    EXPECT_EQ(copy->GetText(), u"%3.");
    EXPECT_EQ(copy->GetStartVal(), 4);
    EXPECT_EQ(copy->GetSuffix(), 2);
    EXPECT_TRUE(copy->GetCHPX()->GetBold());
    EXPECT_EQ(copy->GetCHPX()->GetCHP(), &dst.GetCHP());
    EXPECT_EQ(copy->GetPAPX()->GetIndentLeft(), 4 * 24);
    lvl->GetPAPX()->SetIndentLeft(1);
    EXPECT_EQ(copy->GetPAPX()->GetIndentLeft(), 4 * 24);
    // The picture bullet is the copy's own object, over a picture in the
    // copy's own store.
    TQMVGraphicPicture* bullet = copy->GetPicture();
    ASSERT_NE(bullet, nullptr);
    EXPECT_NE(bullet, lvl->GetPicture());
    EXPECT_NE(bullet->Picture(), pic);
    EXPECT_EQ(dst.GetPictBullets().Find(bullet->Picture()), 0);
    EXPECT_EQ(bullet->Picture()->RefCount(), 1);
    EXPECT_EQ(pic->RefCount(), 1);
    // Within one table the picture is shared and the object copied.
    bullet->SetFlipX(true);
    bullet->SetWidth(30);
    TQMVNumbering* twin = dst.Find(10, 3);
    twin->Assign(*copy);
    ASSERT_NE(twin->GetPicture(), nullptr);
    EXPECT_NE(twin->GetPicture(), bullet);
    EXPECT_EQ(twin->GetPicture()->Picture(), bullet->Picture());
    EXPECT_TRUE(twin->GetPicture()->FlipX());
    EXPECT_EQ(twin->GetPicture()->Width(), 30);
    EXPECT_EQ(bullet->Picture()->RefCount(), 2);
    twin->AddPicture(nullptr);
    EXPECT_EQ(twin->GetPicture(), nullptr);
    EXPECT_EQ(bullet->Picture()->RefCount(), 1);
  }
  QMVUninstallLinuxPlatform();
}

// Stored pictures are counted once per bullet object, whichever way the
// bullet is made, replaced, copied or freed; a picture without a store goes
// with the bullet that holds it.
TEST(Numbering, PictureBulletUseCounts) {
  QMVInstallLinuxPlatform();
  {
    TQMVNumberings table;
    TQMVPixels px;
    px.Resize(3, 2);
    const std::string png = EncodePNG(px);
    auto stored = [&](TQMVPictures& AStore, uint8_t AShade) {
      std::string bytes = png;
      bytes.push_back(static_cast<char>(AShade));  // distinct bytes, same image
      TMemoryStream m;
      m.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      m.SetPosition(0);
      return AStore.AddPicture(m, u"png");
    };
    TQMVPicture* a = stored(table.GetPictBullets(), 1);
    TQMVPicture* b = stored(table.GetPictBullets(), 2);
    TQMVNumberingsList* list = table.AddNewBullet(u"o")->GetNumList();
    TQMVNumbering* l0 = list->GetItems(0);
    TQMVNumbering* l1 = list->GetItems(1);
    l0->AddPicture(a);
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(l0->GetPicture()->Picture(), a);
    EXPECT_EQ(l0->GetPicture()->Width(), 3);  // a point per pixel
    EXPECT_FALSE(l0->GetPicture()->HasCrop());
    l0->GetPicture()->SetCropTop(0.25);
    l0->AddPicture(a);  // the same picture again: a new, uncropped object
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_FALSE(l0->GetPicture()->HasCrop());
    l0->AddPicture(b);
    EXPECT_EQ(a->RefCount(), 0);
    EXPECT_EQ(b->RefCount(), 1);
    l1->Assign(*l0);
    l1->Assign(*l1);
    EXPECT_EQ(b->RefCount(), 2);
    // A picture without a store belongs to the bullet; copies get their own.
    auto loose = std::make_unique<TQMVPictureBMP>(nullptr);
    loose->Bitmap().SetPixSize(5, 4);
    TQMVPicture* raw = loose.release();
    l0->AddPicture(raw);
    EXPECT_EQ(b->RefCount(), 1);
    l0->AddPicture(l0->GetPicture()->Picture());  // given again: copied before the old one goes
    EXPECT_NE(l0->GetPicture()->Picture(), nullptr);
    EXPECT_EQ(l0->GetPicture()->Width(), 5);
    l1->Assign(*l0);
    EXPECT_EQ(b->RefCount(), 0);
    EXPECT_NE(l1->GetPicture()->Picture(), l0->GetPicture()->Picture());
    EXPECT_EQ(l1->GetPicture()->Picture()->Width(), 5);
    // A copy from another table outlives it, over the equal picture of
    // this table's store.
    TQMVPicture* same = stored(table.GetPictBullets(), 3);
    auto other = std::make_unique<TQMVNumberings>();
    other->AddNewBullet(u"o")->AddPicture(stored(other->GetPictBullets(), 3));
    TQMVNumbering* l2 = list->GetItems(2);
    l2->Assign(*other->Find(0, 0));
    other.reset();
    ASSERT_NE(l2->GetPicture(), nullptr);
    EXPECT_EQ(l2->GetPicture()->Picture(), same);
    EXPECT_EQ(same->RefCount(), 1);
    TStringList lines;
    l2->GetDebugList(lines, u"");
    EXPECT_EQ(lines[lines.Count() - 1], u"[Picture]");
    l2->AddPicture(nullptr);
    l1->AddPicture(nullptr);
    EXPECT_EQ(table.GetPictBullets().Find(a), 0);  // counts reaching 0 free nothing
  }
  QMVUninstallLinuxPlatform();
}

TEST(Numbering, DebugList) {
  TQMVNumberings table;
  TQMVNumbering* l = table.AddNewNumbering(anstLowerRoman)->GetNumList()->GetItems(1);
  TStringList lines;
  l->GetDebugList(lines, u"> ");
  const char16_t* expect[] = {u"> Id:0",        u"> Level: 1",      u"> Style: Lower Roman",
                              u"> StyleEx: 0",  u"> Suffix: 0",     u"> Text: %2.",
                              u"> Align: Right", u"> StartVal: 0",  u"> *** CHPX ***",
                              u"> *** PAPX *** ", u">   Indent left: 54", u">   Indent hanging: 18"};
  ASSERT_EQ(lines.Count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(lines[i], expect[i]) << i;
  EXPECT_EQ(UString(QMVBulletListStyleName[ablsRight]), u"Righ");
  EXPECT_EQ(UString(QMVNumberingStyleTypeName[anstLowerLetterParen]), u"Lower Letter Parenthesis");
  EXPECT_EQ(UString(QMVMultilevelListStyleName[amls_1_1_1]), u"Digit-Digit");
}
