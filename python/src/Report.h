#pragma once
// wordloom.Report: a report template filled with the records of SQLite, CSV
// or PostgreSQL sources, as "wordloom report" fills it. The run (datasets,
// template, report, writing) goes without the GIL; the result is a
// wordloom.Document of the output, saved to OUTPUT when one is given.

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "python/src/Document.h"

namespace wordloom::python {

class TPyReport {
 public:
  explicit TPyReport(pybind11::object ATemplate);

  std::unique_ptr<TPyDocument> Run(pybind11::object AData, pybind11::object AOutput, pybind11::object AQuery,
                                   pybind11::object ADetails, pybind11::object ALinks, bool APageBreaks,
                                   bool AKeepGoing, pybind11::object APasswordFile, std::optional<std::string> AFormat,
                                   const pybind11::kwargs& AOptions);
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  int Records() const { return FRecords; }

 private:
  std::string FTemplate;
  std::vector<std::string> FWarnings;
  int FRecords = 0;
};

}  // namespace wordloom::python
