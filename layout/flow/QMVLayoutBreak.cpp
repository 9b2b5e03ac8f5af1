// Cutting words and fitting them into rows: the word reader and the row
// stack of the line breaker.
#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVFields.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "layout/surfaces/QMVCapsText.h"
#include "layout/flow/QMVLayoutPara.h"

namespace qmv {

namespace {
bool IsTextKind(TQMVCharRunType T) {
  return T == acrtText || T == acrtBreak || T == acrtHyperlink || T == acrtSimpleField || T == acrtFootnote ||
         T == acrtFootnoteRef;
}
bool IsHigh(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLow(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
// A list label that shows nothing and is followed by no tab (a level of
// numbering style none, as outline headings use) leaves the first line where
// a paragraph without a list starts it: at the left indent less the hanging.
bool LabelTakesNoRoom(const TQMVLogPara& P) {
  const auto* n = P.PAPX() ? dynamic_cast<const TQMVNumbering*>(P.PAPX()->GetNumbering()) : nullptr;
  return n && n->GetStyle() != anstBullet && n->GetSuffix() != 0 && P.NumbText().empty();
}
// Ideographs and kana may break between any two characters: a word of
// them never spans runs.
bool BreaksAnywhere(char16_t C) {
  return (C >= 0x2E80 && C <= 0x9FFF) || (C >= 0xAC00 && C <= 0xD7AF) || (C >= 0xF900 && C <= 0xFAFF) ||
         (C >= 0xFF00 && C <= 0xFFEF);
}
size_t CountSpaces(const UString& S, size_t P) {
  size_t n = 0;
  while (P + n < S.size() && S[P + n] == u' ') ++n;
  return n;
}
}  // namespace

TQMVWordData::TQMVWordData() : FFloatSize(std::make_unique<TQMVFloatSizes>()) {}
TQMVWordData::~TQMVWordData() = default;

void TQMVWordData::Clear(int32_t ACRPos) {
  FCRPos1 = FCRPos2 = ACRPos;
  FCR1 = FCR2 = nullptr;
  FLeadingSpaceCount = FCharCount = FTrailingSpaceCount = 0;
  FLeadingSpaceWidth = FWidth = FTrailingSpaceWidth = 0;
  FScanSource = nullptr;
}

double TQMVWordData::TextWidth(UStringView S) {
  // Break runs hold a mark character that takes no room.
  while (!S.empty() && (S.back() == 11 || S.back() == 0)) S.remove_suffix(1);
  // Hidden text takes no room.
  if (S.empty() || (FFontData && FFontData->GetHidden())) return 0;
  FMeasured.assign(S);
  return FFontData ? QMVCapsTextWidth(*FGDI, *FFontData, FMeasured) : FGDI->TextWidthF(FMeasured);
}

size_t TQMVWordData::FitPrefix(UStringView AWord, double ALimit, double& AWidth) {
  // Galloping then binary search over prefix lengths: O(k log k) for a fit
  // of k characters, whatever the length of the word.
  auto cut = [&](size_t n) {  // never between the halves of a surrogate pair
    if (n > 0 && n < AWord.size() && IsLow(AWord[n]) && IsHigh(AWord[n - 1])) --n;
    return n;
  };
  const size_t minimum = AWord.size() > 1 && IsHigh(AWord[0]) && IsLow(AWord[1]) ? 2 : 1;
  size_t lo = minimum, hi = AWord.size();  // lo: fits (or is the minimum)
  double loWidth = TextWidth(AWord.substr(0, lo));
  if (loWidth > ALimit) {
    AWidth = loWidth;
    return lo;
  }
  size_t probe = lo;
  while (probe < hi) {
    size_t next = cut(std::min(hi, probe * 2));
    if (next <= probe) break;
    double w = TextWidth(AWord.substr(0, next));
    if (w > ALimit) {
      hi = next;
      break;
    }
    lo = probe = next;
    loWidth = w;
  }
  // lo fits, hi does not (or hi is the end and fits: handled by the caller).
  while (hi - lo > 1) {
    size_t mid = cut(lo + (hi - lo) / 2);
    if (mid <= lo) break;
    double w = TextWidth(AWord.substr(0, mid));
    if (w > ALimit)
      hi = mid;
    else {
      lo = mid;
      loWidth = w;
    }
  }
  AWidth = loWidth;
  return lo;
}

double TQMVWordData::MeasureWord(TQMVCharRun* CR, UStringView AWord) {
  switch (CR->Type_()) {
    case acrtTab:
    case acrtFldChar:
    case acrtInstrText:
      return 0;
    case acrtGraphic: {
      auto* g = static_cast<TQMVCharRunGraphic*>(CR);
      double w;
      if (g->FullWidth())
        w = PaginateWidth();
      else {
        if (g->Graphic() && g->Graphic()->Type_() == agtHorizLine)
          static_cast<TQMVGraphicHorizLine*>(g->Graphic())->SetFullWidth(QMVRound(FFloatSize->FPaperWidth));
        w = QMVGraphicPixWidth(*FGDI, *CR);
      }
      return std::min(w, PaginateWidth());
    }
    case acrtPicture:
      return std::min(QMVGraphicPixWidth(*FGDI, *CR), PaginateWidth());
    case acrtLinked: {
      auto* l = static_cast<TQMVCharRunLinked*>(CR);
      const TQMVComplexField* f = l->IsComplexField() ? l->AsComplex() : nullptr;
      if (f && f->Type_() == acftFormCheckBox) return TextWidth(u"     ");
      if (f && f->Type_() == acftFormList) return TextWidth(AWord);
      return 0;
    }
    default:
      return TextWidth(AWord);
  }
}

bool TQMVWordData::NextWord(TQMVCharRun* CR, const UString& ASource, size_t& ASourcePos) {
  const bool hadSource = ASourcePos < ASource.size();
  if (!hadSource && !CR->RawText().empty()) return false;
  const TQMVCharRunType kind = CR->Type_();
  FCR1 = CR;
  FCRPos1 = FCRPos2;
  size_t p = ASourcePos;
  UStringView src(ASource);
  if (kind == acrtLinked) {
    // A form field shows a value that is not part of the text: one word of
    // no characters.
    FLeadingSpaceCount = FTrailingSpaceCount = FCharCount = 0;
    FLeadingSpaceWidth = FTrailingSpaceWidth = 0;
    FWidth = MeasureWord(CR, src.substr(p));
    ASourcePos = ASource.size();
    FCR2 = CR;
    return hadSource;
  }
  const bool runStart = p == 0;
  // leading spaces
  const size_t lead = CountSpaces(ASource, p);
  FLeadingSpaceCount = static_cast<int32_t>(lead);
  FLeadingSpaceWidth = lead ? TextWidth(src.substr(p, lead)) : 0;
  p += lead;
  // the word: up to the next space, or through a hyphen that follows a character
  size_t e = p;
  if (FScanSource == &ASource && p >= FScanFrom && p < FScanEnd) {
    e = FScanEnd;  // the rest of a word cut on the row before
  } else {
    while (e < ASource.size() && ASource[e] != u' ') {
      ++e;
      if (ASource[e - 1] == u'-' && e - 1 > p) break;
    }
    FScanSource = &ASource;
    FScanFrom = p;
    FScanEnd = e;
  }
  UStringView word = src.substr(p, e - p);
  const double pw = PaginateWidth();
  bool cut = false;
  double w;
  if (kind != acrtTab && IsTextKind(kind) && word.size() > 64) {
    // A long word is measured only as far as a row can hold it.
    double fitW = 0;
    const size_t keep = FitPrefix(word, pw, fitW);
    if (keep < word.size()) {
      word = word.substr(0, keep);
      e = p + keep;
      w = fitW;
      cut = true;
    } else {
      w = MeasureWord(CR, word);
    }
  } else {
    w = MeasureWord(CR, word);
    if (kind != acrtTab && IsTextKind(kind) && w > pw && !word.empty()) {
      double fitW = 0;
      const size_t keep = FitPrefix(word, pw, fitW);
      if (keep < word.size()) {
        word = word.substr(0, keep);
        e = p + keep;
        w = fitW;
        cut = true;
      }
    }
  }
  if (IsTextKind(kind) || kind == acrtGraphic || kind == acrtPicture) {
    double add = w;
    if (IsTextKind(kind) && FTabStop && FTabStop->Alignment == atsaDecimal) {
      const size_t sep = word.find(FDecimalSeparator);
      if (sep != UStringView::npos) add = TextWidth(word.substr(0, sep + 1));
    }
    FWidthAfterTab += add;
  }
  if (kind == acrtTab) {
    ++FTabCount;
    const bool first = FTabCount == 1 && OnFirstRow();
    // Handed in as 0: the temporary hanging-indent stop then lies at the
    // styled left indent, as the caret geometry measures it.
    double pos = 0;
    FTabStop = FPara->MapTab(FRowWidth, pos, first);
    if (!FTabStop || FTabStop->Alignment != atsaRight) FRowWidth = std::max(FRowWidth, pos);
  }
  if (cut) {
    FTabStop = nullptr;
    FWidthAfterTab = 0;
  }
  FWidth = w;
  if (FTabStop && kind != acrtTab) {
    if (FTabStop->Alignment == atsaCenter)
      FWidth = w / 2;
    else if (FTabStop->Alignment == atsaRight)
      FWidth = 0;
  }
  FCharCount = static_cast<int32_t>(word.size());
  p = e;
  const size_t trail = cut ? 0 : CountSpaces(ASource, p);
  const bool text = IsTextKind(kind) && kind != acrtBreak;
  FGlued = text && runStart && FOpenAtRunEnd && lead == 0 && !word.empty() && !BreaksAnywhere(word.front());
  // Field codes and empty runs take no room and leave a word open.
  if (text ? lead + word.size() + trail > 0 : kind != acrtFldChar && kind != acrtInstrText)
    FOpenAtRunEnd = text && !cut && trail == 0 && p == ASource.size() && !word.empty() && word.back() != u'-' &&
                    !BreaksAnywhere(word.back());
  FTrailingSpaceCount = static_cast<int32_t>(trail);
  FTrailingSpaceWidth = trail ? TextWidth(src.substr(p, trail)) : 0;
  p += trail;
  FWidthAfterTab += FLeadingSpaceWidth + FTrailingSpaceWidth;
  FCRPos2 += static_cast<int32_t>(p - ASourcePos);
  FCR2 = CR;
  ASourcePos = p;
  return hadSource;
}

// ---- the row stack

double TQMVRowPaginateStack::LineSpacingFactor() const {
  return FPara ? QMVLineSpacingFactor(FPara->Rows().ParaData()) : 1.0;
}

void TQMVRowPaginateStack::RaiseMaxima(bool ALineHeight) {
  const TQMVTextmetrics& tm = FGDI->TM();
  FMaxAscent = std::max(FMaxAscent, tm.Ascent);
  FMaxDescent = std::max(FMaxDescent, tm.Descent);
  if (ALineHeight) FMaxLineSpacing = std::max(FMaxLineSpacing, tm.LineHeight);
}

void TQMVRowPaginateStack::Clear(TQMVLogPara* APara) {
  FPara = APara;
  TQMVFloatSizes& fs = *FFloatSize;
  fs.Clear();
  fs.FRTL = APara->PAPX() && APara->PAPX()->RTL;
  FRowIndex = -1;
  FMaxAscent = FMaxDescent = FMaxLineSpacing = 0;
  FRowWidth = 0;
  FDeltaChars = 0;
  FNextIsLineBreak = FRowFromLineBreak = false;
  if (FPixGrHeightL > 0) fs.Add(FPixGrWidthL, FPixGrHeightL, false);
  if (FPixGrHeightR > 0) fs.Add(FPixGrWidthR, FPixGrHeightR, true);
  if (const TQMVPAPX* papx = APara->PAPX()) {
    const bool inCell = APara->Cell() != nullptr;
    fs.Apply(*papx, inCell);
    const auto* level = dynamic_cast<const TQMVNumbering*>(papx->GetNumbering());
    if (level && level->GetPAPX()) {
      if (papx->GetIndentLeft() == 0)
        fs.Apply(*level->GetPAPX(), inCell);
      else
        fs.Apply(*papx, inCell);
    }
  }
  fs.AddApply();
  fs.SetGraphicWidth();
  FLastTrailingWidth = 0;
  FRow = nullptr;
  FLogPos = 1;
  TQMVWordData::Clear(1);
  FTabStop = nullptr;
  FWidthAfterTab = 0;
  const TQMVPAPX* papx = APara->PAPX();
  FCollectBreakChars = papx && papx->GetStyleAlignment() == qmptaJustify;
  FOpenAtRunEnd = FGlued = false;
  FWordStart = TWordStart();
}

void TQMVRowPaginateStack::BeginRow(TQMVCharRun* CR, int32_t CRPos, bool ANewPara) {
  FRowWidth = 0;
  FWidthAfterTab = 0;
  FTabStop = nullptr;
  FHasFootnote = CR && CR->Type_() == acrtFootnoteRef && FHasFootnote;
  FRowFromLineBreak = false;
  if (ANewPara) {
    FMaxAscent = FMaxDescent = FMaxLineSpacing = 0;
  } else {
    const TQMVTextmetrics& tm = FGDI->TM();
    FMaxAscent = CR && (CR->Type_() == acrtGraphic || CR->Type_() == acrtPicture) ? QMVGraphicPixHeight(*FGDI, *CR)
                                                                                   : tm.Ascent;
    FMaxDescent = tm.Descent;
    FMaxLineSpacing = tm.LineHeight;
  }
  ++FRowIndex;
  TQMVPhyRows& rows = FPara->Rows();
  if (FRowIndex < rows.Count()) {
    FRow = rows.Items(FRowIndex);
    if (FRow->LogPos1() != FLogPos) FRow->SetFlags(QMVRowFlag(aprfDirty));
  } else {
    FRow = rows.Add();
    FRow->SetPara(FPara);
  }
  FRow->SetCR1(CR);
  FRow->SetCRPos1(CRPos);
  FRow->SetCR2(nullptr);
  FRow->SetCRPos2(0);
  FRow->SetLogPos1(FLogPos);
  FRow->SetWidth(0);
  FRow->SetXOffset(0);
  FRow->SetFlags(FRow->Flags() & ~QMVRowFlag(aprfHasFootnote));
}

void TQMVRowPaginateStack::UpdateRow(TQMVCharRun* CR, int32_t CRPos) {
  FRow->SetCR2(CR);
  FRow->SetCRPos2(CRPos);
  FRow->SetAscent(static_cast<float>(FMaxAscent));
  FRow->SetDescent(static_cast<float>(FMaxDescent));
  FRow->SetLineHeight(static_cast<float>(FMaxLineSpacing));
  FRow->SetWidth(static_cast<float>(FRowWidth));
  FRow->SetPagWidth(static_cast<float>(PaginateWidth()));
  if (FHasFootnote) FRow->SetFlags(FRow->Flags() | QMVRowFlag(aprfHasFootnote));
}

void TQMVRowPaginateStack::EndRow(TQMVCharRun* CR, int32_t CRPos) {
  FRow->SetAscent(static_cast<float>(FMaxAscent));
  FRow->SetDescent(static_cast<float>(FMaxDescent));
  FRow->SetLineHeight(static_cast<float>(FMaxLineSpacing));
  FRow->SetCR2(CR);
  FRow->SetCRPos2(CRPos);
  EndRow();
}

void TQMVRowPaginateStack::EndRow() {
  if (!FKeepTrailingSpaces) FRow->SetWidth(static_cast<float>(std::max(0.0, FRow->Width() - FLastTrailingWidth)));
  FLastTrailingWidth = 0;
  TQMVPhyRows& rows = FPara->Rows();
  // The paragraph's width is the widest row.
  rows.SetWidth(std::max<double>(rows.Width(), FRow->Width()));
  double x = FFloatSize->GetXOffset();
  const TQMVPAPX* papx = FPara->PAPX();
  if (FRowIndex == 0 && (!(papx && papx->GetNumbering()) || LabelTakesNoRoom(*FPara)))
    x -= FFloatSize->FIndentHanging * FGDI->PixelsPerInchX() / 72.0;
  FRow->SetXOffset(static_cast<float>(x));
  if (FHasFootnote) FRow->SetFlags(FRow->Flags() | QMVRowFlag(aprfHasFootnote));
  if (FCollectBreakChars) FRow->CollectBreakChars(static_cast<float>(PaginateWidth()));
  // A row of fixed or least height lowers the bands by that height.
  const TQMVPAPLineSpacingType spacing = FPara ? FPara->Rows().ParaData().GetLineSpacingType() : aplstMultiple;
  FFloatSize->Dec(spacing == aplstExactly || spacing == aplstAtLeast
                      ? QMVRowPitch(*FGDI, FPara->Rows().ParaData(), *FRow).Advance
                      : (FRow->Ascent() + FRow->Descent()) * LineSpacingFactor());
  FFloatSize->SetGraphicWidth();
}

void TQMVRowPaginateStack::EndLineBreak() {
  EndRow();
  BeginRow(FCR1, FCRPos1, false);
  FRowFromLineBreak = true;
  UpdateRow(FCR2, FCRPos2 - 1);
  FNextIsLineBreak = false;
}

void TQMVRowPaginateStack::AddWord() {
  const bool emptyRow = FRowWidth == 0 && FRow->CR2() == nullptr;
  if (FLeadingSpaceCount > 0 && FRowIndex > 0 && emptyRow && !FRowFromLineBreak) {
    // Leading spaces of a row's first word hang at the end of the row above.
    TQMVPhyRow* prev = FPara->Rows().Items(FRowIndex - 1);
    prev->SetCR2(FCR1);
    prev->SetCRPos2(FCRPos1 + FLeadingSpaceCount - 1);
    FRow->SetCR1(FCR1);
    FRow->SetCRPos1(FCRPos1 + FLeadingSpaceCount);
    FRow->SetLogPos1(FRow->LogPos1() + FLeadingSpaceCount);
    FRowWidth = FWidth + FTrailingSpaceWidth;
  } else {
    FRowWidth += FLeadingSpaceWidth + FWidth + FTrailingSpaceWidth;
  }
  FLastTrailingWidth = FTrailingSpaceWidth;
  UpdateRow(FCR2, FCRPos2 - 1);
}

void TQMVRowPaginateStack::NoteWordStart() {
  TWordStart& W = FWordStart;
  W.Open = FRow->CR2() != nullptr && FRowWidth > 0;
  W.RowCR2 = FRow->CR2();
  W.RowCRPos2 = FRow->CRPos2();
  W.RowWidth = FRow->Width();
  W.LastTrailingWidth = FLastTrailingWidth;
  W.MaxAscent = FRow->Ascent();
  W.MaxDescent = FRow->Descent();
  W.MaxLineSpacing = FRow->LineHeight();
  W.LogPos = FLogPos;
  W.RowIndex = FRowIndex;
  W.CR1 = FCR1;
  W.CRPos1 = FCRPos1;
  W.LeadingSpaceCount = FLeadingSpaceCount;
  W.Width = 0;
  W.Ascent = W.Descent = W.LineSpacing = 0;
}

bool TQMVRowPaginateStack::MoveWordToNextRow() {
  const TWordStart W = FWordStart;
  // A word wider than a row is cut anyway: where it stands.
  if (!W.Open || W.RowIndex != FRowIndex || W.Width + FWidth > PaginateWidth()) return false;
  // The row ends before the word, as it stood then.
  FRow->SetCR2(W.RowCR2);
  FRow->SetCRPos2(W.RowCRPos2);
  FRow->SetWidth(W.RowWidth);
  FRow->SetAscent(static_cast<float>(W.MaxAscent));
  FRow->SetDescent(static_cast<float>(W.MaxDescent));
  FRow->SetLineHeight(static_cast<float>(W.MaxLineSpacing));
  FMaxAscent = W.MaxAscent;
  FMaxDescent = W.MaxDescent;
  FMaxLineSpacing = W.MaxLineSpacing;
  FLastTrailingWidth = W.LastTrailingWidth;
  EndRow();
  const int32_t logPos = FLogPos;
  FLogPos = W.LogPos;
  BeginRow(W.CR1, W.CRPos1, false);
  FLogPos = logPos;
  FMaxAscent = std::max(FMaxAscent, W.Ascent);
  FMaxDescent = std::max(FMaxDescent, W.Descent);
  FMaxLineSpacing = std::max(FMaxLineSpacing, W.LineSpacing);
  if (W.LeadingSpaceCount > 0) {
    // The word's leading spaces hang at the end of the row above.
    TQMVPhyRow* prev = FPara->Rows().Items(FRowIndex - 1);
    prev->SetCR2(W.CR1);
    prev->SetCRPos2(W.CRPos1 + W.LeadingSpaceCount - 1);
    FRow->SetCR1(W.CR1);
    FRow->SetCRPos1(W.CRPos1 + W.LeadingSpaceCount);
    FRow->SetLogPos1(FRow->LogPos1() + W.LeadingSpaceCount);
  }
  FRowWidth = W.Width + FWidth + FTrailingSpaceWidth;
  FLastTrailingWidth = FTrailingSpaceWidth;
  UpdateRow(FCR2, FCRPos2 - 1);
  FWordStart.Open = false;
  FWordStart.RowIndex = FRowIndex;
  return true;
}

void TQMVRowPaginateStack::Push() {
  // A page break ends its row like a line break, so pagination can break the
  // page where it stands.
  const bool lineBreak = FCR1 && (FCR1->IsLineBreak() || FCR1->IsPageBreak());
  const TQMVCharRunType kind = FCR1 ? FCR1->Type_() : acrtText;
  const bool wordPart = IsTextKind(kind) && !lineBreak && FCharCount > 0;
  // Field codes and empty runs leave the word as it is.
  const bool passive = !wordPart && (kind == acrtFldChar || kind == acrtInstrText || TotCharCount() == 0);
  const bool glued = wordPart && FGlued && !FTabStop;
  if (!glued && !passive) FWordStart.Open = false;
  if (lineBreak) {
    if (FNextIsLineBreak) EndLineBreak();
    FNextIsLineBreak = true;
    AddWord();
  } else if (FNextIsLineBreak) {
    EndLineBreak();
    // The new row keeps the leading spaces of the word that opened it.
    FRowWidth += FLeadingSpaceWidth + FWidth + FTrailingSpaceWidth;
    FLastTrailingWidth = FTrailingSpaceWidth;
    UpdateRow(FCR2, FCRPos2 - 1);
  } else {
    const double pw = PaginateWidth();
    const bool tooWide = FLeadingSpaceWidth + FWidth + FRowWidth > pw && FCharCount > 0;
    const bool alignedTab =
        FTabStop && (FTabStop->Alignment == atsaCenter || FTabStop->Alignment == atsaRight) && FCR1->Type_() != acrtTab;
    const bool emptyRow = FRow->CR2() == nullptr;
    if (glued && tooWide && !emptyRow && MoveWordToNextRow()) {
      FWordStart.Width += FWidth;
      FLogPos += TotCharCount();
      return;
    }
    if ((tooWide || alignedTab) && !emptyRow) {
      if (!tooWide) {
        // Text after a centred or right stop that still fits: it widens
        // nothing but stays inside this row.
        FRow->SetCR2(FCR2);
        FRow->SetCRPos2(FCRPos2 - 1);
        FLogPos += TotCharCount();
        return;
      }
      EndRow();
      BeginRow(FCR1, FCRPos1, false);
      FRow->SetCR2(nullptr);
    }
    if (wordPart && !glued) NoteWordStart();
    if (wordPart) {
      const TQMVTextmetrics& tm = FGDI->TM();
      FWordStart.Width += FWidth;
      FWordStart.Ascent = std::max(FWordStart.Ascent, tm.Ascent);
      FWordStart.Descent = std::max(FWordStart.Descent, tm.Descent);
      FWordStart.LineSpacing = std::max(FWordStart.LineSpacing, tm.LineHeight);
    }
    AddWord();
  }
  FLogPos += TotCharCount();
}

void TQMVRowPaginateStack::Cleanup() {
  FPara->Rows().DeleteFrom(FRowIndex + 1);
  // The last row of a justified paragraph keeps its natural spacing.
  if (FCollectBreakChars && FPara->Rows().Count() > 0) FPara->Rows().Last()->CollectBreakChars(0);
}

}  // namespace qmv
