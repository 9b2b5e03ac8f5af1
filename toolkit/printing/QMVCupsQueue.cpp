/*
 * Submits print jobs to CUPS through function pointers looked up at run time, or compiles to stubs
 * when WORDLOOM_HAVE_CUPS is not defined. Listing reads the server's destinations; printing checks
 * the queue name, creates a job and then streams one document into it. FJob carries the state
 * between these steps: a successful Begin sets it, and Send or Cancel returns it to zero, after
 * which another Begin is accepted. Failures reported by libcups become EQMVError, with the
 * library's own message where there is one.
 */
#include "toolkit/printing/QMVCupsQueue.h"

#include "platform/QMVError.h"

#ifdef WORDLOOM_HAVE_CUPS
#include <cups/cups.h>

#include "platform/QMVSharedLibrary.h"
#endif

namespace qmv {

#ifdef WORDLOOM_HAVE_CUPS

namespace {

// libcups is loaded by the first queue that needs it (QMVSharedLibrary.h):
// it brings TLS, Kerberos, Avahi and D-Bus, which only printing uses.
struct TCups {
  // Each pointer takes its type from the CUPS header, so calls through it are type-checked like
  // direct ones, while decltype alone creates no link dependency on the library.
  decltype(&::cupsAddOption) AddOption;
  decltype(&::cupsCancelJob2) CancelJob2;
  decltype(&::cupsCreateJob) CreateJob;
  decltype(&::cupsEncryption) Encryption;
  decltype(&::cupsFinishDocument) FinishDocument;
  decltype(&::cupsFreeDests) FreeDests;
  decltype(&::cupsFreeOptions) FreeOptions;
  decltype(&::cupsGetDest) GetDest;
  decltype(&::cupsGetDests2) GetDests2;
  decltype(&::cupsLastError) LastError;
  decltype(&::cupsLastErrorString) LastErrorString;
  decltype(&::cupsServer) Server;
  decltype(&::cupsStartDocument) StartDocument;
  decltype(&::cupsWriteRequestData) WriteRequestData;
  decltype(&::httpClose) HttpClose;
  decltype(&::httpConnect2) HttpConnect2;
  decltype(&::ippPort) IppPort;
};

TCups LoadCups() {
  const TQMVSharedLibrary lib("libcups.so.2", "Printing to a queue: the library");
  TCups c{};
  lib.Bind(c.AddOption, "cupsAddOption");
  lib.Bind(c.CancelJob2, "cupsCancelJob2");
  lib.Bind(c.CreateJob, "cupsCreateJob");
  lib.Bind(c.Encryption, "cupsEncryption");
  lib.Bind(c.FinishDocument, "cupsFinishDocument");
  lib.Bind(c.FreeDests, "cupsFreeDests");
  lib.Bind(c.FreeOptions, "cupsFreeOptions");
  lib.Bind(c.GetDest, "cupsGetDest");
  lib.Bind(c.GetDests2, "cupsGetDests2");
  lib.Bind(c.LastError, "cupsLastError");
  lib.Bind(c.LastErrorString, "cupsLastErrorString");
  lib.Bind(c.Server, "cupsServer");
  lib.Bind(c.StartDocument, "cupsStartDocument");
  lib.Bind(c.WriteRequestData, "cupsWriteRequestData");
  lib.Bind(c.HttpClose, "httpClose");
  lib.Bind(c.HttpConnect2, "httpConnect2");
  lib.Bind(c.IppPort, "ippPort");
  return c;
}

// A failed load raises and is tried again by the next caller.
const TCups& Cups() {
  static const TCups cups = LoadCups();
  return cups;
}

// The dests of the server, freed on every path.
struct TDests {
  cups_dest_t* Items = nullptr;
  int Count = 0;
  TDests() { Count = Cups().GetDests2(CUPS_HTTP_DEFAULT, &Items); }
  ~TDests() { Cups().FreeDests(Count, Items); }
  // A copy would free the same array a second time.
  TDests(const TDests&) = delete;
  TDests& operator=(const TDests&) = delete;
};

// A failure to reach the server names where libcups looked, so "no server"
// is never mistaken for "no printer" or an empty list.
void RequireServer() {
  const TCups& c = Cups();
  // The connection is only a probe, over IPv4 or IPv6 with a limit of 2000 milliseconds, and is
  // closed at once.
  http_t* h = c.HttpConnect2(c.Server(), c.IppPort(), nullptr, AF_UNSPEC, c.Encryption(), 1, 2000, nullptr);
  if (!h) throw EQMVError(std::string("No print server answers at ") + c.Server());
  c.HttpClose(h);
}

[[noreturn]] void Fail(const std::string& AWhat) {
  const char* why = Cups().LastErrorString();
  throw EQMVError(AWhat + (why && *why ? std::string(": ") + why : std::string()));
}

}  // namespace

bool TQMVCupsQueue::Available() { return true; }

std::vector<UString> TQMVCupsQueue::List() {
  TDests d;
  // A count of zero is not an error by itself: a server without printers gives an empty list, and
  // only a status above the successful IPP range raises.
  if (d.Count == 0 && Cups().LastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    RequireServer();
    Fail("Cannot list the printers");
  }
  std::vector<UString> out;
  // An instance is a saved set of options for a queue, so listing it would repeat the queue's
  // name.
  for (int i = 0; i < d.Count; ++i)
    if (!d.Items[i].instance) out.push_back(U8(d.Items[i].name));
  return out;
}

TQMVCupsQueue::~TQMVCupsQueue() {
  // A job begun and never sent would wait in the queue for ever.
  if (FJob && !FSent) Cups().CancelJob2(CUPS_HTTP_DEFAULT, ToUtf8(FName).c_str(), FJob, 1);
}

void TQMVCupsQueue::Begin(const UString& ATitle, int32_t ACopies, const std::string& AMimeType) {
  if (FJob) throw EQMVError("Printing in progress");
  const std::string name = ToUtf8(FName);
  {
    TDests d;
    if (!Cups().GetDest(name.c_str(), nullptr, d.Count, d.Items)) {
      // No destinations may also mean no server, so the connection is tried before the name is
      // blamed.
      if (d.Count == 0) RequireServer();
      throw EQMVError("There is no printer " + name);
    }
  }
  cups_option_t* options = nullptr;
  int n = 0;
  // Zero or negative counts are sent as one copy. AddOption may reallocate the array, hence the
  // address of the pointer and the returned count.
  n = Cups().AddOption("copies", std::to_string(ACopies < 1 ? 1 : ACopies).c_str(), n, &options);
  const std::string title = ToUtf8(ATitle.empty() ? UString(u"Wordloom") : ATitle);
  FJob = Cups().CreateJob(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), n, options);
  Cups().FreeOptions(n, options);
  if (FJob <= 0) {
    // Zero marks no open job, so Cancel and the destructor do nothing and Begin can be tried
    // again.
    FJob = 0;
    Fail("Cannot start a job on " + name);
  }
  FMime = AMimeType;
  FSent = false;
}

void TQMVCupsQueue::Send(std::string_view ABytes) {
  if (!FJob || FSent) throw EQMVError("Printer is not currently printing");
  const std::string name = ToUtf8(FName);
  bool ok = Cups().StartDocument(CUPS_HTTP_DEFAULT, name.c_str(), FJob, "document", FMime.c_str(), 1) ==
            HTTP_STATUS_CONTINUE;
  // Sends blocks of at most 65536 bytes and stops at the first refusal. For 150000 bytes the
  // blocks are 65536, 65536 and 18928; empty input writes no block.
  for (size_t at = 0; ok && at < ABytes.size(); at += 65536) {
    const size_t n = std::min<size_t>(65536, ABytes.size() - at);
    ok = Cups().WriteRequestData(CUPS_HTTP_DEFAULT, ABytes.data() + at, n) == HTTP_STATUS_CONTINUE;
  }
  // Called even after a failed write, to end the request before the job is cancelled; success
  // needs both results.
  const bool finished = Cups().FinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK;
  if (ok && finished) {
    FSent = true;
    FJob = 0;
    return;
  }
  // Copied before Cancel, whose own request to the server can replace the last error.
  const std::string why = Cups().LastErrorString() ? Cups().LastErrorString() : "";
  Cancel();
  throw EQMVError("Cannot send the job to " + name + (why.empty() ? std::string() : ": " + why));
}

void TQMVCupsQueue::Cancel() {
  if (!FJob) return;
  Cups().CancelJob2(CUPS_HTTP_DEFAULT, ToUtf8(FName).c_str(), FJob, 1);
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
