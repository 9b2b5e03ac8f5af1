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
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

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
  jpeg_std_error(pub);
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
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw EQMVError(std::string("Invalid JPEG image: ") + err.message);
  }
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  try {
    QMVCheckImageSize(cinfo.image_width, cinfo.image_height);
    px->Resize(cinfo.image_width, cinfo.image_height);
    row->resize(static_cast<size_t>(cinfo.image_width) * 4);
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int32_t y = static_cast<int32_t>(cinfo.output_scanline);
    JSAMPROW rows[1] = {cmyk ? row->data() : px->Row(y)};
    jpeg_read_scanlines(&cinfo, rows, 1);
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
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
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
  jpeg_create_compress(&cinfo);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    throw EQMVError(std::string("Can not write JPEG image: ") + err.message);
  }
  jpeg_mem_dest(&cinfo, &dest->buf, &dest->size);
  cinfo.image_width = static_cast<JDIMENSION>(in.Width);
  cinfo.image_height = static_cast<JDIMENSION>(in.Height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(in.Row(static_cast<int32_t>(cinfo.next_scanline)))};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(dest->buf), dest->size);
  jpeg_destroy_compress(&cinfo);
  return out;
}

}  // namespace qmv
