// libFuzzer entry: the CSS parser takes any text, as a style sheet and as a
// style attribute, and raises nothing; every declaration it keeps names a
// property of the vocabulary.
#include <cstdlib>

#include "formats/html/QMVHtmlUtils.h"
#include "formats/html/QmCSSParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qmv::UString text = qmv::QMVHtmlDecodeBytes(bytes, 0);
  qmv::TQmCSS css;
  qmv::TQmCSSParser parser(&css);
  std::vector<qmv::UString> errors;
  parser.SetErrorList(&errors);
  parser.Parse(text);
  for (int i = 0; i < css.Selectors().Count(); ++i) {
    const qmv::TQmCSSProperties* props = css.Selectors().Items(i)->Props();
    for (int k = 0; k < props->Count(); ++k)
      if (props->GetItems(k)->PropId >= qmv::QmCSSPropCount) std::abort();
  }
  int indent = 0;
  std::vector<qmv::UString> lines;
  css.DEBUG_Dump(indent, lines);
  std::unique_ptr<qmv::TQmCSSSelector> inl = qmv::QmCSSParseInline(text);
  (void)inl->Props()->Width();
  return 0;
}
