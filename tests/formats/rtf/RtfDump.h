#pragma once
// A text dump of a document model for the RTF tests: every item of the body
// (tables and their cells recursively), each paragraph with its formatting
// and each run with its kind, text and resolved character formatting, then
// the headers, footers and notes. Two documents with equal dumps hold the
// same text, paragraph and character formatting and tables.
#include <cstdio>
#include <string>

#include "document/QMVCharRun.h"
#include "document/QMVLogEditor.h"
#include "document/QMVLogPara.h"
#include "document/QMVLogParas.h"
#include "document/QMVTable.h"
#include "foundation/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVParaProps.h"
#include "foundation/QMVTabStops.h"
#include "platform/QMVString.h"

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

inline std::string BorderText(const char* AName, const qmv::TQMVDocPropBorder* B) {
  if (!B || !B->Assigned()) return "";
  char Buf[128];
  std::snprintf(Buf, sizeof Buf, " %s(%d %g %06X %g)", AName, static_cast<int>(B->Style), B->Width,
                static_cast<unsigned>(B->Color), B->Space);
  return Buf;
}

inline void DumpParas(const qmv::TQMVLogParas& AParas, const std::string& AIndent, std::string& Out);

inline void DumpPara(const qmv::TQMVLogPara& P, const std::string& AIndent, std::string& Out) {
  using namespace qmv;
  TQMVParaData D;
  P.SetupParaData(D);
  const TQMVPAPX* X = P.PAPX();
  std::string L = AIndent + "para";
  static const char* const kAlign[] = {"left", "center", "right", "justify"};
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
  if (TQMVTabStops* T = X->GetTabStops())
    for (int I = 0; I < T->Count(); ++I)
      L += " tab " + Num(T->GetItems(I)->Position) + "/" + std::to_string(T->GetItems(I)->Alignment) + "/" +
           std::to_string(T->GetItems(I)->Leader);
  if (X->GetNumbering()) L += " list";
  if (const TQMVParaFrame* F = P.Frame())
    L += " frame(" + std::to_string(F->HAnchor) + " " + std::to_string(F->VAnchor) + " " + std::to_string(F->X) + " " +
         std::to_string(F->Y) + " " + std::to_string(F->W) + " " + std::to_string(F->Wrap) + ")";
  if (P.Pilcrow()) L += " mark";
  Out += L + "\n";
  static const char* const kKinds[] = {"text",  "tab",    "break", "graphic", "picture", "hyperlink",
                                       "field", "linked", "note",  "noteref", "fldchar", "instr"};
  for (int R = 0; R < P.Count(); ++R) {
    const TQMVCharRun* Run = P.GetItems(R);
    std::string Line = AIndent + "  " + kKinds[Run->Type_()];
    if (Run->Type_() == acrtBreak) Line += " " + std::to_string(static_cast<const TQMVCharRunBreak*>(Run)->BreakType());
    if (Run->Type_() == acrtText || Run->Type_() == acrtHyperlink || Run->Type_() == acrtSimpleField)
      Line += " \"" + Visible(Run->RawText()) + "\"";
    if (Run->Type_() == acrtHyperlink) {
      auto* H = static_cast<const TQMVCharRunHyperlink*>(Run)->Hyperlink();
      if (H) Line += " -> " + ToUtf8(H->Address());
    }
    if (Run->Type_() == acrtSimpleField) {
      auto* F = static_cast<const TQMVCharRunSimpleField*>(Run)->SimpField();
      if (F) Line += " [" + ToUtf8(Trim(F->InstrText())) + " " + std::to_string(F->Type_()) + "]";
    }
    if (Run->Type_() == acrtGraphic) {
      auto* G = static_cast<const TQMVCharRunGraphic*>(Run)->Graphic();
      if (G) Line += " " + Num(G->Width()) + "x" + Num(G->Height());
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
      const TQMVCHPX* C = Run->GetValidCHPX();
      Line += " " + Num(C ? C->GetSize() : F.GetSize()) + "pt " + ToUtf8(F.GetName());
    }
    Out += Line + "\n";
  }
}

inline void DumpTable(const qmv::TQMVTable& T, const std::string& AIndent, std::string& Out) {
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
      DumpParas(Cell->Paras(), AIndent + "   ", Out);
    }
  }
}

inline void DumpParas(const qmv::TQMVLogParas& AParas, const std::string& AIndent, std::string& Out) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I))
      DumpTable(*static_cast<const qmv::TQMVTable*>(AParas.GetItems(I)), AIndent, Out);
    else
      DumpPara(*AParas.GetParas(I), AIndent, Out);
  }
}

// The whole document: body, then headers, footers and notes.
inline std::string DumpDoc(const qmv::TQMVLogDocEditor& D) {
  std::string Out;
  DumpParas(D.Paras(), "", Out);
  auto Sub = [&](const char* AName, qmv::TQMVLogDocEditor* S) {
    if (!S) return;
    Out += std::string("== ") + AName + "\n";
    DumpParas(S->Paras(), "", Out);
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
