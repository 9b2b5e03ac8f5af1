#include "pdf/objects/PdfXref.h"

#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfObjectStream.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/io/QMVStream.h"

namespace qmv {

// ---- entries and table

TPdfXrefEntry::TPdfXrefEntry(TPdfObject* AValue) : FValue(AValue) {
  if (AValue) FGenerationNumber = AValue->GenerationNumber();
}

TPdfXrefEntry::~TPdfXrefEntry() = default;

void TPdfXrefEntry::SaveToPdfWrite(TPdfWrite& W) const {
  W.Add(FByteOffset, 10).Add(static_cast<int64_t>(FGenerationNumber), 5).Add(FEntryType).Add(" \n");
}

TPdfXref::TPdfXref() {
  auto head = std::make_unique<TPdfXrefEntry>(nullptr);
  head->FEntryType = 'f';
  head->FGenerationNumber = 65535;
  FXrefEntries.push_back(std::move(head));
}

TPdfXref::~TPdfXref() {
  // Objects refer to each other only by number, so any order of freeing is safe.
  FXrefEntries.clear();
}

void TPdfXref::AddObject(TPdfObject* AObject) {
  if (!AObject || AObject->ObjectType() != otDirectObject) throw EPdfInvalidOperation("AddObject");
  FXrefEntries.push_back(std::make_unique<TPdfXrefEntry>(AObject));
  AObject->SetObjectNumber(static_cast<int>(FXrefEntries.size()) - 1);
}

TPdfObject* TPdfXref::GetObject(int ObjectID) {
  if (ObjectID < 0 || ObjectID >= ItemCount()) return nullptr;
  return FXrefEntries[ObjectID]->Value();
}

void TPdfXref::WriteTo(TPdfWrite& W) const {
  W.Add("xref\n0 ").Add(ItemCount()).Add('\n');
  for (auto& e : FXrefEntries) e->SaveToPdfWrite(W);
}

// ---- trailer

TPdfTrailer::TPdfTrailer(TPdfObjectMgr* AObjectMgr)
    : FAttributes(std::make_unique<TPdfDictionary>(AObjectMgr)), FXRef(dynamic_cast<TPdfXref*>(AObjectMgr)) {
  FAttributes->AddItem("Size", 0);
}

TPdfTrailer::~TPdfTrailer() = default;

void TPdfTrailer::ToCrossReference(TPdfDocument* ADoc) {
  FXRef = ADoc->Xref();
  if (!FCrossReference) {
    FCrossReference = new TPdfStream(ADoc);
    FCrossReference->SetDoNotEncrypt(true);
    FCrossReference->SetSecondaryAttributes(FAttributes.get());
  } else {
    FCrossReference->ClearContent();
  }
  FAttributes->AddItem("Type", "XRef");
  if (ADoc->Encryption()) return;
  if (!FObjectStream) {
    FObjectStream = new TPdfObjectStream(ADoc);
    FObjectStream->SetDoNotEncrypt(true);
  } else {
    FObjectStream->Reset();
  }
  for (int i = 1; i < FXRef->ItemCount(); ++i) {
    TPdfXrefEntry* e = FXRef->Items(i);
    if (e->FByteOffset >= 1 || !e->Value()) continue;
    if (!dynamic_cast<TPdfDictionary*>(e->Value())) continue;
    e->FByteOffset = TPdfXrefEntry::kInObjectStream;
    e->FObjectStreamIndex = FObjectStream->AddObject(e->Value());
  }
}

void TPdfTrailer::WriteTo(TPdfWrite& W) {
  if (FCrossReference) {
    int w2 = FXrefAddress < 60000 ? 2 : FXrefAddress < 0xCCCCCC ? 3 : 4;
    int w3 = (!FObjectStream || FObjectStream->ObjectCount() < 255)     ? 1
             : FObjectStream->ObjectCount() < 65535 ? 2
                                                    : 3;
    FAttributes->AddItem("W", new TPdfArray(nullptr, {1, w2, w3}));
    TPdfWrite& S = FCrossReference->Writer();
    S.Add('\0').AddIntegerBin(0, w2).AddIntegerBin(-1, w3);
    for (int i = 1; i < FXRef->ItemCount(); ++i) {
      TPdfXrefEntry* e = FXRef->Items(i);
      if (e->FObjectStreamIndex < 0) {
        S.Add('\1').AddIntegerBin(e->FByteOffset, w2).AddIntegerBin(e->FGenerationNumber, w3);
      } else {
        S.Add('\2').AddIntegerBin(FObjectStream->ObjectNumber(), w2).AddIntegerBin(e->FObjectStreamIndex, w3);
      }
    }
    FCrossReference->WriteValueTo(W);
  } else {
    W.Add("trailer\n");
    FAttributes->WriteTo(W);
  }
  W.Add("\nstartxref\n").Add(FXrefAddress).Add("\n%%EOF\n");
}

// ---- object streams

TPdfObjectStream::TPdfObjectStream(TPdfDocument* ADoc)
    : TPdfXObject(ADoc),
      fAddingMemory(std::make_unique<TMemoryStream>()),
      fAddingStream(std::make_unique<TPdfWrite>(ADoc, *fAddingMemory)) {
  FAttributes->AddItem("Type", "ObjStm");
  // Dictionaries of names and references (a structure tree's thousands of
  // elements): the fastest level packs them nearly as well.
  FLevel = 1;
}

TPdfObjectStream::~TPdfObjectStream() = default;

void TPdfObjectStream::Reset() {
  fObjectCount = 0;
  fObject.clear();
  fAddingMemory = std::make_unique<TMemoryStream>();
  fAddingStream = std::make_unique<TPdfWrite>(FDoc, *fAddingMemory);
  ClearContent();
}

int TPdfObjectStream::AddObject(TPdfObject* Value) {
  int index = fObjectCount++;
  fObject.emplace_back(Value->ObjectNumber(), fAddingStream->Position());
  // Only dictionaries come here, so bodies need no separator.
  Value->InternalWriteTo(*fAddingStream);
  return index;
}

void TPdfObjectStream::InternalWriteTo(TPdfWrite& W) {
  FAttributes->AddItem("N", fObjectCount);
  ClearContent();
  // The offsets table goes before the collected bodies; the bodies are taken
  // over, not copied behind it, and packed where they lie (they are the bulk
  // of a tagged file's structure tree, several times the size of the file).
  TMemoryStream headStream;
  {
    TPdfWrite head(FDoc, headStream);
    for (auto& [number, offset] : fObject) head.AddWithSpace(number).AddWithSpace(static_cast<int>(offset));
    head.Save();
  }
  const std::string& table = headStream.Bytes();
  FAttributes->AddItem("First", static_cast<int32_t>(table.size()));
  fAddingStream->Save();
  std::string data = fAddingMemory->TakeBytes();
  if (data.capacity() >= data.size() + table.size()) {
    data.insert(0, table);
  } else {
    std::string joined;
    joined.reserve(table.size() + data.size());
    joined.append(table).append(data);
    data = std::move(joined);
  }
  TPdfObject::InternalWriteTo(W);
  WriteStreamData(W, data);
}

}  // namespace qmv
