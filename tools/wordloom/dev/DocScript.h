#pragma once
// The little document script of "wordloom dev doc", shared with the document
// tests: builds a document paragraph by paragraph, edits it, and dumps it.
//
// Items are separated by '|'; positions are PARA.CHAR (0-based paragraph
// index, 1-based character position):
//   para, para:TEXT      append a paragraph (with plain text)
//   TEXT, text:TEXT      append plain text to the last paragraph
//   bold:TEXT            append bold text        tab, br, page   atoms
//   auto:none|bullet|decimal|lowerroman   the running list continuation
//   level:N              the running list level
//   !split:P.C  !pagebreak:P.C  !merge:P  !delete:P.C-P.C  !validate
//   !empty  !keepstyles  !clear  !fields
//   !copy:P.C-P.C        copy a fragment;  !paste:P.C  paste it
//   !mark:I              set the paragraph mark flag of fragment item I
// The dump: one line per item ("I para" with its list level, style, section
// end and paragraph-mark flag, or "I table"), then one line per run:
// "  kind start end "text"".
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/editor/QMVLogDocument.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"

namespace wordloom {

struct DocScript {
  qmv::TQMVLogDocument Doc{nullptr, nullptr};
  std::unique_ptr<qmv::TQMVLogParas> Fragment;
  std::string Out;

  static std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
      if (c == sep)
        out.emplace_back();
      else
        out.back() += c;
    }
    return out;
  }

  static bool Starts(const std::string& s, const char* p, std::string& rest) {
    const std::string pre(p);
    if (s.compare(0, pre.size(), pre) != 0) return false;
    rest = s.substr(pre.size());
    return true;
  }

  static int32_t Num(const std::string& s) {
    int64_t v = 0;
    if (!qmv::TryStrToInt(qmv::U8(s), v) || v < -1000000 || v > 1000000)
      throw qmv::EQMVError(qmv::U8("Not a number: \"" + s + "\""));
    return static_cast<int32_t>(v);
  }

  qmv::TQMVLogPos Pos(const std::string& s) const {
    const size_t dot = s.find('.');
    if (dot == std::string::npos) throw qmv::EQMVError(qmv::U8("Not a position: \"" + s + "\""));
    qmv::TQMVLogPos p;
    p.Assign(Doc.Paras().GetParas(Num(s.substr(0, dot))), Num(s.substr(dot + 1)));
    return p;
  }

  qmv::TQMVLogPara& LastPara() {
    if (Doc.Paras().Empty()) Doc.Paras().AppendPara();
    return *Doc.Paras().GetParas(Doc.Paras().Count() - 1);
  }

  void Item(const std::string& item) {
    using namespace qmv;
    TQMVLogParas& paras = Doc.Paras();
    std::string rest;
    if (item == "para") {
      paras.AppendPara();
    } else if (Starts(item, "para:", rest)) {
      paras.AppendPara(U8(rest));
    } else if (item == "tab") {
      LastPara().AppendTab(1);
    } else if (item == "br") {
      LastPara().AppendBreak(acrbtLineBreak);
    } else if (item == "page") {
      LastPara().AppendBreak(acrbtPageBreak);
    } else if (Starts(item, "bold:", rest)) {
      TQMVCHPX bold(&Doc.MasterCHP());
      bold.SetBold(true);
      LastPara().AppendPlainText(&bold, U8(rest));
    } else if (Starts(item, "auto:", rest)) {
      const TQMVNumberingStyleType t = rest == "bullet"       ? anstBullet
                                       : rest == "decimal"    ? anstDecimal
                                       : rest == "lowerroman" ? anstLowerRoman
                                       : rest == "none"       ? anstNone
                                                              : throw EQMVError(U8("Unknown list kind: " + rest));
      paras.SetAutoNumbering(t);
    } else if (Starts(item, "level:", rest)) {
      paras.SetNumberingLevel(Num(rest));
    } else if (Starts(item, "!split:", rest)) {
      paras.SplitAtPos(Pos(rest));
    } else if (Starts(item, "!pagebreak:", rest)) {
      paras.InsertPageBreak(Pos(rest));
    } else if (Starts(item, "!merge:", rest)) {
      paras.MergeNext(Num(rest));
    } else if (Starts(item, "!delete:", rest)) {
      const auto ends = Split(rest, '-');
      if (ends.size() != 2) throw EQMVError(u"!delete takes P.C-P.C");
      paras.DeleteText(Pos(ends[0]), Pos(ends[1]), nullptr);
    } else if (Starts(item, "!copy:", rest)) {
      const auto ends = Split(rest, '-');
      if (ends.size() != 2) throw EQMVError(u"!copy takes P.C-P.C");
      Fragment = std::make_unique<TQMVLogParas>(&Doc, Doc.ParaManager());
      paras.Clone(*Fragment, Pos(ends[0]), Pos(ends[1]));
    } else if (Starts(item, "!mark:", rest)) {
      if (!Fragment) throw EQMVError(u"Nothing is copied");
      Fragment->GetParas(Num(rest))->SetPilcrow(true);
    } else if (Starts(item, "!paste:", rest)) {
      if (!Fragment) throw EQMVError(u"Nothing is copied");
      paras.Insert(Pos(rest), *Fragment);
    } else if (item == "!validate") {
      paras.Validate();
    } else if (item == "!empty") {
      paras.SetEmpty();
    } else if (item == "!keepstyles") {
      paras.SetEmptyKeepStyles();
    } else if (item == "!clear") {
      Doc.Clear();
    } else if (item == "!fields") {
      Doc.UpdateFields();
    } else {
      if (!Starts(item, "text:", rest)) rest = item;
      LastPara().AppendPlainText(U8(rest));
    }
  }

  static std::string Visible(const qmv::UString& s) {
    std::string out;
    for (char16_t c : s) {
      if (c == u'\t')
        out += "\\t";
      else if (c == 13)
        out += "\\r";
      else if (c == 10)
        out += "\\n";
      else if (c < 32)
        out += "\\x" + std::to_string(c);
      else
        out += qmv::ToUtf8(qmv::UString(1, c));
    }
    return out;
  }

  void Line(const std::string& s) { Out += s + "\n"; }

  void Dump() {
    using namespace qmv;
    static const char* const kKinds[] = {"text",  "tab",    "break", "graphic", "picture", "hyperlink",
                                         "field", "linked", "note",  "noteref", "fldchar", "instr"};
    const TQMVLogParas& paras = Doc.Paras();
    for (int i = 0; i < paras.Count(); ++i) {
      if (!paras.IsPara(i)) {
        Line(std::to_string(i) + " table");
        continue;
      }
      const TQMVLogPara& p = *paras.GetParas(i);
      std::string line = std::to_string(i) + " para";
      if (auto* level = dynamic_cast<TQMVNumbering*>(p.PAPX()->GetNumbering()))
        line += " list " + std::to_string(level->GetNumListId()) + "." + std::to_string(level->GetLevel()) + " " +
                ToUtf8(QMVNumberingStyleTypeName[level->GetStyle()]);
      if (TQMVStyle* s = p.PAPX()->GetStyle()) line += " style " + ToUtf8(s->GetName());
      if (p.PAPX()->Has(qmpiIndentLeft)) line += " left " + std::to_string(static_cast<int>(p.PAPX()->GetIndentLeft()));
      if (p.SEP()) line += " sep";
      if (p.Pilcrow()) line += " mark";
      Line(line);
      for (int r = 0; r < p.Count(); ++r) {
        const TQMVCharRun* run = p.GetItems(r);
        std::string l = "  " + std::string(kKinds[run->Type_()]) + " " + std::to_string(run->StartPos()) + " " +
                        std::to_string(run->EndPos()) + " \"" + Visible(run->GetText()) + "\"";
        if (run->CHPX() && run->CHPX()->GetBold()) l += " bold";
        Line(l);
      }
    }
  }

  // Runs every item of AScript, then dumps; EQMVError passes through.
  std::string Run(const std::string& AScript) {
    for (const std::string& item : Split(AScript, '|'))
      if (!item.empty()) Item(item);
    Dump();
    return Out;
  }
};

}  // namespace wordloom
