#pragma once
// Deflate and inflate streams over zlib, behind the platform stream interface.
//
// TCompressionStream deflates what is written to it into a destination stream,
// as bare deflate (ZIP entries) or in the zlib format (PDF streams), and keeps
// the CRC-32 of its input. TDecompressionStream inflates from a source stream;
// its size-limited form (CreateZip) reads a bare deflate stream of known
// compressed length, so it never reads past a ZIP entry's data.
//
// Both streams remember where they left their wrapped stream and move it back
// there before each block, so several users may share one archive stream.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <zlib.h>

#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace qmv {

enum class TCompressionLevel { clNone, clFastest, clDefault, clMax };

// Every zlib failure raises one of these; all carry the system's message texts.
class EZlibError : public EQMVError {
 public:
  using EQMVError::EQMVError;
};
class ECompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};
class EDecompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

class TCustomZlibStream : public TStream {
 public:
  using TNotifyEvent = std::function<void(TCustomZlibStream& sender)>;
  TCustomZlibStream(const TCustomZlibStream&) = delete;
  TCustomZlibStream& operator=(const TCustomZlibStream&) = delete;

  // Called after each full block written to (or each read from) the wrapped stream.
  TNotifyEvent FOnProgress;

 protected:
  explicit TCustomZlibStream(TStream& strm);
  // Moves the wrapped stream back to where this stream last left it.
  void RestorePosition();
  void Progress();

  TStream* FStrm;    // not owned
  int64_t FStrmPos;  // where this stream last left FStrm
  z_stream FZRec{};
  // 65536-byte output (compression) or input block, left unset: zeroing it
  // cost a stream more than most parts take to inflate.
  std::unique_ptr<Bytef[]> FBuffer;
};

// Write-only deflating stream. The compressed data is complete only after
// Finish (or destruction). Raises ECompressionError on zlib failures and on
// reads and seeks ("Invalid stream operation").
class TCompressionStream : public TCustomZlibStream {
 public:
  // Dest must outlive the stream. AsZip: bare deflate (window bits -15) instead of zlib format.
  TCompressionStream(TCompressionLevel level, TStream& dest, bool asZip);
  // Finishes the compressed data when Finish was not called; errors are lost then.
  ~TCompressionStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  // Stages small writes, hands big ones to deflate; returns Count.
  int64_t Write(const void* buffer, int64_t count) override;
  // Only Seek(0, soCurrent): the number of bytes handed to deflate so far.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

  // Hands bytes to deflate and adds them to the CRC-32; returns Count.
  int64_t DoWrite(const void* buffer, int64_t count);
  // Hands the staged bytes to deflate.
  void Flush();
  // Deflates the whole content of AStream (from its start), bypassing the staging buffer.
  void WriteStream(TStream& stream);
  // Writes the end of the compressed data to the destination; raises on zlib failure.
  // Further writes are misuse. Idempotent.
  void Finish();

  int64_t UncompressedSize() const { return static_cast<int64_t>(FZRec.total_in); }
  float GetCompressionRate() const;
  uint32_t CRC32() const { return FCRC32; }

 private:
  void WriteBlock(int64_t count);

  uint32_t FCRC32 = 0;
  std::vector<uint8_t> FTempBuffer;  // 8191-byte staging buffer
  int FTempBufSz = 0;
  bool FFinished = false;
};

// Read-only inflating stream. Corrupt input raises EDecompressionError
// "ZLib decompress error"; writes and backward seeks raise "Invalid stream operation".
class TDecompressionStream : public TCustomZlibStream {
 public:
  // zlib-format inflater reading Source from its current position; Source must outlive it.
  explicit TDecompressionStream(TStream& source);
  // Bare-deflate inflater that takes at most ASize bytes from Source (a ZIP entry's data).
  static std::unique_ptr<TDecompressionStream> CreateZip(TStream& source, int64_t size);
  // Gives unread input back to the source.
  ~TDecompressionStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  // Forward seeks read and discard; Seek(0, soBeginning) restarts at the
  // position (and compressed size) the stream had at creation.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

  // True once inflate has reported the end of the compressed data.
  bool Ended() const { return FEnded; }
  int64_t TotalOut() const { return static_cast<int64_t>(FZRec.total_out); }

 private:
  TDecompressionStream(TStream& source, int64_t size, bool zipMode);
  int64_t FillInput();
  void Inflate();

  int64_t FSize = 0;  // compressed bytes still to take from the source (zip mode)
  bool FZipMode = false;
  bool FEnded = false;
  int64_t FStartPos = 0;   // source position at creation, for restarts
  int64_t FStartSize = 0;  // compressed size at creation
};

// One-shot zlib-format compression of a memory buffer (level 9 unless given;
// levels as zlib has them, 0 to 9).
std::vector<uint8_t> CompressBuf(const void* inBuf, size_t inBytes, int level = 9);
// Raw deflate of a whole buffer (a ZIP entry's data) at LEVEL (0-9), through
// libdeflate; CRC32OUT gets the input's CRC-32.
std::vector<uint8_t> CompressRawBuf(const void* inBuf, size_t inBytes, int level, uint32_t& crc32Out);
// One-shot zlib-format decompression. The output may not exceed OutEstimate
// (or the input size rounded up to 256 when the estimate is 0): larger output,
// like corrupt or truncated input, raises EDecompressionError.
std::vector<uint8_t> DecompressBuf(const void* inBuf, size_t inBytes, size_t outEstimate);

}  // namespace qmv
