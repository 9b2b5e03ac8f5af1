// The fixed theme part a saved package carries. It is parsed into a small
// DOM before it is written, never copied byte for byte.
#include "formats/docx/QMVDocxManager.h"

namespace qmv {

// Font list by script, shared by the major and minor fonts of the theme; only the four parameters
// differ between the two uses. The arguments must be string literals, because the text is built by
// joining adjacent literals at compile time. ARAB is used twice, for the Arab and the Hebr entry,
// so the minor font call with "Arial" sets both to Arial. The Jpan, Hang, Hans and Hant entries
// are fixed. Each line but the last needs its trailing backslash, and a comment must not be put
// between the continued lines.
#define QMV_SCRIPT_FONTS(ARAB, THAI, KHMR, VIET)                                                              \
  "<a:font script=\"Jpan\" typeface=\"Arial\"/><a:font script=\"Hang\" typeface=\"Arial\"/>"                  \
  "<a:font script=\"Hans\" typeface=\"Arial\"/><a:font script=\"Hant\" typeface=\"Arial\"/>"                  \
  "<a:font script=\"Arab\" typeface=\"" ARAB "\"/><a:font script=\"Hebr\" typeface=\"" ARAB "\"/>"            \
  "<a:font script=\"Thai\" typeface=\"" THAI "\"/><a:font script=\"Ethi\" typeface=\"Nyala\"/>"               \
  "<a:font script=\"Beng\" typeface=\"Vrinda\"/><a:font script=\"Gujr\" typeface=\"Shruti\"/>"                \
  "<a:font script=\"Khmr\" typeface=\"" KHMR "\"/><a:font script=\"Knda\" typeface=\"Tunga\"/>"               \
  "<a:font script=\"Guru\" typeface=\"Raavi\"/><a:font script=\"Cans\" typeface=\"Euphemia\"/>"               \
  "<a:font script=\"Cher\" typeface=\"Plantagenet Cherokee\"/><a:font script=\"Yiii\" typeface=\"Microsoft Yi Baiti\"/>" \
  "<a:font script=\"Tibt\" typeface=\"Microsoft Himalaya\"/><a:font script=\"Thaa\" typeface=\"MV Boli\"/>"   \
  "<a:font script=\"Deva\" typeface=\"Mangal\"/><a:font script=\"Telu\" typeface=\"Gautami\"/>"               \
  "<a:font script=\"Taml\" typeface=\"Latha\"/><a:font script=\"Syrc\" typeface=\"Estrangelo Edessa\"/>"      \
  "<a:font script=\"Orya\" typeface=\"Kalinga\"/><a:font script=\"Mlym\" typeface=\"Kartika\"/>"              \
  "<a:font script=\"Laoo\" typeface=\"DokChampa\"/><a:font script=\"Sinh\" typeface=\"Iskoola Pota\"/>"       \
  "<a:font script=\"Mong\" typeface=\"Mongolian Baiti\"/><a:font script=\"Viet\" typeface=\"" VIET "\"/>"     \
  "<a:font script=\"Uigh\" typeface=\"Microsoft Uighur\"/>"

// The pair of colour changes inside one gradient stop: TAG is "tint" or "shade" with the value V1,
// followed by a saturation factor V2. Values are thousandths of a percent, so "50000" is 50 % and
// "300000" is 300 %. The macro yields only these two elements, and the caller supplies the scheme
// colour element around them. Stops that need one change alone, or three, cannot use it, which is
// why the background fills further down spell theirs out.
#define QMV_PH_SHADE(TAG, V1, V2) "<a:" TAG " val=\"" V1 "\"/><a:satMod val=\"" V2 "\"/>"

// The text must stay well-formed as a whole, since it goes through a parser. Each of the four
// style lists holds three entries, the least the schema allows, and shapes refer to them by
// position, so their order matters. The colour phClr is a placeholder for the colour a shape
// brings along. Angles are 60000ths of a degree (16200000 is 270) and line widths EMU (9525 is
// 0.75 pt). The scheme colours equal those in Xc12DefColorScheme, there with the bytes reversed;
// alter both together, or colours computed from that table differ from the theme.
const char* const kDocxTemplateTheme =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office Theme\">"
    "<a:themeElements><a:clrScheme name=\"Office\">"
    "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
    "<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
    "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
    "<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink>"
    "</a:clrScheme><a:fontScheme name=\"Office\">"
    "<a:majorFont><a:latin typeface=\"Cambria\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
    QMV_SCRIPT_FONTS("Times New Roman", "Angsana New", "MoolBoran", "Times New Roman")
    "</a:majorFont><a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
    QMV_SCRIPT_FONTS("Arial", "Cordia New", "DaunPenh", "Arial")
    "</a:minorFont></a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
    "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\">" QMV_PH_SHADE("tint", "50000", "300000") "</a:schemeClr></a:gs>"
    "<a:gs pos=\"35000\"><a:schemeClr val=\"phClr\">" QMV_PH_SHADE("tint", "37000", "300000") "</a:schemeClr></a:gs>"
    "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\">" QMV_PH_SHADE("tint", "15000", "350000") "</a:schemeClr></a:gs>"
    "</a:gsLst><a:lin ang=\"16200000\" scaled=\"1\"/></a:gradFill>"
    "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
    "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\">" QMV_PH_SHADE("shade", "51000", "130000") "</a:schemeClr></a:gs>"
    "<a:gs pos=\"80000\"><a:schemeClr val=\"phClr\">" QMV_PH_SHADE("shade", "93000", "130000") "</a:schemeClr></a:gs>"
    "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\">" QMV_PH_SHADE("shade", "94000", "135000") "</a:schemeClr></a:gs>"
    "</a:gsLst><a:lin ang=\"16200000\" scaled=\"0\"/></a:gradFill></a:fillStyleLst><a:lnStyleLst>"
    "<a:ln w=\"9525\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"><a:shade val=\"95000\"/><a:satMod val=\"105000\"/></a:schemeClr></a:solidFill><a:prstDash val=\"solid\"/></a:ln>"
    "<a:ln w=\"25400\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln>"
    "<a:ln w=\"38100\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:prstDash val=\"solid\"/></a:ln>"
    "</a:lnStyleLst><a:effectStyleLst>"
    "<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"20000\" dir=\"5400000\" rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"38000\"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle>"
    "<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"35000\"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle>"
    "<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"35000\"/></a:srgbClr></a:outerShdw></a:effectLst>"
    "<a:scene3d><a:camera prst=\"orthographicFront\"><a:rot lat=\"0\" lon=\"0\" rev=\"0\"/></a:camera><a:lightRig rig=\"threePt\" dir=\"t\"><a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/></a:lightRig></a:scene3d>"
    "<a:sp3d><a:bevelT w=\"63500\" h=\"25400\"/></a:sp3d></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
    "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"40000\"/><a:satMod val=\"350000\"/></a:schemeClr></a:gs>"
    "<a:gs pos=\"40000\"><a:schemeClr val=\"phClr\"><a:tint val=\"45000\"/><a:shade val=\"99000\"/><a:satMod val=\"350000\"/></a:schemeClr></a:gs>"
    "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"20000\"/><a:satMod val=\"255000\"/></a:schemeClr></a:gs>"
    "</a:gsLst><a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"-80000\" r=\"50000\" b=\"180000\"/></a:path></a:gradFill>"
    "<a:gradFill rotWithShape=\"1\"><a:gsLst>"
    "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"80000\"/><a:satMod val=\"300000\"/></a:schemeClr></a:gs>"
    "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"30000\"/><a:satMod val=\"200000\"/></a:schemeClr></a:gs>"
    "</a:gsLst><a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></a:path></a:gradFill>"
    "</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";

}  // namespace qmv
