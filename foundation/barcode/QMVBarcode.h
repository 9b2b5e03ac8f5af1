#pragma once
// Linear barcode encoder: turns the data text of a barcode into a module
// string (one character per bar or space, of a few fixed widths) and that into
// pixel columns for a drawing surface. QR symbols are drawn elsewhere.
//
// Encoding never changes the caller's data beyond trimming blanks of the
// digits-only types: text that a symbology cannot carry gives an empty module
// string and Valid() false, so a barcode is never drawn for other data.

#include <cstdint>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

enum TQMVBarcodeType : uint8_t {
  abctUnknown,
  abct2_5_interleaved,
  abct2_5_industrial,
  abct2_5_matrix,
  abct39,
  abct39Extended,
  abct128A,
  abct128B,
  abct128C,
  abct93,
  abct93Extended,
  abctMSI,
  abctPostNet,
  abctCodabar,
  abctEAN8,
  abctEAN13,
  abctUPC_A,
  abctUPC_E0,
  abctUPC_E1,
  abctUPC_Supp2,
  abctUPC_Supp5,
  abctEAN128A,
  abctEAN128B,
  abctEAN128C,
  abctQR
};
constexpr int QMVBarcodeTypeCount = abctQR + 1;

// One row of the name table: the stored name and whether the type takes digits only.
struct TBCdata {
  const char16_t* Name;
  bool num;
};

extern const TBCdata QMVBarcodeNames[QMVBarcodeTypeCount];
// Share of the barcode's width that the human-readable line is fitted into
// when the barcode object has no font size of its own.
extern const double QMVBarcodeTextWidthAdjust[QMVBarcodeTypeCount];

// The first type whose name equals Name ignoring ASCII case; abctUnknown when none.
TQMVBarcodeType QMVBarcodeTypeByName(UStringView Name);

enum TfrxBarLineType : uint8_t { white, black, black_half };
enum TfrxCheckSumMethod : uint8_t { csmNone, csmModulo10 };

// Longest data text encoded; longer text is not valid (no linear symbol holds
// more than a few dozen characters, and this bounds the pixel columns).
constexpr int QMVBarcodeMaxText = 1024;

class TQMVBarcode {
 public:
  TQMVBarcode();

  // Copies Text, Modul, Ratio, Type_, Checksum and CheckSumMethod; TextCS
  // follows Text, Valid is reset.
  void Assign(const TQMVBarcode& Source);

  // Encodes Text for Type_ and returns the module string; empty with Valid()
  // false when the text cannot be encoded. Raises EQMVError "TQMVBarcode:
  // wrong BarcodeType" for abctUnknown (with digit text) and abctQR.
  UString MakeData();
  // Runs MakeData and returns the total width in drawing units.
  int Width();
  // Expands a module string into one entry per width unit (0 white, 255 black,
  // 127 half-height black) plus a closing 0. Raises EQMVError "TQMVBarcode:
  // internal Error" for a character outside the module alphabet.
  void DoLines(UStringView Data, std::vector<int32_t>& ALines) const;
  // Width and kind of one module character (raises as DoLines does).
  void OneBarProps(char16_t code, int& Width, TfrxBarLineType& lt) const;

  const UString& GetText() const { return FText; }
  void SetText(UStringView Value);
  const UString& GetTextCS() const { return FTextCS; }
  int32_t GetModul() const { return FModul; }
  void SetModul(int32_t Value) { FModul = Value; }
  double GetRatio() const { return FRatio; }
  void SetRatio(double Value) { FRatio = Value; }
  TQMVBarcodeType GetType_() const { return FType; }
  void SetType_(TQMVBarcodeType Value) { FType = Value; }
  bool GetChecksum() const { return FCheckSum; }
  void SetChecksum(bool Value) { FCheckSum = Value; }
  TfrxCheckSumMethod GetCheckSumMethod() const { return FCheckSumMethod; }
  void SetCheckSumMethod(TfrxCheckSumMethod Value) { FCheckSumMethod = Value; }
  bool GetValid() const { return FValid; }
  bool Valid() const { return FValid; }

 private:
  // Clamps Ratio and sets FModules; false when the widths do not fit 1..127.
  bool MakeModules();
  // EAN/UPC: TextCS := Text with its check digit when Text has n digits.
  bool DoChecksum(int n);
  // Text with its modulo-10 digit appended (unchanged with csmNone).
  UString DoCheckSumming(UStringView data) const;
  // Marks the encoding failed; returns the empty module string.
  UString Fail();

  UString Code_2_5_interleaved();
  UString Code_2_5_industrial();
  UString Code_2_5_matrix();
  UString Code_39();
  UString Code_39Extended();
  UString Code_128();
  UString Code_93();
  UString Code_93Extended();
  UString Code_MSI();
  UString Code_PostNet();
  UString Code_Codabar();
  UString Code_EAN8();
  UString Code_EAN13();
  UString Code_UPC_A();
  UString Code_UPC_E0();
  UString Code_UPC_E1();
  UString Code_UPC_E(bool numberSystem1);
  UString Code_Supp2();
  UString Code_Supp5();
  UString EncodeCode39(UStringView data);
  UString EncodeCode93(UStringView data);

  bool FCheckSum = true;
  TfrxCheckSumMethod FCheckSumMethod = csmModulo10;
  int32_t FModul = 1;
  double FRatio = 2.0;
  UString FText;
  UString FTextCS;
  TQMVBarcodeType FType = abctEAN13;
  int8_t FModules[4] = {1, 2, 3, 4};
  bool FValid = false;
};

}  // namespace qmv
