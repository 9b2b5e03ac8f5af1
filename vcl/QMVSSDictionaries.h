#pragma once
// The spelling dictionaries of a folder: a language is listed when its
// ".dic" file (named by the language code) is there. Codes are Debian's
// (cs_CZ, sl_SI, de_DE); the older spellings of the language table (cz_CZ,
// sl_SL, de_DE_neu) find the same entry.

#include <memory>
#include <string>
#include <vector>

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVSSDictionary {
 public:
  const UString& EnglishName() const { return FEnglishName; }
  const UString& LocalName() const { return FLocalName; }
  const UString& IdName() const { return FIdName; }
  // Full paths, UTF-8; the affix path is empty when that file is missing.
  const std::string& DictFilename() const { return FDictFilename; }
  const std::string& AffFilename() const { return FAffFilename; }
  bool Enabled() const { return FEnabled; }

 private:
  friend class TQMVSSDictionaries;
  UString FEnglishName, FLocalName, FIdName;
  std::string FDictFilename, FAffFilename;
  bool FEnabled = false;
};

class TQMVSSDictionaries {
 public:
  // Appends an entry when ADictFilename is a file (links followed).
  void Add(const UString& AEnglishName, const UString& ABaseName, const std::string& ADictFilename,
           const std::string& AAffFilename);
  // The files ABaseName.dic and ABaseName.aff of the folder.
  void Add(const UString& AName, const UString& ABaseName);
  // Every language of the table present in APath, in table order; entries
  // already listed stay.
  void AddAll(const std::string& APath);
  // By code, then by the other spelling of the code (sl_SL for sl_SI and
  // back), then by display name (all exact); null when none.
  TQMVSSDictionary* Find(const UString& AIdName) const;
  // Appends the display names of the enabled entries.
  void FillStrings(TStringList& AStrings) const;
  TQMVSSDictionary* GetItems(int AIndex) const { return FItems[static_cast<size_t>(AIndex)].get(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The folder, with a trailing '/' (empty before AddAll).
  const std::string& Path() const { return FPath; }

 private:
  std::vector<std::unique_ptr<TQMVSSDictionary>> FItems;
  std::string FPath;
};

}  // namespace qmv
