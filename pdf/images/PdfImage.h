#pragma once
// Image XObjects: pictures as image streams, from bitmap pixels (RGB with a
// soft mask for alpha, palette images as indexed ones, colour-key masks for
// a transparent colour) or from JPEG data passed through unchanged as
// DCTDecode. The document keeps one image per distinct picture: images are
// found again by a hash of their pixels (PdfCreateOrGetImage).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "pdf/images/PdfImageData.h"
#include "pdf/objects/PdfObjects.h"

namespace qmv {

class TQMVBitmap;

class TPdfImage : public TPdfXObject {
 public:
  // From bitmap bits. TransparentColor (0x00RRGGBB) writes a colour-key
  // "Mask" of exactly that colour. Alpha becomes an "SMask" image, except
  // in PDF/A-1 (which forbids transparency), where the picture is put on
  // white instead. Registered in Doc's table unless DontAddToFXref.
  TPdfImage(TPdfDocument* Doc, const TPdfImageBits& Bits, bool DontAddToFXref,
            std::optional<uint32_t> TransparentColor = std::nullopt);
  // From JPEG data, which goes into the stream unchanged (DCTDecode) when
  // its frame is one readers decode (Huffman coding, 8 bits). Arithmetic
  // coded or 12-bit data is decoded and stored as pixels instead, with a
  // warning in Warning(); data without a frame header leaves a stream
  // without image entries (Valid() false).
  TPdfImage(TPdfDocument* Doc, std::string JpegData, bool DontAddToFXref);

  int32_t PixelWidth() const { return fPixelWidth; }
  int32_t PixelHeight() const { return fPixelHeight; }
  bool Valid() const { return fPixelWidth > 0; }
  const std::array<uint8_t, 16>& Hash() const { return fHash; }
  void SetHash(const std::array<uint8_t, 16>& H) { fHash = H; }
  const std::string& Warning() const { return fWarning; }

 private:
  void SetBits(const TPdfImageBits& Bits, std::optional<uint32_t> TransparentColor);

  int32_t fPixelHeight = 0;
  int32_t fPixelWidth = 0;
  std::array<uint8_t, 16> fHash{};
  std::string fWarning;
};

// Image bits of a platform bitmap (its 32-bit scan lines).
TPdfImageBits PdfImageBitsFromBitmap(TQMVBitmap& Bitmap);

// The name of the document's image of these bits: an earlier image with the
// same size and pixel hash, or a new one, added under "WlImg" + the number
// of XObjects so far. Draws it at DrawAt (clipped to ClipRc) when given.
std::string PdfCreateOrGetImage(TPdfDocument& Doc, const TPdfImageBits& Bits,
                                std::optional<uint32_t> TransparentColor = std::nullopt,
                                const TPdfBox* DrawAt = nullptr, const TPdfBox* ClipRc = nullptr);
// The same for JPEG data (hashed by its bytes).
std::string PdfCreateOrGetJpegImage(TPdfDocument& Doc, std::string JpegData, const TPdfBox* DrawAt = nullptr,
                                    const TPdfBox* ClipRc = nullptr);

}  // namespace qmv
