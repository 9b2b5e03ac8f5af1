// TIFF through libtiff over memory buffers. Errors and warnings go to handlers
// given with each open (no process-wide handler is changed); the first error
// becomes the EQMVError message. Reading uses libtiff's RGBA interface, so
// every photometric kind libtiff knows is accepted.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/QMVError.h"
#include "platform/QMVSharedLibrary.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

// libtiff is loaded by the first TIFF picture (platform/QMVSharedLibrary.h):
// with the codecs it brings (LERC, JBIG, WebP, Zstandard, LZMA) it cost every
// start of the tool, and few documents hold a TIFF.
struct TTiff {
  decltype(&::TIFFClose) TIFFClose;
  decltype(&::TIFFOpenOptionsAlloc) TIFFOpenOptionsAlloc;
  decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) TIFFOpenOptionsSetErrorHandlerExtR;
  decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) TIFFOpenOptionsSetWarningHandlerExtR;
  decltype(&::TIFFOpenOptionsSetMaxSingleMemAlloc) TIFFOpenOptionsSetMaxSingleMemAlloc;
  decltype(&::TIFFClientOpenExt) TIFFClientOpenExt;
  decltype(&::TIFFOpenOptionsFree) TIFFOpenOptionsFree;
  decltype(&::TIFFGetField) TIFFGetField;
  decltype(&::TIFFReadRGBAImageOriented) TIFFReadRGBAImageOriented;
  decltype(&::TIFFSetField) TIFFSetField;
  decltype(&::TIFFDefaultStripSize) TIFFDefaultStripSize;
  decltype(&::TIFFWriteScanline) TIFFWriteScanline;
};

// Bind takes the symbol as text, so each string has to name the same function as the member beside
// it.
TTiff LoadTiff() {
  const TQMVSharedLibrary lib("libtiff.so.6", "TIFF images: the library");
  TTiff t{};
  lib.Bind(t.TIFFClose, "TIFFClose");
  lib.Bind(t.TIFFOpenOptionsAlloc, "TIFFOpenOptionsAlloc");
  lib.Bind(t.TIFFOpenOptionsSetErrorHandlerExtR, "TIFFOpenOptionsSetErrorHandlerExtR");
  lib.Bind(t.TIFFOpenOptionsSetWarningHandlerExtR, "TIFFOpenOptionsSetWarningHandlerExtR");
  lib.Bind(t.TIFFOpenOptionsSetMaxSingleMemAlloc, "TIFFOpenOptionsSetMaxSingleMemAlloc");
  lib.Bind(t.TIFFClientOpenExt, "TIFFClientOpenExt");
  lib.Bind(t.TIFFOpenOptionsFree, "TIFFOpenOptionsFree");
  lib.Bind(t.TIFFGetField, "TIFFGetField");
  lib.Bind(t.TIFFReadRGBAImageOriented, "TIFFReadRGBAImageOriented");
  lib.Bind(t.TIFFSetField, "TIFFSetField");
  lib.Bind(t.TIFFDefaultStripSize, "TIFFDefaultStripSize");
  lib.Bind(t.TIFFWriteScanline, "TIFFWriteScanline");
  return t;
}

// A failed load raises and is tried again by the next caller.
const TTiff& Tiff() {
  static const TTiff t = LoadTiff();
  return t;
}

// Stands in for a file: libtiff passes it back to the I/O callbacks as their handle and to OnError
// as user data. It must outlive the TIFF opened on it, since closing a written TIFF still writes
// through it.
struct MemFile {
  std::string data;      // bytes of the file
  uint64_t pos = 0;
  bool writable = false;
  std::string error;     // first error reported by libtiff
};

// Gives what is left when less than n remains: with 10 bytes of data and pos 8, a request for 4
// copies 2. The test for pos at or past the end also keeps the subtraction from wrapping.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (n <= 0 || f->pos >= f->data.size()) return 0;
  const uint64_t take = std::min<uint64_t>(static_cast<uint64_t>(n), f->data.size() - f->pos);
  std::memcpy(buf, f->data.data() + f->pos, take);
  f->pos += take;
  return static_cast<tmsize_t>(take);
}
// Refuses a write by returning 0, which libtiff sees as a failure because the count differs from
// n. The file may grow to twice QMVMaxImageBytes.
tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (!f->writable || n < 0) return 0;
  if (f->pos + static_cast<uint64_t>(n) > static_cast<uint64_t>(QMVMaxImageBytes) * 2) return 0;
  // Grows only when the write ends past the data; libtiff also goes back to patch offsets, and
  // that must keep the length.
  if (f->pos + n > f->data.size()) f->data.resize(f->pos + n);
  std::memcpy(f->data.data() + f->pos, buf, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
// toff_t is unsigned, so a backward move arrives as a huge number and the cast makes it negative
// again: SEEK_CUR at 100 with -20 gives 80. A target out of range returns -1 and leaves pos alone.
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(f->pos)
               : whence == SEEK_END ? static_cast<int64_t>(f->data.size()) : 0;
  const int64_t np = base + static_cast<int64_t>(off);
  if (np < 0 || np > QMVMaxImageBytes * 2) return static_cast<toff_t>(-1);
  f->pos = static_cast<uint64_t>(np);
  return f->pos;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<MemFile*>(h)->data.size(); }
// Returning 0 declines mapping, so libtiff fetches through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps the first message, cut to 511 characters by the buffer. Returning 1 tells libtiff the
// error is handled, so its process-wide handler is not called as well.
int OnError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  auto* f = static_cast<MemFile*>(user);
  if (f->error.empty()) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    f->error = buf;
  }
  return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* t) const { Tiff().TIFFClose(t); }
};

std::unique_ptr<TIFF, TiffCloser> Open(MemFile& f, const char* mode) {
  TIFFOpenOptions* opts = Tiff().TIFFOpenOptionsAlloc();
  Tiff().TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, &f);
  Tiff().TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, &f);
  // Bounds each single allocation, so a damaged header can not make libtiff request an arbitrary
  // amount.
  Tiff().TIFFOpenOptionsSetMaxSingleMemAlloc(opts, QMVMaxImageBytes);
  TIFF* t = Tiff().TIFFClientOpenExt("memory", mode, &f, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                              UnmapProc, opts);
  Tiff().TIFFOpenOptionsFree(opts);
  return std::unique_ptr<TIFF, TiffCloser>(t);
}

}  // namespace

TQMVPixels DecodeTIFF(std::string_view bytes) {
  // Declared before tif so that it is destroyed after it, on a throw too.
  MemFile f;
  f.data.assign(bytes);
  auto tif = Open(f, "rm");
  if (!tif) throw EQMVError("Invalid TIFF image: " + (f.error.empty() ? std::string("unreadable header") : f.error));
  // TIFFGetField leaves its output untouched when a tag is missing, so the zeros lead to the empty
  // size error.
  uint32_t w = 0, h = 0;
  Tiff().TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
  Tiff().TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
  if (w == 0 || h == 0) throw EQMVError("Invalid TIFF image: empty size");
  QMVCheckImageSize(w, h);
  std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
  // The final 0 lets libtiff go on after a decoding error and fill what it can; if it then reports
  // success, the picture is returned even with f.error set.
  if (!Tiff().TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
    throw EQMVError("Invalid TIFF image: " + (f.error.empty() ? std::string("unreadable pixels") : f.error));
  TQMVPixels px;
  px.Resize(w, h);
  for (size_t i = 0; i < raster.size(); ++i) {
    const uint32_t c = raster[i];  // A B G R from the high byte down
    uint8_t* d = px.Data.data() + i * 4;
    // With a = 128, a premultiplied 64 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 has no colour
    // to recover and gives 0; the cap covers a colour larger than its alpha.
    const uint8_t a = static_cast<uint8_t>(TIFFGetA(c));
    // libtiff premultiplies unassociated alpha; undo it for straight alpha.
    auto un = [a](uint32_t v) { return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    d[0] = un(TIFFGetB(c));
    d[1] = un(TIFFGetG(c));
    d[2] = un(TIFFGetR(c));
    d[3] = a;
  }
  return px;
}

// Each row is reordered from B, G, R, A to R, G, B, A in a buffer. The inner block closes the TIFF
// before f.data is returned, as the file is incomplete until then.
std::string EncodeTIFF(const TQMVPixels& px) {
  if (px.Empty()) throw EQMVError("Can not save an empty bitmap");
  MemFile f;
  f.writable = true;
  {
    auto tif = Open(f, "w");
    if (!tif) throw EQMVError("Can not write TIFF image: " + f.error);
    TIFF* t = tif.get();
    Tiff().TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(px.Width));
    Tiff().TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(px.Height));
    Tiff().TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    Tiff().TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    Tiff().TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    Tiff().TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    Tiff().TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    Tiff().TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Marks the fourth sample as straight alpha. SAMPLESPERPIXEL has to be set first, as libtiff
    // refuses more extra samples than a pixel has.
    uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    Tiff().TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    // 0 leaves the choice to libtiff, which works it out from the row size, so width, samples and
    // bits must be set by now.
    Tiff().TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, Tiff().TIFFDefaultStripSize(t, 0));
    std::vector<uint8_t> row(static_cast<size_t>(px.Width) * 4);
    for (int32_t y = 0; y < px.Height; ++y) {
      const uint8_t* s = px.Row(y);
      for (int32_t x = 0; x < px.Width; ++x) {
        row[x * 4 + 0] = s[x * 4 + 2];
        row[x * 4 + 1] = s[x * 4 + 1];
        row[x * 4 + 2] = s[x * 4 + 0];
        row[x * 4 + 3] = s[x * 4 + 3];
      }
      if (Tiff().TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0)
        throw EQMVError("Can not write TIFF image: " + f.error);
    }
  }  // TIFFClose writes the directory
  // TIFFClose returns nothing, so a failure while it writes shows up only here.
  if (!f.error.empty()) throw EQMVError("Can not write TIFF image: " + f.error);
  return f.data;
}

}  // namespace qmv
