// GIF through giflib, read record by record so that only the first frame of
// an animation is decoded (the rest is never read). The canvas is the logical
// screen, grown to hold the frame; pixels outside the frame and the frame's
// transparent index stay transparent. Sizes are checked before allocation.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/QMVError.h"
#include "platform/QMVSharedLibrary.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

// giflib is loaded by the first GIF picture (platform/QMVSharedLibrary.h):
// linked, every start of the tool loaded and bound it.
struct TGifApi {
  decltype(&::DGifCloseFile) closeFile;
  decltype(&::DGifExtensionToGCB) extensionToGCB;
  decltype(&::DGifGetExtension) getExtension;
  decltype(&::DGifGetExtensionNext) getExtensionNext;
  decltype(&::DGifGetImageDesc) getImageDesc;
  decltype(&::DGifGetLine) getLine;
  decltype(&::DGifGetRecordType) getRecordType;
  decltype(&::DGifOpen) open;
  decltype(&::GifErrorString) errorString;
};

TGifApi LoadGifApi() {
  const TQMVSharedLibrary lib("libgif.so.7", "GIF images: the library");
  TGifApi a{};
  lib.Bind(a.closeFile, "DGifCloseFile");
  lib.Bind(a.extensionToGCB, "DGifExtensionToGCB");
  lib.Bind(a.getExtension, "DGifGetExtension");
  lib.Bind(a.getExtensionNext, "DGifGetExtensionNext");
  lib.Bind(a.getImageDesc, "DGifGetImageDesc");
  lib.Bind(a.getLine, "DGifGetLine");
  lib.Bind(a.getRecordType, "DGifGetRecordType");
  lib.Bind(a.open, "DGifOpen");
  lib.Bind(a.errorString, "GifErrorString");
  return a;
}

// A failed load raises and is tried again by the next caller.
const TGifApi& Gif() {
  static const TGifApi api = LoadGifApi();
  return api;
}

struct TReader {
  std::string_view Bytes;
  size_t Pos = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* buf, int len) {
  auto* r = static_cast<TReader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(len, 0)), r->Bytes.size() - r->Pos);
  std::memcpy(buf, r->Bytes.data() + r->Pos, n);
  r->Pos += n;
  return static_cast<int>(n);
}

struct TCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    Gif().closeFile(gif, &err);
  }
};

[[noreturn]] void Fail(const char* what) { throw EQMVError(std::string("Invalid GIF image: ") + what); }
// giflib has no text for some failures (a frame header cut short leaves the
// code unset): those read as a corrupt file rather than a null message.
[[noreturn]] void Fail(int code) {
  const char* text = Gif().errorString(code);
  Fail(text ? text : "corrupt data");
}

}  // namespace

TQMVPixels DecodeGIF(std::string_view bytes) {
  if (bytes.size() < 6 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0))
    Fail("missing signature");
  TReader reader{bytes, 0};
  int err = 0;
  std::unique_ptr<GifFileType, TCloser> gif(Gif().open(&reader, ReadBytes, &err));
  if (!gif) Fail(err);
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType rec = UNDEFINED_RECORD_TYPE;
    if (Gif().getRecordType(gif.get(), &rec) == GIF_ERROR) Fail(gif->Error);
    if (rec == TERMINATE_RECORD_TYPE) Fail("no image");
    if (rec == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (Gif().getExtension(gif.get(), &code, &block) == GIF_ERROR) Fail(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb;
        if (Gif().extensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      while (block)
        if (Gif().getExtensionNext(gif.get(), &block) == GIF_ERROR) Fail(gif->Error);
      continue;
    }
    if (rec != IMAGE_DESC_RECORD_TYPE) Fail("unknown record");
    if (Gif().getImageDesc(gif.get()) == GIF_ERROR) Fail(gif->Error);
    const GifImageDesc& d = gif->Image;
    const int64_t left = d.Left, top = d.Top, fw = d.Width, fh = d.Height;
    const int64_t cw = std::max<int64_t>(gif->SWidth, left + fw), ch = std::max<int64_t>(gif->SHeight, top + fh);
    QMVCheckImageSize(cw, ch);
    if (fw <= 0 || fh <= 0 || cw <= 0 || ch <= 0) Fail("empty size");
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) Fail("no colour table");
    TQMVPixels px;
    px.Resize(cw, ch);
    std::vector<GifPixelType> line(static_cast<size_t>(fw));
    // Interlaced frames arrive in four passes of rows.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int64_t start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int64_t y = start; y < fh; y += step) {
        if (Gif().getLine(gif.get(), line.data(), static_cast<int>(fw)) == GIF_ERROR) Fail(gif->Error);
        uint8_t* row = px.Row(static_cast<int32_t>(top + y)) + left * 4;
        for (int64_t x = 0; x < fw; ++x, row += 4) {
          const int i = line[static_cast<size_t>(x)];
          if (i == transparent) continue;
          // An index past the table shows black, as browsers draw it.
          const GifColorType c = i < map->ColorCount ? map->Colors[i] : GifColorType{0, 0, 0};
          row[0] = c.Blue;
          row[1] = c.Green;
          row[2] = c.Red;
          row[3] = 255;
        }
      }
    }
    return px;
  }
}

}  // namespace qmv
