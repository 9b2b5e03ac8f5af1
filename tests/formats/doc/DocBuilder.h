#pragma once
// Builds small Word 97-2003 files for reader tests: one piece of 1-byte
// text at 0x800 of "WordDocument", one character page and one paragraph
// page with the runs given, a one-font table, and a FIB that points at them.
// Each field can be spoilt to test the reader's checks.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/QMVCompoundFile.h"

namespace wltest {

struct TDocRun {
  uint32_t First, Lim;  // text indexes
  std::string Grpprl;   // for paragraphs without the istd
};

struct TDocBuilder {
  std::string Text;
  std::vector<TDocRun> Chpx, Papx;
  uint16_t Ident = 0xA5EC, NFib = 0x00C1, Flags = 0, CbRgFcLcb = 93;
  std::string Prc;          // Prc records put before the Pcdt
  int64_t ClxLcbDelta = 0;  // added to lcbClx
  int64_t PlcLcbDelta = 0;  // added to the Pcdt's length
  int64_t LastCpDelta = 0;  // added to the last character position
  int CrunOverride = -1;    // the character page's run count
  int FontCb = -1;          // the font entry's size byte
  uint32_t CcpText = 0xFFFFFFFF;

  static void Put16(std::string& S, size_t At, uint32_t V) {
    S[At] = static_cast<char>(V & 0xFF);
    S[At + 1] = static_cast<char>((V >> 8) & 0xFF);
  }
  static void Put32(std::string& S, size_t At, uint32_t V) {
    Put16(S, At, V & 0xFFFF);
    Put16(S, At + 2, V >> 16);
  }
  static std::string U32(uint32_t V) {
    std::string S(4, '\0');
    Put32(S, 0, V);
    return S;
  }

  std::string Build() const {
    const uint32_t TextAt = 0x800;
    std::string Doc(TextAt, '\0');
    Doc += Text;
    Doc.resize((Doc.size() + 511) / 512 * 512, '\0');
    // Character page.
    const uint32_t ChpPage = static_cast<uint32_t>(Doc.size() / 512);
    {
      std::string P(512, '\0');
      const size_t N = Chpx.size();
      size_t Free = 510;
      for (size_t I = 0; I < N; ++I) {
        Put32(P, 4 * I, TextAt + Chpx[I].First);
        Put32(P, 4 * (I + 1), TextAt + Chpx[I].Lim);
        const std::string& G = Chpx[I].Grpprl;
        if (G.empty()) continue;
        Free = (Free - G.size() - 1) & ~size_t{1};
        P[Free] = static_cast<char>(G.size());
        P.replace(Free + 1, G.size(), G);
        P[4 * (N + 1) + I] = static_cast<char>(Free / 2);
      }
      P[511] = static_cast<char>(CrunOverride >= 0 ? CrunOverride : static_cast<int>(N));
      Doc += P;
    }
    // Paragraph page.
    const uint32_t PapPage = static_cast<uint32_t>(Doc.size() / 512);
    {
      std::string P(512, '\0');
      const size_t N = Papx.size();
      size_t Free = 510;
      for (size_t I = 0; I < N; ++I) {
        Put32(P, 4 * I, TextAt + Papx[I].First);
        Put32(P, 4 * (I + 1), TextAt + Papx[I].Lim);
        std::string G = std::string(2, '\0') + Papx[I].Grpprl;  // istd 0
        if (G.size() & 1) G += '\0';
        Free = (Free - G.size() - 2) & ~size_t{1};
        P[Free] = 0;
        P[Free + 1] = static_cast<char>(G.size() / 2);
        P.replace(Free + 2, G.size(), G);
        P[4 * (N + 1) + 13 * I] = static_cast<char>(Free / 2);
      }
      P[511] = static_cast<char>(N);
      Doc += P;
    }
    // Table stream: Clx, bin tables, font table.
    std::string Tbl;
    const uint32_t ClxAt = 0;
    std::string Plc = U32(0) + U32(static_cast<uint32_t>(static_cast<int64_t>(Text.size()) + LastCpDelta));
    Plc += std::string(2, '\0') + U32((TextAt * 2) | 0x40000000) + std::string(2, '\0');
    std::string Clx = Prc + "\x02" + U32(static_cast<uint32_t>(static_cast<int64_t>(Plc.size()) + PlcLcbDelta)) + Plc;
    Tbl += Clx;
    const uint32_t ChpBteAt = static_cast<uint32_t>(Tbl.size());
    Tbl += U32(TextAt) + U32(TextAt + static_cast<uint32_t>(Text.size())) + U32(ChpPage);
    const uint32_t PapBteAt = static_cast<uint32_t>(Tbl.size());
    Tbl += U32(TextAt) + U32(TextAt + static_cast<uint32_t>(Text.size())) + U32(PapPage);
    const uint32_t FfnAt = static_cast<uint32_t>(Tbl.size());
    {
      std::string Ffn(39, '\0');
      Ffn[0] = 0x26;
      Put16(Ffn, 1, 400);
      for (char16_t C : std::u16string(u"Arial")) Ffn += std::string{static_cast<char>(C), '\0'};
      Ffn += std::string(2, '\0');
      std::string T = std::string("\x01\x00\x00\x00", 4);
      T += static_cast<char>(FontCb >= 0 ? FontCb : static_cast<int>(Ffn.size()));
      T += Ffn;
      Tbl += T;
    }
    const uint32_t FfnLcb = static_cast<uint32_t>(Tbl.size()) - FfnAt;
    // FIB.
    Put16(Doc, 0, Ident);
    Put16(Doc, 2, NFib);
    Put16(Doc, 10, Flags);
    Put16(Doc, 32, 14);
    Put16(Doc, 62, 22);
    Put32(Doc, 64 + 12, CcpText != 0xFFFFFFFF ? CcpText : static_cast<uint32_t>(Text.size()));
    Put16(Doc, 152, CbRgFcLcb);
    auto Pair = [&](int I, uint32_t Fc, uint32_t Lcb) {
      Put32(Doc, 154 + 8 * static_cast<size_t>(I), Fc);
      Put32(Doc, 158 + 8 * static_cast<size_t>(I), Lcb);
    };
    Pair(12, ChpBteAt, 12);
    Pair(13, PapBteAt, 12);
    Pair(15, FfnAt, FfnLcb);
    Pair(33, ClxAt, static_cast<uint32_t>(static_cast<int64_t>(Clx.size()) + ClxLcbDelta));
    qmv::TQMVCompoundWriter W;
    W.AddStream(u"WordDocument", Doc);
    W.AddStream(u"0Table", Tbl);
    return W.Save();
  }
};

}  // namespace wltest
