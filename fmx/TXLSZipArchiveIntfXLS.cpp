/*
 * Adapts the archive to a stream interface. Reading opens a separate stream for each request.
 * Writing either adds a source directly through Write, or goes through CreateStream, which notes
 * the name and hands out a memory buffer, and CloseStream, which adds that buffer. Only one name
 * can be pending, so each CreateStream needs its CloseStream before the next.
 */
#include "fmx/TXLSZipArchiveIntfXLS.h"

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

TXLSOwnerStream::TXLSOwnerStream(TXLSZipFile& AZipStream, const UString& AId)
    : FId(AId), FReader(AZipStream.CreateReadStream()) {}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::OpenStream(const UString& filename) {
  const int i = Find(filename);
  if (i < 0) throw EQMVError(Format(u"Can not find file %s in ZIP", {filename}));
  return std::make_unique<TXLSOwnerStream>(FZip.GetItems(i), filename);
}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::CreateStream(const UString& filename) {
  FCurrFilename = filename;
  return std::make_unique<TMemoryStream>();
}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::CreateStream(const UString& folderName, const UString& filename) {
  return CreateStream(FormName(folderName, filename));
}

void TXLSZipArchiveIntfXLS::CloseStream(std::unique_ptr<TStream> stream) {
  // With no name pending, the stream is freed and nothing is added.
  if (FCurrFilename.empty() || !stream) return;
  const UString name = std::move(FCurrFilename);
  // Cleared before the add, so a failure there leaves no name pending.
  FCurrFilename.clear();
  stream->SetPosition(0);
  FZip.AddStream(name, *stream);
}

void TXLSZipArchiveIntfXLS::Write(const UString& filename, TStream& source) {
  // "a/b/c.xml" splits into "a/b" and "c.xml"; "/c.xml" goes on whole with no folder and loses its
  // slash in the other overload.
  const size_t slash = filename.rfind(u'/');
  if (slash == UString::npos || slash == 0)
    Write(UString(), filename, source);
  else
    Write(filename.substr(0, slash), filename.substr(slash + 1), source);
}

void TXLSZipArchiveIntfXLS::Write(const UString& folderName, const UString& filename, TStream& source) {
  UString folder = folderName, name = filename;
  if (!folder.empty() && folder.back() == u'/') folder.pop_back();
  if (!name.empty() && name.front() == u'/') name.erase(0, 1);
  // The entry starts at the source's beginning, wherever the caller left the position.
  source.SetPosition(0);
  FZip.AddStream(FormName(folder, name), source);
}

void TXLSZipArchiveIntfXLS::Close() {
  FCurrFilename.clear();
  FZip.Close();
}

void QMVInstallOwnZip() {
  G_QMVOwnZipInterface = [] { return std::unique_ptr<TXLSZipArchiveIntf>(std::make_unique<TXLSZipArchiveIntfXLS>()); };
}

}  // namespace qmv
