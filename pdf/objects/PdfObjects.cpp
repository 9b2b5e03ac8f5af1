#include "pdf/objects/PdfObjects.h"

#include <algorithm>
#include <cmath>

#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfEncryption.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/io/QMVStream.h"
#include "package/QMVZLib.h"

namespace qmv {

// ---- TPdfObject

void TPdfObject::SetObjectNumber(int Value) {
  FObjectNumber = Value;
  FObjectType = Value >= 1 ? otIndirectObject : otDirectObject;
}

void TPdfObject::WriteTo(TPdfWrite& W) {
  // Virtual references take this branch too, so a container writes a link such as "12 0 R" and
  // never the target's body. Links that form a cycle, such as child to parent and back, therefore
  // end here.
  if (FObjectType != otDirectObject) {
    W.AddWithSpace(FObjectNumber).AddWithSpace(FGenerationNumber).Add('R');
  } else {
    InternalWriteTo(W);
  }
}

void TPdfObject::WriteValueTo(TPdfWrite& W) {
  // A virtual reference has a number but no body of its own, so it is refused here as well as a
  // direct object.
  if (FObjectType != otIndirectObject) throw EPdfInvalidOperation("WriteValueTo");
  W.AddWithSpace(FObjectNumber).AddWithSpace(FGenerationNumber).Add("obj\n");
  InternalWriteTo(W);
  W.Add("\nendobj\n");
}

void TPdfObject::InternalWriteTo(TPdfWrite& W) {
  // A nested direct value has the number -1 and leaves the recorded numbers alone, so strings
  // inside it are enciphered for the indirect object that encloses it.
  if (FObjectNumber >= 1 && W.Doc()) {
    W.Doc()->fCurrentObjectNumber = FObjectNumber;
    W.Doc()->fCurrentGenerationNumber = FGenerationNumber;
  }
}

TPdfVirtualObject::TPdfVirtualObject(int AObjectId) {
  FObjectNumber = AObjectId;
  FObjectType = otVirtualObject;
}

void TPdfNull::InternalWriteTo(TPdfWrite& W) { W.Add("null"); }
void TPdfBoolean::InternalWriteTo(TPdfWrite& W) { W.Add(FValue ? "true" : "false"); }
void TPdfNumber::InternalWriteTo(TPdfWrite& W) { W.Add(FValue); }
void TPdfReal::InternalWriteTo(TPdfWrite& W) { W.Add(FValue); }

// ---- strings

namespace {

// UTF-16 text as a hexadecimal string with byte-order mark; enciphered as one
// piece for the current object in an encrypted document.
void WriteUtf16Hex(TPdfWrite& W, const UString& U) {
  TPdfEncryption* enc = W.Doc() ? W.Doc()->Encryption() : nullptr;
  W.Add('<');
  if (enc) {
    std::string bytes;
    bytes.reserve(2 + U.size() * 2);
    // The byte-order mark is enciphered together with the text, high byte first, and the
    // hexadecimal form is made afterwards. The euro sign, U+20AC, gives the bytes FE FF 20 AC
    // before enciphering.
    bytes += '\xFE';
    bytes += '\xFF';
    for (char16_t c : U) {
      bytes += static_cast<char>(c >> 8);
      bytes += static_cast<char>(c & 0xFF);
    }
    enc->EncodeBuffer(bytes.data(), bytes.data(), bytes.size());
    W.AddHex(bytes);
  } else {
    W.Add("FEFF");
    W.AddUnicodeHex(U.data(), U.size());
  }
  W.Add('>');
}

// A literal text string is read in PDFDocEncoding, which agrees with
// Windows-1252 only on printable ASCII and on 0xA1..0xFF less the soft
// hyphen; curly quotes, dashes, the euro sign and the no-break space differ,
// so text holding any of them goes out as UTF-16.
bool FitsPdfDocEncoding(const UString& U) {
  for (char16_t c : U) {
    // Units are tested one at a time, so both halves of a surrogate pair, being above 0xFF, send
    // the whole string to UTF-16. An empty string passes and is written as a literal.
    bool ok = (c >= 0x20 && c <= 0x7E) || c == 9 || c == 10 || c == 13 || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void TPdfText::InternalWriteTo(TPdfWrite& W) {
  // This platform never runs under a far-east multi-byte system locale, so
  // code-page strings are always literals.
  W.Add('(').AddEscapeContent(FValue).Add(')');
}

void TPdfTextUTF8::InternalWriteTo(TPdfWrite& W) {
  UString u = U8(FValue);
  if (FitsPdfDocEncoding(u)) {
    // The test above lets through only characters whose Windows-1252 byte equals their code, so
    // nothing is lost here: U+00E9 becomes the single byte E9.
    W.Add('(').AddEscapeContent(ToCp1252(u)).Add(')');
  } else {
    WriteUtf16Hex(W, u);
  }
}

TPdfTextString::TPdfTextString(UStringView AValue) : TPdfTextUTF8(ToUtf8(AValue)) {}
UString TPdfTextString::Value() const { return U8(FValue); }
void TPdfTextString::SetValue(UStringView V) { FValue = ToUtf8(V); }

void TPdfRawText::InternalWriteTo(TPdfWrite& W) { W.Add(FValue); }

// The explicit length keeps zero bytes inside Buffer, and the bytes are copied, so the caller may
// release Buffer afterwards.
TPdfClearText::TPdfClearText(const void* Buffer, size_t Len)
    : TPdfText(std::string(static_cast<const char*>(Buffer), Len)) {}

void TPdfClearText::InternalWriteTo(TPdfWrite& W) { W.Add('(').AddEscape(FValue.data(), FValue.size()).Add(')'); }

void TPdfName::InternalWriteTo(TPdfWrite& W) { W.Add('/').AddEscapeName(FValue); }

// ---- TPdfArray

TPdfArray::TPdfArray(TPdfObjectMgr* AObjectMgr) : FObjectMgr(AObjectMgr) {}

TPdfArray::TPdfArray(TPdfObjectMgr* AObjectMgr, std::initializer_list<int> AValues) : FObjectMgr(AObjectMgr) {
  // Each value is a new object and AddItem compares pointers, so equal numbers all stay: {0, 0,
  // 612, 792} gives four items.
  for (int v : AValues) AddItem(new TPdfNumber(v));
}

TPdfArray::TPdfArray(TPdfObjectMgr* AObjectMgr, const uint16_t* Words, int Count) : FObjectMgr(AObjectMgr) {
  for (int i = 0; i < Count; ++i) AddItem(new TPdfNumber(Words[i]));
}

TPdfArray* TPdfArray::CreateNames(TPdfObjectMgr* AObjectMgr, std::initializer_list<std::string_view> Names) {
  auto* a = new TPdfArray(AObjectMgr);
  for (auto n : Names) a->AddItem(new TPdfName(std::string(n)));
  return a;
}

TPdfArray* TPdfArray::CreateReals(TPdfObjectMgr* AObjectMgr, std::initializer_list<double> Values) {
  auto* a = new TPdfArray(AObjectMgr);
  for (double v : Values) a->AddItem(new TPdfReal(v));
  return a;
}

TPdfArray::~TPdfArray() {
  for (TPdfObject* o : FArray) delete o;
}

TPdfObject* TPdfArray::Wrap(TPdfObject* AItem) {
  // The choice is made once, when the item is added. An object meant to be indirect must be
  // registered before that; otherwise the array holds it as a direct item and deletes it.
  if (AItem->ObjectType() != otDirectObject) return new TPdfVirtualObject(AItem->ObjectNumber());
  return AItem;
}

int TPdfArray::AddItem(TPdfObject* AItem) {
  if (!AItem) return -1;
  auto it = std::find(FArray.begin(), FArray.end(), AItem);
  if (it != FArray.end()) return static_cast<int>(it - FArray.begin());
  FArray.push_back(Wrap(AItem));
  return static_cast<int>(FArray.size()) - 1;
}

void TPdfArray::AppendNew(TPdfObject* AItem) {
  if (AItem) FArray.push_back(Wrap(AItem));
}

void TPdfArray::InsertItem(int Index, TPdfObject* AItem) {
  if (!AItem || std::find(FArray.begin(), FArray.end(), AItem) != FArray.end()) return;
  // Positions out of range go to the nearest end: with three items, 9 appends and -1 inserts at
  // the front.
  Index = std::clamp(Index, 0, ItemCount());
  FArray.insert(FArray.begin() + Index, Wrap(AItem));
}

TPdfObject* TPdfArray::Items(int i) const {
  if (i < 0 || i >= ItemCount()) return nullptr;
  TPdfObject* o = FArray[i];
  // The reference is looked up on each call, so the result can be null even for a valid index. A
  // resolved object belongs to the table, a direct one to this array.
  if (o->ObjectType() == otVirtualObject) return FObjectMgr ? FObjectMgr->GetObject(o->ObjectNumber()) : nullptr;
  return o;
}

TPdfName* TPdfArray::FindName(std::string_view Name) const {
  for (int i = 0; i < ItemCount(); ++i) {
    auto* n = dynamic_cast<TPdfName*>(Items(i));
    if (n && n->Value() == Name) return n;
  }
  return nullptr;
}

bool TPdfArray::RemoveName(std::string_view Name) {
  for (size_t i = 0; i < FArray.size(); ++i) {
    auto* n = dynamic_cast<TPdfName*>(FArray[i]);
    if (n && n->Value() == Name) {
      // The vector holds plain pointers and erase frees nothing, so a direct item is deleted
      // first. Only the first match goes; a name listed twice needs a second call.
      if (n->ObjectType() == otDirectObject) delete n;
      FArray.erase(FArray.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void TPdfArray::InternalWriteTo(TPdfWrite& W) {
  TPdfObject::InternalWriteTo(W);
  W.Add('[');
  for (size_t i = 0; i < FArray.size(); ++i) {
    // Numbers and references need a blank before them, names and strings bring their own
    // delimiter: 1, 2, the name A and a reference to object 5 give "[1 2/A 5 0 R]".
    if (i > 0 && !FArray[i]->SpaceNotNeeded()) W.Add(' ');
    FArray[i]->WriteTo(W);
  }
  W.Add(']');
}

// ---- TPdfDictionary

TPdfDictionaryElement::TPdfDictionaryElement(std::string_view AKey, TPdfObject* AValue, bool AInternal)
    : FKey(AKey), FValue(AValue), FIsInternal(AInternal) {
  if (!AValue) throw EPdfInvalidValue("TPdfDictionaryElement");
}

TPdfDictionaryElement::~TPdfDictionaryElement() { delete FValue; }

TPdfDictionary::TPdfDictionary(TPdfObjectMgr* AObjectMgr) : FObjectMgr(AObjectMgr) {}
TPdfDictionary::~TPdfDictionary() = default;

TPdfDictionaryElement* TPdfDictionary::Find(std::string_view AKey) const {
  for (auto& e : FArray)
    if (e->Key() == AKey) return e.get();
  return nullptr;
}

void TPdfDictionary::AddItem(std::string_view AKey, TPdfObject* AValue, bool AInternal) {
  // Tested before the removal below, so a rejected call leaves the existing entry in place.
  if (!AValue) throw EPdfInvalidValue("TPdfDictionaryElement");
  // Removing first keeps keys unique, which lets Find and RemoveItem stop at the first match. It
  // also destroys the old direct value, so pointers to it end here, and that same object must not
  // be passed in again as AValue.
  RemoveItem(AKey);
  if (AValue->ObjectType() != otDirectObject) AValue = new TPdfVirtualObject(AValue->ObjectNumber());
  FArray.push_back(std::make_unique<TPdfDictionaryElement>(AKey, AValue, AInternal));
}

// Plain text given as a value becomes a name, so "Type" with "Page" is written as "/Type/Page".
// Use one of the AddItemText methods for a string.
void TPdfDictionary::AddItem(std::string_view AKey, std::string_view ANameText) {
  AddItem(AKey, new TPdfName(std::string(ANameText)));
}

void TPdfDictionary::AddItem(std::string_view AKey, int32_t AValue) { AddItem(AKey, new TPdfNumber(AValue)); }

void TPdfDictionary::AddItemText(std::string_view AKey, std::string_view AText) {
  AddItem(AKey, new TPdfText(std::string(AText)));
}

void TPdfDictionary::AddItemTextUTF8(std::string_view AKey, std::string_view AText) {
  AddItem(AKey, new TPdfTextUTF8(std::string(AText)));
}

void TPdfDictionary::AddItemTextString(std::string_view AKey, UStringView AText) {
  AddItem(AKey, new TPdfTextString(AText));
}

void TPdfDictionary::RemoveItem(std::string_view AKey) {
  for (auto it = FArray.begin(); it != FArray.end(); ++it)
    if ((*it)->Key() == AKey) {
      FArray.erase(it);
      return;
    }
}

TPdfObject* TPdfDictionary::ValueByName(std::string_view AKey) const {
  TPdfDictionaryElement* e = Find(AKey);
  if (!e) return nullptr;
  TPdfObject* o = e->Value();
  if (o->ObjectType() == otVirtualObject) return FObjectMgr ? FObjectMgr->GetObject(o->ObjectNumber()) : nullptr;
  return o;
}

// The typed getters return null both for a missing key and for a value of another class; a
// TPdfNumber asked for as a real is not converted.
TPdfBoolean* TPdfDictionary::PdfBooleanByName(std::string_view K) const {
  return dynamic_cast<TPdfBoolean*>(ValueByName(K));
}
TPdfNumber* TPdfDictionary::PdfNumberByName(std::string_view K) const {
  return dynamic_cast<TPdfNumber*>(ValueByName(K));
}
// Names, raw text and clear text descend from TPdfText and are found here too. TPdfTextUTF8 does
// not, so its values need the UTF8 or TextString getters.
TPdfText* TPdfDictionary::PdfTextByName(std::string_view K) const { return dynamic_cast<TPdfText*>(ValueByName(K)); }
TPdfReal* TPdfDictionary::PdfRealByName(std::string_view K) const { return dynamic_cast<TPdfReal*>(ValueByName(K)); }
TPdfName* TPdfDictionary::PdfNameByName(std::string_view K) const { return dynamic_cast<TPdfName*>(ValueByName(K)); }
TPdfDictionary* TPdfDictionary::PdfDictionaryByName(std::string_view K) const {
  return dynamic_cast<TPdfDictionary*>(ValueByName(K));
}
TPdfArray* TPdfDictionary::PdfArrayByName(std::string_view K) const {
  return dynamic_cast<TPdfArray*>(ValueByName(K));
}

std::string TPdfDictionary::PdfTextValueByName(std::string_view K) const {
  TPdfText* t = PdfTextByName(K);
  return t ? t->Value() : std::string();
}

std::string TPdfDictionary::PdfTextUTF8ValueByName(std::string_view K) const {
  auto* t = dynamic_cast<TPdfTextUTF8*>(ValueByName(K));
  return t ? t->Value() : std::string();
}

UString TPdfDictionary::PdfTextStringValueByName(std::string_view K) const {
  auto* t = dynamic_cast<TPdfTextUTF8*>(ValueByName(K));
  return t ? U8(t->Value()) : UString();
}

std::string TPdfDictionary::TypeOf() const {
  TPdfName* n = PdfNameByName("Type");
  return n ? n->Value() : std::string();
}

void TPdfDictionary::DirectWriteto(TPdfWrite& W, TPdfDictionary* Secondary) {
  TPdfObject::InternalWriteTo(W);
  W.Add("<<");
  auto writeElements = [&](const TPdfDictionary& D) {
    for (auto& e : D.FArray) {
      // Internal elements stay available to lookups in memory but never reach the file.
      if (e->IsInternal()) continue;
      W.Add('/').AddEscapeName(e->Key());
      if (!e->Value()->SpaceNotNeeded()) W.Add(' ');
      e->Value()->WriteTo(W);
    }
  };
  writeElements(*this);
  // Keys are not compared between the two dictionaries, so one present in both would be written
  // twice; callers must keep them distinct.
  if (Secondary) writeElements(*Secondary);
  W.Add(">>");
}

void TPdfDictionary::InternalWriteTo(TPdfWrite& W) { DirectWriteto(W, nullptr); }

// ---- TPdfBinary, TPdfStream

void TPdfBinary::InternalWriteTo(TPdfWrite& W) {
  TPdfObject::InternalWriteTo(W);
  W.Add(FStream);
}

TPdfStream::TPdfStream(TPdfDocument* ADoc, bool DontAddToFXref) : FDoc(ADoc) {
  TPdfObjectMgr* mgr = nullptr;
  if (ADoc && !DontAddToFXref) {
    // Registration comes first because it gives the stream its number and supplies the manager for
    // the attributes. An unregistered stream has no manager, so references among its attributes
    // resolve to null.
    ADoc->Xref()->AddObject(this);
    mgr = ADoc->Xref();
  }
  FAttributes = std::make_unique<TPdfDictionary>(mgr);
  // A placeholder: WriteStreamData replaces it once the final size is known.
  FAttributes->AddItem("Length", 0);
  if (ADoc && ADoc->CompressionMethod() == cmFlateDecode) FFilter = "FlateDecode";
  FWriterStream = std::make_unique<TMemoryStream>();
  FWriter = std::make_unique<TPdfWrite>(ADoc, *FWriterStream);
}

TPdfStream::~TPdfStream() = default;

void TPdfStream::Pack() {
  // An open glyph run lives in the writer: such content is not complete.
  if (FPacked || FFilter != "FlateDecode" || FWriter->fAddGlyphFont != fNone) return;
  // Moves text still buffered in the writer into the stream; without it the compressed copy would
  // lack the tail.
  FWriter->Save();
  const std::string& data = FWriterStream->Bytes();
  // Short content stays as it is, with its writer still open, and WriteStreamData later applies
  // the same limit.
  if (data.size() < 100) return;
  std::vector<uint8_t> z = CompressBuf(data.data(), data.size(), FLevel);
  // The size is needed by Unpack, and data refers to the bytes of the stream replaced on the next
  // line, so it must be read now.
  FUnpackedSize = data.size();
  FWriterStream = std::make_unique<TMemoryStream>(std::string(reinterpret_cast<const char*>(z.data()), z.size()));
  // The writer (its buffer a few kilobytes, for each of the pages) comes back with Unpack().
  FWriter.reset();
  FPacked = true;
}

void TPdfStream::Unpack() {
  FPacked = false;
  const std::string& z = FWriterStream->Bytes();
  std::vector<uint8_t> data = DecompressBuf(z.data(), z.size(), FUnpackedSize);
  FWriterStream = std::make_unique<TMemoryStream>(std::string(reinterpret_cast<const char*>(data.data()), data.size()));
  // Positions the stream at its end so that later writing follows the restored content instead of
  // overwriting it.
  FWriterStream->Seek(0, TSeekOrigin::soEnd);
  FWriter = std::make_unique<TPdfWrite>(FDoc, *FWriterStream);
}

void TPdfStream::WriteStreamData(TPdfWrite& W, std::string_view Data) {
  // The packed bytes are written from the compressor's buffer: no second copy.
  std::vector<uint8_t> packed;
  const char* out = Data.data();
  size_t outSize = Data.size();
  if (FPacked) {
    // Packed by Pack() at the filter it has.
  } else if (FFilter == "FlateDecode") {
    if (Data.size() >= 100) {
      packed = CompressBuf(Data.data(), Data.size(), FLevel);
      out = reinterpret_cast<const char*>(packed.data());
      outSize = packed.size();
    } else {
      // Fewer than 100 bytes go out uncompressed, so the filter is dropped to make the dictionary
      // below agree with the data.
      FFilter.clear();
    }
  }
  // The dictionary precedes the data, so the size is settled here, after compression. Enciphering
  // works in place on the same number of bytes and leaves it valid.
  FAttributes->AddItem("Length", static_cast<int32_t>(outSize));
  if (!FFilter.empty())
    FAttributes->AddItem("Filter", FFilter);
  else
    FAttributes->RemoveItem("Filter");
  FAttributes->DirectWriteto(W, FSecondaryAttributes);
  TPdfEncryption* enc = W.Doc() ? W.Doc()->Encryption() : nullptr;
  // Enciphering follows compression, since enciphered bytes would hardly shrink. Data not
  // compressed in this call is first copied into the local buffer, which can then be changed
  // freely.
  if (outSize != 0 && enc && !FDoNotEncrypt) {
    // The stream's own content stays clear, so the document can be saved again.
    if (packed.empty()) packed.assign(Data.begin(), Data.end());
    enc->EncodeBuffer(packed.data(), packed.data(), packed.size());
    out = reinterpret_cast<const char*>(packed.data());
  }
  W.Add("\nstream\n").Add(out, outSize).Add("\nendstream");
}

void TPdfStream::InternalWriteTo(TPdfWrite& W) {
  TPdfObject::InternalWriteTo(W);
  // There is no writer while the content is packed; otherwise its buffered text must reach the
  // stream before the bytes are read.
  if (FWriter) FWriter->Save();
  WriteStreamData(W, FWriterStream->Bytes());
}

void TPdfStream::ClearContent() {
  // Packed content has no writer, so the stream and writer are both made anew without unpacking
  // what is being dropped.
  if (FPacked) {
    FPacked = false;
    FWriterStream = std::make_unique<TMemoryStream>();
    FWriter = std::make_unique<TPdfWrite>(FDoc, *FWriterStream);
    return;
  }
  // Buffered text is flushed first so that it is cleared with the rest; left in the writer, it
  // would turn up at the start of the next content.
  FWriter->Save();
  FWriterStream->Clear();
}

// ---- geometry

TPdfRect PdfRect(float Left, float Top, float Right, float Bottom) { return TPdfRect{Left, Top, Right, Bottom}; }
TPdfRect PdfRect(const TPdfBox& Box) {
  // Top is the upper edge and y grows upwards, so the height is subtracted: Left 10, Top 700,
  // Width 100, Height 20 give Right 110 and Bottom 680.
  return TPdfRect{Box.Left, Box.Top, Box.Left + Box.Width, Box.Top - Box.Height};
}
TPdfBox PdfBox(float Left, float Top, float Width, float Height) { return TPdfBox{Left, Top, Width, Height}; }

TPdfMatrix IdentityMatrix() { return TPdfMatrix{}; }

// The result applies M1 first and M2 second, so the order matters. Scaling by 2 and then moving by
// 10 takes x = 3 to 16; with the arguments swapped it goes to 26.
TPdfMatrix MultiplyMatrix(const TPdfMatrix& M1, const TPdfMatrix& M2) {
  TPdfMatrix r;
  r.a = M1.a * M2.a + M1.b * M2.c;
  r.b = M1.a * M2.b + M1.b * M2.d;
  r.c = M1.c * M2.a + M1.d * M2.c;
  r.d = M1.c * M2.b + M1.d * M2.d;
  r.e = M1.e * M2.a + M1.f * M2.c + M2.e;
  r.f = M1.e * M2.b + M1.f * M2.d + M2.f;
  return r;
}

void MatrixScaleAndOffset(const TPdfMatrix* M, float& ScaleX, float& ScaleY, float& OffsetX, float& OffsetY) {
  if (!M) {
    ScaleX = ScaleY = 1;
    OffsetX = OffsetY = 0;
    return;
  }
  // Only the diagonal is read, so the values describe matrices without rotation or skew; a quarter
  // turn has a and d of 0 and yields scales of 0.
  ScaleX = M->a;
  ScaleY = M->d;
  OffsetX = M->e;
  OffsetY = M->f;
}

// An A4 page of 210 by 297 mm gives 595.28 and 841.89, hence 595 by 842 points. Exact halves go to
// the even number in the default rounding mode.
int PdfCoord(double MM) { return static_cast<int>(std::nearbyint(MM * 72 / 25.4)); }

void L2R(char16_t* P, int Count) {
  if (P && Count > 1) std::reverse(P, P + Count);
}

}  // namespace qmv
