// What documents on different threads share: the process's printer, the
// FreeType library and the font files, the counters, the platform start, and
// what one component keeps from one document to the next. Each case once
// broke conversions running side by side (the races show under the
// ThreadSanitizer build, scripts/test_threads.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "component/QMVWordloom.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVFramework.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/paint/QMVPrintDoc.h"
#include "layout/surfaces/QMVFontCache.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "platform/fonts/QMVFontFace.h"
#include "platform/fonts/QMVFontFiles.h"
#include "platform/io/QMVStream.h"
#include "tests/component/threads/Conversions.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

struct Platform {
  Platform() { QMVInstallLinuxPlatform(); }
  ~Platform() { QMVUninstallLinuxPlatform(); }
};

std::string ManyPages() {
  std::string t;
  for (int i = 0; i < 150; ++i) t += "Paragraph " + std::to_string(i) + " of a document long enough for several pages.\n";
  return t;
}

// Calls OnFirstWrite once, from inside the first write: a moment in the
// middle of an export, where another export (or the host) can act.
struct TWatchedStream : TMemoryStream {
  std::function<void()> OnFirstWrite;
  bool FailAfter = false;
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    if (OnFirstWrite) {
      auto f = std::move(OnFirstWrite);
      OnFirstWrite = nullptr;
      f();
      if (FailAfter) throw EQMVError("disk full");
    }
    return TMemoryStream::Write(ABuffer, ACount);
  }
};

template <class F>
void OnThreads(int AThreads, F AWork) {
  std::vector<std::thread> threads;
  for (int t = 0; t < AThreads; ++t) threads.emplace_back([&AWork, t] { AWork(t); });
  for (auto& t : threads) t.join();
}

}  // namespace

// An export paints onto a printer of its own: the host's printer stays the
// process's while it runs, another export may start and end inside it, the
// host may change printers meanwhile, and a failure at the end of the export
// is the export's error (it used to end the process from a destructor).
TEST(SharedState, AnExportLeavesTheProcessPrinterAlone) {
  Platform p;
  for (const bool failAtEnd : {false, true}) {
    SCOPED_TRACE(failAtEnd ? "the export fails at its end" : "the export succeeds");
    TQMVPrinter* host = G_QMVPrinter;
    TQMVPrinterLinux other;  // the host's next printer, not printing
    TWordloom outer;
    TMemoryStream text(ManyPages());
    outer.LoadFromStream(text, aftTXT);
    TQMVPrinter* seen = nullptr;
    int innerPages = 0;
    TWatchedStream out;
    out.FailAfter = failAtEnd;
    out.OnFirstWrite = [&] {
      seen = G_QMVPrinter;
      TWordloom inner;
      inner.Editor()->SetFileText(u"inner export");
      TMemoryStream m;
      innerPages = inner.SaveToStreamPDF(m, false, u"", u"", 0);
      G_QMVPrinter = &other;
    };
    if (failAtEnd)
      EXPECT_THROW(outer.SaveToStreamPDF(out, false, u"", u"", 0), EQMVError);
    else
      EXPECT_GT(outer.SaveToStreamPDF(out, false, u"", u"", 0), 2);
    EXPECT_EQ(seen, host);
    EXPECT_EQ(innerPages, 1);
    EXPECT_EQ(G_QMVPrinter, &other);
    EXPECT_FALSE(other.Printing());
    G_QMVPrinter = host;
  }
}

// The painter tells the printer it was given of every further page; the
// process's printer (here one that is not printing) hears nothing.
TEST(SharedState, PagesAreAnnouncedToThePrintersOwnJob) {
  Platform p;
  TWordloom w;
  TMemoryStream text(ManyPages());
  w.LoadFromStream(text, aftTXT);
  TQMVPrinterLinux job;
  job.BeginDoc();
  TQMVGDIWin g(96);
  g.SetSize(794, 1123);
  g.BeginPrint(g.Context());
  TQMVPrintDoc print;
  print.SetDocument(w.Editor());
  print.SetPrinter(&job);
  EXPECT_NO_THROW(print.Print(&g));
  g.EndPrint();
  ASSERT_NE(print.Pages(), nullptr);
  EXPECT_GT(print.Pages()->Count(), 2);
  EXPECT_EQ(static_cast<int>(job.Pages().size()), print.Pages()->Count());
  job.EndDoc();
  EXPECT_FALSE(G_QMVPrinter->Printing());
}

// Faces made and freed on several threads at once, from the same font files:
// the shared FreeType library and the shared mappings stay whole (a face
// lost from the library's list leaks, which LeakSanitizer reports).
TEST(SharedState, FacesAreMadeAndFreedOnSeveralThreads) {
  TQMVFontFile sans, serif;
  ASSERT_TRUE(QMVMatchFontFile(u"Liberation Sans", false, false, sans));
  ASSERT_TRUE(QMVMatchFontFile(u"DejaVu Serif", true, false, serif));
  const int glyphs = TQMVFontFace::OpenFile(sans.Path, sans.Index)->GlyphCount();
  std::atomic<int> wrong{0};
  OnThreads(6, [&](int t) {
    for (int i = 0; i < 40; ++i) {
      auto face = TQMVFontFace::OpenFile(sans.Path, sans.Index);
      if (face->GlyphCount() != glyphs) ++wrong;
      TQMVFontCacheData cached(t % 2 ? u"DejaVu Serif" : u"Liberation Sans", t % 2 != 0, false);
      if (cached.Glyph(U'A').Index == 0) ++wrong;
      // A character the face lacks: the fallback faces are made too.
      cached.Glyph(U'\u4E2D');
    }
  });
  EXPECT_EQ(wrong.load(), 0);
}

// Numbers a document writes come from the document: its table-of-contents
// bookmarks do not depend on other documents made before or beside it.
// Handles made on many threads stay apart.
TEST(SharedState, NumbersComeFromTheDocumentAndHandlesStayApart) {
  Platform p;
  auto tocName = [] {
    TWordloom w;
    return w.Editor()->Paras().GetParas(0)->Runs().NextTOCName();
  };
  EXPECT_EQ(tocName(), u"_Toc00000001");
  EXPECT_EQ(tocName(), u"_Toc00000001");

  std::vector<std::vector<uint32_t>> handles(8);
  OnThreads(8, [&](int t) {
    for (int i = 0; i < 500; ++i) handles[t].push_back(QMVCreate<TQMVBitmap>()->Handle());
  });
  std::set<uint32_t> all;
  for (const auto& h : handles) all.insert(h.begin(), h.end());
  EXPECT_EQ(all.size(), 8u * 500u);
}

// One component reused for a second document gives what a new component
// gives: a file of any format but plain text gets the page it states, and
// the format's defaults for what it leaves out, never the page of the
// document before (plain text keeps it: see the component's own tests).
TEST(SharedState, AReusedComponentLoadsAsANewOne) {
  WL_REQUIRE_CORPUS();
  Platform p;
  const fs::path c = wltest::CorpusDir();
  for (const char* name : {"pandoc/docx/lists_restart_8367.docx", "pandoc/rtf/footnote.rtf", "pandoc/rtf/list_simple.rtf",
                           "poi/doc/53379.doc", "poi/docx/Headers.docx", "pandoc/odt/table.odt"}) {
    SCOPED_TRACE(name);
    const UString path = U8((c / name).string());
    TWordloom fresh;
    fresh.LoadFromFile(path);
    TWordloom reused;
    TMemoryStream before("a page set up by hand\n");
    reused.LoadFromStream(before, aftTXT);
    TQMVSEP* s = reused.Editor()->SEP();
    s->SetLandscape(true);
    s->SetMargLeft(s->GetMargLeft() + 100);
    s->SetMargTop(s->GetMargTop() + 50);
    reused.LoadFromFile(path);
    const TQMVSEP* a = fresh.Editor()->SEP();
    const TQMVSEP* b = reused.Editor()->SEP();
    EXPECT_EQ(a->GetPageWidth(), b->GetPageWidth());
    EXPECT_EQ(a->GetPageHeight(), b->GetPageHeight());
    EXPECT_EQ(a->GetMargLeft(), b->GetMargLeft());
    EXPECT_EQ(a->GetMargTop(), b->GetMargTop());
    TMemoryStream pa, pb;
    EXPECT_EQ(fresh.SaveToStreamPDF(pa, false, u"", u"", 0), reused.SaveToStreamPDF(pb, false, u"", u"", 0));
  }
}

// Components made on several threads at once, in a process that installed
// no platform: the platform is installed once and serves them all.
TEST(SharedState, ThePlatformStartsOnceFromSeveralThreads) {
  QMVUninstallLinuxPlatform();
  std::atomic<int> ok{0};
  OnThreads(8, [&](int) {
    TWordloom w;
    TMemoryStream s("one\ntwo\n");
    w.LoadFromStream(s, aftTXT);
    TMemoryStream pdf;
    if (w.SaveToStreamPDF(pdf, false, u"", u"", 0) == 1 && QMVCreate<TQMVBitmap>()) ++ok;
  });
  EXPECT_EQ(ok.load(), 8);
  EXPECT_NE(G_QMVClassFactory, nullptr);
  EXPECT_NE(G_QMVPrinter, nullptr);
  QMVUninstallLinuxPlatform();
}
