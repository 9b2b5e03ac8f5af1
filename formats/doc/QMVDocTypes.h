#pragma once
// Records of the Word 97-2003 binary format as the reader keeps them: the
// file information block, the pieces of text, the font table and the
// resolved character and paragraph properties.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/props/QMVBorderStyles.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQmMSWordStream;

struct TQMVDocFibBase {
  uint16_t wIdent = 0, nFib = 0, Unused = 0, lid = 0, pnNext = 0, wFlags1 = 0, nFibBack = 0;
  uint32_t lKey = 0;
};

// FibRgLw97: the counts of characters of each story.
struct TQMVDocFibRgLw {
  uint32_t cbMac = 0, ccpText = 0, ccpFtn = 0, ccpHdd = 0, ccpAtn = 0, ccpEdn = 0, ccpTxbx = 0, ccpHdrTxbx = 0;
};

// The FcLcb pairs the reader uses, by their index in FibRgFcLcb97.
enum TQMVDocFcLcb : int {
  fclStshf = 1,
  fclPlcfSed = 6,
  fclPlcfBteChpx = 12,
  fclPlcfBtePapx = 13,
  fclSttbfFfn = 15,
  fclClx = 33,
  fclPairs97 = 93
};

struct TQMVDocFIB {
  TQMVDocFibBase FibBase;
  uint16_t csw = 0, cslw = 0, cbRgFcLcb = 0;
  TQMVDocFibRgLw FibRgLw;
  // fc and lcb of each pair of FibRgFcLcb97; pairs the file lacks are 0.
  std::array<uint32_t, fclPairs97> fc{}, lcb{};

  bool Encrypted() const { return FibBase.wFlags1 & 0x0100; }
  bool Complex() const { return FibBase.wFlags1 & 0x0004; }
  bool Table1() const { return FibBase.wFlags1 & 0x0200; }
};

// One piece of text: characters [CP, next CP) at Offs in "WordDocument".
struct TQMVTextChunk {
  uint32_t CP = 0;
  uint16_t Flags = 0;
  uint32_t fc = 0;
  uint16_t prm = 0;
  uint32_t Offs = 0;
  bool Compressed = false;
};

struct TQMVDocFont {
  uint8_t Fffid = 0;
  uint16_t FwWeight = 0;
  uint8_t Fchs = 0;
  UString Name, FxszAlt;
};

struct TQMVDocFonts {
  std::vector<TQMVDocFont> Items;
  // Reads the SttbfFfn of ALcb bytes at the stream's position.
  void Read(TQmMSWordStream& AStream, uint32_t ALcb);
  // The name of font AIndex, "" when the table has none.
  UString Name(uint32_t AIndex) const { return AIndex < Items.size() ? Items[AIndex].Name : UString(); }
};

struct TQMVDocBrc {
  bool Present = false;
  uint32_t Color = 0xFF000000;
  double Width = 0, Space = 0;
  TST_Border Style = stbNone;
};

// Character properties after the style chain and the direct sprms.
struct TQMVDocChp {
  bool Bold = false, Italic = false, Strike = false, Outline = false, Shadow = false, SmallCaps = false,
       Caps = false, Vanish = false, Emboss = false, Imprint = false, Deleted = false, Special = false;
  uint8_t Kul = 0;
  uint8_t Iss = 0;  // 1 superscript, 2 subscript
  uint8_t Highlight = 0;
  uint32_t Color = 0xFF000000;
  uint32_t Fill = 0xFF000000;
  uint16_t Hps = 20;
  uint16_t Ftc = 0;
  bool HasFtc = false;
  uint16_t Istd = 10;  // the character style ("Default Paragraph Font")
  // A symbol (sprmCSymbol): the character and font that a special 0x28 stands for.
  char16_t SymChar = 0;
  uint16_t SymFtc = 0;
};

// Paragraph properties after the style chain and the direct sprms.
struct TQMVDocPap {
  uint16_t Istd = 0;
  uint8_t Jc = 0;
  int16_t DxaLeft = 0, DxaRight = 0, DxaLeft1 = 0;
  uint16_t DyaBefore = 0, DyaAfter = 0;
  int16_t DyaLine = 240;
  bool MultLine = true;
  bool InTable = false, Ttp = false, InnerCell = false, InnerTtp = false;
  bool KeepNext = false, PageBreakBefore = false;
  // Drop cap (sprmPDcs): 0 none, 1 in the text, 2 in the margin; and its lines.
  uint8_t DropCap = 0, DropCapLines = 0;
  int32_t Itap = 0;
  uint16_t Ilfo = 0;  // list of the paragraph (0: none)
  uint32_t Shade = 0xFF000000;
  TQMVDocBrc Brc[4];  // top, left, bottom, right
  // Row definition (sprmTDefTable of a row's end mark): cell boundaries in twips.
  std::vector<int16_t> CellX;
  int32_t RowHeight = 0;
};

// A section's page set-up in twips, with the format's defaults (Letter,
// 1.25 in left and right, 1 in top and bottom margins, a new page) for what
// the section does not give.
struct TQMVDocSep {
  uint32_t CpLim = 0;  // the section's text ends before this character
  uint8_t Bkc = 2;     // how it begins: 0 continuous, 1 new column, 2 new page, 3 even, 4 odd page
  uint16_t XaPage = 12240, YaPage = 15840;
  uint16_t DxaLeft = 1800, DxaRight = 1800, DzaGutter = 0;
  int16_t DyaTop = 1440, DyaBottom = 1440;
  uint16_t DyaHdrTop = 720, DyaHdrBottom = 720;
  bool Landscape = false, TitlePage = false;
};

// The 17 colours of the Ico index (0 automatic).
extern const uint32_t Doc_COLORREFs[17];
// An Ico value: its colour, automatic for values past the table.
inline uint32_t DocIcoColor(uint32_t AIco) { return AIco < 17 ? Doc_COLORREFs[AIco] : 0xFF000000; }

// The name of a sprm opcode the reader knows, or "" (then "%.4X" names it).
const char16_t* DocSprmName(uint16_t AOpcode);

}  // namespace qmv
