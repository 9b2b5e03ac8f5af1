#include "xml/BndReadXML.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "platform/text/QMVUtf8Assign.h"
#include "xml/BndXmlHash.h"
#include "xml/BndXmlScan.h"

namespace qmv {
namespace {

// Character classes of the tokenizer (one table lookup per byte).
enum : uint8_t {
  ccSpace = 1,      // TAB LF CR blank: white space (XML: S ::= (#x20 | #x9 | #xD | #xA)+)
  ccNameEnd = 2,    // white space or '>': ends an element name
  ccAttr = 4,       // bytes the XML attribute walk must look at
  ccHtmlSep = 8,    // TAB blank CR LF: separate HTML attributes
  ccHtmlName = 16,  // TAB blank CR LF '=' '>': end an HTML attribute name
  ccHtmlValue = 32, // TAB blank CR LF '>': end an unquoted HTML value
  ccNameMark = 64,  // ':' '/': remembered while reading an element name
  ccQuote = 128     // '"' '\'' '&' NUL: may end an XML attribute value (an '&' is noted)
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  for (int c : {9, 10, 13, 32}) t[c] |= ccSpace | ccNameEnd | ccAttr;
  t['>'] |= ccNameEnd | ccAttr | ccHtmlName | ccHtmlValue;
  t[0] |= ccNameEnd | ccAttr | ccQuote;  // the NUL behind the buffer stops the scans
  t['"'] |= ccQuote;
  t['\''] |= ccQuote;
  t['&'] |= ccQuote;
  for (int c : {'=', '/', '?', '"', '\''}) t[c] |= ccAttr;
  for (int c : {9, 10, 13, 32}) t[c] |= ccHtmlSep | ccHtmlName | ccHtmlValue;
  t['='] |= ccHtmlName;
  t[':'] |= ccNameMark;
  t['/'] |= ccNameMark;
  return t;
}
constexpr std::array<uint8_t, 256> kClass = MakeClasses();

inline uint8_t Cls(char c) { return kClass[static_cast<unsigned char>(c)]; }

// P stands on a '<'.
inline bool IsCData(const char* p, const char* e) { return e - p >= 9 && p[1] == '!' && memcmp(p, "<![CDATA[", 9) == 0; }

// Finds the byte sequence Pat in [p, e); null when absent.
char* Search(char* p, char* e, std::string_view pat) {
  if (e - p < static_cast<ptrdiff_t>(pat.size())) return nullptr;
  auto it = std::search(p, e, pat.begin(), pat.end());
  return it == e ? nullptr : it;
}

// The bytes the walk over a tag's attribute area stops at.
constexpr std::array<bool, 256> kSkipStop = [] {
  std::array<bool, 256> t{};
  for (const char c : {'>', '"', '\'', '/', '?', '\0'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// The content of an element passed over unread, from P (behind its start
// tag) up to behind its end tag; null when the document ends first. Markup
// is taken as the tokenizer takes it, so the same end tag ends the element
// as in a full reading: comments to "-->", CDATA to "]]>", declarations to
// their '>' past brackets and quoted literals; a tag's name runs to white
// space or '>', quoted values hold any markup, a '/' anywhere else in a
// start tag makes it empty and a '?' any tag a declaration.

char* SkipContent(char* p, char* e) {
  int depth = 1;
  while (p < e) {
    char* const lt = static_cast<char*>(memchr(p, '<', static_cast<size_t>(e - p)));
    if (!lt || e - lt < 2) return nullptr;
    char* q;
    if (lt[1] == '!') {
      if (e - lt > 3 && lt[3] == '-') {
        q = Search(lt + 4, e, "-->");
        if (!q) return nullptr;
        p = q + 3;
      } else if (IsCData(lt, e)) {
        q = Search(lt + 9, e, "]]>");
        if (!q) return nullptr;
        p = q + 3;
      } else {
        int brackets = 0;
        for (q = lt + 2; q < e; ++q) {
          if (*q == '"' || *q == '\'') {
            q = static_cast<char*>(memchr(q + 1, *q, static_cast<size_t>(e - q - 1)));
            if (!q) return nullptr;
          } else if (*q == '[') {
            ++brackets;
          } else if (*q == ']') {
            if (brackets > 0) --brackets;
          } else if (*q == '>' && brackets == 0) {
            break;
          }
        }
        if (q >= e) return nullptr;
        p = q + 1;
      }
      continue;
    }
    const bool endTag = lt[1] == '/';
    q = lt + (endTag ? 2 : 1);
    while (Cls(*q) & ccSpace) ++q;
    bool pi = *q == '?';  // a declaration, wherever a '?' stands: it nests nothing
    bool slash = false;
    // The name (a NUL inside it is an ordinary byte; the one at E ends it).
    for (;; ++q) {
      while (!(Cls(*q) & (ccNameEnd | ccNameMark))) ++q;
      if (*q == '/') slash = true;
      else if (*q != ':' && (*q != 0 || q >= e)) break;
    }
    // The attribute area.
    for (;; ++q) {
      while (!kSkipStop[static_cast<unsigned char>(*q)]) ++q;
      if (*q == '>') break;
      if (q >= e) return nullptr;
      if (*q == '"' || *q == '\'') {
        q = static_cast<char*>(memchr(q + 1, *q, static_cast<size_t>(e - q - 1)));
        if (!q) return nullptr;
      } else if (*q == '/') {
        slash = true;
      } else if (*q == '?') {
        pi = true;
      }
    }
    if (pi) {
    } else if (endTag) {
      if (--depth == 0) return q + 1;
    } else if (!slash) {
      ++depth;
    }
    p = q + 1;
  }
  return nullptr;
}

// HTML: a '<' starts markup only before a letter, '!', '?' or "/" and a
// letter; any other is text ("a < b", "<3"). The NUL behind the buffer
// stops the look-ahead.
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool HtmlMarkupAt(const char* q) {
  return IsAsciiLetter(q[1]) || q[1] == '!' || q[1] == '?' || (q[1] == '/' && IsAsciiLetter(q[2]));
}
// The first '<' in [p, e) that starts markup, or null.
char* HtmlMarkup(char* p, char* e) {
  while (p < e) {
    char* q = static_cast<char*>(memchr(p, '<', static_cast<size_t>(e - p)));
    if (!q || HtmlMarkupAt(q)) return q;
    p = q + 1;
  }
  return nullptr;
}
// The elements whose content is text up to their own end tag (any case).
bool HtmlRawTextName(std::string_view n) {
  static constexpr std::string_view kRaw[] = {"script", "style", "textarea", "title", "xmp"};
  for (std::string_view r : kRaw)
    if (n.size() == r.size() &&
        std::equal(n.begin(), n.end(), r.begin(), [](char a, char b) { return (a | 0x20) == b; }))
      return true;
  return false;
}
// The first "</NAME" (any case) in [p, e), or E.
char* HtmlRawTextEnd(char* p, char* e, std::string_view name) {
  for (char* q = p; (q = Search(q, e, "</")) != nullptr; q += 2)
    if (static_cast<size_t>(e - q - 2) >= name.size() &&
        std::equal(name.begin(), name.end(), q + 2, [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
      return q;
  return e;
}

// The load returns the byte count as a 32-bit integer.
constexpr int64_t kMaxDocumentBytes = 0x7FFFFFFE;

}  // namespace

// Room for the attributes of nearly every tag; a reader is made for every
// small part, so a full step of records up front would cost more than the part.
TBndReadXML::TBndReadXML() { FAttributes.resize(16); }

int TBndReadXML::LoadFromStream(TStream& aStream) { return Load<false>(aStream); }
int TBndReadXML::LoadFromStreamHtml(TStream& aStream) { return Load<true>(aStream); }

int TBndReadXML::LoadFromFile(const UString& aFilename) {
  TFileStream f(ToUtf8(aFilename), TFileMode::fmOpenRead);
  return LoadFromStream(f);
}

template <bool Html>
int TBndReadXML::Load(TStream& aStream) {
  const int64_t size = std::max<int64_t>(0, aStream.Size() - aStream.Position());
  if (!BeginLoad(&aStream, size)) return 0;
  // The whole rest of the stream in one buffer. Streams may return short
  // counts (inflating readers do), so read until full or at the end.
  FBuffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size) + 1);
  TRelease release{*this};
  char* const buf = FBuffer.get();
  int64_t n = 0;
  while (n < size) {
    const int64_t r = aStream.Read(buf + n, size - n);
    if (r <= 0) break;
    n += r;
  }
  if (n < 3) return 0;
  // The stream promised more than it had: the document is cut off.
  if (n < size) throw EQMVError("Unexcpected end of file in XML");
  return Parse<Html>(buf, n);
}

int TBndReadXML::LoadFromBytes(std::string aBytes) {
  const int64_t size = static_cast<int64_t>(aBytes.size());
  if (!BeginLoad(nullptr, size)) return 0;
  // The bytes are the buffer: a part inflated in memory is never copied
  // (its string already ends in the NUL the scans stop at).
  FBytes = std::move(aBytes);
  TRelease release{*this};
  return Parse<false>(FBytes.data(), size);
}

bool TBndReadXML::BeginLoad(TStream* aStream, int64_t aSize) {
  FStream = aStream;
  FRow = 0;
  FDepth = 0;
  FTruncated = false;  // also for the early returns
  if (FAborted) return false;
  const int64_t limit = std::clamp<int64_t>(MaxStreamSize, 0, kMaxDocumentBytes);
  if (aSize > limit) throw EQMVError(ekLimit, Format(u"XML error: document larger than %d bytes", {limit}));
  return aSize >= 3;
}

void TBndReadXML::FreeBuffer() {
  FBuffer.reset();
  std::string().swap(FBytes);
}

TBndReadXML::TRelease::~TRelease() {
  if (!r.FKeepBuffer) r.FreeBuffer();
}

template <bool Html>
int TBndReadXML::Parse(char* buf, int64_t n) {
  if constexpr (!Html) {
    // UTF-16 (a byte-order mark, or '<' as a 16-bit unit) would read as names
    // full of zero bytes: refused as the encoding it is.
    const unsigned char b0 = static_cast<unsigned char>(buf[0]), b1 = static_cast<unsigned char>(buf[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || (b0 == '<' && b1 == 0) || (b0 == 0 && b1 == '<'))
      throw EQMVError(u"Unsupported encoding of xml: \"UTF-16\". Must be utf-8");
  }
  buf[static_cast<size_t>(n)] = 0;  // stops the scans (see TokenizeFrom)
  Tokenize<Html>(buf, buf + n);
  // Elements still open at the end: the document was cut off.
  if (!Html && FDepth > 0 && !FAborted) FTruncated = true;
  FTag.Clear(), FNamespace.Clear(), FText.Clear(), FComment.Clear();
  FHasText = false;
  FAttrList.Clear();
  FAttrCount = 0;
  return static_cast<int>(n);
}

void TBndReadXML::AttributeOutOfRange() { throw std::out_of_range("attribute index out of range"); }

void TBndReadXML::GrowRecords() {
  if (FAttrCount >= kBndMaxAttributes)
    throw EQMVError(ekLimit, Format(u"XML error: more than %d attributes in one tag (row %d)", {kBndMaxAttributes, FRow}));
  const size_t n = FAttributes.size();
  FAttributes.resize(n < kBndAttributeStep ? kBndAttributeStep : n + kBndAttributeStep);
}

// Line feeds are looked for a window at a time just ahead of the walk: a
// document of one long line (as packages write them) would otherwise be
// read to its end for the next line feed. Every window is searched before
// anything in it was decoded in place (the callbacks decode only what lies
// before the position synced), so they are line feeds of the document as
// written.
constexpr ptrdiff_t kRowWindow = 32 << 10;

void TBndReadXML::CountRows(const char* aUpTo) {
  while (FNextLF < aUpTo) {
    const char* from = FNextLF;
    if (FNextLF < FRowsSearched) ++FRow, ++from;  // a line feed (else the window ended without one)
    const char* const limit = FEnd - from > kRowWindow ? from + kRowWindow : FEnd;
    const void* lf = memchr(from, '\n', static_cast<size_t>(limit - from));
    FNextLF = lf ? static_cast<const char*>(lf) : limit;
    FRowsSearched = limit;
  }
}

template <bool Html>
void TBndReadXML::Tokenize(char* p, char* const end) {
  // Every way out but the two quiet ends (white space after the last tag, or
  // fewer than three bytes of it) leaves a construct cut off by the end.
  FTruncated = true;
  FEnd = end;
  FNextLF = FRowsSearched = p;
  p = TokenizeFrom<Html>(p, end);
  SyncRow(std::min(p, end));
}

// The buffer ends in a NUL byte (at END), so the loops over names and the
// attribute area stop there without testing the bound on every byte; a NUL
// inside the document is an ordinary byte to them. Line feeds are counted
// up to each tag's end (SyncRow) just before its callbacks, which see that
// row. Returns where the walk stopped.
template <bool Html>
char* TBndReadXML::TokenizeFrom(char* p, char* const end) {
  // The records of the current tag: count, array and room are kept here
  // while its attributes are walked (stores into the records could alias
  // the members), and FAttrCount is set behind them.
  int count = 0;
  TBndXmlAttribute* recs = nullptr;
  int room = 0;
  // One record (AT: where the attribute stands, for the row of an error).
  // AAmp: the value holds an '&', so it may hold references; a value
  // without one is decoded as it stands. Decoded and built on first use
  // once the attribute list takes them.
  auto addRecord = [&](const char* at, char* nameStart, char* nameEnd, char* valueStart, char* valueEnd, bool aAmp) {
    if (count >= room) [[unlikely]] {
      FAttrCount = count;
      SyncRow(at);
      GrowRecords();  // raises at the limit
      recs = FAttributes.data();
      room = static_cast<int>(std::min<size_t>(FAttributes.size(), kBndMaxAttributes));
    }
    TBndXmlAttribute& a = recs[count++];
    a.Attribute = {nameStart, nameEnd};
    a.Value = {valueStart, valueEnd};
    a.Flag = 0;
    a.Pending = static_cast<uint8_t>((aAmp ? TBndXmlAttribute::pendValue : 0) | TBndXmlAttribute::pendName |
                                     TBndXmlAttribute::pendString);
  };
  // HTML: the text from FROM up to the next markup, or for a raw-text
  // element (RAW its name) up to its end tag, becomes the current text;
  // returns where it ends.
  auto htmlText = [this, end](char* from, const std::string_view* raw) {
    char* te = raw ? HtmlRawTextEnd(from, end, *raw) : HtmlMarkup(from, end);
    if (!te) te = end;
    char* ts = from;
    if (!HtmlRawMode)
      while (ts < te && (*ts == '\r' || *ts == '\n')) ++ts;
    FHasText = ts < te;
    FTextDecoded = false;
    FTextPlain = false;
    if (FHasText) FText = {ts, te - 1};
    else FText.Clear();
    return te;
  };
  while (end - p >= 3 && !FAborted) {
    // 1. Up to the next '<' (text after end tags and comments is skipped);
    // usually the cursor stands on it already.
    char* lt;
    if constexpr (Html) lt = *p == '<' && HtmlMarkupAt(p) ? p : HtmlMarkup(p, end);
    else lt = *p == '<' ? p : static_cast<char*>(memchr(p, '<', static_cast<size_t>(end - p)));
    if (!lt || lt == end - 1) [[unlikely]] {
      // White space after the last tag ends the document quietly.
      const char* q = lt ? lt : end;
      bool blank = std::all_of(static_cast<const char*>(p), q, [](char c) { return (Cls(c) & ccSpace) != 0; });
      if (blank && !lt) {
        FTruncated = false;
        return p;
      }
      SyncRow(p);
      throw EQMVError("Syntax error in XML: can not find \"<\"");
    }
    p = lt + 1;
    // Checked for every tag: a callback may have added records through the
    // attribute list, which grows the array (a room taken before it grew
    // only makes the walk ask for more sooner).
    count = 0;
    if (FAttributes.data() != recs) [[unlikely]] {
      recs = FAttributes.data();
      room = static_cast<int>(std::min<size_t>(FAttributes.size(), kBndMaxAttributes));
    }
    FAttrCount = 0;
    bool endTag = false;

    // 3. Markup declarations: comments, DOCTYPE, CDATA.
    if (*p == '!') [[unlikely]] {
      if constexpr (Html) {
        // A comment runs to "-->" (a '>' inside it is text of it); any other
        // "<!" construct to the first '>'. The text behind it is the
        // comment's, as behind a tag: text is never skipped in HTML.
        char* ts;
        char* gt;
        if (end - lt >= 4 && lt[2] == '-' && lt[3] == '-') {
          ts = lt + 4;
          char* close = Search(ts, end, "-->");
          gt = close ? close + 2 : nullptr;
        } else {
          ts = lt + 2;
          gt = ts < end ? static_cast<char*>(memchr(ts, '>', static_cast<size_t>(end - ts))) : nullptr;
        }
        if (!gt) return lt;
        char* te = gt - 1;
        while (te >= ts && *te == '-') --te;
        FComment = {ts, te};
        p = htmlText(gt + 1, nullptr);
        SyncRow(p);
        Comment();
      } else {
        if (end - lt > 3 && lt[3] == '-') {
          char* ts = lt + 4;
          char* close = Search(ts, end, "-->");
          if (!close) return lt;  // unterminated comment: dropped
          FComment = {ts, close - 1};
          SyncRow(close);
          Comment();
          p = close + 3;
        } else if (IsCData(lt, end)) {
          // Where no start tag takes it as text: skipped to its own end.
          char* close = Search(lt + 9, end, "]]>");
          if (!close) return lt;
          p = close + 3;
        } else {
          // <!DOCTYPE ...> and the like: up to the matching '>', past any
          // internal subset in brackets and quoted literals. Nothing in it is
          // read: no DTD, no entity definitions.
          int brackets = 0;
          char* q = lt + 2;
          for (; q < end; ++q) {
            const char c = *q;
            if (c == '"' || c == '\'') {
              char* cq = static_cast<char*>(memchr(q + 1, c, static_cast<size_t>(end - q - 1)));
              if (!cq) return lt;
              q = cq;
            } else if (c == '[') {
              ++brackets;
            } else if (c == ']') {
              if (brackets > 0) --brackets;
            } else if (c == '>' && brackets == 0) {
              break;
            }
          }
          if (q >= end) return lt;
          p = q + 1;
        }
      }
      continue;
    }
    if (*p == '/') endTag = true, ++p;

    // 4. Name: up to white space or '>'.
    while (Cls(*p) & ccSpace) ++p;
    char* const nameStart = p;
    char* colon = nullptr;
    bool slash = false;
    // Name ::= NameStartChar (NameChar)*; here: every byte up to S or '>'.
    while (true) {
      while (!(Cls(*p) & (ccNameEnd | ccNameMark))) ++p;
      const char c = *p;
      if (c == ':') colon = p;
      else if (c == '/') slash = true;
      else if (c != 0 || p >= end) break;
      ++p;
    }
    if (p >= end) [[unlikely]] return p;  // the tag is cut off: dropped
    char* nameEnd = p - 1;
    if (slash && nameEnd >= nameStart && *nameEnd == '/') --nameEnd;
    if (colon && colon > nameEnd) colon = nullptr;
    // An empty name starts at the byte that ended it, never a '?'.
    bool pi = *nameStart == '?';

    // 5. Attribute area up to '>'.
    if constexpr (!Html) {
      while (Cls(*p) & ccSpace) ++p;
      char* attrStart = p;
      char* eq = nullptr;
      // Attribute names are most of these bytes: four at a time.
      auto plain = [](char* q) {
        while (!(Cls(q[0]) & ccAttr)) {
          if (Cls(q[1]) & ccAttr) return q + 1;
          if (Cls(q[2]) & ccAttr) return q + 2;
          if (Cls(q[3]) & ccAttr) return q + 3;
          q += 4;
        }
        return q;
      };
      // A tag without attributes (most end tags, many start tags) stops at once.
      while (*p != '>') {
        // The usual shape first, name="value" and then a blank, "/>" or
        // ">", on tests whose outcome the processor learns; the general walk
        // below branches on every byte it stops at, which mispredicts.
        // Both take the same bytes the same way.
        if (!eq) {
          char* const q = plain(p);
          // Behind an '=' there is at least the NUL at the end.
          const char quote = *q == '=' ? q[1] : 0;
          if (quote == '"' || quote == '\'') {
            char* const v = q + 2;
            char* r = v;
            bool amp = false;
            while (true) {
              while (!(Cls(*r) & ccQuote)) ++r;
              if (*r == quote || r >= end) break;
              amp |= *r == '&';
              ++r;
            }
            if (r >= end) [[unlikely]] return q + 1;  // unterminated value: the tag is dropped
            addRecord(q + 1, attrStart, q - 1, v, r - 1, amp);
            p = r + 1;
            attrStart = p;
            if (Cls(*p) & ccSpace) {
              attrStart = ++p;
              continue;
            }
            if (*p == '>') break;
            if (*p == '/' && p[1] == '>') {
              slash = true, ++p;
              break;
            }
            continue;
          }
          p = q;
        }
        p = plain(p);
        const char c = *p;
        if (Cls(c) & ccSpace) {
          attrStart = ++p;
        } else if (c == '=') {
          eq = p++;
        } else if (c == '/') {
          slash = true, ++p;
        } else if (c == '?') {
          pi = true, ++p;
        } else if (c == '"' || c == '\'') {
          // AttValue ::= '"' [^<&"]* '"' | "'" [^<&']* "'" (not checked: '<'
          // and '&' are taken as they come).
          // Values are short: a table scan beats a library search.
          char* q = p + 1;
          bool amp = false;
          while (true) {
            while (!(Cls(*q) & ccQuote)) ++q;
            if (*q == c || q >= end) break;
            amp |= *q == '&';
            ++q;
          }
          if (q >= end) return p;  // unterminated value: the tag is dropped
          if (eq) {
            addRecord(p, attrStart, eq - 1, p + 1, q - 1, amp);
            eq = nullptr;
          }
          p = q + 1;
          attrStart = p;
        } else if (c == '>') {
          break;
        } else if (p >= end) {  // the NUL at the end
          return p;
        } else {  // a NUL inside the tag
          ++p;
        }
      }
    } else {
      while (true) {
        while (p < end && (Cls(*p) & ccHtmlSep)) ++p;
        if (p >= end) return p;
        if (*p == '>') break;
        // "/>" ends an empty element, wherever it stands; a lone '/' only
        // separates.
        if (*p == '/') {
          if (p[1] == '>') {
            slash = true, ++p;
            break;
          }
          ++p;
          continue;
        }
        char* ns = p;
        while (p < end && !(Cls(*p) & ccHtmlName) && !(*p == '/' && p[1] == '>')) ++p;
        char* ne = p - 1;
        while (p < end && (Cls(*p) & ccHtmlSep)) ++p;
        if (p >= end) return p;
        // A name without '=' (<td nowrap>) is recorded with an empty value;
        // the next name, '/' or '>' follows.
        if (*p != '=') {
          addRecord(p, ns, ne, ne + 1, ne, true);
          continue;
        }
        ++p;
        while (p < end && (Cls(*p) & ccHtmlSep)) ++p;
        if (p >= end) return p;
        if (*p == '"' || *p == '\'') {
          char* q = static_cast<char*>(memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
          if (!q) return p;
          addRecord(p, ns, ne, p + 1, q - 1, true);
          p = q + 1;
        } else {
          char* vs = p;
          while (p < end && !(Cls(*p) & ccHtmlValue)) ++p;
          if (p >= end) return p;
          addRecord(p, ns, ne, vs, p - 1, true);
        }
      }
    }
    FAttrCount = count;
    if (p >= end) [[unlikely]] return p;  // no '>': dropped
    char* const gt = p;

    // 6. Text up to the next '<'; in XML mode only start tags carry it,
    // unless EndTagText asks for the text behind end tags too.
    FHasText = false;
    FTextPlain = false;
    FTextDecoded = false;
    char* next = gt + 1;
    if constexpr (Html) {
      // The content of a raw-text element (script, style, textarea, title)
      // runs to its own end tag, '<' and all.
      const std::string_view name(nameStart, static_cast<size_t>(nameEnd + 1 - nameStart));
      FRawText = !endTag && !slash && HtmlRawTextName(name);
      next = htmlText(next, FRawText ? &name : nullptr);
    } else if ((!endTag || EndTagText) && next < end && (*next != '<' || IsCData(next, end))) {
      char* ts = next;
      char* te = ts;
      bool amp;
      char* lt2 = BndTextEnd(te, end, amp);
      // Nearly all text: no reference, no CDATA section, nothing to decode.
      FTextPlain = !amp && !(lt2 && IsCData(lt2, end));
      while (true) {
        te = lt2 ? lt2 : end;
        // XML text runs on through CDATA sections (their '<' and '>' are
        // content); Text strips their markers.
        if (!lt2 || !IsCData(lt2, end)) break;
        const size_t k = std::string_view(lt2 + 9, static_cast<size_t>(end - lt2 - 9)).find("]]>");
        if (k == std::string_view::npos) {
          te = end;
          break;
        }
        te = lt2 + 9 + k + 3;
        lt2 = static_cast<char*>(memchr(te, '<', static_cast<size_t>(end - te)));
      }
      next = te;
      if (ts < te) {
        FText = {ts, te - 1};
        FHasText = true;
      }
    }
    if (!FHasText) FText.Clear();

    // 7. Prefix and local name.
    char* local = nameStart;
    if (pi) [[unlikely]] {
      ++local;  // the '?'
      if (nameEnd >= local && *nameEnd == '?') --nameEnd;
      if (colon && colon < local) colon = nullptr;
    }
    if (colon) {
      FNamespace = {local, colon - 1};
      FHasNamespace = true;
      local = colon + 1;
    } else {
      FNamespace.Clear();
      FHasNamespace = false;
    }
    FTag = {local, nameEnd};

    // 8. Callbacks, which see the rows up to behind the text.
    SyncRow(next);
    if (pi) [[unlikely]] {
      // The attribute list does not take these records, so FindAttribute
      // sees the values as written.
      for (int i = 0; i < FAttrCount; ++i) FAttributes[static_cast<size_t>(i)].Pending = 0;
      Declaration();
    } else if (endTag) {
      if (FDepth > 0) --FDepth;
      FEmptyTag = false;
      EndTag();
    } else {
      FAttrList.TakeRecords(FAttributes, FAttrCount);
      if constexpr (!Html) {
        if (FDepth >= MaxDepth) [[unlikely]]
          throw EQMVError(ekLimit, Format(u"XML error: elements nested deeper than %d (row %d)", {MaxDepth, FRow}));
        if (!slash) ++FDepth;
      }
      FEmptyTag = slash;
      BeginTag();
      if (slash && !FAborted) EndTag();
      if constexpr (!Html) {
        if (FSkipContent && !slash && !FAborted) [[unlikely]] {
          FSkipContent = false;
          char* const after = SkipContent(next, end);
          if (!after) return end;  // cut off inside it: the element stays open, the part is truncated
          --FDepth;
          FHasText = false;
          FText.Clear();
          SyncRow(after);
          EndTag();
          next = after;
        }
      }
      FSkipContent = false;
    }
    // 9. Behind the text, or behind '>'.
    p = next;
  }
  FTruncated = !FAborted && std::find(static_cast<const char*>(p), static_cast<const char*>(end), '<') != end;
  return p;
}

void TBndReadXML::Declaration() {
  if (!CmpTag(u"xml")) return;
  const UString enc = FindAttribute(u"encoding");
  if (!enc.empty() && LowerCase(enc) != u"utf-8")
    throw EQMVError(u"Unsupported encoding of xml: \"" + enc + u"\". Must be utf-8");
}

UString TBndReadXML::QName() const {
  if (FNamespace.Empty()) return Tag();
  // Built in one allocation: every element of a DOM load passes here.
  const std::string_view ns = FNamespace.View(), tag = FTag.View();
  UString r(ns.size() + 1 + tag.size(), u':');
  for (size_t i = 0; i < ns.size(); ++i) r[i] = static_cast<unsigned char>(ns[i]);
  for (size_t i = 0; i < tag.size(); ++i) r[ns.size() + 1 + i] = static_cast<unsigned char>(tag[i]);
  return r;
}

bool TBndReadXML::CmpTag(UStringView s) const {
  const std::string_view t = FTag.View();
  if (t.size() != s.size()) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (static_cast<unsigned char>(t[i]) != (s[i] & 0xFF)) return false;
  return true;
}

std::string_view TBndReadXML::QNameBytes() const {
  const std::string_view ns = FNamespace.View(), tag = FTag.View();
  if (FNamespace.Empty()) return tag;
  // Names of any length: the scratch string grows once and is reused.
  FBuf.assign(ns);
  FBuf.push_back(':');
  FBuf.append(tag);
  return FBuf;
}

const char* TBndReadXML::QNameP() {
  const std::string_view q = QNameBytes();
  if (q.data() != FBuf.data()) FBuf.assign(q);
  return FBuf.c_str();
}

const char* TBndReadXML::QNameT() {
  FFirst[0] = FTag.Empty() ? 0 : *FTag.pStart;
  FFirst[1] = 0;
  return FFirst;
}

uint32_t TBndReadXML::QNameHashB() const { return CalcHashBytes_B(QNameBytes()); }
uint32_t TBndReadXML::QNameHashC() const { return CalcHashBytes_C(QNameBytes()); }
uint32_t TBndReadXML::QNameHashD() const { return CalcHashBytes_D(QNameBytes()); }

uint32_t TBndReadXML::NameHashA(UStringView aNS) const {
  uint32_t h = 0;
  for (char16_t c : aNS) h += c;
  return h + CalcHashBytes_A(FTag.View());
}

UString TBndReadXML::GetAsStringUTF8(TBndXMLString& s) const {
  if (s.Empty()) return UString();
  if (FDecodeEnteties) {
    const size_t n = BndDecodeEntities(s.pStart, s.Length());
    s.pEnd = s.pStart + n - 1;
  }
  return U8(s.View());
}

const UString& TBndReadXML::Text() {
  if (!FHasText) {
    FTextStr.clear();
    return FTextStr;
  }
  if (!FDecodeUTF8) {
    const std::string_view t = FText.View();
    FTextStr.assign(t.begin(), t.end());  // one character per byte
    return FTextStr;
  }
  if (!FTextDecoded) {
    // Plain ASCII (no reference, no CDATA section) is widened in one pass;
    // the walk has told most text that holds neither.
    const std::string_view t = FText.View();
    FTextDecoded = true;
    if (FTextPlain ? BndWidenAscii(FTextStr, t) : BndWidenPlain(FTextStr, t, '<'))
      return FTextStr;  // decoding would change nothing
    if (FTextPlain) {
      AssignU8(FTextStr, t);
      return FTextStr;
    }
    // Decoding writes into the buffer, so do it once per tag.
    const size_t n = BndDecodeText(FText.pStart, FText.Length(), FDecodeEnteties);
    FText.pEnd = FText.pStart + n - 1;
  }
  AssignU8(FTextStr, FText.View());
  return FTextStr;
}

void TBndReadXML::DecodeTextBytes() {
  FTextDecoded = true;
  // Text with an '&' may still hold no reference.
  if (BndHasNeither(FText.View(), '&', '<')) return;
  const size_t n = BndDecodeText(FText.pStart, FText.Length(), FDecodeEnteties);
  FText.pEnd = FText.pStart + n - 1;
}

UString TBndReadXML::TakeText() {
  Text();
  FTextDecoded = true;  // the slice holds the decoded bytes: Text widens them again
  return std::move(FTextStr);
}

void TBndReadXML::MakeLowercase(TBndXMLString& s) {
  if (s.Empty()) return;
  for (char* q = s.pStart; q <= s.pEnd; ++q)
    if (*q >= 'A' && *q <= 'Z') *q = static_cast<char>(*q + 32);
}

UString TBndReadXML::FindAttribute(UStringView aAttr) const {
  for (int i = 0; i < FAttrCount; ++i) {
    const TBndXmlAttribute& a = FAttributes[static_cast<size_t>(i)];
    const std::string_view n = a.Attribute.View();
    if (n.size() != aAttr.size()) continue;
    bool eq = true;
    for (size_t k = 0; k < n.size() && eq; ++k) eq = static_cast<unsigned char>(n[k]) == aAttr[k];
    if (!eq) continue;
    a.DecodeValue();  // inside BeginTag the list's values are decoded ones
    return FromLatin1(a.Value.View());
  }
  return UString();
}

}  // namespace qmv
