/*
 * Packs and unpacks data in two ways: as streams laid over another stream, which use zlib, and as
 * whole buffers, which are packed by libdeflate and unpacked by zlib. A stream object works
 * through one block buffer and remembers where it left the underlying stream, returning there
 * before it goes on, so others may move that stream between calls. Written bytes pass through a
 * small gathering buffer into deflate and reach the destination in full blocks, with the tail
 * following in Finish. Reading refills the block buffer on demand and can only move forward or
 * restart from the beginning.
 */
#include "package/QMVZLib.h"

#include <libdeflate.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace qmv {

namespace {

constexpr int kBlockSize = 65536;
// Writes of up to this many bytes are gathered; from 8192 bytes on they go to deflate directly.
constexpr int kTempBufSize = 8191;
constexpr int kSkipChunk = 8192;
// zlib counts in 32-bit uInt; bigger caller buffers are fed in slices.
constexpr int64_t kMaxSlice = 1 << 30;

const char* const kZlibError = "ZLib decompress error";
const char* const kInvalidOp = "Invalid stream operation";

// The default level leaves the choice to zlib. The return after the switch catches a value outside
// the enumeration.
int ZLevel(TCompressionLevel level) {
  switch (level) {
    case TCompressionLevel::clNone: return 0;
    case TCompressionLevel::clFastest: return 1;
    case TCompressionLevel::clDefault: return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::clMax: return 9;
  }
  return Z_DEFAULT_COMPRESSION;
}

}  // namespace

// ---------------------------------------------------------------------------

TCustomZlibStream::TCustomZlibStream(TStream& strm)
    : FStrm(&strm), FStrmPos(strm.Position()), FBuffer(new Bytef[kBlockSize]) {}

// Seeks only when someone else has moved the stream, so undisturbed use costs no seek.
void TCustomZlibStream::RestorePosition() {
  if (FStrm->Position() != FStrmPos) FStrm->Seek(FStrmPos, TSeekOrigin::soBeginning);
}

void TCustomZlibStream::Progress() {
  if (FOnProgress) FOnProgress(*this);
}

// ---------------------------------------------------------------------------

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest, bool asZip)
    : TCustomZlibStream(dest), FTempBuffer(kTempBufSize) {
  FZRec.next_out = FBuffer.get();
  FZRec.avail_out = kBlockSize;
  // Negative window bits make zlib write raw deflate data with no header or checksum, as a ZIP
  // entry needs; 15 is the full 32 KB window. The other branch writes the zlib wrapper.
  const int rc = asZip ? deflateInit2(&FZRec, ZLevel(level), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
                       : deflateInit(&FZRec, ZLevel(level));
  if (rc != Z_OK) throw ECompressionError(kZlibError);
}

// The destination must still exist at this point, because Finish may write to it. deflateEnd comes
// last, as it frees the state Finish works with.
TCompressionStream::~TCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor cannot report; callers that care call Finish first.
  }
  deflateEnd(&FZRec);
}

// Empties the block buffer and gives it back to deflate. The new position is remembered so that
// RestorePosition does not take this object's own write for someone else's move.
void TCompressionStream::WriteBlock(int64_t count) {
  FStrm->WriteBuffer(FBuffer.get(), count);
  FZRec.next_out = FBuffer.get();
  FZRec.avail_out = kBlockSize;
  FStrmPos = FStrm->Position();
  Progress();
}

int64_t TCompressionStream::Read(void*, int64_t) { throw ECompressionError(kInvalidOp); }

void TCompressionStream::SetSize(int64_t) { throw ECompressionError(kInvalidOp); }

// Gathers small writes so that deflate is not called for each. With 8000 bytes waiting, 191 more
// still fit; 192 send the waiting bytes on first and are then stored themselves. Flushing before a
// large write keeps the bytes in order.
int64_t TCompressionStream::Write(const void* buffer, int64_t count) {
  if (FFinished) throw ECompressionError(kInvalidOp);
  if (count <= 0) return 0;
  if (count >= kTempBufSize + 1) {
    Flush();
    DoWrite(buffer, count);
  } else if (FTempBufSz + count <= kTempBufSize) {
    std::memcpy(FTempBuffer.data() + FTempBufSz, buffer, static_cast<size_t>(count));
    FTempBufSz += static_cast<int>(count);
  } else {
    Flush();
    std::memcpy(FTempBuffer.data(), buffer, static_cast<size_t>(count));
    FTempBufSz = static_cast<int>(count);
  }
  return count;
}

int64_t TCompressionStream::DoWrite(const void* buffer, int64_t count) {
  if (FFinished) throw ECompressionError(kInvalidOp);
  if (count <= 0) return 0;
  RestorePosition();
  auto* p = static_cast<const Bytef*>(buffer);
  for (int64_t done = 0; done < count;) {
    const auto slice = static_cast<uInt>(std::min(kMaxSlice, count - done));
    FZRec.next_in = const_cast<Bytef*>(p + done);
    FZRec.avail_in = slice;
    // deflate may stop because the output block is full, so it is called until the slice is used
    // up. The block is written out as soon as it fills, which means there is room on every entry.
    while (FZRec.avail_in > 0) {
      if (deflate(&FZRec, Z_NO_FLUSH) < 0) throw ECompressionError(kZlibError);
      if (FZRec.avail_out == 0) WriteBlock(kBlockSize);
    }
    // The checksum covers the unpacked bytes and advances slice by slice along with the data.
    FCRC32 = libdeflate_crc32(FCRC32, p + done, slice);
    done += slice;
  }
  return count;
}

void TCompressionStream::Flush() {
  if (FTempBufSz > 0) {
    const int n = FTempBufSz;
    // Reset before the write, so that if DoWrite raises, the Finish in the destructor does not
    // send the same bytes again. Flushing only hands bytes to deflate; packed data may stay inside
    // zlib until Finish.
    FTempBufSz = 0;
    DoWrite(FTempBuffer.data(), n);
  }
}

void TCompressionStream::WriteStream(TStream& stream) {
  // The source is packed from its start, wherever its position was, up to the first read that
  // returns nothing.
  stream.SetPosition(0);
  std::vector<uint8_t> block(kBlockSize);
  for (;;) {
    const int64_t n = stream.Read(block.data(), kBlockSize);
    if (n <= 0) break;
    DoWrite(block.data(), n);
  }
}

void TCompressionStream::Finish() {
  if (FFinished) return;
  Flush();
  // Set after Flush, because DoWrite refuses data once this is true, and before the packing below,
  // so that a failed Finish is not tried again.
  FFinished = true;
  FZRec.next_in = nullptr;
  FZRec.avail_in = 0;
  RestorePosition();
  for (;;) {
    const int rc = deflate(&FZRec, Z_FINISH);
    if (rc == Z_STREAM_END) break;
    if (rc < 0) throw ECompressionError(kZlibError);
    if (FZRec.avail_out == 0) WriteBlock(kBlockSize);
  }
  // The loop ends before its test for a full block, so the last block is written here even when it
  // is full. With 65000 bytes still free, 536 are written.
  const int64_t rest = kBlockSize - static_cast<int64_t>(FZRec.avail_out);
  if (rest > 0) {
    FStrm->WriteBuffer(FBuffer.get(), rest);
    FStrmPos = FStrm->Position();
  }
}

// Only a query of the current position is answered; packed output cannot be revisited.
int64_t TCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return UncompressedSize();
  throw ECompressionError(kInvalidOp);
}

// The percentage saved: 1000 bytes in and 250 out give 75. It turns negative when the output is
// larger than the input. Bytes still waiting in the gathering buffer are not counted.
float TCompressionStream::GetCompressionRate() const {
  if (FZRec.total_in == 0) return 0.0f;
  return static_cast<float>((1.0 - static_cast<double>(FZRec.total_out) / static_cast<double>(FZRec.total_in)) * 100.0);
}

// ---------------------------------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream& source) : TDecompressionStream(source, 0, false) {}

// The size limits how many packed bytes are taken from the source and matters only in ZIP mode; a
// negative one counts as 0. Start position and size are kept so that Seek can rewind.
TDecompressionStream::TDecompressionStream(TStream& source, int64_t size, bool zipMode)
    : TCustomZlibStream(source), FSize(std::max<int64_t>(0, size)), FZipMode(zipMode) {
  FStartPos = FStrmPos;
  FStartSize = FSize;
  FZRec.next_in = FBuffer.get();
  // With no input pending, the first Read starts by filling the buffer.
  FZRec.avail_in = 0;
  const int rc = zipMode ? inflateInit2(&FZRec, -15) : inflateInit(&FZRec);
  if (rc != Z_OK) throw EDecompressionError(kZlibError);
}

std::unique_ptr<TDecompressionStream> TDecompressionStream::CreateZip(TStream& source, int64_t size) {
  return std::unique_ptr<TDecompressionStream>(new TDecompressionStream(source, size, true));
}

TDecompressionStream::~TDecompressionStream() {
  try {
    // Input is read ahead in blocks, so the source usually stands past the packed data. At
    // position 70000 with 1000 bytes unused it goes back to 69000.
    if (FZRec.avail_in > 0) FStrm->Seek(FStrmPos - FZRec.avail_in, TSeekOrigin::soBeginning);
  } catch (...) {
    // Only a courtesy to the source's next reader.
  }
  inflateEnd(&FZRec);
}

// Call this only when no input is left, as it overwrites the buffer. In ZIP mode a size of 70000
// is read as 65536, then 4464, and then the result is 0.
int64_t TDecompressionStream::FillInput() {
  int64_t want = kBlockSize;
  if (FZipMode) want = std::min<int64_t>(want, FSize);
  int64_t n = want > 0 ? FStrm->Read(FBuffer.get(), want) : 0;
  if (n <= 0) return 0;
  if (FZipMode) FSize -= n;
  FZRec.next_in = FBuffer.get();
  FZRec.avail_in = static_cast<uInt>(n);
  FStrmPos = FStrm->Position();
  Progress();
  return n;
}

void TDecompressionStream::Inflate() {
  const int rc = inflate(&FZRec, Z_NO_FLUSH);
  if (rc == Z_STREAM_END) {
    FEnded = true;
    return;
  }
  // Z_NEED_DICT is positive but means the data cannot be read: no dictionary is ever given.
  if (rc == Z_NEED_DICT || (rc < 0 && rc != Z_BUF_ERROR)) throw EDecompressionError(kZlibError);
}

// Can return fewer bytes than asked: at the end of the data, when the source stops early, or
// because one call is capped at 1 GB. A source that stops early raises nothing here.
int64_t TDecompressionStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || FEnded) return 0;
  count = std::min(count, kMaxSlice);
  FZRec.next_out = static_cast<Bytef*>(buffer);
  FZRec.avail_out = static_cast<uInt>(count);
  RestorePosition();
  while (FZRec.avail_out > 0 && !FEnded) {
    if (FZRec.avail_in == 0 && FillInput() == 0) {
      // The input is used up, but inflate may still hold output of a copy it
      // could not finish for lack of room: let it deliver that first.
      const uInt before = FZRec.avail_out;
      Inflate();
      if (FZRec.avail_out == before) break;
      continue;
    }
    Inflate();
  }
  return count - FZRec.avail_out;
}

int64_t TDecompressionStream::Write(const void*, int64_t) { throw EDecompressionError(kInvalidOp); }

void TDecompressionStream::SetSize(int64_t) { throw EDecompressionError(kInvalidOp); }

int64_t TDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t produced = TotalOut();
  if (offset == 0 && origin == TSeekOrigin::soBeginning) {
    // Rewinding resets zlib, drops buffered input and restores the size limit, so decoding starts
    // afresh from the remembered position.
    if (inflateReset(&FZRec) != Z_OK) throw EDecompressionError(kZlibError);
    FZRec.next_in = FBuffer.get();
    FZRec.avail_in = 0;
    FEnded = false;
    FSize = FStartSize;
    FStrm->Seek(FStartPos, TSeekOrigin::soBeginning);
    FStrmPos = FStartPos;
    return 0;
  }
  // With 100 bytes produced, 50 from the current position and 150 from the beginning both skip 50.
  // Going back to 60 leaves -1 and raises, as does a seek from the end.
  int64_t skip = -1;
  if (origin == TSeekOrigin::soCurrent && offset >= 0) skip = offset;
  if (origin == TSeekOrigin::soBeginning && offset >= produced) skip = offset - produced;
  if (skip < 0) throw EDecompressionError(kInvalidOp);
  std::vector<uint8_t> scratch(static_cast<size_t>(std::min<int64_t>(skip, kSkipChunk)));
  // Skipping means decoding and discarding: 20000 bytes go in steps of 8192, 8192 and 3616.
  while (skip > 0) {
    const int64_t n = std::min<int64_t>(skip, kSkipChunk);
    ReadBuffer(scratch.data(), n);
    skip -= n;
  }
  return TotalOut();
}

// ---------------------------------------------------------------------------

namespace {

// One libdeflate compressor per level and thread, made on first use.
libdeflate_compressor& Compressor(int level) {
  // The destructor runs when the thread ends and frees what that thread made, so callers must not
  // free the compressor they get.
  struct TCompressors {
    libdeflate_compressor* At[10] = {};
    ~TCompressors() {
      for (auto* c : At)
        if (c) libdeflate_free_compressor(c);
    }
  };
  thread_local TCompressors compressors;
  // A reference to the slot, so the new compressor is kept for the next call. Level 12 uses slot
  // 9. After a failed allocation the slot stays null and the next call tries again.
  libdeflate_compressor*& c = compressors.At[std::clamp(level, 0, 9)];
  if (!c) c = libdeflate_alloc_compressor(std::clamp(level, 0, 9));
  if (!c) throw ECompressionError(kZlibError);
  return *c;
}

}  // namespace

std::vector<uint8_t> CompressBuf(const void* inBuf, size_t inBytes, int level) {
  // Whole buffers go through libdeflate: the same size as zlib at a level in
  // about half the time (bench/PdfDeflateBench.cpp).
  const int lv = std::clamp(level, 0, 9);
  if (inBytes == 0) {
    // The shortest stream, as zlib writes it: header of the level, one empty
    // fixed-code block, the checksum of nothing (libdeflate writes a
    // stored block).
    const uint8_t flg = lv < 2 ? 0x01 : lv < 6 ? 0x5E : lv == 6 ? 0x9C : 0xDA;
    return {0x78, flg, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  }
  libdeflate_compressor& c = Compressor(lv);
  // The bound is about the input's size: a buffer left unfilled, not zeroed,
  // keeps the pages the packed bytes never reach out of memory, and the
  // result holds only those bytes.
  const size_t bound = libdeflate_zlib_compress_bound(&c, inBytes);
  std::unique_ptr<uint8_t[]> buf(new uint8_t[bound]);
  const size_t n = libdeflate_zlib_compress(&c, inBuf, inBytes, buf.get(), bound);
  // Zero means the result did not fit, which the bound is there to rule out.
  if (n == 0) throw ECompressionError(kZlibError);
  return std::vector<uint8_t>(buf.get(), buf.get() + n);
}

// Gives raw deflate data without the zlib wrapper, together with the CRC-32 of the unpacked bytes,
// the pair a ZIP entry needs. Empty input takes the same path.
std::vector<uint8_t> CompressRawBuf(const void* inBuf, size_t inBytes, int level, uint32_t& crc32Out) {
  crc32Out = libdeflate_crc32(0, inBuf, inBytes);
  libdeflate_compressor& c = Compressor(level);
  std::vector<uint8_t> out(libdeflate_deflate_compress_bound(&c, inBytes));
  const size_t n = libdeflate_deflate_compress(&c, inBuf, inBytes, out.data(), out.size());
  if (n == 0) throw ECompressionError(kZlibError);
  out.resize(n);
  return out;
}

std::vector<uint8_t> DecompressBuf(const void* inBuf, size_t inBytes, size_t outEstimate) {
  // zlib counts in 32 bits and this function does not slice, so larger sizes are refused before
  // they could be cut short.
  if (inBytes > UINT_MAX) throw EDecompressionError(kZlibError);
  // Without an estimate the output gets the input size rounded up to a multiple of 256, so 1000
  // gives 1024. Data that unpacks to more than that raises, so pass an estimate at least as large
  // as the result.
  size_t size = outEstimate != 0 ? outEstimate : ((inBytes + 255) & ~static_cast<size_t>(255));
  if (size > UINT_MAX) throw EDecompressionError(kZlibError);
  std::vector<uint8_t> out(size);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EDecompressionError(kZlibError);
  // Made only after inflateInit has succeeded; it frees the zlib state on every way out, the
  // exceptions included.
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, inflateEnd);
  z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(inBuf));
  z.avail_in = static_cast<uInt>(inBytes);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(size);
  // Anything but a complete stream that fits (too little room, truncated or corrupt input) fails.
  if (inflate(&z, Z_FINISH) != Z_STREAM_END) throw EDecompressionError(kZlibError);
  // An estimate that was too high does no harm, because the result is cut to the bytes produced.
  out.resize(z.total_out);
  return out;
}

}  // namespace qmv
