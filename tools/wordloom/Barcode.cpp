// wordloom barcode NAME DATA OUT.png: paints a linear barcode through a
// barcode object into its canvas and saves the canvas as PNG, large enough
// for a phone or a hand scanner: whole pixels per narrow width, a quiet zone
// on either side.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/io/QMVOutputFile.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

constexpr int kQuietUnits = 12;  // EAN/UPC ask for 11 modules on the left, the others for 10
constexpr int kHeight = 120;     // pixels

int RunBarcode(const std::vector<std::string>& args) {
  if (args.size() != 3) return UsageError("barcode needs NAME, DATA and OUT.png");
  const qmv::TQMVBarcodeType type = qmv::QMVBarcodeTypeByName(qmv::U8(args[0]));
  if (type == qmv::abctUnknown) return UsageError("unknown barcode type '" + args[0] + "'");
  if (type == qmv::abctQR) return UsageError("QR is not a linear barcode");
  qmv::UString data = qmv::U8(args[1]);
  // EAN and UPC numbers are usually quoted with their check digit: accept it
  // when it is right (the encoder adds it again), refuse it when it is wrong.
  const size_t bare = type == qmv::abctEAN13 ? 12 : type == qmv::abctEAN8 ? 7 : type == qmv::abctUPC_A ? 11 : 0;
  if (bare > 0 && data.size() == bare + 1 &&
      std::all_of(data.begin(), data.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    qmv::TQMVBarcode probe;
    probe.SetType_(type);
    probe.SetText(data.substr(0, bare));
    probe.MakeData();
    const qmv::UString withCheck = probe.GetTextCS();
    const char16_t check = withCheck.size() == bare + 1 ? withCheck.back() : u'?';
    if (data.back() != check) {
      std::fprintf(stderr, "wordloom barcode: '%s' has the check digit %c, expected %c\n", args[1].c_str(),
                   static_cast<char>(data.back()), static_cast<char>(check));
      return 1;
    }
    data.pop_back();
  }

  // The symbol's width in narrow widths decides the image size.
  qmv::TQMVBarcode encoder;
  encoder.SetType_(type);
  encoder.SetText(data);
  const qmv::UString modules = encoder.MakeData();
  if (!encoder.Valid()) {
    std::fprintf(stderr, "wordloom barcode: '%s' cannot be encoded as %s\n", args[1].c_str(), args[0].c_str());
    return 1;
  }
  std::vector<int32_t> lines;
  encoder.DoLines(modules, lines);
  const int units = static_cast<int>(lines.size()) - 1 + 2 * kQuietUnits;
  // Three pixels a narrow width, two when that is too wide; never fewer.
  int per = 3;
  if (units * per > qmv::QMVBarcodeMaxCanvasSide) per = 2;
  if (units * per > qmv::QMVBarcodeMaxCanvasSide) {
    std::fprintf(stderr, "wordloom barcode: '%s' is too long for a barcode image\n", args[1].c_str());
    return 1;
  }

  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TQMVPictures store;
  qmv::TQMVGraphicBarcode barcode(store.AddCanvas(u"Barcode1", 1, 1), type);
  barcode.SetText(data);
  barcode.SetWidth(units * per);  // one pixel per point
  barcode.SetHeight(kHeight);
  if (!barcode.PaintCanvas(1.0, kQuietUnits)) {
    std::fprintf(stderr, "wordloom barcode: '%s' cannot be encoded as %s\n", args[1].c_str(), args[0].c_str());
    return 1;
  }
  qmv::TMemoryStream png;
  barcode.Canvas()->Bitmap().SaveToStream(png, qmv::aptPNG);

  qmv::QMVWriteFileAtomically(args[2], png.Bytes());
  std::printf("%s: %d x %d pixels, %d pixels a module, text %s\n", args[2].c_str(), units * per, kHeight, per,
              qmv::ToUtf8(encoder.GetTextCS()).c_str());
  return 0;
}

const RegisterCommand kBarcode{{"barcode", "draw a linear barcode into a PNG image",
                                "Usage: wordloom barcode NAME DATA OUT.png   (NAME: EAN13, Code39, Code128B, UPC_A, ...)\n"
                                "EAN13, EAN8 and UPC_A take their digits with or without the check digit;\n"
                                "a check digit given must be right.\n"
                                "Exit code 0 when written, 1 when the data cannot be encoded.",
                                RunBarcode}};

}  // namespace
}  // namespace wordloom
