// Deflate and inflate streams: byte output, CRC, staging, bounded reads, errors.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/io/QMVStream.h"
#include "package/QMVZLib.h"

using namespace qmv;

namespace {

// Exercises the zlib-backed compression and decompression streams entirely in memory, comparing
// output bytes, checksums, positions and error messages. Most tests pack generated data with one
// helper and read it back with another that loops until a read gives nothing. The two formats must
// be paired: data packed with asZip true carries no zlib header or checksum and is read through
// CreateZip with its packed length, while the other form goes to the plain constructor. A
// CreateZip reader starts wherever its source stands, so the source must be positioned first.
// Generated data comes from fixed seeds, so every run sees the same bytes.
std::string Hex(const std::string& b) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  // The bytes are taken as unsigned because a negative char would index outside the digit table.
  // For 0xDA, the shift gives 13 for 'D' and the mask gives 10 for 'A'.
  for (unsigned char c : b) {
    if (!s.empty()) s += ' ';
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// Text-like data that compresses well but not trivially.
std::string SampleData(size_t n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  static const char* words[] = {"<w:p>", "<w:r>", "<w:t>", "Lorem", "ipsum", " ", "dolor", "</w:t>", "\n", "sit"};
  std::string s;
  while (s.size() < n) {
    s += words[rng() % 10];
    // Roughly one word in seven is followed by an arbitrary byte, possibly zero, so the data must
    // be handled by length and not as a C string.
    if (rng() % 7 == 0) s += static_cast<char>(rng() & 0xFF);
  }
  // The last word may overshoot n, so the tail is cut to give exactly n bytes.
  s.resize(n);
  return s;
}

std::string Deflate(const std::string& data, TCompressionLevel level, bool asZip) {
  TMemoryStream out;
  {
    TCompressionStream z(level, out, asZip);
    z.Write(data.data(), static_cast<int64_t>(data.size()));
    z.Finish();
  }
  return out.Bytes();
}

// Collects reads of at most chunk bytes until one returns zero or less. A source that runs dry
// therefore yields a short result here, and callers compare it with the data they expect.
std::string ReadAll(TStream& s, int64_t chunk = 4096) {
  std::string r, buf(static_cast<size_t>(chunk), '\0');
  for (;;) {
    const int64_t n = s.Read(buf.data(), chunk);
    if (n <= 0) break;
    r.append(buf.data(), static_cast<size_t>(n));
  }
  return r;
}

// The caller names E and F is deduced. Classes derived from E are accepted too, but the message
// must match exactly; an exception of another type passes through and fails the test in the
// framework.
template <typename E, typename F>
void ExpectError(F f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const E& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

}  // namespace

TEST(Deflate, EmptyStreamsGiveTheMinimalEncodings) {
  EXPECT_EQ(Hex(Deflate("", TCompressionLevel::clDefault, true)), "03 00");
  // The zlib form wraps the same empty block, 03 00, in the two header bytes 78 DA and a
  // big-endian Adler-32, which is 1 for no data.
  EXPECT_EQ(Hex(Deflate("", TCompressionLevel::clMax, false)), "78 DA 03 00 00 00 00 01");
}

TEST(Deflate, DestructionFinishesTheData) {
  TMemoryStream out;
  { TCompressionStream z(TCompressionLevel::clMax, out, false); }
  EXPECT_EQ(Hex(out.Bytes()), "78 DA 03 00 00 00 00 01");
}

TEST(Deflate, Crc32CountsOnlyBytesHandedToDeflate) {
  TMemoryStream out;
  TCompressionStream one(TCompressionLevel::clDefault, out, true);
  one.Write("abc", 3);
  EXPECT_EQ(one.CRC32(), 0u);  // still staged
  one.Flush();
  EXPECT_EQ(one.CRC32(), 0x352441C2u);

  TMemoryStream out2;
  TCompressionStream several(TCompressionLevel::clDefault, out2, true);
  several.Write("a", 1);
  several.Write("bc", 2);
  several.Flush();
  // The checksum runs over the concatenated bytes, so writing "a" and then "bc" must give the same
  // value as "abc" in one call.
  EXPECT_EQ(several.CRC32(), 0x352441C2u);

  TMemoryStream src(std::string("abc")), out3;
  TCompressionStream whole(TCompressionLevel::clDefault, out3, true);
  src.SetPosition(2);
  whole.WriteStream(src);  // from the source's start, whatever its position
  // There is no Flush before this check, so WriteStream itself must already have passed the bytes
  // on to deflate.
  EXPECT_EQ(whole.CRC32(), 0x352441C2u);
}

TEST(Deflate, PositionIsTheCountHandedToDeflate) {
  TMemoryStream out;
  TCompressionStream z(TCompressionLevel::clDefault, out, true);
  const std::string hundred(100, 'x');
  for (int i = 0; i < 3; ++i) z.Write(hundred.data(), 100);
  EXPECT_EQ(z.Position(), 0);
  z.Flush();
  EXPECT_EQ(z.Position(), 300);
  EXPECT_EQ(z.UncompressedSize(), 300);
  EXPECT_GT(z.GetCompressionRate(), 90.0f);
}

TEST(Deflate, MixedWriteSizesRoundTripInOrder) {
  // Writes below, at and above the staging size, in a random order.
  const std::string data = SampleData(700000);
  std::mt19937 rng(7);
  TMemoryStream out;
  uint32_t crc = 0;
  {
    TCompressionStream z(TCompressionLevel::clMax, out, false);
    int blocks = 0;
    z.FOnProgress = [&](TCustomZlibStream&) { ++blocks; };
    for (size_t pos = 0; pos < data.size();) {
      // Small writes keep mixing with large ones: a large write that overtook bytes still staged
      // would put the output out of order and break the comparison below.
      static const size_t sizes[] = {1, 7, 8190, 8191, 8192, 8193, 20000, 100};
      const size_t n = std::min(sizes[rng() % 8], data.size() - pos);
      EXPECT_EQ(z.Write(data.data() + pos, static_cast<int64_t>(n)), static_cast<int64_t>(n));
      pos += n;
    }
    z.Finish();
    // Taken after Finish, when no bytes are left in staging, and before the compressor goes out of
    // scope.
    crc = z.CRC32();
    EXPECT_GT(blocks, 0);  // more than 64 KB of output went out in full blocks
  }
  EXPECT_EQ(crc, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))));
  TMemoryStream in(out.Bytes());
  TDecompressionStream d(in);
  EXPECT_EQ(ReadAll(d), data);
  EXPECT_TRUE(d.Ended());
}

TEST(Deflate, SizeLimitedReaderStopsAtTheEntryEnd) {
  const std::string data = SampleData(200000);
  const std::string packed = Deflate(data, TCompressionLevel::clDefault, true);
  // The bytes on both sides of the packed data make a reader that starts too early or runs past
  // its limit show up.
  TMemoryStream archive(std::string("HEAD") + packed + "PK\x03\x04 next entry follows");
  archive.SetPosition(4);
  {
    auto d = TDecompressionStream::CreateZip(archive, static_cast<int64_t>(packed.size()));
    EXPECT_EQ(ReadAll(*d, 1000), data);
    EXPECT_EQ(d->Position(), static_cast<int64_t>(data.size()));
  }
  // Unread input is given back: the source stands right after the entry's data.
  EXPECT_EQ(archive.Position(), 4 + static_cast<int64_t>(packed.size()));
}

TEST(Deflate, ReadsInAnyChunkSizeLoseNothing) {
  // Long runs end in copies that may be pending inside inflate when the input
  // runs out; every chunk size must still deliver every byte.
  std::string data(300000, '\0');
  for (size_t i = 0; i < data.size(); i += 1000) data[i] = 'x';
  const std::string packed = Deflate(data, TCompressionLevel::clMax, true);
  // The longest copy deflate can express is 258 bytes, so the chunks from 255 to 259 end just
  // before, at and just after such a copy. The last size exceeds the whole data.
  for (int64_t chunk : {1, 2, 3, 57, 255, 256, 257, 258, 259, 1000, 4096, 65535, 65536, 300000, 400000}) {
    TMemoryStream src(packed);
    auto d = TDecompressionStream::CreateZip(src, static_cast<int64_t>(packed.size()));
    EXPECT_EQ(ReadAll(*d, chunk).size(), data.size()) << "chunk " << chunk;
  }
}

TEST(Deflate, InterleavedReadersShareOneSource) {
  const std::string a = SampleData(150000, 1), b = SampleData(150000, 2);
  const std::string pa = Deflate(a, TCompressionLevel::clDefault, true), pb = Deflate(b, TCompressionLevel::clDefault, true);
  TMemoryStream src(pa + pb);
  src.SetPosition(0);
  auto da = TDecompressionStream::CreateZip(src, static_cast<int64_t>(pa.size()));
  src.SetPosition(static_cast<int64_t>(pa.size()));
  auto db = TDecompressionStream::CreateZip(src, static_cast<int64_t>(pb.size()));
  std::string ra, rb, buf(3000, '\0');
  for (;;) {
    // The reads alternate on one source, so each reader has to resume at its own place and not
    // where the other left off. Different seeds make any mix-up visible.
    const int64_t n1 = da->Read(buf.data(), 3000);
    ra.append(buf.data(), static_cast<size_t>(n1));
    const int64_t n2 = db->Read(buf.data(), 3000);
    rb.append(buf.data(), static_cast<size_t>(n2));
    // A reader that finishes first goes on returning zero and appends nothing while the other
    // catches up.
    if (n1 == 0 && n2 == 0) break;
  }
  EXPECT_EQ(ra, a);
  EXPECT_EQ(rb, b);
}

TEST(Deflate, DecompressionSeeking) {
  const std::string data = SampleData(50000);
  const std::string packed = Deflate(data, TCompressionLevel::clMax, true);
  TMemoryStream src("pre" + packed);
  src.SetPosition(3);
  auto d = TDecompressionStream::CreateZip(src, static_cast<int64_t>(packed.size()));
  std::string buf(100, '\0');
  d->ReadBuffer(buf.data(), 100);
  EXPECT_EQ(d->Position(), 100);
  EXPECT_EQ(d->Seek(900, TSeekOrigin::soCurrent), 1000);          // forward: read and discard
  EXPECT_EQ(d->Seek(2000, TSeekOrigin::soBeginning), 2000);
  EXPECT_EQ(d->Seek(2000, TSeekOrigin::soBeginning), 2000);        // to where it stands
  d->ReadBuffer(buf.data(), 10);
  EXPECT_EQ(buf.substr(0, 10), data.substr(2000, 10));
  // Back to the start restarts at the data the stream was made on, not at byte 0 of the source.
  EXPECT_EQ(d->Seek(0, TSeekOrigin::soBeginning), 0);
  EXPECT_EQ(ReadAll(*d), data);
  // After ReadAll the stream stands at 50000, so both 10 and one step back lie behind it. Of the
  // backward seeks tried here, only the return to 0 is accepted.
  ExpectError<EDecompressionError>([&] { d->Seek(10, TSeekOrigin::soBeginning); }, "Invalid stream operation");
  ExpectError<EDecompressionError>([&] { d->Seek(-1, TSeekOrigin::soCurrent); }, "Invalid stream operation");
  ExpectError<EDecompressionError>([&] { d->Size(); }, "Invalid stream operation");
  ExpectError<EQMVError>([&] { d->Seek(1, TSeekOrigin::soCurrent); }, "Stream read error");  // past the end
}

TEST(Deflate, MisuseAndCorruptInput) {
  TMemoryStream out;
  TCompressionStream z(TCompressionLevel::clDefault, out, true);
  char c = 0;
  ExpectError<ECompressionError>([&] { z.Read(&c, 1); }, "Invalid stream operation");
  ExpectError<ECompressionError>([&] { z.Seek(0, TSeekOrigin::soBeginning); }, "Invalid stream operation");
  // Even a forward seek is refused when compressing, unlike in the decompression stream, which can
  // read and discard.
  ExpectError<ECompressionError>([&] { z.Seek(5, TSeekOrigin::soCurrent); }, "Invalid stream operation");

  TMemoryStream src(Deflate("hello", TCompressionLevel::clDefault, false));
  TDecompressionStream d(src);
  ExpectError<EDecompressionError>([&] { d.Write("x", 1); }, "Invalid stream operation");

  struct Case { const char* what; std::string bytes; };
  // The lengths are given explicitly because the last case contains zero bytes, which would
  // otherwise end the string early.
  const Case cases[] = {
      {"not zlib", std::string("\x12\x34\x56\x78 garbage", 12)},
      {"bad block type", std::string("\x78\x9C\xFF\xFF\xFF\xFF", 6)},
      // FDICT set: inflate asks for a dictionary that never comes; must fail, not spin.
      {"preset dictionary", std::string("\x78\xBB\x00\x00\x00\x01\x4B\x04\x00", 9)},
  };
  for (const Case& k : cases) {
    TMemoryStream bad(k.bytes);
    TDecompressionStream dd(bad);
    char buf[64];
    ExpectError<EDecompressionError>([&] { dd.Read(buf, sizeof buf); }, "ZLib decompress error");
  }
}

TEST(Deflate, TruncatedSourceEndsTheReadEarly) {
  const std::string data = SampleData(100000);
  const std::string packed = Deflate(data, TCompressionLevel::clDefault, false);
  TMemoryStream src(packed.substr(0, packed.size() / 2));
  TDecompressionStream d(src);
  const std::string got = ReadAll(d);
  EXPECT_LT(got.size(), data.size());
  EXPECT_EQ(got, data.substr(0, got.size()));
  // Truncation raises nothing during the reads; Ended staying false is what tells a cut source
  // from a complete one.
  EXPECT_FALSE(d.Ended());
}

TEST(Deflate, OneShotBuffers) {
  const std::string data = SampleData(100000);
  const std::vector<uint8_t> packed = CompressBuf(data.data(), data.size());
  EXPECT_EQ(packed[0], 0x78);
  EXPECT_EQ(packed[1], 0xDA);
  const std::vector<uint8_t> back = DecompressBuf(packed.data(), packed.size(), data.size());
  EXPECT_EQ(std::string(back.begin(), back.end()), data);
  // Output larger than the estimate, truncated input and garbage all raise.
  ExpectError<EDecompressionError>([&] { DecompressBuf(packed.data(), packed.size(), 1000); }, "ZLib decompress error");
  // The missing 10 bytes take the 4-byte checksum and the end of the compressed data with them.
  ExpectError<EDecompressionError>([&] { DecompressBuf(packed.data(), packed.size() - 10, data.size()); }, "ZLib decompress error");
  // Incompressible data (estimate 0: the input size rounded up to 256 is room enough).
  std::string noise(3000, '\0');
  std::mt19937 rng(3);
  for (char& ch : noise) ch = static_cast<char>(rng());
  const std::vector<uint8_t> p2 = CompressBuf(noise.data(), noise.size());
  // Noise does not shrink: stored as is, 3000 bytes take about 3011 with header, block header and
  // checksum. Rounded up to a multiple of 256 that gives 3072, enough for the 3000 bytes that come
  // out.
  const std::vector<uint8_t> b2 = DecompressBuf(p2.data(), p2.size(), 0);
  EXPECT_EQ(std::string(b2.begin(), b2.end()), noise);
  // Empty input still gives a whole zlib stream: 2 header bytes, 2 for the empty block and 4 of
  // checksum.
  EXPECT_TRUE(CompressBuf("", 0).size() == 8);
}
