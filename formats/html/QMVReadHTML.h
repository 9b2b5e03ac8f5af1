#pragma once
// The HTML reader: a page with its CSS into a document editor, or into a
// given paragraph list (clipboard paste, append).
//
// Design:
// - The page becomes a tree (QMVHtmlDOM.h); the head gives the title, the
//   base URL and the style sheets; the body is walked element by element.
// - The formatting state is the triple character properties, paragraph
//   properties and border set; every element brackets its work with
//   PushProps/PopProps, so formatting is inherited by what an element holds
//   and undone at its end.
// - The cascade: the rules that match an element (by name, class, id, with
//   their combinators and pseudo-classes) are applied in the order of CSS
//   (specificity, then rule order), then the style attribute, then the
//   "!important" declarations the same way.
// - Nothing a page names is fetched over a network; linked style sheets and
//   pictures are read only from the page's own folder and below unless the
//   host allows any path. Counts taken from the page are bounded: colspan
//   and rowspan (QMVHtmlMaxSpan, clamped to the table), nesting (the tree's
//   bound, and tables to the model's limit).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/editor/QMVImportDoc.h"
#include "foundation/props/QMVBorderGroups.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "formats/html/QMVHtmlDOM.h"
#include "formats/html/QMVHtmlUtils.h"
#include "formats/html/QmCSSParser.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVTable;
class TQMVTableCell;

inline constexpr int32_t QMVHtmlMaxSpan = 1000;

enum TQMVReadHtmlOption : uint8_t {
  arhoIgnoreAlignOnLI = 1,
  arhoIgnoreAbsoluteElements = 2,
  arhoIgnoreCSS = 4,
  arhoUtf8Decode = 8,
};
using TQMVReadHtmlOptions = uint8_t;

// The host maps a picture's source to a local file (AFullPath).
using TQMVGetFileEvent = std::function<void(void* ASender, const UString& AFilename, UString& AFullPath)>;

class TQMVReadHTML : public TQMVImportDoc {
 public:
  explicit TQMVReadHTML(TQMVLogDocEditor* ADoc);
  ~TQMVReadHTML() override;

  // Raise "File not found: %s" when the file does not exist.
  void LoadFromFile(const UString& AFileName) override;
  void LoadFromFile(const UString& AFileName, TQMVLogParas& AParas) override;
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  void LoadFromStream(TStream& AStream, TQMVLogParas& AParas, bool AAppend) override;
  // The clipboard's "HTML Format" block: the fragment between its StartFragment
  // and EndFragment offsets (the whole HTML when they are missing).
  void LoadFromClipboardHTML(std::string_view ABlock, TQMVLogParas* AParas);

  // The page's file when a stream is read: the folder its pictures and
  // linked style sheets are looked for in (set by the file loads).
  void SetFilename(const UString& AValue) { FFilename = AValue; }
  const UString& Title() const { return FTitle; }
  TQMVReadHtmlOptions Options() const { return FOptions; }
  void SetOptions(TQMVReadHtmlOptions AValue) { FOptions = AValue; }
  bool StrictHtml5() const { return FStrictHtml5; }
  void SetStrictHtml5(bool AValue) { FStrictHtml5 = AValue; }
  // Style-sheet text of the host, applied after the page's own.
  std::vector<UString>& DefaultCSS() { return FDefaultCSS; }
  void SetOnGetFile(TQMVGetFileEvent AEvent) { FGetFileEvent = std::move(AEvent); }
  // Lets links reach files anywhere on the disk (the host's choice).
  void SetAllowAnyPath(bool AValue) { FAllowAnyPath = AValue; }
  TQmCSS& CSS() { return *FCSS; }
  // Off, every rule of an element's keys is tried in full, without the
  // index and the ancestor filter: the reference the tests and the CSS
  // fuzz target hold the filtered cascade against.
  void SetRuleIndex(bool AValue) { FRuleIndex = AValue; }
  void DEBUG_DumpCSS(std::vector<UString>& ALines) const;

 private:
  struct TState;
  void Load(std::string_view ABytes, TQMVLogParas* AParas, bool AAppend);
  void DoHEAD(TBndHtmlDOMNode& AHead);
  void ReadLinkedCSS(const std::vector<UString>& AHrefs);
  void DoBODY(TBndHtmlDOMNode& ABody, bool AAppend);
  void DoElement(TBndHtmlDOMNode& ANode);
  void DoElements(TBndHtmlDOMNode& ANode, int AFrom = 0);
  void DoGeneric(TBndHtmlDOMNode& ANode);
  void BeforeElement(TBndHtmlDOMNode& ANode, bool AForcePara);
  void DoFontStyle(TBndHtmlDOMNode& ANode);
  void DoFONT(TBndHtmlDOMNode& ANode);
  void DoH1_6(TBndHtmlDOMNode& ANode);
  void DoBlock(TBndHtmlDOMNode& ANode);
  void DoPRE(TBndHtmlDOMNode& ANode);
  void DoA(TBndHtmlDOMNode& ANode);
  void DoBR(TBndHtmlDOMNode& ANode);
  void DoHR(TBndHtmlDOMNode& ANode);
  void DoIMG(TBndHtmlDOMNode& ANode);
  void DoHeaderFooter(TBndHtmlDOMNode& ANode, bool AHeader);
  void DoTEXT(TBndHtmlDOMNode& ANode);
  void WriteFirstLetter(TBndHtmlDOMNode& ANode, UString& AContent);
  void PlacePendingIds();
  void PlacePendingIds(TQMVLogPara& APara);
  // style (QMVReadHTMLStyle.cpp)
  void DoCSS(TBndHtmlDOMNode& ANode);
  bool Matches(const TQmCSSSelector& ASel, TBndHtmlDOMNode& ANode) const;
  void CollectCSSProps(TBndHtmlDOMNode& ANode, const TQmCSSPropValueArray& AProps);
  double GetCSSValueFloat(const TQmCSSPropValue& AValue) const;
  // tables and lists (QMVReadHTMLStyle.cpp)
  void DoTABLE(TBndHtmlDOMNode& ANode);
  void DoTR(TBndHtmlDOMNode& ANode);
  void DoTD(TBndHtmlDOMNode& ANode);
  void PostProcessTABLE(TQMVTable& ATable);
  void DoList(TBndHtmlDOMNode& ANode, bool AOrdered);
  void DoLI(TBndHtmlDOMNode& ANode);

  // paragraphs and text
  TQMVLogParas& DestParas();
  TQMVLogPara* CurrPara();
  void AddPara();
  void EndPara();
  void FlushBlank();
  void AddCharRun();
  void AddLineBreak();
  void PushProps();
  void PopProps();
  uint32_t GetAttrColor(const TBndHtmlDOMNode& ANode, UStringView AName, uint32_t ADefault) const;
  TQMVPapTextAlign GetAttrAlign(UStringView AValue) const;
  UString MakeURL(const UString& AURL) const;

  struct TOpenTable {
    TQMVTable* Table;
    std::vector<std::pair<TQMVTableCell*, int32_t>> RowSpans;  // cells with a rowspan
  };

  std::unique_ptr<TQmCSS> FCSS;
  std::unique_ptr<TQMVCHPX> FCurrCHPX;
  std::unique_ptr<TQMVPAPX> FCurrPAPX;
  std::unique_ptr<TQMVDocPropBorders> FCurrBrdrs;
  struct TSaved {
    std::unique_ptr<TQMVCHPX> CHPX;
    std::unique_ptr<TQMVPAPX> PAPX;
    std::unique_ptr<TQMVDocPropBorders> Brdrs;
    bool Lower = false;
  };
  std::vector<std::unique_ptr<TSaved>> FStack;
  // text-transform: lowercase, which the run formatting cannot say: the text
  // is read as the browser shows it.
  bool FLower = false;
  TQmCSSPropValueArray FCSSProps{};
  TQmCSSPropValueArray FElemCSSProps{};
  std::vector<UString> FPendingIds;  // ids of elements whose content has not started yet
  std::vector<const TQmCSSSelector*> FFirstLetter;  // ::first-letter rules of the element styled last
  // The rules of one key (the chain the style sheet keeps under a name),
  // split by what their next step asks of an ancestor, so that an element
  // tries only rules whose ancestor it has: cost grows with the rules that
  // can match, not with all rules of a common key ("div.x p", "div.y p").
  // Only chains with such a step are split; the others are tried as the
  // style sheet chains them.
  // Each rule is filed under the rarest key (id, class, tag) its ancestors
  // must have, and carries the bits of all such keys: an ancestor filter
  // (a Bloom filter of the keys on the element's path) rejects it in
  // constant time when any is missing, so rules that share every key but
  // one ancestor (".cN p span") cost a few instructions each.
  using TAncestorBits = std::array<uint64_t, 4>;
  struct TFiled {
    const TQmCSSSelector* Sel;
    TAncestorBits Need;
  };
  struct TSelBucket {
    std::vector<const TQmCSSSelector*> Direct;  // no ancestor step (or a sibling step)
    std::unordered_map<UString, std::vector<TFiled>> ByAncestor;
  };
  std::unordered_map<const TQmCSSSelector*, TSelBucket> FSelIndex;
  int FSelIndexed = -1;  // the selector count the index was built for
  bool FRuleIndex = true;
  void IndexSelectors();
  // An element's own keys as an ancestor (its tag, classes and id, as the
  // index's ancestor keys are made), made once: each element below asked
  // them of every ancestor anew.
  std::unordered_map<const TBndHtmlDOMNode*, std::vector<UString>> FAncestorKeys;
  const std::vector<UString>& AncestorKeysOf(const TBndHtmlDOMNode& ANode);
  std::vector<TQmCSSPropValue> FInline;  // the style attribute's declarations of the element styled last
  // The declarations of each style attribute's text, parsed once: a page
  // repeats a few texts over thousands of elements.
  std::unordered_map<UString, std::vector<TQmCSSPropValue>> FInlineParsed;
  size_t FInlineParsedChars = 0;
  std::vector<UString> FDefaultCSS;
  UString FFilename;
  TQMVLogParas* FParas = nullptr;
  UString FCurrText;
  bool FRawMode = false;
  UString FBaseURL;
  UString FCurrURL, FCurrTitle;  // the open link's address and tooltip
  std::vector<TOpenTable> FTables;
  bool FAddParaOnCR = false;
  bool FAbsElement = false;
  bool FNotDispElem = false;
  bool FStrictHtml5 = false;
  bool FAllowAnyPath = false;
  int FListDepth = 0;
  // The list each open ol or ul numbers its items in (null until its first
  // item), so that the items of one list count on together.
  std::vector<TQMVNumberingsList*> FListOfDepth;
  TQMVLogPara* FFreshPara = nullptr;  // the paragraph AddPara made last
  UString FTitle;
  TQMVGetFileEvent FGetFileEvent;
  TQMVReadHtmlOptions FOptions = arhoIgnoreAlignOnLI;
};

// Reads HTML bytes from AStream into AParas of ADoc (null: the body, cleared
// unless AAppend).
void QMVReadHtmlStream(TQMVLogDocEditor& ADoc, TStream& AStream, TQMVLogParas* AParas, bool AAppend);

}  // namespace qmv
