// JPEG through libjpeg-turbo. The library reports errors by calling back; ours
// jumps back to the function that started the work, which releases the codec
// and raises. Only plain data lives across the jump: the pixels are on the
// heap behind a pointer that is never reassigned.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include "platform/QMVError.h"
#include "platform/QMVSharedLibrary.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

// libjpeg is loaded by the first JPEG picture read or written
// (platform/QMVSharedLibrary.h): linked, every start of the tool loaded it
// and bound its hundred symbols.
struct TJpegApi {
  decltype(&::jpeg_CreateCompress) createCompress;
  decltype(&::jpeg_CreateDecompress) createDecompress;
  decltype(&::jpeg_destroy_compress) destroyCompress;
  decltype(&::jpeg_destroy_decompress) destroyDecompress;
  decltype(&::jpeg_finish_compress) finishCompress;
  decltype(&::jpeg_finish_decompress) finishDecompress;
  decltype(&::jpeg_mem_dest) memDest;
  decltype(&::jpeg_mem_src) memSrc;
  decltype(&::jpeg_read_header) readHeader;
  decltype(&::jpeg_read_scanlines) readScanlines;
  decltype(&::jpeg_set_defaults) setDefaults;
  decltype(&::jpeg_set_quality) setQuality;
  decltype(&::jpeg_start_compress) startCompress;
  decltype(&::jpeg_start_decompress) startDecompress;
  decltype(&::jpeg_std_error) stdError;
  decltype(&::jpeg_write_scanlines) writeScanlines;
};

TJpegApi LoadJpegApi() {
  const TQMVSharedLibrary lib("libjpeg.so.62", "JPEG images: the library");
  TJpegApi a{};
  lib.Bind(a.createCompress, "jpeg_CreateCompress");
  lib.Bind(a.createDecompress, "jpeg_CreateDecompress");
  lib.Bind(a.destroyCompress, "jpeg_destroy_compress");
  lib.Bind(a.destroyDecompress, "jpeg_destroy_decompress");
  lib.Bind(a.finishCompress, "jpeg_finish_compress");
  lib.Bind(a.finishDecompress, "jpeg_finish_decompress");
  lib.Bind(a.memDest, "jpeg_mem_dest");
  lib.Bind(a.memSrc, "jpeg_mem_src");
  lib.Bind(a.readHeader, "jpeg_read_header");
  lib.Bind(a.readScanlines, "jpeg_read_scanlines");
  lib.Bind(a.setDefaults, "jpeg_set_defaults");
  lib.Bind(a.setQuality, "jpeg_set_quality");
  lib.Bind(a.startCompress, "jpeg_start_compress");
  lib.Bind(a.startDecompress, "jpeg_start_decompress");
  lib.Bind(a.stdError, "jpeg_std_error");
  lib.Bind(a.writeScanlines, "jpeg_write_scanlines");
  return a;
}

// A failed load raises (before any setjmp: Setup loads it) and is tried
// again by the next caller.
const TJpegApi& Jpeg() {
  static const TJpegApi api = LoadJpegApi();
  return api;
}

struct ErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorMgr*>(c->err);
  (*c->err->format_message)(c, e->message);
  std::longjmp(e->jump, 1);
}
// Warnings (a truncated file gets grey rows) are not printed.
void OnMessage(j_common_ptr) {}

void Setup(jpeg_error_mgr* pub) {
  Jpeg().stdError(pub);
  pub->error_exit = OnError;
  pub->output_message = OnMessage;
}

}  // namespace

TQMVPixels DecodeJPEG(std::string_view bytes) {
  if (bytes.size() < 3) throw EQMVError("Invalid JPEG image: too short");
  auto px = std::make_unique<TQMVPixels>();
  auto row = std::make_unique<std::vector<uint8_t>>();
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  Setup(&err.pub);
  cinfo.err = &err.pub;
  Jpeg().createDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  if (setjmp(err.jump)) {
    Jpeg().destroyDecompress(&cinfo);
    throw EQMVError(std::string("Invalid JPEG image: ") + err.message);
  }
  Jpeg().memSrc(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  Jpeg().readHeader(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  try {
    QMVCheckImageSize(cinfo.image_width, cinfo.image_height);
    px->Resize(cinfo.image_width, cinfo.image_height);
    row->resize(static_cast<size_t>(cinfo.image_width) * 4);
  } catch (...) {
    Jpeg().destroyDecompress(&cinfo);
    throw;
  }
  Jpeg().startDecompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t y = static_cast<int32_t>(cinfo.output_scanline);
    JSAMPROW rows[1] = {cmyk ? row->data() : px->Row(y)};
    Jpeg().readScanlines(&cinfo, rows, 1);
    if (cmyk) {
      // Adobe writes inverted CMYK; black is folded into each channel.
      uint8_t* d = px->Row(y);
      for (uint32_t x = 0; x < cinfo.output_width; ++x) {
        const uint8_t* s = row->data() + x * 4;
        d[x * 4 + 0] = static_cast<uint8_t>(s[2] * s[3] / 255);
        d[x * 4 + 1] = static_cast<uint8_t>(s[1] * s[3] / 255);
        d[x * 4 + 2] = static_cast<uint8_t>(s[0] * s[3] / 255);
      }
    }
  }
  for (size_t i = 3; i < px->Data.size(); i += 4) px->Data[i] = 255;
  Jpeg().finishDecompress(&cinfo);
  Jpeg().destroyDecompress(&cinfo);
  return std::move(*px);
}

std::string EncodeJPEG(const TQMVPixels& in, int quality) {
  if (in.Empty()) throw EQMVError("Can not save an empty bitmap");
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  Setup(&err.pub);
  cinfo.err = &err.pub;
  struct Dest {
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    ~Dest() { std::free(buf); }
  };
  auto dest = std::make_unique<Dest>();
  Jpeg().createCompress(&cinfo, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
  if (setjmp(err.jump)) {
    Jpeg().destroyCompress(&cinfo);
    throw EQMVError(std::string("Can not write JPEG image: ") + err.message);
  }
  Jpeg().memDest(&cinfo, &dest->buf, &dest->size);
  cinfo.image_width = static_cast<JDIMENSION>(in.Width);
  cinfo.image_height = static_cast<JDIMENSION>(in.Height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRA;
  Jpeg().setDefaults(&cinfo);
  Jpeg().setQuality(&cinfo, quality, TRUE);
  Jpeg().startCompress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(in.Row(static_cast<int32_t>(cinfo.next_scanline)))};
    Jpeg().writeScanlines(&cinfo, rows, 1);
  }
  Jpeg().finishCompress(&cinfo);
  std::string out(reinterpret_cast<const char*>(dest->buf), dest->size);
  Jpeg().destroyCompress(&cinfo);
  return out;
}

}  // namespace qmv
