#pragma once
// The PNG print target: each page a PNG at the printer's resolution,
// painted on a raster surface of that page's size. At EndDoc every page is
// written beside its target and then all are renamed into place, so a
// failure leaves the old files as they were. The file names come from a
// pattern in which only "%d" (the page number) and "%%" are replaced; a
// pattern without "%d" takes one page only.

#include <memory>
#include <string>
#include <vector>

#include "layout/surfaces/QMVGDIWin.h"
#include "toolkit/printing/QMVPrintTarget.h"

namespace qmv {

class TQMVPrinterPNG : public TQMVPrintTarget {
 public:
  struct TSheet {
    int32_t Page;
    std::string PNG;
  };
  // An empty pattern keeps the pages in Sheets() and writes no file.
  explicit TQMVPrinterPNG(std::string APattern, int32_t ADPI = 300);
  const std::string& Pattern() const { return FPattern; }
  ~TQMVPrinterPNG() override;

  TQMVGDI& JobSurface() override { return FGDI; }
  void* Handle() override { return FGDI.Context(); }
  void StartSheet(const TQMVSEP& ASEP, int32_t APage) override;
  void EndSheet() override;
  void BeginDoc() override;
  void EndDoc() override;
  void Abort() override;

  const std::vector<TSheet>& Sheets() const { return FSheets; }
  int32_t DPI() const { return FDPI; }

 private:
  std::string FPattern;
  int32_t FDPI;
  TQMVGDIWin FGDI;
  std::vector<TSheet> FSheets;
};

}  // namespace qmv
