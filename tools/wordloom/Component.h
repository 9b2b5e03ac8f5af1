#pragma once
// Loading a command's input through the document component: the format from
// --from or the extension, "-" for standard input (with --from), a password
// from a file or a prompt, and the reader's warnings on standard error.

#include <string>
#include <string_view>
#include <thread>

#include "component/QMVWordloom.h"

namespace wordloom {

struct TInput {
  std::string Path;          // "-": standard input
  std::string Format;        // --from; empty: the extension
  std::string PasswordFile;  // --password-file; empty: a prompt where a terminal is
  bool Protected = false;    // set by LoadInput: the file asked for a password
};

// The type of a format name given by the user or of a path's extension.
qmv::TQMVFileType FormatType(const std::string& AGiven, const std::string& APath);

// Prints why AType (named AName) cannot be read (AWrite false) or written,
// and returns the exit code (1; 2 when standard input or output lacks a
// format); 0 when it can. APath is the file, for the message when it has no
// extension to go by.
int CheckFormat(const char* ACommand, qmv::TQMVFileType AType, const std::string& AName, bool AWrite,
                bool AStandard, const std::string& APath);

// The password in the first line of APath (line end excluded), read as a
// stream, so a pipe, a FIFO or /dev/stdin serves; the bytes read are wiped.
// Raises EQMVError when the file cannot be read. The one reader of every
// password file the tool takes.
qmv::UString ReadPasswordFile(const std::string& APath);

// While a password (or a key from one) is held the process is not dumpable
// (no core file, no tracing by others, /proc/PID/mem closed to them): a
// TSecretHeld makes it so, and the last one freed makes it dumpable again
// where it was before. HoldSecretToTheEnd() keeps it so until the process
// ends (a password the run keeps, as for --set-password-file).
class TSecretHeld {
 public:
  TSecretHeld();
  ~TSecretHeld();
  TSecretHeld(const TSecretHeld&) = delete;
  TSecretHeld& operator=(const TSecretHeld&) = delete;
};
void HoldSecretToTheEnd();

// Every password asked for from now on is APassword (a batch reads its
// password file once, before its children start).
void SetPresetPassword(const qmv::UString& APassword);

// Loads what every conversion needs (the font configuration, the common
// fonts), so that processes forked afterwards share it.
void WarmUpConversions();

// Loads the AIndex-th of the faces some conversions need (italics, fixed
// pitch, CJK); false past the last. A batch reads them one at a time while
// its children run, for those forked later.
bool WarmUpRarerFace(size_t AIndex);

// Loads the font configuration on a thread of its own while the caller reads
// its document, for a conversion that lays out pages (fontconfig's reading
// of its configuration was 40% of a small DOCX to PDF); the returned thread
// is joined when it goes out of scope. Nothing is started when the fonts are
// loaded already (a batch's child).
std::jthread LoadFontsAside();

// Writes ABytes to standard output and flushes; raises "cannot write
// standard output: REASON" when any of it did not go out.
void WriteStandardOutput(std::string_view ABytes);
// Flushes standard output; raises as above when a write failed.
void FinishStandardOutput();

// True when both name one file (the same inode, links followed).
bool SameFile(const std::string& AIn, const std::string& AOut);

// Loads AIn into AW; raises EQMVError when it cannot be read. Returns 0,
// or the exit code after printing why the format is refused.
int LoadInput(qmv::TWordloom& AW, TInput& AIn, const char* ACommand);

// The document component of this run, made on first use and never freed:
// the process ends with the command, and freeing a large document object by
// object took 4-6% of a conversion. Held by a static, so the leak checker
// sees it reachable. The library's own objects still free everything.
qmv::TWordloom& RunDocument();

}  // namespace wordloom
