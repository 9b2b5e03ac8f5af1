/*
 * Reads and writes OLE compound files held whole in memory as one byte string. The reader parses
 * in its constructor, in a fixed order because each table is found through an earlier one: header,
 * list of FAT sectors, FAT, directory, mini FAT, mini stream. Lookups then walk the directory from
 * the root's child and follow the entry's chain, through the mini FAT for small streams and the
 * FAT for larger ones. The writer only collects streams until Save, which computes all sizes
 * first, then assigns sectors, then fills in the bytes.
 */
#include "platform/io/QMVCompoundFile.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/QMVError.h"

namespace qmv {

namespace {

// Table marks that are not sector numbers. They lie at the top of the 32-bit range, so a bounds
// check against a table's size rejects them too, and Chain has to test only kEnd by name.
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
// Same value as kFree, but used for the directory's tree links rather than for the FAT.
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kMiniSector = 64;

// Being noreturn, it lets a check stand as one statement, with the code after it relying on the
// condition.
[[noreturn]] void Damaged(const char* AWhy) { throw EQMVError(std::string("Compound file is damaged: ") + AWhy); }

// Built byte by byte, low byte first, so host byte order and alignment do not matter. The casts to
// uint8_t keep a byte such as 0xFE from being sign-extended.
uint16_t Get16(const char* P) {
  return static_cast<uint16_t>(static_cast<uint8_t>(P[0]) | static_cast<uint8_t>(P[1]) << 8);
}
uint32_t Get32(const char* P) {
  return static_cast<uint32_t>(static_cast<uint8_t>(P[0])) | static_cast<uint32_t>(static_cast<uint8_t>(P[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(P[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(P[3])) << 24;
}
// Overwrites bytes in place; the caller must have sized S to reach At + 1, as Save does by
// allocating the whole file first.
void Put16(std::string& S, size_t At, uint16_t V) {
  S[At] = static_cast<char>(V & 0xFF);
  S[At + 1] = static_cast<char>(V >> 8);
}
void Put32(std::string& S, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) S[At + static_cast<size_t>(I)] = static_cast<char>((V >> (8 * I)) & 0xFF);
}

// Folds only a to z; any other letter has to match exactly.
char16_t Upper(char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; }

bool SameName(UStringView A, UStringView B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (Upper(A[I]) != Upper(B[I])) return false;
  return true;
}

// The directory's order: shorter names first, then by upper-cased code units.
bool NameLess(const UString& A, const UString& B) {
  // Length decides before letters do, so "Z" sorts before "AA".
  if (A.size() != B.size()) return A.size() < B.size();
  for (size_t I = 0; I < A.size(); ++I)
    if (Upper(A[I]) != Upper(B[I])) return Upper(A[I]) < Upper(B[I]);
  return false;
}

}  // namespace

bool TQMVCompoundFile::IsCompoundFile(std::string_view ABytes) {
  return ABytes.size() >= 8 && std::memcmp(ABytes.data(), kSignature, 8) == 0;
}

// The header fills the first sector-sized block, hence the + 1: with 512-byte sectors, sector 0
// starts at offset 512. The constructor pads FBytes to whole sectors, so a full sector can be read
// from the returned pointer, which points into FBytes.
const char* TQMVCompoundFile::Sector(uint32_t ASid) const {
  if (ASid >= FSectorCount) Damaged("sector number outside the file");
  return FBytes.data() + (static_cast<size_t>(ASid) + 1) * FSectorSize;
}

// The sectors of a chain. Every step must name a sector the table covers;
// a chain that returns to a sector loops. At most ALimit sectors are taken.
std::vector<uint32_t> TQMVCompoundFile::Chain(uint32_t AStart, const std::vector<uint32_t>& AFat,
                                              uint64_t ALimit) const {
  // A start of kEnd gives an empty list. A chain that ends before ALimit is returned short, so
  // callers that need a given length compare the count themselves.
  std::vector<uint32_t> Out;
  std::vector<bool> Seen(AFat.size(), false);
  uint32_t Sid = AStart;
  while (Sid != kEnd) {
    // Both checks come before the limit test, so even the link that follows the last sector needed
    // must be valid or kEnd.
    if (Sid >= AFat.size()) Damaged("chain names a sector outside its table");
    if (Seen[Sid]) Damaged("sector chain loops");
    if (Out.size() >= ALimit) break;  // sectors past the stream's size are not needed
    Seen[Sid] = true;
    Out.push_back(Sid);
    Sid = AFat[Sid];
  }
  return Out;
}

std::string TQMVCompoundFile::ReadChain(uint32_t AStart, uint64_t ASize) const {
  // Bounds the allocation below, and keeps a huge 64-bit size from overflowing the rounding in the
  // next step.
  if (ASize > FBytes.size()) Damaged("stream larger than the file");
  // Rounds up to whole sectors: 5000 bytes in 512-byte sectors need 10.
  const uint64_t Need = (ASize + FSectorSize - 1) / FSectorSize;
  // An empty stream returns before its start sector is looked at.
  if (Need == 0) return {};
  std::vector<uint32_t> Sids = Chain(AStart, FFat, Need);
  if (Sids.size() < Need) Damaged("stream shorter than its size");
  std::string Out;
  Out.reserve(static_cast<size_t>(Need * FSectorSize));
  for (uint32_t S : Sids) Out.append(Sector(S), FSectorSize);
  // Cuts off the padding of the last sector.
  Out.resize(static_cast<size_t>(ASize));
  return Out;
}

// Works like ReadChain, but links come from FMiniFat and data from FMiniStream. ReadStream calls
// it only for sizes below the cutoff of 4096, so at most 64 mini sectors are gathered.
std::string TQMVCompoundFile::ReadMiniChain(uint32_t AStart, uint64_t ASize) const {
  const uint64_t Need = (ASize + kMiniSector - 1) / kMiniSector;
  if (Need == 0) return {};
  std::vector<uint32_t> Sids = Chain(AStart, FMiniFat, Need);
  if (Sids.size() < Need) Damaged("stream shorter than its size");
  std::string Out;
  Out.reserve(static_cast<size_t>(Need * kMiniSector));
  for (uint32_t S : Sids) {
    const uint64_t At = static_cast<uint64_t>(S) * kMiniSector;
    if (At + kMiniSector > FMiniStream.size()) Damaged("mini sector outside the mini stream");
    Out.append(FMiniStream.data() + At, kMiniSector);
  }
  Out.resize(static_cast<size_t>(ASize));
  return Out;
}

TQMVCompoundFile::TQMVCompoundFile(std::string ABytes) : FBytes(std::move(ABytes)) {
  if (!IsCompoundFile(FBytes)) throw EQMVError(u"Not a compound file");
  // The header fields read below end with 109 FAT sector numbers from offset 76, and 76 + 4 * 109
  // is exactly 512.
  if (FBytes.size() < 512) Damaged("header cut short");
  if (static_cast<int64_t>(FBytes.size()) > QMVCompoundMaxBytes) Damaged("file too large");
  const char* H = FBytes.data();
  const uint16_t Major = Get16(H + 26);
  const uint16_t Shift = Get16(H + 30);
  if (Get16(H + 28) != 0xFFFE) Damaged("wrong byte order mark");
  // The shift is the base-2 logarithm of the sector size: 512 bytes for version 3, 4096 for
  // version 4.
  if (!((Major == 3 && Shift == 9) || (Major == 4 && Shift == 12))) Damaged("unknown version or sector size");
  if (Get16(H + 32) != 6) Damaged("unknown mini sector size");
  FSectorSize = 1u << Shift;
  // A last sector cut short is read as if padded with zeros.
  if (FBytes.size() < FSectorSize) FBytes.resize(FSectorSize, '\0');
  const size_t Body = FBytes.size() - FSectorSize;
  // Rounds up, so a partial last sector counts. A 2000-byte file with 512-byte sectors has a body
  // of 1488 bytes, hence 3 sectors, and is padded to 2048 bytes.
  FSectorCount = static_cast<uint32_t>((Body + FSectorSize - 1) / FSectorSize);
  FBytes.resize((static_cast<size_t>(FSectorCount) + 1) * FSectorSize, '\0');
  // The resizing may have moved the buffer, so the old header pointer must not be used any more.
  H = FBytes.data();
  const uint32_t NumFat = Get32(H + 44);
  const uint32_t FirstDir = Get32(H + 48);
  FMiniCutoff = Get32(H + 56);
  if (FMiniCutoff != 4096) Damaged("unknown mini stream cutoff");
  const uint32_t FirstMiniFat = Get32(H + 60);
  const uint32_t NumMiniFat = Get32(H + 64);
  uint32_t Difat = Get32(H + 68);
  const uint32_t NumDifat = Get32(H + 72);
  // These counts steer the loops and the reservation below, so they are held to the file's real
  // size first.
  if (NumFat > FSectorCount) Damaged("more FAT sectors than the file holds");
  if (NumDifat > FSectorCount) Damaged("more DIFAT sectors than the file holds");
  if (NumMiniFat > FSectorCount) Damaged("more mini FAT sectors than the file holds");

  // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
  std::vector<uint32_t> FatSids;
  for (uint32_t I = 0; I < 109 && FatSids.size() < NumFat; ++I) FatSids.push_back(Get32(H + 76 + 4 * I));
  const uint32_t PerSector = FSectorSize / 4;
  std::vector<bool> SeenDifat(FSectorCount, false);
  // Each round follows one DIFAT sector and stops early once NumFat sector numbers are known.
  for (uint32_t K = 0; K < NumDifat && FatSids.size() < NumFat; ++K) {
    if (Difat >= FSectorCount) Damaged("DIFAT chain names a sector outside the file");
    if (SeenDifat[Difat]) Damaged("DIFAT chain loops");
    SeenDifat[Difat] = true;
    const char* S = Sector(Difat);
    // The last slot of a DIFAT sector links to the next one, so a 512-byte sector lists 127 FAT
    // sectors, not 128.
    for (uint32_t I = 0; I + 1 < PerSector && FatSids.size() < NumFat; ++I) FatSids.push_back(Get32(S + 4 * I));
    Difat = Get32(S + 4 * (PerSector - 1));
  }
  if (FatSids.size() < NumFat) Damaged("FAT sectors missing");
  // The table never covers more sectors than the file has.
  FFat.reserve(std::min<size_t>(static_cast<size_t>(NumFat) * PerSector, FSectorCount));
  // The listed numbers are still unchecked here; Sector rejects free marks and numbers past the
  // end.
  for (uint32_t Sid : FatSids) {
    const char* S = Sector(Sid);
    for (uint32_t I = 0; I < PerSector && FFat.size() < FSectorCount; ++I) FFat.push_back(Get32(S + 4 * I));
  }

  // The directory.
  const std::vector<uint32_t> DirSids = Chain(FirstDir, FFat, FSectorCount);
  // Also guarantees that FEntries[0] exists, since one directory sector yields at least four
  // entries.
  if (DirSids.empty()) Damaged("no directory");
  for (uint32_t Sid : DirSids) {
    const char* S = Sector(Sid);
    for (uint32_t Off = 0; Off + 128 <= FSectorSize; Off += 128) {
      const char* E = S + Off;
      TQMVCompoundEntry Entry;
      // The stored length is in bytes and includes the terminating zero. Clamping it to 64 keeps
      // the loop inside the name field, whatever the file claims.
      const uint16_t NameBytes = std::min<uint16_t>(Get16(E + 64), 64);
      for (uint16_t I = 0; I + 1 < NameBytes; I += 2) {
        const char16_t C = Get16(E + I);
        if (C == 0) break;
        Entry.Name += C;
      }
      Entry.Type = static_cast<uint8_t>(E[66]);
      Entry.Left = Get32(E + 68);
      Entry.Right = Get32(E + 72);
      Entry.Child = Get32(E + 76);
      Entry.Start = Get32(E + 116);
      Entry.Size = Get32(E + 120);
      // Version 3 files may leave garbage in the high half.
      if (Major == 4) Entry.Size |= static_cast<uint64_t>(Get32(E + 124)) << 32;
      // Unused entries are kept as well, because Left, Right and Child refer to entries by their
      // position in the directory.
      FEntries.push_back(std::move(Entry));
    }
  }
  if (FEntries[0].Type != 5) Damaged("first directory entry is not the root");

  // The mini FAT and the mini stream (held by the root entry).
  if (NumMiniFat > 0 && FirstMiniFat != kEnd) {
    // The mini FAT lies in ordinary sectors, so the FAT links its sectors; its own values number
    // 64-byte mini sectors.
    const std::vector<uint32_t> MiniSids = Chain(FirstMiniFat, FFat, FSectorCount);
    for (uint32_t Sid : MiniSids) {
      const char* S = Sector(Sid);
      for (uint32_t I = 0; I < PerSector; ++I) FMiniFat.push_back(Get32(S + 4 * I));
    }
  }
  // The root's start and size describe the mini stream, which is stored as an ordinary chain and
  // therefore needs FFat complete.
  if (FEntries[0].Size > 0 && FEntries[0].Start != kEnd) FMiniStream = ReadChain(FEntries[0].Start, FEntries[0].Size);
  // Mini sectors past the mini stream can never be read.
  const size_t MiniCount = FMiniStream.size() / kMiniSector;
  // After this, Chain's check against the table size also bounds mini sector numbers by the data
  // present.
  if (FMiniFat.size() > MiniCount) FMiniFat.resize(MiniCount);
}

// Starts at the root's child and follows only Left and Right. Child links of storages are not
// followed, so streams nested in them are left out. Names come in the order of the walk, not
// sorted.
std::vector<UString> TQMVCompoundFile::StreamNames() const {
  std::vector<UString> Out;
  std::vector<bool> Seen(FEntries.size(), false);
  std::vector<uint32_t> Todo;
  if (FEntries[0].Child != kNoStream) Todo.push_back(FEntries[0].Child);
  while (!Todo.empty()) {
    const uint32_t I = Todo.back();
    Todo.pop_back();
    if (I >= FEntries.size() || Seen[I]) continue;  // a tree that loops is read once
    Seen[I] = true;
    const TQMVCompoundEntry& E = FEntries[I];
    if (E.Type == 2) Out.push_back(E.Name);
    if (E.Left != kNoStream) Todo.push_back(E.Left);
    if (E.Right != kNoStream) Todo.push_back(E.Right);
  }
  return Out;
}

// Returns the entry's directory index, or -1. It searches the whole tree instead of descending by
// name order, so a stream is found even where the tree is not sorted as NameLess would have it.
int32_t TQMVCompoundFile::FindStream(UStringView AName) const {
  std::vector<bool> Seen(FEntries.size(), false);
  std::vector<uint32_t> Todo;
  if (FEntries[0].Child != kNoStream) Todo.push_back(FEntries[0].Child);
  while (!Todo.empty()) {
    const uint32_t I = Todo.back();
    Todo.pop_back();
    // A link outside the directory is skipped here, not reported as damage.
    if (I >= FEntries.size() || Seen[I]) continue;
    Seen[I] = true;
    const TQMVCompoundEntry& E = FEntries[I];
    if (E.Type == 2 && SameName(E.Name, AName)) return static_cast<int32_t>(I);
    if (E.Left != kNoStream) Todo.push_back(E.Left);
    if (E.Right != kNoStream) Todo.push_back(E.Right);
  }
  return -1;
}

bool TQMVCompoundFile::HasStream(UStringView AName) const { return FindStream(AName) >= 0; }

std::string TQMVCompoundFile::ReadStream(UStringView AName) const {
  const int32_t I = FindStream(AName);
  if (I < 0) throw EQMVError(u"Stream not found: " + UString(AName));
  const TQMVCompoundEntry& E = FEntries[static_cast<size_t>(I)];
  // Size alone tells where the data lies: 4095 bytes are in the mini stream, 4096 in ordinary
  // sectors. Start counts in different units in the two cases.
  if (E.Size < FMiniCutoff) return ReadMiniChain(E.Start, E.Size);
  return ReadChain(E.Start, E.Size);
}

// ---------------------------------------------------------------------------
// writer

void TQMVCompoundWriter::AddStream(const UString& AName, std::string AData) {
  // 31 code units and the terminating zero fill the 64-byte name field of a directory entry.
  if (AName.empty() || AName.size() > 31) throw EQMVError(u"Invalid stream name");
  FItems.push_back({AName, std::move(AData)});
}

std::string TQMVCompoundWriter::Save() const {
  constexpr uint32_t SS = 512, PerSector = SS / 4;
  std::vector<size_t> Order(FItems.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = I;
  std::sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return NameLess(FItems[A].Name, FItems[B].Name); });

  // Small streams go to the mini stream, one run of 64-byte sectors each.
  std::string Mini;
  std::vector<uint32_t> MiniFat;
  // Empty streams keep kEnd as their start, as they get no sectors.
  std::vector<uint32_t> StartOf(FItems.size(), kEnd);
  for (size_t I = 0; I < FItems.size(); ++I) {
    const std::string& D = FItems[I].Data;
    if (D.empty() || D.size() >= 4096) continue;
    const uint32_t First = static_cast<uint32_t>(MiniFat.size());
    const uint32_t N = static_cast<uint32_t>((D.size() + kMiniSector - 1) / kMiniSector);
    // Links the run to itself: 150 bytes starting at mini sector 4 take three entries holding 5, 6
    // and kEnd.
    for (uint32_t K = 0; K < N; ++K) MiniFat.push_back(K + 1 < N ? First + K + 1 : kEnd);
    StartOf[I] = First;
    Mini += D;
    // Pads to a mini sector boundary, so the next stream begins where its first mini FAT entry
    // says.
    Mini.resize(MiniFat.size() * kMiniSector, '\0');
  }
  auto Sectors = [](size_t Bytes) { return static_cast<uint32_t>((Bytes + SS - 1) / SS); };
  const uint32_t Entries = static_cast<uint32_t>(FItems.size()) + 1;
  // Four 128-byte entries fit a sector: five streams and the root make 6 entries, hence 2 sectors.
  const uint32_t DirSectors = (Entries + 3) / 4;
  const uint32_t MiniFatSectors = Sectors(MiniFat.size() * 4);
  const uint32_t MiniSectors = Sectors(Mini.size());
  uint32_t Content = DirSectors + MiniFatSectors + MiniSectors;
  for (const TItem& It : FItems)
    if (It.Data.size() >= 4096) Content += Sectors(It.Data.size());
  // The FAT must cover itself and the DIFAT sectors too.
  uint32_t NumFat = 0, NumDifat = 0;
  // Repeats until the counts settle, as added FAT sectors need entries themselves. With Content at
  // 128, the first pass gives 1 FAT sector, the second sees 129 sectors and gives 2, and the third
  // sees 130 and confirms 2.
  for (;;) {
    const uint32_t Total = Content + NumFat + NumDifat;
    const uint32_t F = (Total + PerSector - 1) / PerSector;
    // Only FAT sectors past the header's 109 need DIFAT room, 127 to a sector: 110 FAT sectors
    // need one DIFAT sector.
    const uint32_t D = F > 109 ? (F - 109 + PerSector - 2) / (PerSector - 1) : 0;
    if (F == NumFat && D == NumDifat) break;
    NumFat = F;
    NumDifat = D;
  }
  const uint32_t Total = Content + NumFat + NumDifat;
  std::vector<uint32_t> Fat(static_cast<size_t>(NumFat) * PerSector, kFree);
  uint32_t Next = 0;
  // Takes the next N sectors in a row and returns the first, or kEnd for none. A Mark of 0 links
  // them as a chain; any other value is written to each entry.
  auto Run = [&](uint32_t N, uint32_t Mark) {
    const uint32_t First = Next;
    for (uint32_t K = 0; K < N; ++K) Fat[First + K] = Mark != 0 ? Mark : (K + 1 < N ? First + K + 1 : kEnd);
    Next += N;
    return N ? First : kEnd;
  };
  // The order of these calls is the file's layout: DIFAT, FAT, directory, mini FAT, mini stream,
  // then the large streams as added.
  const uint32_t DifatFirst = Run(NumDifat, kDifSect);
  const uint32_t FatFirst = Run(NumFat, kFatSect);
  const uint32_t DirFirst = Run(DirSectors, 0);
  const uint32_t MiniFatFirst = Run(MiniFatSectors, 0);
  const uint32_t MiniFirst = Run(MiniSectors, 0);
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Data.size() >= 4096) StartOf[I] = Run(Sectors(FItems[I].Data.size()), 0);
  (void)Total;

  std::string Out(static_cast<size_t>(Next + 1) * SS, '\0');
  auto At = [&](uint32_t Sid) { return static_cast<size_t>(Sid + 1) * SS; };
  // Header.
  std::memcpy(Out.data(), kSignature, 8);
  Put16(Out, 24, 0x3E);
  Put16(Out, 26, 3);
  Put16(Out, 28, 0xFFFE);
  Put16(Out, 30, 9);
  Put16(Out, 32, 6);
  Put32(Out, 44, NumFat);
  Put32(Out, 48, DirFirst);
  Put32(Out, 56, 4096);
  Put32(Out, 60, MiniFatSectors ? MiniFatFirst : kEnd);
  Put32(Out, 64, MiniFatSectors);
  Put32(Out, 68, NumDifat ? DifatFirst : kEnd);
  Put32(Out, 72, NumDifat);
  // Slots without a FAT sector must say free, because a zero would name sector 0.
  for (uint32_t I = 0; I < 109; ++I) Put32(Out, 76 + 4 * I, I < NumFat ? FatFirst + I : kFree);
  // DIFAT sectors: the FAT sectors past the first 109, chained.
  for (uint32_t K = 0; K < NumDifat; ++K) {
    const size_t Base = At(DifatFirst + K);
    for (uint32_t I = 0; I + 1 < PerSector; ++I) {
      // Continues the numbering after the header's 109: the second DIFAT sector (K = 1) starts at
      // FAT sector 236.
      const uint32_t F = 109 + K * (PerSector - 1) + I;
      Put32(Out, Base + 4 * I, F < NumFat ? FatFirst + F : kFree);
    }
    Put32(Out, Base + 4 * (PerSector - 1), K + 1 < NumDifat ? DifatFirst + K + 1 : kEnd);
  }
  // The FAT's sectors are consecutive, so the table can be written as one array.
  for (size_t I = 0; I < Fat.size(); ++I) Put32(Out, At(FatFirst) + 4 * I, Fat[I]);
  // Directory: the root, then the streams as a balanced tree in name order.
  std::vector<uint32_t> Left(Entries, kNoStream), Right(Entries, kNoStream);
  // Makes the middle of the sorted range [Lo, Hi) the node and builds each half below it, which
  // keeps smaller names on the left and the recursion shallow. Ids are shifted by 1 because entry
  // 0 is the root.
  std::function<uint32_t(size_t, size_t)> Build = [&](size_t Lo, size_t Hi) -> uint32_t {
    if (Lo >= Hi) return kNoStream;
    const size_t Mid = (Lo + Hi) / 2;
    const uint32_t Id = static_cast<uint32_t>(Order[Mid]) + 1;
    Left[Id] = Build(Lo, Mid);
    Right[Id] = Build(Mid + 1, Hi);
    return Id;
  };
  const uint32_t TreeRoot = Build(0, Order.size());
  const size_t DirBase = At(DirFirst);
  for (uint32_t E = 0; E < DirSectors * 4; ++E) {
    const size_t B = DirBase + static_cast<size_t>(E) * 128;
    // Set for the unused entries that fill the last directory sector too, as a link of 0 would
    // point to the root.
    Put32(Out, B + 68, kNoStream);
    Put32(Out, B + 72, kNoStream);
    Put32(Out, B + 76, kNoStream);
    if (E >= Entries) continue;
    const UString Name = E == 0 ? UString(u"Root Entry") : FItems[E - 1].Name;
    for (size_t I = 0; I < Name.size(); ++I) Put16(Out, B + 2 * I, Name[I]);
    // Length in bytes with the terminating zero: "Root Entry" has 10 characters and gives 22.
    Put16(Out, B + 64, static_cast<uint16_t>((Name.size() + 1) * 2));
    Out[B + 66] = static_cast<char>(E == 0 ? 5 : 2);
    Out[B + 67] = 1;  // black
    if (E == 0) {
      Put32(Out, B + 76, TreeRoot);
      Put32(Out, B + 116, MiniSectors ? MiniFirst : kEnd);
      Put32(Out, B + 120, static_cast<uint32_t>(Mini.size()));
    } else {
      Put32(Out, B + 68, Left[E]);
      Put32(Out, B + 72, Right[E]);
      const std::string& D = FItems[E - 1].Data;
      Put32(Out, B + 116, StartOf[E - 1]);
      Put32(Out, B + 120, static_cast<uint32_t>(D.size()));
    }
  }
  // Fills the unused rest of the last mini FAT sector with free marks.
  for (size_t I = 0; I < MiniFatSectors * PerSector; ++I)
    Put32(Out, At(MiniFatFirst) + 4 * I, I < MiniFat.size() ? MiniFat[I] : kFree);
  if (!Mini.empty()) std::memcpy(Out.data() + At(MiniFirst), Mini.data(), Mini.size());
  for (size_t I = 0; I < FItems.size(); ++I) {
    const std::string& D = FItems[I].Data;
    // The tail of the last sector stays zero from when Out was created.
    if (D.size() >= 4096) std::memcpy(Out.data() + At(StartOf[I]), D.data(), D.size());
  }
  return Out;
}

}  // namespace qmv
