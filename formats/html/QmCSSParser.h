#pragma once
// The CSS engine: style-sheet text into selectors with typed declarations,
// and a style attribute into one anonymous "inline" selector.
//
// Design:
// - Every declaration is typed against the vocabulary (QmCSSVocab.h) when it
//   is parsed: keywords become value ids, numbers with units lengths,
//   colours 0xRRGGBB integers, shorthands are split into their parts (with
//   the one-to-four-value rules of margin and padding).
// - Selectors are registered by their lower-cased compound text; a later rule
//   under the same name is linked behind the first in parse order. Each
//   selector knows its ancestors as a chain of combinator steps, its
//   pseudo-class, its specificity and the order of its rule, so a consumer
//   can cascade without reparsing.
// - Nothing in a text raises: what the engine does not know is skipped and,
//   where it matters, reported as a line of text. Declarations are split at
//   ";" outside quotes and parentheses, so data: URLs survive.
// - Everything a text can ask for is bounded: combinator chains, the number
//   of tokens of a shorthand, the length of names.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/html/QmCSSVocab.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

// Ancestor steps kept per selector; a longer chain skips the selector.
inline constexpr int QmCSSMaxCombinators = 32;

struct TQmCSSPropValue {
  TQmCSSProp MultiId = qmcpNONE;  // the shorthand the value came from (qmcpNONE: none)
  TQmCSSProp PropId = qmcpUNDEFINED;
  TQmCSSValType ValType = acvtInteger;
  TQmCSSValue ValUnit = qmcvDEFAULTVAL;  // the keyword, or the kind of a non-keyword
  TQmCSSUnit SubUnit = qmcuNone_;        // the unit of a length
  bool Important = false;                // written with "!important"
  int32_t ValInt = 0;
  float ValFloat = 0;
  bool ValBool = false;
  UString ValStr;
};
using PQmCSSPropValue = TQmCSSPropValue*;
using TQmCSSPropValueArray = PQmCSSPropValue[QmCSSPropCount];

struct TQmCSSPropSize {
  TQmCSSUnit Unit_ = qmcuNone_;
  double Value = 0;
};

// The declarations of one selector, in parse order.
class TQmCSSProperties {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TQmCSSPropValue* GetItems(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  // The first declaration of AId, or null.
  TQmCSSPropValue* Find(TQmCSSProp AId) const;

  TQmCSSPropValue* AddInteger(TQmCSSProp AMultiId, TQmCSSProp AId, int32_t AValue, TQmCSSValue AValUnit);
  TQmCSSPropValue* AddColor(TQmCSSProp AMultiId, TQmCSSProp AId, int32_t AValue) {
    return AddInteger(AMultiId, AId, AValue, qmcvCOLOR);
  }
  TQmCSSPropValue* AddBoolean(TQmCSSProp AMultiId, TQmCSSProp AId, bool AValue, TQmCSSValue AValUnit);
  TQmCSSPropValue* AddFloat(TQmCSSProp AMultiId, TQmCSSProp AId, double AValue, TQmCSSValue AValUnit,
                            TQmCSSUnit ASubUnit);
  TQmCSSPropValue* AddString(TQmCSSProp AMultiId, TQmCSSProp AId, const UString& AValue);
  TQmCSSPropValue* AddStrings(TQmCSSProp AMultiId, TQmCSSProp AId, const UString& AValue);
  TQmCSSPropValue* Add(const TQmCSSPropValue& AValue);
  void UpdateFloat(TQmCSSProp AId, double AValue);
  void UpdateInt(TQmCSSProp AId, int32_t AValue);
  void Clear() { FItems.clear(); }

  // Sizes of height, width and the four margins (unit none and 0 otherwise).
  TQmCSSPropSize GetSize(TQmCSSProp AId) const;
  TQmCSSPropSize Height() const { return GetSize(qmcpHEIGHT); }
  TQmCSSPropSize Width() const { return GetSize(qmcpWIDTH); }
  TQmCSSPropSize MarginLeft() const { return GetSize(qmcpMARGIN_LEFT); }
  TQmCSSPropSize MarginTop() const { return GetSize(qmcpMARGIN_TOP); }
  TQmCSSPropSize MarginRight() const { return GetSize(qmcpMARGIN_RIGHT); }
  TQmCSSPropSize MarginBottom() const { return GetSize(qmcpMARGIN_BOTTOM); }
  // The keyword (or kind) of the first declaration of AId; qmcvNONE when absent.
  TQmCSSValue GetValue(TQmCSSProp AId) const;
  TQmCSSValue Position() const { return GetValue(qmcpPOSITION); }
  TQmCSSValue VTextAnchor() const { return GetValue(qmcpV_TEXT_ANCHOR); }
  TQmCSSValue MsoPositionHorizontal() const { return GetValue(qmcpMSO_POSITION_HORIZONTAL); }
  TQmCSSValue MsoPositionHorizontalRelative() const { return GetValue(qmcpMSO_POSITION_HORIZONTAL_RELATIVE); }
  TQmCSSValue MsoPositionVertical() const { return GetValue(qmcpMSO_POSITION_VERTICAL); }
  TQmCSSValue MsoPositionVerticalRelative() const { return GetValue(qmcpMSO_POSITION_VERTICAL_RELATIVE); }
  TQmCSSValue MsoWidthRelative() const { return GetValue(qmcpMSO_WIDTH_RELATIVE); }
  TQmCSSValue MsoHeightRelative() const { return GetValue(qmcpMSO_HEIGHT_RELATIVE); }
  TQmCSSValue MsoWrapStyle() const { return GetValue(qmcpMSO_WRAP_STYLE); }
  int32_t ZIndex() const;
  double MsoRotation() const;
  double MsoLeftPercent() const { return Percent1000(qmcpMSO_LEFT_PERCENT); }
  double MsoTopPercent() const { return Percent1000(qmcpMSO_TOP_PERCENT); }
  double MsoWidthPercent() const { return Percent1000(qmcpMSO_WIDTH_PERCENT); }
  double MsoHeightPercent() const { return Percent1000(qmcpMSO_HEIGHT_PERCENT); }

  void DEBUG_Dump(int& AIndent, std::vector<UString>& ALines) const;

 private:
  double Percent1000(TQmCSSProp AId) const;
  std::vector<std::unique_ptr<TQmCSSPropValue>> FItems;
};

enum TQmCSSSelectorType : uint8_t { acstElement, acstId, acstClass, acstElementClass, acstElementId };
enum TQmCSSCombinatorType : uint8_t { acctDescendant, acctChild, acctAdjSibling, acctSibling };

// One ancestor step of a selector.
class TQmCSSCombinator {
 public:
  explicit TQmCSSCombinator(char16_t ACombChar);
  ~TQmCSSCombinator();
  TQmCSSCombinator* Parent() const { return FParent.get(); }
  TQmCSSCombinator* AddParent(char16_t ACombChar);
  TQmCSSCombinatorType Type_() const { return FType; }
  TQmCSSSelectorType SelType() const { return FSelType; }
  const UString& Name() const { return FName; }
  int Tag() const { return FTag; }
  // The tag's name, empty for a step without a known tag.
  UString TagName() const;

 private:
  friend class TQmCSSParser;
  std::unique_ptr<TQmCSSCombinator> FParent;
  TQmCSSCombinatorType FType = acctDescendant;
  TQmCSSSelectorType FSelType = acstElement;
  UString FName;
  int FTag = 0;
};

class TQmCSSSelector {
 public:
  explicit TQmCSSSelector(UString AName);                      // owns a new list
  TQmCSSSelector(UString AName, TQmCSSProperties* AProps);     // shares AProps
  ~TQmCSSSelector();
  TQmCSSSelector(const TQmCSSSelector&) = delete;
  TQmCSSSelector& operator=(const TQmCSSSelector&) = delete;

  TQmCSSProperties* Props() const { return FProps; }
  bool OwnsProps() const { return FOwnedProps != nullptr; }
  TQmCSSPropType PropType() const { return FPropType; }
  void SetPropType(TQmCSSPropType AValue) { FPropType = AValue; }
  const UString& Name() const { return FName; }
  TQmCSSCombinator* Combinator() const { return FCombinator.get(); }
  // Replaces the combinator chain by one step.
  TQmCSSCombinator* AddCombinator(char16_t ACombChar);
  TQmCSSPseudoType Pseudo() const { return FPseudo; }
  const UString& Argument() const { return FArgument; }
  void SetPseudo(TQmCSSPseudoType APseudo, const UString& AArgument) {
    FPseudo = APseudo;
    FArgument = AArgument;
  }
  // The next selector registered under the same name (owned by the style sheet).
  TQmCSSSelector* Linked() const { return FLinked; }
  int Tag() const { return FTag; }
  void SetTag(int AValue) { FTag = AValue; }
  // CSS specificity as ids x 10000 + classes and pseudo-classes x 100 + elements.
  int Specificity() const { return FSpecificity; }
  // The order of the rule in the style sheet (0-based, counting every rule).
  int Order() const { return FOrder; }
  // Counts, from declaration AIndex on, the consecutive declarations with
  // MultiId APropId whose PropId follow AProps.
  int NextPropsAre(TQmCSSProp APropId, int AIndex, const std::vector<TQmCSSProp>& AProps) const;
  void DEBUG_Dump(int& AIndent, std::vector<UString>& ALines) const;
  // The selector text rebuilt from the combinator chain.
  UString FullName() const;

 private:
  friend class TQmCSSSelectors;
  friend class TQmCSSParser;
  std::unique_ptr<TQmCSSProperties> FOwnedProps;
  TQmCSSProperties* FProps;
  TQmCSSPropType FPropType = qmcptUNKNOWN;
  UString FName;
  int FTag = 0;
  std::unique_ptr<TQmCSSCombinator> FCombinator;
  TQmCSSPseudoType FPseudo = acptNone;
  UString FArgument;
  TQmCSSSelector* FLinked = nullptr;
  int FSpecificity = 0;
  int FOrder = 0;
};

// The selectors of a style sheet by name (ASCII case ignored); owns them.
class TQmCSSSelectors {
 public:
  // A new selector under AName, behind the others of that name; it shares
  // APropsOwner's declarations when given, else owns a new list.
  TQmCSSSelector* Add(const UString& AName, TQmCSSSelector* APropsOwner);
  TQmCSSSelector* GetItems(UStringView AName) const;
  int Count() const { return static_cast<int>(FAll.size()); }
  TQmCSSSelector* Items(int AIndex) const { return FAll.at(static_cast<size_t>(AIndex)).get(); }

 private:
  // An open-addressed table of the chains by name: a style sheet of 10^5
  // rules is asked for a few names per element, and a slot holds the name's
  // hash beside its chain, so a name that has no rule costs one probe.
  struct TChain {
    uint64_t Hash = 0;
    TQmCSSSelector* First = nullptr;  // null: a free slot
    TQmCSSSelector* Last = nullptr;
  };
  std::vector<TChain> FSlots;
  size_t FChains = 0;
  const TChain* Slot(UStringView AName, uint64_t AHash) const;
  void Grow();
  std::vector<std::unique_ptr<TQmCSSSelector>> FAll;  // registration order
};

class TQmCSS {
 public:
  TQmCSSSelectors& Selectors() { return FSelectors; }
  const TQmCSSSelectors& Selectors() const { return FSelectors; }
  TQmCSSSelector* AddSelector(const UString& AName, TQmCSSSelector* APropsOwner) {
    return FSelectors.Add(AName, APropsOwner);
  }
  TQmCSSSelector* AddElementSelector(const UString& AName, TQmCSSSelector* APropsOwner) {
    return AddSelector(AName, APropsOwner);
  }
  // The first selector registered under AId (ASCII case ignored), or null.
  TQmCSSSelector* GetSelector(UStringView AId) const { return FSelectors.GetItems(AId); }
  // Rules parsed so far (the order of the next rule).
  int NextOrder() { return FRules++; }
  void DEBUG_Dump(int& AIndent, std::vector<UString>& ALines) const;

 private:
  TQmCSSSelectors FSelectors;
  int FRules = 0;
};

// Consumers' scratch list of matched selectors (not owning).
class TQmCSSSelectorList {
 public:
  void Add(TQmCSSSelector* ASelector) { FItems.push_back(ASelector); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TQmCSSSelector* GetItems(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<TQmCSSSelector*> FItems;
};

class TQmCSSParser {
 public:
  // ACSS (not owned) may be null for inline parsing.
  explicit TQmCSSParser(TQmCSS* ACSS) : FCSS(ACSS) {}

  // Parses a style sheet into the parser's style sheet.
  void Parse(UStringView AText);
  // A style sheet file or stream: UTF-8 (with or without a byte-order mark)
  // unless the bytes are not UTF-8, then Windows-1252.
  void LoadFromFile(const UString& AFileName);
  void LoadFromStream(TStream& AStream);
  // A declaration block into a new selector named "inline", which becomes
  // CurrSel; the caller takes it with TakeInline.
  void ParseInline(UStringView AValue);
  std::unique_ptr<TQmCSSSelector> TakeInline() { return std::move(FInline); }

  TQmCSSSelector* CurrSel() const { return FCurrSel; }
  void Clear() { FCurrSel = nullptr; }
  void ClearError() { FError = false; }
  bool Error() const { return FError; }
  void AddError(const UString& AMsg);
  std::vector<UString>* ErrorList() const { return FErrorList; }
  void SetErrorList(std::vector<UString>* AList) { FErrorList = AList; }

 private:
  void ParseRules(UStringView AText, int ADepth);
  void DoRule(UStringView ASelectors, UStringView ADeclarations);
  void DoDeclarations(UStringView AText);
  void DoValue(TQmCSSProp AProp, UStringView AValue, bool AImportant);
  void DoMulti(TQmCSSProp AProp, UStringView AValue, bool AImportant);
  void DoFont(UStringView AValue, bool AImportant);

  TQmCSS* FCSS;
  TQmCSSSelector* FCurrSel = nullptr;
  std::unique_ptr<TQmCSSSelector> FInline;
  bool FError = false;
  std::vector<UString>* FErrorList = nullptr;
};

// The declarations of a style attribute in a selector named "inline" that
// the caller owns. Messages are discarded.
std::unique_ptr<TQmCSSSelector> QmCSSParseInline(UStringView AText);

// The classified form of one value text (exposed for tests and consumers).
struct TQmCSSParsedValue {
  TQmCSSValue Kind = qmcvSTRING;
  TQmCSSUnit Unit = qmcuNone_;
  double Float = 0;
  int32_t Int = 0;
  UString Text;
  bool Valid = true;  // false for a colour that does not read
};
TQmCSSParsedValue QmCSSClassify(UStringView AText);

// Unit conversions (points are 1/72 inch; CSS pixels are 96 per inch).
double CSSPropSizeToPt(const TQmCSSPropSize& ASize);
double CSSGetPtSizeByUnit(double AValue, TQmCSSUnit AUnit, double AEmSize, int ADPI);
double CSSGetPixSizeByUnit(double AValue, TQmCSSUnit AUnit, double AEmSize, int ADPI);

// The colour CSS gives "transparent": no colour.
inline constexpr int32_t QmCSSTransparent = static_cast<int32_t>(0xFF000000u);

}  // namespace qmv
