#pragma once
// A named queue of the print server (CUPS), through libcups. It sends the
// bytes it is given, with their MIME type, as one job: Begin makes the job
// (title, copies), Send puts the document into it, Cancel takes it out of
// the queue again, so a print that fails half-way leaves nothing queued.
// The server is the one libcups finds (CUPS_SERVER, the client settings).
// A build without libcups has the class too: every call then raises
// "Printing to a queue needs CUPS, which this build lacks".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVCupsQueue {
 public:
  explicit TQMVCupsQueue(UString AName) : FName(std::move(AName)) {}
  ~TQMVCupsQueue();
  TQMVCupsQueue(const TQMVCupsQueue&) = delete;
  TQMVCupsQueue& operator=(const TQMVCupsQueue&) = delete;

  // Whether this build can reach a print server.
  static bool Available();
  // The queues of the server, in its order; raises when it cannot be asked
  // ("No print server answers at SERVER" when none is reachable).
  static std::vector<UString> List();

  const UString& Name() const { return FName; }
  // A new job on the queue; raises "There is no printer NAME", "No print
  // server answers at SERVER" or the server's refusal.
  void Begin(const UString& ATitle, int32_t ACopies, const std::string& AMimeType);
  // The job's one document; on a failure the job is cancelled and the
  // server's message raised.
  void Send(std::string_view ABytes);
  // Cancels the job begun (nothing when none is open).
  void Cancel();
  int JobId() const { return FJob; }

 private:
  UString FName;
  std::string FMime;
  int FJob = 0;
  bool FSent = false;
};

}  // namespace qmv
