#pragma once
// Peers for the RTF tests: staging of files for LibreOffice's batched text
// export (tests/support/OfficePeer.h), the command-line readers unrtf and
// pandoc, and the plain text of our model to compare their texts with.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVCharProps.h"
#include "platform/text/QMVString.h"

namespace wltest {

inline bool HaveSoffice() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }

// A name for a content (FNV-1a of its bytes), for caches kept by content.
inline std::string ContentKey(const std::string& ABytes) {
  uint64_t H = 1469598103934665603ull;
  for (unsigned char C : ABytes) H = (H ^ C) * 1099511628211ull;
  char B[24];
  std::snprintf(B, sizeof B, "%016llx", static_cast<unsigned long long>(H));
  return B;
}

inline std::string ReadBytes(const std::filesystem::path& P) {
  std::ifstream F(P, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

// Puts ABytes into ADir/AName unless the file holds them already, so the
// peer's cached output (kept while newer than its input) stays valid.
inline std::string Stage(const std::string& ADir, const std::string& AName, const std::string& ABytes) {
  namespace fs = std::filesystem;
  fs::create_directories(ADir);
  const fs::path P = fs::path(ADir) / AName;
  if (!fs::is_regular_file(P) || ReadBytes(P) != ABytes) std::ofstream(P, std::ios::binary) << ABytes;
  return P.string();
}

// The text a command-line peer ("unrtf --text", "pandoc -t plain") makes of
// AFile, cached beside it as AFile + AExt while newer than AFile; nullopt
// when the peer is missing, fails or takes longer than half a minute.
inline std::optional<std::string> PeerText(const std::string& AProgram, const std::string& AArgs,
                                           const std::string& AFile, const std::string& AExt) {
  namespace fs = std::filesystem;
  const std::string Out = AFile + AExt;
  std::error_code Ec;
  if (fs::is_regular_file(Out, Ec) && fs::last_write_time(Out, Ec) >= fs::last_write_time(AFile, Ec))
    return ReadBytes(Out);
  // Our own file names, quoted all the same; run beside the file, as unrtf
  // writes the pictures it finds into the current folder.
  const std::string Dir = fs::path(AFile).parent_path().string();
  const std::string Cmd = "cd '" + (Dir.empty() ? std::string(".") : Dir) + "' && timeout 30 " + AProgram + " " + AArgs +
                          " '" + AFile + "' > '" + Out + ".part' 2> /dev/null";
  if (std::system(Cmd.c_str()) != 0) {
    fs::remove(Out + ".part", Ec);
    return std::nullopt;
  }
  fs::rename(Out + ".part", Out, Ec);
  return ReadBytes(Out);
}

inline bool HaveProgram(const std::string& AName) {
  return std::system(("command -v " + AName + " > /dev/null 2>&1").c_str()) == 0;
}

// The words of a UTF-8 text, split at whitespace and at characters beyond
// ASCII (peers spell those variously), each with only its ASCII letters and
// digits; empty ones go.
inline std::vector<std::string> Words(const std::string& S) {
  std::vector<std::string> Out;
  std::string W;
  for (char C : S) {
    const unsigned char U = static_cast<unsigned char>(C);
    if (std::isspace(U) || U >= 128) {
      if (!W.empty()) Out.push_back(W);
      W.clear();
    } else if (U < 128 && std::isalnum(U)) {
      W += C;
    }
  }
  if (!W.empty()) Out.push_back(W);
  return Out;
}

// The first of AOurs that ATheirs does not hold in the same order after the
// words matched before it; "" when ATheirs holds all of them. ATheirs is
// searched as one stretch of letters and digits, so a peer's markup
// ("x^(2)") and its line breaks do not split a word of ours.
inline std::string FirstMissingWord(const std::vector<std::string>& AOurs, const std::string& ATheirs) {
  std::string Letters;
  for (char C : ATheirs) {
    const unsigned char U = static_cast<unsigned char>(C);
    if (U < 128 && std::isalnum(U)) Letters += static_cast<char>(std::tolower(U));
  }
  size_t At = 0;
  for (const std::string& Word : AOurs) {
    // Letters match whatever their case: a peer shows small or all capitals
    // as capitals (pandoc), our text keeps them as typed.
    std::string W = Word;
    for (char& C : W) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    const size_t F = Letters.find(W, At);
    if (F == std::string::npos) return Word;
    At = F + W.size();
  }
  return "";
}

// Words separated by single spaces; a byte-order mark goes.
inline std::string NormalizeSpace(const std::string& S) {
  std::string Out, T = S;
  if (T.rfind("\xEF\xBB\xBF", 0) == 0) T.erase(0, 3);
  bool Space = false;
  for (size_t I = 0; I < T.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(T[I]);
    // U+00A0 counts as a space, as in LibreOffice's export.
    const bool Nbsp = C == 0xC2 && I + 1 < T.size() && static_cast<unsigned char>(T[I + 1]) == 0xA0;
    // So do the typographic spaces U+2000 to U+200A.
    const bool Typo = C == 0xE2 && I + 2 < T.size() && static_cast<unsigned char>(T[I + 1]) == 0x80 &&
                      static_cast<unsigned char>(T[I + 2]) <= 0x8A;
    if (C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v' || Nbsp || Typo) {
      if (Nbsp) ++I;
      if (Typo) I += 2;
      Space = true;
      continue;
    }
    if (Space && !Out.empty()) Out += ' ';
    Space = false;
    Out += static_cast<char>(C);
  }
  return Out;
}

// LibreOffice writes the label of a list paragraph before its text,
// indented four spaces per level ("    1. One", "        ◦ sub"); our
// paragraph text has no labels, so they are taken off before comparing.
inline std::string DropListLabels(const std::string& S) {
  std::string Out;
  std::istringstream In(S);
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.rfind("\xEF\xBB\xBF", 0) == 0) Line.erase(0, 3);
    if (Line.rfind("    ", 0) == 0) {
      size_t I = Line.find_first_not_of(' ');
      const size_t Sp = Line.find(' ', I);
      if (I != std::string::npos && Sp != std::string::npos) Line = Line.substr(Sp + 1);
    }
    Out += Line + "\n";
  }
  return Out;
}

// What a peer is expected to show of our text.
struct TPlainOptions {
  bool NoteNumbers = true;   // the numbers at note references
  bool FieldResults = true;  // the results of fields other than links
  bool LinkTexts = true;     // the texts of hyperlinks
  bool Hidden = true;        // hidden text
};

inline void PlainTextOf(const qmv::TQMVLogParas& AParas, qmv::UString& Out, const TPlainOptions& AOpt);

// Our plain text: runs in order (note references as their numbers), one
// line per paragraph, a table cell by cell.
inline void PlainTextOf(const qmv::TQMVLogPara& P, qmv::UString& Out, const TPlainOptions& AOpt) {
  using namespace qmv;
  for (int R = 0; R < P.Count(); ++R) {
    const TQMVCharRun* Run = P.GetItems(R);
    if (!AOpt.Hidden) {
      TQMVFontDataDoc Font;
      if (P.RootData() && P.RootData()->GetMasterCHP()) Font.Apply(*P.RootData()->GetMasterCHP());
      Run->SetupFontData(Font, P.PAPX());
      if (Font.GetHidden()) continue;
    }
    switch (Run->Type_()) {
      case acrtText: Out += Run->RawText(); break;
      case acrtHyperlink:
        if (AOpt.LinkTexts) Out += Run->RawText();
        break;
      case acrtSimpleField:
        if (AOpt.FieldResults) Out += Run->RawText();
        break;
      case acrtFootnoteRef:
        if (AOpt.NoteNumbers) Out += Run->GetText();
        break;
      case acrtTab: Out += u'\t'; break;
      case acrtBreak: Out += u'\n'; break;
      default: break;
    }
  }
  Out += u'\n';
}

inline void PlainTextOf(const qmv::TQMVLogParas& AParas, qmv::UString& Out, const TPlainOptions& AOpt) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I)) {
      auto* T = static_cast<const qmv::TQMVTable*>(AParas.GetItems(I));
      for (int R = 0; R < T->Count(); ++R)
        for (int C = 0; C < T->GetRows(R)->Count(); ++C) PlainTextOf(T->GetRows(R)->Cells(C)->Paras(), Out, AOpt);
    } else {
      PlainTextOf(*AParas.GetParas(I), Out, AOpt);
    }
  }
}

inline std::string PlainText(const qmv::TQMVLogParas& AParas, const TPlainOptions& AOpt = {}) {
  qmv::UString Out;
  PlainTextOf(AParas, Out, AOpt);
  return qmv::ToUtf8(Out);
}

}  // namespace wltest
