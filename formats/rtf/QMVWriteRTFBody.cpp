// The RTF writer's body: sections, paragraphs and their properties, runs,
// fields, bookmarks, comments, notes and tables.
#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "formats/rtf/QMVWriteRTFParts.h"
#include "foundation/QMVFields.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "layout/flow/QMVLayoutNumbers.h"

namespace qmv {

const char* RtfBorderWord(TST_Border AStyle) {
  switch (AStyle) {
    case stbNil:
    case stbNone: return nullptr;
    case stbThick: return "brdrth";
    case stbDouble: return "brdrdb";
    case stbDotted: return "brdrdot";
    case stbDashed: return "brdrdash";
    case stbDotDash: return "brdrdashd";
    case stbDotDotDash: return "brdrdashdd";
    case stbTriple: return "brdrtriple";
    case stbThinThickSmallGap: return "brdrthtnsg";
    case stbThickThinSmallGap: return "brdrtnthsg";
    case stbThinThickThinSmallGap: return "brdrtnthtnsg";
    case stbThinThickMediumGap: return "brdrthtnmg";
    case stbThickThinMediumGap: return "brdrtnthmg";
    case stbThinThickThinMediumGap: return "brdrtnthtnmg";
    case stbThinThickLargeGap: return "brdrthtnlg";
    case stbThickThinLargeGap: return "brdrtnthlg";
    case stbThinThickThinLargeGap: return "brdrtnthtnlg";
    case stbWave: return "brdrwavy";
    case stbDoubleWave: return "brdrwavydb";
    case stbDashSmallGap: return "brdrdashsm";
    case stbOutset: return "brdroutset";
    case stbInset: return "brdrinset";
    default: return "brdrs";
  }
}

namespace {

const char* const kUnderlineWord[] = {nullptr,     "ul",        "ulw",     "uldb",       "ulth",      "uld",
                                      "ulthd",     "uldash",    "ulthdash", "ulldash",   "ulthldash", "uldashd",
                                      "ulthdashd", "uldashdd",  "ulthdashdd", "ulwave",  "ulhwave",   "ululdbwave"};

// A field instruction argument: quoted, with its quotes and backslashes
// escaped as field syntax wants, then escaped as RTF text.
std::string QuotedArg(UStringView AText) {
  UString Q = u"\"";
  for (char16_t C : AText) {
    if (C == u'"' || C == u'\\') Q += u'\\';
    if (C < 32) continue;
    Q += C;
  }
  Q += u'"';
  return TQMVWriteRTF::EscapeText(Q);
}

}  // namespace

// ---------------------------------------------------------------------------
// paragraphs

// The section that paragraph AFrom of the body belongs to: the one its
// section's last paragraph carries, the document's for the last section.
const TQMVSEP& TQMVWriteRTF::SectionAt(const TQMVLogParas& AParas, int AFrom) const {
  for (int I = AFrom; I < AParas.Count(); ++I)
    if (AParas.IsPara(I) && AParas.GetParas(I)->SEP()) return *AParas.GetParas(I)->SEP();
  return *FDoc->SEP();
}

// A section's own settings after its "\sectd": how it starts, its page
// where that is not the document's, and its columns.
void TQMVWriteRTF::DoSection(const TQMVSEP& S) {
  switch (S.GetType_()) {
    case astContinous: W("\\sbknone"); break;
    case astNextColumn: W("\\sbkcol"); break;
    case astEvenPage: W("\\sbkeven"); break;
    case astOddPage: W("\\sbkodd"); break;
    default: break;  // a new page, as RTF assumes
  }
  const TQMVSEP& D = *FDoc->SEP();
  if (&S != &D) {
    const std::pair<const char*, TQMVSEPLength> kLengths[] = {
        {"pgwsxn", aslPageWidth}, {"pghsxn", aslPageHeight}, {"marglsxn", aslMargLeft},
        {"margtsxn", aslMargTop}, {"margrsxn", aslMargRight}, {"margbsxn", aslMargBottom}};
    for (const auto& [Word, L] : kLengths)
      if (RtfTwips(S.GetLength(L)) != RtfTwips(D.GetLength(L))) WPropTwips(Word, S.GetLength(L));
    if (S.GetLandscape()) W("\\lndscpsxn");
  }
  if (FMain && S.GetTitlePg()) W("\\titlepg");  // headers and footers are the main document's
  if (const TQMVSEPCols& C = S.GetCols(); C.Count() > 1) {
    // The mean gap between the columns (the last one's space is no gap).
    double Gaps = 0;
    for (int I = 0; I + 1 < C.Count(); ++I) Gaps += C.GetItems(I)->Space;
    WProp("cols", C.Count());
    WPropTwips("colsx", Gaps / (C.Count() - 1));
  }
}

void TQMVWriteRTF::DoParas(const TQMVLogParas& AParas, int ALevel) {
  // List labels as the layout numbers them, for readers without lists.
  TQMVListNumbering Numbering;
  const bool Body = &AParas == FBody;
  for (int I = 0; I < AParas.Count(); ++I) {
    const bool Last = I == AParas.Count() - 1;
    if (AParas.IsTable(I)) {
      DoTable(*static_cast<const TQMVTable*>(AParas.GetItems(I)), ALevel + 1);
      continue;
    }
    const TQMVLogPara& P = *AParas.GetParas(I);
    if (dynamic_cast<const TQMVNumbering*>(P.PAPX()->GetNumbering()))
      QMVDoParaNumbering(const_cast<TQMVLogPara&>(P), Numbering);  // sets the label the layout shows
    else
      QMVResetParaNumbering(P, Numbering);
    DoPara(P, ALevel);
    // The cell end follows a cell's last paragraph (after "\\par" when its
    // mark was read from one). An empty last paragraph outside tables gets
    // its mark all the same: without one a reader has nothing to make it of.
    if (!Last || P.Pilcrow() || (ALevel == 0 && P.GetText().empty())) W("\\par");
    if (ALevel > 0 && Last) continue;
    // A section ends with its last paragraph; the next one starts with its
    // own settings.
    if (P.SEP() && !Last && Body) {
      W("\\sect\\sectd");
      DoSection(SectionAt(AParas, I + 1));
    }
  }
}

void TQMVWriteRTF::DoPara(const TQMVLogPara& APara, int ALevel) {
  // The character formatting is reset once, before the table keywords: a
  // "\\plain" after "\\intbl" (in each run) makes pandoc take every cell for a
  // table of its own, which for a few rows of cells never ends.
  W("\\pard\\plain");
  if (ALevel > 0) {
    W("\\intbl");
    if (ALevel > 1) WProp("itap", ALevel);
  }
  const TQMVPAPX* X = APara.PAPX();
  if (auto* N = dynamic_cast<TQMVNumbering*>(X->GetNumbering())) {
    const auto It = std::find(FLists.begin(), FLists.end(), N->GetNumList());
    if (It != FLists.end()) {
      // The label as text, in the level's font, ended by a tab.
      UString Label = APara.NumbText();
      if (N->GetStyle() == anstBullet) {
        const UString& T = N->GetText();
        Label = T.empty() ? UString(1, u'\u2022') : T.substr(0, T[0] >= 0xD800 && T[0] < 0xDC00 && T.size() > 1 ? 2 : 1);
      }
      if (!Label.empty()) {
        W("{\\listtext\\pard\\plain");
        DoCHPX(nullptr, N->GetCHPX() && N->GetCHPX()->Count() > 0 ? N->GetCHPX() : nullptr);
        W(" ");
        WStrUC(Label);
        W(N->GetSuffix() == 1 ? " }" : N->GetSuffix() == 2 ? "}" : "\\tab}");
      }
      WProp("ls", (It - FLists.begin()) + 1);
      WProp("ilvl", N->GetLevel());
    }
  }
  if (const TQMVTabStops* T = X->GetTabStops()) {
    for (int I = 0; I < T->Count(); ++I) {
      const TQMVTabStop* S = T->GetItems(I);
      static const char* const kAlign[] = {nullptr, nullptr, "tqc", "tqr", "tqdec", nullptr};
      static const char* const kLeader[] = {nullptr, "tldot", "tlhyph", "tlul", "tlth", "tlmdot"};
      if (kAlign[S->Alignment]) WProp(kAlign[S->Alignment]);
      if (kLeader[S->Leader]) WProp(kLeader[S->Leader]);
      WPropTwips("tx", S->Position);
    }
  }
  DoPAPX(APara);
  if (const TQMVParaFrame* F = APara.Frame()) {
    static const char* const kV[] = {"pvpara", "pvmrg", "pvpg"};
    static const char* const kH[] = {"phcol", "phmrg", "phpg"};
    WProp(kV[std::clamp(F->VAnchor, 0, 2)]);
    WProp(kH[std::clamp(F->HAnchor, 0, 2)]);
    if (F->H != TQMVParaFrame::NotGiven && F->H >= 1) WProp("absh", F->H);
    if (F->W != TQMVParaFrame::NotGiven && F->W >= 1) WProp("absw", F->W);
    if (F->X != TQMVParaFrame::NotGiven) WProp(F->X < 0 ? "posnegx" : "posx", F->X);
    if (F->Y != TQMVParaFrame::NotGiven) WProp(F->Y < 0 ? "posnegy" : "posy", F->Y);
    if (F->HSpace != TQMVParaFrame::NotGiven && F->HSpace >= 1) WProp("dxfrtext", F->HSpace);
    static const char* const kWrap[] = {"wrapdefault", "overlay", "wraparound", "wraptight", "wrapthrough", "nowrap"};
    WProp(kWrap[std::clamp(F->Wrap, 0, 5)]);
    // A drop cap is a frame that knows its letter's lines and place.
    if (F->DropCap > 0) {
      WProp("dropcapt", std::clamp(F->DropCap, 1, 2));
      if (F->Lines != TQMVParaFrame::NotGiven && F->Lines >= 1) WProp("dropcapli", F->Lines);
    }
  }
  // Runs; a stretch of hyperlink runs on one hyperlink is one field.
  const TQMVHyperlink* Open = nullptr;
  for (int I = 0; I < APara.Count(); ++I) {
    const TQMVCharRun* Run = APara.GetItems(I);
    const TQMVHyperlink* Link =
        Run->Type_() == acrtHyperlink ? static_cast<const TQMVCharRunHyperlink*>(Run)->Hyperlink() : nullptr;
    if (Open && Link != Open) {
      W("}}");
      Open = nullptr;
    }
    if (Link && !Open) {
      // The instruction in a group of its own, as Word writes it (some
      // readers, pandoc among them, find the link only so).
      W("{\\field{\\*\\fldinst {HYPERLINK ");
      if (Link->Type_() == ahtBookmark) W("\\\\l ");
      W(QuotedArg(Link->Address()));
      if (!Link->Tooltip().empty()) W(" \\\\o " + QuotedArg(Link->Tooltip()));
      W("}}{\\fldrslt ");
      Open = Link;
    }
    DoCharRun(APara, I);
  }
  if (Open) W("}}");
  // The paragraph's floating objects, anchored here.
  if (const TQMVGraphicObjList* Gs = APara.Graphics())
    for (int J = 0; J < Gs->Count(); ++J) DoGraphic(*Gs->Items(J));
}

void TQMVWriteRTF::DoPAPX(const TQMVLogPara& APara) {
  // What the paragraph looks like, as RTF has no styles of ours to refer to;
  // the numbering level's indents go with the list table instead.
  TQMVParaData D;
  const TQMVRootData* Root = APara.RootData();
  if (Root && Root->GetMasterPAP()) D.Reset(*Root->GetMasterPAP());
  if (APara.Cell()) {
    D.SetSpaceBefore(0);
    D.SetSpaceAfter(0);
  }
  D.Apply(*APara.PAPX());
  static const char* const kAlign[] = {"ql", "qc", "qr", "qj"};
  WProp(kAlign[std::clamp<int>(D.GetAlignment(), 0, 3)]);
  // Shading: none and white are the page.
  const uint32_t Shade = D.GetColor();
  if ((Shade & 0xFF000000) == 0 && Shade != 0xFFFFFF) {
    const int Bg = ColorIndex(Shade);
    if (Bg > 0) WProp("cbpat", Bg);
  }
  const double Li = D.GetIndentLeft(), Ri = D.GetIndentRight();
  if (Li != 0) WPropTwips("li", Li);
  if (Ri != 0) WPropTwips("ri", Ri);
  const double Fi = D.GetIndentFirstLine(), Hang = D.GetIndentHanging();
  if (Hang != 0)
    WPropTwips("fi", -Hang);
  else if (Fi != 0)
    WPropTwips("fi", Fi);
  // Line spacing the paragraph sets, or any other than a reader's default
  // (which a document of another format need not share).
  const TQMVPAP Default;
  const bool OwnSpacing = APara.PAPX()->Has(qmpiLineSpacing) || Default.LineSpacing != D.GetLineSpacing() ||
                          Default.LineSpacingType != D.GetLineSpacingType();
  if (OwnSpacing && D.GetLineSpacing() != 0) {
    // A multiple in 240ths; an exact or least height (points) in twips.
    const TQMVPAPLineSpacingType T = D.GetLineSpacingType();
    const bool Height = T == aplstAtLeast || T == aplstExactly;
    const double V = D.GetLineSpacing() * (Height ? 20 : 240);
    WProp("sl", static_cast<int64_t>(std::nearbyint(T == aplstExactly ? -V : V)));
    W(T == aplstAtLeast || T == aplstExactly ? "\\slmult0" : "\\slmult1");
  }
  const double Sb = D.GetSpaceBefore(), Sa = D.GetSpaceAfter();
  if (Sb != 0) WPropTwips("sb", Sb);
  if (Sa != 0) WPropTwips("sa", Sa);
  if (APara.PAPX()->GetStyledPageBreakBefore()) W("\\pagebb");
  const TQMVDocPropBorders& B = D.GetBorders();
  DoBorder("brdrl", B.GetLeft());
  DoBorder("brdrt", B.GetTop());
  DoBorder("brdrr", B.GetRight());
  DoBorder("brdrb", B.GetBottom());
}

void TQMVWriteRTF::DoBorder(const char* AKeyword, const TQMVDocPropBorder* B) {
  if (!B) return;
  const char* Word = RtfBorderWord(B->Style);
  if (!Word) return;
  WProp(AKeyword);
  WProp(Word);
  WPropTwips("brdrw", B->Width);
  WPropTwips("brsp", B->Space);
  WProp("brdrcf", ColorIndex(B->Color));
}

// ---------------------------------------------------------------------------
// runs

void TQMVWriteRTF::DoCHPX(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX, const TQMVCHP* AMaster) {
  const TQMVCHP& M = AMaster ? *AMaster : FDoc->MasterCHP();
  // Nothing but the master record: its font and size.
  if (!ACHPX && !(APAPX && (APAPX->GetStyle() || APAPX->GetCHPX()))) {
    WProp("f", FontIndex(M.FontName));
    WProp("fs", static_cast<int64_t>(std::nearbyint(M.Size * 2)));
    return;
  }
  TQMVFontDataDoc F;
  ResolveFont(APAPX, ACHPX, F, &M);
  // The character style first: a reader gives the state the style's
  // formatting where it is named, and the run's own words follow it.
  if (ACHPX && ACHPX->GetStyle()) {
    const auto It = std::find(FCharStyles.begin(), FCharStyles.end(), ACHPX->GetStyle());
    if (It != FCharStyles.end()) {
      WProp("cs", (It - FCharStyles.begin()) + 1);
      // What the run turns off of its style is written off (a run of an
      // underlined style without underline).
      TQMVFontDataDoc St;
      St.Apply(M);
      St.Apply(**It);
      if (St.GetBold() && !F.GetBold()) W("\\b0");
      if (St.GetItalic() && !F.GetItalic()) W("\\i0");
      if (St.GetStrikeOut() && !F.GetStrikeOut()) W("\\strike0");
      if (St.GetHidden() && !F.GetHidden()) W("\\v0");
      if (St.GetSmallCaps() && !F.GetSmallCaps()) W("\\scaps0");
      if (St.GetAllCaps() && !F.GetAllCaps()) W("\\caps0");
      if (St.GetUnderline() > 0 && F.GetUnderline() == 0) W("\\ulnone");
      if (St.GetSubSuperscript() != qmcssNone && F.GetSubSuperscript() == qmcssNone) W("\\nosupersub");
    }
  }
  if (F.GetBold()) W("\\b");
  if (F.GetItalic()) W("\\i");
  if (F.GetStrikeOut()) W("\\strike");
  if (F.GetHidden()) W("\\v");
  if (F.GetSmallCaps()) W("\\scaps");
  if (F.GetAllCaps()) W("\\caps");
  WProp("cf", ColorIndex(F.GetColor()));
  const int U = F.GetUnderline();
  if (U > 0 && U < QMVChpUnderlineCount) WProp(kUnderlineWord[U]);
  if (U > 0) WProp("ulc", ColorIndex(F.GetULColor()));
  if (F.GetSubSuperscript() == qmcssSubscript) W("\\sub");
  if (F.GetSubSuperscript() == qmcssSuperscript) W("\\super");
  // The run's size, its own or its styles', as it is before the reduction
  // sub- and superscript are drawn with (four fifths).
  const double Size = F.GetSubSuperscript() == qmcssNone ? F.GetSize() : F.GetSize() / 0.8;
  WProp("fs", static_cast<int64_t>(std::nearbyint(Size * 2)));
  WProp("f", FontIndex(F.GetName()));
}

void TQMVWriteRTF::DoCharRun(const TQMVLogPara& APara, int& AIndex) {
  const TQMVCharRun& Run = *APara.GetItems(AIndex);
  const TQMVCharRunType T = Run.Type_();
  if (T == acrtText || T == acrtHyperlink) {
    if (Run.RawText().empty()) return;
    // Each run in a group of its own: its formatting ends with it (a reader
    // such as LibreOffice mis-reads "\\plain\\super" run after run), and it
    // starts from the paragraph's reset formatting.
    W("{");
    DoCHPX(APara.PAPX(), Run.CHPX(), &MasterOf(&Run));
    W(" ");
    WStrUC(Run.RawText());
    W("}");
    return;
  }
  switch (T) {
    case acrtTab:
      W("\\tab");
      break;
    case acrtBreak: {
      const auto B = static_cast<const TQMVCharRunBreak&>(Run).BreakType();
      if (B == acrbtLineBreak) W("\\line");
      if (B == acrbtPageBreak) W("\\page");
      if (B == acrbtColumn) W("\\column");
      break;
    }
    case acrtGraphic:
      if (const TQMVGraphicObj* G = static_cast<const TQMVCharRunGraphic&>(Run).Graphic()) {
        if (G->Type_() == agtPicture)
          DoPicture(*G);
        else
          DoGraphic(*G);  // an inline shape (a text box) is a shape where it stands
      }
      break;
    case acrtPicture:
      DoPictureRun(static_cast<const TQMVCharRunPicture&>(Run));
      break;
    case acrtSimpleField: {
      // The field and every simple-field run of the same instruction that
      // follows it share one field group.
      const auto* F = static_cast<const TQMVCharRunSimpleField&>(Run).SimpField();
      const UString Instr = F ? Trim(F->InstrText()) : UString();
      W("{\\field{\\*\\fldinst {");
      WStrUC(Instr);
      W("}}{\\fldrslt ");
      for (;;) {
        const TQMVCharRun& R = *APara.GetItems(AIndex);
        W("{");
        DoCHPX(APara.PAPX(), R.CHPX(), &MasterOf(&R));
        W(" ");
        WStrUC(R.RawText());
        W("}");
        if (AIndex + 1 >= APara.Count()) break;
        const TQMVCharRun* N = APara.GetItems(AIndex + 1);
        if (N->Type_() != acrtSimpleField) break;
        const auto* NF = static_cast<const TQMVCharRunSimpleField*>(N)->SimpField();
        if ((NF ? Trim(NF->InstrText()) : UString()) != Instr) break;
        ++AIndex;
      }
      W("}}");
      break;
    }
    case acrtLinked: {
      auto& L = const_cast<TQMVCharRunLinked&>(static_cast<const TQMVCharRunLinked&>(Run));
      if (L.LinkedType() == acrltComment) {
        DoComment(L);
        break;
      }
      if (L.LinkedType() != acrltBookmark) break;
      const TQMVBookmark* B = L.GetFirst()->AsBookmark();
      if (!B) break;
      if (!L.LinkedPrev()) {
        W("{\\*\\bkmkstart ");
        WStrUC(B->Name());
        W("}");
      }
      if (!L.LinkedNext()) {
        W("{\\*\\bkmkend ");
        WStrUC(B->Name());
        W("}");
      }
      break;
    }
    case acrtFootnoteRef:
      DoNote(Run);
      break;
    case acrtFootnote:
      W("{\\super\\chftn}");
      break;
    default:
      break;
  }
}

void TQMVWriteRTF::DoComment(TQMVCharRunLinked& ARun) {
  const TQMVComment* C = ARun.GetFirst()->AsComment();
  if (!C) return;
  auto [It, New] = FCommentIds.emplace(C, static_cast<int>(FCommentIds.size()) + 1);
  const std::string Id = std::to_string(It->second);
  if (!ARun.LinkedPrev()) W("{\\*\\atrfstart " + Id + "}");
  if (ARun.LinkedNext()) return;
  W("{\\*\\atrfend " + Id + "}{\\*\\atnid ");
  WStrUC(C->Initials());
  W("}{\\*\\atnauthor ");
  WStrUC(C->Author());
  W("}\\chatn{\\*\\annotation{\\*\\atnref " + Id + "}");
  for (int I = 0; I < C->Text().Count(); ++I) {
    if (I > 0) W("\\par ");
    WStrUC(C->Text()[I]);
  }
  W("}");
}

void TQMVWriteRTF::DoNote(const TQMVCharRun& ARun) {
  const auto& Ref = static_cast<const TQMVCharRunFootnote&>(ARun);
  const TQMVFootnoteItem* Item = dynamic_cast<const TQMVFootnoteItem*>(Ref.Footnote());
  const bool End = Ref.IsEndnoteRef();
  TQMVLogDocEditor* Area = End ? FDoc->Endnotes() : FDoc->Footnotes();
  W("{\\super\\chftn}{\\footnote");
  if (End) W("\\ftnalt");
  // The note's own mark is written where its mark run stands, after the
  // paragraph's properties (see DoCharRun); a note without paragraphs
  // still gets one.
  if (!Item || !Area) W("{\\super\\chftn}");
  if (Item && Area) {
    // The note's paragraphs: from its mark up to the next note's mark.
    const TQMVLogParas& Ps = Area->Paras();
    bool In = false;
    bool First = true;
    for (int I = 0; I < Ps.Count(); ++I) {
      if (!Ps.IsPara(I)) continue;
      const TQMVLogPara& P = *Ps.GetParas(I);
      const TQMVCharRun* Mark = P.Count() ? P.GetItems(0) : nullptr;
      const bool IsMark = Mark && Mark->Type_() == acrtFootnote;
      if (IsMark) {
        if (In) break;
        In = static_cast<const TQMVCharRunFootnote*>(Mark)->Footnote() == Item;
      }
      if (!In) continue;
      if (!First) W("\\par");
      First = false;
      DoPara(P, 0);
    }
  }
  W("}");
}

// ---------------------------------------------------------------------------
// tables

void TQMVWriteRTF::DoTable(const TQMVTable& ATable, int ALevel) {
  const bool Nested = ALevel > 1;
  for (int R = 0; R < ATable.Count(); ++R) {
    const TQMVTableRow& Row = *ATable.GetRows(R);
    // The row definition: before the cells at the top level, in
    // "\nesttableprops" after them when nested.
    std::string Def;
    {
      std::string Saved;
      Saved.swap(FOut);
      W("\\trowd");
      WPropTwips("trgaph", 5.4);
      if (Row.RawHeight() > 0) WPropTwips("trrh", Row.RawHeight());
      // The table's width as given: a share of the page, points, or none.
      const TQMVTAPX& TP = ATable.TAPX();
      if (TP.GetWidthType() == atwtPercent) {
        W("\\trftsWidth2");
        WProp("trwWidth", static_cast<int64_t>(std::nearbyint(TP.GetWidth() * 5000)));
      } else if (TP.GetWidthType() == atwtPoints && TP.GetWidth() > 0) {
        W("\\trftsWidth3");
        WPropTwips("trwWidth", TP.GetWidth());
      }
      double X = 0;
      for (int C = 0; C < Row.Count(); ++C) {
        const TQMVTableCell& Cell = *Row.Cells(C);
        auto Side = [&](const char* AWord, const TQMVDocPropBorder* ABorder) {
          if (!ABorder || !RtfBorderWord(ABorder->Style)) return;
          WProp(AWord);
          WProp(RtfBorderWord(ABorder->Style));
          WPropTwips("brdrw", ABorder->Width);
          WProp("brdrcf", ColorIndex(ABorder->Color));
        };
        // The borders the cell is drawn with: its own, else its row's, else
        // the table's (outer or inside by where the cell stands).
        Side("clbrdrl", Cell.BorderLeft());
        Side("clbrdrt", Cell.BorderTop());
        Side("clbrdrr", Cell.BorderRight());
        Side("clbrdrb", Cell.BorderBottom());
        if (Cell.MergedRoot()) W("\\clvmgf");
        if (Cell.Merged()) W("\\clvmrg");
        if (Cell.AlignVert() == atcavCenter) W("\\clvertalc");
        if (Cell.AlignVert() == atcavBottom) W("\\clvertalb");
        const int Fill = ColorIndex(Cell.FillColor());
        if (Fill > 0) WProp("clcbpat", Fill);
        // A share of the table is written as the share and, for "\\cellx",
        // as the points it comes to now.
        if (Cell.Props().GetWidthType() == atwtPercent) {
          W("\\clftsWidth2");
          WProp("clwWidth", static_cast<int64_t>(std::nearbyint(Cell.Props().GetWidth() * 5000)));
          X += Cell.CalculatedWidth();
        } else {
          W("\\clftsWidth3");
          WPropTwips("clwWidth", Cell.Props().GetWidth());
          X += Cell.Props().GetWidth();
        }
        WPropTwips("cellx", X);
      }
      Def.swap(FOut);
      FOut.swap(Saved);
    }
    if (!Nested) W(Def);
    for (int C = 0; C < Row.Count(); ++C) {
      const TQMVTableCell& Cell = *Row.Cells(C);
      if (Cell.Paras().Count() == 0 || Cell.Paras().IsTable(Cell.Paras().Count() - 1)) {
        // A cell ends with a paragraph, also after a nested table.
        DoParas(Cell.Paras(), ALevel);
        W("\\pard\\plain\\intbl");
        if (Nested) WProp("itap", ALevel);
      } else {
        DoParas(Cell.Paras(), ALevel);
      }
      W(Nested ? "\\nestcell" : "\\cell");
    }
    if (Nested) {
      W("{\\*\\nesttableprops");
      W(Def);
      W("\\nestrow}");
    } else {
      W("\\row");
    }
  }
  // Text after the table starts with its own paragraph properties.
  W("\\pard");
  if (ALevel > 1) {
    W("\\intbl");
    WProp("itap", ALevel - 1);
  }
}

}  // namespace qmv
