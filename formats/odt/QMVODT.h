#pragma once
// The OpenDocument text package: "content.xml" and "styles.xml" read into
// small DOM trees, the automatic and named styles of both parts collected by
// name, and the body's "office:text" element found for the importer.
//
// Why it is built so:
// - OpenDocument mixes text and elements ("a <span>b</span> c<text:s/>d"),
//   so the tree keeps every piece of text as a child node of its own, in
//   document order, instead of one content string per element; a text node
//   has an empty name (no element can have one).
// - Style attributes become typed values by their qualified names
//   (TQMVXmlProps); lengths keep their sign and are converted from every
//   unit the format allows into points.
// - Packages come from strangers: the parts are read through the archive's
//   entry streams, so every byte counts against the archive's reading budget
//   and the entry and ratio limits (package/XLSZipArchive.h), and the XML reader
//   bounds nesting; a style refers to its parent by name and every chain
//   walk is bounded, so no cycle can hang the reader.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "xml/BndSimpleDOM.h"
#include "package/XLSZipArchiveIntf.h"

namespace qmv {

// ---- typed properties ----

class TQMVXmlProp {
 public:
  explicit TQMVXmlProp(const UString& AQName) : FQName(AQName) {}
  virtual ~TQMVXmlProp() = default;
  const UString& QName() const { return FQName; }
  virtual void Assign(const UString& AValue) = 0;
  // True once an attribute gave the property a value.
  bool Assigned() const { return FAssigned; }

 protected:
  bool FAssigned = false;

 private:
  UString FQName;
};

class TQMVXmlPropString : public TQMVXmlProp {
 public:
  using TQMVXmlProp::TQMVXmlProp;
  void Assign(const UString& AValue) override;
  const UString& Value() const { return FValue; }

 private:
  UString FValue;
};

class TQMVXmlPropFloat : public TQMVXmlProp {
 public:
  using TQMVXmlProp::TQMVXmlProp;
  void Assign(const UString& AValue) override;
  double Value() const { return FValue; }

 protected:
  double FValue = 0;
};

class TQMVXmlPropInteger : public TQMVXmlProp {
 public:
  using TQMVXmlProp::TQMVXmlProp;
  void Assign(const UString& AValue) override;
  int32_t Value() const { return FValue; }

 protected:
  int32_t FValue = 0;
};

// "#RRGGBB" as 0xRRGGBB; other text as a decimal integer (0 when invalid).
class TQMVXmlPropColor : public TQMVXmlPropInteger {
 public:
  using TQMVXmlPropInteger::TQMVXmlPropInteger;
  void Assign(const UString& AValue) override;
};

// A length in points: an optional sign, the digits and "." of the number,
// then the unit ("cm", "mm", "in", "pt", "pc", "px"; none: points). A
// percentage or an unknown unit leaves the property unassigned.
class TQMVXmlPropSize : public TQMVXmlPropFloat {
 public:
  using TQMVXmlPropFloat::TQMVXmlPropFloat;
  void Assign(const UString& AValue) override;
};

// Length text to points; false (AValue untouched) for no number or an unknown unit.
bool QMVOdtLengthToPt(UStringView AText, double& AValue);

class TQMVXmlProps {
 public:
  void AddString(const UString& AQName) { Add(std::make_unique<TQMVXmlPropString>(AQName)); }
  void AddInteger(const UString& AQName) { Add(std::make_unique<TQMVXmlPropInteger>(AQName)); }
  void AddColor(const UString& AQName) { Add(std::make_unique<TQMVXmlPropColor>(AQName)); }
  void AddFloat(const UString& AQName) { Add(std::make_unique<TQMVXmlPropFloat>(AQName)); }
  void AddSize(const UString& AQName) { Add(std::make_unique<TQMVXmlPropSize>(AQName)); }

  // Every attribute whose name equals a registered property's (case-sensitive) assigns it.
  void Assign(const TBndDOMAttributes& AAttributes);
  TQMVXmlProp* Find(UStringView AQName) const;
  // Unchanged when there is no such string property.
  void GetString(UStringView AQName, UString& AValue) const;
  UString GetString(UStringView AQName) const;
  int32_t GetInteger(UStringView AQName) const;  // colours included; else 0
  int32_t GetColor(UStringView AQName) const;
  double GetFloat(UStringView AQName) const;  // sizes included; else 0
  double GetSize(UStringView AQName) const;
  // Whether an attribute assigned the property.
  bool Assigned(UStringView AQName) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVXmlProp* GetItems(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }

 private:
  void Add(std::unique_ptr<TQMVXmlProp> AProp);
  std::vector<std::unique_ptr<TQMVXmlProp>> FItems;
  std::unordered_map<UString, size_t> FIndex;  // first of a name
};

// ---- styles ----

// One style of a part ("style:style", "style:default-style", "text:list-style",
// "style:page-layout"): its own attributes, its paragraph, text, table and
// page properties.
class TQMVAttributes {
 public:
  TQMVAttributes();
  virtual ~TQMVAttributes() = default;
  TQMVXmlProps& Props() { return FProps; }
  const TQMVXmlProps& Props() const { return FProps; }
  virtual UString Name() const { return FProps.GetString(u"style:name"); }

 private:
  TQMVXmlProps FProps;
};

class TQMVAutoParaStyle : public TQMVAttributes {
 public:
  double MargTop() const { return Props().GetSize(u"fo:margin-top"); }
  double MargLeft() const { return Props().GetSize(u"fo:margin-left"); }
  double MargRight() const { return Props().GetSize(u"fo:margin-right"); }
  double MargBottom() const { return Props().GetSize(u"fo:margin-bottom"); }
  double PaddingTop() const { return Props().GetSize(u"fo:padding-top"); }
  double PaddingLeft() const { return Props().GetSize(u"fo:padding-left"); }
  double PaddingRight() const { return Props().GetSize(u"fo:padding-right"); }
  double PaddingBottom() const { return Props().GetSize(u"fo:padding-bottom"); }
};

class TQMVAutoTextStyle : public TQMVAttributes {
 public:
  UString FontName() const { return Props().GetString(u"style:font-name"); }
  double FontSize() const { return Props().GetSize(u"fo:font-size"); }
  int32_t FontColor() const { return Props().GetInteger(u"fo:color"); }
};

// A list style: its levels (1 to 10) by "text:level", each with its own props.
class TQMVListStyle : public TQMVAttributes {
 public:
  // The level's properties (number or bullet element, its list-level
  // properties and label alignment), or nullptr.
  const TQMVXmlProps* Level(int ALevel) const;
  void SetLevel(int ALevel, std::unique_ptr<TQMVAttributes> AProps, bool ABullet);
  bool IsBullet(int ALevel) const;

 private:
  std::unordered_map<int, std::pair<std::unique_ptr<TQMVAttributes>, bool>> FLevels;
};

// A set of styles by name; the first of a repeated name is the one found.
class TQMVValues {
 public:
  // AStyle's properties are assigned from AAttributes, then it is added under its Name.
  TQMVAttributes* Add(std::unique_ptr<TQMVAttributes> AStyle, const TBndDOMAttributes& AAttributes);
  TQMVAttributes* Find(UStringView AName) const;
  bool Empty() const { return FItems.empty(); }
  TQMVAttributes* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVAttributes* GetItems(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }

 private:
  std::vector<std::unique_ptr<TQMVAttributes>> FItems;
  std::unordered_map<UString, TQMVAttributes*> FNames;
};

// ---- the tree ----

// The small DOM with the text of mixed content kept in order: every text
// piece is a child node without a name whose Content is the text as written
// (entities decoded, blanks kept).
class TQMVOdtDOM : public TBndSimpleDOM {
 public:
  TQMVOdtDOM();
  int LoadFromStream(TStream& AStream) override;
  void BeginTag() override;
  void EndTag() override;

 private:
  void AddText(TBndDOMNode* AParent);
  std::vector<TBndDOMNode*> FOpen;  // open elements, the root first
  const char* FLastStart = nullptr;  // name of the last start tag, to spot "<x/>"
};

inline bool QMVOdtIsText(const TBndDOMNode* ANode) { return ANode->QName().empty(); }

// ---- the package ----

class TQMVODT {
 public:
  TQMVODT();
  ~TQMVODT();
  TQMVODT(const TQMVODT&) = delete;
  TQMVODT& operator=(const TQMVODT&) = delete;

  // Opens the archive over AStream (the caller's; it must outlive the
  // reader). ACreateArchive is kept for callers; both values use the
  // system's own archive.
  void OpenRead(TStream& AStream, bool ACreateArchive = true);
  // Reading only: nothing is written.
  void OpenWrite(TStream& AStream, bool AFlag);
  // Reads "content.xml" (raises "Can not open file. content.xml is missing")
  // and, when present, "styles.xml".
  void ReadContent();

  TXLSZipArchiveIntf* Archive() const { return FZIP.get(); }
  TBndDOMNode* Text() const { return FText; }
  // The master pages' element of "styles.xml", or nullptr.
  TBndDOMNode* MasterStyles() const { return FMasterStyles; }

  // Automatic styles of "content.xml" by family (paragraph, text, table,
  // table-column, table-cell, ...) and the named and default styles of
  // "styles.xml"; lists and page layouts of either part.
  TQMVAutoTextStyle* FindTextStyle(UStringView AName) const;
  TQMVAttributes* FindAutoStyle(UStringView AFamily, UStringView AName) const;
  const TQMVValues& ParaStyles() const { return FParaStyles; }
  const TQMVValues& TextStyles() const { return FTextStyles; }
  const TQMVValues& NamedParaStyles() const { return FNamedPara; }
  const TQMVValues& NamedTextStyles() const { return FNamedText; }
  TQMVAttributes* DefaultStyle(UStringView AFamily) const;
  TQMVListStyle* FindListStyle(UStringView AName) const;
  TQMVAttributes* FindPageLayout(UStringView AName) const;
  // The family a font face declaration of that name stands for (the name
  // itself when none is declared).
  UString FontFamily(const UString& AFaceName) const;

 private:
  void ReadFontFaces(TBndDOMNode* ADecls);
  std::unique_ptr<TQMVOdtDOM> ReadPart(const UString& AName, bool ARequired);
  void ReadStyles(TBndDOMNode* AStylesEl, bool ANamed);
  void ReadListStyle(TBndDOMNode* AEl);
  static std::unique_ptr<TQMVAttributes> MakeStyle(TBndDOMNode* AEl);

  std::unique_ptr<TXLSZipArchiveIntf> FZIP;
  std::unique_ptr<TQMVOdtDOM> FDOM;
  std::unique_ptr<TQMVOdtDOM> FStylesDOM;
  TBndDOMNode* FText = nullptr;
  TBndDOMNode* FMasterStyles = nullptr;
  TQMVValues FParaStyles, FTextStyles;  // automatic styles of the content
  std::unordered_map<UString, TQMVValues> FOtherAuto;  // other families of automatic styles
  TQMVValues FNamedPara, FNamedText, FDefaults, FLists, FPageLayouts;
  std::unordered_map<UString, UString> FFontFaces;
};

}  // namespace qmv
