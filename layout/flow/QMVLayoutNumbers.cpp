// List numbers and field values during layout.
#include "layout/flow/QMVLayoutNumbers.h"

#include <algorithm>
#include <cstdint>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVNumUtils.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVTextUtils.h"

namespace qmv {

namespace {
// A count below 1 has no letter form and gives an empty text. Otherwise 28 gives 27 % 26 = 1, the
// letter b, and 27 / 26 + 1 = 2 repeats: "bb".
UString Letters(int32_t ACount) {
  if (ACount < 1) return UString();
  // 1..26 a..z, 27..52 aa..zz, 53.. aaa..: the letter repeated.
  const char16_t c = static_cast<char16_t>(u'a' + (ACount - 1) % 26);
  const size_t times = static_cast<size_t>((ACount - 1) / 26) + 1;
  // The cap keeps a huge start value from building a huge text: INT32_MAX would ask for over 82
  // million letters.
  return UString(std::min<size_t>(times, 1000), c);
}

UString Upper(UString S) {
  for (auto& c : S)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return S;
}

UString Lower(UString S) {
  for (auto& c : S)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return S;
}

// The search resumes behind the inserted text, so a replacement that contains AFrom is not
// expanded again. AFrom must not be empty, or the loop would match at each step without end.
void ReplaceAll(UString& S, const UString& AFrom, const UString& ATo) {
  for (size_t p = S.find(AFrom); p != UString::npos; p = S.find(AFrom, p + ATo.size())) S.replace(p, AFrom.size(), ATo);
}

UString Placeholder(int32_t ADigit) { return u"%" + IntToStr(ADigit); }

// The next number of a list: a start value the file gives may be the largest
// there is, and the count then stays there instead of overflowing.
int32_t NextNumber(int32_t ACount) { return ACount < INT32_MAX ? ACount + 1 : ACount; }

// Null when the paragraph has no properties, no numbering, or a numbering object that is not a
// TQMVNumbering; callers need only the one check.
const TQMVNumbering* LevelOf(const TQMVLogPara& P) {
  return P.PAPX() ? dynamic_cast<const TQMVNumbering*>(P.PAPX()->GetNumbering()) : nullptr;
}
}  // namespace

UString QMVRunText(const TQMVCharRun& ACR) {
  if (ACR.Type_() == acrtFootnote || ACR.Type_() == acrtFootnoteRef)
    return static_cast<const TQMVCharRunFootnote&>(ACR).MarkText();
  return ACR.GetText();
}

// Upper and Lower fix the case whatever case IntToRoman returns. The parenthesized letter style
// yields the bare letter, so any parenthesis has to come from the level text.
UString QMVNumberText(TQMVNumberingStyleType AStyle, int32_t ACount) {
  switch (AStyle) {
    case anstLowerRoman: return Lower(IntToRoman(ACount));
    case anstUpperRoman: return Upper(IntToRoman(ACount));
    case anstLowerLetter:
    case anstLowerLetterParen: return Letters(ACount);
    case anstUpperLetter: return Upper(Letters(ACount));
    default: return IntToStr(ACount);
  }
}

// A single run with empty raw text counts as an empty paragraph, while two or more runs count as
// content without a look at their text. Only Count goes back to 0; the list, style and saved
// counters stay, so the same list goes on from 1.
void QMVResetParaNumbering(const TQMVLogPara& APara, TQMVListNumbering& AState) {
  const bool notEmpty = APara.Count() > 1 || (APara.Count() == 1 && !APara.GetItems(0)->RawText().empty());
  if (notEmpty && AState.Stack.empty()) AState.Count = 0;
}

// Works in three steps: make AState hold this paragraph's list, move its counter to the
// paragraph's level, then fill the level text. A bullet or unnumbered paragraph returns before
// AState is touched, so it does not interrupt a count.
void QMVDoParaNumbering(TQMVLogPara& APara, TQMVListNumbering& AState) {
  const TQMVNumbering* n = LevelOf(APara);
  if (!n || n->GetStyle() == anstBullet) return;
  // Nine levels, 0 to 8, match the placeholders %1 to %9.
  const int32_t level = std::clamp(n->GetLevel(), 0, 8);
  if (!AState.Started || n->GetNumList() != AState.List) {
    // Another list: its own counter, fresh the first time it is met.
    if (AState.Started)
      AState.Saved[AState.List] = {std::move(AState.Stack), AState.Count, AState.Level, AState.Style};
    TQMVListNumbering::TCounter c;
    const auto it = AState.Saved.find(n->GetNumList());
    const bool fresh = it == AState.Saved.end();
    if (!fresh) {
      c = std::move(it->second);
      // The active list's counter lives in AState itself, so its saved entry is removed and Saved
      // holds just the lists that are waiting.
      AState.Saved.erase(it);
    }
    AState.Stack = std::move(c.Stack);
    AState.Count = c.Count;
    AState.Level = c.Level;
    AState.Style = c.Style;
    AState.List = n->GetNumList();
    AState.Started = true;
    if (fresh && level == 0) {
      // One below the start value, because the same-level step further down adds one: a start of 5
      // is stored as 4 and shown as 5. A start of 0 or less counts from 1.
      AState.Count = n->GetStartVal() > 0 ? n->GetStartVal() - 1 : 0;
      AState.Style = n->GetStyle();
    }
  }
  if (n->GetStyle() != AState.Style && level == 0) {
    AState.Count = n->GetStartVal() > 0 ? n->GetStartVal() - 1 : 0;
    AState.Style = n->GetStyle();
  }
  // After each numbered paragraph Stack.size() equals Level. Going deeper pushes the open count
  // and starts each new level at 1: from count 3 on level 0 to level 2 the stack becomes {3, 1}
  // and Count 1.
  if (level > AState.Level) {
    while (static_cast<int32_t>(AState.Stack.size()) < level) {
      AState.Stack.push_back(AState.Count);
      AState.Count = 1;
    }
  } else if (level < AState.Level) {
    // Going back up drops the deeper counts and resumes the outer one: with stack {3, 2}, a return
    // to level 0 restores 3, which then becomes 4.
    while (static_cast<int32_t>(AState.Stack.size()) > level) {
      AState.Count = AState.Stack.back();
      AState.Stack.pop_back();
    }
    AState.Count = NextNumber(AState.Count);
  } else {
    AState.Count = NextNumber(AState.Count);
  }
  AState.Level = level;
  const UString& text = n->GetText();
  // The paragraph's own count belongs to the placeholder one past the enclosing levels: %1 on
  // level 0, %2 on level 1.
  int32_t d = static_cast<int32_t>(AState.Stack.size()) + 1;
  if (text.find(Placeholder(d)) == UString::npos) {
    // Without its own placeholder the text gives the count to the lowest one it has. 10 means none
    // was found; "%10" cannot occur then, as it would have matched %1, so nothing is replaced.
    d = 10;
    for (int32_t i = 1; i <= 9; ++i)
      if (text.find(Placeholder(i)) != UString::npos) {
        d = i;
        break;
      }
  }
  UString out;
  if (n->GetStyle() != anstNone) {
    out = text;
    // The own count goes in before the enclosing ones, so a fallback placeholder is already used
    // up when the loop runs: on level 1 with stack {3} and Count 2, "%1.%2" gives "3.2" but "%1)"
    // gives "2)".
    ReplaceAll(out, Placeholder(d), QMVNumberText(n->GetStyle(), AState.Count));
    for (size_t i = 0; i < AState.Stack.size() && i < 9; ++i)
      ReplaceAll(out, Placeholder(static_cast<int32_t>(i) + 1), QMVNumberText(n->GetStyle(), AState.Stack[i]));
  }
  APara.SetNumbText(out);
}

// ---- field values

TQMVPaginatorImpl::TQMVPaginatorImpl(TQMVLogDocEditor* AMainDoc)
    : TQMVPaginator(&AMainDoc->MasterCHP(), &AMainDoc->MasterPAP()), FMainDoc(AMainDoc) {}

// Paginate calls only the base Clear, so the outline counters run on from paragraph to paragraph
// until this method zeroes them.
void TQMVPaginatorImpl::ClearFieldData() {
  Clear();
  std::fill(std::begin(FOutlineLevels), std::end(FOutlineLevels), 0);
}

// Paginate calls this before it reads the run's text, so the new value is what gets measured. Each
// early return leaves the stored text as it is.
void TQMVPaginatorImpl::CalcField(TQMVLogPara* APara, TQMVCharRunSimpleField* ARun) {
  const TQMVSimpleField* f = ARun->SimpField();
  if (!f) return;
  UString text;
  const TQMVDocumentProperties* props = FMainDoc ? FMainDoc->DocumentProps() : nullptr;
  switch (f->Type_()) {
    case asftAuthor:
      // The case switches are tried in the order Upper, Lower, FirstCap, and the first one present
      // decides.
      text = props ? props->GetAuthor() : UString();
      if (f->Params().FindAsteriks(u"Upper"))
        text = AnsiUpperCase(text);
      else if (f->Params().FindAsteriks(u"Lower"))
        text = AnsiLowerCase(text);
      else if (f->Params().FindAsteriks(u"FirstCap"))
        text = TitleCase(text);
      break;
    case asftAutonumLGL: {
      // The clamp keeps the level inside the 16 counters. With counters 2, 3, 5 a field on level 1
      // makes them 2, 4, 0 and shows "2.4.".
      const int32_t level = std::clamp(APara->PAPX() ? APara->PAPX()->GetStyledOutlineLevel() : 0, 0, 15);
      ++FOutlineLevels[level];
      for (int i = level + 1; i < 16; ++i) FOutlineLevels[i] = 0;
      for (int i = 0; i <= level; ++i) text += IntToStr(FOutlineLevels[i]) + u".";
      break;
    }
    case asftDate: text = DateToStr(Date(), FDateSettings); break;
    case asftSaveDate: text = props ? DateToStr(props->GetLastModified(), FDateSettings) : UString(); break;
    case asftFormula:
    case asftMergeField: return;
    case asftNumpages:
    // Rows are broken for a fixed two-digit text, whatever the real page number or page count is.
    case asftPage: text = u"88"; break;
    case asftRef: {
      const TQMVParameter* first = f->Params().Count() > 0 ? f->Params().Items(0) : nullptr;
      const TQMVBookmarks* marks = FMainDoc ? FMainDoc->Bookmarks() : nullptr;
      // The bookmark name is the first parameter's Param, or its Value when Param is empty. A
      // missing name or an unknown bookmark keeps the stored result.
      const UString name = first ? (first->Param().empty() ? first->Value() : first->Param()) : UString();
      const TQMVBookmark* b = marks && !name.empty() ? marks->Find(name) : nullptr;
      if (!b) return;
      text = b->PlainText();
      break;
    }
    case asftFilename: {
      UString name = props ? props->GetFilename() : UString();
      // Both kinds of slash end the folder part; a name without one is taken whole.
      const size_t slash = name.find_last_of(u"/\\");
      text = slash == UString::npos ? name : name.substr(slash + 1);
      break;
    }
    default:
      // A field the layout cannot compute shows the result its file stored
      // (STYLEREF, SEQ, TOC, PAGEREF ...); only a field without one shows
      // its instruction.
      if (!ARun->RawText().empty()) return;
      text = f->InstrText();
      break;
  }
  // A value the document cannot give (no file name, author or save date
  // known) leaves the result the file stored, as the text export shows it.
  if (text.empty() && !ARun->RawText().empty()) return;
  ARun->DeleteText();
  ARun->SetText(text);
}

}  // namespace qmv
