#pragma once
// A text dump of a document model for the RTF tests: every item of the body
// (tables and their cells recursively), each paragraph with its formatting
// and each run with its kind, text and resolved character formatting, then
// the headers, footers and notes. Two documents with equal dumps hold the
// same text, paragraph and character formatting and tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVTabStops.h"
#include "platform/text/QMVString.h"

namespace wltest {

inline std::string Num(double V) {
  char B[32];
  std::snprintf(B, sizeof B, "%g", V);
  return B;
}

inline std::string Visible(const qmv::UString& S) {
  std::string Out;
  for (char16_t C : S) {
    if (C == u'"') Out += "\\\"";
    else if (C == 13) Out += "\\r";
    else if (C == 10) Out += "\\n";
    else if (C < 32) Out += "\\x" + std::to_string(C);
    else if (C == 0xA0 || C == 0xAD || (C >= 0x2000 && C <= 0x200F) || (C >= 0xE000 && C <= 0xF8FF)) {
      char B[16];
      std::snprintf(B, sizeof B, "<U+%04X>", static_cast<unsigned>(C));
      Out += B;
    } else Out += qmv::ToUtf8(qmv::UString(1, C));
  }
  return Out;
}

// AAuto: the automatic colour shows as black, as it is drawn.
inline std::string BorderText(const char* AName, const qmv::TQMVDocPropBorder* B, bool AAuto = false) {
  if (!B || !B->Assigned()) return "";
  char Buf[128];
  const uint32_t Color = AAuto && (B->Color & 0xFF000000) != 0 ? 0 : B->Color;
  std::snprintf(Buf, sizeof Buf, " %s(%d %g %06X %g)", AName, static_cast<int>(B->Style), B->Width,
                static_cast<unsigned>(Color), B->Space);
  return Buf;
}

// What a dump shows. The defaults show each paragraph's own properties as
// its list holds them; Resolved shows what the paragraph looks like (styles,
// numbering level and defaults applied), as a document from another format
// must be compared after it passed through RTF, which has no styles to
// refer to.
struct TDumpOptions {
  bool Resolved = false;
  // Whether a paragraph mark read from the file shows ("mark").
  bool Marks = true;
};

inline void DumpParas(const qmv::TQMVLogParas& AParas, const std::string& AIndent, std::string& Out,
                      const TDumpOptions& AOpt = {});

inline void DumpTextBox(const qmv::TQMVGraphicObj& G, const std::string& AIndent, std::string& Out,
                        const TDumpOptions& AOpt);

inline void DumpPara(const qmv::TQMVLogPara& P, const std::string& AIndent, std::string& Out,
                     const TDumpOptions& AOpt = {}) {
  using namespace qmv;
  TQMVParaData D;
  P.SetupParaData(D);
  const TQMVPAPX* X = P.PAPX();
  std::string L = AIndent + "para";
  static const char* const kAlign[] = {"left", "center", "right", "justify"};
  if (AOpt.Resolved) {
    L += std::string(" ") + kAlign[std::clamp<int>(D.GetAlignment(), 0, 3)];
    // A list paragraph's indents come from its level; our RTF reader gives
    // every list levels of its own, so they are not compared.
    if (!X->GetNumbering()) {
      if (D.GetIndentLeft() != 0) L += " li " + Num(D.GetIndentLeft());
      if (D.GetIndentFirstLine() != 0) L += " fi " + Num(D.GetIndentFirstLine());
      if (D.GetIndentHanging() != 0) L += " hang " + Num(D.GetIndentHanging());
    }
    if (D.GetIndentRight() != 0) L += " ri " + Num(D.GetIndentRight());
    if (D.GetSpaceBefore() != 0) L += " sb " + Num(D.GetSpaceBefore());
    if (D.GetSpaceAfter() != 0) L += " sa " + Num(D.GetSpaceAfter());
    if (D.GetLineSpacing() != 0) {
      // Single, one and a half and double lines are multiples by other names.
      const int T = D.GetLineSpacingType();
      const bool Named = T == aplstSingle || T == aplst1_5Lines || T == aplstDouble;
      L += " sl " + Num(D.GetLineSpacing()) + "/" + std::to_string(Named ? int(aplstMultiple) : T);
    }
    if ((D.GetColor() & 0xFF000000) == 0 && D.GetColor() != 0xFFFFFF) {
      char B[16];
      std::snprintf(B, sizeof B, " bg %06X", static_cast<unsigned>(D.GetColor()));
      L += B;
    }
    const TQMVDocPropBorders& Bs = D.GetBorders();
    L += BorderText("bl", Bs.GetLeft(), true) + BorderText("bt", Bs.GetTop(), true) +
         BorderText("br", Bs.GetRight(), true) + BorderText("bb", Bs.GetBottom(), true);
  } else {
    L += std::string(" ") + kAlign[X->GetAlignment()];
    if (X->GetIndentLeft() != 0) L += " li " + Num(X->GetIndentLeft());
    if (X->GetIndentRight() != 0) L += " ri " + Num(X->GetIndentRight());
    if (X->GetIndentFirstLine() != 0) L += " fi " + Num(X->GetIndentFirstLine());
    if (X->GetIndentHanging() != 0) L += " hang " + Num(X->GetIndentHanging());
    if (X->GetSpaceBefore() != 0) L += " sb " + Num(X->GetSpaceBefore());
    if (X->GetSpaceAfter() != 0) L += " sa " + Num(X->GetSpaceAfter());
    if (X->Has(qmpiLineSpacing)) L += " sl " + Num(X->GetLineSpacing()) + "/" + std::to_string(X->GetLineSpacingType());
    if (X->GetColor() != 0xFF000000) {
      char B[16];
      std::snprintf(B, sizeof B, " bg %06X", static_cast<unsigned>(X->GetColor()));
      L += B;
    }
    L += BorderText("bl", X->GetBorderLeft()) + BorderText("bt", X->GetBorderTop()) +
         BorderText("br", X->GetBorderRight()) + BorderText("bb", X->GetBorderBottom());
  }
  if (TQMVTabStops* T = X->GetTabStops())
    for (int I = 0; I < T->Count(); ++I)
      L += " tab " + Num(T->GetItems(I)->Position) + "/" + std::to_string(T->GetItems(I)->Alignment) + "/" +
           std::to_string(T->GetItems(I)->Leader);
  if (X->GetNumbering()) {
    // The level by what shows: its number format, depth, label text and
    // start (a bullet's character may be written as another of its font).
    L += " list";
    if (const auto* N = dynamic_cast<const TQMVNumbering*>(X->GetNumbering())) {
      L += "(" + std::to_string(N->GetStyle()) + " " + std::to_string(N->GetLevel());
      if (N->GetStyle() != anstBullet) L += " '" + Visible(N->GetText()) + "' " + std::to_string(N->GetStartVal());
      L += ")";
    }
  }
  if (const TQMVParaFrame* F = P.Frame())
    L += " frame(" + std::to_string(F->HAnchor) + " " + std::to_string(F->VAnchor) + " " + std::to_string(F->X) + " " +
         std::to_string(F->Y) + " " + std::to_string(F->W) + " " + std::to_string(F->Wrap) + ")";
  if (const TQMVParaFrame* F = P.Frame(); F && F->DropCap)
    L += " dropcap(" + std::to_string(F->DropCap) + " " + std::to_string(F->Lines) + ")";
  if (AOpt.Marks && P.Pilcrow()) L += " mark";
  Out += L + "\n";
  struct {
    std::string Prefix, Text, Tail;
    void Flush(std::string& AOut) {
      if (!Prefix.empty()) AOut += Prefix + Text + "\"" + Tail + "\n";
      Prefix.clear();
    }
  } Merge;
  static const char* const kKinds[] = {"text",  "tab",    "break", "graphic", "picture", "hyperlink",
                                       "field", "linked", "note",  "noteref", "fldchar", "instr"};
  for (int R = 0; R < P.Count(); ++R) {
    const TQMVCharRun* Run = P.GetItems(R);
    // An empty text run shows nothing on the page and is not written.
    if (AOpt.Resolved && Run->Type_() == acrtText && Run->RawText().empty()) continue;
    std::string Line = AIndent + "  " + kKinds[Run->Type_()];
    if (Run->Type_() == acrtBreak) Line += " " + std::to_string(static_cast<const TQMVCharRunBreak*>(Run)->BreakType());
    if (Run->Type_() == acrtText || Run->Type_() == acrtHyperlink || Run->Type_() == acrtSimpleField)
      Line += " \"" + Visible(Run->RawText()) + "\"";
    if (Run->Type_() == acrtHyperlink) {
      auto* H = static_cast<const TQMVCharRunHyperlink*>(Run)->Hyperlink();
      if (H) Line += " -> " + ToUtf8(H->Address());
      if (H && !H->Tooltip().empty()) Line += " (tip \"" + Visible(H->Tooltip()) + "\")";
    }
    if (Run->Type_() == acrtSimpleField) {
      auto* F = static_cast<const TQMVCharRunSimpleField*>(Run)->SimpField();
      if (F) Line += " [" + ToUtf8(Trim(F->InstrText())) + " " + std::to_string(F->Type_()) + "]";
    }
    if (Run->Type_() == acrtGraphic) {
      auto* G = static_cast<const TQMVCharRunGraphic*>(Run)->Graphic();
      if (G) Line += " " + Num(G->Width()) + "x" + Num(G->Height());
      if (const auto* GP = dynamic_cast<const TQMVGraphicPicture*>(G); GP && GP->HasCrop())
        Line += " crop " + Num(GP->CropLeft()) + " " + Num(GP->CropTop()) + " " + Num(GP->CropRight()) + " " +
                Num(GP->CropBottom());
    }
    if (Run->Type_() == acrtLinked) {
      auto* K = static_cast<const TQMVCharRunLinked*>(Run);
      Line += " " + std::to_string(K->LinkedType());
      if (K->LinkedType() == acrltBookmark && K->AsBookmark()) Line += " " + ToUtf8(K->AsBookmark()->Name());
    }
    if (Run->Type_() == acrtText || Run->Type_() == acrtHyperlink || Run->Type_() == acrtSimpleField) {
      // The resolved formatting, however the run's own list spells it.
      TQMVFontDataDoc F;
      Run->SetupFontData(F, P.PAPX());
      if (F.GetBold()) Line += " b";
      if (F.GetItalic()) Line += " i";
      if (F.GetStrikeOut()) Line += " strike";
      if (F.GetUnderline() != qmcuNone) Line += " ul" + std::to_string(F.GetUnderline());
      if (F.GetSubSuperscript() != qmcssNone) Line += " ss" + std::to_string(F.GetSubSuperscript());
      if (F.GetColor() != 0 && F.GetColor() != 0xFF000000) {
        char B[16];
        std::snprintf(B, sizeof B, " cf %06X", static_cast<unsigned>(F.GetColor()));
        Line += B;
      }
      // The size with styles, before the sub/superscript reduction (4/5).
      const double Size = F.GetSubSuperscript() == qmcssNone ? F.GetSize() : F.GetSize() / 0.8;
      Line += " " + Num(std::nearbyint(Size * 100) / 100) + "pt " + ToUtf8(F.GetName());
    }
    // Neighbouring text runs that look the same are one stretch of text.
    if (AOpt.Resolved && Run->Type_() == acrtText && !Merge.Prefix.empty()) {
      const size_t Q = Line.rfind('"');
      const std::string Tail = Line.substr(Q + 1);
      if (Tail == Merge.Tail) {
        Merge.Text += Visible(Run->RawText());
        continue;
      }
    }
    Merge.Flush(Out);
    if (AOpt.Resolved && Run->Type_() == acrtText) {
      const size_t Q = Line.rfind('"');
      Merge.Prefix = AIndent + "  text \"";
      Merge.Text = Visible(Run->RawText());
      Merge.Tail = Line.substr(Q + 1);
      continue;
    }
    Out += Line + "\n";
    if (Run->Type_() == acrtGraphic)
      if (auto* G = static_cast<const TQMVCharRunGraphic*>(Run)->Graphic()) DumpTextBox(*G, AIndent + "   ", Out, AOpt);
  }
  Merge.Flush(Out);
  // Floating objects: kind, size, and a text box's paragraphs.
  if (const TQMVGraphicObjList* Gs = P.Graphics())
    for (int I = 0; I < Gs->Count(); ++I) {
      const TQMVGraphicObj* G = Gs->Items(I);
      Out += AIndent + "  float " + std::to_string(G->Type_()) + " " + Num(G->Width()) + "x" + Num(G->Height()) + "\n";
      DumpTextBox(*G, AIndent + "   ", Out, AOpt);
    }
}

inline void DumpTextBox(const qmv::TQMVGraphicObj& G, const std::string& AIndent, std::string& Out,
                        const TDumpOptions& AOpt) {
  const auto* R = dynamic_cast<const qmv::TQMVGraphicRotate*>(&G);
  const qmv::TQMVGrTextBox* B = R ? R->TextBox() : nullptr;
  if (const auto* Doc = B ? static_cast<const qmv::TQMVLogDocEditor*>(B->Owner()) : nullptr) {
    Out += AIndent + "textbox\n";
    DumpParas(Doc->Paras(), AIndent + " ", Out, AOpt);
  }
}

inline void DumpTable(const qmv::TQMVTable& T, const std::string& AIndent, std::string& Out,
                      const TDumpOptions& AOpt) {
  Out += AIndent + "table\n";
  for (int R = 0; R < T.Count(); ++R) {
    const qmv::TQMVTableRow* Row = T.GetRows(R);
    std::string L = AIndent + " row";
    if (Row->RawHeight() > 0) L += " h " + Num(Row->RawHeight());
    Out += L + "\n";
    for (int C = 0; C < Row->Count(); ++C) {
      qmv::TQMVTableCell* Cell = Row->Cells(C);
      std::string CL = AIndent + "  cell w " + Num(Cell->Props().GetWidth());
      if (Cell->FillColor() != 0xFF000000) CL += " fill " + std::to_string(Cell->FillColor());
      Out += CL + "\n";
      DumpParas(Cell->Paras(), AIndent + "   ", Out, AOpt);
    }
  }
}

inline void DumpParas(const qmv::TQMVLogParas& AParas, const std::string& AIndent, std::string& Out,
                      const TDumpOptions& AOpt) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I))
      DumpTable(*static_cast<const qmv::TQMVTable*>(AParas.GetItems(I)), AIndent, Out, AOpt);
    else
      DumpPara(*AParas.GetParas(I), AIndent, Out, AOpt);
  }
}

// The whole document: body, then headers, footers and notes.
inline std::string DumpDoc(const qmv::TQMVLogDocEditor& D, const TDumpOptions& AOpt = {}) {
  std::string Out;
  DumpParas(D.Paras(), "", Out, AOpt);
  auto Sub = [&](const char* AName, qmv::TQMVLogDocEditor* S) {
    if (!S) return;
    Out += std::string("== ") + AName + "\n";
    DumpParas(S->Paras(), "", Out, AOpt);
  };
  Sub("header", D.Headers()->Default_());
  Sub("header first", D.Headers()->First());
  Sub("header even", D.Headers()->Even());
  Sub("footer", D.Footers()->Default_());
  Sub("footer first", D.Footers()->First());
  Sub("footer even", D.Footers()->Even());
  if (D.Footnotes() && D.Footnotes()->Paras().HasText()) Sub("footnotes", D.Footnotes());
  if (D.Endnotes() && D.Endnotes()->Paras().HasText()) Sub("endnotes", D.Endnotes());
  return Out;
}

}  // namespace wltest
