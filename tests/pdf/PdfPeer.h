#pragma once
// Running the PDF peers (qpdf, poppler) from tests, and small documents to
// feed them.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"

namespace pdftest {

struct RunResult {
  int rc = -1;
  std::string out;
};

// Runs a shell command (arguments are our own temporary paths), stdout and stderr together.
inline RunResult Sh(const std::string& cmd) {
  RunResult r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline bool HasTool(const std::string& name) { return Sh("command -v " + name).rc == 0; }

#define PDF_REQUIRE_TOOL(name) \
  if (!::pdftest::HasTool(name)) GTEST_SKIP() << name " is not installed"

// A file in the test's temporary folder.
inline std::string TempPath(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("wl_pdf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A standard font dictionary registered by hand (the font classes are not
// needed to test the engine's structure), used as /F0 on the page.
inline void UseHelvetica(qmv::TPdfDocument& doc, qmv::TPdfPage* page) {
  auto* font = new qmv::TPdfDictionary(doc.Xref());
  doc.Xref()->AddObject(font);
  font->AddItem("Type", "Font");
  font->AddItem("Subtype", "Type1");
  font->AddItem("BaseFont", "Helvetica");
  font->AddItem("Encoding", "WinAnsiEncoding");
  page->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font")->AddItem("F0", font);
}

inline void ShowLine(qmv::TPdfDocument& doc, float x, float y, const std::string& text) {
  qmv::TPdfWrite& w = doc.Canvas()->Contents()->Writer();
  w.Add("BT\n/F0 12 Tf\n").AddWithSpace(x).AddWithSpace(y).Add("Td\n(").AddEscape(text.data(), text.size()).Add(
      ") Tj\nET\n");
}

}  // namespace pdftest
