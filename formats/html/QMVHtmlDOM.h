#pragma once
// The HTML tree the reader walks: elements with lower-cased names, tag ids
// of the vocabulary, attributes (character references decoded), the text
// before an element's first child as its Content and every later text as a
// text node in document order, so mixed content keeps its order.
//
// Design:
// - The page is cut up by the XML reader's HTML mode and the tree built from
//   its events, over the page as UTF-8 (other character sets are decoded
//   first). The character set comes first from a byte-order mark, then from
//   <meta charset> or a content-type declaration in the first 1024 bytes,
//   then UTF-8 when the bytes are UTF-8, else Windows-1252.
// - The tree follows the HTML rules that matter for documents: void elements
//   take no children; script, style, textarea and title hold raw text; a
//   block start tag closes an open p, a heading closes the heading that is
//   open, li, dt, dd, option, tr, td, th and table sections close their open
//   siblings; an end tag closes the nearest open element of its name and is
//   ignored when none is open.
// - Style elements are parsed into the style sheet given to the constructor
//   as the tree is built, wherever they stand.
// - Hostile pages are bounded: nesting deeper than QMVHtmlMaxDepth raises
//   "HTML error: elements nested deeper than %d", a tag keeps at most
//   QMVHtmlMaxAttributes attributes, and the page is at most QMVHtmlMaxBytes.
//   Text is kept as slices until it is stored, and nodes are freed without
//   recursion.

#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/html/QMVHtmlVocab.h"
#include "formats/html/QmCSSParser.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "xml/BndSimpleDOM.h"

namespace qmv {

inline constexpr int QMVHtmlMaxDepth = 256;
inline constexpr int QMVHtmlMaxAttributes = 256;

class TBndHtmlDOMNode : public TBndDOMNode {
 public:
  explicit TBndHtmlDOMNode(TBndDOMNode* AParent) : TBndDOMNode(AParent) {}
  std::unique_ptr<TBndDOMNode> CreateNode(TBndDOMNode* AParent) override;

  // The tag id; QMVHTagNone for a name outside the vocabulary, qmtTEXT for text.
  uint8_t HtmlTag() const { return FHtmlTag; }
  bool IsText() const { return FHtmlTag == qmtTEXT; }
  // Element children made so far; this node's position among its parent's
  // element children (-1 for text nodes).
  int ECount() const { return FECount; }
  int Index() const { return FIndex; }

  // A new element child (Index and ECount kept) and a new text child.
  TBndHtmlDOMNode* AddElement(const UString& AName);
  TBndHtmlDOMNode* AddTextChild(const UString& AText);

  TBndHtmlDOMNode* Parent() const { return static_cast<TBndHtmlDOMNode*>(TBndDOMNode::Parent()); }
  TBndHtmlDOMNode* GetItems(int AIndex) const { return static_cast<TBndHtmlDOMNode*>(Items(AIndex)); }
  // The base node's siblings, text nodes included, as the HTML nodes they are.
  TBndHtmlDOMNode* NextSibling() const { return static_cast<TBndHtmlDOMNode*>(TBndDOMNode::NextSibling()); }
  TBndHtmlDOMNode* PrevSibling() const { return static_cast<TBndHtmlDOMNode*>(TBndDOMNode::PrevSibling()); }
  TBndHtmlDOMNode* FirstChild() const { return Count() > 0 ? GetItems(0) : nullptr; }
  // The element child whose Index is AN, or null.
  TBndHtmlDOMNode* GetNthChild(int AN) const;
  // The nearest ancestor with the tag (names compared for tags outside the
  // vocabulary), with a class word equal to AName (ASCII case ignored), or
  // with the id AId.
  TBndHtmlDOMNode* FindParent(uint8_t ATag, UStringView AName = {}) const;
  TBndHtmlDOMNode* FindParentWithClass(UStringView AName) const;
  TBndHtmlDOMNode* FindParentWithId(UStringView AId) const;
  bool HasClass(UStringView AName) const;
  bool IsTag(uint8_t ATag, UStringView AName) const;
  // The nearest earlier sibling that is an element, or null.
  TBndHtmlDOMNode* PrevSiblingNotText() const;
  bool ContentIsWhitespaceOrCRLF() const;

 private:
  friend class TQMVHtmlDOM;
  uint8_t FHtmlTag = QMVHTagNone;
  int FECount = 0;
  int FIndex = -1;
};

class TQMVHtmlDOM {
 public:
  // ACSS (not owned) receives the page's style elements; may be null.
  explicit TQMVHtmlDOM(TQmCSS* ACSS);
  ~TQMVHtmlDOM();
  TQMVHtmlDOM(const TQMVHtmlDOM&) = delete;
  TQMVHtmlDOM& operator=(const TQMVHtmlDOM&) = delete;

  // Builds the tree from the rest of the stream / from bytes. ACodePage 0
  // detects the character set; any other forces it.
  void LoadFromStreamHtml(TStream& AStream, int32_t ACodePage = 0);
  void LoadFromBytes(std::string_view ABytes, int32_t ACodePage = 0);
  // Builds the tree from text (no character-set detection).
  void LoadFromText(UStringView AText);

  TBndHtmlDOMNode* Root() const { return FRoot.get(); }
  // A path of element names from the root ("html/body"), or null.
  TBndHtmlDOMNode* Find(UStringView APath) const {
    return static_cast<TBndHtmlDOMNode*>(FRoot->Find(APath, false));
  }
  // The first element of that name anywhere (document order), or null.
  TBndHtmlDOMNode* FindFirst(uint8_t ATag) const;
  const UString& Doctype() const { return FDoctype; }
  // The code page the page was decoded with.
  int32_t CodePage() const { return FCodePage; }

 private:
  void DoSTYLE(UStringView AText);
  void LoadFromUtf8(std::string AUtf8);
  TQmCSS* FCSS;
  std::unique_ptr<TBndHtmlDOMNode> FRoot;
  UString FDoctype;
  int32_t FCodePage = 65001;
};

// Character references of a text decoded: numeric ones ("&#233;",
// "&#x1F600;", whole code points; 0x80 to 0x9F as Windows-1252 does, invalid
// ones U+FFFD) and every named one of HTML, also the legacy names written
// without ';' (in attributes only when no letter, digit or '=' follows).
// An unknown reference stays as written and decoding goes on after it.
UString QMVHtmlDecodeEntities(UStringView AText, bool AInAttribute = false);

// A tree as text, one node a line, for tests: "tag [attr=value ...]
// 'content'", text nodes as "#text 'text'", two blanks per level.
UString QMVHtmlDumpTree(const TBndHtmlDOMNode& ANode);

}  // namespace qmv
