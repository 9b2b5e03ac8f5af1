#include "package/XLSZipArchiveIntf.h"

#include <algorithm>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

TQMVZipInterfaceMaker G_QMVOwnZipInterface = nullptr;

std::unique_ptr<TXLSZipArchiveIntf> QMVMakeZipInterface(bool AUseAlternateZip) {
  if (!AUseAlternateZip && G_QMVOwnZipInterface) return G_QMVOwnZipInterface();
  return std::make_unique<TXLSZipArchiveIntfStd>();
}

UString TXLSZipArchiveIntf::FormName(const UString& folderName, const UString& filename) {
  return folderName.empty() ? filename : folderName + u"/" + filename;
}

int TXLSZipArchiveIntfStd::Count() { return FZip.Count(); }

bool TXLSZipArchiveIntfStd::Damaged() { return FZip.OpenMode() == TXLSZipOpenMode::xzomRead && FZip.HasBadEntries(); }

void TXLSZipArchiveIntfStd::LoadFromStream(TStream& stream) { FZip.OpenRead(stream); }

int TXLSZipArchiveIntfStd::Find(const UString& filename) { return FZip.Find(filename); }

std::unique_ptr<TStream> TXLSZipArchiveIntfStd::OpenStream(const UString& filename) {
  const int i = Find(filename);
  // Without an end record the entries were gathered from what was left of
  // the file: a missing part then means the package was cut or damaged.
  if (i < 0 && Damaged())
    throw EQMVError(Format(u"The ZIP package is damaged or truncated (file %s is missing)", {filename}));
  if (i < 0) throw EQMVError(Format(u"Can not find file %s in ZIP", {filename}));
  return FZip.GetItems(i).CreateReadStream();
}

std::unique_ptr<TStream> TXLSZipArchiveIntfStd::ReadStream(const UString& filename) {
  std::unique_ptr<TStream> entry = OpenStream(filename);
  // One buffer of the entry's size (bounded by the archive's entry limits and
  // its reading budget), inflated into directly: growing a stream block by
  // block took up to twice the part while it grew.
  std::string bytes(static_cast<size_t>(entry->Size()), '\0');
  // (An inflating stream may return short counts.)
  for (int64_t n = 0, size = static_cast<int64_t>(bytes.size()); n < size;) {
    const int64_t r = entry->Read(bytes.data() + n, size - n);
    if (r <= 0) throw EQMVError("Stream read error");
    n += r;
  }
  return std::make_unique<TMemoryStream>(std::move(bytes));
}

std::unique_ptr<TStream> TXLSZipArchiveIntfStd::CreateStream(const UString& filename) {
  FCurrFilename = filename;
  return std::make_unique<TMemoryStream>();
}

std::unique_ptr<TStream> TXLSZipArchiveIntfStd::CreateStream(const UString& folderName, const UString& filename) {
  return CreateStream(FormName(folderName, filename));
}

void TXLSZipArchiveIntfStd::CloseStream(std::unique_ptr<TStream> stream) {
  if (!FCurrFilename.empty() && stream) {
    const UString name = std::move(FCurrFilename);
    FCurrFilename.clear();
    // The stream made by CreateStream hands its bytes over whole.
    if (auto* m = dynamic_cast<TMemoryStream*>(stream.get()))
      FZip.QueueEntry(name, m->TakeBytes());
    else
      FZip.QueueEntry(name, *stream);
  }
}

void TXLSZipArchiveIntfStd::Write(const UString& filename, TStream& source) {
  FZip.QueueEntry(filename, source);
}

void TXLSZipArchiveIntfStd::Write(const UString& folderName, const UString& filename, TStream& source) {
  Write(FormName(folderName, filename), source);
}

std::unique_ptr<TStream> TXLSZipArchiveIntfStd::CreateEntryStream(const UString& folderName, const UString& filename) {
  return FZip.QueueStream(FormName(folderName, filename));
}

void TXLSZipArchiveIntfStd::SaveToStream(TStream& stream) {
  FZip.OpenWrite(stream);
  FWriteStream = &stream;
}

void TXLSZipArchiveIntfStd::Close() {
  FWriteStream = nullptr;
  FCurrFilename.clear();
  FZip.Close();
}

}  // namespace qmv
