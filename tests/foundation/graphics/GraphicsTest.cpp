/*
 * Covers the graphic objects apart from pictures: defaults, ids, rotated bounds, hit tests, text
 * attributes, and copying single objects or whole lists. Copying has two steps: CreateSame makes
 * an object of the same kind, bound to the target's shape type, and Assign then fills in the
 * values. A list's Assign runs over its source objects and registers the shape types and pictures
 * they need in the target's own tables. Lists either own their objects or only refer to them, and
 * just the owning kind can take copies.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/graphics/QMVShapePresets.h"
#include "platform/QMVError.h"

using namespace qmv;

TEST(Graphics, DefaultsAndGrips) {
  TQMVGraphicRectangle r;
  EXPECT_DOUBLE_EQ(r.Width(), 150);
  EXPECT_DOUBLE_EQ(r.Height(), 100);
  EXPECT_DOUBLE_EQ(r.OMargLeft(), 9);
  EXPECT_DOUBLE_EQ(r.OMargTop(), 0);
  EXPECT_EQ(r.Wrap(), agowInFront);
  EXPECT_EQ(r.HorizPosRel(), agohprColumn);
  EXPECT_EQ(r.VertPosRel(), agovprParagraph);
  EXPECT_EQ(r.EditPointCount(), 13);
  EXPECT_EQ(r.EditPoints(0), agepRotate);
  EXPECT_DOUBLE_EQ(r.RotWidth(), 150);  // the rotated box is current from the start
  EXPECT_DOUBLE_EQ(r.RotHeight(), 100);
  // 150 plus an outer margin of 9 on each side.
  EXPECT_DOUBLE_EQ(r.TotWidth(), 168);
  EXPECT_EQ(r.FillARGB(), 0xFFFFFFFFu);
  // An alpha above 1 is cut to 1, so the colour stays fully opaque.
  r.SetFillAlpha(2);
  EXPECT_EQ(r.FillARGB(), 0xFFFFFFFFu);
  // The TColor form has red in its lowest byte, so 0x0000FF becomes 0xFF0000 in FillColor's order.
  r.SetFillTColor(0x0000FF);
  EXPECT_EQ(r.FillColor(), 0xFF0000u);
  EXPECT_EQ(r.Type_(), agtRectangle);
  TQMVGraphicLine line;
  EXPECT_EQ(line.EditPointCount(), 0);
  EXPECT_THROW(line.EditPoints(0), EQMVError);
  EXPECT_DOUBLE_EQ(line.StrokeWeight(), 0.75);
  TQMVGraphicShape shape(nullptr);
  EXPECT_EQ(shape.EditPointCount(), 9);
  // A text box takes one edit point away from the shape, 9 to 8, so the count depends on the
  // object's state and not just on its kind.
  shape.AddTextBox();
  EXPECT_EQ(shape.EditPointCount(), 8);
  EXPECT_TRUE(shape.Valid());
  shape.SetHeight(0);
  EXPECT_FALSE(shape.Valid());
}

TEST(Graphics, IdsComeFromOneCounter) {
  TQMVGraphicShape a(nullptr);
  TQMVGraphicShape b(nullptr);
  TQMVGraphicEllipse e;
  // A shape draws two numbers, first for Id and then for ShapeId. With a.Id() = 10, a is "Shape
  // 11", b has id 12 and "Shape 13", and the ellipse gets 14. Only differences are compared, as
  // objects made earlier in the process may have moved the counter.
  EXPECT_EQ(a.ShapeId(), u"Shape " + IntToStr(a.Id() + 1));
  EXPECT_EQ(b.Id(), a.Id() + 2);
  EXPECT_EQ(b.ShapeId(), u"Shape " + IntToStr(a.Id() + 3));
  EXPECT_EQ(e.Id(), a.Id() + 4);
}

TEST(Graphics, RotatedBox) {
  TQMVGraphicRotate r;
  r.SetWidth(100);
  r.SetHeight(50);
  EXPECT_DOUBLE_EQ(r.RotWidth(), 100);
  EXPECT_NEAR(r.RotXOffs(), 0, 1e-9);
  // A quarter turn swaps 100 x 50 to 50 x 100 around the same centre, so the offsets are (100 -
  // 50) / 2 = 25, to the left in x and downwards in y. The tolerance covers rounding in the sine
  // and cosine.
  r.SetAngle(std::numbers::pi / 2);
  EXPECT_NEAR(r.RotWidth(), 50, 1e-9);
  EXPECT_NEAR(r.RotHeight(), 100, 1e-9);
  EXPECT_NEAR(r.RotXOffs(), -25, 1e-9);
  EXPECT_NEAR(r.RotYOffs(), 25, 1e-9);
  TQMVGraphicRotate empty;
  // The raw setters leave the rotated box alone, so it still has the default width of 150 when
  // SetAngle finds nothing to rotate.
  empty.SetRawWidth(0);
  empty.SetRawHeight(0);
  empty.SetAngle(1);  // nothing to rotate: the box stays as it was
  EXPECT_DOUBLE_EQ(empty.RotWidth(), 150);
}

TEST(Graphics, HitTests) {
  TQMVGraphicRotate r;
  r.SetPixAbsX(100);
  r.SetPixAbsY(50);
  r.SetPixRotWidth(40);
  r.SetPixRotHeight(20);
  struct TCase {
    double X, Y;
    bool Hit;
  };
  // The object covers x 100 to 140 and y 50 to 70, and a hit reaches 5 pixels further with the
  // limit included: 95 and 145 hit, 94 and 146 miss. The same holds for y at 45 and 44.
  const std::vector<TCase> cases = {{95, 50, true}, {94, 50, false}, {145, 75, true}, {146, 75, false},
                                    {120, 44, false}, {120, 45, true}};
  for (const auto& c : cases) EXPECT_EQ(r.Hit(c.X, c.Y), c.Hit) << c.X << "," << c.Y;
  // A point on the text of the text box belongs to the text.
  TQMVGrTextBox* tb = r.AddTextBox();
  tb->SetPixX1(110);
  tb->SetPixY1(55);
  tb->SetPixX2(130);
  tb->SetPixY2(65);
  EXPECT_FALSE(r.Hit(120, 60));
  EXPECT_TRUE(r.Hit(102, 60));

  // This list does not own its objects; r and para live on the stack and must not be deleted by
  // it.
  TQMVGraphicObjList list(nullptr, nullptr);
  TQMVGraphicEllipse para;
  para.SetWrap(agow_ParaLeft);
  para.SetPixAbsX(100);
  para.SetPixAbsY(50);
  para.SetPixRotWidth(10);
  para.SetPixRotHeight(10);
  list.Add(&r);
  list.Add(&para);
  // Both objects cover this point. Hit leaves the paragraph-wrapped one to HitPara, which in turn
  // passes over r although r comes first in the list.
  EXPECT_EQ(list.Hit(102, 52), &r);
  EXPECT_EQ(list.HitPara(102, 52), &para);
  EXPECT_EQ(list.Hit(0, 0), nullptr);
  EXPECT_EQ(list.Selected(), nullptr);
  para.SetState(agosSelected);
  EXPECT_EQ(list.Selected(), &para);
  // Snatch takes the object out without destroying it and returns false once it is no longer in
  // the list.
  EXPECT_TRUE(list.Snatch(&r));
  EXPECT_FALSE(list.Snatch(&r));
  EXPECT_EQ(list.Count(), 1);
}

TEST(Graphics, ArcSizeAltTextAndAdjust) {
  TQMVGraphicRoundRect rr;
  struct TCase {
    const char16_t* Text;
    double Value;
  };
  // A value is either a percentage or, with the suffix f, a count of 65536ths: 16384 / 65536 =
  // 0.25. Results are held to 0..1, so 150% gives 1 and -3% gives 0.
  const std::vector<TCase> cases = {{u"25%", 0.25}, {u"16384f", 0.25}, {u"150%", 1.0}, {u"abc", 1.0},
                                    {u"12.5%", 0.125}, {u"-3%", 0.0}, {u"10923f", 10923 / 65536.0}};
  for (const auto& c : cases) {
    rr.SetStrArcSize(c.Text);
    EXPECT_DOUBLE_EQ(rr.ArcSize(), c.Value) << ToUtf8(c.Text);
  }
  rr.SetArcSize(0.125);
  EXPECT_EQ(rr.StrArcSize(), u"12.5%");  // '.' whatever the user's locale

  TQMVGraphicHorizLine hr;
  hr.SetPercent(1.5);
  EXPECT_DOUBLE_EQ(hr.Percent(), 1.0);

  TQMVGraphicShape s(nullptr);
  s.SetAlt(u"Title: Logo - Description: Company logo");
  EXPECT_EQ(s.Title(), u"Logo");
  EXPECT_EQ(s.Description(), u"Company logo");
  // Text without the "Title: ... - Description: ..." form leaves the stored title as it was.
  s.SetAlt(u"plain text");
  EXPECT_EQ(s.Title(), u"Logo");

  EXPECT_EQ(s.Adjust(), nullptr);
  s.UpdateAdjust(u"1,2,3");
  // Updating merges by position: the empty first part clears value 0, 5000 replaces the 2, and the
  // 3 stays because the new text ends before it. A cleared value reads back as
  // QMVIntegerListEmpty.
  s.UpdateAdjust(u",5000");
  EXPECT_EQ(s.Adjust()->AsString(), u",5000,3");
  EXPECT_EQ(s.Adjust()->Items(0), QMVIntegerListEmpty);
}

TEST(Graphics, AssignCopiesEveryLevel) {
  TQMVShapeTypes types;
  TQMVShapeType* type = QMVAddShapePresetType(types, QMVFindShapePreset(u"Can"));
  TQMVGraphicShape src(type);
  src.SetWidth(80);
  src.SetPosLeft(12);
  src.SetWrap(agowBehind);
  src.SetURL(u"http://example.com");
  src.SetStrokeColor(0x123456);
  src.SetAngle(0.5);
  src.SetFillAlpha(0.5);
  src.UpdateAdjust(u"7000");
  src.AddEndArrow()->SetHead(agahOval);
  src.SetTitle(u"T");
  src.SetDescription(u"D");
  src.SetIsWatermark(true);
  src.SetTextPath(u"DRAFT");
  auto* pic = reinterpret_cast<TQMVPicture*>(&src);  // any address stands for a stored picture
  // The pointer is only stored, copied and compared. It does not point to a real picture, so
  // nothing on this path may read through it.
  src.SetPicture(pic);
  src.AddTextBox()->SetMargLeft(1);
  src.SetState(agosSelected);
  src.SetDoNotCopy(true);

  TQMVShapeTypes other;
  // The copy has to refer to a type in its own document's table, so an equal type is registered
  // there first and handed to CreateSame.
  TQMVShapeType* otherType = other.AddIfNotHas(*type);
  auto copy = src.CreateSame(otherType, nullptr);
  ASSERT_NE(copy, nullptr);
  copy->Assign(src);
  auto* c = dynamic_cast<TQMVGraphicShape*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ShapeType(), otherType);
  EXPECT_EQ(otherType->RefCount(), 1);
  EXPECT_DOUBLE_EQ(c->Width(), 80);
  EXPECT_DOUBLE_EQ(c->RotWidth(), src.RotWidth());
  EXPECT_DOUBLE_EQ(c->PosLeft(), 12);
  EXPECT_EQ(c->Wrap(), agowBehind);
  EXPECT_EQ(c->URL(), u"http://example.com");
  EXPECT_EQ(c->StrokeColor(), 0x123456u);
  EXPECT_DOUBLE_EQ(c->Angle(), 0.5);
  EXPECT_DOUBLE_EQ(c->FillAlpha(), 0.5);
  EXPECT_EQ(c->Adjust()->AsString(), u"7000");
  ASSERT_NE(c->EndArrow(), nullptr);
  EXPECT_EQ(c->EndArrow()->Head(), agahOval);
  EXPECT_EQ(c->StartArrow(), nullptr);
  // ShapeId is copied along with the other values, while Id stays unique to each object.
  EXPECT_EQ(c->ShapeId(), src.ShapeId());
  EXPECT_EQ(c->Title(), u"T");
  EXPECT_EQ(c->Description(), u"D");
  EXPECT_TRUE(c->IsWatermark());
  EXPECT_EQ(c->TextPath(), u"DRAFT");
  EXPECT_EQ(c->Picture(), pic);
  ASSERT_NE(c->TextBox(), nullptr);
  EXPECT_DOUBLE_EQ(c->TextBox()->MargLeft(), 1);
  // Selection and the do-not-copy mark belong to the source object alone, so the copy starts
  // without them.
  EXPECT_EQ(c->State(), agosNormal);
  EXPECT_FALSE(c->DoNotCopy());
  EXPECT_NE(c->Id(), src.Id());

  // Kinds copy their own fields; a rectangle assigned from a shape takes the shared levels.
  TQMVGraphicRoundRect rr;
  rr.SetArcSize(0.3);
  auto rr2 = rr.CreateSame(nullptr, nullptr);
  rr2->Assign(rr);
  EXPECT_DOUBLE_EQ(dynamic_cast<TQMVGraphicRoundRect&>(*rr2).ArcSize(), 0.3);
  TQMVGraphicHorizLine hr;
  hr.SetIsFullWidth(true);
  hr.SetPercent(0.5);
  hr.SetAlign(agohatRight);
  TQMVGraphicHorizLine hr2;
  hr2.Assign(hr);
  EXPECT_FALSE(hr2.IsFullWidth());
  EXPECT_DOUBLE_EQ(hr2.Percent(), 0.5);
  EXPECT_EQ(hr2.Align(), agohatRight);
  TQMVGraphicRectangle rect;
  rect.Assign(src);
  EXPECT_DOUBLE_EQ(rect.Angle(), 0.5);
  for (auto* o : std::vector<TQMVGraphicObj*>{&rect, &hr, &rr}) {
    auto same = o->CreateSame(nullptr, nullptr);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Type_(), o->Type_());
  }
}

TEST(Graphics, ListAssignRegistersTypesAndSkipsDoNotCopy) {
  QMVInstallLinuxPlatform();
  // Declared before the stores and lists, so it is destroyed after them and the platform stays
  // installed while they are freed. It also runs when an ASSERT returns early.
  struct Uninstall {
    ~Uninstall() { QMVUninstallLinuxPlatform(); }
  } uninstall;
  TQMVPictures srcPictures, dstPictures;
  TQMVPicture* pic = srcPictures.AddCanvas(u"Fill", 2, 2);
  // These four bytes act as the picture's content, so the copy in the other store can be
  // recognized by them.
  pic->OrigData().WriteBuffer("fill", 4);
  TQMVShapeTypes srcTypes, dstTypes;
  TQMVShapeType* type = QMVAddShapePresetType(srcTypes, QMVFindShapePreset(u"Sun"));
  TQMVGraphicObjList src(&srcPictures, &srcTypes, true);
  auto* s1 = new TQMVGraphicShape(type);
  s1->SetPicture(pic);
  src.Add(std::unique_ptr<TQMVGraphicObj>(s1));
  auto skipped = std::make_unique<TQMVGraphicEllipse>();
  skipped->SetDoNotCopy(true);
  src.Add(std::move(skipped));
  auto s2 = std::make_unique<TQMVGraphicShape>(type);
  s2->SetIsWatermark(true);
  src.Add(std::move(s2));
  src.Add(std::make_unique<TQMVGraphicLine>());

  TQMVGraphicObjList dst(&dstPictures, &dstTypes, true);
  EXPECT_FALSE(dst.Assign(src));
  // Three of four: the ellipse marked do-not-copy is left out and the later objects move up, which
  // puts the line at index 2. The two shapes share one registered type, which therefore counts two
  // uses.
  ASSERT_EQ(dst.Count(), 3);
  EXPECT_EQ(dstTypes.Count(), 1);
  auto* c1 = dynamic_cast<TQMVGraphicShape*>(dst.Items(0));
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->ShapeType(), dstTypes.Items(0));
  EXPECT_EQ(dstTypes.Items(0)->RefCount(), 2);
  // The shape's picture is registered in this document's store (shapes hold no use).
  ASSERT_EQ(dstPictures.Count(), 1);
  EXPECT_EQ(c1->Picture(), dstPictures.Items(0));
  EXPECT_EQ(dstPictures.Items(0)->OrigData().Bytes(), "fill");
  EXPECT_EQ(dstPictures.Items(0)->RefCount(), 0);
  EXPECT_EQ(dst.FindShapeById(c1->ShapeId()), c1);
  EXPECT_EQ(dst.FindWatermark(), dst.Items(1));
  EXPECT_EQ(dst.Items(2)->Type_(), agtLine);

  dynamic_cast<TQMVGraphicRotate*>(src.Items(0))->AddTextBox();
  // The result changes to true with nothing but a text box added to the source. This Assign
  // replaces the earlier copies, so c1 must not be used from here on.
  EXPECT_TRUE(dst.Assign(src));

  TQMVGraphicObjList view(nullptr, nullptr);
  try {
    view.Assign(src);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Object list does not own its objects");
  }
}

TEST(Graphics, NameTables) {
  // The tables are indexed by enum value, so the order of their entries has to match the enums.
  // Late entries are checked because a missing or extra one would shift them.
  EXPECT_EQ(UString(QMVGrLineDashStyleName[agldsLongDashDotDot]), u"LongDashDotDot");
  EXPECT_EQ(UString(QMVGrObjWrapName[agow_ParaRight]), u"_ParaRight");
  EXPECT_EQ(TQMVMsoDefColorScheme[cscAccent1], 0x4F81BDu);
  EXPECT_EQ(TQMVMsoDefColorScheme[cscExtList], 0x7F7F7Fu);
}
