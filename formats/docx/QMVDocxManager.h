#pragma once
// The one object between a DOCX package and the converters: on load it opens
// the package, reads the small parts (settings, theme, document properties)
// into DOMs, keeps the story parts for the reader and moves pictures and
// hyperlink targets straight into the document's shared tables; on save it
// opens an empty package, writes the fixed parts and offers one operation per
// story part.
//
// Why it is built so: packages come from strangers. Every part goes through
// the package container, whose archive bounds each entry's size and
// compression ratio; on top of that the manager keeps a budget for the whole
// load (kDocxMaxLoadBytes of inflated parts and pictures together), so a
// package of many parts each just under the entry limit still cannot take all
// memory. A picture relationship that points outside the package
// ("file:///...") is never read from the local disk unless the host named a
// folder for such files (SetExternalImageFolder) and the file lies inside it.
//
// One manager serves one load or one save.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/QMVSettings.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "xml/BndBase.h"
#include "xml/BndSimpleDOM.h"
#include "package/OPC_DOCX.h"

namespace qmv {

class TQMVDOP;
class TQMVNumberings;
class TQMVHyperlinks;
class TQMVPictures;
class TQMVPicture;
class TQMVDocumentProperties;
namespace wml {
class TDocxSettings;
class TDocxStyles;
class TDocxNumbering;
}  // namespace wml
namespace dml {
class TDmlThemeDocument;
}

// The total of inflated part and picture bytes one load may take.
inline constexpr int64_t kDocxMaxLoadBytes = int64_t(1) << 31;

class TDocxManager {
 public:
  // The four tables are the document's and must outlive the manager.
  TDocxManager(TQMVDOP* ADOP, TQMVNumberings* ANumberings, TQMVHyperlinks* AHyperlinks, TQMVPictures* APictures);
  ~TDocxManager();
  TDocxManager(const TDocxManager&) = delete;
  TDocxManager& operator=(const TDocxManager&) = delete;

  // Load sequence. AStream must stay open while the reader converts the parts.
  // Package errors ("Can not find document in OPC", archive errors) and
  // "DOCX package is too large" propagate; nothing is caught.
  void LoadFromStream(TStream& AStream);
  void LoadFromFile(const UString& AFileName);

  // Story parts read on demand (the caller owns the stream), nullptr when the
  // relationship or part is absent. ReadHeader/ReadFooter also make that part
  // the container's current item.
  std::unique_ptr<TStream> ReadHeader(const UString& ARId);
  std::unique_ptr<TStream> ReadFooter(const UString& ARId);
  std::unique_ptr<TStream> ReadFootnotes();
  std::unique_ptr<TStream> ReadEndnotes();
  std::unique_ptr<TStream> ReadComments();
  // The main document part's stream, taken by the reader (nullptr when
  // already taken).
  std::unique_ptr<TStream> TakeDocumentPart() { return std::move(FDocumentPart); }
  // The bound styles and numbering parts, taken by the reader, which frees
  // each once it has mapped it (nullptr when absent or already taken).
  std::unique_ptr<wml::TDocxStyles> TakeStyles();
  std::unique_ptr<wml::TDocxNumbering> TakeNumbering();

  // Picture relationship ids resolve against the header or footer being read.
  void SaveCurrOPCItem() { FCurrOPCItem = FOPC.CurrItem(); }
  // The footnotes or endnotes part becomes the current one (its relationships are the ones to read).
  void SaveNotesOPCItem(bool AEndnotes);
  void ClearCurrOPCItem() { FCurrOPCItem = nullptr; }
  UString FindPictTargetByRId(const UString& ARId) const;

  // Save sequence: BeginSaveToStream, the writer's part operations, CommitSaveToStream.
  // A second BeginSaveToStream raises "OPC workbook is open".
  void BeginSaveToStream(TStream& AStream);
  void CommitSaveToStream();
  // The main document part as the writer made it.
  void WriteMainDocument(TStream& AData);
  // Or: a stream the main document part is written into as it is made (its
  // place among the parts taken now), freed before CommitSaveToStream and
  // then closed by CloseMainDocument; nullptr when the package has none.
  std::unique_ptr<TStream> MainDocumentStream();
  void CloseMainDocument();
  // The package item of the main document while saving.
  TOPCItem* OPCDoc() const { return FOPCDoc; }
  // The picture's relationship id from the current part (the header or footer
  // being written, else the main document); stores its data once.
  UString WriteImage(TQMVPicture& APicture);

  // Clears the parsed parts and the container.
  void Clear();

  TBndSimpleDOM& DocPropsCore() { return *FDocPropsCore; }
  TBndSimpleDOM& DocPropsApp() { return *FDocPropsApp; }
  // The core and extended properties read into AProps (what the parts give).
  void ReadDocProps(TQMVDocumentProperties& AProps) const;
  wml::TDocxSettings* DocxSettings() const { return FDocxSettings.get(); }
  dml::TDmlThemeDocument* DocxTheme() const { return FDocxTheme.get(); }
  TOPC_DOCX& OPC() { return FOPC; }

  bool EvenHeaders() const { return FEvenHeaders; }
  void SetEvenHeaders(bool AValue) { FEvenHeaders = AValue; }
  bool TrackRevisions() const { return FTrackRevisions; }
  void SetTrackRevisions(bool AValue) { FTrackRevisions = AValue; }
  // The settings' compatibility mode (11 when the file names none, as a
  // file of the first version of the format is).
  int CompatibilityMode() const { return FCompatibilityMode; }
  // Optional; every parse message of a bound part is appended to it.
  TStringList* ErrorList() const { return FErrorList; }
  void SetErrorList(TStringList* AList) { FErrorList = AList; }
  void ErrorError(const UString& AText);
  // The folder external picture files may come from; empty (the default)
  // reads none. A target is read only when its real path lies inside it.
  void SetExternalImageFolder(const UString& AFolder) { FExternalImageFolder = AFolder; }
  // The load budget (kDocxMaxLoadBytes unless changed).
  void SetMaxLoadBytes(int64_t AValue) { FMaxLoadBytes = AValue; }
  // The separators written into the settings part (invariant by default).
  void SetFormatSettings(const TQMVFormatSettings& ASettings) { FFormatSettings = ASettings; }
  // Saving: the properties written into the core and extended parts
  // (none: empty ones); not owned.
  void SetDocumentProperties(const TQMVDocumentProperties* AProps) { FDocProps = AProps; }

 private:
  // Counts AStream's size against the load budget; raises when it is spent.
  std::unique_ptr<TStream> Budget(std::unique_ptr<TStream> AStream);
  // Reads a part into its bound tree; with AReport its parse messages go to
  // the error list (the theme's extensions are not worth a line each).
  template <typename TPart>
  std::unique_ptr<TPart> LoadBound(std::unique_ptr<TStream> AStream, bool AReport,
                                   std::vector<TBNDDocBase::TDropped> ADropped = {});
  void ReadSettings(std::unique_ptr<TStream> AStream);
  void ReadNumberingImages();
  // The parts named but not held that are not yet reported go to the error list.
  void ReportMissingParts();
  // A story part read on demand: missing parts reported, its size budgeted.
  std::unique_ptr<TStream> ReadOnDemand(std::unique_ptr<TStream> AStream);
  void AddPicture(TOPCItem* AItem);
  bool ExternalImageAllowed(const UString& ATarget, std::string& APath) const;

  void WriteDocPropsCore();
  void WriteDocPropsApp();
  void WriteSettings();
  void WriteImages();
  void WriteTheme();
  void WriteHyperlinks();

  TStringList* FErrorList = nullptr;
  std::unique_ptr<TBndSimpleDOM> FDocPropsCore;
  std::unique_ptr<TBndSimpleDOM> FDocPropsApp;
  std::unique_ptr<wml::TDocxSettings> FDocxSettings;
  std::unique_ptr<dml::TDmlThemeDocument> FDocxTheme;
  std::unique_ptr<TStream> FDocumentPart;
  std::unique_ptr<wml::TDocxStyles> FStyles;
  std::unique_ptr<wml::TDocxNumbering> FNumbering;
  TQMVDOP* FDOP;
  TQMVNumberings* FNumberings;
  TQMVHyperlinks* FHyperlinks;
  TQMVPictures* FPictures;
  const TQMVDocumentProperties* FDocProps = nullptr;
  TOPC_DOCX FOPC;
  TOPCItem* FOPCDoc = nullptr;
  TOPCItem* FCurrOPCItem = nullptr;
  bool FEvenHeaders = false;
  bool FTrackRevisions = false;
  int FCompatibilityMode = 11;
  bool FUseAltZip = true;
  int64_t FLoadedBytes = 0;
  size_t FMissingReported = 0;
  int64_t FMaxLoadBytes = kDocxMaxLoadBytes;
  UString FExternalImageFolder;
  TQMVFormatSettings FFormatSettings;
};

// The built-in theme template (XML text with declaration).
extern const char* const kDocxTemplateTheme;

}  // namespace qmv
