// Small and all capitals over any surface.
#include "layout/surfaces/QMVCapsText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <functional>

#include "platform/text/QMVIcu.h"

namespace qmv {

namespace {

// Calls AOn for each stretch of AText that is all lower-case letters (true)
// or holds none (false), in order.
void EachStretch(const UString& AText, const std::function<void(const UString&, bool)>& AOn) {
  size_t start = 0, i = 0;
  bool lower = false;
  while (i < AText.size()) {
    const size_t at = i;
    UChar32 c;
    U16_NEXT(AText.data(), i, AText.size(), c);
    const bool l = QMVIcu().islower(c) != 0;
    // The first character only sets the kind, so no empty stretch is reported before it. "Ab1"
    // gives "A" (false), "b" (true) and "1" (false): digits, spaces and punctuation go with the
    // capitals.
    if (at == 0) {
      lower = l;
    } else if (l != lower) {
      AOn(AText.substr(start, at - start), lower);
      start = at;
      lower = l;
    }
  }
  // The loop reports a stretch only when the kind changes, so the last one is still open here;
  // empty text makes no call at all.
  if (start < AText.size()) AOn(AText.substr(start), lower);
}

int32_t Spaces(const UString& S) { return static_cast<int32_t>(std::count(S.begin(), S.end(), u' ')); }

// Runs AWork with AFont reduced to small capitals selected, then selects
// AFont again.
template <typename F>
void Reduced(TQMVGDI& AGDI, const TQMVFontData& AFont, F AWork) {
  TQMVFontData small;
  small.Assign(AFont);
  // A 10 point font gives capitals of 8 points.
  small.SetSize(AFont.GetSize() * QMVSmallCapsScale);
  small.SetSmallCaps(false);
  AGDI.SetFont(small);
  AWork();
  AGDI.SetFont(AFont);
}

}  // namespace

double QMVCapsTextWidth(TQMVGDI& AGDI, const TQMVFontData& f, const UString& AText) {
  // All capitals win over small capitals when the font asks for both.
  if (f.GetAllCaps()) return AGDI.TextWidthF(AnsiUpperCase(AText));
  if (!f.GetSmallCaps()) return AGDI.TextWidthF(AText);
  double w = 0;
  EachStretch(AText, [&](const UString& S, bool ALower) {
    if (ALower)
      Reduced(AGDI, f, [&] { w += AGDI.TextWidthF(AnsiUpperCase(S)); });
    else
      w += AGDI.TextWidthF(S);
  });
  return w;
}

void QMVCapsTextOut(TQMVGDI& AGDI, const TQMVFontData& f, double X, double Y, const UString& AText,
                    double ASpaceExtra) {
  if (f.GetAllCaps()) return AGDI.TextOutF(X, Y, AnsiUpperCase(AText));
  if (!f.GetSmallCaps()) return AGDI.TextOutF(X, Y, AText);
  EachStretch(AText, [&](const UString& S, bool ALower) {
    if (ALower) {
      Reduced(AGDI, f, [&] {
        const UString caps = AnsiUpperCase(S);
        AGDI.TextOutF(X, Y, caps);
        // Measured inside the callback, while the reduced font is still selected; the full size
        // would push the next stretch too far right.
        X += AGDI.TextWidthF(caps);
      });
    } else {
      AGDI.TextOutF(X, Y, S);
      // The measured width leaves out the justification extra, so it is added per space.
      // Lower-case stretches hold no spaces and need none.
      X += AGDI.TextWidthF(S) + Spaces(S) * ASpaceExtra;
    }
  });
}

}  // namespace qmv
