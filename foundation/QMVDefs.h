#pragma once
// Shared vocabulary of the whole system: file, character, clipboard and picture
// kinds, paper sizes, border styles, small records and callback types.
// Constant tables live in QMVDefTables.h, the routines in QMVTextUtils.h,
// QMVTextBlocks.h and the other utility headers; this header holds only types.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/props/QMVBorderStyles.h"
#include "platform/text/QMVString.h"

namespace qmv {

// Bit set over an enumeration whose values are < 32.
template <typename E>
class TQMVSet {
 public:
  constexpr TQMVSet() = default;
  constexpr TQMVSet(std::initializer_list<E> items) {
    for (E e : items) FBits |= Bit(e);
  }
  constexpr bool Has(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TQMVSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TQMVSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint32_t Bits() const { return FBits; }
  friend constexpr bool operator==(TQMVSet a, TQMVSet b) { return a.FBits == b.FBits; }

 private:
  static constexpr uint32_t Bit(E e) { return 1u << static_cast<unsigned>(e); }
  uint32_t FBits = 0;
};

enum TQMVFileType : uint8_t { aftUnknown, aftDOCX, aftDOC, aftRTF, aftHTML, aftPDF, aftODT, aftTXT };
using TQMVFileTypes = TQMVSet<TQMVFileType>;

enum TQMVCharType : uint8_t {
  actInvalid,
  actAny,
  actWhitespace,
  actNotWhitespace,
  actBreak,
  actPunctuation,
  actNotPunctuation,
  actEndOfPara,
  actGraphic
};

enum TQMVClipboardFormat : uint8_t { acfNone, acfRTF, acfHTML, acfText, acfAnsiText, acfBitmap, acfMetafile };
using TQMVClipboardFormats = TQMVSet<TQMVClipboardFormat>;

enum TQMVPictureType : uint8_t { aptBMP, aptJPG, aptPNG, aptGIF, aptEMF, aptWMF, aptPIC, aptTIF, aptRAW, aptUnknown };

enum TQMVVertAlign : uint8_t { avaBottom, avaCenter, avaTop, avaDistributed };

enum TQMVPaperSize : uint8_t {
  apsCustom,
  apsA4,
  apsA5,
  apsLetter,
  apsLegal,
  apsExcecutive,
  apsB5JIS,
  apsEnvelope10,
  apsEnvelopeDL,
  apsEnvelopeC5,
  apsEnvelopeB5,
  apsAnsiA,
  apsAnsiB
};

enum TQMVAreaHitResult : uint8_t { aahrAbove, aahrInside, aahrBelow };

// The kind of a document editor: the main document or one of its sub-documents.
enum TQMVLogDocType : uint8_t { aldtMain, aldtTextBox, aldtHeader, aldtFooter, aldtFootnotes, aldtEndnotes };
// The variant of a header or footer (held as an integer by its document).
enum TQMVHeaderFooterType : uint8_t { ahftNone, ahftDefault, ahftFirst, ahftEven };

enum TQMVSysOptDistUnit : uint8_t { asoduPoints, asoduCentimeters, asoduMillimeters, asoduInches, asoduPicas };

enum TXLSKnownFiletype : uint8_t {
  xkftUnknown,
  xkftCompound,
  xkftZIP,
  xkftXLSX,
  xkftDOCX,
  xkftODT,
  xkftRTF,
  xkftXLS5,
  xkftXLS97,
  xkftEncryptedXLSX,
  xkftEncryptedDOCX
};

struct TQMVRect {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TQMVRectF {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TQMVPaperSizeData {
  TQMVPaperSize Size;
  double Width;   // points
  double Height;  // points
  const char16_t* Name;
};

struct TQMVHasClipboardFormat {
  bool Fmts[acfMetafile + 1] = {};
};

// 0xRRGGBB colour with a flag byte; the byte views are fixed by the value, not
// by the machine's byte order.
struct TRGBRec {
  uint32_t Value = 0;

  uint8_t Red() const { return static_cast<uint8_t>(Value); }
  uint8_t Green() const { return static_cast<uint8_t>(Value >> 8); }
  uint8_t Blue() const { return static_cast<uint8_t>(Value >> 16); }
  uint8_t Flag() const { return static_cast<uint8_t>(Value >> 24); }
  uint8_t R() const { return Red(); }
  uint8_t G() const { return Green(); }
  uint8_t B() const { return Blue(); }
  uint16_t Index() const { return static_cast<uint16_t>(Value); }
  void SetRed(uint8_t v) { Value = (Value & 0xFFFFFF00u) | v; }
  void SetGreen(uint8_t v) { Value = (Value & 0xFFFF00FFu) | (static_cast<uint32_t>(v) << 8); }
  void SetBlue(uint8_t v) { Value = (Value & 0xFF00FFFFu) | (static_cast<uint32_t>(v) << 16); }
  void SetFlag(uint8_t v) { Value = (Value & 0x00FFFFFFu) | (static_cast<uint32_t>(v) << 24); }
  void SetIndex(uint16_t v) { Value = (Value & 0xFFFF0000u) | v; }
};

struct THLSRec {
  uint8_t H = 0, L = 0, S = 0;
};

using TDynDoubleArray = std::vector<double>;
using TDynIntegerArray = std::vector<int32_t>;
using TLongwordArray = std::vector<uint32_t>;
using PLongwordArray = uint32_t*;  // non-owning view of a TLongwordArray's data

// Callbacks: an empty function is skipped by whoever calls it.
using TQMVIntegerEvent = std::function<void(int32_t AValue)>;
using TQMVIntegerResEvent = std::function<int32_t()>;
using TQMVFloatResEvent = std::function<double()>;
using TQMVGetFileEvent = std::function<void(void* ASender, const UString& AFilename, UString& AFullPath)>;
using TQMVPasswordEvent = std::function<void(void* Sender, UString& Password)>;
using TQMVPositionEvent = std::function<void(void* Sender, int32_t X, int32_t Y)>;

}  // namespace qmv
