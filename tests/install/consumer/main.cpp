// A program built against the installed Wordloom tree: loads a text file
// into the document model and writes its text back, then prints the
// library's version and the paragraph count.
#include <cstdio>
#include <fstream>
#include <string>

#include "deliverables/qmvwriter_vcl.h"
#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "platform/QMVError.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: consumer IN.txt OUT.txt\n");
    return 2;
  }
  try {
    qmv::TQMVErrorManager errors;
    qmv::TQMVLogDocEditor doc{qmv::aldtMain, &errors, nullptr};
    {
      qmv::TQMVImportText reader(&doc);
      reader.LoadFromFile(qmv::U8(argv[1]));
    }
    std::ofstream(argv[2], std::ios::binary) << qmv::ToUtf8(doc.FileText());
    std::printf("%s %d\n", qmv::QMVWriterVersion(), doc.Paras().Count());
  } catch (const qmv::EQMVError& e) {
    std::fprintf(stderr, "consumer: %s\n", e.what());
    return 1;
  }
  return 0;
}
