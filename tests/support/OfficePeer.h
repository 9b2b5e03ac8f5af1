#pragma once
// LibreOffice as a peer for reader tests: its plain-text export of real
// documents, made in one headless run for a whole batch (the suite starts
// slowly) and cached in the build folder, so later test runs reuse it.
//
// The suite runs with a profile and HOME of its own, is never given a shell,
// and is killed with every process it started when it takes too long. Test
// programs run in parallel: each cache folder is locked while its peer runs,
// so one LibreOffice at a time uses a profile and a waiting program finds
// the output made meanwhile.
#include <map>
#include <string>
#include <vector>

namespace wltest {

// "soffice" or "libreoffice" from PATH, "" when neither is installed.
std::string OfficeProgram();

// The text LibreOffice exports ("txt:Text (encoded):UTF8") for each file, by
// the file's path; files it could not convert are missing from the map.
// Files whose text is already in CACHEDIR (newer than the file) are not
// converted again, nor files the suite failed on before (marked there); the
// rest go to the suite in one run. Returns an empty
// map, with the reason in *AWhy, when the suite is absent or fails.
std::map<std::string, std::string> OfficeTexts(const std::vector<std::string>& AFiles, const std::string& ACacheDir,
                                               std::string* AWhy = nullptr);

// Each file converted by LibreOffice with the filter AFilter
// ("doc:MS Word 97"), the output named after the file with the extension
// AExt (".doc"), in ACacheDir: the output path by the file's path. Cached
// and batched as OfficeTexts.
std::map<std::string, std::string> OfficeConverted(const std::vector<std::string>& AFiles, const std::string& ACacheDir,
                                                   const std::string& AFilter, const std::string& AExt,
                                                   std::string* AWhy = nullptr);

// Each file's output of a command-line peer: AProgram (from PATH) run as
// AProgram AArgs... FILE without a shell and with the suite's time bound,
// its output kept in ACacheDir (reused while newer than the file). Files the
// peer fails on (an exit code above AMaxExit) are missing from the map; an
// empty map, with the reason in *AWhy, when the program is not installed.
// Checkers that report by their exit code (tidy: 1 warnings, 2 errors) pass
// a higher AMaxExit and read their verdict from the output.
std::map<std::string, std::string> PeerTexts(const std::string& AProgram, const std::vector<std::string>& AArgs,
                                             const std::vector<std::string>& AFiles, const std::string& ACacheDir,
                                             std::string* AWhy = nullptr, int AMaxExit = 0);

// Stands in our text for what a peer writes and our text leaves out (a list
// label, a note number): at most kMaxPeerSlot characters of the peer's.
inline constexpr char kPeerSlot = '\x01';
inline constexpr size_t kMaxPeerSlot = 24;
// The blanks beside slots go: a slot takes the peer's blanks with its label.
std::string WithoutBlanksAtSlots(const std::string& AText);
// Whether AOurs (with slots) equals ATheirs, each slot taking the fewest
// characters (at most kMaxPeerSlot) that let the text after it match.
bool MatchWithSlots(const std::string& AOurs, const std::string& ATheirs);

// The cache folder for a kind of peer output, inside the build folder.
std::string PeerCacheDir(const std::string& AKind);

// Whitespace runs (blanks, tabs, line ends, no-break spaces) become one
// blank; leading and trailing whitespace and a byte-order mark go.
std::string NormalizeWhitespace(const std::string& AText);

}  // namespace wltest
