#pragma once
// LibreOffice as a peer for the RTF tests: the text export of RTF files,
// made in one batched soffice call per test and cached by content in the
// test's working folder, and the plain text of our model to compare it with.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/QMVCharRun.h"
#include "document/QMVLogPara.h"
#include "document/QMVLogParas.h"
#include "document/QMVTable.h"
#include "platform/QMVString.h"

namespace wltest {

inline bool HaveSoffice() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }

inline std::string ReadBytes(const std::filesystem::path& P) {
  std::ifstream F(P, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

inline std::string ContentKey(const std::string& ABytes) {
  uint64_t H = 1469598103934665603ull;
  for (unsigned char C : ABytes) H = (H ^ C) * 1099511628211ull;
  char B[24];
  std::snprintf(B, sizeof B, "%016llx", static_cast<unsigned long long>(H));
  return B;
}

// LibreOffice's UTF-8 text export of each RTF content (nullopt where
// LibreOffice wrote nothing). One soffice call converts every content not
// cached yet.
inline std::vector<std::optional<std::string>> LibreOfficeText(const std::vector<std::string>& ARtf) {
  namespace fs = std::filesystem;
  const fs::path Cache = fs::current_path() / "rtf-peer-cache";
  fs::create_directories(Cache);
  std::vector<std::string> Keys;
  std::string Missing;
  const fs::path In = Cache / "in";
  fs::create_directories(In);
  for (const std::string& R : ARtf) {
    const std::string K = ContentKey(R);
    Keys.push_back(K);
    if (fs::exists(Cache / (K + ".txt")) || fs::exists(Cache / (K + ".none"))) continue;
    std::ofstream(In / (K + ".rtf"), std::ios::binary) << R;
    Missing += " " + (In / (K + ".rtf")).string();
  }
  if (!Missing.empty()) {
    // A profile of its own, so a soffice that another program runs cannot
    // take the job; one call at a time on it (tests run in parallel).
    const std::string Cmd = "flock " + (Cache / "soffice.lock").string() +
                            " soffice -env:UserInstallation=file://" + (Cache / "profile").string() +
                            " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir " + Cache.string() +
                            Missing + " > /dev/null 2>&1";
    (void)std::system(Cmd.c_str());
    // A file LibreOffice wrote nothing for is remembered, unless it wrote
    // nothing at all (then soffice itself failed and the next run retries).
    bool Any = false;
    for (const std::string& K : Keys) Any = Any || fs::exists(Cache / (K + ".txt"));
    for (const std::string& K : Keys) {
      if (Any && !fs::exists(Cache / (K + ".txt"))) std::ofstream(Cache / (K + ".none")) << "";
      fs::remove(In / (K + ".rtf"));
    }
  }
  std::vector<std::optional<std::string>> Out;
  for (const std::string& K : Keys) {
    if (fs::exists(Cache / (K + ".txt")))
      Out.push_back(ReadBytes(Cache / (K + ".txt")));
    else
      Out.push_back(std::nullopt);
  }
  return Out;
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

inline void PlainTextOf(const qmv::TQMVLogParas& AParas, qmv::UString& Out);

// Our plain text: runs in order (note references as their numbers), one
// line per paragraph, a table cell by cell.
inline void PlainTextOf(const qmv::TQMVLogPara& P, qmv::UString& Out) {
  using namespace qmv;
  for (int R = 0; R < P.Count(); ++R) {
    const TQMVCharRun* Run = P.GetItems(R);
    switch (Run->Type_()) {
      case acrtText:
      case acrtHyperlink:
      case acrtSimpleField: Out += Run->RawText(); break;
      case acrtFootnoteRef: Out += Run->GetText(); break;
      case acrtTab: Out += u'\t'; break;
      case acrtBreak: Out += u'\n'; break;
      default: break;
    }
  }
  Out += u'\n';
}

inline void PlainTextOf(const qmv::TQMVLogParas& AParas, qmv::UString& Out) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I)) {
      auto* T = static_cast<const qmv::TQMVTable*>(AParas.GetItems(I));
      for (int R = 0; R < T->Count(); ++R)
        for (int C = 0; C < T->GetRows(R)->Count(); ++C) PlainTextOf(T->GetRows(R)->Cells(C)->Paras(), Out);
    } else {
      PlainTextOf(*AParas.GetParas(I), Out);
    }
  }
}

inline std::string PlainText(const qmv::TQMVLogParas& AParas) {
  qmv::UString Out;
  PlainTextOf(AParas, Out);
  return qmv::ToUtf8(Out);
}

}  // namespace wltest
