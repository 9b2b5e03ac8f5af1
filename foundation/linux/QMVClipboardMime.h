#pragma once
// The in-process clipboard's blocks as the MIME types of a desktop's
// clipboard, both ways: text/plain;charset=utf-8, text/rtf, text/html (to
// and from the "HTML Format" block) and image/png (to and from the bitmap
// block). A window host offers and reads the system clipboard through these.
//
// What comes from another program is outside input: at most
// kClipboardMimeLimit bytes a format (more is refused whole), then the
// readers' own bounds; nothing in it opens a file or a URL.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/linux/QMVPlatformLinux.h"

namespace qmv {

inline constexpr size_t kClipboardMimeLimit = size_t{64} << 20;

inline constexpr const char* kMimeText = "text/plain;charset=utf-8";
inline constexpr const char* kMimeRTF = "text/rtf";
inline constexpr const char* kMimeHTML = "text/html";
inline constexpr const char* kMimePNG = "image/png";

// The MIME types the clipboard's content can be given as, best first
// (formatted text before plain, so a paste elsewhere keeps the formatting).
std::vector<std::string> QMVClipboardMimeTypes(TQMVClipboardLinux& AClip);
// The content as AMime (converted now); empty when there is none or the
// block cannot be converted (a bitmap block that is no bitmap).
std::string QMVClipboardExport(TQMVClipboardLinux& AClip, std::string_view AMime);

enum class TQMVMimeImport { miStored, miTooLarge, miUnreadable, miUnknown };
// Stores ABytes, given as AMime, as the block of its format (beside what
// the clipboard holds). Refuses more than kClipboardMimeLimit bytes, and
// a picture that does not decode.
TQMVMimeImport QMVClipboardImport(TQMVClipboardLinux& AClip, std::string_view AMime, std::string_view ABytes);

// The MIME types read from another program, in the order they are asked for.
const std::vector<std::string>& QMVClipboardImportTypes();

}  // namespace qmv
