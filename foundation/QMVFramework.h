#pragma once
// The abstract platform classes (bitmap, metafile, timer, clipboard, printer),
// the class factory that makes the platform's bitmaps, metafiles, timers and
// drawing surfaces, the hook functions (fonts, URLs, screen and paper) and the
// process-wide clipboard and printer objects. The platform layer fills these
// at start-up (QMVInstallLinuxPlatform in foundation/linux/QMVPlatformLinux.h);
// until then every hook and global is empty.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/QMVDefs.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVSEP;  // section properties

// Base of the classes the factory makes.
class TQMVObject {
 public:
  virtual ~TQMVObject() = default;
};

// A class reference: the identity of an abstract platform class, compared by
// address; Name is the class name used in messages.
struct TQMVClassRef {
  const char16_t* Name;
};

// Makes a new object of the platform's class for AClass, owned by the caller;
// raises EQMVError "Don't know how to create class " + name for any other.
using TQMVClassFactory = std::unique_ptr<TQMVObject> (*)(const TQMVClassRef& AClass);

using TQMVNotifyEvent = std::function<void(void* Sender)>;

class TQMVBitmap : public TQMVObject {
 public:
  static const TQMVClassRef& ClassRef();

  double Width() const { return FWidth; }      // display size in points
  double Height() const { return FHeight; }
  void SetWidth(double v) { FWidth = v; }
  void SetHeight(double v) { FHeight = v; }
  const UString& TempName() const { return FTempName; }
  void SetTempName(const UString& v) { FTempName = v; }

  uint32_t Handle() { return GetHandle(); }
  uint32_t DC() { return GetDC(); }
  int32_t PixHeight() { return GetPixHeight(); }
  int32_t PixWidth() { return GetPixWidth(); }

  virtual uint32_t GetHandle() = 0;
  virtual uint32_t GetDC() = 0;
  // First byte of pixel row Index; raises EQMVError outside 0..PixHeight-1.
  virtual uint8_t* GetScanline(int32_t Index) = 0;
  virtual int32_t GetPixHeight() = 0;
  virtual int32_t GetPixWidth() = 0;
  // Raises EQMVError for a size outside the picture limits.
  virtual void SetPixSize(int32_t APixWidth, int32_t APixHeight) = 0;
  // Decodes from the stream's start; aptUnknown: the type is read from the
  // content. Raises EQMVError for data it cannot decode (the bitmap then
  // keeps the pixels it had).
  virtual void LoadFromStream(TStream& AStream, TQMVPictureType APictType) = 0;
  // Encodes; aptUnknown means BMP. Raises EQMVError for a type it cannot write.
  virtual void SaveToStream(TStream& AStream, TQMVPictureType APictType) = 0;
  // Copies pixels and display size; raises EQMVError for another implementation.
  virtual void Assign(TQMVBitmap& ABMP) = 0;
  virtual std::unique_ptr<TQMVBitmap> CreateSame() = 0;
  virtual bool BeginScanlines() = 0;
  virtual int32_t GetScanlineOffs() = 0;
  virtual void EndScanlines() = 0;

  // Loads a file, the type read from its content; raises EQMVError when the
  // file cannot be read or decoded.
  void LoadFromFile(const UString& AFilename);
  // Saves in the format of the file name's extension (BMP when it names
  // none); the file is written only once encoding has succeeded.
  void SaveToFile(const UString& AFilename);
  // Width := Width x AScale and Height from the pixel aspect ratio; Width
  // and Height start at 72 points when either is 0. A bitmap without pixels
  // scales both sides alike.
  void Scale(double AScale);

 private:
  double FWidth = 0;
  double FHeight = 0;
  UString FTempName;
};

class TQMVMetafile : public TQMVObject {
 public:
  static const TQMVClassRef& ClassRef();
  uint32_t Handle() { return GetHandle(); }
  virtual uint32_t GetHandle() = 0;
  // Reads the metafile from the stream's start; raises EQMVError for data
  // without a metafile header (the metafile is then empty).
  virtual void LoadFromStream(TStream& AStream) = 0;
  // Picture size in pixels at screen resolution; 0 when empty.
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
};

class TQMVTimer : public TQMVObject {
 public:
  static const TQMVClassRef& ClassRef();

  bool KillTimer() const { return FKillTimer; }
  void SetKillTimer(bool v) { FKillTimer = v; }
  const TQMVNotifyEvent& OnTimer() const { return FTimeoutEvent; }
  void SetOnTimer(TQMVNotifyEvent e) { FTimeoutEvent = std::move(e); }
  int32_t Tag() { return GetTag(); }
  int32_t Timeout() { return GetTimeout(); }

  virtual int32_t GetTag() = 0;
  virtual void SetTag(int32_t Value) = 0;
  virtual int32_t GetTimeout() = 0;
  // Interval in milliseconds; the timer restarts from now.
  virtual void SetTimeout(int32_t Value) = 0;

 protected:
  // Calls OnTimer when set.
  void DoTimer() {
    if (FTimeoutEvent) FTimeoutEvent(this);
  }

 private:
  bool FKillTimer = false;
  TQMVNotifyEvent FTimeoutEvent;
};

class TQMVClipboard : public TQMVObject {
 public:
  TQMVClipboard();
  static const TQMVClassRef& ClassRef();

  TQMVClipboardFormats OkCopyFormats() const { return FOkCopyFormats; }
  void SetOkCopyFormats(TQMVClipboardFormats v) { FOkCopyFormats = v; }
  TQMVClipboardFormats OkPasteFormats() const { return FOkPasteFormats; }
  void SetOkPasteFormats(TQMVClipboardFormats v) { FOkPasteFormats = v; }
  int32_t WriteId() const { return FWriteId; }
  int32_t ReadId() const { return FReadId; }

  // Readers give nothing (empty text, null stream) when the format is not in
  // OkPasteFormats or not on the clipboard; a stream comes at position 0 and
  // belongs to the caller. Writers do nothing for a format outside
  // OkCopyFormats; a stream is copied from its start and stays the caller's.
  virtual UString GetAsText() = 0;
  virtual void SetAsText(const UString& Value) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamBMP() = 0;
  virtual void SetAsStreamBMP(TStream& Value) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamRTF() = 0;
  virtual void SetAsStreamRTF(TStream& Value) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamWMF() = 0;
  virtual void SetAsStreamWMF(TStream& Value) = 0;
  virtual UString GetAsHTML() = 0;
  virtual void SetAsHTML(const UString& Value) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamHTML() = 0;
  virtual void SetAsStreamHTML(TStream& Value) = 0;
  virtual std::unique_ptr<TStream> GetAsStreamText() = 0;
  virtual void SetAsStreamText(TStream& Value) = 0;
  virtual bool HasFormat(uint32_t AFormat) = 0;
  virtual bool HasFormat(const UString& AName) = 0;
  virtual TQMVHasClipboardFormat Formats() = 0;
  // True when the content carries this system's mark; sets ReadId (-1 without).
  virtual bool IsInternal() = 0;
  virtual void OpenRead() = 0;
  // Opens and empties the clipboard, marks it with WriteId, then counts
  // WriteId up.
  virtual void OpenWrite() = 0;
  virtual void Close() = 0;

 protected:
  TQMVClipboardFormats FOkCopyFormats;
  TQMVClipboardFormats FOkPasteFormats;
  int32_t FWriteId = 0;
  int32_t FReadId = -1;
};

class TQMVPrinter : public TQMVObject {
 public:
  static const TQMVClassRef& ClassRef();
  const TQMVNotifyEvent& OnNewPage() const { return FNewPage; }
  void SetOnNewPage(TQMVNotifyEvent e) { FNewPage = std::move(e); }
  // Section properties of the page being printed; not owned.
  TQMVSEP* SEP() const { return FSEP; }

  int32_t PageHeight() { return GetPageHeight(); }  // device pixels
  int32_t PageNumber() { return GetPageNumber(); }
  int32_t PageWidth() { return GetPageWidth(); }
  bool Portrait() { return GetPortrait(); }
  UString Title() { return GetTitle(); }

  virtual int32_t GetPageHeight() = 0;
  virtual int32_t GetPageNumber() = 0;
  virtual int32_t GetPageWidth() = 0;
  virtual bool GetPortrait() = 0;
  virtual UString GetTitle() = 0;
  virtual void SetPageHeight(int32_t Value) = 0;
  virtual void SetPageNumber(int32_t Value) = 0;
  virtual void SetPageWidth(int32_t Value) = 0;
  virtual void SetPortrait(bool Value) = 0;
  virtual void SetTitle(const UString& Value) = 0;
  virtual void Abort() = 0;
  virtual void BeginDoc() = 0;
  virtual void EndDoc() = 0;
  // Starts the next page and records its section properties (not owned).
  virtual void NewPage(TQMVSEP* ASEP) = 0;
  virtual void Refresh() = 0;
  virtual bool Aborted() = 0;
  virtual int32_t Copies() = 0;
  virtual int32_t _Count() = 0;
  virtual const TStringList& Fonts() = 0;
  virtual bool Printing() = 0;
  virtual void* Handle() = 0;

 protected:
  TQMVNotifyEvent FNewPage;
  TQMVSEP* FSEP = nullptr;
};

// Hooks: empty until the platform layer sets them; callers test them first.
using TQMVGetAvailableFonts = void (*)(TStringList& AList);
using TQMVOpenURL = void (*)(const UString& AURL);
using TQMVPathToUrl = UString (*)(const UString& APath);
using TQMVDecodeURL = bool (*)(const UString& AURL, UString& AScheme, UString& AHostname, UString& AUsername,
                               UString& APassword, UString& AUrlPath, UString& AExtraInfo);
using TQMVScreenPPIX = int32_t (*)();
using TQMVScreenPPIY = int32_t (*)();
using TQMVPrinterPaperSize = bool (*)(double& AWidthMM, double& AHeightMM);

extern TQMVGetAvailableFonts QMVGetAvailableFonts;
extern TQMVOpenURL QMVOpenURL;
extern TQMVPathToUrl QMVPathToUrl;
extern TQMVDecodeURL QMVDecodeURL;
extern TQMVScreenPPIX QMVScreenPPIX;
extern TQMVScreenPPIY QMVScreenPPIY;
extern TQMVPrinterPaperSize QMVPrinterPaperSize;

// Globals: set by the platform layer; the clipboard and printer objects are
// owned by whoever installed them.
extern TQMVClassFactory G_QMVClassFactory;
extern TQMVPrinter* G_QMVPrinter;
extern TQMVClipboard* G_QMVClipboard;

// The message of the factory for a class it cannot make.
UString QMVCannotCreateMessage(const TQMVClassRef& AClass);

// A new T from the installed factory, owned by the caller. Raises EQMVError
// "Don't know how to create class <T>" when no factory is installed or the
// factory's object is not a T.
template <class T>
std::unique_ptr<T> QMVCreate() {
  const TQMVClassRef& ref = T::ClassRef();
  if (!G_QMVClassFactory) throw EQMVError(QMVCannotCreateMessage(ref));
  std::unique_ptr<TQMVObject> obj = G_QMVClassFactory(ref);
  T* typed = dynamic_cast<T*>(obj.get());
  if (!typed) throw EQMVError(QMVCannotCreateMessage(ref));
  obj.release();
  return std::unique_ptr<T>(typed);
}

// Puts Printer into G_QMVPrinter for the guard's lifetime and restores the
// previous one afterwards, also when an export fails.
class TQMVPrinterSwap {
 public:
  explicit TQMVPrinterSwap(TQMVPrinter* APrinter) : FSaved(G_QMVPrinter) { G_QMVPrinter = APrinter; }
  ~TQMVPrinterSwap() { G_QMVPrinter = FSaved; }
  TQMVPrinterSwap(const TQMVPrinterSwap&) = delete;
  TQMVPrinterSwap& operator=(const TQMVPrinterSwap&) = delete;

 private:
  TQMVPrinter* FSaved;
};

}  // namespace qmv
