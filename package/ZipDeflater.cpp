#include "package/ZipDeflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

#include "package/QMVZLib.h"

namespace qmv {

namespace {

constexpr size_t kWindow = 32 * 1024;

struct TDeflateEnd {
  void operator()(z_stream* z) const { deflateEnd(z); }
};

}  // namespace

uint64_t TZipDeflateJob::CompressedSize() const {
  uint64_t n = 0;
  for (const std::string& o : FOut) n += o.size();
  return n;
}

void TZipDeflateJob::Run(size_t piece) {
  const TPiece& p = FPieces[piece];
  const bool last = piece + 1 == FPieces.size();
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw ECompressionError("ZLib decompress error");
  std::unique_ptr<z_stream, TDeflateEnd> guard(&z);
  const auto* data = reinterpret_cast<const Bytef*>(FData.data());
  // The window the piece would have had in one stream over the whole entry.
  if (p.Begin > 0) {
    const size_t dict = std::min(kWindow, p.Begin);
    if (deflateSetDictionary(&z, data + p.Begin - dict, static_cast<uInt>(dict)) != Z_OK)
      throw ECompressionError("ZLib decompress error");
  }
  const size_t n = p.End - p.Begin;
  // Room for incompressible data, the flush's empty stored block and more.
  std::string& out = FOut[piece];
  out.resize(deflateBound(&z, static_cast<uLong>(n)) + 64);
  z.next_in = const_cast<Bytef*>(data + p.Begin);
  z.avail_in = static_cast<uInt>(n);
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    const int r = deflate(&z, flush);
    if (r == Z_STREAM_ERROR) throw ECompressionError("ZLib decompress error");
    if (last ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) break;
    out.resize(out.size() * 2);
  }
  out.resize(z.total_out);
  FPieces[piece].Crc = static_cast<uint32_t>(libdeflate_crc32(0, data + p.Begin, n));
}

TZipDeflater::TZipDeflater(int threads) {
  for (int i = 0; i < threads; ++i) FWorkers.emplace_back([this] { Work(); });
}

TZipDeflater::~TZipDeflater() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
    FQueue.clear();
  }
  FChanged.notify_all();
  for (std::thread& t : FWorkers) t.join();
}

int TZipDeflater::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::min(cores, 4u));
}

std::shared_ptr<TZipDeflateJob> TZipDeflater::Deflate(std::string data) {
  auto job = std::make_shared<TZipDeflateJob>();
  job->FData = std::move(data);
  const size_t size = job->FData.size();
  for (size_t b = 0; b < size; b += kPiece) job->FPieces.push_back({b, std::min(size, b + kPiece), 0});
  job->FOut.resize(job->FPieces.size());
  job->FLeft = job->FPieces.size();
  if (job->FLeft == 0) return job;
  {
    std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = 0; i < job->FPieces.size(); ++i) FQueue.push_back({job, i});
  }
  FChanged.notify_all();
  return job;
}

void TZipDeflater::RunTask(TTask task, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  std::exception_ptr error;
  try {
    task.Job->Run(task.Piece);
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
    while (job.FLeft > 0) {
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
    if (job.FError) std::rethrow_exception(job.FError);
  }
  uint32_t crc = 0;
  for (const TZipDeflateJob::TPiece& p : job.FPieces)
    crc = p.Begin == 0 ? p.Crc : static_cast<uint32_t>(crc32_combine(crc, p.Crc, static_cast<z_off_t>(p.End - p.Begin)));
  job.FCrc = crc;
}

}  // namespace qmv
