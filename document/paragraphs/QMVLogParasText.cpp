// The paragraph list's whole content as plain text, file text and lines, and
// filling the list from those.
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"

namespace qmv {

UString TQMVLogParas::GetPlainText() const {
  // A table gives the text of its cells, so documents with tables have a
  // plain text like any other.
  UString S;
  for (int I = 0; I < Count(); ++I) {
    if (I) S += u"\r\n";
    S += Items(I)->PlainText();
  }
  if (!Empty() && IsPara(Count() - 1) && static_cast<const TQMVLogPara*>(_Last())->Pilcrow()) S += u"\r\n";
  return S;
}

void TQMVLogParas::SetPlainText(const UString& AText) {
  Clear();
  AppendPara()->SetPlainText(AText);
}

UString TQMVLogParas::GetFileText() const {
  UString S;
  for (int I = 0; I < Count(); ++I) S += FileTextOf(I);
  return S;
}

UString TQMVLogParas::FileTextOf(int AIndex) const {
  UString S = Items(AIndex)->FileText();
  const TQMVParaFrame* F = IsPara(AIndex) ? static_cast<const TQMVLogPara*>(Items(AIndex))->Frame() : nullptr;
  if (!(F && F->DropCap > 0 && AIndex + 1 < Count() && IsPara(AIndex + 1))) S += u"\r\n";
  return S;
}

void TQMVLogParas::SetFileText(const UString& AText) {
  Clear();
  UString Pending;
  auto LastPara = [this]() -> TQMVLogPara* {
    if (Empty()) AppendPara();
    return static_cast<TQMVLogPara*>(_Last());
  };
  // Pending text goes to the last paragraph; an empty string only where the
  // paragraph would otherwise be left without runs.
  auto Flush = [&](bool AEnsureRun) {
    TQMVLogPara* P = LastPara();
    if (!Pending.empty() || (AEnsureRun && P->Count() == 0)) P->AppendPlainText(Pending);
    Pending.clear();
  };
  const size_t N = AText.size();
  for (size_t I = 0; I < N; ++I) {
    const char16_t C = AText[I];
    if (C == u'\t') {
      Flush(false);
      LastPara()->AppendTab(1);
    } else if (C == u'\r' || C == u'\n') {
      // CR LF is one line end; a lone CR or a lone LF is one too, so text
      // with any of the three line ends keeps its lines.
      if (C == u'\n' && I > 0 && AText[I - 1] == u'\r') continue;
      Flush(true);
      AppendPara();
    } else if (C >= 32) {
      Pending += C;
    }
  }
  if (!Pending.empty()) Flush(false);
  TQMVLogPara* P = LastPara();
  if (P->Count() == 0) P->AppendPlainText(UString());
}

void TQMVLogParas::GetStrings(TStringList& AStrings) const {
  for (int I = 0; I < Count(); ++I)
    if (IsPara(I)) AStrings.Add(Items(I)->PlainText());
}

void TQMVLogParas::SetStrings(const TStringList& AStrings) {
  Clear();
  AppendStrings(AStrings);
}

bool TQMVLogParas::HasText() const {
  for (int I = 0; I < Count(); ++I) {
    const TQMVLogParaItem* Item = Items(I);
    if (Item->IsTable() || static_cast<const TQMVLogPara*>(Item)->HasText()) return true;
  }
  return false;
}

int32_t TQMVLogParas::TextLength() const {
  int32_t N = 0;
  for (int I = 0; I < Count(); ++I)
    if (IsPara(I)) N += static_cast<const TQMVLogPara*>(Items(I))->TextLength();
  return N;
}

}  // namespace qmv
