// Paste from and copy to the platform clipboard.
#include <memory>
#include <optional>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVFormatStubs.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/editor/QMVObservers.h"
#include "document/history/QMVRevision.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFramework.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

TQMVClipboard& Clipboard() {
  if (!G_QMVClipboard) throw EQMVError(u"Clipboard is not available");
  return *G_QMVClipboard;
}

// Closes the clipboard however the paste or copy ends.
struct TClipboardOpen {
  TQMVClipboard& C;
  TClipboardOpen(TQMVClipboard& AC, bool AWrite) : C(AC) { AWrite ? C.OpenWrite() : C.OpenRead(); }
  ~TClipboardOpen() { C.Close(); }
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
};

// One paragraph per line of AText, taken literally; lines end at CR LF, CR
// or LF. Every paragraph but the last carries its paragraph mark.
void AppendLines(const UString& AText, TQMVLogParas& AParas) {
  TQMVLogPara* Last = nullptr;
  size_t Start = 0;
  const size_t N = AText.size();
  for (;;) {
    size_t End = Start;
    while (End < N && AText[End] != u'\r' && AText[End] != u'\n') ++End;
    if (Last) Last->SetPilcrow(true);
    Last = AParas.AppendPara();
    if (End > Start) Last->AppendPlainText(nullptr, AText.substr(Start, End - Start));
    if (End >= N) break;
    if (AText[End] == u'\r' && End + 1 < N && AText[End + 1] == u'\n') ++End;
    Start = End + 1;
  }
}

bool HasLineBreak(const UString& S) { return S.find_first_of(u"\r\n") != UString::npos; }

bool IsNotAvailable(const EQMVError& E) {
  const UString M = E.Message();
  return M == QMVNoRTFImportMessage || M == QMVNoHTMLImportMessage || M == QMVNoRTFExportMessage;
}

// An id no marker run of AParas carries yet, from AFrom on.
int32_t FreeMarkerId(const TQMVLogParas& AParas, int32_t AFrom) {
  TQMVLogPara* P = nullptr;
  TQMVCharRun* R = nullptr;
  int32_t Id = AFrom;
  while (AParas.FindMarker(0, Id, P, R)) ++Id;
  return Id;
}

// Removes the two marker runs of a move-paste from AParas on every path,
// wherever they are found.
struct TMarkerCleanup {
  TQMVLogParas& Paras;
  int32_t Id1, Id2;
  ~TMarkerCleanup() {
    for (int32_t Id : {Id1, Id2}) {
      TQMVLogPara* P = nullptr;
      TQMVCharRun* R = nullptr;
      if (Paras.FindMarker(0, Id, P, R)) P->Runs().Detach(R->Index());
    }
  }
};

}  // namespace

// The detached list goes in at the caret; the caret ends behind the pasted
// content, wherever its tables and breaks leave that.
void TQMVDocCommands::PasteParas(TQMVLogParas& AParas) {
  if (AParas.Empty()) return;
  if (FDoc.Paras().Empty()) FDoc.AppendPara();
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!C.Para()) PlaceCaretAt(FDoc.Paras().First(), 1);
  C.MakeValid();
  TQMVLogPara* P = C.Para();
  TQMVLogParas& List = *P->Paras();
  const int32_t Index = P->Index();
  const int32_t Tail = P->EndOfParaPos() - C.CharPos();  // characters behind the caret
  const int32_t CountBefore = List.Count();
  const TQMVLogPos Start(C);
  // Where protection keeps a break out, pasted paragraphs cannot go either:
  // put in anyway, their pieces landed apart, around the text they missed.
  if (AParas.Count() > 1 && !List.CanSplitAt(Start)) return;
  List.Insert(TQMVLogPos(C), AParas);
  // The text behind the caret now ends the last paragraph the paste touched.
  const int32_t TailIndex = Index + (List.Count() - CountBefore);
  if (TailIndex >= 0 && TailIndex < List.Count() && List.IsPara(TailIndex)) {
    TQMVLogPara* T = List.GetParas(TailIndex);
    PlaceCaretAt(T, T->EndOfParaPos() - Tail);
  } else {
    PlaceCaretAt(List.Last(), List.Last() ? List.Last()->EndOfParaPos() : 1);
  }
  // The insertion may put new paragraphs in front of the caret's one: the
  // pasted content starts at the caret's index and character position (a
  // table first has no such position).
  const TQMVLogPos From(List.IsPara(Index) ? List.GetParas(Index) : nullptr, Start.CharPos());
  if (From.Para()) From.Para()->CombineCharRuns();
  if (OnInsertText) OnInsertText(From);
  SetDirty();
}

void TQMVDocCommands::DoClipboardPaste(TQMVClipboardFormat AFormat) {
  TQMVClipboard& Clip = Clipboard();
  const TQMVHasClipboardFormat Has = Clip.Formats();
  TClipboardOpen Open(Clip, false);
  // Automatic choice: the richest format present; a rich format whose reader
  // is not available yet gives way to the next one present.
  static constexpr TQMVClipboardFormat kOrder[] = {acfRTF, acfHTML, acfText, acfAnsiText, acfBitmap, acfMetafile};
  const bool Automatic = AFormat == acfNone;
  for (TQMVClipboardFormat F : kOrder) {
    if (!Automatic && F != AFormat) continue;
    if (Automatic && !Has.Fmts[F]) continue;
    if (F == acfBitmap || F == acfMetafile) {
      std::unique_ptr<TStream> S = F == acfBitmap ? Clip.GetAsStreamBMP() : Clip.GetAsStreamWMF();
      if (S && CmdInsert(qmcInsertImageAtCaret, S.get())) FDoc.CaretPos().MovePosNext();
      break;
    }
    TQMVLogParas Paras(&FDoc, FDoc.ParaManager());
    // The pasted text is read into a list of its own with enforcement off:
    // under enforcement every new run starts read-only and refused the text
    // it was given, so a paste into an editable range put nothing in. The
    // runs go in writable; where they may go is decided below as for typing.
    struct TReadUnprotected {
      TQMVDOP* DOP;
      bool Was;
      explicit TReadUnprotected(TQMVDOP* A) : DOP(A), Was(A && A->GetProtection().GetEnforcement()) {
        if (Was) DOP->GetProtection().SetEnforcement(false);
      }
      ~TReadUnprotected() {
        if (Was) DOP->GetProtection().SetEnforcement(true);
      }
    };
    std::optional<TReadUnprotected> Unprotected(std::in_place, FDoc.DOP());
    if (F == acfRTF || F == acfHTML) {
      std::unique_ptr<TStream> S = F == acfRTF ? Clip.GetAsStreamRTF() : Clip.GetAsStreamHTML();
      if (!S) {
        if (Automatic) continue;
        break;
      }
      try {
        if (F == acfRTF)
          TQMVReadRTFEntry(FDoc).LoadFromStream(*S, &Paras, false);
        else
          TQMVReadHTMLEntry(FDoc).LoadFromStream(*S, &Paras, false);
      } catch (const EQMVError& E) {
        if (Automatic && IsNotAvailable(E)) continue;
        throw;
      }
    } else {
      // Text is taken literally, one paragraph per line.
      const UString Text = Clip.GetAsText();
      if (Text.empty()) break;
      AppendLines(Text, Paras);
    }
    // By index: a paragraph's Next walks on into the document's own text.
    if (Unprotected->Was)
      for (int I = 0; I < Paras.Count(); ++I)
        if (Paras.IsPara(I))
          for (int K = 0; K < Paras.GetParas(I)->Runs().Count(); ++K)
            Paras.GetParas(I)->Runs().GetItems(K)->SetReadOnly(false);
    Unprotected.reset();
    if (HasSelection()) CmdDelete(qmcDelSelection);
    TQMVRevision& Rev = FDoc.Revision();
    if (Rev.TrackChanges()) FDoc.Observers().DropStale(FDoc.Paras());
    if (!Rev.TrackChanges()) {
      PasteParas(Paras);
    } else if (TQMVObserver* Obs = FDoc.Observers().Last();
               Obs && Clip.IsInternal() && Obs->IsRevision(artDelete) && Obs->GetPlainText() == Paras.GetPlainText()) {
      PasteMove(Paras, *Obs);
    } else {
      const auto Rec = Rev.Add(FDoc.Author(), artInsert);
      Paras.ApplyRevision(*Rec);
      PasteParas(Paras);
    }
    break;
  }
  SetRepaint();
}

// A tracked paste of the text the last tracked deletion marked: the deleted
// range becomes the moved-from range and the pasted text the moved-to range.
void TQMVDocCommands::PasteMove(TQMVLogParas& AParas, TQMVObserver& AObserver) {
  TQMVRevision& Rev = FDoc.Revision();
  const auto Rec = Rev.Add(FDoc.Author(), artMoveFrom);
  AObserver.ChangeRevision(*Rec);
  AObserver.MakeMoveRevision();
  FDoc.Observers().Clear();
  Rec->SetRevType(artMoveTo);
  AParas.ApplyRevision(*Rec);
  if (FDoc.Paras().Empty()) FDoc.AppendPara();
  if (!FDoc.CaretPos().Para()) PlaceCaretAt(FDoc.Paras().First(), 1);
  // Marker runs find the pasted text again; their ids are fresh, so no
  // marker already in the document is taken for them, and they go on every path.
  TQMVLogParas& List = *FDoc.CaretPos().Para()->Paras();
  TQMVLogParas& Root = *List.RootParas();
  const int32_t Id1 = FreeMarkerId(Root, 10000);
  int32_t Id2 = FreeMarkerId(Root, Id1 + 1);
  TMarkerCleanup Cleanup{Root, Id1, Id2};
  TQMVLogPara* FirstP = AParas._FirstPara();
  TQMVLogPara* LastP = AParas._LastPara();
  if (!FirstP || !LastP) return;
  FirstP->Runs().InsertMarker(0, Id1);
  LastP->Runs().AddMarker(Id2);
  PasteParas(AParas);
  TQMVLogPara *P1 = nullptr, *P2 = nullptr;
  TQMVCharRun *M1 = nullptr, *M2 = nullptr;
  if (!Root.FindMarker(0, Id1, P1, M1) || !Root.FindMarker(0, Id2, P2, M2))
    throw EQMVError(u"Error applying revision");
  TQMVCharRunLinked* Start = P1->Runs().InsertLinked(P1, M1->Index());
  Start->AddRevision(Rec->Clone());
  TQMVCharRunLinked* End = Start->InsertNext(P2->Runs(), M2->Index() + 1, P2);
  End->AddRevision(Rec->Clone());
  // The caret goes where the end marker stood.
  const int32_t EndAt = M2->StartPos() - (P1 == P2 ? M1->Len() : 0);
  // The later marker first: detaching the first one in the same paragraph
  // would leave the second's index one too high (it named the run after it).
  P2->Runs().Detach(M2->Index());
  P1->Runs().Detach(M1->Index());
  P1->CombineCharRuns();
  if (P2 != P1) P2->CombineCharRuns();
  P1->Runs().Reindex();
  if (P2 != P1) P2->Runs().Reindex();
  PlaceCaretAt(P2, EndAt);
}

void TQMVDocCommands::CmdClipboard(TQMVCommand ACmd, TQMVClipboardFormat AFormat) {
  const TRangeEdit Follow(*this);
  // Cut and paste change the text: refused where it is protected.
  if (ACmd != qmcClipboardCopy && !EditableHere()) return;
  switch (ACmd) {
    case qmcClipboardCopy: {
      if (!HasSelection()) return;
      const TQMVLogPos P1 = SelFirst(), P2 = SelLast();
      TQMVLogSelection Sel;
      Sel.Assign(P1.Para(), P1.CharPos(), P2.Para(), P2.CharPos());
      if (Sel.IsEmpty()) return;
      TMemoryStream Rtf;
      bool HaveRtf = true;
      try {
        TQMVWriteRTFEntry(FDoc).SaveToStream(Rtf, &Sel);
      } catch (const EQMVError& E) {
        // Without the RTF writer the text still reaches the clipboard.
        if (!IsNotAvailable(E)) throw;
        HaveRtf = false;
      }
      TQMVClipboard& Clip = Clipboard();
      TClipboardOpen Open(Clip, true);
      if (HaveRtf) {
        Rtf.SetPosition(0);
        Clip.SetAsStreamRTF(Rtf);
      }
      Clip.SetAsText(Sel.GetPlainText());
      break;
    }
    case qmcClipboardCut:
      if (!HasSelection()) return;
      CmdClipboard(qmcClipboardCopy, AFormat);
      CmdDelete(qmcDelSelection);
      SetRepaint();
      break;
    case qmcClipboardPaste: DoClipboardPaste(AFormat); break;
    case qmcClipboardPastePlain: {
      UString Text;
      {
        TQMVClipboard& Clip = Clipboard();
        TClipboardOpen Open(Clip, false);
        Text = Clip.GetAsText();
      }
      if (Text.empty()) return;
      if (!HasLineBreak(Text)) {
        InsertTextUI(Text, false);
      } else {
        // Several lines become paragraphs, never line-end characters in a run.
        if (HasSelection()) CmdDelete(qmcDelSelection);
        TQMVLogParas Paras(&FDoc, FDoc.ParaManager());
        AppendLines(Text, Paras);
        PasteParas(Paras);
      }
      SetRepaint();
      break;
    }
    default: break;
  }
}

}  // namespace qmv
