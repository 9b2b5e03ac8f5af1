/*
 * Splits text into list entries in one pass with a single moving position, dropping the blanks
 * around entries.
 */
#include "platform/text/QMVCommaText.h"

namespace qmv {

void SetCommaText(TStringList& AList, UStringView AText) {
  AList.Clear();
  const size_t n = AText.size();
  size_t p = 0;
  auto skipBlank = [&] {
    while (p < n && AText[p] > 0 && AText[p] <= u' ') ++p;
  };
  skipBlank();
  while (p < n) {
    UString item;
    if (AText[p] == u'"') {
      ++p;
      while (p < n) {
        if (AText[p] == u'"') {
          // Inside quotes a doubled quote is one literal quote: "a""b" gives a"b.
          if (p + 1 < n && AText[p + 1] == u'"') {
            item += u'"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += AText[p++];
      }
    } else {
      while (p < n && AText[p] > u' ' && AText[p] != u',') item += AText[p++];
    }
    AList.Add(std::move(item));
    skipBlank();
    // At most one comma is consumed per entry, so a,,b yields an empty middle entry, while a b
    // needs no comma.
    if (p < n && AText[p] == u',') {
      ++p;
      skipBlank();
      if (p == n) AList.Add(UString());  // a trailing comma ends with an empty entry
    }
  }
}

}  // namespace qmv
