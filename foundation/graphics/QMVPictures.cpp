// The picture store: kinds of picture by extension and by content, adding
// without duplicates, use counts, and load and save of the source bytes.
#include "foundation/graphics/QMVPictures.h"

#include <cstring>
#include <filesystem>

#include "foundation/QMVDefTables.h"
#include "platform/text/QMVFormat.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

// The header record of an EMF file holds the signature " EMF" in bytes 40 to 43, hence the minimum
// of 44 bytes. The leading magic number alone is not enough to accept the stream. After the
// signature is read the stream is put back to its start.
bool IsEMF(TStream& AStream) {
  if (!TestMagic(AStream, QMV_MAGIC_EMF) || AStream.Size() < 44) return false;
  char sig[4];
  AStream.SetPosition(40);
  const bool ok = AStream.Read(sig, 4) == 4 && std::memcmp(sig, " EMF", 4) == 0;
  AStream.SetPosition(0);
  return ok;
}

// The result keeps the leading dot and the case of the name: "a.PNG" gives ".PNG". AddPicture
// lowers the case itself before it looks up the kind.
UString ExtractFileExt(const UString& AFilename) {
  return U8(std::filesystem::path(ToUtf8(AFilename)).extension().string());
}

// Source bytes are held in memory: refuse streams beyond the picture limit.
void CheckDataSize(int64_t size) {
  // A size equal to the limit still passes. Callers check before they copy, so a refused stream
  // leaves the stored bytes as they were.
  if (size > QMVMaxImageBytes) throw EQMVError(ekLimit, "Picture data too large");
}

}  // namespace

// --- TQMVPicture ------------------------------------------------------------

TQMVPicture::TQMVPicture(TQMVPictures* AOwner) : FOwner(AOwner) {
  // The number is the store's count plus one: the fourth picture starts as "Picture4", and one
  // without a store as "Picture1". Uniqueness is not checked here; MakeIdName does that for
  // copies. The name must be set before SetOrigType, which builds the user name from it.
  FIdName = u"Picture" + IntToStr((AOwner ? AOwner->Count() : 0) + 1);
  SetOrigType(aptBMP);
}

// Replaces any earlier user name: "Picture4" with aptPNG becomes "Picture4.png". A type without an
// extension gives the bare id name, with no trailing dot.
void TQMVPicture::SetOrigType(TQMVPictureType T) {
  FOrigType = T;
  const UString e = Ext();
  FUserName = e.empty() ? FIdName : FIdName + u"." + e;
}

// Without a dot; callers put it in themselves.
UString TQMVPicture::Ext() const {
  switch (FOrigType) {
    case aptBMP: return u"bmp";
    case aptJPG: return u"jpeg";
    case aptPNG: return u"png";
    case aptGIF: return u"gif";
    case aptEMF: return u"emf";
    case aptWMF: return u"wmf";
    case aptTIF: return u"tiff";
    default: return u"";
  }
}

// Compares the source bytes only, not type or name, so two pictures without bytes count as equal.
bool TQMVPicture::Equal(TQMVPicture& APicture) { return FOrigData.Bytes() == APicture.FOrigData.Bytes(); }

// An empty message means success and clears the unsupported flag, so decoders call this with an
// empty text before each attempt.
void TQMVPicture::SetDecodeError(const UString& AMessage) {
  FDecodeError = AMessage;
  FUnsupported = !AMessage.empty();
}

// The bytes are appended to those already held, which is why the limit applies to the sum of both
// sizes. The whole source is taken whatever its position on entry, and both streams are left at
// their start.
void TQMVPicture::LoadFromStream(TStream& AStream) {
  const int64_t size = AStream.Size();
  CheckDataSize(size + FOrigData.Size());
  AStream.SetPosition(0);
  FOrigData.Seek(0, TSeekOrigin::soEnd);
  FOrigData.CopyFrom(AStream, size);
  AStream.SetPosition(0);
  FOrigData.SetPosition(0);
}

void TQMVPicture::LoadFromFile(const UString& AFilename) {
  TFileStream f(ToUtf8(AFilename), TFileMode::fmOpenRead);
  LoadFromStream(f);
}

// Writes the stored source bytes, not a new encoding of the decoded image, so a picture that
// failed to decode is saved unchanged.
void TQMVPicture::SaveToStream(TStream& AStream) {
  const std::string& b = FOrigData.Bytes();
  AStream.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
  FOrigData.SetPosition(0);
}

// With AUseOriginalExt the extension follows the picture's type: "scan.dat" holding a PNG is
// written as "scan.png".
void TQMVPicture::SaveToFile(const UString& AFilename, bool AUseOriginalExt) {
  std::filesystem::path p(ToUtf8(AFilename));
  if (AUseOriginalExt) p.replace_extension("." + ToUtf8(Ext()));
  TMemoryStream m;
  SaveToStream(m);
  WriteFileBytes(p.string(), m.Bytes());
}

// Copies type, bytes, target and user name, but not the id name, which has to be unique within
// this picture's own store. MakeIdName runs before the last step because an empty user name falls
// back to the id name.
void TQMVPicture::Assign(TQMVPicture& APicture) {
  FOrigType = APicture.FOrigType;
  const std::string& b = APicture.FOrigData.Bytes();
  FOrigData.Seek(0, TSeekOrigin::soEnd);
  FOrigData.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
  FOrigData.SetPosition(0);
  FTarget = APicture.FTarget;
  FUserName = APicture.FUserName;
  MakeIdName();
  if (FUserName.empty()) FUserName = FIdName;
}

void TQMVPicture::MakeIdName() {
  // The picture itself is skipped, since it may already be in the store under its own name.
  // Without a store no name is taken.
  auto taken = [this](const UString& name) {
    if (!FOwner) return false;
    for (int i = 0; i < FOwner->Count(); ++i)
      if (FOwner->Items(i) != this && FOwner->Items(i)->IdName() == name) return true;
    return false;
  };
  // A name that is set and free is kept, so existing references to it stay valid.
  if (!FIdName.empty() && !taken(FIdName)) return;
  // Counting starts after the store's size and goes on past names in use: with three pictures, one
  // of them named "Picture4", the result is "Picture5".
  for (int64_t n = (FOwner ? FOwner->Count() : 0) + 1;; ++n) {
    const UString name = u"Picture" + IntToStr(n);
    if (!taken(name)) {
      FIdName = name;
      return;
    }
  }
}

// --- kinds ------------------------------------------------------------------

TQMVPictureBMP::TQMVPictureBMP(TQMVPictures* AOwner) : TQMVPicture(AOwner), FBitmap(QMVCreate<TQMVBitmap>()) {}

// Decodes the stored bytes as OrigType, so the type must be set before loading. Only EQMVError is
// turned into a decode error; other exceptions pass to the caller.
void TQMVPictureBMP::DecodeBitmap() {
  SetDecodeError(u"");
  try {
    FBitmap->LoadFromStream(OrigData(), OrigType());
  } catch (const EQMVError& e) {
    // The bytes stay and are saved unchanged; the picture shows nothing.
    SetDecodeError(e.Message());
  }
  OrigData().SetPosition(0);
}

// The bytes are stored first and decoded from that copy, so a decode failure does not lose them.
void TQMVPictureBMP::LoadFromStream(TStream& AStream) {
  TQMVPicture::LoadFromStream(AStream);
  DecodeBitmap();
}

void TQMVPictureBMP::LoadFromFile(const UString& AFilename) { TQMVPicture::LoadFromFile(AFilename); }

void TQMVPictureBMP::SaveToStream(TStream& AStream) { TQMVPicture::SaveToStream(AStream); }

// Another bitmap picture hands over its pixels directly, which also serves a canvas that has no
// source bytes. Any other kind has to be decoded from the bytes just copied.
void TQMVPictureBMP::Assign(TQMVPicture& APicture) {
  TQMVPicture::Assign(APicture);
  if (auto* src = dynamic_cast<TQMVPictureBMP*>(&APicture))
    FBitmap->Assign(*src->FBitmap);
  else
    DecodeBitmap();
}

// Sets only the pixel size; the source bytes stay empty and the type stays aptBMP from the base
// constructor.
TQMVGraphicBMPCanvas::TQMVGraphicBMPCanvas(TQMVPictures* AOwner, int32_t AWidth, int32_t AHeight)
    : TQMVPictureBMP(AOwner) {
  Bitmap().SetPixSize(AWidth, AHeight);
}

// If the metafile object can't be created, the picture still exists and carries its bytes. The
// message is kept for DecodeMetafile to report.
TQMVGraphicMetafile::TQMVGraphicMetafile(TQMVPictures* AOwner) : TQMVPicture(AOwner) {
  try {
    FMetafile = QMVCreate<TQMVMetafile>();
  } catch (const EQMVError& e) {
    FNoMetafile = e.Message();
  }
}

void TQMVGraphicMetafile::DecodeMetafile() {
  // FNoMetafile is empty when the metafile object exists, so this clears an old error; otherwise
  // it reports why there is none.
  SetDecodeError(FNoMetafile);
  if (FMetafile) {
    try {
      FMetafile->LoadFromStream(OrigData());
    } catch (const EQMVError& e) {
      SetDecodeError(e.Message());  // an empty metafile, 0 x 0
    }
  }
  OrigData().SetPosition(0);
}

void TQMVGraphicMetafile::LoadFromStream(TStream& AStream) {
  TQMVPicture::LoadFromStream(AStream);
  DecodeMetafile();
}

void TQMVGraphicMetafile::LoadFromFile(const UString& AFilename) { TQMVPicture::LoadFromFile(AFilename); }

// Unlike bitmaps, metafiles are decoded again from the copied bytes.
void TQMVGraphicMetafile::Assign(TQMVPicture& APicture) {
  TQMVPicture::Assign(APicture);
  DecodeMetafile();
}

// --- store ------------------------------------------------------------------

TQMVPicture* TQMVPictures::Add(std::unique_ptr<TQMVPicture> APicture) {
  // The store owns the picture from here. The returned pointer refers to the picture itself, not
  // to the list entry, so it survives growth of the list and ends when Remove erases the picture.
  FItems.push_back(std::move(APicture));
  return FItems.back().get();
}

// The picture is made for this store but not yet in it; the caller loads it and then calls Add.
// The type is set after construction because the constructor starts with aptBMP. An unknown
// extension gives null.
std::unique_ptr<TQMVPicture> TQMVPictures::CreateFromExt(const UString& AExt) {
  const TQMVPictureType t = PictureTypeFromExt(AExt);
  if (t == aptUnknown) return nullptr;
  std::unique_ptr<TQMVPicture> p;
  if (t == aptEMF || t == aptWMF)
    p = std::make_unique<TQMVGraphicMetafile>(this);
  else
    p = std::make_unique<TQMVPictureBMP>(this);
  p->SetOrigType(t);
  return p;
}

// Goes by content alone and, like CreateFromExt, leaves adding to the caller. TIFF is not among
// the kinds tested.
std::unique_ptr<TQMVPicture> TQMVPictures::CreateFromMagicNumber(TStream& AStream) {
  TQMVPictureType t;
  if (TestMagic(AStream, QMV_MAGIC_BMP))
    t = aptBMP;
  else if (TestMagic(AStream, QMV_MAGIC_JPG))
    t = aptJPG;
  else if (TestMagic(AStream, QMV_MAGIC_GIF87a) || TestMagic(AStream, QMV_MAGIC_GIF89a))
    t = aptGIF;
  else if (TestMagic(AStream, QMV_MAGIC_PNG))
    t = aptPNG;
  else if (TestMagic(AStream, QMV_MAGIC_WMF))
    t = aptWMF;
  else if (IsEMF(AStream))
    t = aptEMF;
  else
    return nullptr;
  std::unique_ptr<TQMVPicture> p;
  if (t == aptEMF || t == aptWMF)
    p = std::make_unique<TQMVGraphicMetafile>(this);
  else
    p = std::make_unique<TQMVPictureBMP>(this);
  p->SetOrigType(t);
  return p;
}

TQMVPicture* TQMVPictures::AddPicture(const UString& AFilename) {
  // The file name serves as id name, so adding the same name again returns the first picture
  // without reading the file. No use is counted here.
  if (TQMVPicture* p = FindByIdName(AFilename)) return p;
  std::error_code ec;
  // The error_code overload returns false for a missing path instead of throwing, so the caller
  // gets an EQMVError.
  if (!std::filesystem::is_regular_file(ToUtf8(AFilename), ec))
    throw EQMVError(u"Can not find picture: " + AFilename);
  const UString ext = ExtractFileExt(AFilename);
  auto p = CreateFromExt(LowerCase(ext));
  if (!p) throw EQMVError(Format(u"Unknown picture type \"%s\"", {ext}));
  p->LoadFromFile(AFilename);
  p->SetIdName(AFilename);
  return Add(std::move(p));
}

TQMVPicture* TQMVPictures::AddPicture(TStream& AStream) {
  if (auto p = CreateFromMagicNumber(AStream)) {
    p->LoadFromStream(AStream);
    return Add(std::move(p));
  }
  // Bitmap data behind an 8-byte header: 16-bit 1, 16-bit 0x0100, 32-bit
  // size of the rest (clipboard and RTF bitmap data).
  const int64_t size = AStream.Size();
  uint8_t h[8];
  AStream.SetPosition(0);
  // The size test comes first, so h is examined only once it is filled. The length is
  // little-endian: a stream of 108 bytes needs 64 00 00 00 (hex), which is 100. The cast keeps the
  // top byte's shift unsigned.
  const bool hasHeader = size >= 8 && AStream.Read(h, 8) == 8 && h[0] == 1 && h[1] == 0 && h[2] == 0 && h[3] == 1 &&
                         (h[4] | (h[5] << 8) | (h[6] << 16) | (static_cast<uint32_t>(h[7]) << 24)) ==
                             static_cast<uint64_t>(size - 8);
  if (!hasHeader) {
    AStream.SetPosition(0);
    return nullptr;
  }
  CheckDataSize(size - 8);
  auto p = std::make_unique<TQMVPictureBMP>(this);
  p->SetOrigType(aptBMP);
  // The header read left the stream at byte 8, so only the bitmap data is kept. LoadFromStream
  // would rewind and store the header too.
  p->OrigData().CopyFrom(AStream, size - 8);
  AStream.SetPosition(0);
  p->DecodeBitmap();
  return Add(std::move(p));
}

// The extension alone decides the kind; the content is not tested. An unknown extension adds
// nothing.
TQMVPicture* TQMVPictures::AddPicture(TStream& AStream, const UString& AExt) {
  auto p = CreateFromExt(AExt);
  if (!p) return nullptr;
  p->LoadFromStream(AStream);
  return Add(std::move(p));
}

TQMVPicture* TQMVPictures::AddPicture(TStream& AStream, const UString& AExt, const UString& AId) {
  // A known id wins: the stream is not read, even if its content differs.
  if (TQMVPicture* p = FindByIdName(AId)) return p;
  TQMVPicture* p = AddPicture(AStream, AExt);
  if (p) p->SetIdName(AId);
  return p;
}

// Does not look for an existing id; AddIfNotHas does so before it comes here.
TQMVGraphicBMPCanvas* TQMVPictures::AddCanvas(const UString& AIdName, int32_t AWidth, int32_t AHeight) {
  auto c = std::make_unique<TQMVGraphicBMPCanvas>(this, AWidth, AHeight);
  c->SetIdName(AIdName);
  return static_cast<TQMVGraphicBMPCanvas*>(Add(std::move(c)));
}

// A canvas found under the id gets one more use, while a new one keeps the count it was made with.
// An id held by another kind of picture is an error, because the caller needs a surface to draw
// on.
TQMVGraphicBMPCanvas* TQMVPictures::AddIfNotHas(const UString& AIdName, int32_t AWidth, int32_t AHeight) {
  if (TQMVPicture* p = FindByIdName(AIdName)) {
    auto* c = dynamic_cast<TQMVGraphicBMPCanvas*>(p);
    if (!c) throw EQMVError("Picture is not BMP Canvas");
    c->Use();
    return c;
  }
  return AddCanvas(AIdName, AWidth, AHeight);
}

TQMVPicture* TQMVPictures::AddIfNotHas(TQMVPicture& APicture) {
  // A picture without bytes (a canvas not yet drawn) shares nothing: every
  // empty picture would be "equal" to it.
  if (APicture.OrigData().Size() > 0)
    if (TQMVPicture* found = FindEqData(APicture)) {
      // The use is counted on the picture handed back, which the caller holds.
      found->Use();
      return found;
    }
  // The copy starts as a new picture of this store, and Assign gives it an id name that is free
  // here.
  std::unique_ptr<TQMVPicture> p;
  if (!APicture.IsBitmap())
    p = std::make_unique<TQMVGraphicMetafile>(this);
  else
    p = std::make_unique<TQMVPictureBMP>(this);
  p->Assign(APicture);
  return Add(std::move(p));
}

int TQMVPictures::Find(const TQMVPicture* APicture) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == APicture) return static_cast<int>(i);
  return -1;
}

// User names are copied along with pictures and may repeat; the first in list order is returned.
TQMVPicture* TQMVPictures::Find(const UString& AName) const {
  for (const auto& p : FItems)
    if (p->UserName() == AName) return p.get();
  return nullptr;
}

TQMVPicture* TQMVPictures::FindByIdName(const UString& AName) const {
  for (const auto& p : FItems)
    if (p->IdName() == AName) return p.get();
  return nullptr;
}

TQMVPicture* TQMVPictures::FindByRId(const UString& ARId) const {
  for (const auto& p : FItems)
    if (p->RId() == ARId) return p.get();
  return nullptr;
}

TQMVPicture* TQMVPictures::FindByTarget(const UString& ATarget) const {
  for (const auto& p : FItems)
    if (p->Target() == ATarget) return p.get();
  return nullptr;
}

TQMVPicture* TQMVPictures::FindEqData(TQMVPicture& APicture) const {
  for (const auto& p : FItems)
    if (p->Equal(APicture)) return p.get();
  return nullptr;
}

void TQMVPictures::Remove(TQMVPicture* APicture) {
  const int i = Find(APicture);
  // Find compares addresses only, and RefCount is read only after a match, so a pointer that is
  // not in the store is never followed. A picture still in use stays; erasing one moves later
  // indexes down by one.
  if (i >= 0 && APicture->RefCount() < 1) FItems.erase(FItems.begin() + i);
}

// The part before the bar is the text shown, the part after it the patterns applied; a change to
// the formats belongs in both.
UString QMVKnownImageFileFormatsFilter() {
  return u"Image files(*.bmp;*.jpg;*.jpeg;*.wmf;*.emf;*.png;*.tif;*.tiff)|"
         u"*.bmp;*.jpg;*.jpeg;*.wmf;*.emf;*.png;*.tif;*.tiff";
}

}  // namespace qmv
