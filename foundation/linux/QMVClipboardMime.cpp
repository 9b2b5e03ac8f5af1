/*
 * Converts between bytes labelled with a MIME type and the blocks of a TQMVClipboardLinux.
 * Listing, export and import each open the formats through a TAllFormats guard first, and its
 * destructor puts the host's choice back on every way out, exceptions included. Text, RTF and HTML
 * go through the clipboard's own getters and setters. Pictures take a detour through
 * TQMVBitmapLinux, with a BMP stream between the clipboard and the PNG; an EQMVError on that path
 * becomes an empty result or miUnreadable, while elsewhere it reaches the caller.
 */
#include "foundation/linux/QMVClipboardMime.h"

#include "foundation/QMVDefs.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace qmv {

namespace {

// Strips zeros at the end only, so a terminated RTF block leaves without its terminator and zeros
// inside it stay.
std::string Without0(std::string s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::string StreamBytes(std::unique_ptr<TStream> s) {
  if (!s) return {};
  std::string out(static_cast<size_t>(s->Size()), '\0');
  s->SetPosition(0);
  if (!out.empty()) s->ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
  return out;
}

// Every format may be read and written while the bridge works: the host's
// own choice of formats applies to its copies and pastes, not to the bridge.
struct TAllFormats {
  TQMVClipboardLinux& C;
  TQMVClipboardFormats SavedCopy, SavedPaste;
  // The saved sets are copied in the initializer list, before the body overwrites the clipboard's
  // own.
  explicit TAllFormats(TQMVClipboardLinux& AC) : C(AC), SavedCopy(AC.OkCopyFormats()), SavedPaste(AC.OkPasteFormats()) {
    // Without acfAnsiText here, SetAsText stores just the UTF-16 block. GetAsText can still fall
    // back to the 1252 block, because acfText alone opens both.
    C.SetOkCopyFormats({acfRTF, acfHTML, acfText, acfBitmap, acfMetafile});
    C.SetOkPasteFormats({acfRTF, acfHTML, acfText, acfBitmap, acfMetafile});
  }
  ~TAllFormats() {
    C.SetOkCopyFormats(SavedCopy);
    C.SetOkPasteFormats(SavedPaste);
  }
  TAllFormats(const TAllFormats&) = delete;
  TAllFormats& operator=(const TAllFormats&) = delete;
};

}  // namespace

std::vector<std::string> QMVClipboardMimeTypes(TQMVClipboardLinux& AClip) {
  TAllFormats all(AClip);
  const TQMVHasClipboardFormat has = AClip.Formats();
  std::vector<std::string> out;
  if (has.Fmts[acfRTF]) out.emplace_back(kMimeRTF);
  if (has.Fmts[acfHTML]) out.emplace_back(kMimeHTML);
  if (has.Fmts[acfText] || has.Fmts[acfAnsiText]) out.emplace_back(kMimeText);
  // Offered on the block's presence alone, without a trial conversion, so a later export as PNG
  // can still come back empty.
  if (has.Fmts[acfBitmap]) out.emplace_back(kMimePNG);
  return out;
}

std::string QMVClipboardExport(TQMVClipboardLinux& AClip, std::string_view AMime) {
  TAllFormats all(AClip);
  if (AMime == kMimeText || AMime == "text/plain") return ToUtf8(AClip.GetAsText());
  if (AMime == kMimeRTF) return Without0(StreamBytes(AClip.GetAsStreamRTF()));
  if (AMime == kMimeHTML) return ToUtf8(AClip.GetAsHTML());
  if (AMime == kMimePNG) {
    std::unique_ptr<TStream> bmp = AClip.GetAsStreamBMP();
    if (!bmp) return {};
    try {
      TQMVBitmapLinux bitmap;
      bitmap.LoadFromStream(*bmp, aptBMP);
      TMemoryStream png;
      bitmap.SaveToStream(png, aptPNG);
      return png.TakeBytes();
    } catch (const EQMVError&) {
      return {};
    }
  }
  return {};
}

const std::vector<std::string>& QMVClipboardImportTypes() {
  static const std::vector<std::string> types{kMimeRTF, kMimeHTML, kMimeText, kMimePNG};
  return types;
}

TQMVMimeImport QMVClipboardImport(TQMVClipboardLinux& AClip, std::string_view AMime, std::string_view ABytes) {
  // Checked before any copy of the bytes is made; exactly kClipboardMimeLimit bytes are still
  // accepted.
  if (ABytes.size() > kClipboardMimeLimit) return TQMVMimeImport::miTooLarge;
  TAllFormats all(AClip);
  if (AMime == kMimeText || AMime == "text/plain") {
    AClip.SetAsText(U8(ABytes));
    return TQMVMimeImport::miStored;
  }
  if (AMime == kMimeRTF) {
    TMemoryStream s{std::string(ABytes)};
    AClip.SetAsStreamRTF(s);
    return TQMVMimeImport::miStored;
  }
  if (AMime == kMimeHTML) {
    // Plain HTML, or a block that already has the header: the clipboard's
    // own writer tells them apart.
    TMemoryStream s{std::string(ABytes)};
    AClip.SetAsStreamHTML(s);
    return TQMVMimeImport::miStored;
  }
  if (AMime == kMimePNG) {
    try {
      TMemoryStream png{std::string(ABytes)};
      TQMVBitmapLinux bitmap;
      bitmap.LoadFromStream(png, aptPNG);
      // A decoded picture without any area is refused before the bitmap block is touched, so the
      // previous one stays.
      if (bitmap.GetPixWidth() <= 0 || bitmap.GetPixHeight() <= 0) return TQMVMimeImport::miUnreadable;
      TMemoryStream bmp;
      bitmap.SaveToStream(bmp, aptBMP);
      bmp.SetPosition(0);
      // SetAsStreamBMP removes the file header again and stores the bare bitmap block.
      AClip.SetAsStreamBMP(bmp);
      return TQMVMimeImport::miStored;
    } catch (const EQMVError&) {
      return TQMVMimeImport::miUnreadable;
    }
  }
  return TQMVMimeImport::miUnknown;
}

}  // namespace qmv
