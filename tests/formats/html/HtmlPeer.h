#pragma once
// Peers for the HTML tests: HTML made from the DOCX corpus by LibreOffice
// ("HTML (StarWriter)", one batched run with its pictures beside each page)
// and by pandoc ("-s -t html"), and pandoc's plain text of any HTML. All of
// it goes through the shared peer helper (no shell, a time bound, a lock per
// cache folder, so test programs running in parallel start one LibreOffice)
// and is cached in the build folder by content.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVNumUtils.h"
#include "foundation/QMVRenderData.h"
#include "platform/text/QMVString.h"
#include "tests/formats/rtf/RtfPeer.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

namespace wltest {

inline bool HavePandoc() { return HaveProgram("pandoc"); }

struct THtmlSample {
  std::string Name;  // "lo/<docx name>.html" or "pandoc/<docx name>.html"
  std::string Path;  // the HTML file (in the cache; LibreOffice's pictures beside it)
  std::string Bytes;
};

inline std::filesystem::path HtmlPeerCache() {
  const std::filesystem::path P = PeerCacheDir("html");
  std::filesystem::create_directories(P);
  return P;
}

inline std::vector<std::string> CorpusDocx() {
  namespace fs = std::filesystem;
  std::vector<std::string> Out;
  const std::string Dir = CorpusDir();
  if (Dir.empty()) return Out;
  for (const char* Sub : {"pandoc/docx", "poi/docx"}) {
    const fs::path D = fs::path(Dir) / Sub;
    if (!fs::is_directory(D)) continue;
    for (const auto& E : fs::directory_iterator(D))
      if (E.path().extension() == ".docx") Out.push_back(E.path().string());
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The HTML LibreOffice and pandoc make of every DOCX of the corpus (files a
// peer could not convert are missing). Made once per process. The DOCX files
// are staged under their content's key, so equal names in two corpus
// folders never meet.
inline const std::vector<THtmlSample>& CorpusHtml() {
  static const std::vector<THtmlSample> Samples = [] {
    namespace fs = std::filesystem;
    std::vector<THtmlSample> R;
    const std::vector<std::string> Docx = CorpusDocx();
    if (Docx.empty()) return R;
    const fs::path Cache = HtmlPeerCache();
    std::vector<std::string> Staged;
    for (const std::string& F : Docx) {
      const std::string Bytes = ReadBytes(F);
      Staged.push_back(Stage((Cache / "in").string(), ContentKey(Bytes) + ".docx", Bytes));
    }
    const auto Lo = OfficeConverted(Staged, (Cache / "lo").string(), "html:HTML (StarWriter)", ".html");
    const auto Pd = PeerTexts("pandoc", {"--quiet", "-s", "-t", "html"}, Staged, (Cache / "pandoc").string());
    for (size_t I = 0; I < Docx.size(); ++I) {
      const std::string Base = fs::path(Docx[I]).filename().string();
      if (const auto It = Lo.find(Staged[I]); It != Lo.end())
        R.push_back({"lo/" + Base + ".html", It->second, ReadBytes(It->second)});
      if (const auto It = Pd.find(Staged[I]); It != Pd.end())
        R.push_back({"pandoc/" + Base + ".html", (Cache / "pandoc" / (fs::path(Staged[I]).filename().string() + ".out")).string(),
                     It->second});
    }
    return R;
  }();
  return Samples;
}

// pandoc's plain text of each HTML content (nullopt where it failed),
// cached by content.
inline std::vector<std::optional<std::string>> PandocPlain(const std::vector<std::string>& AHtml) {
  const std::string Dir = (HtmlPeerCache() / "plain").string();
  std::vector<std::string> Staged;
  for (const std::string& H : AHtml) Staged.push_back(Stage(Dir, ContentKey(H) + ".html", H));
  const auto Plain = PeerTexts("pandoc", {"--quiet", "-f", "html", "-t", "plain", "--wrap=none"}, Staged, Dir);
  std::vector<std::optional<std::string>> Out;
  for (const std::string& S : Staged) {
    const auto It = Plain.find(S);
    Out.push_back(It == Plain.end() ? std::nullopt : std::optional<std::string>(It->second));
  }
  return Out;
}

// Our paragraphs as pandoc's plain writer lays text out: a paragraph a line,
// a table cell by cell, a slot where pandoc writes a list label, note marks
// as the page writes them ("[N]") when ANoteMarks.
inline void PandocView(const qmv::TQMVLogParas& AParas, bool ANoteMarks, std::string& AOut) {
  using namespace qmv;
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I)) {
      const auto* T = static_cast<const TQMVTable*>(AParas.GetItems(I));
      for (int R = 0; R < T->Count(); ++R)
        for (int C = 0; C < T->GetRows(R)->Count(); ++C) {
          const TQMVTableCell* Cell = T->GetRows(R)->Cells(C);
          if (!Cell->Merged() || Cell->MergedRoot()) PandocView(Cell->Paras(), ANoteMarks, AOut);
        }
      continue;
    }
    const TQMVLogPara* P = AParas.GetParas(I);
    // The text of the text boxes anchored to the paragraph comes first, then
    // that of its boxes in line.
    const auto Box = [&](const TQMVGraphicObj* AObj) {
      const auto* R = dynamic_cast<const TQMVGraphicRotate*>(AObj);
      if (R && R->Type_() >= agtShape && R->TextBox() && R->TextBox()->Owner())
        PandocView(static_cast<const TQMVLogDocEditor*>(R->TextBox()->Owner())->Paras(), ANoteMarks, AOut);
    };
    if (P->Graphics())
      for (int G = 0; G < P->Graphics()->Count(); ++G) Box(P->Graphics()->Items(G));
    for (int K = 0; K < P->Count(); ++K)
      if (const auto* G = dynamic_cast<const TQMVCharRunGraphic*>(P->GetItems(K))) Box(G->Graphic());
    if (P->PAPX() && P->PAPX()->GetNumbering()) AOut += kPeerSlot;
    for (int K = 0; K < P->Count(); ++K) {
      const TQMVCharRun* Run = P->GetItems(K);
      // Hidden text is not shown, and not written.
      TQMVFontDataDoc Font;
      Run->SetupFontData(Font, P->PAPX());
      if (Font.GetHidden() && Run->Type_() != acrtLinked) continue;
      switch (Run->Type_()) {
        case acrtText:
        case acrtHyperlink:
        case acrtSimpleField: AOut += ToUtf8(Run->RawText()); break;
        case acrtTab: AOut += '\t'; break;
        case acrtBreak: AOut += '\n'; break;
        case acrtFootnote:
        case acrtFootnoteRef:
          // Endnotes are numbered i, ii, iii on the page.
          if (ANoteMarks && static_cast<const TQMVCharRunFootnote*>(Run)->GetIsEndnote())
            AOut += "[" + ToUtf8(LowerCase(IntToRoman(static_cast<int32_t>(StrToIntDef(Run->GetText(), 0))))) + "]";
          else if (ANoteMarks)
            AOut += "[" + ToUtf8(Run->GetText()) + "]";
          break;
        default: break;
      }
    }
    AOut += '\n';
  }
}

inline std::string PandocComparable(const std::string& APlain);

// pandoc's plain text without what its writer adds to show structure and
// formatting that plain text lacks: the rules of its tables (a grid table's
// cells are read column by column, as the page holds them), raised and
// lowered text ("x\u00b2", "^(x)", "_(x)"), strike-through marks ("~~"),
// control characters it passes through. Letter case is dropped on both
// sides by the comparison (small capitals come out in capitals).
inline std::string PandocComparable(const std::string& APlain) {
  std::vector<std::string> Lines;
  {
    std::istringstream In(APlain);
    for (std::string L; std::getline(In, L);) Lines.push_back(L);
  }
  const auto IsRule = [](const std::string& L, bool AGrid) {
    const size_t F = L.find_first_not_of(' ');
    if (F == std::string::npos || (AGrid && L[F] != '+')) return false;
    if (!AGrid && L[F] != '-') return false;
    return L.find_first_not_of(AGrid ? " +-=:" : " -", F) == std::string::npos;
  };
  std::string Out;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (IsRule(Lines[I], true)) {
      // A grid row: the lines up to the next rule, split at "|", column by column.
      std::vector<std::string> Cells;
      size_t J = I + 1;
      for (; J < Lines.size() && !IsRule(Lines[J], true); ++J) {
        const std::string& L = Lines[J];
        const size_t F = L.find_first_not_of(' ');
        if (F == std::string::npos || L[F] != '|') break;  // the table ended
        size_t A = L.find('|');
        for (size_t Col = 0; A != std::string::npos; ++Col) {
          const size_t B = L.find('|', A + 1);
          if (B == std::string::npos) break;
          if (Cells.size() <= Col) Cells.resize(Col + 1);
          Cells[Col] += L.substr(A + 1, B - A - 1) + "\n";
          A = B;
        }
      }
      for (const std::string& C : Cells) Out += PandocComparable(C);  // a nested table's rules too
      I = J - 1;
      continue;
    }
    if (IsRule(Lines[I], false)) continue;
    Out += Lines[I] + "\n";
  }
  static const std::pair<const char*, const char*> kMarks[] = {
      {"\u00b9", "1"}, {"\u00b2", "2"}, {"\u00b3", "3"}, {"\u2070", "0"}, {"\u2074", "4"}, {"\u2075", "5"},
      {"\u2076", "6"}, {"\u2077", "7"}, {"\u2078", "8"}, {"\u2079", "9"}, {"\u2080", "0"}, {"\u2081", "1"},
      {"\u2082", "2"}, {"\u2083", "3"}, {"\u2084", "4"}, {"\u2085", "5"}, {"\u2086", "6"}, {"\u2087", "7"},
      {"\u2088", "8"}, {"\u2089", "9"}, {"\u207a", "+"}, {"\u207b", "-"}, {"\u208a", "+"}, {"\u208b", "-"},
      {"~~", ""}};
  for (const auto& [From, To] : kMarks)
    for (size_t P = Out.find(From); P != std::string::npos; P = Out.find(From, P)) Out.replace(P, std::strlen(From), To);
  for (const char* Open : {"^(", "_("})
    for (size_t P = Out.find(Open); P != std::string::npos; P = Out.find(Open, P)) {
      const size_t E = Out.find(')', P);
      if (E == std::string::npos) break;
      Out.erase(E, 1);
      Out.erase(P, 2);
    }
  std::string R;
  for (char C : Out)
    if (static_cast<unsigned char>(C) >= 0x20 || C == '\n' || C == '\t') R += C;
  return R;
}

// Whether our text (with slots, PandocView) equals pandoc's plain text
// after white-space normalisation, letter case aside; otherwise *AWhere
// shows both sides from shortly before the first difference.
inline bool SameAsPandoc(const std::string& AOurs, const std::string& APlain, std::string* AWhere) {
  const auto Lower = [](std::string S) {
    for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return S;
  };
  const std::string A = Lower(WithoutBlanksAtSlots(NormalizeWhitespace(AOurs)));
  const std::string B = Lower(NormalizeWhitespace(PandocComparable(APlain)));
  if (MatchWithSlots(A, B)) return true;
  if (AWhere) {
    std::string Lit = A;
    Lit.erase(std::remove(Lit.begin(), Lit.end(), kPeerSlot), Lit.end());
    size_t K = 0;
    while (K < Lit.size() && K < B.size() && Lit[K] == B[K]) ++K;
    const size_t From = K > 30 ? K - 30 : 0;
    *AWhere = "ours \"" + Lit.substr(From, 70) + "\" pandoc \"" + B.substr(From, 70) + "\"";
  }
  return false;
}

}  // namespace wltest
