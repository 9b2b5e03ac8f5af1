/*
 * Stores a paragraph with a 1-based position in it; a position passed as a number is checked and
 * may raise, while starts and ends taken from runs or paragraphs are written directly.
 */
#include "document/positions/QMVLogPos.h"

#include "document/paragraphs/QMVLogPara.h"
#include "platform/QMVError.h"

namespace qmv {

void TQMVLogPos::SetCharPos(int32_t AValue) {
  if (AValue < 1) throw EQMVError(u"Invalid char pos");
  FCharPos = AValue;
}

void TQMVLogPos::Assign(TQMVLogPara* APara) {
  FPara = APara;
  FCharPos = 1;
}

void TQMVLogPos::Assign(TQMVLogPara* APara, int32_t ACP) {
  if (APara && APara->Type_() != alptPara) throw EQMVError(u"Invalid para type");
  FPara = APara;
  SetCharPos(ACP);
}

void TQMVLogPos::Assign(TQMVLogPara* APara, const TQMVCharRun* ACR) {
  FPara = APara;
  FCharPos = ACR ? ACR->StartPos() : 1;
}

void TQMVLogPos::AssignEnd(TQMVLogPara* APara) {
  FPara = APara;
  FCharPos = APara ? APara->EndOfParaPos() : 1;
}

bool TQMVLogPos::Valid() const { return FPara && FCharPos >= 1 && FCharPos <= FPara->EndOfParaPos(); }

// The 0 lies below each legal position, so without a paragraph no such position tests as being at
// the end.
int32_t TQMVLogPos::EndOfParaPos() const { return FPara ? FPara->EndOfParaPos() : 0; }

}  // namespace qmv
