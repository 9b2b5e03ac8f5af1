#include "formats/doc/QMVReadDOC.h"

#include <algorithm>
#include <cstdlib>

#include "document/editor/QMVLogEditor.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/QMVErrors.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

uint16_t Get16(std::string_view S, size_t At) {
  return static_cast<uint16_t>(static_cast<uint8_t>(S[At]) | static_cast<uint8_t>(S[At + 1]) << 8);
}
uint32_t Get32(std::string_view S, size_t At) {
  return static_cast<uint32_t>(Get16(S, At)) | static_cast<uint32_t>(Get16(S, At + 2)) << 16;
}

struct TEndUpdate {
  TQMVLogDocEditor& Doc;
  ~TEndUpdate() { Doc.EndUpdate(); }
};

// A table-stream structure located by the FIB; raises when it lies outside.
std::string TableBytes(TQmMSWordStream& ATbl, uint32_t AFc, uint32_t ALcb, const char16_t* AWhat) {
  if (!ATbl.Fits(AFc, ALcb)) throw EQMVError(UString(u"Invalid DOC file: ") + AWhat + u" outside the table stream");
  return ATbl.Bytes(AFc, ALcb);
}

}  // namespace

const uint32_t Doc_COLORREFs[17] = {0xFF000000, 0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF,
                                    0xFF0000,   0xFFFF00, 0xFFFFFF, 0x000080, 0x008080, 0x008000,
                                    0x800080,   0x800000, 0x808000, 0x808080, 0xC0C0C0};

TQMVReadDOC::TQMVReadDOC(TQMVLogDocEditor* ADoc) : TQMVImportDoc(ADoc) {
  if (!ADoc) throw EQMVError(u"Document is missing");
}

TQMVReadDOC::~TQMVReadDOC() = default;

void TQMVReadDOC::LoadFromFile(const UString& AFileName) {
  if (AFileName.empty()) throw EQMVError(u"Filename is missing");
  TFileStream S(ToUtf8(AFileName), TFileMode::fmOpenRead);
  const int64_t N = S.Size();
  if (N > QMVCompoundMaxBytes) throw EQMVError(u"Can not open file: " + AFileName);
  std::string Bytes(static_cast<size_t>(N), '\0');
  S.ReadBuffer(Bytes.data(), N);
  Load(std::move(Bytes), AFileName);
}

void TQMVReadDOC::LoadFromStream(TStream& AStream, bool) {
  const int64_t N = AStream.Size() - AStream.Position();
  if (N > QMVCompoundMaxBytes) throw EQMVError(ekLimit, u"Document is too large");
  std::string Bytes(static_cast<size_t>(std::max<int64_t>(N, 0)), '\0');
  if (N > 0) AStream.ReadBuffer(Bytes.data(), N);
  Load(std::move(Bytes), FFileName);
}

void TQMVReadDOC::Load(std::string ABytes, const UString& AName) {
  TQMVLogDocEditor& D = *Doc();
  D.Clear();
  D.BeginUpdate();
  TEndUpdate Guard{D};
  FStreams.OpenBytes(std::move(ABytes), AName);
  ReadFIB();
  FStreams.OpenTable(FFIB.Table1());
  if (FFIB.lcb[fclSttbfFfn]) {
    TQmMSWordStream& T = *FStreams.Tbl();
    if (!T.Fits(FFIB.fc[fclSttbfFfn], FFIB.lcb[fclSttbfFfn])) throw EQMVError(u"Invalid DOC file: font table outside the table stream");
    T.Seek(FFIB.fc[fclSttbfFfn]);
    FFonts.Read(T, FFIB.lcb[fclSttbfFfn]);
  }
  ReadStyles();
  ReadClx();
  ReadText();
  ReadBinTable(FFIB.fc[fclPlcfBteChpx], FFIB.lcb[fclPlcfBteChpx], false, FChpRuns);
  ReadBinTable(FFIB.fc[fclPlcfBtePapx], FFIB.lcb[fclPlcfBtePapx], true, FPapRuns);
  ReadSections();
  BuildDoc();
  ReportSkipped();
}

void TQMVReadDOC::ReportSkipped() {
  TQMVErrorManager* E = Doc()->Errors();
  if (!E) return;
  auto Say = [&](int32_t ACount, const char16_t* AOne, const char16_t* AMany) {
    if (ACount > 0) E->Warning(u"DOC file: " + IntToStr(ACount) + u" " + (ACount == 1 ? AOne : AMany) + u" not read", 3201);
  };
  Say(FSkipped.Pictures, u"picture or drawn object", u"pictures and drawn objects");
  Say(FSkipped.Notes, u"footnote or endnote", u"footnotes and endnotes");
  Say(FSkipped.Comments, u"comment", u"comments");
  if (FSkipped.ListParas > 0)
    E->Warning(u"DOC file: the list labels of " + IntToStr(FSkipped.ListParas) +
                   (FSkipped.ListParas == 1 ? u" paragraph" : u" paragraphs") + u" not read", 3201);
  const TQMVDocFibRgLw& L = FFIB.FibRgLw;
  if (L.ccpHdd > 0) E->Warning(u"DOC file: headers and footers not read", 3201);
  if (L.ccpTxbx > 0 || L.ccpHdrTxbx > 0) E->Warning(u"DOC file: text boxes not read", 3201);
}

// ---------------------------------------------------------------------------
// file information block

void TQMVReadDOC::ReadFIB() {
  TQmMSWordStream& S = *FStreams.Doc();
  if (S.Size() < 32) throw EQMVError(u"File is not a MS Word file");
  S.Seek(0);
  TQMVDocFibBase& B = FFIB.FibBase;
  B.wIdent = S.ReadWord();
  B.nFib = S.ReadWord();
  B.Unused = S.ReadWord();
  B.lid = S.ReadWord();
  B.pnNext = S.ReadWord();
  B.wFlags1 = S.ReadWord();
  B.nFibBack = S.ReadWord();
  B.lKey = S.ReadLw();
  S.Seek(32);
  // Word 6 and Word 95 files have another FIB and another text model.
  if (B.wIdent == 0xA5DC) throw EQMVError(u"Word 6 and Word 95 documents are not supported");
  if (B.wIdent != 0xA5EC) throw EQMVError(u"File is not a MS Word file");
  if (FFIB.Encrypted()) throw EQMVError(u"Document is encrypted.");
  if (B.nFib < 0x00C0) throw EQMVError(u"Word 6 and Word 95 documents are not supported");
  // Fast-saved (complex) files are read: the piece table describes them.
  if (S.Size() < 154) throw EQMVError(u"Invalid DOC file");
  FFIB.csw = S.ReadWord();
  if (FFIB.csw != 14) throw EQMVError(u"Invalid DOC file");
  S.Seek(28, 1);
  FFIB.cslw = S.ReadWord();
  if (FFIB.cslw != 22) throw EQMVError(u"Invalid DOC file");
  uint32_t Lw[22];
  for (uint32_t& V : Lw) V = S.ReadLw();
  TQMVDocFibRgLw& L = FFIB.FibRgLw;
  L.cbMac = Lw[0];
  L.ccpText = Lw[3];
  L.ccpFtn = Lw[4];
  L.ccpHdd = Lw[5];
  L.ccpAtn = Lw[7];
  L.ccpEdn = Lw[8];
  L.ccpTxbx = Lw[9];
  L.ccpHdrTxbx = Lw[10];
  FFIB.cbRgFcLcb = S.ReadWord();
  // Later versions append pairs, which are not needed; a block shorter
  // than the piece table's pair cannot describe a document.
  const uint32_t Pairs = std::min<uint32_t>(FFIB.cbRgFcLcb, fclPairs97);
  if (Pairs <= fclClx) throw EQMVError(u"Invalid DOC file");
  if (!S.Fits(S.Pos(), Pairs * 8)) throw EQMVError(u"Invalid DOC file");
  for (uint32_t I = 0; I < Pairs; ++I) {
    FFIB.fc[I] = S.ReadLw();
    FFIB.lcb[I] = S.ReadLw();
  }
}

// ---------------------------------------------------------------------------
// section

void TQMVReadDOC::ReadSections() {
  FSections.clear();
  const uint32_t Lcb = FFIB.lcb[fclPlcfSed];
  // The PlcfSed: n + 1 CPs, then n 12-byte Sed records (fn, fcSepx, fnMpr, fcMpr).
  if (Lcb >= 4 + 16) {
    const std::string Buf = TableBytes(*FStreams.Tbl(), FFIB.fc[fclPlcfSed], Lcb, u"section table");
    // A section per paragraph at the most: more are not believed.
    const uint32_t N = std::min<uint32_t>((Lcb - 4) / 16, std::max<uint32_t>(FFIB.FibRgLw.ccpText, 1));
    TQmMSWordStream& S = *FStreams.Doc();
    uint32_t Prev = 0;
    for (uint32_t I = 0; I < N; ++I) {
      TQMVDocSep Sep;
      Sep.CpLim = Get32(Buf, 4 * (static_cast<size_t>(I) + 1));
      if (Sep.CpLim <= Prev) continue;  // out of order or empty: nothing ends there
      Prev = Sep.CpLim;
      const uint32_t FcSepx = Get32(Buf, 4 * (static_cast<size_t>(N) + 1) + 12 * static_cast<size_t>(I) + 2);
      // 0xFFFFFFFF: a section of all defaults; a Sepx outside the stream is taken as one.
      if (FcSepx != 0xFFFFFFFF && S.Fits(FcSepx, 2)) {
        const uint16_t Cb = Get16(S.All(), FcSepx);
        if (S.Fits(uint64_t{FcSepx} + 2, Cb)) ApplySepx(S.Bytes(FcSepx + 2, Cb), Sep);
      }
      FSections.push_back(Sep);
    }
  }
  if (FSections.empty()) FSections.emplace_back();
  FSections.back().CpLim = 0xFFFFFFFF;  // the last section holds the rest of the text
  if (!ModifyLayout()) return;
  TQMVSEP& P = *Doc()->SEP();
  FillSEP(FSections.back(), P);
  P.SetTitlePg(FSections.back().TitlePage);
}

void TQMVReadDOC::FillSEP(const TQMVDocSep& ASep, TQMVSEP& ASEP) {
  static const TQMVSEPType Kinds[] = {astContinous, astNextColumn, astNextPage, astEvenPage, astOddPage};
  ASEP.SetType_(Kinds[std::min<uint8_t>(ASep.Bkc, 4)]);
  ASEP.SetPageWidth(ASep.XaPage / 20.0);
  ASEP.SetPageHeight(ASep.YaPage / 20.0);
  // The size decides the orientation; only a landscape flag on a portrait size turns it.
  if (ASep.Landscape && !ASEP.GetLandscape()) ASEP.SetLandscape(true);
  ASEP.SetMargLeft(ASep.DxaLeft / 20.0);
  ASEP.SetMargRight(ASep.DxaRight / 20.0);
  // Negative top and bottom margins mean "exactly": the size is what counts.
  ASEP.SetMargTop(std::abs(ASep.DyaTop) / 20.0);
  ASEP.SetMargBottom(std::abs(ASep.DyaBottom) / 20.0);
  ASEP.SetMargHeader(ASep.DyaHdrTop / 20.0);
  ASEP.SetMargFooter(ASep.DyaHdrBottom / 20.0);
  ASEP.SetGutter(ASep.DzaGutter / 20.0);
  ASEP.CheckValues();
}

// ---------------------------------------------------------------------------
// piece table and text

void TQMVReadDOC::ReadClx() {
  const uint32_t Lcb = FFIB.lcb[fclClx];
  if (Lcb == 0) throw EQMVError(u"Invalid DOC file: no piece table");
  const std::string Buf = TableBytes(*FStreams.Tbl(), FFIB.fc[fclClx], Lcb, u"piece table");
  size_t Pos = 0;
  // Property-modifier groups (Prc) come first; pieces may refer to them.
  while (Pos < Buf.size() && Buf[Pos] == 1) {
    if (Pos + 3 > Buf.size()) throw EQMVError(u"Invalid Clx");
    const int16_t Cb = static_cast<int16_t>(Get16(Buf, Pos + 1));
    if (Cb < 0 || Pos + 3 + static_cast<size_t>(Cb) > Buf.size()) throw EQMVError(u"Invalid Clx");
    FPrcs.push_back(Buf.substr(Pos + 3, static_cast<size_t>(Cb)));
    Pos += 3 + static_cast<size_t>(Cb);
  }
  if (Pos + 5 > Buf.size() || Buf[Pos] != 2) throw EQMVError(u"Invalid Pcdt");
  const uint32_t PlcLen = Get32(Buf, Pos + 1);
  Pos += 5;
  if (PlcLen > Buf.size() - Pos || PlcLen < 4) throw EQMVError(u"Invalid Pcdt");
  const uint32_t N = (PlcLen - 4) / 12;
  const uint32_t DocSize = FStreams.Doc()->Size();
  FTextChunks.resize(N + 1);
  for (uint32_t K = 0; K <= N; ++K) {
    FTextChunks[K].CP = Get32(Buf, Pos + 4 * K);
    if (K > 0 && FTextChunks[K].CP < FTextChunks[K - 1].CP) throw EQMVError(u"Invalid piece table");
  }
  // A character takes at least one byte of the stream: a longer text is a lie.
  if (FTextChunks[N].CP > DocSize) throw EQMVError(u"Invalid piece table");
  const size_t Pcd = Pos + 4 * (static_cast<size_t>(N) + 1);
  for (uint32_t K = 0; K < N; ++K) {
    TQMVTextChunk& C = FTextChunks[K];
    C.Flags = Get16(Buf, Pcd + 8 * K);
    C.fc = Get32(Buf, Pcd + 8 * K + 2);
    C.prm = Get16(Buf, Pcd + 8 * K + 6);
    C.Compressed = C.fc & 0x40000000;
    C.Offs = C.Compressed ? (C.fc & 0x3FFFFFFF) / 2 : C.fc & 0x3FFFFFFF;
    const uint64_t Chars = FTextChunks[K + 1].CP - C.CP;
    if (!FStreams.Doc()->Fits(C.Offs, C.Compressed ? Chars : Chars * 2)) throw EQMVError(u"Invalid piece table");
  }
}

void TQMVReadDOC::ReadText() {
  TQmMSWordStream& S = *FStreams.Doc();
  FText.clear();
  if (FTextChunks.empty()) return;
  FText.reserve(FTextChunks.back().CP);
  for (size_t K = 0; K + 1 < FTextChunks.size(); ++K) {
    const TQMVTextChunk& C = FTextChunks[K];
    S.Seek(C.Offs);
    FText += S.ReadStr(C.Compressed, FTextChunks[K + 1].CP - C.CP);
  }
}

// ---------------------------------------------------------------------------
// formatted disk pages

void TQMVReadDOC::ReadBinTable(uint32_t AFc, uint32_t ALcb, bool APapx, std::vector<TPropRun>& AOut) {
  if (ALcb < 4) return;
  const std::string Buf = TableBytes(*FStreams.Tbl(), AFc, ALcb, u"bin table");
  const uint32_t N = (ALcb - 4) / 8;
  std::vector<bool> Seen;
  for (uint32_t I = 0; I < N; ++I) {
    const uint32_t Page = Get32(Buf, 4 * (static_cast<size_t>(N) + 1) + 4 * I) & 0x3FFFFF;
    // A page named twice adds nothing but work.
    if (Page >= Seen.size()) Seen.resize(Page + 1, false);
    if (Seen[Page]) continue;
    Seen[Page] = true;
    if (APapx)
      ReadFkpPapx(Page, AOut);
    else
      ReadFkpChpx(Page, AOut);
  }
  std::stable_sort(AOut.begin(), AOut.end(), [](const TPropRun& A, const TPropRun& B) { return A.FcFirst < B.FcFirst; });
}

void TQMVReadDOC::ReadFkpChpx(uint32_t APage, std::vector<TPropRun>& AOut) {
  TQmMSWordStream& S = *FStreams.Doc();
  const uint64_t B = uint64_t{APage} * 512;
  if (!S.Fits(B, 512)) throw EQMVError(u"Invalid DOC file: formatted disk page outside the stream");
  const std::string P = S.Bytes(static_cast<uint32_t>(B), 512);
  const uint32_t Crun = static_cast<uint8_t>(P[511]);
  if (Crun == 0 || 4 * (Crun + 1) + Crun > 511) throw EQMVError(u"Invalid DOC file: bad character page");
  for (uint32_t I = 0; I < Crun; ++I) {
    TPropRun R{Get32(P, 4 * I), Get32(P, 4 * (I + 1)), {}};
    const uint32_t Off = 2u * static_cast<uint8_t>(P[4 * (Crun + 1) + I]);
    if (Off != 0) {
      if (Off >= 511) throw EQMVError(u"Invalid DOC file: bad character page");
      const uint32_t Cb = static_cast<uint8_t>(P[Off]);
      if (Off + 1 + Cb > 511) throw EQMVError(u"Invalid DOC file: bad character page");
      R.Grpprl = P.substr(Off + 1, Cb);
    }
    if (R.FcLim > R.FcFirst) AOut.push_back(std::move(R));
  }
}

void TQMVReadDOC::ReadFkpPapx(uint32_t APage, std::vector<TPropRun>& AOut) {
  TQmMSWordStream& S = *FStreams.Doc();
  const uint64_t B = uint64_t{APage} * 512;
  if (!S.Fits(B, 512)) throw EQMVError(u"Invalid DOC file: formatted disk page outside the stream");
  const std::string P = S.Bytes(static_cast<uint32_t>(B), 512);
  const uint32_t Cpara = static_cast<uint8_t>(P[511]);
  if (Cpara == 0 || 4 * (Cpara + 1) + 13 * Cpara > 511) throw EQMVError(u"Invalid DOC file: bad paragraph page");
  for (uint32_t I = 0; I < Cpara; ++I) {
    TPropRun R{Get32(P, 4 * I), Get32(P, 4 * (I + 1)), {}};
    const uint32_t Off = 2u * static_cast<uint8_t>(P[4 * (Cpara + 1) + 13 * I]);
    if (Off != 0) {
      if (Off + 2 > 511) throw EQMVError(u"Invalid DOC file: bad paragraph page");
      uint32_t Cb = static_cast<uint8_t>(P[Off]);
      uint32_t Start = Off + 1, Len = 2 * Cb - 1;
      if (Cb == 0) {
        Cb = static_cast<uint8_t>(P[Off + 1]);
        Start = Off + 2;
        Len = 2 * Cb;
      }
      if (Start + Len > 511) throw EQMVError(u"Invalid DOC file: bad paragraph page");
      if (Len >= 2) R.Grpprl = P.substr(Start, Len);
    }
    if (R.FcLim > R.FcFirst) AOut.push_back(std::move(R));
  }
}

const TQMVReadDOC::TPropRun* TQMVReadDOC::Find(const std::vector<TPropRun>& ARuns, uint32_t AFc) const {
  auto It = std::upper_bound(ARuns.begin(), ARuns.end(), AFc, [](uint32_t F, const TPropRun& R) { return F < R.FcFirst; });
  if (It == ARuns.begin()) return nullptr;
  --It;
  return AFc < It->FcLim ? &*It : nullptr;
}

// ---------------------------------------------------------------------------
// fonts and styles

void TQMVDocFonts::Read(TQmMSWordStream& AStream, uint32_t ALcb) {
  const uint32_t End = AStream.Pos() + ALcb;
  uint16_t Count = AStream.ReadWord();
  if (Count == 0xFFFF) throw EQMVError(u"Invalid DOC file: bad font table");  // extended tables hold no fonts
  AStream.ReadWord();  // extra data size, none for fonts
  Items.clear();
  for (uint32_t I = 0; I < Count; ++I) {
    if (AStream.Pos() >= End) throw EQMVError(u"Invalid DOC file: bad font table");
    const uint32_t Cb = AStream.ReadByte();
    if (Cb < 39 || AStream.Pos() + Cb > End) throw EQMVError(u"Invalid DOC file: bad font table");
    const uint32_t Start = AStream.Pos();
    TQMVDocFont F;
    F.Fffid = AStream.ReadByte();
    F.FwWeight = AStream.ReadWord();
    F.Fchs = AStream.ReadByte();
    const uint32_t Alt = AStream.ReadByte();
    AStream.Seek(34, 1);  // PANOSE and FONTSIGNATURE
    const UString Text = AStream.ReadStr(false, (Cb - 39) / 2);
    const size_t Nul = Text.find(u'\0');
    F.Name = Text.substr(0, Nul);
    if (Alt > 0 && Alt < Text.size()) {
      const UString Rest = Text.substr(Alt);
      F.FxszAlt = Rest.substr(0, Rest.find(u'\0'));
    }
    Items.push_back(std::move(F));
    AStream.Seek(Start + Cb);
  }
}

void TQMVReadDOC::ReadStyles() {
  const uint32_t Lcb = FFIB.lcb[fclStshf];
  if (Lcb < 2) return;
  const std::string Buf = TableBytes(*FStreams.Tbl(), FFIB.fc[fclStshf], Lcb, u"style sheet");
  const uint16_t CbStshi = Get16(Buf, 0);
  if (2u + CbStshi > Buf.size() || CbStshi < 4) throw EQMVError(u"Invalid DOC file: bad style sheet");
  const uint16_t Cstd = std::min<uint16_t>(Get16(Buf, 2), 0x0FFE);
  const uint16_t CbBase = Get16(Buf, 4);
  if (CbStshi >= 14) FDefaultFtc = Get16(Buf, 2 + 12);
  size_t Pos = 2u + CbStshi;
  FStyles.assign(Cstd, TStyle());
  for (uint16_t I = 0; I < Cstd && Pos + 2 <= Buf.size(); ++I) {
    const uint16_t CbStd = Get16(Buf, Pos);
    Pos += 2;
    // A last style running past the sheet's end (Word for the Mac writes
    // such sheets) is left out with those after it; the text still reads.
    if (Pos + CbStd > Buf.size()) break;
    const std::string_view Std(Buf.data() + Pos, CbStd);
    Pos += CbStd;
    if (CbStd == 0 || CbBase < 10 || CbStd < CbBase) continue;
    TStyle& S = FStyles[I];
    S.Present = true;
    S.Sgc = Get16(Std, 2) & 0x0F;
    S.Base = Get16(Std, 2) >> 4;
    const uint16_t Cupx = Get16(Std, 4) & 0x0F;
    size_t P = CbBase;
    if (P + 2 > Std.size()) continue;
    P += 2 + 2 * static_cast<size_t>(Get16(Std, P)) + 2;  // the name and its null
    for (uint16_t K = 0; K < Cupx; ++K) {
      if (P & 1) ++P;
      if (P + 2 > Std.size()) break;
      const uint16_t CbUpx = Get16(Std, P);
      P += 2;
      if (P + CbUpx > Std.size()) break;
      const std::string_view Upx = Std.substr(P, CbUpx);
      P += CbUpx;
      if (S.Sgc == 1 && K == 0) {
        if (Upx.size() >= 2) S.Papx = std::string(Upx.substr(2));
      } else if ((S.Sgc == 1 && K == 1) || (S.Sgc == 2 && K == 0)) {
        S.Chpx = std::string(Upx);
      }
    }
  }
}

const TQMVReadDOC::TStyle* TQMVReadDOC::ResolveStyle(uint16_t AIstd, int ADepth) {
  if (AIstd >= FStyles.size() || !FStyles[AIstd].Present) return nullptr;
  TStyle& S = FStyles[AIstd];
  if (S.Resolved) return &S;
  // A chain of bases that loops or is absurdly long ends here.
  if (S.Resolving || ADepth > 32) return nullptr;
  S.Resolving = true;
  TQMVDocChp Chp;
  Chp.Ftc = FDefaultFtc;
  TQMVDocPap Pap;
  if (S.Base != 0x0FFF) {
    if (const TStyle* B = ResolveStyle(S.Base, ADepth + 1)) {
      Chp = B->Chp;
      if (S.Sgc == 1 && B->Sgc == 1) Pap = B->Pap;
    }
  }
  ApplyPapx(S.Papx, Pap);
  Pap.Istd = AIstd;
  const TQMVDocChp Base = Chp;
  ApplyChpx(S.Chpx, Chp, Base);
  S.Chp = Chp;
  S.Pap = Pap;
  S.Resolving = false;
  S.Resolved = true;
  return &S;
}

}  // namespace qmv
