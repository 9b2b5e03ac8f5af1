// The HTML writer's lists: nested ol/ul items and the labels the document shows.
#include "formats/html/QMVWriteHTML.h"

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "formats/html/QMVWriteHTMLParts.h"
#include "layout/flow/QMVLayoutNumbers.h"

namespace qmv {

using namespace htmlw;

// ---------------------------------------------------------------------------
// lists

namespace {
const TQMVNumbering* NumOf(const TQMVLogParas& AParas, int AIndex) {
  if (AIndex >= AParas.Count() || !AParas.IsPara(AIndex)) return nullptr;
  return dynamic_cast<const TQMVNumbering*>(AParas.GetParas(AIndex)->PAPX()->GetNumbering());
}
}  // namespace

int TQMVWriteHTML::WriteList(const TQMVLogParas& AParas, int AIndex, bool ACellMode, int ALevel) {
  const TQMVNumbering* First = NumOf(AParas, AIndex);
  if (!First) {
    WritePara(*AParas.GetParas(AIndex), ACellMode);
    return AIndex + 1;
  }
  const int Level = First->GetLevel();
  const bool Bullet = First->GetStyle() == anstBullet;
  // The labels are the document's own ("1.1.", "a)", "NEW-1", a dash),
  // shown at the start of each item's paragraph: a browser's markers know
  // neither multi-level numbers nor a label's own words, and sit outside
  // the paragraph's indents.
  const UString Tag = Bullet ? u"ul" : u"ol";
  WTagCR(Tag);
  int I = AIndex;
  // Deeper levels are lists inside the item before them (a list directly
  // inside a list is no HTML); nesting is bounded by the nine levels of a list.
  const auto Deeper = [&](int AAt) {
    while (const TQMVNumbering* D = NumOf(AParas, AAt)) {
      if (D->GetLevel() <= Level || ALevel >= 9) break;
      AAt = WriteList(AParas, AAt, ACellMode, Level);
    }
    return AAt;
  };
  I = Deeper(I);
  while (const TQMVNumbering* N = NumOf(AParas, I)) {
    if (N->GetLevel() < Level) break;
    if (N->GetLevel() > Level) {
      I = Deeper(I);
      if (I < AParas.Count() && NumOf(AParas, I) && NumOf(AParas, I)->GetLevel() > Level) {
        WritePara(*AParas.GetParas(I), ACellMode);  // past the nesting bound
        ++I;
      }
      continue;
    }
    if ((N->GetStyle() == anstBullet) != Bullet) break;
    const TQMVLogPara* P = AParas.GetParas(I);
    const auto It = FSelOf.find(P->PAPX());
    if (It != FSelOf.end() && It->second) WAttr(u"class", It->second->NameNoTag());
    WTagCR(u"li");
    FItemLevel = N;
    WritePara(*P, ACellMode);
    ++I;
    I = Deeper(I);
    WEndTagCR(u"li");
  }
  WEndTagCR(Tag);
  return I == AIndex ? AIndex + 1 : I;
}

namespace {

// A bullet as text: the symbol fonts' private characters as the signs they
// draw (the reader's browser may lack those fonts), other text unchanged.
UString BulletText(const UString& AText) {
  if (AText.empty()) return u"\u2022";
  const size_t Len = AText[0] >= 0xD800 && AText[0] < 0xDC00 && AText.size() > 1 ? 2 : 1;
  const char16_t C = AText[0];
  if (C < 0xF000 || C > 0xF0FF) return AText.substr(0, Len);
  switch (C & 0xFF) {
    case 0x6C: return u"\u25CF";                // Wingdings: black circle
    case 0xA1: return u"\u25CB";                // white circle
    case 0x6E: case 0x70: return u"\u25A0";     // black squares
    case 0xA7: return u"\u25AA";                // small square
    case 0xD8: return u"\u27A2";                // arrowhead
    case 0x76: return u"\u2756";                // diamonds
    case 0xFC: return u"\u2713";                // check mark
    case 0x71: return u"\u2751";                // shadowed square
    case 0x2D: return u"\u2013";                // dash
    default: return u"\u2022";                  // Symbol's bullet and the rest
  }
}

}  // namespace

void TQMVWriteHTML::Labels(const TQMVLogParas& AParas) {
  // Numbered as the layout numbers them (one counter per list), so the
  // page shows the numbers the printed document shows.
  TQMVListNumbering State;
  for (int I = 0; I < AParas.Count(); ++I) {
    if (!AParas.IsPara(I)) continue;
    auto& P = const_cast<TQMVLogPara&>(*AParas.GetParas(I));
    const auto* N = dynamic_cast<const TQMVNumbering*>(P.PAPX()->GetNumbering());
    if (!N) QMVResetParaNumbering(P, State);
    else if (N->GetStyle() == anstBullet) FLabelOf[&P] = BulletText(N->GetText());
    else {
      QMVDoParaNumbering(P, State);
      FLabelOf[&P] = P.NumbText();
    }
  }
}

void TQMVWriteHTML::LabelAttrs(const TQMVLogPara& P, const TQMVNumbering& N) {
  const auto It = FLabelOf.find(&P);
  if (It == FLabelOf.end() || It->second.empty()) return;
  // The label is shown before the text by the style sheet (so it is no
  // word of the text for readers that take the page's text); a tab after
  // it reaches the text's indent: the label fills the hanging indent at
  // least. A space or nothing follows as such.
  UString Text = It->second;
  if (N.GetSuffix() == 0) {
    TQMVParaData D;
    P.SetupParaData(D);
    if (D.GetIndentHanging() > 0) WAttrStyle(u"--label-width: " + Fixed(D.GetIndentHanging(), 1) + u"pt");
    Text += u"\u00a0";
  } else if (N.GetSuffix() == 1) {
    Text += u"\u00a0";
  }
  WAttr(u"data-label", Text);
}

}  // namespace qmv
