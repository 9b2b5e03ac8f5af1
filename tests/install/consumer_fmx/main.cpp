// A program built against the installed libwordloom_fmx.so: loads a text
// file into its document component, saves it as DOCX and loads that back,
// writes the text out, then prints the library's version and the paragraph
// count. TWordloomFmx exists only where WORDLOOM_FMX is defined, as the
// package's target and pkg-config file define it.
#include <cstdio>
#include <fstream>

#include "component/QMVWordloom.h"
#include "deliverables/wordloom_fmx.h"
#include "document/editor/QMVLogEditor.h"
#include "platform/QMVError.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: consumer_fmx IN.txt OUT.docx OUT.txt\n");
    return 2;
  }
  try {
    qmv::TWordloomFmx w;
    w.LoadFromFile(qmv::U8(argv[1]));
    w.SaveToFile(qmv::U8(argv[2]));
    qmv::TWordloomFmx back;
    back.LoadFromFile(qmv::U8(argv[2]));
    std::ofstream(argv[3], std::ios::binary) << qmv::ToUtf8(back.Editor()->FileText());
    std::printf("%s %d\n", qmv::QMVWordloomFmxVersion(), back.Editor()->Paras().Count());
  } catch (const qmv::EQMVError& e) {
    std::fprintf(stderr, "consumer_fmx: %s\n", e.what());
    return 1;
  }
  return 0;
}
