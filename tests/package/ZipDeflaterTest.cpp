// Entries deflated in pieces on worker threads: one valid stream, the bytes
// fixed by the data alone, the size of one zlib stream, the order as queued.

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <thread>

#include "package/XLSZipArchive.h"
#include "package/ZipDeflater.h"
#include "platform/io/QMVStream.h"

using namespace qmv;

namespace {

std::string Text(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += "<w:r><w:t>word" + std::to_string(rng() % 5000) + "</w:t></w:r>";
  s.resize(n);
  return s;
}

std::string Joined(const TZipDeflateJob& job) {
  std::string r;
  for (size_t i = 0; i < job.PieceCount(); ++i) r += job.PieceOutput(i);
  return r;
}

std::string Inflate(const std::string& raw, size_t size) {
  std::string out(size + 1, '\0');
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u);  // nothing after the final block
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

size_t ZlibDefaultSize(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  const size_t n = z.total_out;
  deflateEnd(&z);
  return n;
}

}  // namespace

// Sizes around the piece boundaries, text and bytes that do not compress.
TEST(ZipDeflater, PiecesJoinIntoOneStreamWhateverTheThreads) {
  constexpr size_t P = TZipDeflater::kPiece;
  std::mt19937 rng(7);
  std::string noise(P + 5, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  const std::string cases[] = {"x", Text(P - 1, 1), Text(P, 2), Text(P + 1, 3), Text(3 * P + 1000, 4), noise};
  TZipDeflater none(0);
  auto four = std::make_shared<TZipDeflater>(4);
  for (const std::string& data : cases) {
    SCOPED_TRACE(data.size());
    auto a = none.Deflate(data);
    auto b = four->Deflate(data);
    // The same data written into a stream in writes of odd sizes.
    auto c = four->Begin();
    {
      TZipDeflatingStream s(four, c);
      for (size_t at = 0, n = 1; at < data.size(); at += n, n = n * 3 + 1)
        s.WriteBuffer(data.data() + at, static_cast<int64_t>(std::min(n, data.size() - at)));
      EXPECT_EQ(s.Position(), static_cast<int64_t>(data.size()));
    }
    none.Wait(*a);
    four->Wait(*b);
    four->Wait(*c);
    const std::string raw = Joined(*a);
    // The pieces, not the threads nor the writes, fix the bytes.
    EXPECT_EQ(raw, Joined(*b));
    EXPECT_EQ(raw, Joined(*c));
    EXPECT_EQ(a->Crc32(), static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                       static_cast<uInt>(data.size()))));
    EXPECT_EQ(Inflate(raw, data.size()), data);
    // Each piece starts with the window it would have had: a few bytes a
    // piece over one zlib stream at the default level.
    EXPECT_LE(raw.size(), ZlibDefaultSize(data) + 64 * (data.size() / P + 1));
  }
}

// Queued and directly added entries are written in the order added, and the
// archive reads back with every CRC-32 right.
TEST(ZipDeflater, QueuedEntriesKeepTheirOrder) {
  const std::string big = Text(5 * TZipDeflater::kPiece / 2, 9);
  TMemoryStream out;
  {
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    // Written on another thread while the next entries are added here.
    std::unique_ptr<TStream> doc = zip.QueueStream(u"word/document.xml");
    std::thread writer([&doc, &big] {
      for (size_t at = 0; at < big.size(); at += 1000)
        doc->WriteBuffer(big.data() + at, static_cast<int64_t>(std::min<size_t>(1000, big.size() - at)));
      doc.reset();
    });
    zip.QueueEntry(u"empty.xml", std::string());
    writer.join();
    TMemoryStream direct(std::string("direct"));
    zip.AddEntry(u"direct.txt", direct);
    TMemoryStream styles(Text(1000, 10));
    zip.QueueEntry(u"word/styles.xml", styles);
    EXPECT_THROW(zip.QueueEntry(u"WORD/document.xml", std::string("again")), EQMVError);
    EXPECT_EQ(zip.Count(), 4);
    zip.Close();
  }
  TXLSZipArchive zip;
  zip.OpenRead(out);
  ASSERT_EQ(zip.Count(), 4);
  const char* names[] = {"word/document.xml", "empty.xml", "direct.txt", "word/styles.xml"};
  const std::string data[] = {big, "", "direct", Text(1000, 10)};
  int64_t offset = -1;
  for (int i = 0; i < 4; ++i) {
    TXLSZipFile& f = zip.GetItems(i);
    EXPECT_EQ(ToUtf8(f.GetName()), names[i]);
    const int64_t at = f.FCentralDirectoryFile.RelativeOffsetOfLocalHeader;
    EXPECT_GT(at, offset);
    offset = at;
    auto s = f.CreateReadStream();
    std::string r(data[i].size(), '\0');
    EXPECT_EQ(s->Read(r.data(), static_cast<int64_t>(r.size()) + 1), static_cast<int64_t>(r.size()));  // CRC checked at the end
    EXPECT_EQ(r, data[i]);
  }
}

// An entry added while a queued entry's stream is still open on the same
// thread (the document part while its pictures are written) is queued after
// it, not waited for: waiting would wait for ever.
TEST(ZipDeflater, AddingNeverWaitsOnAnOpenQueuedStream) {
  const std::string doc = Text(3 * TZipDeflater::kPiece, 11), pic = Text(2 * TZipDeflater::kPiece + 5, 12);
  TMemoryStream out;
  {
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    std::unique_ptr<TStream> s = zip.QueueStream(u"word/document.xml");
    s->WriteBuffer(doc.data(), 1000);
    TMemoryStream picture(pic);
    zip.AddEntry(u"word/media/image1.png", picture);
    zip.QueueEntry(u"word/media/image2.png", picture);
    s->WriteBuffer(doc.data() + 1000, static_cast<int64_t>(doc.size()) - 1000);
    s.reset();
    TMemoryStream small(std::string("after"));
    zip.AddEntry(u"after.txt", small);
    zip.Close();
  }
  TXLSZipArchive zip;
  zip.OpenRead(out);
  ASSERT_EQ(zip.Count(), 4);
  const std::string data[] = {doc, pic, pic, "after"};
  for (int i = 0; i < 4; ++i) {
    auto s = zip.GetItems(i).CreateReadStream();
    std::string r(data[i].size(), '\0');
    EXPECT_EQ(s->Read(r.data(), static_cast<int64_t>(r.size()) + 1), static_cast<int64_t>(r.size()));
    EXPECT_EQ(r, data[i]) << i;
  }
}

// A writer that fails leaves no entry that looks complete: closing the
// archive raises what the writer raised, or that the entry was left
// unfinished when an exception freed its stream.
TEST(ZipDeflater, AFailedWriterFailsTheArchive) {
  auto closing = [](bool abandon) {
    TMemoryStream out;
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    try {
      std::unique_ptr<TStream> s = zip.QueueStream(u"word/document.xml");
      s->WriteBuffer("<w:document>", 12);
      if (abandon) {
        static_cast<TZipDeflatingStream&>(*s).Abandon(std::make_exception_ptr(EQMVError("Write XML buffer owerflow")));
        EXPECT_THROW(s->WriteBuffer("x", 1), ECompressionError);
      } else {
        throw EQMVError("Empty stack");
      }
    } catch (const EQMVError&) {
    }
    try {
      zip.Close();
    } catch (const EQMVError& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  EXPECT_EQ(closing(true), "Write XML buffer owerflow");
  EXPECT_EQ(closing(false), "ZIP entry left unfinished");
}
