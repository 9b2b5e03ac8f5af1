#pragma once
// The PDF object model: every PDF value (boolean, number, real, string, name,
// array, dictionary, stream, null) is one TPdfObject descendant.
//
// Ownership. An object is direct (owned by the array, dictionary element or
// stream that holds it and written in place), indirect (owned by the
// cross-reference table, written once as "N 0 obj ... endobj" and referred to
// as "N 0 R"), or a virtual reference (a small direct stand-in for an indirect
// object inside an array or dictionary). Adding an indirect object to an
// array or dictionary therefore never transfers it: a virtual reference to its
// number is stored instead, and the table keeps the object. Adding a direct
// object hands it over.
//
// The exact bytes each class writes are fixed (blanks only where two tokens
// would otherwise merge), since tests and readers compare them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/QMVError.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TPdfWrite;
class TPdfDocument;
class TPdfXref;

// Calls in the wrong state.
class EPdfInvalidOperation : public EQMVError {
 public:
  using EQMVError::EQMVError;
};
// Bad arguments.
class EPdfInvalidValue : public EQMVError {
 public:
  using EQMVError::EQMVError;
};

enum TPdfObjectType { otDirectObject, otIndirectObject, otVirtualObject };

// Registers indirect objects and resolves object numbers (the table is the only one).
class TPdfObjectMgr {
 public:
  virtual ~TPdfObjectMgr() = default;
  // Takes AObject over as an indirect object and numbers it.
  virtual void AddObject(class TPdfObject* AObject) = 0;
  // The indirect object of that number, or nullptr.
  virtual class TPdfObject* GetObject(int ObjectID) = 0;
};

class TPdfObject {
 public:
  TPdfObject() = default;
  virtual ~TPdfObject() = default;
  TPdfObject(const TPdfObject&) = delete;
  TPdfObject& operator=(const TPdfObject&) = delete;

  // Writes the value in place (direct) or its "N G R" reference.
  void WriteTo(TPdfWrite& W);
  // Writes "N G obj\n" body "\nendobj\n"; raises "WriteValueTo" unless indirect.
  void WriteValueTo(TPdfWrite& W);
  // True when the text begins with a delimiter, so no blank is needed before it.
  virtual bool SpaceNotNeeded() const { return false; }
  // Writes the value's own text (the base records the current object for encryption).
  virtual void InternalWriteTo(TPdfWrite& W);

  int ObjectNumber() const { return FObjectNumber; }
  // A number of 1 or more makes the object indirect, anything else direct.
  void SetObjectNumber(int Value);
  int GenerationNumber() const { return FGenerationNumber; }
  TPdfObjectType ObjectType() const { return FObjectType; }
  // Lets an early page flush write the object now.
  void ForceSaveNow() { FSaveAtTheEnd = false; }
  bool SaveAtTheEnd() const { return FSaveAtTheEnd; }
  void SetSaveAtTheEnd(bool AValue) { FSaveAtTheEnd = AValue; }

 protected:
  TPdfObjectType FObjectType = otDirectObject;
  int FObjectNumber = -1;
  int FGenerationNumber = 0;
  bool FSaveAtTheEnd = false;
};

// Stands for the indirect object of AObjectId.
class TPdfVirtualObject : public TPdfObject {
 public:
  explicit TPdfVirtualObject(int AObjectId);
};

class TPdfNull : public TPdfObject {
 public:
  void InternalWriteTo(TPdfWrite& W) override;
};

class TPdfBoolean : public TPdfObject {
 public:
  explicit TPdfBoolean(bool AValue) : FValue(AValue) {}
  void InternalWriteTo(TPdfWrite& W) override;
  bool Value() const { return FValue; }
  void SetValue(bool V) { FValue = V; }

 private:
  bool FValue;
};

class TPdfNumber : public TPdfObject {
 public:
  explicit TPdfNumber(int32_t AValue) : FValue(AValue) {}
  void InternalWriteTo(TPdfWrite& W) override;
  int32_t Value() const { return FValue; }
  void SetValue(int32_t V) { FValue = V; }

 private:
  int32_t FValue;
};

class TPdfReal : public TPdfObject {
 public:
  explicit TPdfReal(double AValue) : FValue(AValue) {}
  void InternalWriteTo(TPdfWrite& W) override;
  double Value() const { return FValue; }
  void SetValue(double V) { FValue = V; }

 private:
  double FValue;
};

// A byte string in the document's code page, written as a literal "(...)".
class TPdfText : public TPdfObject {
 public:
  explicit TPdfText(std::string AValue) : FValue(std::move(AValue)) {}
  bool SpaceNotNeeded() const override { return true; }
  void InternalWriteTo(TPdfWrite& W) override;
  const std::string& Value() const { return FValue; }
  void SetValue(std::string V) { FValue = std::move(V); }

 protected:
  std::string FValue;
};

// A UTF-8 string: a WinAnsi literal when every character fits Windows-1252,
// otherwise UTF-16 hexadecimal with a byte-order mark.
class TPdfTextUTF8 : public TPdfObject {
 public:
  explicit TPdfTextUTF8(std::string AValue) : FValue(std::move(AValue)) {}
  bool SpaceNotNeeded() const override { return true; }
  void InternalWriteTo(TPdfWrite& W) override;
  const std::string& Value() const { return FValue; }
  void SetValue(std::string V) { FValue = std::move(V); }

 protected:
  std::string FValue;
};

// A text string given and read as UTF-16, kept as UTF-8.
class TPdfTextString : public TPdfTextUTF8 {
 public:
  explicit TPdfTextString(UStringView AValue);
  UString Value() const;
  void SetValue(UStringView V);
};

// Written unchanged (operators, the file identifier).
class TPdfRawText : public TPdfText {
 public:
  using TPdfText::TPdfText;
  bool SpaceNotNeeded() const override { return false; }
  void InternalWriteTo(TPdfWrite& W) override;
};

// A literal string never enciphered (the "O" and "U" entries).
class TPdfClearText : public TPdfText {
 public:
  TPdfClearText(const void* Buffer, size_t Len);
  void InternalWriteTo(TPdfWrite& W) override;
};

// A name, held without its slash.
class TPdfName : public TPdfText {
 public:
  using TPdfText::TPdfText;
  void InternalWriteTo(TPdfWrite& W) override;
};

class TPdfArray : public TPdfObject {
 public:
  explicit TPdfArray(TPdfObjectMgr* AObjectMgr);
  TPdfArray(TPdfObjectMgr* AObjectMgr, std::initializer_list<int> AValues);
  // One number per 16-bit word.
  TPdfArray(TPdfObjectMgr* AObjectMgr, const uint16_t* Words, int Count);
  static TPdfArray* CreateNames(TPdfObjectMgr* AObjectMgr, std::initializer_list<std::string_view> Names);
  static TPdfArray* CreateReals(TPdfObjectMgr* AObjectMgr, std::initializer_list<double> Values);
  ~TPdfArray() override;

  bool SpaceNotNeeded() const override { return true; }
  void InternalWriteTo(TPdfWrite& W) override;

  // Adds AItem (owned when direct, referred to otherwise); an item already
  // present is not added again. Returns its index.
  int AddItem(TPdfObject* AItem);
  // Adds AItem, which the caller knows is not in the array yet (an object it
  // just made): no search, so a long array grows in linear time.
  void AppendNew(TPdfObject* AItem);
  void InsertItem(int Index, TPdfObject* AItem);
  // The item, a virtual reference resolved through the manager (nullptr without one).
  TPdfObject* Items(int i) const;
  // The stored item itself, without resolving references.
  TPdfObject* RawItem(int i) const { return FArray[i]; }
  int ItemCount() const { return static_cast<int>(FArray.size()); }
  TPdfName* FindName(std::string_view Name) const;
  bool RemoveName(std::string_view Name);
  TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }

 private:
  TPdfObject* Wrap(TPdfObject* AItem);
  std::vector<TPdfObject*> FArray;  // direct items owned (virtual references too)
  TPdfObjectMgr* FObjectMgr;
};

class TPdfDictionaryElement {
 public:
  // Raises "TPdfDictionaryElement" for a missing value; takes AValue over.
  TPdfDictionaryElement(std::string_view AKey, TPdfObject* AValue, bool AInternal = false);
  ~TPdfDictionaryElement();
  TPdfDictionaryElement(const TPdfDictionaryElement&) = delete;
  TPdfDictionaryElement& operator=(const TPdfDictionaryElement&) = delete;

  const std::string& Key() const { return FKey; }
  TPdfObject* Value() const { return FValue; }
  bool IsInternal() const { return FIsInternal; }

 private:
  // The key's text, written as a name: a structure tree has tens of
  // thousands of keys, and a name object each was most of their memory.
  std::string FKey;
  TPdfObject* FValue;  // owned
  bool FIsInternal;
};

class TPdfStream;
class TPdfDictionary : public TPdfObject {
 public:
  explicit TPdfDictionary(TPdfObjectMgr* AObjectMgr);
  ~TPdfDictionary() override;

  bool SpaceNotNeeded() const override { return true; }
  void InternalWriteTo(TPdfWrite& W) override;
  // Writes "<<" the elements, those of Secondary after them, ">>".
  void DirectWriteto(TPdfWrite& W, TPdfDictionary* Secondary);

  // Replaces any element of that key (the new one goes to the end); takes a
  // direct AValue over, refers to an indirect one.
  void AddItem(std::string_view AKey, TPdfObject* AValue, bool AInternal = false);
  void AddItem(std::string_view AKey, std::string_view ANameText);
  void AddItem(std::string_view AKey, int32_t AValue);
  void AddItemText(std::string_view AKey, std::string_view AText);
  void AddItemTextUTF8(std::string_view AKey, std::string_view AText);
  void AddItemTextString(std::string_view AKey, UStringView AText);
  void RemoveItem(std::string_view AKey);

  TPdfObject* ValueByName(std::string_view AKey) const;
  TPdfBoolean* PdfBooleanByName(std::string_view AKey) const;
  TPdfNumber* PdfNumberByName(std::string_view AKey) const;
  TPdfText* PdfTextByName(std::string_view AKey) const;
  TPdfReal* PdfRealByName(std::string_view AKey) const;
  TPdfName* PdfNameByName(std::string_view AKey) const;
  TPdfDictionary* PdfDictionaryByName(std::string_view AKey) const;
  TPdfArray* PdfArrayByName(std::string_view AKey) const;
  std::string PdfTextValueByName(std::string_view AKey) const;
  std::string PdfTextUTF8ValueByName(std::string_view AKey) const;
  UString PdfTextStringValueByName(std::string_view AKey) const;

  TPdfDictionaryElement* Items(int i) const { return FArray[i].get(); }
  int ItemCount() const { return static_cast<int>(FArray.size()); }
  // The "Type" name, empty when absent.
  std::string TypeOf() const;
  TPdfObjectMgr* ObjectMgr() const { return FObjectMgr; }
  void SetObjectMgr(TPdfObjectMgr* M) { FObjectMgr = M; }

 private:
  TPdfDictionaryElement* Find(std::string_view AKey) const;
  std::vector<std::unique_ptr<TPdfDictionaryElement>> FArray;
  TPdfObjectMgr* FObjectMgr;
};

// Bytes written unchanged.
class TPdfBinary : public TPdfObject {
 public:
  void InternalWriteTo(TPdfWrite& W) override;
  std::string& Bytes() { return FStream; }

 private:
  std::string FStream;
};

enum TPdfCompressionMethod { cmNone, cmFlateDecode };

// A stream: attribute dictionary plus content written through Writer().
class TPdfStream : public TPdfObject {
 public:
  // Registered in ADoc's table at once unless DontAddToFXref.
  explicit TPdfStream(TPdfDocument* ADoc, bool DontAddToFXref = false);
  ~TPdfStream() override;

  void InternalWriteTo(TPdfWrite& W) override;
  TPdfDictionary* Attributes() const { return FAttributes.get(); }
  TPdfWrite& Writer() {
    if (FPacked) Unpack();
    return *FWriter;
  }
  // The content is complete: it is compressed now and waits for the file in
  // that form (a page's content is a fraction of its size packed). A later
  // Writer() unpacks it again, so nothing written afterwards is lost.
  void Pack();
  const std::string& Filter() const { return FFilter; }
  void SetFilter(std::string AFilter) { FFilter = std::move(AFilter); }
  void SetSecondaryAttributes(TPdfDictionary* D) { FSecondaryAttributes = D; }
  bool DoNotEncrypt() const { return FDoNotEncrypt; }
  void SetDoNotEncrypt(bool V) { FDoNotEncrypt = V; }
  TPdfDocument* Doc() const { return FDoc; }
  // Drops the content (after an early page flush wrote it).
  void ClearContent();

 protected:
  // Writes Data framed as a stream (compression, Length, encryption).
  void WriteStreamData(TPdfWrite& W, std::string_view Data);
  void Unpack();


  TPdfDocument* FDoc;
  std::unique_ptr<TPdfDictionary> FAttributes;
  TPdfDictionary* FSecondaryAttributes = nullptr;  // not owned
  bool FDoNotEncrypt = false;
  // Of the Flate compression: libdeflate's fastest level. Over the corpus
  // DOCX the PDFs come out 3% larger than at 6 and their deflate work
  // falls by more than half (from level 2 up, libdeflate also clears
  // larger tables for each stream, most of the cost for short ones).
  int FLevel = 1;
  std::string FFilter;
  std::unique_ptr<class TMemoryStream> FWriterStream;
  std::unique_ptr<TPdfWrite> FWriter;
  // FWriterStream holds the content compressed by Pack(), FUnpackedSize bytes unpacked.
  bool FPacked = false;
  size_t FUnpackedSize = 0;
};

// Base of images, forms and object streams.
class TPdfXObject : public TPdfStream {
 public:
  using TPdfStream::TPdfStream;
};

// Geometry in page units (points, y growing upwards).
struct TPdfRect {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TPdfBox {
  float Left = 0, Top = 0, Width = 0, Height = 0;
};
TPdfRect PdfRect(float Left, float Top, float Right, float Bottom);
// Right = Left + Width, Bottom = Top - Height.
TPdfRect PdfRect(const TPdfBox& Box);
TPdfBox PdfBox(float Left, float Top, float Width, float Height);

// Affine matrix (a, b, c, d, e, f).
struct TPdfMatrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
TPdfMatrix IdentityMatrix();
TPdfMatrix MultiplyMatrix(const TPdfMatrix& M1, const TPdfMatrix& M2);
// (scale x, scale y, offset x, offset y); (1, 1, 0, 0) for no matrix.
void MatrixScaleAndOffset(const TPdfMatrix* M, float& ScaleX, float& ScaleY, float& OffsetX, float& OffsetY);
// Millimetres to points, rounded.
int PdfCoord(double MM);
// Reverses Count UTF-16 code units in place.
void L2R(char16_t* P, int Count);

}  // namespace qmv
