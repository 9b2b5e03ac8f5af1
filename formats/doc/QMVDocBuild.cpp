// Property modifiers (sprms) and the building of the document from the text,
// the formatted disk pages and the style sheet.
#include <algorithm>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/doc/QMVReadDOC.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// Low byte first, with no bounds check: At + 1 must lie inside S.
uint16_t Get16(std::string_view S, size_t At) {
  return static_cast<uint16_t>(static_cast<uint8_t>(S[At]) | static_cast<uint8_t>(S[At + 1]) << 8);
}
uint32_t Get32(std::string_view S, size_t At) {
  return static_cast<uint32_t>(Get16(S, At)) | static_cast<uint32_t>(Get16(S, At + 2)) << 16;
}

// Calls AOp(opcode, operand) for each Prl of AGrpprl. A Prl whose operand
// runs past the group ends it: the bytes after it cannot be trusted.
template <class F>
void ForEachSprm(std::string_view AGrpprl, F AOp) {
  size_t Pos = 0;
  const size_t N = AGrpprl.size();
  // A single byte left at the end cannot hold an opcode and is ignored.
  while (Pos + 2 <= N) {
    const uint16_t Op = Get16(AGrpprl, Pos);
    Pos += 2;
    size_t Size = 0;
    // The top three bits of an opcode tell the size of its operand: 0x0835 gives 0 and one byte,
    // 0x4A43 gives 2 and two bytes, 0x6870 gives 3 and four bytes. The value 6, as in 0xD608,
    // means that the length is stored in front of the operand.
    switch (Op >> 13) {
      case 0:
      case 1: Size = 1; break;
      case 2:
      case 4:
      case 5: Size = 2; break;
      case 3: Size = 4; break;
      case 7: Size = 3; break;
      default:
        if (Op == 0xD608 || Op == 0xD606) {
          // Table definitions have a 16-bit size, counting one byte too many.
          if (Pos + 2 > N) return;
          const uint16_t Cb = Get16(AGrpprl, Pos);
          Pos += 2;
          // A stored count of 10 means 9 operand bytes; a count of 0 is taken as empty, since
          // subtracting from it would wrap around.
          Size = Cb > 0 ? Cb - 1u : 0;
        } else if (Op == 0xC615) {
          // Tab changes: a size byte of 255 means "count the lists".
          if (Pos + 1 > N) return;
          const uint8_t Cb = static_cast<uint8_t>(AGrpprl[Pos]);
          if (Cb != 255) {
            Pos += 1;
            Size = Cb;
          } else {
            if (Pos + 2 > N) return;
            // After the size byte come a count of deleted tabs with 4 bytes each and a count of
            // added tabs with 3 bytes each. With 2 deleted and 1 added, the second count is at Pos
            // + 10 and the operand has 1 + 8 + 1 + 3 = 13 bytes.
            const size_t Del = static_cast<uint8_t>(AGrpprl[Pos + 1]);
            const size_t AddAt = Pos + 2 + 4 * Del;
            if (AddAt >= N) return;
            const size_t Add = static_cast<uint8_t>(AGrpprl[AddAt]);
            Pos += 1;
            Size = 1 + 4 * Del + 1 + 3 * Add;
          }
        } else {
          if (Pos + 1 > N) return;
          Size = static_cast<uint8_t>(AGrpprl[Pos]);
          Pos += 1;
        }
    }
    // This check lets a handler read a fixed-size operand without testing its length. Operands
    // with a stored length may be shorter than expected or empty, so their handlers must test the
    // size themselves.
    if (Pos + Size > N) return;
    AOp(Op, AGrpprl.substr(Pos, Size));
    Pos += Size;
  }
}

// A toggle operand: 0 off, 1 on, 0x80 as the style, 0x81 the opposite of the style.
bool Toggle(std::string_view AOp, bool AStyle) {
  const uint8_t V = AOp.empty() ? 0 : static_cast<uint8_t>(AOp[0]);
  if (V == 0x80) return AStyle;
  if (V == 0x81) return !AStyle;
  return V != 0;
}

// A COLORREF (red, green, blue, automatic flag 0xFF).
uint32_t ColorRef(std::string_view S, size_t At) {
  // 0xFF000000 stands for "no colour of its own" throughout the reader. Otherwise the bytes 12 34
  // 56 00 become 0x123456, with red in the highest place.
  if (static_cast<uint8_t>(S[At + 3]) == 0xFF) return 0xFF000000;
  return static_cast<uint32_t>(static_cast<uint8_t>(S[At])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(S[At + 1])) << 8 |
         static_cast<uint8_t>(S[At + 2]);
}

// Border line types to WordprocessingML styles: 1 to 27 follow the schema's
// order from "single" on (hairline is drawn single); art borders start at 64.
TST_Border BrcStyle(uint8_t AType) {
  if (AType == 0 || AType == 0xFF) return stbNone;
  if (AType == 1 || AType == 5) return stbSingle;
  if (AType == 2) return stbThick;
  if (AType == 3) return stbDouble;
  // Type 6 maps to style 5 and type 27 to style 26, so the art borders continue at 27: type 64
  // gives 27, type 65 gives 28. Types past the end of the enumeration fall back to a single line.
  if (AType >= 6 && AType <= 27) return static_cast<TST_Border>(AType - 1);
  if (AType >= 64 && 27 + (AType - 64) < TST_BorderCount) return static_cast<TST_Border>(27 + (AType - 64));
  return stbSingle;
}

TQMVDocBrc Brc(uint32_t AColor, uint8_t AWidth, uint8_t AType, uint8_t ASpace) {
  TQMVDocBrc B;
  B.Present = AType != 0 && AType != 0xFF;
  B.Color = AColor;
  // Line widths are in eighths of a point, so 4 gives 0.5, and values below 2 are raised to 0.25.
  // For art borders the number is taken as it is.
  B.Width = AType >= 64 ? AWidth : AWidth < 2 ? 0.25 : AWidth / 8.0;
  // The space takes the low five bits; the flags above them are dropped.
  B.Space = ASpace & 0x1F;
  B.Style = BrcStyle(AType);
  return B;
}

}  // namespace

// An unlisted opcode gives an empty string, not null, so the result can go straight into a
// UString.
const char16_t* DocSprmName(uint16_t AOpcode) {
  switch (AOpcode) {
    case 0x2405: return u"sprmPFKeep";
    case 0x2407: return u"sprmPFPageBreakBefore";
    case 0x260A: return u"sprmPIlvl";
    case 0x460B: return u"sprmPIlfo";
    case 0x240C: return u"sprmPFNoLineNumb";
    case 0xC60D: return u"sprmPChgTabsPapx";
    case 0xC615: return u"sprmPChgTabs";
    case 0x2418: return u"sprmPFWidowControl";
    case 0x2640: return u"sprmPOutLvl";
    case 0x2441: return u"sprmPFBiDi";
    case 0x2443: return u"sprmPFNoAutoHyph";
    case 0x6645: return u"sprmPHugePapx";
    case 0x261B: return u"sprmPPc";
    case 0x8418: return u"sprmPDxaAbs";
    case 0x8419: return u"sprmPDyaAbs";
    case 0x841A: return u"sprmPDxaWidth";
    default: return u"";
  }
}

// Records each opcode once, however many paragraphs use it. The opcode itself is kept as the
// entry's object for the comparison; the text is its name or, failing that, four hexadecimal
// digits.
void TQMVReadDOC::AddUnknownSprm(uint16_t AOpcode) {
  for (int I = 0; I < FUnknownSprm.Count(); ++I)
    if (FUnknownSprm.Objects(I) == static_cast<intptr_t>(AOpcode)) return;
  UString Name = DocSprmName(AOpcode);
  if (Name.empty()) Name = Format(u"%.4X", {static_cast<int32_t>(AOpcode)});
  FUnknownSprm.Add(Name, static_cast<intptr_t>(AOpcode));
}

// Changes AChp in the order of the group, so a later modifier overrides an earlier one. AStyle
// must hold the unmodified style and not alias AChp, because toggles are worked out against it.
void TQMVReadDOC::ApplyChpx(std::string_view AGrpprl, TQMVDocChp& AChp, const TQMVDocChp& AStyle) {
  ForEachSprm(AGrpprl, [&](uint16_t Op, std::string_view O) {
    switch (Op) {
      case 0x0835: AChp.Bold = Toggle(O, AStyle.Bold); break;
      case 0x0836: AChp.Italic = Toggle(O, AStyle.Italic); break;
      case 0x0837: AChp.Strike = Toggle(O, AStyle.Strike); break;
      case 0x2A53: AChp.Strike = Toggle(O, AStyle.Strike); break;  // double strike
      case 0x0838: AChp.Outline = Toggle(O, AStyle.Outline); break;
      case 0x0839: AChp.Shadow = Toggle(O, AStyle.Shadow); break;
      case 0x083A: AChp.SmallCaps = Toggle(O, AStyle.SmallCaps); break;
      case 0x083B: AChp.Caps = Toggle(O, AStyle.Caps); break;
      case 0x083C: AChp.Vanish = Toggle(O, AStyle.Vanish); break;
      case 0x0858: AChp.Emboss = Toggle(O, AStyle.Emboss); break;
      case 0x0854: AChp.Imprint = Toggle(O, AStyle.Imprint); break;
      case 0x0800: AChp.Deleted = O[0] != 0; break;
      case 0x0855: AChp.Special = O[0] != 0; break;
      case 0x2A3E: AChp.Kul = static_cast<uint8_t>(O[0]); break;
      case 0x2A42: AChp.Color = DocIcoColor(static_cast<uint8_t>(O[0])); break;
      case 0x6870: AChp.Color = ColorRef(O, 0); break;
      // The size is in half-points, so the limits allow 1 to 1638 points and keep out a size of
      // zero.
      case 0x4A43: AChp.Hps = std::clamp<uint16_t>(Get16(O, 0), 2, 3276); break;
      case 0x4A4F: AChp.Ftc = Get16(O, 0); AChp.HasFtc = true; break;
      case 0x6A09:
        AChp.SymFtc = Get16(O, 0);
        AChp.SymChar = static_cast<char16_t>(Get16(O, 2));
        break;
      case 0x2A48: AChp.Iss = static_cast<uint8_t>(O[0]); break;
      case 0x2A0C: AChp.Highlight = static_cast<uint8_t>(O[0]); break;
      case 0x4866: {
        const uint16_t Shd = Get16(O, 0);
        // Bits 0 to 4 hold the foreground colour index, bits 5 to 9 the background and the bits
        // from 10 up the pattern. Without a pattern the background is the fill: 0x00E0 gives index
        // 7. With one, the foreground stands in for the mix: 0x0406 gives index 6.
        AChp.Fill = (Shd >> 10) == 0 ? DocIcoColor((Shd >> 5) & 0x1F) : DocIcoColor(Shd & 0x1F);
        break;
      }
      case 0xCA71:
        if (O.size() >= 10) AChp.Fill = ColorRef(O, 4);
        break;
      case 0x4A30: {
        // The character style: its chain from the root, then what follows.
        std::vector<uint16_t> Chain;
        uint16_t I = Get16(O, 0);
        // The walk stops at a missing style, at one whose Sgc is not 2, or after 16 steps, so
        // bases that refer to each other in a circle cannot hang it.
        while (I < FStyles.size() && FStyles[I].Present && FStyles[I].Sgc == 2 && Chain.size() < 16) {
          Chain.push_back(I);
          I = FStyles[I].Base;
        }
        AChp.Istd = Get16(O, 0);
        // The chain was gathered from the style up to its root, so it is applied backwards and the
        // nearer style has the last word.
        for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) ApplyChpx(FStyles[*It].Chpx, AChp, AStyle);
        break;
      }
      default: break;
    }
  });
}

// AGrpprl starts at the first modifier; callers cut off the two-byte style index in front of it.
// APap already holds the values of the style, and what the group does not mention keeps them.
void TQMVReadDOC::ApplyPapx(std::string_view AGrpprl, TQMVDocPap& APap) {
  ForEachSprm(AGrpprl, [&](uint16_t Op, std::string_view O) {
    switch (Op) {
      case 0x4600: break;  // the style comes before the group
      case 0xC601: break;
      case 0x2403:
      case 0x2461: APap.Jc = static_cast<uint8_t>(O[0]); break;
      case 0x840F:
      case 0x845E: APap.DxaLeft = static_cast<int16_t>(Get16(O, 0)); break;
      case 0x840E:
      case 0x845D: APap.DxaRight = static_cast<int16_t>(Get16(O, 0)); break;
      case 0x8411:
      case 0x8460: APap.DxaLeft1 = static_cast<int16_t>(Get16(O, 0)); break;
      case 0xA413: APap.DyaBefore = Get16(O, 0); break;
      case 0xA414: APap.DyaAfter = Get16(O, 0); break;
      case 0x6412:
        APap.DyaLine = static_cast<int16_t>(Get16(O, 0));
        APap.MultLine = Get16(O, 2) != 0;
        break;
      case 0x2416: APap.InTable = O[0] != 0; break;
      case 0x2417: APap.Ttp = O[0] != 0; break;
      // The limit is applied while the value is still unsigned; a huge number cast first would
      // turn negative and pass the minimum.
      case 0x6649: APap.Itap = static_cast<int32_t>(std::min<uint32_t>(Get32(O, 0), QMVMaxTableLevel)); break;
      case 0x664A:
        // This operand is a signed change to the current level, not a level.
        APap.Itap = std::clamp<int32_t>(APap.Itap + static_cast<int32_t>(Get32(O, 0)), 0, QMVMaxTableLevel);
        break;
      case 0x244B: APap.InnerCell = O[0] != 0; break;
      case 0x244C: APap.InnerTtp = O[0] != 0; break;
      case 0x460B: APap.Ilfo = Get16(O, 0); break;
      case 0x2406: APap.KeepNext = O[0] != 0; break;
      case 0x2407: APap.PageBreakBefore = O[0] != 0; break;
      case 0x442C: {
        const uint16_t Dcs = Get16(O, 0);
        // The low three bits give the kind and the next five the number of lines: 0x0019 means
        // kind 1 over 3 lines. Kinds above 2 are read as no drop cap.
        APap.DropCap = (Dcs & 7) <= 2 ? Dcs & 7 : 0;
        APap.DropCapLines = static_cast<uint8_t>((Dcs >> 3) & 0x1F);
        break;
      }
      case 0x442D: {
        const uint16_t Shd = Get16(O, 0);
        APap.Shade = (Shd >> 10) == 0 ? DocIcoColor((Shd >> 5) & 0x1F) : DocIcoColor(Shd & 0x1F);
        break;
      }
      case 0xC64D:
        if (O.size() >= 10) APap.Shade = ColorRef(O, 4);
        break;
      case 0x6424:
      case 0x6425:
      case 0x6426:
      case 0x6427: {
        // Brc80: width, type, Ico, space and flags.
        const int Side = Op - 0x6424;
        APap.Brc[Side] = Brc(DocIcoColor(static_cast<uint8_t>(O[2])), static_cast<uint8_t>(O[0]),
                             static_cast<uint8_t>(O[1]), static_cast<uint8_t>(O[3]));
        break;
      }
      case 0xC64E:
      case 0xC64F:
      case 0xC650:
      case 0xC651: {
        // The colour takes bytes 0 to 3, then come width, type and space; the length is tested
        // because it is stored in the file.
        if (O.size() < 8) break;
        static const int Side[4] = {0, 1, 2, 3};
        APap.Brc[Side[Op - 0xC64E]] = Brc(ColorRef(O, 0), static_cast<uint8_t>(O[4]), static_cast<uint8_t>(O[5]),
                                          static_cast<uint8_t>(O[6]));
        break;
      }
      case 0x6646: {
        // A paragraph group too large for its page lives in "Data".
        TQmMSWordStream* Data = FStreams.Data();
        const uint32_t At = Get32(O, 0);
        if (!Data || !Data->Fits(At, 2)) break;
        const uint16_t Cb = Get16(Data->All(), At);
        // The sum is made in 64 bits, since At comes from the file and At + 2 could wrap around
        // near the top of 32 bits.
        if (!Data->Fits(uint64_t{At} + 2, Cb)) break;
        const std::string Huge = Data->Bytes(At + 2, Cb);
        // The group in "Data" begins with the style, like one in a page;
        // it is never followed a second time.
        if (Huge.size() >= 2 && !FInHuge) {
          FInHuge = true;
          ApplyPapx(std::string_view(Huge).substr(2), APap);
          FInHuge = false;
        }
        break;
      }
      case 0xD608: {
        if (O.empty()) break;
        const uint32_t Cells = std::min<uint32_t>(static_cast<uint8_t>(O[0]), 63);
        // A row of n cells has n + 1 edges of two bytes after the count byte: 2 cells need 1 + 2 *
        // 3 = 7 bytes. A shorter operand leaves the earlier edges untouched.
        if (O.size() < 1 + 2 * (static_cast<size_t>(Cells) + 1)) break;
        APap.CellX.clear();
        // Edges are signed, as a table may begin to the left of the margin.
        for (uint32_t I = 0; I <= Cells; ++I) APap.CellX.push_back(static_cast<int16_t>(Get16(O, 1 + 2 * I)));
        break;
      }
      case 0x9407: APap.RowHeight = static_cast<int16_t>(Get16(O, 0)); break;
      default:
        // Bits 10 to 12 tell what a modifier applies to, and 1 means paragraphs. Modifiers of
        // other kinds can stand in these groups too and are passed over without a record.
        if (((Op >> 10) & 7) == 1) AddUnknownSprm(Op);
        break;
    }
  });
}

// Overwrites only what the group mentions, so ASep must come in with its defaults set.
void TQMVReadDOC::ApplySepx(std::string_view AGrpprl, TQMVDocSep& ASep) {
  ForEachSprm(AGrpprl, [&](uint16_t Op, std::string_view O) {
    switch (Op) {
      case 0x301D: ASep.Landscape = static_cast<uint8_t>(O[0]) == 2; break;
      case 0x300A: ASep.TitlePage = O[0] != 0; break;
      // Break kinds run from 0 to 4; anything else is read as 2.
      case 0x3009: ASep.Bkc = static_cast<uint8_t>(O[0]) <= 4 ? static_cast<uint8_t>(O[0]) : 2; break;
      case 0xB01F: ASep.XaPage = Get16(O, 0); break;
      case 0xB020: ASep.YaPage = Get16(O, 0); break;
      case 0xB021: ASep.DxaLeft = Get16(O, 0); break;
      case 0xB022: ASep.DxaRight = Get16(O, 0); break;
      // The top and bottom margins are signed, unlike the left and right ones.
      case 0x9023: ASep.DyaTop = static_cast<int16_t>(Get16(O, 0)); break;
      case 0x9024: ASep.DyaBottom = static_cast<int16_t>(Get16(O, 0)); break;
      case 0xB025: ASep.DzaGutter = Get16(O, 0); break;
      case 0xB017: ASep.DyaHdrTop = Get16(O, 0); break;
      case 0xB018: ASep.DyaHdrBottom = Get16(O, 0); break;
      default: break;
    }
  });
}

}  // namespace qmv
