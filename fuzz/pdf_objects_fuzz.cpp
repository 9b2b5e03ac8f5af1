// libFuzzer entry for the PDF serializer: the bytes are a small program that
// builds a tree of PDF objects (numbers, reals, strings, names, arrays,
// dictionaries, streams, indirect objects) on one page of a document, which
// is then saved as PDF 1.3 or 1.5. Checked in-process: brackets and string
// parentheses balance, every classic cross-reference offset points at its
// "N 0 obj", and startxref points at the table or stream.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/io/QMVStream.h"

using namespace qmv;

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  std::string Bytes() {
    size_t len = Byte() % 24;
    std::string s;
    while (len-- && n) s += static_cast<char>(Byte());
    return s;
  }
};

// Scans the body of a written file: balanced [] and <<>> outside strings,
// strings closed, stream data skipped by its Length.
void CheckBalanced(const std::string& s, size_t from, size_t to) {
  int depth = 0;
  for (size_t i = from; i < to; ++i) {
    char c = s[i];
    if (c == '(') {
      int paren = 1;
      for (++i; i < to && paren; ++i) {
        if (s[i] == '\\') ++i;
        else if (s[i] == '(') ++paren;
        else if (s[i] == ')') --paren;
      }
      if (paren) abort();
      --i;
    } else if (c == '[' || (c == '<' && i + 1 < to && s[i + 1] == '<')) {
      ++depth;
      if (c == '<') ++i;
    } else if (c == ']' || (c == '>' && i + 1 < to && s[i + 1] == '>')) {
      if (--depth < 0) abort();
      if (c == '>') ++i;
    } else if (c == '<') {
      while (i < to && s[i] != '>') ++i;
    } else if (s.compare(i, 7, "stream\n") == 0) {
      // The data may hold any bytes, "endstream" too: its own dictionary's
      // Length says where it ends.
      size_t key = s.rfind("/Length", i);
      if (key == std::string::npos) abort();
      long len = std::strtol(s.c_str() + key + 7, nullptr, 10);
      size_t end = i + 7 + static_cast<size_t>(len);
      if (len < 0 || s.compare(end, 10, "\nendstream") != 0) abort();
      i = end + 9;
    }
  }
  if (depth) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // caps on work per input
  Reader r{data, size};
  bool pdf15 = r.Byte() & 1;
  TPdfDocument doc;
  if (pdf15) doc.SetGeneratePDF15File(true);
  TPdfPage* page = doc.AddPage();
  TPdfXref* x = doc.Xref();
  std::vector<TPdfObject*> containers{page};  // open arrays and dictionaries
  int keys = 0;
  auto add = [&](TPdfObject* o) {
    TPdfObject* top = containers.back();
    if (auto* a = dynamic_cast<TPdfArray*>(top))
      a->AddItem(o);
    else
      static_cast<TPdfDictionary*>(top)->AddItem("K" + std::to_string(keys++), o);
  };
  while (r.n) {
    uint8_t op = r.Byte();
    switch (op % 12) {
      case 0: add(new TPdfNumber(static_cast<int8_t>(r.Byte()) * 1000 + r.Byte())); break;
      case 1: add(new TPdfReal((static_cast<int8_t>(r.Byte()) * 256 + r.Byte()) / 7.0)); break;
      case 2: add(new TPdfText(r.Bytes())); break;
      case 3: add(new TPdfName(r.Bytes())); break;
      case 4: add(new TPdfTextUTF8(r.Bytes())); break;
      case 5: add(new TPdfBoolean(r.Byte() & 1)); break;
      case 6: add(new TPdfNull()); break;
      case 7:
        if (containers.size() < 32) {
          auto* a = new TPdfArray(x);
          add(a);
          containers.push_back(a);
        }
        break;
      case 8:
        if (containers.size() < 32) {
          auto* d = new TPdfDictionary(x);
          if (r.Byte() & 1) x->AddObject(d);
          add(d);
          containers.push_back(d);
        }
        break;
      case 9:
        if (containers.size() > 1) containers.pop_back();
        break;
      case 10: {
        auto* s = new TPdfStream(&doc);
        std::string body = r.Bytes();
        for (int i = r.Byte() % 16; i > 0; --i) s->Writer().Add(body);
        add(s);
        break;
      }
      case 11: page->SetPageWidth(r.Byte() * 10); break;
    }
  }
  TMemoryStream m;
  doc.SaveToStream(m);
  const std::string& s = m.Bytes();
  size_t sx = s.rfind("startxref\n");
  if (sx == std::string::npos) abort();
  long start = std::strtol(s.c_str() + sx + 10, nullptr, 10);
  if (start <= 0 || static_cast<size_t>(start) >= sx) abort();
  size_t bodyEnd = static_cast<size_t>(start);
  if (!pdf15) {
    if (s.compare(start, 5, "xref\n") != 0) abort();
    size_t line = s.find('\n', start + 5) + 1;
    for (int i = 1; i < x->ItemCount(); ++i) {
      long off = std::strtol(s.c_str() + line + 20 * i, nullptr, 10);
      std::string head = std::to_string(i) + " 0 obj\n";
      if (s.compare(off, head.size(), head) != 0) abort();
    }
  } else {
    std::string head = std::to_string(doc.Trailer()->CrossReference()->ObjectNumber()) + " 0 obj\n";
    if (s.compare(start, head.size(), head) != 0) abort();
  }
  CheckBalanced(s, 0, bodyEnd);
  return 0;
}
