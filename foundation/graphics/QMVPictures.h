#pragma once
// The picture store of a document: every image once, as the bytes it came
// with plus a decoded form for display. Pictures are found by name, by the
// package relationship id and part name they came from, or by equal bytes,
// and are shared by use counts. The store owns its pictures; a count reaching
// 0 never frees one, only Remove does (and only when nothing holds it).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QMVFramework.h"

namespace qmv {

class TQMVPictures;

class TQMVPicture {
 public:
  explicit TQMVPicture(TQMVPictures* AOwner);
  virtual ~TQMVPicture() = default;
  TQMVPicture(const TQMVPicture&) = delete;
  TQMVPicture& operator=(const TQMVPicture&) = delete;

  virtual int32_t GetHeight() = 0;  // pixels
  virtual int32_t GetWidth() = 0;
  // Takes type, bytes, target and user name of APicture and a free name.
  virtual void Assign(TQMVPicture& APicture);
  virtual bool IsBitmap() { return true; }
  // Raises EQMVError when the file cannot be read.
  virtual void LoadFromFile(const UString& AFilename);
  // Appends the stream's bytes to the source bytes. A picture that cannot be
  // decoded keeps its bytes, is marked Unsupported and says why in
  // DecodeError; it never raises for bad image data.
  virtual void LoadFromStream(TStream& AStream);
  // The source bytes; with AUseOriginalExt the extension becomes "." + Ext().
  virtual void SaveToFile(const UString& AFilename, bool AUseOriginalExt);
  virtual void SaveToStream(TStream& AStream);

  int32_t Width() { return GetWidth(); }
  int32_t Height() { return GetHeight(); }
  TQMVPictures* Owner() const { return FOwner; }
  TQMVPictureType OrigType() const { return FOrigType; }
  void SetOrigType(TQMVPictureType T);
  TMemoryStream& OrigData() { return FOrigData; }
  const UString& IdName() const { return FIdName; }
  void SetIdName(const UString& v) { FIdName = v; }
  const UString& RId() const { return FRId; }
  void SetRId(const UString& v) { FRId = v; }
  const UString& Target() const { return FTarget; }
  void SetTarget(const UString& v) { FTarget = v; }
  const UString& UserName() const { return FUserName; }
  void SetUserName(const UString& v) { FUserName = v; }
  const UString& TempName() const { return FTempName; }
  void SetTempName(const UString& v) { FTempName = v; }
  int32_t TempIndex() const { return FTempIndex; }
  void SetTempIndex(int32_t v) { FTempIndex = v; }
  bool Unsupported() const { return FUnsupported; }
  void SetUnsupported(bool v) { FUnsupported = v; }
  const UString& DecodeError() const { return FDecodeError; }
  int32_t RefCount() const { return FRefCount; }

  void Use() { ++FRefCount; }
  void _Release() { --FRefCount; }
  // Same source bytes (two empty pictures are equal); types not compared.
  bool Equal(TQMVPicture& APicture);
  // "bmp", "jpeg", "png", "gif", "emf", "wmf", "tiff"; empty for the others.
  UString Ext() const;

 protected:
  // Keeps the name when free in the store, else the first free "PictureN".
  void MakeIdName();
  void SetDecodeError(const UString& AMessage);

 private:
  int32_t FRefCount = 0;
  TQMVPictures* FOwner;
  TQMVPictureType FOrigType = aptBMP;
  TMemoryStream FOrigData;
  UString FIdName;
  UString FRId;
  UString FTarget;
  UString FUserName;
  UString FTempName;
  int32_t FTempIndex = 0;
  bool FUnsupported = false;
  UString FDecodeError;
};

class TQMVPictureBMP : public TQMVPicture {
 public:
  explicit TQMVPictureBMP(TQMVPictures* AOwner);
  int32_t GetHeight() override { return FBitmap->PixHeight(); }
  int32_t GetWidth() override { return FBitmap->PixWidth(); }
  void Assign(TQMVPicture& APicture) override;
  void LoadFromFile(const UString& AFilename) override;
  void LoadFromStream(TStream& AStream) override;
  void SaveToStream(TStream& AStream) override;
  TQMVBitmap& Bitmap() { return *FBitmap; }
  // Decodes the source bytes into the bitmap with the picture's type.
  void DecodeBitmap();

 private:
  std::unique_ptr<TQMVBitmap> FBitmap;
};

enum TQMVGraphicBMPCanvasUpdate : uint8_t { agbcuNever, agbcuOnce, agbcuPaginate };

// A picture the system draws itself (the bars of barcodes).
class TQMVGraphicBMPCanvas : public TQMVPictureBMP {
 public:
  TQMVGraphicBMPCanvas(TQMVPictures* AOwner, int32_t AWidth, int32_t AHeight);
  TQMVGraphicBMPCanvasUpdate Update() const { return FUpdate; }
  void SetUpdate(TQMVGraphicBMPCanvasUpdate v) { FUpdate = v; }

 private:
  TQMVGraphicBMPCanvasUpdate FUpdate = agbcuOnce;
};

class TQMVGraphicMetafile : public TQMVPicture {
 public:
  // A platform whose class factory makes no metafiles (the second
  // library's) still gets the picture: its bytes are kept and saved again,
  // it measures 0 x 0 and DecodeError says why, and it paints as a
  // placeholder.
  explicit TQMVGraphicMetafile(TQMVPictures* AOwner);
  int32_t GetHeight() override { return FMetafile ? FMetafile->GetHeight() : 0; }
  int32_t GetWidth() override { return FMetafile ? FMetafile->GetWidth() : 0; }
  // Takes the bytes as the base does and reads the metafile from them.
  void Assign(TQMVPicture& APicture) override;
  bool IsBitmap() override { return false; }
  void LoadFromFile(const UString& AFilename) override;
  void LoadFromStream(TStream& AStream) override;
  uint32_t Handle() { return FMetafile ? FMetafile->Handle() : 0; }
  // Null where the platform makes no metafiles.
  TQMVMetafile* Metafile() { return FMetafile.get(); }

 private:
  void DecodeMetafile();
  std::unique_ptr<TQMVMetafile> FMetafile;
  UString FNoMetafile;  // the factory's refusal, when it made none
};

#pragma pack(push, 1)
struct TQMVSmallRect {
  int16_t Left, Top, Right, Bottom;
};
// The 22-byte placeable header of a Windows metafile.
struct TMetafileHeader {
  int32_t Key;
  int16_t Handle;
  TQMVSmallRect Box;
  uint16_t Inch;
  int32_t Reserved;
  uint16_t CheckSum;
};
#pragma pack(pop)
static_assert(sizeof(TMetafileHeader) == 22);

// Holds one use of a picture for its lifetime (Use, then _Release).
class TQMVPictureUse {
 public:
  explicit TQMVPictureUse(TQMVPicture* APicture = nullptr) : FPicture(APicture) {
    if (FPicture) FPicture->Use();
  }
  ~TQMVPictureUse() {
    if (FPicture) FPicture->_Release();
  }
  TQMVPictureUse(const TQMVPictureUse&) = delete;
  TQMVPictureUse& operator=(const TQMVPictureUse&) = delete;
  TQMVPicture* Get() const { return FPicture; }

 private:
  TQMVPicture* FPicture;
};

class TQMVPictures {
 public:
  TQMVPictures() = default;
  TQMVPictures(const TQMVPictures&) = delete;
  TQMVPictures& operator=(const TQMVPictures&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVPicture* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TQMVPicture* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

  // The picture named AFilename, else the file loaded by its extension.
  // Raises "Unknown picture type \"%s\"" and "Can not find picture: " + name.
  TQMVPicture* AddPicture(const UString& AFilename);
  // By content (signature, or the 8-byte clipboard bitmap header); null and
  // nothing added when the content is not recognised.
  TQMVPicture* AddPicture(TStream& AStream);
  // By extension; null for an extension of no known type.
  TQMVPicture* AddPicture(TStream& AStream, const UString& AExt);
  // The picture named AId, else as above, named AId.
  TQMVPicture* AddPicture(TStream& AStream, const UString& AExt, const UString& AId);
  TQMVGraphicBMPCanvas* AddCanvas(const UString& AIdName, int32_t AWidth, int32_t AHeight);
  // The canvas named AIdName with one more use, else a new one (count 0).
  // Raises "Picture is not BMP Canvas" when the name is another picture's.
  TQMVGraphicBMPCanvas* AddIfNotHas(const UString& AIdName, int32_t AWidth, int32_t AHeight);
  // The stored picture with APicture's bytes, with one more use; else a
  // copy of APicture of the same kind, added with count 0.
  TQMVPicture* AddIfNotHas(TQMVPicture& APicture);

  int Find(const TQMVPicture* APicture) const;
  TQMVPicture* Find(const UString& AName) const;  // by UserName
  TQMVPicture* FindByIdName(const UString& AName) const;
  TQMVPicture* FindByRId(const UString& ARId) const;
  TQMVPicture* FindByTarget(const UString& ATarget) const;
  TQMVPicture* FindEqData(TQMVPicture& APicture) const;
  // Frees APicture when it is stored and nothing uses it; else nothing.
  void Remove(TQMVPicture* APicture);

 private:
  std::unique_ptr<TQMVPicture> CreateFromExt(const UString& AExt);
  std::unique_ptr<TQMVPicture> CreateFromMagicNumber(TStream& AStream);
  TQMVPicture* Add(std::unique_ptr<TQMVPicture> APicture);

  std::vector<std::unique_ptr<TQMVPicture>> FItems;
};

// File-dialog filter of the image formats offered for insertion.
UString QMVKnownImageFileFormatsFilter();

}  // namespace qmv
