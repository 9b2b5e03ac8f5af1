// wordloom info-picture FILE: the type, file name and pixel size of an image.
#include <cstdio>
#include <filesystem>

#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

const char* const kTypeNames[] = {"bmp", "jpg", "png", "gif", "emf", "wmf", "pic", "tif", "raw", "_unknown_"};

int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("info-picture needs one FILE");
  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TFileStream f(args[0], qmv::TFileMode::fmOpenRead);
  qmv::TQMVPictures store;
  // The content decides; the extension only when the content says nothing.
  qmv::TQMVPicture* p = store.AddPicture(f);
  if (!p) p = store.AddPicture(f, qmv::U8(std::filesystem::path(args[0]).extension().string()));
  if (!p) {
    std::fprintf(stderr, "wordloom info-picture: %s: not a known picture format\n", args[0].c_str());
    return 1;
  }
  // The store's own name ("Picture1.png") means nothing to the user: the file's does.
  std::printf("type: %s\nname: %s\nsize: %d x %d pixels\n", kTypeNames[p->OrigType()],
              std::filesystem::path(args[0]).filename().string().c_str(), p->Width(), p->Height());
  if (p->Unsupported()) {
    std::fprintf(stderr, "wordloom info-picture: %s: %s\n", args[0].c_str(), qmv::ToUtf8(p->DecodeError()).c_str());
    return 1;
  }
  return 0;
}

const RegisterCommand kRegister{Command{"info-picture", "print the type and pixel size of an image file",
                                        "Usage: wordloom info-picture FILE", Run}};

}  // namespace
}  // namespace wordloom
