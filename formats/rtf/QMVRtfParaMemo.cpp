// The RTF reader's memo of paragraph openings. Writers open every paragraph
// with the same run of control words ("\pard\plain \s0\ql\sb0\sa283 ..." up
// to the first text or group), and reading one costs as much as the
// paragraph's text. A run that only sets the paragraph and character state is
// read once; the next time its bytes come, the state it left is given again.
#include <algorithm>
#include <cstring>

#include "formats/rtf/QMVReadRTF.h"

namespace qmv {

namespace {

bool IsAsciiLetter(uint8_t C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsAsciiDigit(uint8_t C) { return C >= '0' && C <= '9'; }

// Bounds on the memo: openings kept (each "\\pard" may compare them all),
// and bytes of one opening.
constexpr size_t kMaxOpenings = 64;
constexpr size_t kMaxOpeningBytes = 2048;

}  // namespace

size_t TQMVReadRTF::OpeningEnd(size_t AStart) const {
  // Control words as the scanner reads them (letters, an optional "-" and
  // digits, one delimiting space), with line ends between them; the run ends
  // before anything else, and before a word the scanner would refuse.
  // Looks no further than kMaxOpeningBytes: a longer run is no opening,
  // and each "\\pard" in it must not scan the rest again.
  const char* const Data = FInput.data();
  const size_t Size = std::min(FInput.size(), AStart + kMaxOpeningBytes + 1);
  size_t End = AStart;
  size_t Pos = AStart;
  for (;;) {
    while (Pos < Size && (Data[Pos] == '\r' || Data[Pos] == '\n')) ++Pos;
    if (Pos + 1 >= Size || Data[Pos] != '\\' || !IsAsciiLetter(static_cast<uint8_t>(Data[Pos + 1]))) return End;
    size_t P = Pos + 1;
    while (P < Size && IsAsciiLetter(static_cast<uint8_t>(Data[P]))) ++P;
    if (P - Pos - 1 > static_cast<size_t>(QMVRtfMaxKeywordLength)) return End;
    if (P < Size && Data[P] == '-') {
      ++P;
      if (P >= Size) return End;
    }
    const size_t Digits = P;
    while (P < Size && IsAsciiDigit(static_cast<uint8_t>(Data[P]))) ++P;
    if (P - Digits > static_cast<size_t>(QMVRtfMaxNumberDigits)) return End;
    if (P < Size && Data[P] == ' ') ++P;
    // A word cut by the look-ahead's end may go on: the run counts as too long.
    if (P >= Size && Size < FInput.size()) return AStart + kMaxOpeningBytes + 1;
    Pos = End = P;
  }
}

bool TQMVReadRTF::OpeningAt(size_t AStart, const std::string& AKey) const {
  // The bytes are the opening's and its last word ends where it ended (no
  // more letters, digits, sign or delimiter here). Words that follow are
  // read as usual after it.
  if (FInput.size() - AStart < AKey.size() || std::memcmp(FInput.data() + AStart, AKey.data(), AKey.size()) != 0)
    return false;
  const size_t Pos = AStart + AKey.size();
  if (AKey.back() == ' ' || Pos >= FInput.size()) return true;
  const uint8_t C = static_cast<uint8_t>(FInput[Pos]);
  return !(IsAsciiLetter(C) || IsAsciiDigit(C) || C == '-' || C == ' ');
}

bool TQMVReadRTF::TryOpening() {
  // Called at the "\" of "\pard" (FPos just past it), where the state takes
  // body text and nothing is pending that a word would change. Openings are
  // few; the one found last is tried first.
  const size_t Start = FPos - 1;
  if (Start < FNoOpeningBefore) return false;
  size_t Found = FOpenings.size();
  if (FLastOpening < FOpenings.size() && OpeningAt(Start, FOpenings[FLastOpening].Key)) {
    Found = FLastOpening;
  } else {
    for (size_t I = 0; I < FOpenings.size(); ++I)
      if (I != FLastOpening && OpeningAt(Start, FOpenings[I].Key)) {
        Found = I;
        break;
      }
  }
  if (Found == FOpenings.size()) {
    if (FOpenings.size() < kMaxOpenings) {
      const size_t End = OpeningEnd(Start);
      if (End > Start && End - Start <= kMaxOpeningBytes) {
        FRec = TOpeningRecord();
        FRec.On = true;
        FRec.Start = Start;
        FRec.End = End;
      } else if (End > Start) {
        // A run of words too long for an opening: the "\\pard" words in its
        // next bytes are read as they come, not scanned ahead again each.
        FNoOpeningBefore = Start + kMaxOpeningBytes;
      }
    }
    return false;
  }
  FLastOpening = Found;
  // Given again as the words would: pending text goes with the state
  // before, then the states are changed in the group's way.
  const TOpening& O = FOpenings[Found];
  AddText();
  // A state that still is this opening's (the paragraph before began so, and
  // its groups gave back what they changed) is left as it is.
  if (FPapOpening != O.Id) {
    PapW().Assign(*O.Pap);
    FPapOpening = O.Id;
  }
  if (O.Chp && FChpOpening != O.Id) {
    ChpW().Assign(*O.Chp);
    FChpOpening = O.Id;
  }
  for (int32_t I = 0; I < O.Pards; ++I) SetAutoNumbering(anstNone);
  FInheritPara = false;
  DropCurrBorder(false);
  lParam = O.LastParam;
  FLastHasParam = O.LastHasParam;
  FPos = Start + O.Key.size();
  return true;
}

void TQMVReadRTF::EndOpeningRecord() {
  const bool Keep = FRec.Ok && FPos == FRec.End && FRec.Pards > 0;
  FRec.On = false;
  if (!Keep) return;
  TOpening O;
  O.Pap = std::make_unique<TRtfPAP>(FPAP->GetPAP(), FColorTable.get());
  O.Pap->Assign(*FPAP);
  if (FRec.SawPlain) {
    auto Chp = std::make_shared<TRtfCHP>(FCHP->GetCHP(), FColorTable.get(), FFontTable.get());
    Chp->Assign(*FCHP);
    O.Chp = std::move(Chp);
  }
  O.Pards = FRec.Pards;
  O.LastParam = lParam;
  O.LastHasParam = FLastHasParam;
  O.Key = std::string(FInput.substr(FRec.Start, FRec.End - FRec.Start));
  O.Id = ++FOpeningIds;
  FPapOpening = O.Id;
  if (O.Chp) FChpOpening = O.Id;
  FOpenings.push_back(std::move(O));
}

std::shared_ptr<const TRtfCHP> TQMVReadRTF::OpeningChp(uint64_t AId) const {
  if (FLastOpening < FOpenings.size() && FOpenings[FLastOpening].Id == AId) return FOpenings[FLastOpening].Chp;
  for (const TOpening& O : FOpenings)
    if (O.Id == AId) return O.Chp;
  return nullptr;
}

void TQMVReadRTF::ForgetOpenings() {
  FOpenings.clear();
  FRec.Ok = false;
}

}  // namespace qmv
