// "wordloom dev barcode NAME DATA": shows how the linear barcode encoder reads
// a data text: validity, module string, printed text and pixel columns.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "foundation/barcode/QMVBarcode.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

// Resolves the barcode name, encodes the text into a module string, expands that into pixel
// columns and prints each stage. Type and text are set before MakeData, and DoLines works on the
// string MakeData returned. Data found invalid without an exception is still printed in full, with
// exit code 1.
int RunBarcode(const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError("dev barcode needs NAME and DATA");
  const qmv::TQMVBarcodeType type = qmv::QMVBarcodeTypeByName(qmv::U8(args[0]));
  // Turned away here because type later serves as the index into QMVBarcodeNames.
  if (type == qmv::abctUnknown) return UsageError("unknown barcode type '" + args[0] + "'");
  qmv::TQMVBarcode barcode;
  barcode.SetType_(type);
  barcode.SetText(qmv::U8(args[1]));
  try {
    const qmv::UString modules = barcode.MakeData();
    std::vector<int32_t> lines;
    barcode.DoLines(modules, lines);
    // The last entry of lines is not a column, so the width is one less than the size. lines must
    // hold at least one entry, since size() - 1 is unsigned and would wrap on an empty vector.
    std::printf("type: %s\nvalid: %s\nmodules: %s\ntext: %s\nwidth: %zu\n",
                qmv::ToUtf8(qmv::QMVBarcodeNames[type].Name).c_str(), barcode.Valid() ? "yes" : "no",
                qmv::ToUtf8(modules).c_str(), qmv::ToUtf8(barcode.GetTextCS()).c_str(), lines.size() - 1);
    // One character a pixel column: '#' bar, '+' half-height bar, '.' space.
    std::string columns;
    // Stops before that last entry: lines of 255, 0, 127 and a final entry give "#.+" and width 3.
    // Values other than 255 and 127 show as '.'.
    for (size_t i = 0; i + 1 < lines.size(); ++i) columns.push_back(lines[i] == 255 ? '#' : (lines[i] == 127 ? '+' : '.'));
    std::printf("columns: %s\n", columns.c_str());
    return barcode.Valid() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kBarcode{{"barcode", "encode a linear barcode and show its modules and pixel columns",
                                   "Usage: wordloom dev barcode NAME DATA   (NAME: EAN13, Code39, Code128B, UPC_A, ...)\n"
                                   "Exit code 0 when the data can be encoded, 1 when it cannot.",
                                   RunBarcode}};

}  // namespace
}  // namespace wordloom
