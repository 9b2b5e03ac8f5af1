#include "tools/wordloom/ContentType.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "component/QMVFileFormats.h"
#include "foundation/QMVDefTables.h"
#include "package/XLSZipArchive.h"
#include "platform/QMVError.h"
#include "platform/io/QMVCompoundFile.h"
#include "platform/io/QMVStream.h"

namespace wordloom {
namespace {

constexpr size_t kHead = 64 * 1024;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

uint16_t Word16(std::string_view s, size_t at) {
  return at + 2 <= s.size() ? static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8)
                            : 0;
}

TContent Readable(qmv::TQMVFileType AType) { return {TContentKind::Readable, AType, ""}; }

// A ZIP: an ODT says so in its "mimetype" entry, a DOCX has its content types.
TContent ZipContent(const std::string& APath) {
  try {
    qmv::TXLSZipArchive zip;
    zip.OpenRead(APath);
    if (const int m = zip.Find(u"mimetype"); m >= 0 && zip.GetItems(m).Size() < 200) {
      auto s = zip.GetItems(m).CreateReadStream();
      std::string type(static_cast<size_t>(s->Size()), '\0');
      s->Read(type.data(), static_cast<int64_t>(type.size()));
      if (type.rfind("application/vnd.oasis.opendocument.text", 0) == 0) return Readable(qmv::aftODT);
    }
    if (zip.Find(u"[Content_Types].xml") >= 0) return Readable(qmv::aftDOCX);
  } catch (const qmv::EQMVError&) {
    // A damaged ZIP: its reader by name says what is wrong with it.
  }
  return {TContentKind::Unknown, qmv::aftUnknown, "ZIP"};
}

// A compound file: a protected DOCX holds its encrypted package, a Word
// document its WordDocument stream, whose header tells the version and
// whether a password protects it.
TContent CompoundContent(const std::string& APath, off_t ASize) {
  const TContent other{TContentKind::Unknown, qmv::aftUnknown, "compound"};
  if (ASize > qmv::QMVCompoundMaxBytes) return other;
  try {
    qmv::TFileStream f(APath, qmv::TFileMode::fmOpenRead);
    std::string bytes(static_cast<size_t>(ASize), '\0');
    f.ReadBuffer(bytes.data(), ASize);
    const qmv::TQMVCompoundFile c(std::move(bytes));
    if (c.HasStream(u"EncryptionInfo") && c.HasStream(u"EncryptedPackage")) return Readable(qmv::aftDOCX);
    if (!c.HasStream(u"WordDocument")) return other;
    const std::string fib = c.ReadStream(u"WordDocument").substr(0, 32);
    const uint16_t ident = Word16(fib, 0), nFib = Word16(fib, 2), flags = Word16(fib, 10);
    if (ident == 0xA5DC || (ident == 0xA5EC && nFib < 193)) return {TContentKind::OldWord, qmv::aftDOC, "Word 6.0/95"};
    if (ident == 0xA5EC && (flags & 0x0100)) return {TContentKind::EncryptedDoc, qmv::aftDOC, ""};
    return Readable(qmv::aftDOC);
  } catch (const qmv::EQMVError&) {
    return Readable(qmv::aftDOC);  // the DOC reader says what is wrong
  }
}

}  // namespace

std::string TypeName(qmv::TQMVFileType AType) {
  const qmv::TQMVFileFormat* f = qmv::QMVFileFormat(AType);
  return f ? qmv::ToUtf8(f->Name) : "unknown";
}

TContent DetectContent(const std::string& APath, qmv::TQMVFileType AByName) {
  struct stat st;
  if (stat(APath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Readable(AByName);
  if (st.st_size == 0) return {TContentKind::Empty, AByName, ""};
  const int fd = open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Readable(AByName);  // the load reports why
  std::string head(kHead, '\0');
  const ssize_t n = read(fd, head.data(), head.size());
  close(fd);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  qmv::TMemoryStream s(head);
  switch (qmv::FileTypeFromMagic(s)) {
    case qmv::xkftCompound: return CompoundContent(APath, st.st_size);
    case qmv::xkftZIP:
      // Most packages say what they are in their first entries: no need to
      // read the directory (a batch of thousands would pay for it).
      if (head.find("mimetypeapplication/vnd.oasis.opendocument.text") == 30) return Readable(qmv::aftODT);
      if (AByName == qmv::aftDOCX && head.find("[Content_Types].xml") != std::string::npos &&
          head.find("mimetypeapplication/vnd.oasis") == std::string::npos)
        return Readable(qmv::aftDOCX);
      return ZipContent(APath);
    case qmv::xkftRTF: return Readable(qmv::aftRTF);
    default: break;
  }
  if (head.rfind("\xFF" "WPC", 0) == 0) return {TContentKind::WordPerfect, qmv::aftUnknown, ""};
  if (Word16(head, 0) == 0xA59B || Word16(head, 0) == 0xA5DB) return {TContentKind::OldWord, qmv::aftDOC, "Word 2.0"};
  const std::string lower = Lower(std::string_view(head).substr(0, 4096));
  if (lower.find("<w:worddocument") != std::string::npos ||
      lower.find("schemas.microsoft.com/office/word/2003/wordml") != std::string::npos)
    return {TContentKind::WordML, qmv::aftUnknown, ""};
  const bool markup = lower.find("<html") != std::string::npos;
  // Text and HTML read anything as what their names say; other names need
  // their own format's content, and markup with an html element is HTML.
  if (AByName == qmv::aftTXT || AByName == qmv::aftHTML) return Readable(AByName);
  if (markup) return Readable(qmv::aftHTML);
  return {TContentKind::Unknown, qmv::aftUnknown, ""};
}

}  // namespace wordloom
