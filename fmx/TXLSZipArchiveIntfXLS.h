#pragma once
// The library's own adapter behind the archive interface, chosen when a
// caller opens a package or OpenDocument file with AUseAlternateZip False:
// entries are read as streams over the archive (never copied into memory
// first) and written with the folder and name joined as given.

#include <memory>

#include "package/XLSZipArchive.h"
#include "package/XLSZipArchiveIntf.h"

namespace qmv {

// A read-only stream over one entry, with its own reader (two streams of
// one entry do not disturb each other). Its size is the one the archive's
// reader checked against its limits: the central directory's for an entry
// whose local header defers its sizes to a data descriptor.
class TXLSOwnerStream : public TStream {
 public:
  TXLSOwnerStream(TXLSZipFile& AZipStream, const UString& AId);
  const UString& Id() const { return FId; }
  int64_t Read(void* buffer, int64_t count) override { return FReader->Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return FReader->Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FReader->Seek(offset, origin); }
  int64_t Size() override { return FReader->Size(); }
  void SetSize(int64_t size) override { FReader->SetSize(size); }

 private:
  UString FId;
  std::unique_ptr<TXLSZipEntryStream> FReader;
};

class TXLSZipArchiveIntfXLS : public TXLSZipArchiveIntf {
 public:
  int Count() override { return FZip.Count(); }
  void LoadFromStream(TStream& stream) override { FZip.OpenRead(stream); }
  int Find(const UString& filename) override { return FZip.Find(filename); }
  // Raises "Can not find file %s in ZIP".
  std::unique_ptr<TStream> OpenStream(const UString& filename) override;
  // The same as OpenStream: a stream over the entry.
  std::unique_ptr<TStream> ReadStream(const UString& filename) override { return OpenStream(filename); }
  std::unique_ptr<TStream> CreateStream(const UString& filename) override;
  std::unique_ptr<TStream> CreateStream(const UString& folderName, const UString& filename) override;
  // Adds the pending entry (when CreateStream named one), then frees the stream.
  void CloseStream(std::unique_ptr<TStream> stream) override;
  // The folder is the text before the last "/" (none when that is the first
  // character).
  void Write(const UString& filename, TStream& source) override;
  // One trailing "/" of the folder and one leading "/" of the name dropped.
  void Write(const UString& folderName, const UString& filename, TStream& source) override;
  void SaveToStream(TStream& stream) override { FZip.OpenWrite(stream); }
  void Close() override;
  bool Damaged() override { return FZip.OpenMode() == TXLSZipOpenMode::xzomRead && FZip.HasBadEntries(); }

  TXLSZipArchive& Zip() { return FZip; }

 private:
  TXLSZipArchive FZip;
  UString FCurrFilename;
};

// Puts the adapter in G_QMVOwnZipInterface (the library's start-up does).
void QMVInstallOwnZip();

}  // namespace qmv
