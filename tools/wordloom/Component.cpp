#include "tools/wordloom/Component.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <system_error>

#include "document/editor/QMVLogEditor.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/crypto/QMVPasswordFile.h"
#include "platform/fonts/QMVFontFiles.h"
#include "platform/fonts/QMVFontList.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "platform/QMVPaperConfig.h"
#include "platform/text/QMVIcu.h"
#include "pdf/fonts/PdfFont.h"
#include "pdf/fonts/PdfFontSubset.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/ContentType.h"
#include "component/QMVFileFormats.h"

namespace wordloom {

namespace {

std::string FirstLine(std::string s) {
  const size_t eol = s.find_first_of("\r\n");
  if (eol != std::string::npos) s.resize(eol);
  return s;
}

// Asks on the terminal with echo off; false without a terminal.
bool Prompt(const std::string& AWhat, qmv::UString& APassword) {
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) return false;
  std::fprintf(tty, "Password for %s: ", AWhat.c_str());
  std::fflush(tty);
  termios old{};
  const bool term = tcgetattr(fileno(tty), &old) == 0;
  if (term) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
  }
  std::string line;
  line.reserve(4096);  // grown in place, so no copy is freed unwiped
  for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';) line += static_cast<char>(c);
  if (term) tcsetattr(fileno(tty), TCSAFLUSH, &old);
  std::fprintf(tty, "\n");
  std::fclose(tty);
  APassword = qmv::U8(FirstLine(line));
  qmv::QMVCleanse(line);
  return true;
}

}  // namespace

namespace {
int gSecrets = 0;         // TSecretHeld alive, one for HoldSecretToTheEnd
int gWasDumpable = 1;     // before the first

// For the tests: WORDLOOM_TEST_DUMPABLE names a file that gets one line
// "WHEN N" (N: PR_GET_DUMPABLE) at the points a password is taken and let go.
void ReportDumpable(const char* AWhen) {
  const char* probe = std::getenv("WORDLOOM_TEST_DUMPABLE");
  if (!probe || !*probe) return;
  if (FILE* f = std::fopen(probe, "a")) {
    std::fprintf(f, "%s %d\n", AWhen, prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
    std::fclose(f);
  }
}
}  // namespace

TSecretHeld::TSecretHeld() {
  if (gSecrets++ == 0) {
    gWasDumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  }
}

TSecretHeld::~TSecretHeld() {
  if (--gSecrets == 0 && gWasDumpable > 0) prctl(PR_SET_DUMPABLE, gWasDumpable, 0, 0, 0);
}

void HoldSecretToTheEnd() {
  static TSecretHeld* const held = new TSecretHeld;  // never freed: held to the end
  (void)held;
}

namespace {
// A batch reads its password file once, before its children start.
bool gPresetGiven = false;
qmv::UString gPreset;
}  // namespace

void SetPresetPassword(const qmv::UString& APassword) {
  HoldSecretToTheEnd();
  qmv::QMVCleanse(gPreset.data(), gPreset.size() * sizeof(char16_t));
  gPreset = APassword;
  gPresetGiven = true;
}

qmv::UString ReadPasswordFile(const std::string& APath) { return qmv::QMVReadPasswordFile(APath); }

namespace {
bool gFontsLoaded = false;  // set before a batch's children start
}  // namespace

std::jthread LoadFontsAside() {
  if (gFontsLoaded) return {};
  // Signals stay with the main thread, as in a run without this one.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  std::jthread aside;
  try {
    aside = std::jthread([] {
      try {
        qmv::QMVFontFamilies();  // the configuration, then the PDF writer's list
      } catch (...) {
        // The main thread meets the same failure when it needs the fonts.
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the fonts load when first needed.
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return aside;
}

namespace {

// A face matched and the PDF writer's tables of it read.
void WarmUpFace(const char16_t* AFamily, bool ABold, bool AItalic) {
  qmv::TQMVFontFile file;
  qmv::QMVMatchFontFile(AFamily, ABold, AItalic, file);
  try {
    qmv::PdfReadFontTables(AFamily, ABold, AItalic);
  } catch (const qmv::EQMVError&) {
    // A damaged face: the child that uses it says so.
  }
}

constexpr const char16_t* kCommonFamilies[] = {u"Liberation Sans", u"Liberation Serif", u"Carlito", u"Caladea",
                                               u"DejaVu Sans"};

}  // namespace

void WarmUpConversions() {
  gFontsLoaded = true;
  // Loads fontconfig's configuration and the fonts most documents use, and
  // starts FreeType: a batch does it once, before its children start.
  // Caladea stands in for Cambria, Word's heading face; a face that is not
  // installed falls back to DejaVu Sans, in any style. Of the corpus, a
  // tenth or more of the documents use each upright face; the others
  // (WarmUpRarerFace) are read while the children run: read here, each
  // had held every child back for a fraction of a millisecond.
  for (const char16_t* family : kCommonFamilies)
    for (bool bold : {false, true}) WarmUpFace(family, bold, false);
  qmv::QMVFontFamilies();  // the PDF writer's list of installed families
  qmv::QMVFreeType();
  // The libraries a conversion loads on first use (not at start-up): once
  // here rather than in every child.
  qmv::QMVIcu();
  qmv::PdfLoadSubsetter();
  // What every new document reads of the system: the paper and the author.
  double width = 0, height = 0;
  qmv::QMVConfiguredPaperSizeMM(width, height);
  qmv::QMVDefaultAuthor();
  // The component each child loads its document into, with its built-in
  // styles read (a twentieth of a short document's conversion).
  RunDocument();
}

bool WarmUpRarerFace(size_t AIndex) {
  // The italics of the common families, the fixed-pitch faces, and the one
  // fontconfig gives CJK text (its character map is the largest to read).
  constexpr size_t italics = std::size(kCommonFamilies) * 2;
  constexpr const char16_t* others[] = {u"Liberation Mono", u"DejaVu Sans Mono", u"WenQuanYi Zen Hei"};
  if (AIndex < italics) WarmUpFace(kCommonFamilies[AIndex / 2], AIndex % 2 == 1, true);
  else if (AIndex < italics + std::size(others)) WarmUpFace(others[AIndex - italics], false, false);
  else return false;
  return true;
}

void WriteStandardOutput(std::string_view ABytes) {
  if (std::fwrite(ABytes.data(), 1, ABytes.size(), stdout) != ABytes.size() || std::fflush(stdout) != 0)
    throw qmv::EQMVError(std::string("cannot write standard output: ") + std::strerror(errno));
}

void FinishStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw qmv::EQMVError(std::string("cannot write standard output: ") + std::strerror(errno ? errno : EIO));
}

bool SameFile(const std::string& AIn, const std::string& AOut) {
  if (AIn == "-" || AOut == "-") return false;
  struct stat a, b;
  return stat(AIn.c_str(), &a) == 0 && stat(AOut.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

qmv::TQMVFileType FormatType(const std::string& AGiven, const std::string& APath) {
  if (!AGiven.empty()) return qmv::QMVFileTypeOfFormatName(qmv::U8(AGiven));
  return qmv::QMVFileTypeOfName(qmv::U8(APath));
}

int CheckFormat(const char* ACommand, qmv::TQMVFileType AType, const std::string& AName, bool AWrite,
                bool AStandard, const std::string& APath) {
  if (AType == qmv::aftUnknown) {
    if (AStandard) return UsageError(std::string(AWrite ? "--to" : "--from") + " is needed with '-'");
    if (AName.empty()) {
      std::fprintf(stderr, "wordloom %s: cannot tell the format of %s: give --from/--to\n", ACommand, APath.c_str());
      return 1;
    }
    std::fprintf(stderr, "wordloom %s: unknown format '%s' (use --from/--to)\n", ACommand, AName.c_str());
    return 1;
  }
  const qmv::TQMVFileFormat* f = qmv::QMVFileFormat(AType);
  if (AWrite ? f->Write != nullptr : f->Read != nullptr) return 0;
  std::fprintf(stderr, "wordloom %s: the format '%s' is not supported yet\n", ACommand, AName.c_str());
  return 1;
}

namespace {

// The type APath is read as: what its content is, with a warning when its
// name says otherwise. Raises, saying what the file is, when no reader
// takes it.
qmv::TQMVFileType ReadAs(const std::string& APath, qmv::TQMVFileType AByName, const char* ACommand) {
  const TContent c = DetectContent(APath, AByName);
  const std::string named = TypeName(AByName);
  switch (c.Kind) {
    case TContentKind::Readable:
      if (c.Type != AByName)
        std::fprintf(stderr, "wordloom %s: %s: warning: the file is %s, not %s as its name says: read as %s\n", ACommand,
                     APath.c_str(), TypeName(c.Type).c_str(), named.c_str(), TypeName(c.Type).c_str());
      return c.Type;
    case TContentKind::Empty:
      if (AByName == qmv::aftTXT || AByName == qmv::aftHTML) {
        std::fprintf(stderr, "wordloom %s: %s: warning: the file is empty\n", ACommand, APath.c_str());
        return AByName;
      }
      throw qmv::EQMVError(APath + " is an empty file, not a " + named + " document");
    case TContentKind::WordML:
      throw qmv::EQMVError(APath + " is a Word 2003 XML document (WordML), which wordloom does not read; "
                           "saved as DOCX it can be read");
    case TContentKind::WordPerfect:
      throw qmv::EQMVError(APath + " is a WordPerfect document, which wordloom does not read");
    case TContentKind::OldWord:
      throw qmv::EQMVError("File is not a MS Word file: " + APath + " is a " + c.What +
                           " document; wordloom reads Word 97-2003 and later");
    case TContentKind::EncryptedDoc:
      throw qmv::EQMVError("Document is encrypted. " + APath +
                           " is a password-protected Word 97-2003 document, which wordloom cannot open "
                           "(--password-file opens protected DOCX)");
    case TContentKind::Unknown:
      // A damaged package or compound file of the named kind: its reader
      // says what is wrong with it.
      if ((c.What == "ZIP" && (AByName == qmv::aftDOCX || AByName == qmv::aftODT)) ||
          (c.What == "compound" && AByName == qmv::aftDOC))
        return AByName;
      // (the DOC reader's own words first, as it says them of such a file)
      throw qmv::EQMVError((AByName == qmv::aftDOC ? "Can not open file: " + APath + ": it" : APath) + " is not a " +
                           named + " document, nor of another format wordloom reads");
  }
  return AByName;
}

}  // namespace

qmv::TWordloom& RunDocument() {
  static qmv::TWordloom* const document = new qmv::TWordloom;
  return *document;
}

int LoadInput(qmv::TWordloom& AW, TInput& AIn, const char* ACommand) {
  const bool standard = AIn.Path == "-";
  const qmv::TQMVFileType type = FormatType(AIn.Format, AIn.Path);
  std::string name = AIn.Format;
  if (name.empty()) {
    const size_t dot = AIn.Path.find_last_of('.'), slash = AIn.Path.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name = AIn.Path.substr(dot + 1);
  }
  if (int code = CheckFormat(ACommand, type, name, false, standard, AIn.Path)) return code;
  const std::string passwordFile = AIn.PasswordFile;
  const std::string what = standard ? "standard input" : AIn.Path;
  AIn.Protected = false;
  bool* const asked = &AIn.Protected;
  // Made non-dumpable before the password is read, dumpable again once the
  // load (which wipes the password and its keys) returned.
  std::optional<TSecretHeld> held;
  AW.OnPassword = [passwordFile, what, asked, &held](qmv::UString& APassword) {
    *asked = true;
    if (!held) held.emplace();
    ReportDumpable("loading");
    if (gPresetGiven) {
      APassword = gPreset;
      return true;
    }
    if (passwordFile.empty()) return Prompt(what, APassword);
    APassword = ReadPasswordFile(passwordFile);
    return true;
  };
  struct TLetGo {
    std::optional<TSecretHeld>& Held;
    qmv::TWordloom& W;
    ~TLetGo() {
      W.OnPassword = nullptr;
      if (!Held) return;
      Held.reset();
      ReportDumpable("loaded");
    }
  } letGo{held, AW};
  if (standard) {
    std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    qmv::TMemoryStream s(std::move(input));
    AW.LoadFromStream(s, type);
  } else if (!AIn.Format.empty()) {
    // The format given overrides the extension: the file read as a stream.
    const qmv::TQMVFileType byName = qmv::TWordloom::GetFiletype(qmv::U8(AIn.Path));
    if (byName == type) {
      AW.LoadFromFile(qmv::U8(AIn.Path));
    } else {
      std::error_code ec;
      if (std::filesystem::is_directory(AIn.Path, ec)) throw qmv::EQMVError(AIn.Path + " is a directory");
      qmv::TFileStream f(AIn.Path, qmv::TFileMode::fmOpenRead);
      AW.LoadFromStream(f, type);
    }
  } else if (const qmv::TQMVFileType actual = ReadAs(AIn.Path, type, ACommand); actual != type) {
    qmv::TFileStream f(AIn.Path, qmv::TFileMode::fmOpenRead);
    AW.LoadFromStream(f, actual);
  } else {
    AW.LoadFromFile(qmv::U8(AIn.Path));
  }
  // The first warnings, then how many more there were: a damaged file can
  // have thousands.
  constexpr int kShown = 20;
  const auto& warnings = AW.Errors().Text().Items();
  const int total = std::max<int>(AW.Errors().WarningCount() + AW.Errors().ErrorCount(), static_cast<int>(warnings.size()));
  int shown = 0;
  for (const auto& e : warnings) {
    if (shown == kShown) break;
    std::fprintf(stderr, "wordloom %s: %s: warning: %s\n", ACommand, what.c_str(), qmv::ToUtf8(e.Str).c_str());
    ++shown;
  }
  if (total > shown) std::fprintf(stderr, "wordloom %s: %s: %d more warnings not shown\n", ACommand, what.c_str(), total - shown);
  return 0;
}

}  // namespace wordloom
