/*
 * Carries content between the process's clipboard store and the display's GdkClipboard, in both
 * directions. Closing after a write copies the store into an offer owned by a content provider,
 * which GDK calls back whenever a program wants one of its formats. The other way, a change signal
 * only marks the store stale; the next query of formats or opening for reading fetches the foreign
 * formats one after another, spinning the main loop until each asynchronous read ends or falls
 * silent, and then refills the store. FFresh ties the two halves together: while it is set, a
 * paste uses the store as it is.
 */
#include "gtk/clipboard/QMVGtkClipboard.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "component/QMVWordloom.h"
#include "gtk/host/QMVGtkHost.h"
#include "platform/io/QMVStream.h"

namespace qmv::gtkhost {

namespace {

// --- our copy, offered to other programs --------------------------------

// A snapshot of the clipboard's blocks at the copy, converted per request.
// The editor copies RTF and text; other programs read HTML more often than
// RTF, so HTML is offered too, made from the RTF when it is asked for.
struct TOffer {
  TQMVClipboardStore Store;
  // Clip is built on Store, and members are initialised in the order they are declared, so Store
  // has to stay above it.
  TQMVClipboardLinux Clip{Store};
  std::vector<std::string> Mimes;
  bool HtmlFromRtf = false;

  // An empty result stands for a format that could not be made; WriteMimeAsync turns it into an
  // error for the asking program.
  std::string Export(const std::string& AMime) {
    if (AMime == kMimeHTML && HtmlFromRtf) {
      TMemoryStream rtf{QMVClipboardExport(Clip, kMimeRTF)};
      TWordloom doc;
      doc.LoadFromStream(rtf, aftRTF);
      TMemoryStream html;
      doc.SaveToStream(html, aftHTML);
      return html.TakeBytes();
    }
    return QMVClipboardExport(Clip, AMime);
  }
};

// The parent struct has to come first, since GLib passes the same pointer around as a
// GdkContentProvider. Offer is owned here and deleted in Finalize.
struct TOfferProvider {
  GdkContentProvider Parent;
  TOffer* Offer;
};

struct TOfferProviderClass {
  GdkContentProviderClass Parent;
};

GType OfferProviderType();
gpointer GParentClass = nullptr;

TOffer* OfferOf(GdkContentProvider* P) {
  return reinterpret_cast<TOfferProvider*>(G_TYPE_CHECK_INSTANCE_CAST(P, OfferProviderType(), TOfferProvider))->Offer;
}

GdkContentFormats* RefFormats(GdkContentProvider* P) {
  GdkContentFormatsBuilder* b = gdk_content_formats_builder_new();
  // Offer is still null between g_object_new and the assignment in Publish; the set of formats is
  // then empty.
  if (TOffer* o = OfferOf(P))
    for (const std::string& m : o->Mimes) gdk_content_formats_builder_add_mime_type(b, m.c_str());
  return gdk_content_formats_builder_free_to_formats(b);
}

void WriteDone(GObject* Stream, GAsyncResult* Res, gpointer Task) {
  GError* err = nullptr;
  // On failure the task takes over err, so it is not freed here.
  if (g_output_stream_write_all_finish(G_OUTPUT_STREAM(Stream), Res, nullptr, &err))
    g_task_return_boolean(G_TASK(Task), TRUE);
  else
    g_task_return_error(G_TASK(Task), err);
  // Drops the reference from g_task_new. The task's data, and with it the bytes being written,
  // goes with the last reference, so this has to wait until the write has ended.
  g_object_unref(Task);
}

void WriteMimeAsync(GdkContentProvider* P, const char* Mime, GOutputStream* Stream, int Priority,
                    GCancellable* Cancel, GAsyncReadyCallback Callback, gpointer Data) {
  GTask* task = g_task_new(P, Cancel, Callback, Data);
  g_task_set_priority(task, Priority);
  // Converted now, when another program asks; nothing escapes into GLib.
  auto* bytes = new std::string;
  try {
    if (TOffer* o = OfferOf(P)) *bytes = o->Export(Mime);
  } catch (...) {
    // A conversion that throws is reported just like a format that yields nothing.
    bytes->clear();
  }
  if (bytes->empty()) {
    delete bytes;
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "No %s on the clipboard", Mime);
    g_object_unref(task);
    return;
  }
  // GIO does not copy the buffer of an asynchronous write, so the string is tied to the task,
  // which lives until WriteDone.
  g_task_set_task_data(task, bytes, [](gpointer s) { delete static_cast<std::string*>(s); });
  g_output_stream_write_all_async(Stream, bytes->data(), bytes->size(), Priority, Cancel, WriteDone, task);
}

gboolean WriteMimeFinish(GdkContentProvider*, GAsyncResult* Res, GError** Err) {
  return g_task_propagate_boolean(G_TASK(Res), Err);
}

// Runs once the clipboard has let go of the provider and no write is using it, as each write's
// task holds a reference to its source. The parent class frees its own part, so the call has to be
// chained up.
void Finalize(GObject* O) {
  auto* p = reinterpret_cast<TOfferProvider*>(O);
  delete p->Offer;
  p->Offer = nullptr;
  G_OBJECT_CLASS(GParentClass)->finalize(O);
}

void ClassInit(gpointer Klass, gpointer) {
  GParentClass = g_type_class_peek_parent(Klass);
  G_OBJECT_CLASS(Klass)->finalize = Finalize;
  auto* c = GDK_CONTENT_PROVIDER_CLASS(Klass);
  c->ref_formats = RefFormats;
  c->write_mime_type_async = WriteMimeAsync;
  c->write_mime_type_finish = WriteMimeFinish;
}

void InstanceInit(GTypeInstance* I, gpointer) { reinterpret_cast<TOfferProvider*>(I)->Offer = nullptr; }

GType OfferProviderType() {
  // The static makes the registration happen once; GLib refuses a second type of the same name.
  static GType type = g_type_register_static_simple(GDK_TYPE_CONTENT_PROVIDER, "WordloomClipboardOffer",
                                                    sizeof(TOfferProviderClass), ClassInit, sizeof(TOfferProvider),
                                                    InstanceInit, static_cast<GTypeFlags>(0));
  return type;
}

// --- another program's offer, read in a bounded nested loop -------------

struct TRead {
  // The state of one read, on the heap because its callback can arrive after ReadMime has
  // returned. Pending is true while an operation is out. ReadMime deletes the object if nothing is
  // pending; otherwise it sets Abandoned and the callback deletes it.
  std::string Data;
  GInputStream* In = nullptr;
  GCancellable* Cancel = g_cancellable_new();
  bool Pending = false, Done = false, Failed = false, TooLarge = false, Abandoned = false;
  int64_t LastProgress = 0;
  ~TRead() {
    if (In) g_object_unref(In);
    g_object_unref(Cancel);
  }
};

int64_t NowMs() { return g_get_monotonic_time() / 1000; }

void NextChunk(TRead* R);

// Both callbacks free an operation its waiter gave up on.
bool Abandoned(TRead* R) {
  if (!R->Abandoned) return false;
  delete R;
  return true;
}

void ChunkRead(GObject* Stream, GAsyncResult* Res, gpointer P) {
  auto* r = static_cast<TRead*>(P);
  r->Pending = false;
  GError* err = nullptr;
  // Finished before the check for an abandoned read, because the bytes or the error have to be
  // collected and freed either way.
  GBytes* b = g_input_stream_read_bytes_finish(G_INPUT_STREAM(Stream), Res, &err);
  if (Abandoned(r)) {
    if (b) g_bytes_unref(b);
    if (err) g_error_free(err);
    return;
  }
  if (!b) {
    g_error_free(err);
    r->Failed = r->Done = true;
    return;
  }
  // Zero bytes mark the end of the stream, not an error.
  gsize n = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(b, &n));
  if (n == 0) {
    r->Done = true;
  } else if (r->Data.size() + n > kClipboardMimeLimit) {
    // Refused whole: nothing past the bound is kept.
    r->TooLarge = r->Done = true;
  } else {
    r->Data.append(data, n);
    // Each chunk moves the deadline, so the limit is on silence and not on the whole transfer:
    // with 2000 ms allowed, a chunk at 1500 ms lets the read wait until 3500 ms.
    r->LastProgress = NowMs();
    NextChunk(r);
  }
  g_bytes_unref(b);
}

void NextChunk(TRead* R) {
  R->Pending = true;
  g_input_stream_read_bytes_async(R->In, 256 * 1024, G_PRIORITY_DEFAULT, R->Cancel, ChunkRead, R);
}

void Opened(GObject* Clipboard, GAsyncResult* Res, gpointer P) {
  auto* r = static_cast<TRead*>(P);
  r->Pending = false;
  GError* err = nullptr;
  GInputStream* in = gdk_clipboard_read_finish(GDK_CLIPBOARD(Clipboard), Res, nullptr, &err);
  if (Abandoned(r)) {
    if (in) g_object_unref(in);
    if (err) g_error_free(err);
    return;
  }
  if (!in) {
    g_error_free(err);
    r->Failed = r->Done = true;
    return;
  }
  r->In = in;
  r->LastProgress = NowMs();
  NextChunk(r);
}

}  // namespace

TGtkClipboard::TGtkClipboard(TGtkHost& AHost, TQMVClipboardStore& AStore)
    : TQMVClipboardLinux(AStore), FHost(AHost), FStore(AStore) {
  if (TGtkHost::DisplayAvailable()) {
    FClipboard = gdk_display_get_clipboard(gdk_display_get_default());
    g_signal_connect(FClipboard, "changed", G_CALLBACK(OnChanged), this);
  }
}

TGtkClipboard::~TGtkClipboard() {
  if (FClipboard) {
    // The display's clipboard outlives this object, and clearing its content below can raise the
    // signal again, so the handler goes first.
    g_signal_handlers_disconnect_by_data(FClipboard, this);
    // Our offer stays readable by others only while we run.
    if (gdk_clipboard_is_local(FClipboard)) gdk_clipboard_set_content(FClipboard, nullptr);
  }
  // Put back only while this object is still the installed one; a clipboard installed later stays
  // in place.
  if (FInstalled && G_QMVClipboard == this) G_QMVClipboard = FSaved;
}

void TGtkClipboard::Install() {
  FSaved = G_QMVClipboard;
  G_QMVClipboard = this;
  FInstalled = true;
}

void TGtkClipboard::OnChanged(GdkClipboard*, void* Self) { static_cast<TGtkClipboard*>(Self)->FFresh = false; }

void TGtkClipboard::Warn(const std::string& Text) {
  if (OnWarning)
    OnWarning(Text);
  else
    std::fprintf(stderr, "wordloom: warning: %s\n", Text.c_str());
}

TQMVHasClipboardFormat TGtkClipboard::Formats() {
  Import();
  return TQMVClipboardLinux::Formats();
}

void TGtkClipboard::OpenRead() {
  Import();
  TQMVClipboardLinux::OpenRead();
}

void TGtkClipboard::OpenWrite() {
  TQMVClipboardLinux::OpenWrite();
  FWriting = true;
}

void TGtkClipboard::Close() {
  TQMVClipboardLinux::Close();
  // Closing after a read publishes nothing.
  if (!FWriting) return;
  FWriting = false;
  Publish();
}

void TGtkClipboard::Publish() {
  if (!FClipboard) return;
  auto* offer = new TOffer;
  for (int f = acfRTF; f <= acfMetafile; ++f) {
    const auto fmt = static_cast<TQMVClipboardFormat>(f);
    if (const std::string* b = FStore.Get(FormatNumber(fmt))) offer->Store.Set(offer->Clip.FormatNumber(fmt), *b);
  }
  offer->Mimes = QMVClipboardMimeTypes(offer->Clip);
  const auto has = [&](const char* m) { return std::find(offer->Mimes.begin(), offer->Mimes.end(), m) != offer->Mimes.end(); };
  if (has(kMimeRTF) && !has(kMimeHTML)) {
    offer->HtmlFromRtf = true;
    // RTF is in the list, so the list is not empty and begin() + 1 is valid. HTML lands in second
    // place.
    offer->Mimes.insert(offer->Mimes.begin() + 1, kMimeHTML);
  }
  auto* provider = static_cast<GdkContentProvider*>(g_object_new(OfferProviderType(), nullptr));
  reinterpret_cast<TOfferProvider*>(provider)->Offer = offer;
  gdk_clipboard_set_content(FClipboard, provider);
  // The clipboard holds its own reference, so the provider and its offer now live as long as the
  // clipboard keeps them.
  g_object_unref(provider);
  // Set last, because taking over the clipboard can raise the changed signal, whose handler clears
  // the flag.
  FFresh = true;
}

TReadResult TGtkClipboard::ReadMime(const char* Mime, std::string& Out) {
  auto* r = new TRead;
  const char* mimes[] = {Mime, nullptr};
  r->Pending = true;
  r->LastProgress = NowMs();
  gdk_clipboard_read_async(FClipboard, mimes, G_PRIORITY_DEFAULT, r->Cancel, Opened, r);
  bool timedOut = false;
  // Form views drop keys and clicks while the host is blocked.
  FHost.Block(true);
  while (!r->Done) {
    const int64_t left = TimeoutMs - (NowMs() - r->LastProgress);
    if (left <= 0) {
      timedOut = true;
      break;
    }
    // Wakes the loop at the deadline even when nothing else happens.
    const guint wake = g_timeout_add(static_cast<guint>(left), [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    // The timer may have fired and removed itself already, so it is looked up before it is
    // destroyed.
    if (GSource* s = g_main_context_find_source_by_id(nullptr, wake)) g_source_destroy(s);
  }
  FHost.Block(false);
  TReadResult result = TReadResult::rrOk;
  if (timedOut)
    result = TReadResult::rrTimeout;
  else if (r->TooLarge)
    result = TReadResult::rrTooLarge;
  else if (r->Failed)
    result = TReadResult::rrFailed;
  if (result == TReadResult::rrOk) Out = std::move(r->Data);
  if (r->Pending) {
    // A read is still out: it frees the operation when it comes back.
    r->Abandoned = true;
    // Cancelling brings the pending callback back with an error instead of leaving it to wait on a
    // silent program. From here on r belongs to that callback.
    g_cancellable_cancel(r->Cancel);
  } else {
    delete r;
  }
  return result;
}

void TGtkClipboard::Import() {
  if (FFresh || !FClipboard) return;
  // Set before the reads: a change that arrives during a nested loop clears it again, and the next
  // paste then reads anew. It also keeps a nested call from starting a second import.
  FFresh = true;
  // Our own copy is in the store already.
  if (gdk_clipboard_is_local(FClipboard)) return;
  GdkContentFormats* offered = gdk_clipboard_get_formats(FClipboard);
  std::vector<std::pair<std::string, std::string>> got;
  for (const std::string& mime : QMVClipboardImportTypes()) {
    if (!gdk_content_formats_contain_mime_type(offered, mime.c_str())) continue;
    std::string bytes;
    const TReadResult r = ReadMime(mime.c_str(), bytes);
    if (r == TReadResult::rrTooLarge) {
      Warn("The clipboard's " + mime + " content is larger than 64 MB and is not pasted");
      continue;
    }
    if (r == TReadResult::rrTimeout) {
      Warn("The program holding the clipboard did not answer within " + std::to_string(TimeoutMs / 1000) +
           " s; nothing is pasted from it");
      // Formats read before the silent one are dropped too, which leaves the store empty.
      got.clear();
      FFresh = false;  // asked again at the next paste
      break;
    }
    if (r == TReadResult::rrOk) got.emplace_back(mime, std::move(bytes));
  }
  // What another program offers replaces whatever an earlier copy here left.
  FStore.Clear();
  for (const auto& [mime, bytes] : got)
    if (QMVClipboardImport(*this, mime, bytes) == TQMVMimeImport::miUnreadable)
      Warn("The clipboard's " + mime + " content could not be read");
}

}  // namespace qmv::gtkhost
