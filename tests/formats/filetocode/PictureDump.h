#pragma once
// What the body dump of RtfDump.h leaves out: the pictures a document shows, as text: each one's type, size and a hash
// of its bytes, so two dumps are equal when the pictures are. Pictures of
// the store that nothing shows are left out.
#include <cstdio>
#include <functional>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "foundation/graphics/QMVPictures.h"
#include "tests/formats/rtf/RtfDump.h"

namespace wltest {

inline std::string DumpPictures(qmv::TQMVLogDocEditor& D) {
  std::string Out;
  qmv::TQMVPictures* P = D.Pictures();
  for (int I = 0; P && I < P->Count(); ++I) {
    if (P->Items(I)->RefCount() == 0) continue;
    const std::string& B = P->Items(I)->OrigData().Bytes();
    char L[96];
    std::snprintf(L, sizeof L, "picture %d type %d bytes %zu hash %zx\n", I + 1,
                  static_cast<int>(P->Items(I)->OrigType()), B.size(), std::hash<std::string>{}(B));
    Out += L;
  }
  return Out;
}

// The text boxes' documents, in the master's order, dumped as the body is.
inline std::string DumpTextBoxes(qmv::TQMVLogDocEditor& D) {
  std::string Out;
  qmv::TQMVLogDocEditors* B = D.TextBoxes();
  for (int I = 0; B && I < B->Count(); ++I) {
    Out += "== text box " + std::to_string(I + 1) + "\n";
    DumpParas(B->Items(I)->Paras(), "", Out);
  }
  return Out;
}

}  // namespace wltest
