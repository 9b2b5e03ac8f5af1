// The Format commands and the format queries.
#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/QMVRenderData.h"

namespace qmv {

namespace {

// The value of one of the queried properties in ACHPX (read through to the
// record behind it).
template <class T>
T ChpValue(const TQMVCHPX& L, TQMVChpId AId);

// Underline, sub/superscript and colour are collapsed here to "set or not": a run counts as
// underlined whatever its underline style, and as coloured when its colour differs from
// 0xFF000000. QueryRuns therefore compares two differently underlined runs as equal when asked for
// a bool, and as different when asked for an int32_t.
template <>
bool ChpValue<bool>(const TQMVCHPX& L, TQMVChpId AId) {
  switch (AId) {
    case qmciBold: return L.GetBold();
    case qmciItalic: return L.GetItalic();
    case qmciStrikeThrough: return L.GetStrikeThrough();
    case qmciUnderline: return L.GetUnderline() != qmcuNone;
    case qmciSubSuperscript: return L.GetSubSuperscript() != qmcssNone;
    case qmciColor: return L.GetColor() != 0xFF000000u;
    default: return false;
  }
}

// The unsigned colour is passed on as a signed value with the same bits, so 0xFF000000 arrives as
// -16777216. A caller gets the colour back by casting to uint32_t.
template <>
int32_t ChpValue<int32_t>(const TQMVCHPX& L, TQMVChpId AId) {
  switch (AId) {
    case qmciColor: return static_cast<int32_t>(L.GetColor());
    case qmciUnderline: return L.GetUnderline();
    case qmciSubSuperscript: return L.GetSubSuperscript();
    default: return 0;
  }
}

// Size is the one property with a floating value; any other id gives 0, which a caller cannot tell
// from a real value.
template <>
double ChpValue<double>(const TQMVCHPX& L, TQMVChpId AId) {
  return AId == qmciSize ? L.GetSize() : 0;
}

template <>
UString ChpValue<UString>(const TQMVCHPX& L, TQMVChpId AId) {
  return AId == qmciFontName ? L.GetFontName() : UString();
}

// The same values as the text is drawn: master record, paragraph style,
// then the run's own formatting (a heading's size and boldness come from
// its style, not from the run).
template <class T>
T FontValue(const TQMVFontDataDoc& F, TQMVChpId AId);

// Must keep the same cases and the same tests as ChpValue<bool>. QueryRuns takes some values from
// here and others from the record alone and compares them, so a property handled in only one of
// the two would make equal runs look mixed.
template <>
bool FontValue<bool>(const TQMVFontDataDoc& F, TQMVChpId AId) {
  switch (AId) {
    case qmciBold: return F.GetBold();
    case qmciItalic: return F.GetItalic();
    case qmciStrikeThrough: return F.GetStrikeOut();
    case qmciUnderline: return F.GetUnderline() != qmcuNone;
    case qmciSubSuperscript: return F.GetSubSuperscript() != qmcssNone;
    case qmciColor: return F.GetColor() != 0xFF000000u;
    default: return false;
  }
}

template <>
int32_t FontValue<int32_t>(const TQMVFontDataDoc& F, TQMVChpId AId) {
  switch (AId) {
    case qmciColor: return static_cast<int32_t>(F.GetColor());
    case qmciUnderline: return F.GetUnderline();
    case qmciSubSuperscript: return F.GetSubSuperscript();
    default: return 0;
  }
}

template <>
double FontValue<double>(const TQMVFontDataDoc& F, TQMVChpId AId) {
  return AId == qmciSize ? F.GetSize() : 0;
}

template <>
UString FontValue<UString>(const TQMVFontDataDoc& F, TQMVChpId AId) {
  return AId == qmciFontName ? F.GetName() : UString();
}

// ARun's value in APara as drawn, AOver (the caret's own formatting) on top.
template <class T>
T DrawnValue(const TQMVCharRun& ARun, const TQMVLogPara& APara, const TQMVCHPX* AOver, TQMVChpId AId) {
  // The order matters: the run and its paragraph fill F first, and AOver is applied last so that
  // formatting chosen at the caret wins over what the run already has.
  TQMVFontDataDoc F;
  ARun.SetupFontData(F, APara.PAPX());
  if (AOver) F.Apply(*AOver);
  return FontValue<T>(F, AId);
}

}  // namespace

// Formatting held by the caret itself comes before the paragraph's last record. The result can be
// null, so CmdFormat tests it and falls back to the master record or to "none".
const TQMVCHPX* TQMVDocCommands::CaretCHPX() const {
  const TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!C.Para()) return nullptr;
  if (const TQMVCHPX* L = C.CHPX()) return L;
  return C.Para()->LastCHPX();
}

// The record carries only the properties to be changed. A null AHanging leaves the hanging indent
// out of it altogether, which is different from passing a pointer to 0, which sets it to 0.
void TQMVDocCommands::ApplyIndent(double ALeft, const double* AHanging) {
  TQMVPAPX L(&FDoc.MasterPAP());
  L.AddFloat(qmpiIndentLeft, ALeft);
  if (AHanging) L.AddFloat(qmpiIndentHanging, *AHanging);
  ApplyParaFormatRange(L, true);
  SetDirty();
}

void TQMVDocCommands::CmdFormat(TQMVCommand ACmd) {
  // Protected text keeps its formatting.
  if (!EditableHere()) return;
  // The present formatting is read once, at the caret, before anything is applied. The indent
  // commands compute one absolute value from it, so selected paragraphs that had different left
  // indents all receive the caret paragraph's indent plus or minus the step.
  const TQMVLogPhyPosition& C = FDoc.CaretPos();
  const TQMVCHPX* At = CaretCHPX();
  const TQMVPAPX* ParaAt = C.Para() ? C.Para()->PAPX() : nullptr;
  const double Left = ParaAt ? ParaAt->GetIndentLeft() : 0;
  const double Hanging = ParaAt ? ParaAt->GetIndentHanging() : 0;
  // Runs a list operation on a local selection built from the two ends. If either end has no
  // paragraph, the operation is skipped and the document is not marked dirty.
  auto Selected = [&](auto AOp) {
    TQMVLogSelection Sel;
    const TQMVLogPos P1 = SelFirst(), P2 = SelLast();
    if (!P1.Para() || !P2.Para()) return;
    Sel.Assign(P1.Para(), P1.CharPos(), P2.Para(), P2.CharPos());
    AOp(Sel);
    SetDirty();
  };
  switch (ACmd) {
    case qmcFormatCHPX: {
      TQMVCHPX* Temp = FDoc.Paras().RootData() ? FDoc.Paras().RootData()->GetTempCHPX() : nullptr;
      if (Temp) FormatRange(Temp, SelFirst(), SelLast());
      SetDirty();
      break;
    }
    case qmcFormatBold: ApplyChpxBoolean(qmciBold); break;
    case qmcFormatItalic: ApplyChpxBoolean(qmciItalic); break;
    case qmcFormatUnderline: ApplyChpxBoolean(qmciUnderline); break;
    case qmcFormatStrikeThrough: ApplyChpxBoolean(qmciStrikeThrough); break;
    case qmcFormatSubscript:
    case qmcFormatSuperscript: {
      // Works as a toggle between three states. At a subscript caret, the subscript command gives
      // none, while the superscript command goes straight to superscript without passing through
      // none.
      const int32_t Want = ACmd == qmcFormatSubscript ? qmcssSubscript : qmcssSuperscript;
      const int32_t Now = At ? At->GetSubSuperscript() : qmcssNone;
      ApplyChpxInteger(qmciSubSuperscript, Now == Want ? qmcssNone : Want);
      break;
    }
    case qmcFormatDecFont:
    case qmcFormatIncFont: {
      // The limits test the size before the step, not after it: 72 stays, 71.5 grows to 72.5, 3
      // stays and 3.5 shrinks to 2.5. A size outside the limits can still be stepped back towards
      // them.
      const double Size = At ? At->GetSize() : FDoc.MasterCHP().Size;
      if (ACmd == qmcFormatDecFont && Size > 3) ApplyChpxFloat(qmciSize, Size - 1);
      if (ACmd == qmcFormatIncFont && Size < 72) ApplyChpxFloat(qmciSize, Size + 1);
      break;
    }
    case qmcFormatParaLeft: ApplyPapxInt(qmpiAlignment, qmptaLeft); break;
    case qmcFormatParaCenter: ApplyPapxInt(qmpiAlignment, qmptaCenter); break;
    case qmcFormatParaRight: ApplyPapxInt(qmpiAlignment, qmptaRight); break;
    case qmcFormatParaJustify: ApplyPapxInt(qmpiAlignment, qmptaJustify); break;
    case qmcFormatParaIncIndentLeft: ApplyIndent(Left + QMVIndentStep, nullptr); break;
    // A left indent smaller than one step ends at 0 instead of going negative. At 0 already,
    // nothing is applied and the document is not marked dirty.
    case qmcFormatParaDecIndentLeft:
      if (Left > 0) ApplyIndent(std::max(Left - QMVIndentStep, 0.0), nullptr);
      break;
    // Left and hanging indent grow by the same step, so the difference between them stays as it
    // was. The decrease below takes the step from both but stops each at 0 on its own, so there
    // the difference can change.
    case qmcFormatParaIncIndentHanging: {
      const double H = Hanging + QMVIndentStep;
      ApplyIndent(Left + QMVIndentStep, &H);
      break;
    }
    case qmcFormatParaDecIndentHanging:
      if (Hanging > 0) {
        const double H = std::max(Hanging - QMVIndentStep, 0.0);
        ApplyIndent(std::max(Left - QMVIndentStep, 0.0), &H);
      }
      break;
    case qmcFormatParaBullet: Selected([](TQMVLogSelection& S) { S.MakeBullet(ablsDefault); }); break;
    case qmcFormatParaMultilevelLevelInc:
      Selected([](TQMVLogSelection& S) { S.IncMultilevelListLevel(); });
      break;
    case qmcFormatParaMultilevelLevelDec:
      Selected([](TQMVLogSelection& S) { S.DecMultilevelListLevel(); });
      break;
    case qmcFormatRemoveBulletNumbering:
      Selected([](TQMVLogSelection& S) { S.RemoveBulletNumbering(); });
      break;
    case qmcFormatClearAllChar: {
      // Ctrl+Space: the range (as for the toggles) loses its own character
      // formatting, rather than the key doing nothing.
      TQMVLogPos P1, P2;
      bool IsWord = false;
      // An empty range leaves here, as does the case where ChpxRange finds none; both skip
      // SetDirty but still reach the repaint at the end.
      if (!ChpxRange(P1, P2, IsWord) || !P1.Less(P2)) break;
      // The loop walks paragraph indexes, which only mean something within one list. A range whose
      // ends lie in different lists, such as the body and a table cell, is left alone.
      if (P1.Para()->Paras() != P2.Para()->Paras()) break;
      TQMVLogParas& List = *P1.Para()->Paras();
      for (int32_t I = P1.Para()->Index(); I <= P2.Para()->Index(); ++I) {
        // The list can hold entries that are not paragraphs; these have no runs to clear and are
        // stepped over.
        if (!List.IsPara(I)) continue;
        TQMVLogPara* P = List.GetParas(I);
        // Positions count from 1 and To is exclusive. For a range from position 4 of paragraph 2
        // to position 3 of paragraph 4, the passes cover 4 to the end, then 1 to the end, then 1
        // up to 3.
        const int32_t From = P == P1.Para() ? P1.CharPos() : 1;
        const int32_t To = P == P2.Para() ? P2.CharPos() : P->EndOfParaPos();
        if (From >= To) continue;
        // Both ends are turned into run boundaries first, so that whole runs can be cleared
        // without touching text outside the range. The indexes are read only after both splits,
        // since splitting adds runs and shifts later ones.
        TQMVCharRun* L = P->MakeInsertionPoint(From, false);
        TQMVCharRun* R = P->MakeInsertionPoint(To, true);
        if (!L || !R) continue;
        for (int32_t K = L->Index(); K <= R->Index(); ++K) P->GetItems(K)->SetCHPX(nullptr);
        // Has to wait until the loop is done, because joining runs changes the list the loop is
        // indexing.
        P->CombineCharRuns();
      }
      SetDirty();
      break;
    }
    default: break;  // the value forms
  }
  SetRepaint();
}

// Font size belongs to characters and is finished inside the switch. The other commands only
// choose a paragraph property there and share the code after it, so a new paragraph measure needs
// just one more case.
void TQMVDocCommands::CmdFormat(TQMVCommand ACmd, double AValue) {
  if (!EditableHere()) return;
  TQMVPapId Id;
  switch (ACmd) {
    case qmcFormatFontSize:
      ApplyChpxFloat(qmciSize, AValue);
      SetRepaint();
      return;
    case qmcFormatParaIndentLeft: Id = qmpiIndentLeft; break;
    case qmcFormatParaIndentRight: Id = qmpiIndentRight; break;
    case qmcFormatParaIndentHanging: Id = qmpiIndentHanging; break;
    case qmcFormatParaIndentFirstLine: Id = qmpiIndentFirstLine; break;
    case qmcFormatParaLineSpacing: Id = qmpiLineSpacing; break;
    case qmcFormatParaSpaceBefore: Id = qmpiSpaceBefore; break;
    case qmcFormatParaSpaceAfter: Id = qmpiSpaceAfter; break;
    default: SetRepaint(); return;
  }
  TQMVPAPX L(&FDoc.MasterPAP());
  L.AddFloat(Id, AValue);
  ApplyParaFormatRange(L, true);
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::CmdFormat(TQMVCommand ACmd, int32_t AValue) {
  if (!EditableHere()) return;
  // Same plan as in the form without a value, except that the change is reported through
  // SetOwnDirty.
  auto Selected = [&](auto AOp) {
    TQMVLogSelection Sel;
    const TQMVLogPos P1 = SelFirst(), P2 = SelLast();
    if (!P1.Para() || !P2.Para()) return;
    Sel.Assign(P1.Para(), P1.CharPos(), P2.Para(), P2.CharPos());
    AOp(Sel);
    SetOwnDirty();
  };
  switch (ACmd) {
    case qmcFormatColor: ApplyChpxInteger(qmciColor, AValue); break;
    case qmcHighlightColor: ApplyChpxInteger(qmciHighlightColor, AValue); break;
    case qmcFormatUnderline: ApplyChpxInteger(qmciUnderline, AValue); break;
    case qmcFormatSubSuperscript: ApplyChpxInteger(qmciSubSuperscript, AValue); break;
    case qmcFormatParaColor: ApplyPapxInt(qmpiColor, AValue); break;
    case qmcFormatParaBullet:
      // The upper bound is inclusive because ablsNone is itself a valid request: it removes the
      // list. Numbering below is checked against a count, so its bound is exclusive, and anstNone
      // plays the same part. Both checks come before the cast to the enumeration.
      if (AValue < 0 || AValue > ablsNone) break;
      Selected([&](TQMVLogSelection& S) {
        if (AValue == ablsNone)
          S.RemoveBulletNumbering();
        else
          S.MakeBullet(static_cast<TQMVBulletListStyle>(AValue));
      });
      break;
    case qmcFormatParaNumbering:
      if (AValue < 0 || AValue >= QMVNumberingStyleTypeCount) break;
      Selected([&](TQMVLogSelection& S) {
        if (AValue == anstNone)
          S.RemoveBulletNumbering();
        else
          S.MakeNumbering(static_cast<TQMVNumberingStyleType>(AValue));
      });
      break;
    case qmcFormatParaMultilevel:
      // Only these two styles are accepted; any other number is ignored before it can be cast.
      if (AValue != amls_1_a_i && AValue != amls_1_1_1) break;
      Selected([&](TQMVLogSelection& S) { S.MakeMultilevelList(static_cast<TQMVMultilevelListStyle>(AValue), 0); });
      break;
    case qmcFormatParaMultilevelLevel:
      Selected([&](TQMVLogSelection& S) { S.ChangeMultilevelListLevel(AValue); });
      break;
    default: break;
  }
  SetRepaint();
}

void TQMVDocCommands::CmdFormat(TQMVCommand ACmd, const UString& AValue) {
  if (!EditableHere()) return;
  if (ACmd == qmcFormatFontName) ApplyChpxString(qmciFontName, AValue);
  SetRepaint();
}

// --- queries ---

bool TQMVDocCommands::CmdToId(TQMVCommand ACmd) {
  // Besides answering, this stores the property in FIterateCRData, and the bool query reads it
  // back from there straight afterwards. An unknown command resets it to qmciNone, so no id from
  // an earlier query is left behind.
  switch (ACmd) {
    case qmcFormatColor: FIterateCRData.SetPropId(qmciColor); return true;
    case qmcFormatBold: FIterateCRData.SetPropId(qmciBold); return true;
    case qmcFormatItalic: FIterateCRData.SetPropId(qmciItalic); return true;
    case qmcFormatUnderline: FIterateCRData.SetPropId(qmciUnderline); return true;
    case qmcFormatSubSuperscript: FIterateCRData.SetPropId(qmciSubSuperscript); return true;
    case qmcFormatStrikeThrough: FIterateCRData.SetPropId(qmciStrikeThrough); return true;
    default: FIterateCRData.SetPropId(qmciNone); return false;
  }
}

namespace {

// The walk shared by the four queries: the first run's value, and whether
// every later run agrees with it.
template <class T>
bool QueryRuns(TQMVDocCommands& ACmds, TQMVChpId AId, T& AValue) {
  // True means "no disagreement", which includes the case where nothing was read. AValue is then
  // left as it came in, so the caller should initialise it. When the runs differ, the result is
  // false and AValue holds the first run's value.
  TQMVLogDocEditor& D = ACmds.Doc();
  if (!ACmds.HasSelection()) {
    const TQMVLogPhyPosition& C = D.CaretPos();
    if (!C.Para()) return true;
    // The run the typing continues (the one before the caret).
    const TQMVCharRun* R = C.Para()->Runs().FindAbsolute(std::max(C.CharPos() - 1, 1), false);
    // With the caret at position 5 the lookup uses 4; at the paragraph start it is held at 1, so
    // the first run answers there. The caret's own formatting is laid over the run found.
    if (R) {
      AValue = DrawnValue<T>(*R, *C.Para(), C.CHPX(), AId);
      return true;
    }
    // Without a run to draw from, the value comes from a bare record, with the caret's own
    // formatting again taking precedence. Paragraph style plays no part on this path.
    const TQMVCHPX* L = C.CHPX() ? C.CHPX() : C.Para()->LastCHPX();
    if (L) AValue = ChpValue<T>(*L, AId);
    return true;
  }
  TQMVLogSelection Sel;
  Sel.Assign(ACmds.SelFirst().Para(), ACmds.SelFirst().CharPos(), ACmds.SelLast().Para(), ACmds.SelLast().CharPos());
  bool First = true, Result = true;
  T Remembered{};
  const TQMVLogPos Last = ACmds.SelLast();
  Sel.IterateCharRuns([&](TQMVCharRun* R, bool& Continue) {
    // The run that begins where the selection ends holds none of its text.
    const TQMVLogPara* LP = Last.Para();
    // An index alone does not identify the run, as R may belong to another paragraph, so the
    // pointer is compared too. For a selection ending at position 6, a bold run starting at 6
    // stops the walk and does not make the result mixed. The first run is exempt, so that a value
    // is still reported.
    if (R->Index() < LP->Count() && LP->GetItems(R->Index()) == R && R->StartPos() >= Last.CharPos() &&
        !First) {
      Continue = false;
      return;
    }
    // A run whose parent is not owned by a paragraph has no style to draw with, so its own record
    // is used, and without one the type's default. No caret formatting is passed, since it applies
    // only when nothing is selected.
    const TQMVLogPara* P = R->Parent() ? dynamic_cast<const TQMVLogPara*>(R->Parent()->Owner()) : nullptr;
    const TQMVCHPX* L = R->GetValidCHPX();
    const T V = P ? DrawnValue<T>(*R, *P, nullptr, AId) : L ? ChpValue<T>(*L, AId) : T{};
    if (First) {
      Remembered = V;
      First = false;
    } else if (!(V == Remembered)) {
      // One difference settles the answer, so the rest of the selection is not visited.
      Result = false;
      Continue = false;
      return;
    }
    Continue = true;
  });
  if (!First) AValue = Remembered;
  return Result;
}

}  // namespace

// A command that is not a character toggle or colour returns true with AValue unchanged, the same
// answer as a uniform selection. The return value therefore does not show whether the command was
// recognised.
bool TQMVDocCommands::CmdFormatValue(TQMVCommand ACmd, bool& AValue) {
  if (!CmdToId(ACmd)) return true;
  return QueryRuns(*this, FIterateCRData.FPropId, AValue);
}

bool TQMVDocCommands::CmdFormatValue(TQMVCommand ACmd, double& AValue) {
  if (ACmd != qmcFormatFontSize) return true;
  return QueryRuns(*this, qmciSize, AValue);
}

bool TQMVDocCommands::CmdFormatValue(TQMVCommand ACmd, int32_t& AValue) {
  TQMVChpId Id;
  switch (ACmd) {
    case qmcFormatColor: Id = qmciColor; break;
    case qmcFormatUnderline: Id = qmciUnderline; break;
    case qmcFormatSubSuperscript: Id = qmciSubSuperscript; break;
    default: return true;
  }
  return QueryRuns(*this, Id, AValue);
}

bool TQMVDocCommands::CmdFormatValue(TQMVCommand ACmd, UString& AValue) {
  if (ACmd != qmcFormatFontName) return true;
  return QueryRuns(*this, qmciFontName, AValue);
}

}  // namespace qmv
