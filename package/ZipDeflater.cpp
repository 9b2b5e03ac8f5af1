/*
 * Deflates ZIP entries in fixed-size pieces on several threads and keeps the results in order.
 * Deflate cuts up a whole string and TZipDeflatingStream gathers writes; both feed Add, which
 * queues a task for each piece with a pointer to the piece before it. Workers and the thread in
 * Wait take tasks from one queue under one lock and deflate with the lock released. A job needs a
 * last piece or a Complete call, or Wait does not return, and its CRC is set only by Wait.
 */
#include "package/ZipDeflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "package/QMVZLib.h"

namespace qmv {

namespace {

// Deflate matches reach back at most 32 KB, so a longer dictionary would gain nothing.
constexpr size_t kWindow = 32 * 1024;
const char* const kZlibError = "ZLib decompress error";
const char* const kInvalid = "Invalid stream operation";

// Only ends the zlib stream; the z_stream itself is on the stack and must not be deleted.
struct TDeflateEnd {
  void operator()(z_stream* z) const { deflateEnd(z); }
};

}  // namespace

uint64_t TZipDeflateJob::CompressedSize() const {
  uint64_t n = 0;
  for (const auto& p : FPieces) n += p->Out.size();
  return n;
}

// Writes only to its own piece and reads the previous piece's In, so neighbours can run at the
// same time. In must therefore stay unchanged until the whole job is done.
void TZipDeflateJob::Run(TPiece& p, const TPiece* prev, bool last) {
  z_stream z{};
  // Negative window bits select raw deflate without the zlib header and trailer, as ZIP entries
  // need.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw ECompressionError(kZlibError);
  std::unique_ptr<z_stream, TDeflateEnd> guard(&z);
  // The window the piece would have had in one stream over the whole entry.
  if (prev && !prev->In.empty()) {
    const size_t dict = std::min(kWindow, prev->In.size());
    const auto* d = reinterpret_cast<const Bytef*>(prev->In.data()) + prev->In.size() - dict;
    if (deflateSetDictionary(&z, d, static_cast<uInt>(dict)) != Z_OK) throw ECompressionError(kZlibError);
  }
  const size_t n = p.In.size();
  // Room for incompressible data, the flush's empty stored block and more.
  p.Out.resize(deflateBound(&z, static_cast<uLong>(n)) + 64);
  z.next_in = reinterpret_cast<Bytef*>(p.In.data());
  z.avail_in = static_cast<uInt>(n);
  // A sync flush ends on a byte boundary without marking a final block, so the next piece's output
  // can follow directly. Z_FINISH writes the final block.
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    // Recomputed on each round, because resizing Out can move its buffer.
    z.next_out = reinterpret_cast<Bytef*>(p.Out.data()) + z.total_out;
    z.avail_out = static_cast<uInt>(p.Out.size() - z.total_out);
    const int r = deflate(&z, flush);
    if (r == Z_STREAM_ERROR) throw ECompressionError(kZlibError);
    // A sync flush is complete only if output room is left over; a full buffer may hide pending
    // bytes.
    if (last ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) break;
    p.Out.resize(p.Out.size() * 2);
  }
  p.Out.resize(z.total_out);
  p.Crc = static_cast<uint32_t>(libdeflate_crc32(0, p.In.data(), n));
}

TZipDeflater::TZipDeflater(int threads) {
  // Workers are a help, not a need: a process that may start no more threads
  // (at its limits) deflates on the thread that waits.
  try {
    // FWorkers is the last member declared, so the lock, queue and stop flag exist before a worker
    // uses them. Threads started before a failure are kept.
    for (int i = 0; i < threads; ++i) FWorkers.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
  }
}

TZipDeflater::~TZipDeflater() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
    // Dropped tasks are not booked off their jobs, so no thread may still be waiting on one.
    FQueue.clear();
  }
  FChanged.notify_all();
  for (std::thread& t : FWorkers) t.join();
}

int TZipDeflater::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when it cannot tell; then there are no workers and Wait does
  // the deflating.
  return static_cast<int>(std::min(cores, 4u));
}

std::shared_ptr<TZipDeflateJob> TZipDeflater::Begin() { return std::make_shared<TZipDeflateJob>(); }

std::shared_ptr<TZipDeflateJob> TZipDeflater::Deflate(std::string data) {
  std::shared_ptr<TZipDeflateJob> job = Begin();
  if (data.empty()) {
    Complete(*job);
    return job;
  }
  size_t at = 0;
  // Using >= leaves an empty last piece when the data fills its pieces exactly: 524288 bytes give
  // two full pieces and an empty one, 600000 give two and a rest of 75712.
  for (; data.size() - at >= kPiece; at += kPiece) Add(job, data.substr(at, kPiece), false);
  Add(job, data.substr(at), true);
  return job;
}

// FPieces and FSize change outside the lock, so one thread at a time may add to a job. Pieces are
// held by pointer, so the raw pointers in tasks survive growth of the vector.
void TZipDeflater::Add(const std::shared_ptr<TZipDeflateJob>& job, std::string piece, bool last) {
  auto p = std::make_unique<TZipDeflateJob::TPiece>();
  p->In = std::move(piece);
  job->FSize += p->In.size();
  // The task keeps the job (and so the pieces) alive while it runs.
  TTask task{job, p.get(), job->FPieces.empty() ? nullptr : job->FPieces.back().get(), last};
  job->FPieces.push_back(std::move(p));
  {
    std::lock_guard<std::mutex> lock(FLock);
    // Counted in the same locked step that sets FComplete, so Wait cannot see a complete job whose
    // last piece is uncounted.
    ++job->FLeft;
    if (last) job->FComplete = true;
    FQueue.push_back(std::move(task));
  }
  FChanged.notify_all();
}

void TZipDeflater::Complete(TZipDeflateJob& job, std::exception_ptr error) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    job.FComplete = true;
    // The first error is kept. FLeft stays as it is, so Wait still sits out the pieces already
    // queued.
    if (error && !job.FError) job.FError = error;
  }
  FChanged.notify_all();
}

bool TZipDeflater::Completed(const TZipDeflateJob& job) {
  std::lock_guard<std::mutex> lock(FLock);
  return job.FComplete;
}

void TZipDeflater::RunTask(TTask task, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  std::exception_ptr error;
  // An exception leaving a worker thread would end the process, so it is stored in the job for
  // Wait to raise.
  try {
    TZipDeflateJob::Run(*task.Piece, task.Prev, task.Last);
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  if (error && !task.Job->FError) task.Job->FError = error;
  --task.Job->FLeft;
  FChanged.notify_all();
}

void TZipDeflater::Work() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FChanged.wait(lock, [this] { return FStop || !FQueue.empty(); });
    if (FStop) return;
    TTask task = std::move(FQueue.front());
    FQueue.pop_front();
    RunTask(std::move(task), lock);
  }
}

void TZipDeflater::Wait(TZipDeflateJob& job) {
  {
    std::unique_lock<std::mutex> lock(FLock);
    while (!job.FComplete || job.FLeft > 0) {
      // Pieces are queued in order, so those ahead belong to this job or to
      // one queued before it, which is written first anyway.
      if (!FQueue.empty()) {
        TTask task = std::move(FQueue.front());
        FQueue.pop_front();
        RunTask(std::move(task), lock);
      } else {
        FChanged.wait(lock);
      }
    }
    // Raised only after the job's pieces have finished, so none of them is still running when the
    // caller sees the error.
    if (job.FError) std::rethrow_exception(job.FError);
  }
  uint32_t crc = 0;
  for (const auto& p : job.FPieces)
    crc = static_cast<uint32_t>(crc32_combine(crc, p->Crc, static_cast<z_off_t>(p->In.size())));
  job.FCrc = crc;
}

TZipDeflatingStream::TZipDeflatingStream(std::shared_ptr<TZipDeflater> deflater, std::shared_ptr<TZipDeflateJob> job)
    : FDeflater(std::move(deflater)), FJob(std::move(job)), FUncaught(std::uncaught_exceptions()) {
  FPiece.reserve(TZipDeflater::kPiece);
}

TZipDeflatingStream::~TZipDeflatingStream() {
  // Freed while an exception passes, its writer did not get to the end.
  if (!FDone && std::uncaught_exceptions() > FUncaught) {
    Abandon(std::make_exception_ptr(ECompressionError("ZIP entry left unfinished")));
    return;
  }
  // A destructor must not throw, so a failure goes into the job and surfaces in Wait.
  try {
    Finish();
  } catch (...) {
    Abandon(std::current_exception());
  }
}

int64_t TZipDeflatingStream::Read(void*, int64_t) { throw ECompressionError(kInvalid); }

int64_t TZipDeflatingStream::Write(const void* buffer, int64_t count) {
  if (FDone) throw ECompressionError(kInvalid);
  const char* b = static_cast<const char*>(buffer);
  for (int64_t left = count; left > 0;) {
    const size_t n = std::min(static_cast<size_t>(left), TZipDeflater::kPiece - FPiece.size());
    FPiece.append(b, n);
    b += n;
    left -= static_cast<int64_t>(n);
    // A full piece goes out at once as not the last, so data ending exactly here gets an empty
    // last piece from Finish, the same cut that Deflate makes.
    if (FPiece.size() == TZipDeflater::kPiece) {
      FDeflater->Add(FJob, std::move(FPiece), false);
      // A moved-from string has unspecified content, so collecting starts with a new one.
      FPiece = std::string();
      FPiece.reserve(TZipDeflater::kPiece);
    }
  }
  FSize += count;
  return count;
}

int64_t TZipDeflatingStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Where the stream is, asked in any way; nothing else.
  if (offset == 0 && origin != TSeekOrigin::soBeginning) return FSize;
  if (origin == TSeekOrigin::soBeginning && offset == FSize) return FSize;
  throw ECompressionError(kInvalid);
}

void TZipDeflatingStream::SetSize(int64_t size) {
  if (size != FSize) throw ECompressionError(kInvalid);
}

void TZipDeflatingStream::Finish() {
  if (FDone) return;
  FDone = true;
  // Tests FSize, not FPiece, which is also empty after an exact fill.
  if (FSize == 0)
    FDeflater->Complete(*FJob);
  else
    FDeflater->Add(FJob, std::move(FPiece), true);
}

void TZipDeflatingStream::Abandon(std::exception_ptr error) {
  FDone = true;
  FDeflater->Complete(*FJob, error);
}

}  // namespace qmv
