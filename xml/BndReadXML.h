#pragma once
// The system's own XML tokenizer.
//
// Why it is built so: every DOCX part passes through here, so the reader reads
// the whole stream into one buffer, walks it once with a 256-entry character
// class table, and keeps every name, value and text as a slice of that
// buffer; nothing is allocated per element or attribute: the record array,
// the attribute strings and the string Text returns are reused from tag to
// tag, so their storage only grows to the longest value seen. A value or the
// text is decoded (references in place, then UTF-8) only when a callback
// asks for it; plain ASCII, nearly all of a package, is widened in one pass.
// The loops that take the markup apart test no option: XML and HTML mode are
// separate instances of one template. It validates
// nothing and knows no DTD: a DOCTYPE is skipped unread, and only the five
// predefined names and numeric character references are decoded, so decoded
// text is never longer than the bytes it came from. CDATA sections are
// element text.
//
// Input comes from strangers, so the reader bounds what it takes from it:
// a stream larger than MaxStreamSize (1 GB by default), elements nested deeper
// than MaxDepth (256 by default; XML mode, for every consumer that recurses
// over the elements) and more than kBndMaxAttributes attributes in one tag
// raise EQMVError.
//
// Descendants override the callbacks; slices, Tag, Text and Attributes are
// valid only inside the callback that reports them.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "xml/BndXmlAttributeList.h"
#include "xml/BndXmlHash.h"
#include "xml/BndXmlTypes.h"

namespace qmv {

inline constexpr int kBndMaxDepth = 256;                      // default of MaxDepth
inline constexpr int64_t kBndMaxStreamSize = int64_t(1) << 30;  // default of MaxStreamSize
inline constexpr int kBndMaxAttributes = 65535;

class TBndReadXML {
 public:
  TBndReadXML();
  virtual ~TBndReadXML() = default;
  TBndReadXML(const TBndReadXML&) = delete;
  TBndReadXML& operator=(const TBndReadXML&) = delete;

  // Clears the abort flag; descendants also drop what they built.
  virtual void Clear() { FAborted = false; }
  // Stops reading once the running callback returns; later loads return 0
  // until Clear.
  void Abort() { FAborted = true; }

  // Reads the rest of the stream (not owned) as XML and reports it through the
  // callbacks; returns the bytes read. Raises EQMVError on unreadable input.
  virtual int LoadFromStream(TStream& aStream);
  // The same with the looser HTML rules: every "<!" construct is a comment
  // (one opened by "<!--" runs to "-->"), unquoted values and valueless
  // attributes (an empty value) are recorded, "/>" marks an empty element,
  // a '<' that starts no tag is text, the content of script, style,
  // textarea, title and xmp runs to their end tag, and every tag and comment
  // carries the text behind it.
  virtual int LoadFromStreamHtml(TStream& aStream);
  // Reads aBytes as XML as LoadFromStream does, keeping them as its buffer
  // (moved in, never copied: for a part inflated into memory).
  virtual int LoadFromBytes(std::string aBytes);
  // Opens the file read-only and calls LoadFromStream; raises when it cannot
  // be opened.
  int LoadFromFile(const UString& aFilename);

  // True after a load whose input ended inside a tag, comment, CDATA
  // section or declaration, or (XML) with elements still open: a cut-off
  // document, never to be taken for a whole one.
  bool Truncated() const { return FTruncated; }

  // <?...?>: the base class checks that <?xml ...?> declares UTF-8 (or
  // nothing) and raises "Unsupported encoding of xml: ..." otherwise.
  virtual void Declaration();
  virtual void BeginTag() {}
  virtual void EndTag() {}
  virtual void Comment() {}

  // ---- the current tag (valid inside a callback) ----
  UString Tag() const { return FromLatin1(FTag.View()); }
  UString Namespace() const { return FromLatin1(FNamespace.View()); }
  UString QName() const;
  bool CmpTag(UStringView s) const;
  // The qualified name, zero-terminated, in a scratch buffer owned by the
  // reader (valid until the next call).
  const char* QNameP();
  // The first byte of the local name, zero-terminated.
  const char* QNameT();
  bool QNameIsC() const { return !FTag.Empty() && *FTag.pStart == 'c'; }
  bool QNameIsV() const { return !FTag.Empty() && *FTag.pStart == 'v'; }
  uint32_t QNameHashA() const {
    return CalcHashBytes_A(FNamespace.View()) + (FNamespace.Empty() ? 0u : 58u) + CalcHashBytes_A(FTag.View());
  }
  uint32_t QNameHashB() const;
  uint32_t QNameHashC() const;
  uint32_t QNameHashD() const;
  uint32_t NameHashA(UStringView aNS) const;
  void ClearNamespace() { FNamespace.Clear(); FHasNamespace = false; }
  bool HasNamespace() const { return FHasNamespace; }
  // The text after the start tag, decoded (entities when FDecodeEnteties,
  // then UTF-8 when FDecodeUTF8); safe to read more than once. The string is
  // the reader's own, reused from tag to tag: copy it to keep it past the
  // callback.
  const UString& Text();
  // Text, moved out of the reader (a later Text builds it again).
  UString TakeText();
  bool HasText() const { return FHasText; }
  TBndXMLAttributeList& Attributes() { return FAttrList; }
  // Raw lookup in the current tag's records (works inside Declaration too).
  UString FindAttribute(UStringView aAttr) const;
  int Row() const { return FRow; }
  int Col() const { return 0; }
  // The current comment's text, UTF-8 decoded (inside Comment).
  UString CommentText() const { return U8(FComment.View()); }

  bool PreserveSpaces = false;   // descendants keep leading/trailing blanks of text
  bool IncludeNamespace = false; // descendants keep prefixes when matching names
  bool HtmlRawMode = false;      // HTML mode keeps leading line breaks of text
  // XML mode: end tags carry the text behind them too, for documents whose
  // elements mix text and children (OpenDocument paragraphs).
  bool EndTagText = false;
  // Deepest element nesting accepted ("XML error: elements nested deeper
  // than %d (row %d)"); every element counts, an empty one too.
  int MaxDepth = kBndMaxDepth;
  // Largest stream read into memory ("XML error: document larger than %d
  // bytes"); values above 2 GB - 2 act as that.
  int64_t MaxStreamSize = kBndMaxStreamSize;

  // Inside BeginTag and EndTag of an empty-element tag (<x/>), whose Text is
  // what follows it: text of the element around it.
  bool EmptyElementTag() const { return FEmptyTag; }
  // HTML, inside BeginTag: the element holds raw text (script, style,
  // textarea, title, xmp), and Text is all of it, up to its end tag.
  bool RawTextElement() const { return FRawText; }

 protected:
  // Set inside BeginTag of an element with content: the content is passed
  // over unread, up to the element's end tag, which ends it as usual.
  bool FSkipContent = false;
  // Slice routines for descendants.
  static UString GetAsString(const TBndXMLString& s) { return FromLatin1(s.View()); }
  // Decodes in place as Text does and narrows the slice to the decoded bytes.
  UString GetAsStringUTF8(TBndXMLString& s) const;
  static void MakeLowercase(TBndXMLString& s);
  // The text's bytes, decoded in place as Text decodes them (UTF-8 left to
  // the caller); valid as long as the buffer is.
  std::string_view TextBytes() {
    if (!FHasText) return {};
    if (!FTextDecoded && !FTextPlain) DecodeTextBytes();
    return FText.View();
  }
  // The current tag's attributes as written: names and values undecoded,
  // for a descendant that decodes them by rules of its own (HTML). Valid
  // inside BeginTag before Attributes() is used.
  int RawAttributeCount() const { return FAttrCount; }
  const TBndXmlAttribute& RawAttribute(int i) const { return FAttributes[static_cast<size_t>(i)]; }
  // Attribute I of the current tag (below Attributes().Count()), references
  // decoded in place; the slice may be narrowed further in place.
  TBndXMLString& DecodedValue(int i) {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(FAttrCount)) AttributeOutOfRange();
    TBndXmlAttribute& a = FAttributes[static_cast<size_t>(i)];
    a.DecodeValue();  // nothing to do for a value without '&', nearly every one
    return a.Value;
  }

  TBndXMLString FTag;
  TBndXMLString FNamespace;
  TBndXMLString FText;
  TBndXMLString FComment;
  bool FHasNamespace = false;
  bool FHasText = false;
  bool FDecodeEnteties = true;
  bool FDecodeUTF8 = true;
  bool FAborted = false;
  bool FTruncated = false;
  // Keeps the buffer of a load in FBuffer after it (and after an exception):
  // for a descendant whose results point into it. Otherwise it goes at the
  // end of the load.
  bool FKeepBuffer = false;
  std::unique_ptr<char[]> FBuffer;
  std::string FBytes;  // the buffer of LoadFromBytes
  // Frees the buffer of the last load, either kind.
  void FreeBuffer();

 private:
  template <bool Html>
  int Load(TStream& aStream);
  // Starts a load of aSize bytes (from aStream, or none): false when there
  // is nothing to read; raises when aSize is past the limit.
  bool BeginLoad(TStream* aStream, int64_t aSize);
  // Frees the buffer at the end of a load unless FKeepBuffer.
  struct TRelease {
    TBndReadXML& r;
    ~TRelease();
  };
  template <bool Html>
  int Parse(char* buf, int64_t n);
  template <bool Html>
  void Tokenize(char* p, char* end);
  template <bool Html>
  char* TokenizeFrom(char* p, char* end);
  // Counts the line feeds up to AUpTo into FRow.
  void SyncRow(const char* aUpTo) {
    if (FNextLF < aUpTo) CountRows(aUpTo);
  }
  void CountRows(const char* aUpTo);
  void DecodeTextBytes();
  [[noreturn]] static void AttributeOutOfRange();
  [[gnu::noinline]] void GrowRecords();
  std::string_view QNameBytes() const;

  TStream* FStream = nullptr;
  TBndXmlAttributeArray FAttributes;
  int FAttrCount = 0;
  int FRow = 0;
  // The first line feed not yet counted in FRow, or FRowsSearched when the
  // bytes searched for one hold none.
  const char* FNextLF = nullptr;
  const char* FRowsSearched = nullptr;  // end of the bytes searched for line feeds
  const char* FEnd = nullptr;     // of the buffer
  int FDepth = 0;
  bool FTextDecoded = false;
  bool FTextPlain = false;  // the text holds no '&' and no CDATA section: decoding changes nothing
  bool FEmptyTag = false;
  bool FRawText = false;
  UString FTextStr;           // Text's result; reuses its capacity
  mutable std::string FBuf;  // QNameP's scratch; reuses its capacity
  char FFirst[2] = {};       // QNameT's
  TBndXMLAttributeList FAttrList;
};

}  // namespace qmv
