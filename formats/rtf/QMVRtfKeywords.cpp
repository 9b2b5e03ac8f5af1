/*
 * Turns RTF control words into actions: one constant table holds a row per keyword, and a hash
 * index over it finds the row for a word just read. Small builder functions write the rows, each
 * setting the kind that says how the row's index value must be read. The index is filled on the
 * first lookup and only read after that. A lookup gives back a row number, which the caller uses
 * with the array that QMVRtfSymbols returns. The caller brings the hash along, because it can be
 * summed while the keyword's letters are being scanned.
 */
#include "formats/rtf/QMVRtfKeywords.h"

#include <iterator>
#include <vector>

namespace qmv {
namespace {

// Builds a property row. With Pass left out the default is stored but its flag stays off: "fs"
// carries 24 with the flag off, while "b" carries 1 with it on.
constexpr TRtfSymbol P(std::string_view K, TRtfIPROP I, int32_t D = 0, bool Pass = false) {
  // The values go in by position, in the field order of TRtfSymbol, which is not the order of the
  // parameters. Index is a plain number, and the enums overlap (ipropNil, idestNil and ipfnBin are
  // 0), so a reader must look at Kind before it can use Index.
  return {K, D, Pass, kwdProp, I};
}
// A destination row has no use for a number, so the default is 0 and its flag off. Several words
// may share one destination: "footer" and "footerr" both give idestFooter.
constexpr TRtfSymbol D(std::string_view K, TRtfIDEST I) { return {K, 0, false, kwdDest, I}; }
// Here Index is the character itself and not an enum value: "endash" holds 0x2013, and "{" holds
// 123, its own ASCII code.
constexpr TRtfSymbol C(std::string_view K, int32_t Ch) { return {K, 0, false, kwdChar, Ch}; }
// Builds the rows whose effect is neither a character, a destination nor a property: the binary
// data word, the hex escape and the mark for a destination that may be skipped.
constexpr TRtfSymbol S(std::string_view K, TRtfIPFN I) { return {K, 0, false, kwdSpec, I}; }

// Toggles ("\b", "\ul", "\strike") pass their default 1, so "\b0", "\ul0" and
// "\strike0" switch off. Border-style words pass their style value, so each
// gives its own style.
constexpr TRtfSymbol kSymbols[] = {
    P("rtf", ipropNil), P("rtlch", ipropNil), P("ltrch", ipropNil),
    P("ansicpg", ipropAnsiCodePage),
    P("plain", ipropPlain, 1),
    P("b", ipropBold, 1, true), P("i", ipropItalic, 1, true),
    P("ul", ipropUnderline, 1, true), P("ulnone", ipropUnderlineNone, 1), P("ulc", ipropUnderlineColor),
    P("strike", ipropStrikeTrough, 1, true),
    P("v", ipropHidden, 1, true), P("scaps", ipropSmallCaps, 1, true), P("caps", ipropAllCaps, 1, true),
    P("uldash", ipropULType, 6, true), P("uldashd", ipropULType, 10, true), P("uldashdd", ipropULType, 12, true),
    P("uldb", ipropULType, 2, true), P("ulhwave", ipropULType, 15, true), P("ulldash", ipropULType, 8, true),
    P("uld", ipropULType, 4, true), P("ulth", ipropULType, 3, true), P("ulthd", ipropULType, 5, true),
    P("ulthdash", ipropULType, 7, true), P("ulthdashd", ipropULType, 11, true),
    P("ulthdashdd", ipropULType, 13, true), P("ulthldash", ipropULType, 9, true),
    P("ululdbwave", ipropULType, 16, true), P("ulw", ipropULType, 1, true), P("ulwave", ipropULType, 14, true),
    P("fs", ipropFontSize, 24),
    P("cf", ipropFontColor), P("li", ipropLeftInd), P("ri", ipropRightInd), P("fi", ipropFirstInd),
    P("ilvl", ipropListLevel), P("chbrdr", ipropChBrdr), P("chcbpat", ipropChCbPat),
    P("sub", ipropSub, 1, true), P("super", ipropSuper, 1, true), P("nosupersub", ipropNoSuperSub, 1),
    P("brdrt", ipropBrdrt), P("brdrb", ipropBrdrb), P("brdrl", ipropBrdrl), P("brdrr", ipropBrdrr),
    P("brdrbtw", ipropBrdrbtw), P("brdrbar", ipropBrdrbar), P("box", ipropBox), P("brdrw", ipropBrdrw),
    P("brdrcf", ipropBrdrcf), P("brsp", ipropBrsp), P("brdrnil", ipropBrdrnil), P("brdrtbl", ipropBrdrtbl),
    P("brdrs", ipropBorderStyle, 2, true), P("brdrth", ipropBorderStyle, 3, true),
    P("brdrdb", ipropBorderStyle, 4, true), P("brdrdot", ipropBorderStyle, 5, true),
    P("brdrdash", ipropBorderStyle, 6, true), P("brdrhair", ipropBorderStyle, 2, true),
    P("brdrinset", ipropBorderStyle, 26, true), P("brdrdashsm", ipropBorderStyle, 21, true),
    P("brdrdashd", ipropBorderStyle, 7, true), P("brdrdashdd", ipropBorderStyle, 8, true),
    P("brdroutset", ipropBorderStyle, 25, true), P("brdrtriple", ipropBorderStyle, 9, true),
    P("brdrtnthsg", ipropBorderStyle, 11, true), P("brdrthtnsg", ipropBorderStyle, 10, true),
    P("brdrtnthtnsg", ipropBorderStyle, 12, true), P("brdrtnthmg", ipropBorderStyle, 14, true),
    P("brdrthtnmg", ipropBorderStyle, 13, true), P("brdrtnthtnmg", ipropBorderStyle, 15, true),
    P("brdrtnthlg", ipropBorderStyle, 17, true), P("brdrthtnlg", ipropBorderStyle, 16, true),
    P("brdrtnthtnlg", ipropBorderStyle, 18, true), P("brdrwavy", ipropBorderStyle, 19, true),
    P("brdrwavydb", ipropBorderStyle, 20, true), P("brdremboss", ipropBorderStyle, 23, true),
    P("brdrengrave", ipropBorderStyle, 24, true),
    D("pn", idestBullet), D("pntext", idestSkip), D("listtext", idestSkip),
    P("ls", ipropLS),
    // The list tables: words of their groups, read by the table destinations.
    D("listtable", idestListTable), D("listoverridetable", idestListOverrideTable),
    P("list", ipropList), P("listlevel", ipropListLevelDef), P("leveltext", ipropLevelText),
    P("levelnumbers", ipropLevelNumbers), P("levelnfc", ipropLevelNfc), P("levelnfcn", ipropLevelNfc),
    P("leveljc", ipropLevelJc), P("leveljcn", ipropLevelJc), P("levelstartat", ipropLevelStartAt),
    P("levelfollow", ipropLevelFollow), P("listid", ipropListId), P("listoverride", ipropListOverride),
    P("lfolevel", ipropLfoLevel), P("listoverridestartat", ipropListOverrideStartAt, 1, true),
    P("cols", ipropCols, 1),
    P("sbknone", ipropSbk, 0, true), P("sbkcol", ipropSbk, 1, true), P("sbkeven", ipropSbk, 2, true),
    P("sbkodd", ipropSbk, 3, true), P("sbkpage", ipropSbk, 4, true),
    P("pgnx", ipropPgnX), P("pgny", ipropPgnY),
    P("pgndec", ipropPgnFormat, 0, true), P("pgnucrm", ipropPgnFormat, 1, true),
    P("pgnlcrm", ipropPgnFormat, 2, true), P("pgnucltr", ipropPgnFormat, 3, true),
    P("pgnlcltr", ipropPgnFormat, 4, true),
    P("qc", ipropJust, 1, true), P("ql", ipropJust, 0, true), P("qr", ipropJust, 2, true), P("qj", ipropJust, 3, true),
    P("pagebb", ipropPageBreakBefore, 1, true),
    P("sb", ipropSpaceBefore), P("sa", ipropSpaceAfter), P("sl", ipropLineSpacing), P("slmult", ipropLineSpacingMult),
    P("rtlpar", ipropRTL, 1, true), P("ltrpar", ipropRTL),
    P("cbpat", ipropParaColor),
    P("paperw", ipropXaPage, 12240), P("paperh", ipropYaPage, 15480), P("margl", ipropXaLeft, 1800),
    P("margr", ipropXaRight, 1800), P("margt", ipropYaTop, 1440), P("margb", ipropYaBottom, 1440),
    P("pgnstart", ipropPgnStart, 1, true), P("facingp", ipropFacingp, 1, true),
    P("landscape", ipropLandscape, 1, true),
    // The first section's own page set-up (a document of one section takes it).
    P("pgwsxn", ipropXaPage, 12240), P("pghsxn", ipropYaPage, 15840), P("marglsxn", ipropXaLeft, 1800),
    P("margrsxn", ipropXaRight, 1800), P("margtsxn", ipropYaTop, 1440), P("margbsxn", ipropYaBottom, 1440),
    P("headery", ipropHeaderY, 720), P("footery", ipropFooterY, 720), P("lndscpsxn", ipropLandscape, 1, true),
    P("sect", ipropSect, 1, true),
    P("pard", ipropPard, 1, true), P("par", ipropPar, 1, true),
    P("tab", ipropTab),
    // Typographic characters are printed as themselves (a straight quote or
    // nothing would change the text).
    C("ldblquote", 0x201C), C("rdblquote", 0x201D), C("lquote", 0x2018), C("rquote", 0x2019),
    C("bullet", 0x2022), C("endash", 0x2013), C("emdash", 0x2014), C("enspace", 0x2002), C("emspace", 0x2003),
    C("qmspace", 0x2005), C("~", 0x00A0), C("_", 0x2011), C("-", 0x00AD), C("zwj", 0x200D), C("zwnj", 0x200C),
    C("ltrmark", 0x200E), C("rtlmark", 0x200F),
    S("bin", ipfnBin), S("'", ipfnHex),
    P("u", ipropUnicode), P("uc", ipropUnicodeGroup),
    D("author", idestSkip), D("buptim", idestSkip),
    P("page", ipropPageBreak), P("line", ipropLineBreak), P("column", ipropColumnBreak),
    D("colortbl", idestColorTbl),
    P("red", ipropRed), P("green", ipropGreen), P("blue", ipropBlue),
    D("comment", idestSkip), D("creatim", idestSkip), D("doccomm", idestSkip),
    P("f", ipropFont, -1),
    D("fonttbl", idestFontTbl),
    P("fcharset", ipropCharSet, 0, true),
    D("header", idestHeader), D("headerr", idestHeader), D("headerf", idestHeaderFirst),
    D("headerl", idestHeaderEven), D("footer", idestFooter), D("footerr", idestFooter),
    D("footerf", idestFooterFirst), D("footerl", idestFooterEven), D("footnote", idestFootnote),
    P("ftnalt", ipropEndnoteAlt), P("titlepg", ipropTitlePg, 1, true),
    D("ftncn", idestSkip), D("ftnsep", idestSkip), D("ftnsepc", idestSkip), D("aftncn", idestSkip),
    D("aftnsep", idestSkip), D("aftnsepc", idestSkip),
    D("info", idestSkip), D("keywords", idestSkip), D("operator", idestSkip), D("printim", idestSkip),
    D("private1", idestSkip), D("revtim", idestSkip), D("rxe", idestSkip), D("subject", idestSkip),
    D("tc", idestSkip), D("title", idestSkip), D("txe", idestSkip), D("xe", idestSkip),
    P("intbl", ipropIntbl), P("itap", ipropITap, 1, true),
    P("trowd", ipropTrowD), P("cell", ipropCell), P("nestcell", ipropNestCell), P("row", ipropRow),
    P("nestrow", ipropNestRow), P("lastrow", ipropLastRow),
    D("nesttableprops", idestNestTableProps), D("nonesttables", idestNoNestTables),
    P("cellx", ipropCellX),
    P("trbrdrh", ipropTblBorderIH), P("trbrdrv", ipropTblBorderIV), P("trbrdrl", ipropTblBorderL),
    P("trbrdrt", ipropTblBorderT), P("trbrdrr", ipropTblBorderR), P("trbrdrb", ipropTblBorderB),
    P("trpaddl", ipropTblCellMargL), P("trpaddt", ipropTblCellMargT), P("trpaddr", ipropTblCellMargR),
    P("trpaddb", ipropTblCellMargB),
    P("clbrdrl", ipropCellBorderL), P("clbrdrt", ipropCellBorderT), P("clbrdrr", ipropCellBorderR),
    P("clbrdrb", ipropCellBorderB), P("clcbpat", ipropCellColor), P("clshdrawnil", ipropCellNoShading),
    P("clvertalt", ipropCellVAlign, 0, true), P("clvertalc", ipropCellVAlign, 1, true),
    P("clvertalb", ipropCellVAlign, 2, true),
    P("clvmgf", ipropCellMergeFirst), P("clvmrg", ipropCellMerge),
    P("trrh", ipropRowHeight),
    P("trftswidth", ipropRowWidthType), P("trwwidth", ipropRowWidth), P("clftswidth", ipropCellWidthType),
    P("clwwidth", ipropCellWidth),
    P("absh", ipropAbsH), P("absw", ipropAbsW), P("phmrg", ipropPhMrg), P("phpg", ipropPhPg),
    P("phcol", ipropPhCol), P("posx", ipropPosX), P("posnegx", ipropPosNegX), P("posy", ipropPosY),
    P("posnegy", ipropPosNegY), P("pvmrg", ipropPvMrg), P("pvpg", ipropPvPg), P("pvpara", ipropPvPara),
    // The frame words the writer emits, so that a frame survives a round trip.
    P("dxfrtext", ipropDxfrText), P("nowrap", ipropNoNrap), P("overlay", ipropOverlay),
    P("wrapdefault", ipropWrapDefault), P("wraparound", ipropWrapAround), P("wraptight", ipropWrapTight),
    P("wrapthrough", ipropWrapThrough), P("dropcapli", ipropDropCapLi), P("dropcapt", ipropDropCapT),
    P("tx", ipropTabPos), P("tqr", ipropTabR), P("tqc", ipropTabC), P("tqdec", ipropTabDec),
    P("tldot", ipropTabLDot), P("tlhyph", ipropTabLHyph), P("tlul", ipropTabLULine), P("tlth", ipropTabLThick),
    // Shapes: the words of "\\shp" groups, read by the shape destination.
    D("shp", idestShape), D("shpinst", idestShapeInst), D("shptxt", idestShapeText), D("shprslt", idestShapeResult),
    P("sp", ipropShapeProp), P("sn", ipropShapeName), P("sv", ipropShapeValue), P("shpleft", ipropShpLeft),
    P("shptop", ipropShpTop), P("shpright", ipropShpRight), P("shpbottom", ipropShpBottom),
    P("shpbxcolumn", ipropShpBx, 0, true), P("shpbxpage", ipropShpBx, 1, true), P("shpbxmargin", ipropShpBx, 2, true),
    P("shpbypara", ipropShpBy, 0, true), P("shpbypage", ipropShpBy, 1, true), P("shpbymargin", ipropShpBy, 2, true),
    P("shpwr", ipropShpWr), P("shpwrk", ipropShpWrk), P("shpfblwtxt", ipropShpBelow), P("shpz", ipropShpZ),
    D("pict", idestPict), D("shppict", idestShpPict), D("nonshppict", idestSkip),
    P("emfblip", ipropPictureEMF, 4, true), P("pngblip", ipropPicturePNG, 2, true),
    P("jpegblip", ipropPictureJPG, 1, true), P("macpict", ipropPicturePIC, 6, true),
    P("pmmetafile", ipropPictureWMF, 5, true), P("wmetafile", ipropPictureWMF, 5, true),
    P("dibitmap", ipropPictureBMP, 0, true), P("wbitmap", ipropPictureRAW, 8, true),
    P("picw", ipropPictWidth), P("pich", ipropPictHeigth), P("picwgoal", ipropPictGoalWidth),
    P("pichgoal", ipropPictGoalHeight), P("picscalex", ipropPictScaleX, 1), P("picscaley", ipropPictScaleY, 1),
    P("piccropt", ipropPictCropT), P("piccropb", ipropPictCropB), P("piccropl", ipropPictCropL),
    P("piccropr", ipropPictCropR), P("bliptag", ipropBlipTag),
    P("bkmkcolf", ipropBkmkColFirst), P("bkmkcoll", ipropBkmkColLast, -1),
    P("s", ipropParaStyle), P("cs", ipropCharRunStyle), P("ts", ipropTableStyle), P("ds", ipropSectStyle),
    P("sbasedon", ipropStyleBasedOn, -1),
    P("datafield", ipropDataField),
    D("bkmkstart", idestBkmkStart), D("bkmkend", idestBkmkEnd), D("field", idestField),
    D("fldinst", idestFieldInstr), D("fldrslt", idestFieldResult), D("stylesheet", idestStylesheet),
    D("generator", idestGenerator), D("annotation", idestAnnotation), D("atnid", idestAnnInitials),
    D("atrfstart", idestAnnStart), D("atrfend", idestAnnEnd), D("atnref", idestAnnRef),
    D("atntime", idestAnnTime), D("atndate", idestAnnDate), D("atnauthor", idestAnnAuthor),
    D("atnparent", idestAnnParent), D("atnicn", idestAnnIcon), D("blipuid", idestBlipUid),
    S("*", ipfnSkipDest),
    C("{", 123), C("}", 125), C("\\", 92),
};

}  // namespace

// The array has static storage, so the pointer stays valid for the whole run. No end marker
// follows the last row: a caller that walks it must stop at QMVRtfSymbolCount.
const TRtfSymbol* QMVRtfSymbols() { return kSymbols; }
// The count is taken from the array itself, so a new row needs no change here. It is also the
// bound of the loop that fills the index.
int QMVRtfSymbolCount() { return static_cast<int>(std::size(kSymbols)); }

namespace {

// An open-addressing index over the table, built once: a file names a
// control word for every few bytes, so the lookup is on the reader's
// hottest path. The first row of a keyword listed twice wins.
class TSymbolIndex {
 public:
  // Starts with every slot at -1, which means free, then enters the rows in table order. A row
  // goes to the slot its hash names or, when that is taken by another keyword, to the next free
  // one after it.
  TSymbolIndex() : FSlots(kSlots, -1) {
    for (int I = 0; I < QMVRtfSymbolCount(); ++I) {
      const std::string_view K = kSymbols[I].Keyword;
      // With a power of two the mask is a cheap remainder: a hash of 5000 gives 5000 & 2047 = 904.
      // The caller's hash must come from the same function, or Find would start at another slot.
      size_t At = QMVRtfKeywordHash(K) & (kSlots - 1);
      // Stepping on from slot 2047 gives 2048 & 2047 = 0, so the search wraps round to the start.
      // It ends because free slots are always left, which the assertion on kSlots below ensures.
      for (;; At = (At + 1) & (kSlots - 1)) {
        if (FSlots[At] < 0) {
          // The cast loses nothing: the size check allows at most 512 rows, far below the limit of
          // int16_t.
          FSlots[At] = static_cast<int16_t>(I);
          break;
        }
        // A later row with the same keyword gets no slot. It still counts as a row of the table,
        // but no lookup will return it.
        if (kSymbols[FSlots[At]].Keyword == K) break;
      }
    }
  }
  // Walks the same slots in the same order as the constructor did. AHash must be the finished
  // value of QMVRtfKeywordHash, including its last fold with the shift by 15. The bare running sum
  // of the step function can start at a wrong slot and miss a word that is in the table. The
  // comparison is exact, so an upper-case keyword is not found.
  int Find(std::string_view AKeyword, uint32_t AHash) const {
    for (size_t At = AHash & (kSlots - 1);; At = (At + 1) & (kSlots - 1)) {
      const int16_t I = FSlots[At];
      // A free slot proves the word is absent, since the constructor would have put it here. This
      // holds only because entries are never removed from the index.
      if (I < 0) return -1;
      // Different keywords can share a slot or lie in each other's path, so a taken slot is no
      // match until the text itself is equal.
      if (kSymbols[I].Keyword == AKeyword) return I;
    }
  }

 private:
  // Four times the rows or more, a power of two: probes stay short.
  static constexpr size_t kSlots = 2048;
  // At least three quarters of the slots stay free, which keeps both loops finite. The check holds
  // up to 512 rows (512 * 4 = 2048). For more rows kSlots has to grow to the next power of two,
  // because the masks above rely on that.
  static_assert(std::size(kSymbols) * 4 <= kSlots);
  // Row numbers into kSymbols, or -1 for a free slot. Two bytes for each of 2048 slots make 4 KB.
  std::vector<int16_t> FSlots;
};

}  // namespace

// Returns a row number for QMVRtfSymbols, or -1 for a word the table does not have. The caller
// must check for -1 before it indexes the array.
int QMVRtfFindSymbol(std::string_view AKeyword, uint32_t AHash) {
  // Built at the first call, and C++ guarantees that this happens once even when several threads
  // arrive together. The table it reads is a compile-time constant, so the order in which static
  // objects start up does not matter.
  static const TSymbolIndex Index;
  return Index.Find(AKeyword, AHash);
}

}  // namespace qmv
