// The package container: open a package of 2,000 parts and read every part;
// inflating through our ZIP entry streams against zlib's own uncompress.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "package/OPC_DOCX.h"

namespace {

// A package whose document names 2,000 parts of about 8 KB of XML each.
const std::string& Package2000() {
  // Built once, on the first call; the benchmark makes that call ahead of its loop, so writing the
  // package is not timed.
  static const std::string bytes = [] {
    qmv::TMemoryStream out;
    qmv::TOPC_DOCX opc;
    opc.OpenWrite(out);
    qmv::TOPCItem* doc = opc.CreateDocument();
    qmv::TMemoryStream body(std::string("<w:document/>"));
    opc.ItemWrite(doc, body);
    for (int i = 1; i <= 2000; ++i) {
      // Paragraphs are added until the text reaches 8,000 bytes, so each part ends slightly above
      // that. The running size in the text keeps the paragraphs from being identical.
      std::string xml = "<w:hdr>";
      while (xml.size() < 8000) xml += "<w:p><w:r><w:t>Header " + std::to_string(i) + " text " + std::to_string(xml.size()) + "</w:t></w:r></w:p>";
      xml += "</w:hdr>";
      qmv::TOPCItem* h = opc.CreateHeader(i);
      qmv::TMemoryStream s(xml);
      opc.ItemWrite(h, s);
      opc.ItemClose(h);
    }
    opc.Close();
    return out.Bytes();
  }();
  return bytes;
}

void BM_OpenAndReadAllParts(benchmark::State& state) {
  const std::string& bytes = Package2000();
  // Summed over all iterations, which is why SetBytesProcessed below takes it without multiplying
  // by the iteration count.
  int64_t total = 0;
  for (auto _ : state) {
    qmv::TMemoryStream in(bytes);
    qmv::TOPC_DOCX opc;
    opc.OpenRead(in);
    // Only what this search leaves in ResultList is read and counted; the document part written
    // first is not in the total.
    opc.FindHeaders();
    for (int i = 0; i < opc.ResultList().Count(); ++i) total += opc.ItemReadStream(opc.ResultList().GetItems(i))->Size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_OpenAndReadAllParts)->Unit(benchmark::kMillisecond);

// One large deflated part, inflated by our entry stream and by zlib directly.
struct Big {
  std::string plain, zip, deflated;
};
const Big& BigPart() {
  static const Big big = [] {
    // Grows to the first size at or above 16 MiB; the number taken from the current size varies
    // the text from paragraph to paragraph.
    Big b;
    while (b.plain.size() < (16u << 20)) b.plain += "<w:p><w:r><w:t>Paragraph " + std::to_string(b.plain.size() % 99991) + "</w:t></w:r></w:p>";
    qmv::TMemoryStream out;
    qmv::TXLSZipArchiveIntfStd zip;
    zip.SaveToStream(out);
    qmv::TMemoryStream src(b.plain);
    zip.Write(u"big.xml", src);
    zip.Close();
    b.zip = out.Bytes();
    // The very deflate data of the entry, framed as a zlib stream for uncompress.
    qmv::TMemoryStream in(b.zip);
    qmv::TXLSZipArchive archive;
    archive.OpenRead(in);
    // A reference into the archive, which has to stay alive until the position and size have been
    // used below.
    const qmv::TLocalFile& l = archive.GetItems(0).FLocalFile;
    const uLong adler = adler32(1, reinterpret_cast<const Bytef*>(b.plain.data()), static_cast<uInt>(b.plain.size()));
    // A zlib stream is a two-byte header, the deflate data and an Adler-32 of the plain bytes. The
    // entry holds only the middle part, so the header goes in front here.
    b.deflated = std::string("\x78\x9C", 2) + b.zip.substr(static_cast<size_t>(l.CompressedDataPos), l.CompressedSize);
    // The checksum goes last, high byte first: 0x11223344 is appended as 11 22 33 44. With a wrong
    // order uncompress would report a data error.
    for (int i = 3; i >= 0; --i) b.deflated.push_back(static_cast<char>((adler >> (8 * i)) & 0xFF));
    return b;
  }();
  return big;
}

void BM_InflateEntryStream(benchmark::State& state) {
  const Big& b = BigPart();
  std::string buf(65536, '\0');
  for (auto _ : state) {
    // The archive is opened again in each pass, so finding the entry is timed along with inflating
    // it.
    qmv::TMemoryStream in(b.zip);
    qmv::TXLSZipArchiveIntfStd zip;
    zip.LoadFromStream(in);
    auto s = zip.OpenStream(u"big.xml");
    while (s->Read(buf.data(), 65536) > 0) {
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.plain.size()));
}
BENCHMARK(BM_InflateEntryStream)->Unit(benchmark::kMillisecond);

void BM_InflateZlibUncompress(benchmark::State& state) {
  const Big& b = BigPart();
  std::string out(b.plain.size(), '\0');
  for (auto _ : state) {
    // uncompress reads n as the room in the buffer and overwrites it with the length written, so
    // it is set again for each pass.
    uLongf n = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(b.deflated.data()),
                   static_cast<uLong>(b.deflated.size())) != Z_OK)
      state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.plain.size()));
}
BENCHMARK(BM_InflateZlibUncompress)->Unit(benchmark::kMillisecond);

}  // namespace
