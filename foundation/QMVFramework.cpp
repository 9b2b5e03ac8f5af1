// Class references, hook variables and globals of the platform classes, and
// the non-virtual bitmap operations.
#include "foundation/QMVFramework.h"

#include "foundation/QMVDefTables.h"

#include <filesystem>

namespace qmv {

TQMVGetAvailableFonts QMVGetAvailableFonts = nullptr;
TQMVOpenURL QMVOpenURL = nullptr;
TQMVPathToUrl QMVPathToUrl = nullptr;
TQMVDecodeURL QMVDecodeURL = nullptr;
TQMVScreenPPIX QMVScreenPPIX = nullptr;
TQMVScreenPPIY QMVScreenPPIY = nullptr;
TQMVPrinterPaperSize QMVPrinterPaperSize = nullptr;

TQMVClassFactory G_QMVClassFactory = nullptr;
TQMVPrinter* G_QMVPrinter = nullptr;
TQMVClipboard* G_QMVClipboard = nullptr;

const TQMVClassRef& TQMVBitmap::ClassRef() {
  static const TQMVClassRef ref{u"TQMVBitmap"};
  return ref;
}
const TQMVClassRef& TQMVMetafile::ClassRef() {
  static const TQMVClassRef ref{u"TQMVMetafile"};
  return ref;
}
const TQMVClassRef& TQMVTimer::ClassRef() {
  static const TQMVClassRef ref{u"TQMVTimer"};
  return ref;
}
const TQMVClassRef& TQMVClipboard::ClassRef() {
  static const TQMVClassRef ref{u"TQMVClipboard"};
  return ref;
}
const TQMVClassRef& TQMVPrinter::ClassRef() {
  static const TQMVClassRef ref{u"TQMVPrinter"};
  return ref;
}

UString QMVCannotCreateMessage(const TQMVClassRef& AClass) {
  return u"Don't know how to create class " + UString(AClass.Name ? AClass.Name : u"");
}

namespace {
}  // namespace

void TQMVBitmap::LoadFromFile(const UString& AFilename) {
  // The content, not the name, says what the file is: aptUnknown makes the
  // implementation read the type from the bytes.
  TFileStream f(ToUtf8(AFilename), TFileMode::fmOpenRead);
  LoadFromStream(f, aptUnknown);
}

void TQMVBitmap::SaveToFile(const UString& AFilename) {
  const std::filesystem::path p(ToUtf8(AFilename));
  TQMVPictureType t = PictureTypeFromExt(U8(p.extension().string()));
  if (t != aptJPG && t != aptPNG && t != aptTIF) t = aptBMP;
  // Encode first, so a failure leaves no empty or half-written file.
  TMemoryStream m;
  SaveToStream(m, t);
  WriteFileBytes(p.string(), m.Bytes());
}

void TQMVBitmap::Scale(double AScale) {
  if (FWidth == 0 || FHeight == 0) {
    FWidth = 72;
    FHeight = 72;
  }
  FWidth = FWidth * AScale;
  const int32_t pw = GetPixWidth();
  if (pw > 0)
    FHeight = static_cast<double>(GetPixHeight()) / pw * FWidth;
  else
    FHeight = FHeight * AScale;  // no pixels, no aspect ratio to keep
}

TQMVClipboard::TQMVClipboard()
    : FOkCopyFormats{acfRTF, acfHTML, acfText, acfBitmap, acfMetafile},
      FOkPasteFormats{acfRTF, acfHTML, acfText, acfBitmap, acfMetafile} {}

}  // namespace qmv
