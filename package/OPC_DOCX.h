#pragma once
#include <vector>
// The word-processing flavour of the package container: where each DOCX part
// lives, which relationship type reaches it and which content type it gets,
// with one operation per part for reading and for writing.
#include <memory>

#include "platform/text/QMVStringList.h"
#include "package/OPCContainer.h"

namespace qmv {

// Relationship types and the relationships namespace (ECMA-376, transitional).
inline constexpr const char16_t* kOPCRelsNS = u"http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char16_t* kOPCRelTypeBase = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr const char16_t* kOPCRelTypeCoreProps =
    u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
// The officeDocument-family type of a short name ("styles", "header" ...).
UString OPCRelType(const char16_t* aShortName);

class TOPC_DOCX : public TOPCContainer {
 public:
  TOPC_DOCX();
  ~TOPC_DOCX() override;

  // Base OpenRead, then the main document: raises "Can not find document in
  // OPC" or "More than one document in OPC".
  void OpenRead(TStream& aStream, bool aUseAlternateZip = true) override;
  void OpenWrite(TStream& aStream, bool aUseAlternateZip = true) override;
  void Close() override;
  // Also clears the current header/footer/notes item when it was being written.
  void ItemClose(TOPCItem* aItem) override;

  // Parts created for writing; each returns the item (owned by the tree).
  TOPCItem* CreateDocument();  // raises "OPC workbook is open" when a document is set
  TOPCItem* CreateStyles();
  TOPCItem* CreateNumbering();
  TOPCItem* CreateHeader(int aIndex);
  TOPCItem* CreateFooter(int aIndex);
  TOPCItem* CreateFootnotes();
  TOPCItem* CreateEndnotes();
  TOPCItem* CreateComments();
  // Parts written at once with their data (the stream stays the caller's).
  TOPCItem* AddDocPropsCore(TStream& aStream);
  TOPCItem* AddDocPropsApp(TStream& aStream);
  TOPCItem* AddSettings(TStream& aStream);
  TOPCItem* AddTheme(TStream& aStream);
  // The data is written only when AStream is given; otherwise just a relationship.
  TOPCItem* AddImage(int aIndex, const UString& aExt, TStream* aStream);

  // Parts read: the part's data inflated into a memory stream at 0 (owned by
  // the caller), or nullptr when the relationship or the part it names is
  // missing (the latter's name then goes to MissingParts()).
  std::unique_ptr<TStream> ReadDocument();
  std::unique_ptr<TStream> ReadStyles();
  std::unique_ptr<TStream> ReadNumbering();
  std::unique_ptr<TStream> ReadSettings();
  std::unique_ptr<TStream> ReadTheme();
  std::unique_ptr<TStream> ReadFootnotes();
  std::unique_ptr<TStream> ReadEndnotes();
  std::unique_ptr<TStream> ReadComments();
  std::unique_ptr<TStream> ReadDocPropsCore();
  std::unique_ptr<TStream> ReadDocPropsApp();
  std::unique_ptr<TStream> ReadHeader(const UString& aRId);
  std::unique_ptr<TStream> ReadFooter(const UString& aRId);

  // Item searches into ResultList().
  bool ReadDocImages();
  bool ReadNumberingImages();
  bool ReadHeaderFooterImages();
  bool FindHeaders();
  bool FindFooters();
  // Appends "id;target" for every hyperlink of the document; true when the list is non-empty.
  bool ReadHyperlinks(TStringList& aList);

  TOPCItemList& ResultList() { return FResultList; }
  // The parts a relationship named but the package does not hold, in the order met.
  const std::vector<UString>& MissingParts() const { return FMissingParts; }
  // True when the package holds the part AItem names.
  bool HasPart(TOPCItem* aItem);
  TOPCItem* Document() const { return FDocument; }
  TOPCItem* CurrItem() const { return FCurrItem; }

  TOPCItemList FResultList;
  TOPCItem* FDocument = nullptr;   // not owned (the tree owns items)
  TOPCItem* FCurrItem = nullptr;
  TOPCItem* FNumbering = nullptr;
  TOPCItem* FStyles = nullptr;

 private:
  TOPCItem* NeedDocument() const;
  std::vector<UString> FMissingParts;
  TOPCItem* CreatePart(TOPCItem* aOwner, const char16_t* aType, const UString& aTarget, const char16_t* aContentType);
  TOPCItem* AddPart(TOPCItem* aOwner, const UString& aType, const UString& aTarget, const char16_t* aContentType,
                    TStream* aStream);
  // Opens the single item of the type below AOwner, reads its data, closes it.
  std::unique_ptr<TStream> ReadSingle(TOPCItem* aOwner, const UString& aType, TOPCItem** aFound = nullptr);
  std::unique_ptr<TStream> ReadById(const UString& aRId, const UString& aType);
};

}  // namespace qmv
