/*
 * Turns the words of a report template into typed keyword entries and band types, and band types
 * and modes back into names. Constant tables hold the entries. On first use of any list, hash
 * indexes over all three are built, and each search then lower-cases the asked name and looks it
 * up in the index of its list. Results are pointers into the static tables, so callers never free
 * them and may keep them. Table words must be lower case, because only the asked side is folded.
 */
#include "report/template/QMVReportKeywords.h"

#include <iterator>
#include <unordered_map>

namespace qmv {

namespace {

// An entry's place here matters only to QMVReportKeywords, which hands out the table in this
// order; a search goes by name. The last member is true for "field", "width", "height" and
// "fontsize", which an ordinary band refuses even though the lookup finds them.
constexpr TQMVReportKeyword kBand[] = {
    {u"pagebreaks", arptBoolean, arpiPageBreaks, false},
    {u"name", arptString, arpiName, false},
    {u"parentband", arptString, arpiParentBand, false},
    {u"type", arptString, arpiType, false},
    {u"dataset", arptString, arpiDataSet, false},
    {u"userdataset", arptString, arpiUserDataset, false},
    {u"enabled", arptBoolean, arpiEnabled, false},
    {u"filltable", arptBoolean, arpiFilltable, false},
    {u"multipage", arptBoolean, arpiMultipage, false},
    {u"rowmode", arptBoolean, arpiRowMode, false},
    {u"maxrows", arptInteger, arpiMaxrows, false},
    {u"expression", arptString, arpiExpression, false},
    {u"condition", arptString, arpiCondition, false},
    {u"colors", arptString, arpiColors, false},
    {u"field", arptSize, arpiField, true},
    {u"width", arptSize, arpiWidth, true},
    {u"height", arptSize, arpiHeight, true},
    {u"treeitem", arptBoolean, arpiTreeItem, false},
    {u"fontsize", arptSize, arpiFontSize, true},
    {u"headerparagraphs", arptInteger, arpiHeaderParagraphs, false},
    {u"maxpageloops", arptInteger, arpiMaxPageLoops, false},
    {u"onafterprint", arptString, arpiOnAfterPrint, false},
};

// "name", "type", "width" and "height" stand in the band list too, with the same ids, so an id
// alone does not tell which list an entry came from. Here "width" and "height" carry false in the
// last member.
constexpr TQMVReportKeyword kField[] = {
    {u"fieldtype", arptString, arpiFieldType, false},
    {u"fieldsize", arptString, arpiFieldSize, false},
    {u"name", arptString, arpiName, false},
    {u"mask", arptString, arpiMask, false},
    {u"hyperlink", arptString, arpiHyperlink, false},
    {u"onbefore", arptString, arpiOnBefore, false},
    {u"bold", arptString, arpiBold, false},
    {u"italic", arptString, arpiItalic, false},
    {u"striketrough", arptString, arpiStrikeTrough, false},
    {u"hidden", arptString, arpiHidden, false},
    {u"color", arptString, arpiColor, false},
    {u"fillcolor", arptString, arpiFillColor, false},
    {u"underline", arptString, arpiUnderline, false},
    {u"underlinecolor", arptString, arpiUnderlineColor, false},
    {u"subsuperscript", arptString, arpiSubSuperscript, false},
    {u"size", arptString, arpiSize, false},
    {u"style", arptString, arpiStyle, false},
    {u"fontname", arptString, arpiFontname, false},
    {u"type", arptString, arpiType, false},
    {u"width", arptSize, arpiWidth, false},
    {u"height", arptSize, arpiHeight, false},
};
// The switch as templates spell it, and as it is spelled right.
constexpr TQMVReportKeyword kStrikethrough = {u"strikethrough", arptString, arpiStrikeTrough, false};

constexpr TQMVReportKeyword kFunction[] = {
    {u"line", arptString, arpiLine, false},
    {u"page", arptString, arpiPage, false},
    {u"pages", arptString, arpiPages, false},
    {u"makebookmark", arptString, arpiMakeBookmark, false},
    {u"rgb", arptString, arpiRGB, false},
    {u"executeband", arptString, arpiExecuteBand, false},
    {u"executebandloop", arptString, arpiExecuteBandLoop, false},
};

using Index = std::unordered_map<UString, const TQMVReportKeyword*>;

// The index keeps addresses of the table's entries, so the table must outlive it, as the constants
// here do. With emplace, the first of two equal names would stay and the later one would be
// ignored.
template <size_t N>
Index Build(const TQMVReportKeyword (&table)[N]) {
  Index index;
  for (const auto& k : table) index.emplace(k.Name, &k);
  return index;
}

// The static indexes are built once, on the first call, and C++ makes that initialisation
// thread-safe. The second spelling is added to the field index alone: a search finds it, but the
// list QMVReportKeywords returns and its count leave it out. Both spellings lead to
// arpiStrikeTrough.
const Index& IndexOf(TQMVReportKeywordList AList) {
  static const Index band = Build(kBand);
  static const Index field = [] {
    Index i = Build(kField);
    i.emplace(kStrikethrough.Name, &kStrikethrough);
    return i;
  }();
  static const Index function = Build(kFunction);
  return AList == TQMVReportKeywordList::Band ? band : AList == TQMVReportKeywordList::Field ? field : function;
}

struct BandWord {
  const char16_t* word;
  TQMVReportBandType type;
};
// A word missing here yields arbtUnknown, so a new band type needs a row here as well as a name in
// QMVReportBandTypeName.
constexpr BandWord kBandWords[] = {
    {u"reportheader", arbtReportHeader}, {u"reportfooter", arbtReportFooter}, {u"pageheader", arbtPageHeader},
    {u"pagefooter", arbtPageFooter},     {u"groupheader", arbtGroupHeader},   {u"groupfooter", arbtGroupFooter},
    {u"subreport", arbtSubReport},       {u"subpages", arbtSubPages},
};

}  // namespace

const TQMVReportKeyword* QMVFindReportKeyword(TQMVReportKeywordList AList, UStringView AName) {
  const Index& index = IndexOf(AList);
  auto it = index.find(LowerCase(AName));
  return it == index.end() ? nullptr : it->second;
}

// The count comes from the array itself, so adding a row needs no change here. A value outside the
// enumeration gives null and a count of 0.
const TQMVReportKeyword* QMVReportKeywords(TQMVReportKeywordList AList, int& ACount) {
  switch (AList) {
    case TQMVReportKeywordList::Band: ACount = static_cast<int>(std::size(kBand)); return kBand;
    case TQMVReportKeywordList::Field: ACount = static_cast<int>(std::size(kField)); return kField;
    case TQMVReportKeywordList::Function: ACount = static_cast<int>(std::size(kFunction)); return kFunction;
  }
  ACount = 0;
  return nullptr;
}

TQMVReportBandType QMVReportBandTypeByWord(UStringView AWord) {
  const UString w = LowerCase(AWord);
  for (const auto& b : kBandWords)
    if (w == b.word) return b.type;
  return arbtUnknown;
}

// The enumeration value is the index, so the names must keep the order of TQMVReportBandType:
// arbtGroupFooter is 7 and names[7] is "groupfooter". The bound is the last enumerator and has to
// move when one is added after it.
const char* QMVReportBandTypeName(TQMVReportBandType AType) {
  static const char* const names[] = {"unknown",     "dataset",     "reportheader", "reportfooter", "pageheader",
                                      "pagefooter",  "groupheader", "groupfooter",  "subreport",    "subpages"};
  return AType <= arbtSubPages ? names[AType] : "unknown";
}

const char* QMVReportBandModeName(TQMVReportBandMode AMode) {
  static const char* const names[] = {"normal", "tablerow", "tablecell", "textbox"};
  return AMode <= arbmTextBox ? names[AMode] : "normal";
}

}  // namespace qmv
