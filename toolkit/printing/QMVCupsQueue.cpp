#include "toolkit/printing/QMVCupsQueue.h"

#include "platform/QMVError.h"

#ifdef WORDLOOM_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace qmv {

#ifdef WORDLOOM_HAVE_CUPS

namespace {

// The dests of the server, freed on every path.
struct TDests {
  cups_dest_t* Items = nullptr;
  int Count = 0;
  TDests() { Count = cupsGetDests2(CUPS_HTTP_DEFAULT, &Items); }
  ~TDests() { cupsFreeDests(Count, Items); }
  TDests(const TDests&) = delete;
  TDests& operator=(const TDests&) = delete;
};

// A failure to reach the server names where libcups looked, so "no server"
// is never mistaken for "no printer" or an empty list.
void RequireServer() {
  http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
  if (!h) throw EQMVError(std::string("No print server answers at ") + cupsServer());
  httpClose(h);
}

[[noreturn]] void Fail(const std::string& AWhat) {
  const char* why = cupsLastErrorString();
  throw EQMVError(AWhat + (why && *why ? std::string(": ") + why : std::string()));
}

}  // namespace

bool TQMVCupsQueue::Available() { return true; }

std::vector<UString> TQMVCupsQueue::List() {
  TDests d;
  if (d.Count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    RequireServer();
    Fail("Cannot list the printers");
  }
  std::vector<UString> out;
  for (int i = 0; i < d.Count; ++i)
    if (!d.Items[i].instance) out.push_back(U8(d.Items[i].name));
  return out;
}

TQMVCupsQueue::~TQMVCupsQueue() {
  // A job begun and never sent would wait in the queue for ever.
  if (FJob && !FSent) cupsCancelJob2(CUPS_HTTP_DEFAULT, ToUtf8(FName).c_str(), FJob, 1);
}

void TQMVCupsQueue::Begin(const UString& ATitle, int32_t ACopies, const std::string& AMimeType) {
  if (FJob) throw EQMVError("Printing in progress");
  const std::string name = ToUtf8(FName);
  {
    TDests d;
    if (!cupsGetDest(name.c_str(), nullptr, d.Count, d.Items)) {
      if (d.Count == 0) RequireServer();
      throw EQMVError("There is no printer " + name);
    }
  }
  cups_option_t* options = nullptr;
  int n = 0;
  n = cupsAddOption("copies", std::to_string(ACopies < 1 ? 1 : ACopies).c_str(), n, &options);
  const std::string title = ToUtf8(ATitle.empty() ? UString(u"Wordloom") : ATitle);
  FJob = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), n, options);
  cupsFreeOptions(n, options);
  if (FJob <= 0) {
    FJob = 0;
    Fail("Cannot start a job on " + name);
  }
  FMime = AMimeType;
  FSent = false;
}

void TQMVCupsQueue::Send(std::string_view ABytes) {
  if (!FJob || FSent) throw EQMVError("Printer is not currently printing");
  const std::string name = ToUtf8(FName);
  bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), FJob, "document", FMime.c_str(), 1) ==
            HTTP_STATUS_CONTINUE;
  for (size_t at = 0; ok && at < ABytes.size(); at += 65536) {
    const size_t n = std::min<size_t>(65536, ABytes.size() - at);
    ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, ABytes.data() + at, n) == HTTP_STATUS_CONTINUE;
  }
  const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK;
  if (ok && finished) {
    FSent = true;
    FJob = 0;
    return;
  }
  const std::string why = cupsLastErrorString() ? cupsLastErrorString() : "";
  Cancel();
  throw EQMVError("Cannot send the job to " + name + (why.empty() ? std::string() : ": " + why));
}

void TQMVCupsQueue::Cancel() {
  if (!FJob) return;
  cupsCancelJob2(CUPS_HTTP_DEFAULT, ToUtf8(FName).c_str(), FJob, 1);
  FJob = 0;
}

#else

namespace {
[[noreturn]] void NoCups() { throw EQMVError("Printing to a queue needs CUPS, which this build lacks"); }
}  // namespace

bool TQMVCupsQueue::Available() { return false; }
std::vector<UString> TQMVCupsQueue::List() { NoCups(); }
TQMVCupsQueue::~TQMVCupsQueue() = default;
void TQMVCupsQueue::Begin(const UString&, int32_t, const std::string&) { NoCups(); }
void TQMVCupsQueue::Send(std::string_view) { NoCups(); }
void TQMVCupsQueue::Cancel() {}

#endif

}  // namespace qmv
