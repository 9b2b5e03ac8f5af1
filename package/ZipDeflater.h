#pragma once
// Deflating ZIP entries off the writing thread.
//
// An entry's data is cut into pieces of a fixed size, each deflated by zlib at
// its default level on a worker, primed with the 32 KB before it as its
// dictionary; every piece but the last ends with a sync flush, so their
// outputs joined are one raw deflate stream (as pigz makes them), within a
// few bytes a piece of what one zlib stream over the whole entry gives. The
// pieces are fixed by the data alone, so the bytes do not depend on the number
// of threads or on their timing.
//
// One writer thread queues and waits; while it waits it deflates queued pieces
// itself, so a machine without spare cores (or workers) still progresses.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/QMVStream.h"

namespace qmv {

class TZipDeflater;

// One entry being deflated: its pieces as they come and, once all are done,
// the deflated bytes and the CRC-32.
class TZipDeflateJob {
 public:
  // Valid after TZipDeflater::Wait.
  uint32_t Crc32() const { return FCrc; }
  // The deflated pieces, in order; joined they are the entry's data.
  size_t PieceCount() const { return FPieces.size(); }
  const std::string& PieceOutput(size_t i) const { return FPieces[i]->Out; }
  uint64_t CompressedSize() const;
  uint64_t Size() const { return FSize; }

 private:
  friend class TZipDeflater;
  struct TPiece {
    std::string In;
    std::string Out;
    uint32_t Crc = 0;
  };
  // Deflates P, primed with the end of PREV (null for the first piece).
  static void Run(TPiece& p, const TPiece* prev, bool last);

  // Pieces are added by one thread and read by one worker each; the list
  // itself is read only by Wait, after the last is done.
  std::vector<std::unique_ptr<TPiece>> FPieces;
  uint64_t FSize = 0;
  // Under the deflater's lock:
  size_t FLeft = 0;       // pieces queued or running
  bool FComplete = false;  // the last piece was added
  std::exception_ptr FError;
  uint32_t FCrc = 0;
};

class TZipDeflater {
 public:
  // The size of a piece: large enough that priming each with a dictionary
  // costs little, small enough to spread a part of a few MB over the workers.
  static constexpr size_t kPiece = 256 * 1024;

  // THREADS workers (0: the waiting thread does all the work).
  explicit TZipDeflater(int threads);
  // Stops the workers once the piece each is deflating is done; pieces still
  // queued are dropped.
  ~TZipDeflater();
  TZipDeflater(const TZipDeflater&) = delete;
  TZipDeflater& operator=(const TZipDeflater&) = delete;

  // The workers a writer starts with: the cores, at most four.
  static int DefaultThreads();

  // DATA deflated in pieces (none for empty data).
  std::shared_ptr<TZipDeflateJob> Deflate(std::string data);
  // A job whose data comes in pieces (Add, then Complete).
  std::shared_ptr<TZipDeflateJob> Begin();
  // Queues PIECE, kPiece bytes unless it is the last; LAST completes the job.
  // A job with data ends with a last piece, empty when the data filled its
  // pieces exactly, so the bytes do not depend on how the data came.
  void Add(const std::shared_ptr<TZipDeflateJob>& job, std::string piece, bool last);
  // Completes a job that got no data, or one abandoned half way (with ERROR).
  void Complete(TZipDeflateJob& job, std::exception_ptr error = nullptr);
  // Whether JOB got its last piece (or failed); its pieces may still be deflating.
  bool Completed(const TZipDeflateJob& job);
  // Returns once JOB is complete and every piece deflated; raises what
  // deflating (or making) one raised.
  void Wait(TZipDeflateJob& job);

 private:
  struct TTask {
    std::shared_ptr<TZipDeflateJob> Job;
    TZipDeflateJob::TPiece* Piece;
    const TZipDeflateJob::TPiece* Prev;
    bool Last;
  };
  void Work();
  // Runs TASK without the lock and books it done; LOCK is held on entry and on return.
  void RunTask(TTask task, std::unique_lock<std::mutex>& lock);

  std::mutex FLock;
  std::condition_variable FChanged;  // a task queued, a piece or job done, or stop
  std::deque<TTask> FQueue;
  bool FStop = false;
  std::vector<std::thread> FWorkers;
};

// A write-only stream whose bytes go to a deflate job piece by piece as they
// come; freeing it (or Finish) completes the job, except when it is freed by
// an exception passing (its writer failed): then the job fails. Only writes at its end and
// asking its position or size are supported ("Invalid stream operation").
class TZipDeflatingStream : public TStream {
 public:
  TZipDeflatingStream(std::shared_ptr<TZipDeflater> deflater, std::shared_ptr<TZipDeflateJob> job);
  ~TZipDeflatingStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }
  void SetSize(int64_t size) override;
  // Hands the last piece over; a write after it raises.
  void Finish();
  // Completes the job with ERROR instead of the data (a writer that failed).
  void Abandon(std::exception_ptr error);

 private:
  std::shared_ptr<TZipDeflater> FDeflater;
  std::shared_ptr<TZipDeflateJob> FJob;
  std::string FPiece;
  int64_t FSize = 0;
  bool FDone = false;
  int FUncaught;  // exceptions in flight when made
};

}  // namespace qmv
