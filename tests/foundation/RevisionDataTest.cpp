#include <gtest/gtest.h>

#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

template <class T = TQMVRevisionData>
std::unique_ptr<T> Rev(int32_t AId, TQMVRevisionType AType, const UString& AAuthor) {
  auto r = std::make_unique<T>();
  r->SetId(AId);
  r->SetRevType(AType);
  r->SetAuthor(AAuthor);
  return r;
}

}  // namespace

TEST(RevisionData, NewRecord) {
  TQMVRevisionData r;
  EXPECT_EQ(r.GetId(), 0);
  EXPECT_TRUE(r.GetEnabled());
  EXPECT_EQ(r.GetRevType(), artUnknown);
  EXPECT_EQ(r.GetColor(), 0u);
  EXPECT_EQ(r.GetObject_(), nullptr);
  EXPECT_EQ(UString(QMVRevisionTypeName[artMoveFrom]), u"Move from");
  EXPECT_EQ(QMVRevisionAuthorColor[12], 0x8C8901u);
}

// Equal, SameSession and CanCombine over plain records.
TEST(RevisionData, ComparisonRules) {
  struct Case {
    int32_t idA, idB;
    TQMVRevisionType typeA, typeB;
    const char16_t *authorA, *authorB;
    bool equal, sameSession, canCombine;
  } cases[] = {
      {-1, -1, artInsert, artInsert, u"Ann", u"Ann", true, true, true},
      {0, -1, artInsert, artInsert, u"Ann", u"Ann", false, false, false},
      {-1, 0, artInsert, artInsert, u"Ann", u"Ann", false, false, false},
      {0, 0, artInsert, artInsert, u"Ann", u"Ann", true, false, false},
      {3, 3, artDelete, artDelete, u"Ann", u"Ann", true, false, false},
      {-1, -1, artInsert, artDelete, u"Ann", u"Ann", false, false, false},
      {-1, -1, artInsert, artInsert, u"Ann", u"ann", false, false, false},  // exact author
      {-1, -1, artMoveTo, artMoveTo, u"", u"", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.idA << "/" << c.idB << " " << int(c.typeA) << "/" << int(c.typeB));
    auto a = Rev(c.idA, c.typeA, c.authorA);
    auto b = Rev(c.idB, c.typeB, c.authorB);
    a->SetName(u"only in a");  // name, date, colour do not take part
    a->SetDate(45000.5);
    b->SetColor(0xFF0000);
    EXPECT_EQ(a->Equal(*b), c.equal);
    EXPECT_EQ(b->Equal(*a), c.equal);
    EXPECT_EQ(a->SameSession(*b), c.sameSession);
    EXPECT_EQ(a->CanCombine(*b), c.canCombine);
  }
  TQMVDocPropBorder border;
  EXPECT_FALSE(TQMVRevisionData().Equal(border));
}

// Character-format revisions also compare what the properties were before.
TEST(RevisionData, FormatRevisionsCompareFormerProperties) {
  TQMVCHP chp;
  enum Former { fNone, fEmpty, fBold, fItalic };
  auto make = [&](Former AFormer) {
    auto r = Rev<TQMVRevisionDataCHPX>(-1, artFormatCHPX, u"Ann");
    if (AFormer != fNone) r->AddCHPX(&chp);
    if (AFormer == fBold) r->GetCHPX()->SetBold(true);
    if (AFormer == fItalic) r->GetCHPX()->SetItalic(true);
    return r;
  };
  struct Case {
    Former a, b;
    bool equal;
  } cases[] = {
      {fNone, fNone, true},   {fBold, fBold, true},    {fBold, fItalic, false},
      {fBold, fNone, false},  {fNone, fBold, false},   {fEmpty, fNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    auto a = make(c.a);
    auto b = make(c.b);
    EXPECT_EQ(a->Equal(*b), c.equal);
    EXPECT_EQ(a->CanCombine(*b), c.equal);
    EXPECT_TRUE(a->SameSession(*b));  // the session ignores the properties
  }
  // Against records of other variants: the base test, and no former
  // properties on this side.
  auto plain = Rev(-1, artFormatCHPX, u"Ann");
  auto para = Rev<TQMVRevisionDataPAPX>(-1, artFormatCHPX, u"Ann");
  EXPECT_TRUE(plain->Equal(*make(fBold)));
  EXPECT_TRUE(make(fNone)->Equal(*plain));
  EXPECT_TRUE(make(fNone)->Equal(*para));
  EXPECT_FALSE(make(fBold)->Equal(*plain));
  EXPECT_FALSE(make(fNone)->Equal(*Rev<TQMVRevisionDataCHPX>(-1, artFormatCHPX, u"Bob")));

  // Two character lists with equal revisions are equal lists.
  TQMVCHPX l1(&chp), l2(&chp);
  l1.AddRevision(make(fBold));
  l2.AddRevision(make(fBold));
  EXPECT_TRUE(l1.Equal(l2));
  l2.AddRevision(make(fItalic));
  EXPECT_FALSE(l1.Equal(l2));
}

// Copies keep the data (the variant, its name and former properties) but
// never the deletion callback.
TEST(RevisionData, CopiesCarryDataNotTheCallback) {
  TQMVCHP chp;
  TQMVPAP pap;
  int notified = 0;
  auto count = [&](TQMVRevisionData*) { ++notified; };

  auto fmt = Rev<TQMVRevisionDataCHPX>(4, artFormatCHPX, u"Ann");
  fmt->SetName(u"rev4");
  fmt->SetDate(45000.25);
  fmt->SetColor(0x0000FF);
  fmt->SetEnabled(false);
  fmt->AddCHPX(&chp)->SetBold(true);
  TQMVCHPX parked(&chp);
  fmt->SetTempCHPX(&parked);
  fmt->OnDeleted = count;

  std::unique_ptr<TQMVRevisionData> clone = fmt->Clone();
  auto* c = dynamic_cast<TQMVRevisionDataCHPX*>(clone.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetName(), u"rev4");
  EXPECT_EQ(c->GetDate(), 45000.25);
  EXPECT_EQ(c->GetColor(), 0x0000FFu);
  EXPECT_FALSE(c->GetEnabled());
  ASSERT_NE(c->GetCHPX(), nullptr);
  EXPECT_NE(c->GetCHPX(), fmt->GetCHPX());
  EXPECT_TRUE(c->GetCHPX()->GetBold());
  EXPECT_EQ(c->GetCHPX()->GetCHP(), &chp);
  EXPECT_EQ(c->GetTempCHPX(), nullptr);
  EXPECT_FALSE(c->OnDeleted);
  EXPECT_TRUE(c->Equal(*fmt));

  // A character list copied with its revision.
  TQMVCHPX src(&chp);
  src.SetItalic(true);
  src.AddRevision(std::move(fmt));
  TQMVCHPX dst(&chp);
  dst.Assign(&src, nullptr);
  auto* copied = dynamic_cast<TQMVRevisionDataCHPX*>(dst.GetRevision());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, src.GetRevision());
  EXPECT_EQ(copied->GetAuthor(), u"Ann");
  EXPECT_EQ(copied->GetId(), 4);
  ASSERT_NE(copied->GetCHPX(), nullptr);
  EXPECT_TRUE(copied->GetCHPX()->GetBold());
  EXPECT_TRUE(dst.Equal(src));

  // A paragraph list likewise.
  TQMVPAPX psrc(&pap);
  auto pf = Rev<TQMVRevisionDataPAPX>(5, artFormatPAPX, u"Bob");
  pf->AddPAPX(&pap)->SetIndentLeft(36);
  pf->OnDeleted = count;
  psrc.AddRevision(std::move(pf));
  TQMVPAPX pdst(&pap);
  pdst.Assign(&psrc, nullptr);
  auto* pcopy = dynamic_cast<TQMVRevisionDataPAPX*>(pdst.GetRevision());
  ASSERT_NE(pcopy, nullptr);
  ASSERT_NE(pcopy->GetPAPX(), nullptr);
  EXPECT_EQ(pcopy->GetPAPX()->GetIndentLeft(), 36);
  EXPECT_FALSE(pcopy->OnDeleted);

  // Assigning a record without former properties drops them.
  auto* target = dynamic_cast<TQMVRevisionDataCHPX*>(dst.GetRevision());
  target->Assign(*Rev(1, artFormatCHPX, u"Cy"));
  EXPECT_EQ(target->GetCHPX(), nullptr);
  EXPECT_EQ(target->GetAuthor(), u"Cy");
  target->Assign(*target);  // self copy keeps everything
  EXPECT_EQ(target->GetAuthor(), u"Cy");

  TQMVDocPropBorder border;
  try {
    target->Assign(static_cast<const TQMVDocPropOwnedObj&>(border));
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign to a TQMVRevisionData");
  }
  EXPECT_EQ(notified, 0);  // no copy and no free of a copy reached the subscriber
}

// The subscriber hears of a record once, when its owner drops it; freeing
// alone calls nothing.
TEST(RevisionData, DeletionIsReportedByTheOwner) {
  TQMVCHP chp;
  std::vector<UString> heard;
  auto listen = [&](std::unique_ptr<TQMVRevisionData> r) {
    r->OnDeleted = [&heard](TQMVRevisionData* ASender) { heard.push_back(ASender->GetAuthor()); };
    return r;
  };
  TQMVCHPX l(&chp);
  l.AddRevision(listen(Rev<TQMVRevisionDataCHPX>(-1, artFormatCHPX, u"Ann")));
  l.AddRevision(listen(Rev<TQMVRevisionDataCHPX>(-1, artFormatCHPX, u"Bob")));  // replaces Ann
  EXPECT_EQ(heard, std::vector<UString>({u"Ann"}));
  l.RemoveRevision();
  l.RemoveRevision();  // absent: nothing
  EXPECT_EQ(heard, std::vector<UString>({u"Ann", u"Bob"}));
  EXPECT_EQ(l.GetRevision(), nullptr);

  auto r = listen(Rev(-1, artInsert, u"Cy"));
  r->NotifyDeleted();
  r->NotifyDeleted();  // once only
  r.reset();           // destruction only frees
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard.back(), u"Cy");
}
