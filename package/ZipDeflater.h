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

namespace qmv {

class TZipDeflater;

// One entry being deflated: its data (kept until the job is freed) and, once
// done, its deflated bytes and CRC-32.
class TZipDeflateJob {
 public:
  const std::string& Data() const { return FData; }
  // Valid after TZipDeflater::Wait.
  uint32_t Crc32() const { return FCrc; }
  // The deflated pieces, in order; joined they are the entry's data.
  const std::vector<std::string>& Output() const { return FOut; }
  uint64_t CompressedSize() const;

 private:
  friend class TZipDeflater;
  struct TPiece {
    size_t Begin = 0;
    size_t End = 0;
    uint32_t Crc = 0;
  };
  void Run(size_t piece);

  std::string FData;
  std::vector<TPiece> FPieces;
  std::vector<std::string> FOut;
  size_t FLeft = 0;  // pieces not yet done (under the deflater's lock)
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

  // Queues DATA's pieces (nothing for empty data).
  std::shared_ptr<TZipDeflateJob> Deflate(std::string data);
  // Returns once every piece of JOB is deflated; raises what deflating one raised.
  void Wait(TZipDeflateJob& job);

 private:
  struct TTask {
    std::shared_ptr<TZipDeflateJob> Job;
    size_t Piece;
  };
  void Work();
  // Runs TASK without the lock and books it done; LOCK is held on entry and on return.
  void RunTask(TTask task, std::unique_lock<std::mutex>& lock);

  std::mutex FLock;
  std::condition_variable FChanged;  // a task queued, a piece done, or stop
  std::deque<TTask> FQueue;
  bool FStop = false;
  std::vector<std::thread> FWorkers;
};

}  // namespace qmv
