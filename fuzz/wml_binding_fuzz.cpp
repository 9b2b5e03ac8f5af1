// libFuzzer entry: the WordprocessingML binding reader. The first byte picks
// the part kind; the rest is read into that part's tree, which is then
// written and read once more. Any bytes must either bind or fail with
// EQMVError, and what the binding wrote must read and write again to the
// same bytes. A styles part read with the latent styles dropped (the first
// byte's high bit) is passed over by the tokenizer unread: where the full
// reading found no fault, the two must bind the same rest.
#include <cstdlib>
#include <string>

#include "bindings/wordml/WmlFontTable.h"
#include "bindings/wordml/WmlStory.h"
#include "bindings/wordml/WmlStyles.h"
#include "fuzz/BindRoundTrip.h"

namespace {

// What the binding wrote reads without fail and writes to the same bytes.
template <typename TDoc>
void Idempotent(const std::string& bytes) {
  const std::string ours = BindRewrite<TDoc>(bytes);
  TDoc again;
  qmv::TMemoryStream back(ours);
  again.LoadFromStream(back);
  qmv::TMemoryStream out;
  again.SaveToStream(out);
  if (out.Bytes() != ours) std::abort();
}

void DroppedStyles(const std::string& bytes) {
  // What the full reading wrote, read again with the latent styles dropped,
  // gives the same part as the bytes read that way.
  qmv::wml::TDocxStyles full, dropped, again;
  dropped.Dropped = again.Dropped = {{qmv::bnsW, "latentStyles"}};
  bool clean = true;
  for (qmv::wml::TDocxStyles* d : {&full, &dropped}) {
    qmv::TMemoryStream in(bytes);
    try {
      d->LoadFromStream(in);
    } catch (const qmv::EQMVError&) {
      clean = false;
    }
  }
  if (!clean || full.Errors().Count() != 0) return;
  qmv::TMemoryStream a, b, c;
  full.SaveToStream(a);
  dropped.SaveToStream(b);
  qmv::TMemoryStream in(a.Bytes());
  again.LoadFromStream(in);
  again.SaveToStream(c);
  if (c.Bytes() != b.Bytes()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 9) {
    case 0: Idempotent<qmv::wml::TDocxDocument>(bytes); break;
    case 1:
      if (data[0] & 0x80) DroppedStyles(bytes);
      else Idempotent<qmv::wml::TDocxStyles>(bytes);
      break;
    case 2: Idempotent<qmv::wml::TDocxNumbering>(bytes); break;
    case 3: Idempotent<qmv::wml::TDocxFootnotes>(bytes); break;
    case 4: Idempotent<qmv::wml::TDocxComments>(bytes); break;
    case 5: Idempotent<qmv::wml::TDocxFontTable>(bytes); break;
    case 6: Idempotent<qmv::wml::TDocxHeader>(bytes); break;
    case 7: Idempotent<qmv::wml::TDocxFooter>(bytes); break;
    default: Idempotent<qmv::wml::TDocxEndnotes>(bytes); break;
  }
  return 0;
}
