/*
 * Keeps one table of VML shape definitions and serves it in two forms: as VML text and as live
 * shape types. BuildPresets fills the table on the first call of QMVShapePresets, and the text
 * rows are rendered from it once, on the first call of QMVMetadataShapesAll. QMVAddShapePresetType
 * reads the same table and repeats the shape-type half of BuildFragment through setters, so a
 * change to one usually needs the same change in the other. The row index ties the parts together:
 * a name search returns it, and both arrays are ordered by it.
 */
#include "foundation/graphics/QMVShapePresets.h"

#include "platform/QMVError.h"

namespace qmv {

namespace {

using H = TQMVShapePresetHandle;

// Shape-element attributes shared by the rows.
constexpr const char16_t* CStyle =
    u"position:absolute;margin-left:0;margin-top:0;width:100pt;height:100pt;z-index:251659264";
// Half as high as CStyle. The connector paths run from the top left to the bottom right corner of
// their box, so a straight line drops 50pt over 100pt.
constexpr const char16_t* CLineStyle =
    u"position:absolute;margin-left:0;margin-top:0;width:100pt;height:50pt;z-index:251659264";

// Rows refer to a formula by its position, @0 being the first, so these lists may grow at the end
// but must not be reordered. Here @0 is the x of the vertical leg, 10800 by default, the middle of
// the 21600 wide grid.
const std::vector<const char16_t*> CElbowFormulas{u"val #0"};
// The rows using this list give no default adjust value, and TQMVShapeType::Adjustment then falls
// back to half the coordinate width, 10800. That makes @0 = 5400, @1 = 10800 and @2 = 16200.
const std::vector<const char16_t*> CCurvedFormulas{u"mid #0 0", u"val #0", u"mid #0 21600"};
// @1 and @2 mirror the corner cut #0 to the right and bottom edges: with #0 = 5400 both are 16200.
// The factor 0.2929 is 1 - 1/sqrt 2, which gives @3 = about 1582, the inset at which a 45 degree
// line meets a corner arc of radius #0.
const std::vector<const char16_t*> CCornerFormulas{u"val #0",          u"sum width 0 #0", u"sum height 0 #0",
                                                   u"prod @0 2929 10000", u"sum width 0 @3", u"sum height 0 @3",
                                                   u"val width",       u"val height",     u"prod width 1 2",
                                                   u"prod height 1 2"};
// @11 and @12 are the connection points on the slanted sides at the middle x, and they matter only
// once the slant passes the middle. With #0 = 5400, @10 = -5400, so they are 0 and 21600, the
// plain top and bottom. With #0 = 16200, @6 = 28800, @7 = 14400 and @10 = 5400, so they become
// 7200 and 14400, where x = 10800 crosses the slanted edges of the parallelogram. @10 has to
// precede the two formulas that test it.
const std::vector<const char16_t*> CSlantFormulas{
    u"val #0",         u"sum width 0 #0", u"prod #0 1 2",        u"sum width 0 @2", u"mid #0 width",
    u"mid @1 0",       u"prod height width #0", u"prod @6 1 2", u"sum height 0 @7", u"prod width 1 2",
    u"sum #0 0 @9",    u"if @10 @8 0",    u"if @10 @7 height"};
// With the default #0 = 1800 the straight part runs from @0 = 1800 to @1 = 19800. 9598/32768 is
// again about 0.2929, so the text starts at @2 = about 527 and stops the same distance above the
// bottom.
const std::vector<const char16_t*> CBracketFormulas{u"val #0", u"sum 21600 0 #0", u"prod #0 9598 32768",
                                                    u"sum 21600 0 @2"};
// #0 is the height of one curl and #1 the y of the tip. With 1800 and 10800 the straight parts end
// at @2 = 9000 and resume at @3 = 12600. @8 is half the distance from the tip to the nearer end,
// here 5400, and limits #0 so that the curls cannot overlap. @9 and @10 limit the tip to
// 3600..18000 for the same reason.
const std::vector<const char16_t*> CBraceFormulas{
    u"val #0",         u"sum 21600 0 #0", u"sum #1 0 #0", u"sum #1 #0 0", u"prod #0 9598 32768", u"sum 21600 0 @4",
    u"sum 21600 0 #1", u"min #1 @6",      u"prod @7 1 2", u"prod #0 2 1", u"sum 21600 0 @9",     u"val #1"};

// A coordinate left out counts as 0 in VML, so this path starts at 0,0. It ends in e without an x,
// which leaves it open.
constexpr const char16_t* CLinePath = u"m,l21600,21600e";
// With @0 = 10800 the points are 0,0, then 10800,0, then 10800,21600 and finally 21600,21600.
constexpr const char16_t* CElbowPath = u"m,l@0,0@0,21600,21600,21600e";
// Two Bezier segments that meet at @1,10800. The control points on both sides of the joint share
// the x of @1, which keeps the tangent vertical there and the curve smooth.
constexpr const char16_t* CCurvedPath = u"m,c@0,0@1,5400@1,10800@1,16200@2,21600,21600,21600e";

// Builds the rows in their public order: the position of a row is the index callers pass around,
// so inserting one shifts those after it. The array refuses surplus rows at compile time, but a
// missing one would be filled with null pointers that BuildFragment and the name search read.
// QMVMetadataShapesCount must therefore change together with the rows.
std::array<TQMVShapePreset, QMVMetadataShapesCount> BuildPresets() {
  const std::vector<const char16_t*> none;
  // The initialisers are positional. In a handle the order is position, x range, y range, polar
  // centre, radius range, switch, so an unused range in the middle needs an explicit nullptr. Text
  // fields use an empty string for "none" instead, since they are tested by their first character.
  return {{
      {u"Line", 32, u"", CLinePath, none, u"", u"", {}, false, true, u"v:shape", u"o:connectortype=\"straight\"", u""},
      {u"Arrow", 32, u"", CLinePath, none, u"", u"", {}, false, true, u"v:shape", u"o:connectortype=\"straight\"",
       u"<v:stroke endarrow=\"block\"/>"},
      {u"Double Arrow", 32, u"", CLinePath, none, u"", u"", {}, false, true, u"v:shape",
       u"o:connectortype=\"straight\"", u"<v:stroke startarrow=\"block\" endarrow=\"block\"/>"},
      {u"Elbow Connector", 34, u"10800", CElbowPath, CElbowFormulas, u"", u"", {H{u"#0,center"}}, false, true,
       u"v:shape", u"o:connectortype=\"elbow\"", u""},
      {u"Elbow Arrow Connector", 34, u"10800", CElbowPath, CElbowFormulas, u"", u"", {H{u"#0,center"}}, false, true,
       u"v:shape", u"o:connectortype=\"elbow\"", u"<v:stroke endarrow=\"block\"/>"},
      {u"Elbow Double Arrow Connector", 34, u"10800", CElbowPath, CElbowFormulas, u"", u"", {H{u"#0,center"}}, false,
       true, u"v:shape", u"o:connectortype=\"elbow\"", u"<v:stroke startarrow=\"block\" endarrow=\"block\"/>"},
      {u"CurvedConnector", 38, u"", CCurvedPath, CCurvedFormulas, u"", u"", {H{u"#0,center"}}, false, true, u"v:shape",
       u"o:connectortype=\"curved\"", u""},
      {u"Curved Arrow Connector", 38, u"", CCurvedPath, CCurvedFormulas, u"", u"", {H{u"#0,center"}}, false, true,
       u"v:shape", u"o:connectortype=\"curved\"", u"<v:stroke endarrow=\"block\"/>"},
      {u"Curved Double ArrowC onnector", 38, u"", CCurvedPath, CCurvedFormulas, u"", u"", {H{u"#0,center"}}, false,
       true, u"v:shape", u"o:connectortype=\"curved\"", u"<v:stroke startarrow=\"block\" endarrow=\"block\"/>"},
      {u"Rectangle", 0, u"", u"", none, u"", u"", {}, true, false, u"v:rect", u"", u""},
      {u"Paralellogram", 7, u"5400", u"m@0,l,21600@1,21600,21600,xe", CSlantFormulas,
       u"1800,1800,19800,19800;8100,8100,13500,13500;10080,10080,11520,11520",
       u"@4,0;10800,@11;@3,10800;@5,21600;10800,@12;@2,10800", {H{u"#0,topLeft", u"0,21600"}}, true, false,
       u"v:shape", u"", u""},
      {u"Trapetzoid", 8, u"5400", u"m,l@0,21600@1,21600,21600,xe", CSlantFormulas,
       u"1800,1800,19800,19800;4500,4500,17100,17100", u"@3,10800;10800,21600;@2,10800;10800,0",
       {H{u"#0,bottomRight", u"0,10800"}}, true, false, u"v:shape", u"", u""},
      {u"Diamond", 4, u"", u"m10800,l,10800,10800,21600,21600,10800xe", none, u"5400,5400,16200,16200", u"", {}, true,
       false, u"v:shape", u"", u""},
      {u"Rounded Rectangle", 0, u"", u"", none, u"", u"", {}, true, false, u"v:roundrect", u"arcsize=\"10923f\"", u""},
      {u"Octagon", 10, u"6326", u"m@0,l0@0,0@2@0,21600@1,21600,21600@2,21600@0@1,xe", CCornerFormulas,
       u"0,0,21600,21600;2700,2700,18900,18900;5400,5400,16200,16200", u"",
       {H{u"#0,topLeft", u"0,10800", nullptr, nullptr, nullptr, true}}, true, false, u"v:shape", u"", u""},
      {u"Isoceles Triangle", 5, u"10800", u"m@0,l,21600r21600,xe", {u"val #0", u"prod #0 1 2", u"sum @1 10800 0"},
       u"0,10800,10800,18000;5400,10800,16200,18000;10800,10800,21600,18000;0,7200,7200,21600;7200,7200,14400,21600;"
       u"14400,7200,21600,21600",
       u"@0,0;@1,10800;0,21600;10800,21600;21600,21600;@2,10800", {H{u"#0,topLeft", u"0,21600"}}, true, false,
       u"v:shape", u"", u""},
      {u"Oval", 0, u"", u"", none, u"", u"", {}, true, false, u"v:oval", u"", u""},
      {u"Hexagon", 9, u"5400", u"m@0,l,10800@0,21600@1,21600,21600,10800@1,xe", CCornerFormulas,
       u"1800,1800,19800,19800;3600,3600,18000,18000;6300,6300,15300,15300", u"", {H{u"#0,topLeft", u"0,10800"}},
       true, false, u"v:shape", u"", u""},
      {u"Cross", 11, u"5400", u"m@0,l@0@0,0@0,0@2@0@2@0,21600@1,21600@1@2,21600@2,21600@0@1@0@1,xe",
       CCornerFormulas, u"0,0,21600,21600;5400,5400,16200,16200;10800,10800,10800,10800", u"",
       {H{u"#0,topLeft", u"0,10800", nullptr, nullptr, nullptr, true}}, true, false, u"v:shape", u"", u""},
      {u"Regular Pentagon", 56, u"", u"m10800,l,8259,4200,21600r13200,l21600,8259xe", none, u"4200,5077,17400,21600",
       u"10800,0;0,8259;4200,21600;10800,21600;17400,21600;21600,8259", {}, true, false, u"v:shape", u"", u""},
      {u"Can", 22, u"5400",
       u"m10800,qx0@1l0@2qy10800,21600,21600@2l21600@1qy10800,xem0@1qy10800@0,21600@1nfe",
       {u"val #0", u"prod #0 1 2", u"sum height 0 @1"}, u"0,@0,21600,@2",
       u"10800,@0;10800,0;0,10800;10800,21600;21600,10800", {H{u"center,#0", nullptr, u"0,10800"}}, true, false,
       u"v:shape", u"", u""},
      {u"Cube", 16, u"5400", u"m@0,l0@0,,21600@1,21600,21600@2,21600,xem0@0nfl@1@0,21600,em@1@0nfl@1,21600e",
       {u"val #0", u"sum width 0 #0", u"sum height 0 #0", u"mid height #0", u"prod @1 1 2", u"prod @2 1 2",
        u"mid width #0"},
       u"0,@0,@1,21600", u"@6,0;@4,@0;0,@3;@4,21600;@1,@3;21600,@5",
       {H{u"topLeft,#0", nullptr, u"0,21600", nullptr, nullptr, true}}, true, false, u"v:shape", u"", u""},
      {u"Bevel", 84, u"2700",
       u"m,l,21600r21600,l21600,xem@0@0nfl@0@2@1@2@1@0xem,nfl@0@0em,21600nfl@0@2em21600,21600nfl@1@2em21600,"
       u"nfl@1@0e",
       {u"val #0", u"sum width 0 #0", u"sum height 0 #0", u"prod width 1 2", u"prod height 1 2", u"prod #0 1 2",
        u"prod #0 3 2", u"sum @1 @5 0", u"sum @2 @5 0"},
       u"@0,@0,@1,@2", u"0,@4;@0,@4;@3,21600;@3,@2;21600,@4;@1,@4;@3,0;@3,@0",
       {H{u"#0,topLeft", u"0,10800", nullptr, nullptr, nullptr, true}}, true, false, u"v:shape", u"", u""},
      {u"Folded Corner", 65, u"18900", u"m,l,21600@0,21600,21600@0,21600,xem@0,21600nfl@3@5c@7@9@11@13,21600@0e",
       {u"val #0", u"sum 21600 0 @0", u"prod @1 8481 32768", u"sum @2 @0 0", u"prod @1 1117 32768", u"sum @4 @0 0",
        u"prod @1 11764 32768", u"sum @6 @0 0", u"prod @1 6144 32768", u"sum @8 @0 0", u"prod @1 20480 32768",
        u"sum @10 @0 0", u"prod @1 6144 32768", u"sum @12 @0 0"},
       u"0,0,21600,@13", u"", {H{u"#0,bottomRight", u"10800,21600"}}, true, false, u"v:shape", u"", u""},
      {u"Smiley Face", 96, u"17520",
       u"m10800,qx,10800,10800,21600,21600,10800,10800,xem7340,6445qx6215,7570,7340,8695,8465,7570,7340,6445xnfem14260,"
       u"6445qx13135,7570,14260,8695,15385,7570,14260,6445xnfem4960@0c8853@3,12747@3,16640@0nfe",
       {u"sum 33030 0 #0", u"prod #0 4 3", u"prod @0 1 3", u"sum @1 0 @2"}, u"3163,3163,18437,18437", u"",
       {H{u"center,#0", nullptr, u"15510,17520"}}, true, false, u"v:shape", u"", u""},
      {u"Donut", 23, u"5400", u"m,10800qy10800,,21600,10800,10800,21600,,10800xm@0,10800qy10800@2@1,10800,10800@0@0,10800xe",
       {u"val #0", u"sum width 0 #0", u"sum height 0 #0", u"prod @0 2929 10000", u"sum width 0 @3",
        u"sum height 0 @3"},
       u"3163,3163,18437,18437", u"", {H{u"#0,center", u"0,10800"}}, true, false, u"v:shape", u"", u""},
      // The bar runs along the diagonal; each half of the inner disc is an
      // arc cut by a chord t/2 away from it (46341/65536 = 1/sqrt 2).
      {u"'No' Symbol", 57, u"2700",
       u"m,10800qy10800,,21600,10800,10800,21600,,10800xwr@0@0@15@15@11@12@13@14xwr@0@0@15@15@14@13@12@11xe",
       {u"val #0", u"sum 10800 0 @0", u"prod @0 1 2", u"prod @1 @1 1", u"prod @2 @2 1", u"sum @3 0 @4", u"sqrt @5",
        u"prod @6 46341 65536", u"prod @2 46341 65536", u"sum @7 0 @8", u"sum @7 @8 0", u"sum 10800 @9 0",
        u"sum 10800 @10 0", u"sum 10800 0 @10", u"sum 10800 0 @9", u"sum 21600 0 @0"},
       u"3163,3163,18437,18437", u"", {H{u"#0,center", u"0,7200"}}, true, false, u"v:shape", u"", u""},
      // Outer arc from the start angle #0 symmetric about the top; inner arc of
      // radius #1 back again.
      {u"Block Arc", 95, u"11796480,5400", u"al10800,10800,10800,10800@0@3ae10800,10800@6@6@4@5xe",
       {u"val #0", u"prod #0 2 1", u"sumangle 0 540 0", u"sum @2 0 @1", u"sum @2 0 #0", u"sum 0 0 @3", u"val #1"},
       u"0,0,21600,21600", u"", {H{u"#1,#0", nullptr, nullptr, u"10800,10800", u"0,10800"}}, true, false, u"v:shape",
       u"", u""},
      {u"Lighting Bolt", 73, u"",
       u"m8472,l,3890,7602,8382,5022,9705r7200,4192l10012,14915r11588,6685l14767,12877r1810,-870l11050,6797r1810,-717xe",
       none, u"8757,7437,13917,14277", u"8472,0;0,3890;5022,9705;10012,14915;21600,21600;16577,12007;12860,6080", {},
       true, false, u"v:shape", u"", u""},
      {u"Sun", 183, u"5400",
       u"m@0,10800qy10800@0@1,10800,10800@1@0,10800xm10800,l12000,3600,9600,3600xm10800,21600l9600,18000,12000,18000x"
       u"m,10800l3600,9600,3600,12000xm21600,10800l18000,12000,18000,9600xm18437,3163l16950,6350,15250,4650x"
       u"m3163,3163l6350,4650,4650,6350xm18437,18437l15250,16950,16950,15250xm3163,18437l4650,15250,6350,16950xe",
       {u"val #0", u"sum 21600 0 #0", u"sum 10800 0 @0", u"prod @2 46341 65536", u"sum 10800 0 @3",
        u"sum 10800 @3 0"},
       u"@4,@4,@5,@5", u"", {H{u"#0,center", u"2700,10125"}}, true, false, u"v:shape", u"", u""},
      {u"Moon", 184, u"10800", u"m21600,qx,10800,21600,21600qx@0,10800,21600,xe", {u"val #0", u"prod #0 1 2"},
       u"@1,5400,@0,16200", u"", {H{u"#0,center", u"0,18900"}}, true, false, u"v:shape", u"", u""},
      {u"Arc", 19, u"-5898240,,,21600,21600",
       u"wr-21600,,21600,43200,,,21600,21600nfewr-21600,,21600,43200,,,21600,21600l,21600nse",
       {u"val #2", u"val #3", u"val #4"}, u"", u"0,0;21600,21600;0,21600",
       {H{u"@2,#0", nullptr, nullptr, u"@0,@1"}, H{u"@2,#1", nullptr, nullptr, u"@0,@1"}}, false, false, u"v:shape",
       u"", u""},
      {u"Double Bracket", 185, u"3600",
       u"m@0,nsqx0@0l0@2qy@0,21600l@1,21600qx21600@2l21600@0qy@1,xem@0,nfqx0@0l0@2qy@0,21600em@1,21600nfqx21600@2"
       u"l21600@0qy@1,e",
       {u"val #0", u"sum width 0 #0", u"sum height 0 #0", u"prod @0 2929 10000", u"sum width 0 @3",
        u"sum height 0 @3"},
       u"@3,@3,@4,@5", u"", {H{u"#0,topLeft", u"0,10800", nullptr, nullptr, nullptr, true}}, true, false, u"v:shape",
       u"", u""},
      {u"Double Brace", 186, u"1800",
       u"m@1,nsqx@0@0l@0@2qy0,10800qx@0@3l@0@4qy@1,21600l@5,21600qx@4@4l@4@3qy21600,10800qx@4@2l@4@0qy@5,xe"
       u"m@1,nfqx@0@0l@0@2qy0,10800qx@0@3l@0@4qy@1,21600em@5,nfqx@4@0l@4@2qy21600,10800qx@4@3l@4@4qy@5,21600e",
       {u"val #0", u"prod #0 2 1", u"sum 10800 0 #0", u"sum 10800 #0 0", u"sum 21600 0 #0", u"sum 21600 0 @1"},
       u"@1,@0,@5,@4", u"", {H{u"topLeft,#0", nullptr, u"0,5400", nullptr, nullptr, true}}, true, false, u"v:shape",
       u"", u""},
      {u"Plaque", 21, u"3600", u"m@0,qy0@0l0@2qx@0,21600l@1,21600qy21600@2l21600@0qx@1,xe",
       {u"val #0", u"sum width 0 #0", u"sum height 0 #0", u"prod @0 7071 10000", u"sum width 0 @3",
        u"sum height 0 @3", u"val width", u"val height", u"prod width 1 2", u"prod height 1 2"},
       u"@3,@3,@4,@5", u"@8,0;0,@9;@8,@7;@6,@9", {H{u"#0,topLeft", u"0,10800", nullptr, nullptr, nullptr, true}}, true,
       false, u"v:shape", u"", u""},
      {u"Left Bracket", 85, u"1800", u"m21600,qx0@0l0@1qy21600,21600e", CBracketFormulas, u"6326,@2,21600,@3",
       u"21600,0;0,10800;21600,21600", {H{u"topLeft,#0", nullptr, u"0,10800"}}, false, false, u"v:shape", u"", u""},
      {u"Right Bracket", 86, u"1800", u"m,qx21600@0l21600@1qy,21600e", CBracketFormulas, u"0,@2,15274,@3",
       u"0,0;0,21600;21600,10800", {H{u"bottomRight,#0", nullptr, u"0,10800"}}, false, false, u"v:shape", u"", u""},
      {u"Left Brace", 87, u"1800,10800", u"m21600,qx10800@0l10800@2qy0@11,10800@3l10800@1qy21600,21600e",
       CBraceFormulas, u"13963,@4,21600,@5", u"21600,0;0,10800;21600,21600",
       {H{u"center,#0", nullptr, u"0,@8"}, H{u"topLeft,#1", nullptr, u"@9,@10"}}, false, false, u"v:shape", u"", u""},
      {u"Right Brace", 88, u"1800,10800", u"m,qx10800@0l10800@2qy21600@11,10800@3l10800@1qy,21600e", CBraceFormulas,
       u"0,@4,7637,@5", u"0,0;21600,10800;0,21600",
       {H{u"center,#0", nullptr, u"0,@8"}, H{u"bottomRight,#1", nullptr, u"@9,@10"}}, false, false, u"v:shape", u"",
       u""},
  }};
}

// The leading space lets calls be chained straight after an element name. The value is inserted as
// it is, so table text must already be valid between double quotes in XML.
UString Attr(UStringView AName, UStringView AValue) {
  return u" " + UString(AName) + u"=\"" + UString(AValue) + u"\"";
}

// Writes the shape type first, when the row has one, and then the shape that refers to it by id. A
// row with Spt 0, such as the rectangle, yields just its own element with id, style and any extra
// attributes.
UString BuildFragment(const TQMVShapePreset& P) {
  UString s;
  // Must match the Id set in QMVAddShapePresetType; Spt 32 gives _x0000_t32. Rows with the same
  // Spt, like the three straight connectors, share this id and differ only in what the shape
  // element carries.
  const UString typeId = u"_x0000_t" + IntToStr(P.Spt);
  if (P.Spt != 0) {
    // The path and formula constants of the table assume this 21600 by 21600 grid.
    s += u"<v:shapetype" + Attr(u"id", typeId) + Attr(u"coordsize", u"21600,21600") +
         Attr(u"o:spt", IntToStr(P.Spt));
    if (P.Connector) s += Attr(u"o:oned", u"t");
    // Adj is read through without a null check, so a row must use an empty string and never
    // nullptr. The same holds for the other text fields tested this way below.
    if (*P.Adj) s += Attr(u"adj", P.Adj);
    s += Attr(u"path", P.Path);
    // VML fills shapes by default, so the attribute is needed only to turn filling off.
    if (!P.Filled) s += Attr(u"filled", u"f");
    s += u">";
    s += u"<v:stroke joinstyle=\"miter\"/>";
    if (!P.Formulas.empty()) {
      s += u"<v:formulas>";
      // Table order is kept, because the position of an element here is the number that @n refers
      // to.
      for (const char16_t* f : P.Formulas) s += u"<v:f" + Attr(u"eqn", f) + u"/>";
      s += u"</v:formulas>";
    }
    s += u"<v:path";
    // Tied to Connector and not to Filled: brackets, braces and the arc are unfilled too, yet they
    // are not connectors and get neither attribute.
    if (P.Connector) s += Attr(u"arrowok", u"t") + Attr(u"fillok", u"f");
    // Explicit points win. Without them a connector offers no connection points, and other shapes
    // offer the standard ones of their bounding rectangle.
    if (*P.ConnectLocs)
      s += Attr(u"o:connecttype", u"custom") + Attr(u"o:connectlocs", P.ConnectLocs);
    else
      s += Attr(u"o:connecttype", P.Connector ? u"none" : u"rect");
    // May hold several rectangles separated by semicolons; TQMVShapeType::CalcTextBox uses the
    // first.
    if (*P.TextBoxRect) s += Attr(u"textboxrect", P.TextBoxRect);
    s += u"/>";
    if (!P.Handles.empty()) {
      s += u"<v:handles>";
      for (const auto& h : P.Handles) {
        s += u"<v:h" + Attr(u"position", h.Position);
        // The attribute is written with an empty value and left out when the flag is off.
        if (h.Switch) s += Attr(u"switch", u"");
        // Handle limits are optional pointers, so here null means absent, unlike the empty strings
        // of the preset itself.
        if (h.XRange) s += Attr(u"xrange", h.XRange);
        if (h.YRange) s += Attr(u"yrange", h.YRange);
        if (h.Polar) s += Attr(u"polar", h.Polar);
        if (h.RadiusRange) s += Attr(u"radiusrange", h.RadiusRange);
        s += u"/>";
      }
      s += u"</v:handles>";
    }
    s += u"<o:lock v:ext=\"edit\" shapetype=\"t\"/></v:shapetype>";
  }
  // The id is the same in all fragments, so it is unique only within one of them.
  s += u"<" + UString(P.ElementName) + Attr(u"id", u"_x0000_s1026");
  // The leading # makes this a reference to the shape type written above, so both must come from
  // the same typeId.
  if (P.Spt != 0) s += Attr(u"type", u"#" + typeId);
  s += Attr(u"style", P.Connector ? CLineStyle : CStyle);
  // ElementExtra is finished attribute text, name and quotes included, so it bypasses Attr and
  // needs only the separating space.
  if (*P.ElementExtra) s += u" " + UString(P.ElementExtra);
  // Repeated on the shape itself; for a row without a shape type this would be the one place that
  // carries it.
  if (!P.Filled) s += Attr(u"filled", u"f");
  if (*P.ElementChildren)
    s += u">" + UString(P.ElementChildren) + u"</" + UString(P.ElementName) + u">";
  else
    s += u"/>";
  return s;
}

}  // namespace

// The table lives until the program ends, so the references and the text pointers in it can be
// kept.
const std::array<TQMVShapePreset, QMVMetadataShapesCount>& QMVShapePresets() {
  static const auto presets = BuildPresets();
  return presets;
}

// Renders the rows inside the static initialiser, which in turn triggers the building of the
// presets. QMVShapePresets must not call back into this function, or the initialisation would
// re-enter itself.
const std::array<TQMVShapeData, QMVMetadataShapesCount>& QMVMetadataShapesAll() {
  static const auto rows = [] {
    std::array<TQMVShapeData, QMVMetadataShapesCount> r;
    for (size_t i = 0; i < r.size(); ++i) {
      const TQMVShapePreset& p = QMVShapePresets()[i];
      // TextBox is set to true for all rows, connectors included.
      r[i] = TQMVShapeData{p.Name, BuildFragment(p), true};
    }
    return r;
  }();
  return rows;
}

// Linear search that returns the first match. Test for -1 before passing the result on, because
// QMVAddShapePresetType throws on it.
int QMVFindShapePreset(UStringView AName) {
  const auto& presets = QMVShapePresets();
  for (size_t i = 0; i < presets.size(); ++i)
    if (SameText(presets[i].Name, AName)) return static_cast<int>(i);
  return -1;
}

// ATypes owns the new type. There is no check for an existing Id: adding rows 0 and 1 makes two
// types called _x0000_t32, and Find then returns the earlier one. Stroke arrows and the other
// shape-element parts of the row are not carried over.
TQMVShapeType* QMVAddShapePresetType(TQMVShapeTypes& ATypes, int AIndex) {
  // Tested while still signed, since a negative index cast to size_t would become a huge one.
  if (AIndex < 0 || AIndex >= QMVMetadataShapesCount) throw EQMVError("Index out of range");
  const TQMVShapePreset& p = QMVShapePresets()[static_cast<size_t>(AIndex)];
  // Leaves before Add, so ATypes stays untouched for these rows.
  if (p.Spt == 0) return nullptr;
  TQMVShapeType* t = ATypes.Add(nullptr);
  t->SetId(u"_x0000_t" + IntToStr(p.Spt));
  // Set before the formulas, because parsing records the current size in arguments such as width
  // and height.
  t->SetCoordSize(u"21600,21600");
  for (const char16_t* f : p.Formulas) t->AddFormula(f);
  t->Path().SetAsString(p.Path);
  // With no value here, Adjustment answers half the width set above, 10800, for #0.
  if (*p.Adj) t->Adjust().SetAsString(p.Adj);
  t->SetFilled(p.Filled);
  t->SetArrowsOk(p.Connector);
  t->ConnectLocs().SetAsString(p.ConnectLocs);
  t->TextBoxRect().SetAsString(p.TextBoxRect);
  for (const auto& h : p.Handles) {
    TQMVGraphicHandle* gh = t->Handles().Add();
    gh->SetStrPosition(h.Position);
    // A limit that is null is skipped, so the handle keeps its own initial state for it.
    if (h.XRange) gh->SetStrXRange(h.XRange);
    if (h.YRange) gh->SetStrYRange(h.YRange);
    if (h.Polar) gh->SetStrPolar(h.Polar);
    if (h.RadiusRange) gh->SetStrRadRange(h.RadiusRange);
    gh->SetSwitchXY(h.Switch);
  }
  return t;
}

}  // namespace qmv
