#pragma once
// PDF output of "wordloom convert" (options and the export call).

#include <cstdint>
#include <string>
#include <vector>

#include "component/QMVWordloom.h"
#include "platform/io/QMVOutputFile.h"

namespace wordloom {

struct TPdfOptions {
  bool PDFA1 = false;
  // Tagged (a structure tree for screen readers) unless --untagged.
  bool Tagged = true;
  // PDF/UA-1 (tagged, a title required) and the title over the document's.
  bool PdfUA = false;
  std::string Title;
  std::string UserFile, OwnerFile;
  bool PermissionsGiven = false;
  uint32_t Permissions = 0;
  std::string BadPermission;
};

// 1 when args[i] (and its value) is a PDF option, 0 when it is none, -1
// when its value is missing or wrong; advances i past the value.
int ParsePdfOption(const std::vector<std::string>& args, size_t& i, TPdfOptions& o);
std::string PdfOptionsUsage();
// Writes the component's document as PDF into AFile, one file of AFiles,
// which it commits (null: standard output); OUT names it in the summary.
// Raises EQMVError on failure (nothing left behind).
int WritePdf(qmv::TWordloom& w, const std::string& out, const TPdfOptions& o, qmv::TQMVOutputFileSet* AFiles,
             qmv::TQMVOutputFile* AFile);

}  // namespace wordloom
