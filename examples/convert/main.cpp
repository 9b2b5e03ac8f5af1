// Loads a document (DOCX, DOC, RTF, HTML, ODT or text) and writes it as PDF.
// Usage: convert IN.docx OUT.pdf
#include <cstdio>

#include "component/QMVWordloom.h"
#include "platform/QMVError.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: convert IN OUT.pdf\n");
    return 2;
  }
  try {
    qmv::TWordloom doc;  // starts the library: no set-up call needed
    doc.LoadFromFile(qmv::U8(argv[1]));
    const int pages = doc.SaveToFilePDF(qmv::U8(argv[2]), false, u"", u"", 0);
    std::printf("%s: %d page%s\n", argv[2], pages, pages == 1 ? "" : "s");
  } catch (const qmv::EQMVError& e) {
    std::fprintf(stderr, "convert: %s\n", e.what());
    return 1;
  }
  return 0;
}
