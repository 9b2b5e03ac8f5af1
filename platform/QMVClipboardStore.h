#pragma once
// The in-process clipboard: formats registered by name get numbers (from
// 0xC000 up, in the order of registration, as registered window formats do),
// and the store holds at most one byte string per format. It is emptied only
// when written anew, never by a reader.

#include <cstdint>
#include <map>
#include <string>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVClipboardStore {
 public:
  // The number of a format name (ASCII case-insensitive), registered on
  // first use.
  uint32_t RegisterFormat(UStringView name);
  // The number of a registered format name (ASCII case-insensitive); 0 when
  // no format of that name was ever registered. Registers nothing.
  uint32_t FindFormat(UStringView name) const;
  // The name of a registered number; empty when unknown.
  UString FormatName(uint32_t format) const;

  void Clear() { FData.clear(); }
  void Set(uint32_t format, std::string bytes) { FData[format] = std::move(bytes); }
  bool Has(uint32_t format) const { return FData.count(format) != 0; }
  // Null when the format holds nothing.
  const std::string* Get(uint32_t format) const;
  int Count() const { return static_cast<int>(FData.size()); }

  // The process's clipboard.
  static TQMVClipboardStore& Process();

 private:
  std::map<UString, uint32_t> FNames;  // lower-cased name -> number
  std::map<uint32_t, std::string> FData;
  uint32_t FNext = 0xC000;
};

}  // namespace qmv
