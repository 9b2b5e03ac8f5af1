#pragma once
// Routines over blocks of text: line breaks, fixed-width text to paragraphs,
// tagged text, and file searches. Positions are 1-based; -1 means not found.

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

// Position of the earliest line break (CR or LF) at or after Start, with its
// length in Len: a CR LF or LF CR pair is one break of length 2 at the first
// of the two, also when Start points at its second character. -1 (Len 0) when
// there is no break.
int ParaBreakPos(int start, UStringView s, int& len);

// Joins the lines of Source into paragraphs added to Dest: an empty line ends
// a paragraph, lines are joined by one space, runs of spaces become one.
void FixupFixedWidthText(const TStringList& source, TStringList& dest);

// Finds the first start tag Open..Close (single characters such as '<' and
// '>') in S and removes it; TagName is its first word and Params the rest.
// When "</" + TagName + ">" follows it, that end tag is removed too, Content
// is the text between them, and with Delete that text is removed as well.
// Pos is the start tag's position (-1 when none). Returns True when a start
// tag was found.
bool ExtractTaggedText(UString& s, char16_t open, char16_t close, UString& tagName, UString& params,
                       UString& content, int& pos, bool deleteContent);

// Tokenizer form: Before is the text before the first start tag, Content the
// text up to its end tag, and S keeps what follows the end tag (S and
// Content are emptied when there is no end tag). Without a start tag Before
// takes all of S. Returns False only when S was empty.
bool ExtractTaggedText(UString& s, UString& before, char16_t open, char16_t close, UString& tagName,
                       UString& params, UString& content);

// Adds Path + "/" + name for every regular file in Path whose name matches
// Mask ('*' and '?' wildcards, ASCII case ignored), sorted by name; with
// Recurse, then descends into every subdirectory (symbolic links to
// directories are not followed). Unreadable directories are skipped. Returns
// True when List is non-empty afterwards.
bool SearchFiles(UStringView mask, UStringView path, TStringList& list, bool recurse);

}  // namespace qmv
