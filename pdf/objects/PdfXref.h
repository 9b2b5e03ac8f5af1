#pragma once
// The cross-reference table (owner and numbering authority of every indirect
// object) and the trailer, which ends the file with either a classic
// "xref" table plus "trailer" dictionary or a cross-reference stream.

#include <climits>
#include <memory>
#include <vector>

#include "pdf/objects/PdfObjects.h"

namespace qmv {

class TPdfObjectStream;

class TPdfXrefEntry {
 public:
  // Owns AValue (may be null: the free head entry).
  explicit TPdfXrefEntry(TPdfObject* AValue);
  ~TPdfXrefEntry();
  TPdfXrefEntry(const TPdfXrefEntry&) = delete;
  TPdfXrefEntry& operator=(const TPdfXrefEntry&) = delete;

  // One 20-byte line: 10-digit offset, blank, 5-digit generation, blank, type, blank, LF.
  void SaveToPdfWrite(TPdfWrite& W) const;

  char FEntryType = 'n';
  int64_t FByteOffset = -1;  // kInObjectStream when packed into the object stream
  int FGenerationNumber = 0;
  int FObjectStreamIndex = -1;
  TPdfObject* Value() const { return FValue.get(); }

  static constexpr int64_t kInObjectStream = INT_MAX;

 private:
  std::unique_ptr<TPdfObject> FValue;
};

class TPdfXref : public TPdfObjectMgr {
 public:
  TPdfXref();
  ~TPdfXref() override;

  // Numbers a direct object (1, 2, ... in registration order) and keeps it;
  // raises "AddObject" for nothing or an object that is not direct.
  void AddObject(TPdfObject* AObject) override;
  TPdfObject* GetObject(int ObjectID) override;
  TPdfXrefEntry* Items(int i) const { return FXrefEntries[i].get(); }
  int ItemCount() const { return static_cast<int>(FXrefEntries.size()); }
  // "xref\n0 N\n" and the 20-byte lines.
  void WriteTo(TPdfWrite& W) const;

 private:
  std::vector<std::unique_ptr<TPdfXrefEntry>> FXrefEntries;
};

class TPdfTrailer {
 public:
  explicit TPdfTrailer(TPdfObjectMgr* AObjectMgr);
  ~TPdfTrailer();

  // Trailer dictionary (classic) or cross-reference stream, then startxref and %%EOF.
  void WriteTo(TPdfWrite& W);
  // Switches to a cross-reference stream and, without encryption, packs the
  // unwritten dictionaries into an object stream.
  void ToCrossReference(TPdfDocument* ADoc);

  TPdfDictionary* Attributes() const { return FAttributes.get(); }
  int64_t XrefAddress() const { return FXrefAddress; }
  void SetXrefAddress(int64_t V) { FXrefAddress = V; }
  TPdfStream* CrossReference() const { return FCrossReference; }
  TPdfObjectStream* ObjectStream() const { return FObjectStream; }

 private:
  std::unique_ptr<TPdfDictionary> FAttributes;
  int64_t FXrefAddress = 0;
  TPdfStream* FCrossReference = nullptr;      // in the table
  TPdfObjectStream* FObjectStream = nullptr;  // in the table
  TPdfXref* FXRef = nullptr;
};

}  // namespace qmv
