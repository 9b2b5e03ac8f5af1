// The walk over the body text: characters become runs, paragraphs, table
// cells and rows, tabs and breaks; field codes are dropped.
#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/doc/QMVReadDOC.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// Fields nested deeper than this are read as plain text.
constexpr size_t kMaxFieldDepth = 256;
// Word's own limit of cells in a row.
constexpr int kMaxCellsPerRow = 63;

// A piece of the current paragraph, queued until its mark is reached, because the mark decides the
// paragraph's properties and its place in a table. B counts only for Break. Chp does not own its
// target.
struct TItem {
  enum Kind { Text, Tab, Break } K;
  UString S;
  TQMVCharRunBreakType B = acrbtLineBreak;
  const TQMVDocChp* Chp = nullptr;
};

// Codes that are not listed, such as 5, give no underline.
TQMVChpUnderline KulUnderline(uint8_t AKul) {
  switch (AKul) {
    case 1: return qmcuSingle;
    case 2: return qmcuWords;
    case 3: return qmcuDouble;
    case 4: return qmcuDotted;
    case 6: return qmcuThick;
    case 7: return qmcuDash;
    case 9: return qmcuDotDash;
    case 10: return qmcuDotDotDash;
    case 11: return qmcuWave;
    case 20: return qmcuDottedHeavy;
    case 23: return qmcuDashedHeavy;
    case 25: return qmcuDashDotHeavy;
    case 26: return qmcuDashDotDotHeavy;
    case 27: return qmcuWavyHeavy;
    case 39: return qmcuDashLong;
    case 43: return qmcuWavyDouble;
    case 55: return qmcuDashLongHeavy;
    default: return qmcuNone;
  }
}

// Sets only what differs from plain text and leaves the rest to the properties L is based on. A
// switched-off flag is therefore not written as an explicit "off".
void FillCHPX(TQMVCHPX& L, const TQMVDocChp& C, const TQMVDocFonts& AFonts) {
  const UString Font = AFonts.Name(C.Ftc);
  if (!Font.empty()) L.SetFontName(Font);
  // Sizes are stored in half-points: 24 becomes 12 points.
  L.SetSize(C.Hps / 2.0);
  if (C.Bold) L.SetBold(true);
  if (C.Italic) L.SetItalic(true);
  if (C.Strike) L.SetStrikeThrough(true);
  if (C.Outline) L.SetOutline(true);
  if (C.Shadow) L.SetShadow(true);
  if (C.SmallCaps) L.SetSmallCaps(true);
  if (C.Caps) L.SetAllCaps(true);
  if (C.Vanish) L.SetHidden(true);
  if (C.Emboss) L.SetEmboss(true);
  if (C.Imprint) L.SetEngrave(true);
  if (C.Color != 0xFF000000) L.SetColor(C.Color);
  if (C.Fill != 0xFF000000) L.SetFillColor(C.Fill);
  const TQMVChpUnderline U = KulUnderline(C.Kul);
  if (U != qmcuNone) L.SetUnderline(U);
  if (C.Iss == 1) L.SetSubSuperscript(qmcssSuperscript);
  if (C.Iss == 2) L.SetSubSuperscript(qmcssSubscript);
}

void FillPAPX(TQMVPAPX& P, const TQMVDocPap& A) {
  // Left alignment, 0, is not set and stays with the model's default.
  if (A.Jc == 1) P.SetAlignment(qmptaCenter);
  if (A.Jc == 2) P.SetAlignment(qmptaRight);
  if (A.Jc >= 3 && A.Jc <= 5) P.SetAlignment(qmptaJustify);
  if (A.DxaLeft) P.SetIndentLeft(A.DxaLeft / 20.0);
  if (A.DxaRight) P.SetIndentRight(A.DxaRight / 20.0);
  // The sign tells the two kinds of first-line indent apart: 360 is an indent of 18 points, -360 a
  // hanging indent of 18 points.
  if (A.DxaLeft1 > 0) P.SetIndentFirstLine(A.DxaLeft1 / 20.0);
  if (A.DxaLeft1 < 0) P.SetIndentHanging(-A.DxaLeft1 / 20.0);
  // Word's defaults differ from the model's: both spacings are always set.
  P.SetSpaceBefore(A.DyaBefore / 20.0);
  P.SetSpaceAfter(A.DyaAfter / 20.0);
  if (A.MultLine) {
    // 240 units are one line, so 360 gives 1.5. Zero or a negative value cannot be a multiple and
    // becomes single spacing.
    P.SetLineSpacing(A.DyaLine > 0 ? A.DyaLine / 240.0 : 1.0);
    P.SetLineSpacingType(aplstMultiple);
  } else if (A.DyaLine < 0) {
    // Exact and at-least heights are twips; the model keeps points.
    P.SetLineSpacing(-A.DyaLine / 20.0);
    P.SetLineSpacingType(aplstExactly);
  } else {
    // Zero also lands here: "at least 0 points" leaves the height to the text itself.
    P.SetLineSpacing(A.DyaLine / 20.0);
    P.SetLineSpacingType(aplstAtLeast);
  }
  if (A.Shade != 0xFF000000) P.SetColor(A.Shade);
  if (A.KeepNext) P.SetKeepNext(true);
  if (A.PageBreakBefore) P.SetPageBreakBefore(true);
  for (int Side = 0; Side < 4; ++Side) {
    const TQMVDocBrc& B = A.Brc[Side];
    if (!B.Present) continue;
    TQMVDocPropBorder* D = Side == 0   ? P.AddBorderTop()
                           : Side == 1 ? P.AddBorderLeft()
                           : Side == 2 ? P.AddBorderBottom()
                                       : P.AddBorderRight();
    // The automatic colour is turned into black here, since the flag value must not reach the
    // model as a colour.
    D->SetVals(B.Width, B.Color == 0xFF000000 ? 0 : B.Color, B.Style, B.Space);
  }
}

}  // namespace

// Looks up the properties of the paragraph that owns the character at file offset AFc. The stored
// group begins with a two-byte style index; the style's values are taken first and the modifiers
// after it are laid on top. A style that cannot be resolved is replaced by style 0.
TQMVDocPap TQMVReadDOC::PapAt(uint32_t AFc) {
  const TPropRun* R = Find(FPapRuns, AFc);
  const uint16_t Istd = R && R->Grpprl.size() >= 2 ? static_cast<uint16_t>(static_cast<uint8_t>(R->Grpprl[0]) |
                                                                           static_cast<uint8_t>(R->Grpprl[1]) << 8)
                                                   : 0;
  const TStyle* S = ResolveStyle(Istd, 0);
  if (!S) S = ResolveStyle(0, 0);
  TQMVDocPap Pap;
  // A style whose Sgc is not 1 gives no paragraph properties, so the defaults remain.
  if (S && S->Sgc == 1) Pap = S->Pap;
  Pap.Istd = S ? Istd : 0;
  // A paragraph page entry without properties has no group at all.
  if (R && R->Grpprl.size() >= 2) ApplyPapx(std::string_view(R->Grpprl).substr(2), Pap);
  return Pap;
}

TQMVDocChp TQMVReadDOC::ChpFor(const TPropRun* ARun, const TQMVDocPap& APap) {
  const TStyle* S = ResolveStyle(APap.Istd, 0);
  TQMVDocChp Chp;
  // The default font holds only when there is no style; a style brings its own font index in the
  // copy below.
  Chp.Ftc = FDefaultFtc;
  if (S) Chp = S->Chp;
  // The copy is taken before any modifier runs, because a toggle such as 0x81 means the opposite
  // of the style and not of the current value.
  const TQMVDocChp Style = Chp;
  if (ARun) ApplyChpx(ARun->Grpprl, Chp, Style);
  return Chp;
}

void TQMVReadDOC::CloseLevels(size_t ADepth) {
  while (FLevels.size() > ADepth) FLevels.pop_back();
}

// Returns a new empty paragraph at table depth ADepth, where 0 is the body, closing deeper tables
// and opening missing ones. From the body to depth 2 the loop runs twice: first it adds a table to
// the body, then it makes a row and cell there and adds the second table inside. The paragraph
// goes into a cell of the innermost table.
TQMVLogPara* TQMVReadDOC::PlacePara(int32_t ADepth) {
  TQMVLogParas& Body = Doc()->Paras();
  CloseLevels(static_cast<size_t>(ADepth));
  auto EnsureCell = [](TLevel& L) {
    if (!L.Row) {
      L.Row = L.Table->Add();
      L.Cell = nullptr;
    }
    // Once a row is full, further text goes into its last cell instead of being lost.
    if (!L.Cell) L.Cell = L.Row->Count() >= kMaxCellsPerRow ? L.Row->Cells(L.Row->Count() - 1) : L.Row->Add();
  };
  while (static_cast<int32_t>(FLevels.size()) < ADepth) {
    TQMVLogParas* Place = &Body;
    if (!FLevels.empty()) {
      EnsureCell(FLevels.back());
      Place = &FLevels.back().Cell->Paras();
    }
    TLevel L;
    L.Table = Place->AddTable();
    L.Table->TAPX().SetDefaultBorders();
    FLevels.push_back(L);
  }
  if (ADepth == 0) return Body._Add();
  TLevel& L = FLevels.back();
  // Rows and cells are made only when a paragraph needs them, so the end of the last row leaves no
  // empty row behind.
  EnsureCell(L);
  return L.Cell->Paras()._Add();
}

void TQMVReadDOC::ApplyRow(TQMVTableRow& ARow, const TQMVDocPap& APap) {
  // A row of n cells has n + 1 edges. Without edges this gives -1 and the loop does not run.
  const int N = std::min<int>(static_cast<int>(APap.CellX.size()) - 1, ARow.Count());
  for (int I = 0; I < N; ++I) {
    // Edges are in twips: 0 and 1440 give a cell of 72 points. Edges that coincide or run
    // backwards leave the width unset.
    const double W = (APap.CellX[static_cast<size_t>(I) + 1] - APap.CellX[static_cast<size_t>(I)]) / 20.0;
    if (W > 0) ARow.Cells(I)->SetWidth(W);
  }
  // The stored height may be negative; only its amount is passed on. Zero means that no height was
  // given.
  if (APap.RowHeight) ARow.SetHeight(std::abs(APap.RowHeight) / 20.0);
}

void TQMVReadDOC::BuildDoc() {
  std::vector<TItem> Pending;
  // Character properties of the runs, kept until their paragraph is placed.
  std::vector<std::unique_ptr<TQMVDocChp>> Chps;
  std::vector<bool> Fields;  // per open field: still in its code
  // Counts the open fields still in their code. Text is dropped while this is above zero, so the
  // result of a field nested in another one's code is dropped as well.
  size_t InCode = 0;
  // The walk covers the main text only and never goes past the characters really loaded, whatever
  // the file header claims.
  const uint32_t Ccp = std::min<uint32_t>(FFIB.FibRgLw.ccpText, static_cast<uint32_t>(FText.size()));
  TQMVLogDocEditor& D = *Doc();

  TQMVLogPara* Placed = nullptr;  // the paragraph EndPara made last
  size_t Section = 0;             // the section the text is in
  auto EndPara = [&](uint32_t AFc, char16_t AMark) {
    Placed = nullptr;
    // AFc is the offset of the mark itself, so its properties apply to the whole paragraph just
    // gathered.
    const TQMVDocPap Pap = PapAt(AFc);
    if (Pap.Ilfo != 0) ++FSkipped.ListParas;
    // A paragraph flagged as in a table but without a level counts as level 1.
    int32_t Depth = Pap.InTable ? std::max<int32_t>(1, Pap.Itap) : 0;
    Depth = std::min<int32_t>(Depth, QMVMaxTableLevel - 1);
    // In an outer table the row ends at character 7 with the Ttp flag. In nested tables the flag
    // InnerTtp alone decides, since their marks are ordinary paragraph marks.
    const bool RowEnd = (Depth == 1 && AMark == 7 && Pap.Ttp) || (Depth > 1 && Pap.InnerTtp);
    const bool CellEnd = !RowEnd && ((Depth == 1 && AMark == 7) || (Depth > 1 && Pap.InnerCell));
    bool HasContent = false;
    for (const TItem& I : Pending) HasContent = HasContent || I.K != TItem::Text || !I.S.empty();
    // An empty row-end mark is no paragraph; it only closes the row. If it carries text, the text
    // is kept as a paragraph in the row.
    if (RowEnd && !HasContent) {
      CloseLevels(static_cast<size_t>(Depth));
      // The depths differ when no table was open, and then there is no row to finish.
      if (static_cast<int32_t>(FLevels.size()) == Depth) {
        TLevel& L = FLevels.back();
        if (L.Row) ApplyRow(*L.Row, Pap);
        L.Row = nullptr;
        L.Cell = nullptr;
      }
    } else {
      TQMVLogPara* P = PlacePara(Depth);
      Placed = P;
      FillPAPX(*P->PAPX(), Pap);
      if (Pap.DropCap) {
        TQMVParaFrame* F = P->AddFrame();
        F->DropCap = Pap.DropCap;
        if (Pap.DropCapLines) F->Lines = Pap.DropCapLines;
      }
      for (const TItem& I : Pending) {
        TQMVCHPX L(&D.MasterCHP());
        if (I.Chp) FillCHPX(L, *I.Chp, FFonts);
        switch (I.K) {
          case TItem::Text:
            if (!I.S.empty()) P->AppendTextUncond(&L, I.S);
            break;
          case TItem::Tab: P->AppendTab(); break;
          case TItem::Break: P->AppendBreak(I.B); break;
        }
      }
      if (CellEnd || RowEnd) {
        TLevel& L = FLevels.back();
        // Only the cell is reset, so the next paragraph at this depth adds a cell to the same row.
        // The level exists, because CellEnd and RowEnd need a depth of at least 1 and PlacePara
        // has just opened it.
        L.Cell = nullptr;
        if (RowEnd) L.Row = nullptr;
      }
    }
    // Both lists must be emptied together, as the queued items point into Chps.
    Pending.clear();
    Chps.clear();
  };

  // The last entry only marks where the text ends, so it is used as a limit and not walked.
  for (size_t K = 0; K + 1 < FTextChunks.size(); ++K) {
    const TQMVTextChunk& Piece = FTextChunks[K];
    const uint32_t End = std::min(FTextChunks[K + 1].CP, Ccp);
    const uint32_t W = Piece.Compressed ? 1 : 2;
    uint32_t Cp = Piece.CP;
    while (Cp < End) {
      // Turns a character position into a file offset: in a two-byte piece at offset 2048 that
      // starts at position 100, position 110 lies at 2068.
      const uint32_t Fc = Piece.Offs + (Cp - Piece.CP) * W;
      const TPropRun* Run = Find(FChpRuns, Fc);
      uint32_t SegEnd = Cp + 1;
      // The end of the run is turned back into a character position, rounded up so that a
      // character cut by the limit still belongs to it: 21 bytes of two-byte text count as 11
      // characters. The outer maximum keeps the loop moving when the run ends at or before Cp.
      if (Run) SegEnd = std::max(Cp + 1, std::min<uint32_t>(End, Piece.CP + (Run->FcLim - Piece.Offs + W - 1) / W));
      const TQMVDocPap Pap = PapAt(Fc);
      Chps.push_back(std::make_unique<TQMVDocChp>(ChpFor(Run, Pap)));
      const TQMVDocChp* Chp = Chps.back().get();
      for (; Cp < SegEnd; ++Cp) {
        const char16_t C = FText[Cp];
        const uint32_t CFc = Piece.Offs + (Cp - Piece.CP) * W;
        if (C == 19 && Fields.size() < kMaxFieldDepth) {
          Fields.push_back(true);
          ++InCode;
          continue;
        }
        // Character 20 separates a field's code from its result; from here on the result is kept
        // as normal text.
        if (C == 20 && !Fields.empty()) {
          if (Fields.back()) --InCode;
          Fields.back() = false;
          continue;
        }
        // A field may end without a separator. It then still counts as code and has to be taken
        // off InCode here.
        if (C == 21 && !Fields.empty()) {
          if (Fields.back()) --InCode;
          Fields.pop_back();
          continue;
        }
        // Paragraph and cell marks get through even inside a field's code; otherwise a field
        // spanning them would merge paragraphs or upset the table.
        if (InCode > 0 && C != 13 && C != 7) continue;
        auto Text = [&]() -> UString& {
          // Characters join the last text item only if they share the same property object. The
          // pointers are compared, so a new segment starts a new item even when its properties are
          // equal.
          if (Pending.empty() || Pending.back().K != TItem::Text || Pending.back().Chp != Chp)
            Pending.push_back({TItem::Text, {}, acrbtLineBreak, Chp});
          return Pending.back().S;
        };
        switch (C) {
          case 13:
          case 7: {
            EndPara(CFc, C);
            // The rest of the segment takes the style of its own paragraph.
            Chps.push_back(std::make_unique<TQMVDocChp>(ChpFor(Run, PapAt(CFc + W))));
            // EndPara has emptied Chps, so the old pointer is dangling and must be replaced before
            // the next character.
            Chp = Chps.back().get();
            break;
          }
          case 9: Pending.push_back({TItem::Tab, {}, acrbtLineBreak, Chp}); break;
          case 11: Pending.push_back({TItem::Break, {}, acrbtLineBreak, Chp}); break;
          case 12: {
            while (Section + 1 < FSections.size() && FSections[Section].CpLim <= Cp) ++Section;
            // A section break needs a following section, a section limit exactly after this
            // character and no open table. With a limit of 500, only character 12 at position 499
            // qualifies; elsewhere it is a page break.
            if (Section + 1 >= FSections.size() || FSections[Section].CpLim != Cp + 1 || !FLevels.empty()) {
              Pending.push_back({TItem::Break, {}, acrbtPageBreak, Chp});
              break;
            }
            // A section mark ends its paragraph, which carries the section
            // and how the next one begins.
            EndPara(CFc, 13);
            if (Placed && ModifyLayout()) {
              auto Sep = std::make_unique<TQMVSEP>(D.SEP(), D.DOP());
              FillSEP(FSections[Section], *Sep);
              // The type is read before the call, since the order in which arguments are evaluated
              // is not fixed and Sep may already have been moved from.
              const TQMVSEPType Type = Sep->GetType_();
              Placed->AddSEP(D.SEP(), std::move(Sep), Type);
            }
            ++Section;
            Chps.push_back(std::make_unique<TQMVDocChp>(ChpFor(Run, PapAt(CFc + W))));
            Chp = Chps.back().get();
            break;
          }
          case 14: Pending.push_back({TItem::Break, {}, acrbtColumn, Chp}); break;
          case 0x1E: Text() += u'\u2011'; break;  // non-breaking hyphen
          case 0x1F: Text() += u'\u00AD'; break;  // optional hyphen
          case 0x28:
            // A symbol stands in a special character of its own font.
            if (Chp->SymChar) {
              // The copy carries the symbol's font for this one character, while Chp stays as it
              // is for the text that follows.
              Chps.push_back(std::make_unique<TQMVDocChp>(*Chp));
              Chps.back()->Ftc = Chp->SymFtc;
              Pending.push_back({TItem::Text, UString(1, Chp->SymChar), acrbtLineBreak, Chps.back().get()});
              break;
            }
            Text() += C;
            break;
          default:
            // Pictures, drawn objects, note and comment references and
            // separators are no text; what they stand for is counted.
            if (C < 32) {
              // Without the Special flag these control characters are dropped without being
              // counted.
              if (Chp->Special) {
                if (C == 1 || C == 8) ++FSkipped.Pictures;
                if (C == 2) ++FSkipped.Notes;
                if (C == 5) ++FSkipped.Comments;
              }
              break;
            }
            Text() += C;
        }
      }
    }
  }
  bool HasContent = false;
  for (const TItem& I : Pending) HasContent = HasContent || I.K != TItem::Text || !I.S.empty();
  if (HasContent) {
    // Text after the last paragraph mark still belongs to the document.
    TQMVLogPara* P = PlacePara(0);
    // There is no mark to take paragraph properties from, so only the character properties are
    // applied here.
    for (const TItem& I : Pending) {
      TQMVCHPX L(&D.MasterCHP());
      if (I.Chp) FillCHPX(L, *I.Chp, FFonts);
      if (I.K == TItem::Text) P->AppendTextUncond(&L, I.S);
      if (I.K == TItem::Tab) P->AppendTab();
      if (I.K == TItem::Break) P->AppendBreak(I.B);
    }
  }
  FLevels.clear();
  D.Paras().CombineCharRuns();
  D.Paras().Validate();
}

}  // namespace qmv
