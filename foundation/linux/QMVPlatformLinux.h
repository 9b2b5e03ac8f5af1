#pragma once
// The Linux implementations of the platform classes, their class factory and
// hooks. QMVInstallLinuxPlatform() is the start-up step of a program or test
// that uses the system without a window toolkit (the wordloom tool, the test
// programs): it fills the hooks, installs the factory and creates the
// clipboard and printer globals. QMVUninstallLinuxPlatform() frees them and
// empties every hook and global again. A later window layer may install its
// own factory over this one.

#include <memory>
#include <string>
#include <vector>

#include "foundation/QMVFramework.h"
#include "platform/QMVClipboardStore.h"
#include "platform/QMVEventLoop.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/metafiles/QMVMetafileInfo.h"

namespace qmv {

// Memory bitmap, 32 bits per pixel (blue, green, red, alpha).
class TQMVBitmapLinux : public TQMVBitmap {
 public:
  TQMVBitmapLinux();
  const TQMVPixels& Pixels() const { return FPixels; }
  TQMVPixels& Pixels() { return FPixels; }

  uint32_t GetHandle() override { return FHandle; }
  uint32_t GetDC() override { return 0; }
  uint8_t* GetScanline(int32_t Index) override;
  int32_t GetPixHeight() override { return FPixels.Height; }
  int32_t GetPixWidth() override { return FPixels.Width; }
  void SetPixSize(int32_t APixWidth, int32_t APixHeight) override;
  void LoadFromStream(TStream& AStream, TQMVPictureType APictType) override;
  void SaveToStream(TStream& AStream, TQMVPictureType APictType) override;
  void Assign(TQMVBitmap& ABMP) override;
  std::unique_ptr<TQMVBitmap> CreateSame() override;
  bool BeginScanlines() override { return true; }
  int32_t GetScanlineOffs() override { return 0; }
  void EndScanlines() override {}

 private:
  TQMVPixels FPixels;
  uint32_t FHandle;
};

// Keeps the metafile's bytes and its size from the header; draws nothing.
class TQMVMetafileLinux : public TQMVMetafile {
 public:
  uint32_t GetHandle() override { return FHandle; }
  void LoadFromStream(TStream& AStream) override;
  int32_t GetWidth() override { return FInfo.Width; }
  int32_t GetHeight() override { return FInfo.Height; }
  const std::string& Bytes() const { return FBytes; }
  TQMVMetafileKind Kind() const { return FInfo.Kind; }

 private:
  std::string FBytes;
  TQMVMetafileInfo FInfo;
  uint32_t FHandle = 0;
};

// A timer of an event loop; runs from creation with the platform timer's
// default interval of 1000 ms, stops with a timeout of 0 or less.
class TQMVTimerLinux : public TQMVTimer {
 public:
  explicit TQMVTimerLinux(TQMVEventLoop& ALoop);
  ~TQMVTimerLinux() override;
  int32_t GetTag() override { return FTag; }
  void SetTag(int32_t Value) override { FTag = Value; }
  int32_t GetTimeout() override { return FTimeout; }
  void SetTimeout(int32_t Value) override;

 private:
  TQMVEventLoop& FLoop;
  TQMVEventLoop::TTimerId FId = 0;
  int32_t FTag = 0;
  int32_t FTimeout = 1000;
};

// The in-process clipboard over a clipboard store, with the system's format
// names and its private mark "QMV Writer". Blocks are kept as the desktop
// clipboard keeps them: text as UTF-16LE with a terminating zero, ANSI text
// as Windows-1252 with a zero, bitmaps as a device-independent bitmap (no
// file header), HTML as an "HTML Format" block (UTF-8 with a header of byte
// offsets), the mark as UTF-16LE "Wordloom:2.00.53:<write id>" and a zero.
class TQMVClipboardLinux : public TQMVClipboard {
 public:
  explicit TQMVClipboardLinux(TQMVClipboardStore& AStore = TQMVClipboardStore::Process());

  // The Unicode text; when only ANSI text is there, that text.
  UString GetAsText() override;
  // Unicode text, and ANSI text as well when acfAnsiText is allowed.
  void SetAsText(const UString& Value) override;
  // A BMP file: a 14-byte file header in front of the bitmap block; null
  // when the block is not a device-independent bitmap.
  std::unique_ptr<TStream> GetAsStreamBMP() override;
  // A BMP file; its 14-byte file header is dropped (and a gap before the
  // pixels closed), the rest stored as the bitmap block.
  void SetAsStreamBMP(TStream& Value) override;
  std::unique_ptr<TStream> GetAsStreamRTF() override { return Read(acfRTF); }
  void SetAsStreamRTF(TStream& Value) override { Write(acfRTF, Value); }
  std::unique_ptr<TStream> GetAsStreamWMF() override { return Read(acfMetafile); }
  void SetAsStreamWMF(TStream& Value) override { Write(acfMetafile, Value); }
  // The HTML between the header's StartHTML and EndHTML byte offsets, read
  // as UTF-8; without usable offsets the text from "<html" on, trimmed, or
  // else the whole block.
  UString GetAsHTML() override;
  // Stores Value as an "HTML Format" block whose offsets span all of it
  // (the fragment: between <!--StartFragment--> and <!--EndFragment--> when
  // Value has them).
  void SetAsHTML(const UString& Value) override;
  // GetAsHTML as UTF-8 bytes behind a byte-order mark.
  std::unique_ptr<TStream> GetAsStreamHTML() override;
  // A block beginning "Version:" is stored as it is; other bytes are HTML
  // text (UTF-8, a byte-order mark dropped) stored as SetAsHTML does.
  void SetAsStreamHTML(TStream& Value) override;
  // GetAsText as UTF-16LE behind a byte-order mark, so the text importer
  // reads it exactly; null when there is no text to read.
  std::unique_ptr<TStream> GetAsStreamText() override;
  // Bytes with a UTF-16LE, UTF-16BE or UTF-8 byte-order mark are decoded by
  // it, other bytes as ANSI (Windows-1252) text.
  void SetAsStreamText(TStream& Value) override;
  bool HasFormat(uint32_t AFormat) override { return FStore.Has(AFormat); }
  // Looks the name up without registering it.
  bool HasFormat(const UString& AName) override;
  TQMVHasClipboardFormat Formats() override;
  // True whenever the mark is there; ReadId is the number after its second
  // ':' (-1 when that is no number).
  bool IsInternal() override;
  void OpenRead() override { FOpen = true; }
  void OpenWrite() override;
  void Close() override { FOpen = false; }

  bool IsOpen() const { return FOpen; }
  // The store's number of a clipboard format.
  uint32_t FormatNumber(TQMVClipboardFormat AFormat) const { return FNumbers[AFormat]; }
  uint32_t MarkFormat() const { return FMark; }

 private:
  std::unique_ptr<TStream> Read(TQMVClipboardFormat f);
  void Write(TQMVClipboardFormat f, TStream& s);
  const std::string* Block(TQMVClipboardFormat f) const;  // null unless allowed and present
  void PutHTML(const std::string& AUtf8Html);

  TQMVClipboardStore& FStore;
  uint32_t FNumbers[acfMetafile + 1] = {};
  uint32_t FMark;
  bool FOpen = false;
};

// A printer that records its jobs: every page with its section properties,
// and, when OutputFile is set, a text record of the job written at EndDoc.
// Pages are 300 dots per inch over the configured paper (A4 when unknown).
class TQMVPrinterLinux : public TQMVPrinter {
 public:
  struct TPage {
    int32_t Number;
    TQMVSEP* SEP;
    int32_t Width, Height;
  };
  TQMVPrinterLinux();

  int32_t GetPageHeight() override { return FHeight; }
  int32_t GetPageNumber() override { return FPageNumber; }
  int32_t GetPageWidth() override { return FWidth; }
  bool GetPortrait() override { return FHeight >= FWidth; }
  UString GetTitle() override { return FTitle; }
  void SetPageHeight(int32_t Value) override { FHeight = Value; }
  void SetPageNumber(int32_t Value) override { FPageNumber = Value; }
  void SetPageWidth(int32_t Value) override { FWidth = Value; }
  void SetPortrait(bool Value) override;
  void SetTitle(const UString& Value) override { FTitle = Value; }
  // Raise EQMVError "Printing in progress" / "Printer is not currently
  // printing" when called in the wrong state.
  void Abort() override;
  void BeginDoc() override;
  void EndDoc() override;
  void NewPage(TQMVSEP* ASEP) override;
  void Refresh() override {}
  bool Aborted() override { return FAborted; }
  int32_t Copies() override { return 1; }
  int32_t _Count() override { return 1; }
  const TStringList& Fonts() override;
  bool Printing() override { return FPrinting; }
  // A record of pages, no drawing context: a surface handed this handle
  // must not take it for one (a cairo surface would write into it).
  void* Handle() override { return nullptr; }

  const std::vector<TPage>& Pages() const { return FPages; }
  // UTF-8 path of the job record; empty writes none.
  std::string OutputFile;

 private:
  int32_t FWidth, FHeight;
  int32_t FPageNumber = 0;
  UString FTitle;
  bool FPrinting = false;
  bool FAborted = false;
  bool FFontsRead = false;
  TStringList FFonts;
  std::vector<TPage> FPages;
};

// The factory of this layer: bitmaps, metafiles and timers; anything else
// raises "Don't know how to create class " + name.
std::unique_ptr<TQMVObject> QMVLinuxClassFactory(const TQMVClassRef& AClass);

// Fills hooks and globals. Timers run on ALoop (the default real-time loop
// when null), which must outlive them. Calling it again replaces everything.
// Not to be called while other threads use the platform.
void QMVInstallLinuxPlatform(TQMVEventLoop* ALoop = nullptr);
void QMVUninstallLinuxPlatform();
// Installs the Linux platform (default loop) unless a factory is installed
// already: the start of a component made without any start-up call. Safe
// from several threads at once; the platform is installed once.
void QMVStartLinuxPlatform();
// The loop of the timers the factory makes.
TQMVEventLoop& QMVPlatformEventLoop();

}  // namespace qmv
