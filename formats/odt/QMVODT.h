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
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "xml/BndSimpleDOM.h"
#include "package/XLSZipArchiveIntf.h"

namespace qmv {

// ---- typed properties ----

enum class TQMVXmlPropKind : uint8_t { String, Integer, Color, Float, Size };

// Length text to points; false (AValue untouched) for no number or an unknown unit.
bool QMVOdtLengthToPt(UStringView AText, double& AValue);

// Property names with their kinds. One register serves every style of a
// document (and every document): a style keeps only the values its
// attributes gave, not an object per name it might have had.
class TQMVXmlPropKinds {
 public:
  // A name registered before keeps its first kind.
  void Add(UStringView AQName, TQMVXmlPropKind AKind);
  int IndexOf(UStringView AQName) const;  // -1 when not registered
  TQMVXmlPropKind Kind(int AIndex) const { return FKinds.at(static_cast<size_t>(AIndex)); }
  const UString& Name(int AIndex) const { return FNames.at(static_cast<size_t>(AIndex)); }
  int Count() const { return static_cast<int>(FKinds.size()); }

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(UStringView AText) const { return std::hash<UStringView>()(AText); }
  };
  std::vector<TQMVXmlPropKind> FKinds;
  std::vector<UString> FNames;
  std::unordered_map<UString, int, THash, std::equal_to<>> FIndex;
};

// The values of one element's registered properties. Kinds: a string as
// written; an integer in decimal; a colour "#RRGGBB" as 0xRRGGBB (other text:
// 0); a float; a size, a length in points (QMVOdtLengthToPt), where a
// percentage or an unknown unit leaves the property as it was.
class TQMVXmlProps {
 public:
  TQMVXmlProps();  // with a register of its own, empty
  explicit TQMVXmlProps(std::shared_ptr<const TQMVXmlPropKinds> AKinds);

  // Registering a name on a shared register copies it first.
  void AddString(UStringView AQName) { Add(AQName, TQMVXmlPropKind::String); }
  void AddInteger(UStringView AQName) { Add(AQName, TQMVXmlPropKind::Integer); }
  void AddColor(UStringView AQName) { Add(AQName, TQMVXmlPropKind::Color); }
  void AddFloat(UStringView AQName) { Add(AQName, TQMVXmlPropKind::Float); }
  void AddSize(UStringView AQName) { Add(AQName, TQMVXmlPropKind::Size); }

  // Every attribute whose name equals a registered property's (case-sensitive) assigns it.
  void Assign(const TBndDOMAttributes& AAttributes);
  void Assign(UStringView AQName, const UString& AValue);
  // Unchanged when there is no such string property.
  void GetString(UStringView AQName, UString& AValue) const;
  UString GetString(UStringView AQName) const;
  int32_t GetInteger(UStringView AQName) const;  // colours included; else 0
  int32_t GetColor(UStringView AQName) const;
  double GetFloat(UStringView AQName) const;  // sizes included; else 0
  double GetSize(UStringView AQName) const;
  // Whether an attribute assigned the property.
  bool Assigned(UStringView AQName) const;
  // How many properties have a value.
  int AssignedCount() const { return static_cast<int>(FValues.size()); }

 private:
  struct TValue {
    int Index = 0;
    int32_t Int = 0;
    double Num = 0;
    UString Str;
  };
  void Add(UStringView AQName, TQMVXmlPropKind AKind);
  void AssignIndex(int AIndex, const UString& AValue);
  // The value of that name when it is assigned and of one of the kinds.
  const TValue* Value(UStringView AQName, std::initializer_list<TQMVXmlPropKind> AKinds) const;
  // The assigned value of that name, or nullptr.
  const TValue* Find(UStringView AQName) const;
  std::shared_ptr<const TQMVXmlPropKinds> FKinds;
  std::vector<TValue> FValues;  // assigned ones only, in the order first assigned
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
  // reader) through QMVMakeZipInterface (AUseAlternateZip False: the
  // library's own adapter, where it has one).
  void OpenRead(TStream& AStream, bool AUseAlternateZip = true);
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
