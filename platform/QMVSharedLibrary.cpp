#include "platform/QMVSharedLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "platform/QMVError.h"

namespace qmv {

TQMVSharedLibrary::TQMVSharedLibrary(const char* ASoname, std::string AWhat) : FSoname(ASoname), FWhat(std::move(AWhat)) {
  FHandle = dlopen(ASoname, RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* why = dlerror();
    throw EQMVError(FWhat + " " + ASoname + " cannot be loaded" + (why ? std::string(": ") + why : std::string()));
  }
}

void* TQMVSharedLibrary::Symbol(const char* AName) const {
  void* p = dlsym(FHandle, AName);
  if (!p) throw EQMVError(FWhat + " " + FSoname + " has no " + AName);
  return p;
}

}  // namespace qmv
