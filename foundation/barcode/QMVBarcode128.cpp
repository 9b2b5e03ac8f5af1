// Code 128 over sets A, B and C, and its GS1-128 (EAN-128) forms with a
// leading FNC1 (ISO/IEC 15417).
#include <string>

#include "foundation/barcode/QMVBarcode.h"
#include "foundation/barcode/QMVBarcodeEncode.h"

namespace qmv {

namespace {

// Bar and space widths of the symbol values 0 to 105 (103-105 are the starts).
const char* const kCode128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
const char* const kStop = "2331112";
constexpr int kFNC1 = 102;

bool StartsWithMarker(UStringView text, size_t i) { return text.substr(i, barcode::kFNC1Marker.size()) == barcode::kFNC1Marker; }

}  // namespace

UString TQMVBarcode::Code_128() {
  const bool ean = FType == abctEAN128A || FType == abctEAN128B || FType == abctEAN128C;
  const bool setC = FType == abct128C || FType == abctEAN128C;
  // Set A has blank to '_' only; set B blank to '~'. GS1-128 over set A is set A too.
  const bool setA = FType == abct128A || FType == abctEAN128A;
  const int start = setC ? 105 : (setA ? 103 : 104);

  // The caller's Text is never changed: the GS1 check digit goes into the
  // working copy, which is also the printed text.
  UString data = FText;
  std::string widths = kCode128[start];
  long long sum = start;
  long long weight = 1;
  auto emit = [&](int value) {
    widths += kCode128[value];
    sum += value * weight++;
  };

  if (ean) {
    emit(kFNC1);
    if (FCheckSum && FCheckSumMethod == csmModulo10) {
      UString digits = data;
      for (size_t p; (p = digits.find(barcode::kFNC1Marker)) != UString::npos;)
        digits.erase(p, barcode::kFNC1Marker.size());
      // The GS1 check digit is defined over digits only.
      if (!barcode::AllDigits(digits)) return Fail();
      data += barcode::Modulo10Digit(digits);
    }
  }

  if (setC) {
    // Padding with a leading '0' would change the data (and a GS1 application
    // identifier): an odd digit count cannot be carried by set C alone.
    if (data.size() % 2 == 1) return Fail();
    for (size_t i = 0; i < data.size();) {
      if (StartsWithMarker(data, i)) {
        emit(kFNC1);
        i += barcode::kFNC1Marker.size();
      } else if (i + 1 < data.size() && barcode::IsDigit(data[i]) && barcode::IsDigit(data[i + 1])) {
        emit(barcode::DigitOf(data[i]) * 10 + barcode::DigitOf(data[i + 1]));
        i += 2;
      } else {
        return Fail();  // not a digit pair: set C cannot carry it
      }
    }
  } else {
    const char16_t last = setA ? u'_' : u'~';
    for (size_t i = 0; i < data.size();) {
      if (StartsWithMarker(data, i)) {
        emit(kFNC1);
        i += barcode::kFNC1Marker.size();
      } else if (data[i] >= u' ' && data[i] <= last) {
        emit(data[i] - u' ');
        ++i;
      } else {
        return Fail();  // the set lacks this character
      }
    }
  }
  widths += kCode128[sum % 103];
  widths += kStop;
  FTextCS = data;
  return barcode::WidthsToModules(widths);
}

}  // namespace qmv
