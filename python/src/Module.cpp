// The native part of the wordloom package: documents, formats and the
// exceptions. The pure-Python package (python/wordloom) re-exports it and
// adds the one-call conversion and the cluster road.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "component/QMVFileFormats.h"
#include "python/src/Document.h"
#include "python/src/Errors.h"
#include "python/src/Report.h"

namespace py = pybind11;
using wordloom::python::TPyDocument;
using wordloom::python::TPyReport;

// Runs at import; the name here must match the extension module's file name, or Python finds no
// init function. The order counts: exceptions, then Document, then Report. pybind11 writes a
// method's signature into its docstring when the method is bound, so with Document known by then,
// the return type of Report.run reads as the Python class and not as a C++ type.
PYBIND11_MODULE(_wordloom, m) {
  m.doc() = "Load, lay out, paint and convert documents (DOCX, DOC, RTF, HTML, ODT, text in; DOCX, RTF, HTML, "
            "text and PDF out).";
  m.attr("__version__") = WORDLOOM_VERSION;
  // Raising reads type pointers that are null until this call fills them, so it stands before the
  // classes whose methods raise.
  wordloom::python::AddExceptions(m);

  // No constructor is bound, so calling Document() raises TypeError; objects come from open and
  // from Report.run, each as a unique_ptr whose object Python takes over. In open, password_file
  // can only be given by name. save and to_bytes end in a kwargs parameter, which takes the
  // options not listed here: in save("a.pdf", pdfa=True), pdfa lands there. The warnings vector is
  // copied into a new list at each read, so changing that list leaves the document as it was.
  py::class_<TPyDocument>(m, "Document",
                          "A document read from a file, bytes or a file object. A document belongs to one thread "
                          "at a time; documents on different threads work side by side.")
      .def_static("open", &TPyDocument::Open, py::arg("source"), py::arg("format") = py::none(),
                  py::arg("password") = py::none(), py::kw_only(), py::arg("password_file") = py::none(),
                  "Reads SOURCE: a path, bytes or a binary file object. The format comes from FORMAT, else the "
                  "name's extension, else the content. A protected document takes PASSWORD (str or bytes) or the "
                  "first line of PASSWORD_FILE.")
      .def("text", &TPyDocument::Text, "The document's text, a line per paragraph, as the text writer writes it.")
      .def("save", &TPyDocument::Save, py::arg("path"), py::arg("format") = py::none(),
           "Writes the document to PATH, in FORMAT or the format of PATH's extension, beside the target and "
           "renamed over it when complete. PDF options: pdfa, tagged (default True), pdfua, title, user_password, owner_password, user_password_file, "
           "owner_password_file, permissions; DOCX options: set_password, set_password_file (protects the file). "
           "Returns the number of pages for PDF, else None.")
      .def("to_bytes", &TPyDocument::ToBytes, py::arg("format"),
           "The document written in FORMAT, with the options of save().")
      .def_property_readonly("page_count", &TPyDocument::PageCount, "The number of pages laid out (at 96 dpi).")
      .def("render_page", &TPyDocument::RenderPage, py::arg("n"), py::arg("dpi") = 96,
           "Page N (counted from 1) painted at DPI dots per inch, as PNG bytes.")
      .def("info", &TPyDocument::Info,
           "What the document holds: format, pages, sections, paragraphs, words, styles, bookmarks, revisions "
           "and the document properties that are set.")
      .def_property_readonly("warnings", &TPyDocument::Warnings, "The reader's warnings, in order.")
      .def_property_readonly("format", &TPyDocument::Format, "The name of the format the document was read as.");

  // The constructor keeps only the template's path; the file is opened by each run and not here.
  // Arguments after output go by name, and names not listed are gathered as options for
  // Document.save. The Document returned holds its own share of the run, so it stays usable after
  // the Report is gone.
  py::class_<TPyReport>(m, "Report",
                        "A report template: a DOCX whose comments starting with -band mark the parts repeated for "
                        "records, merge fields the data (docs/reports.md).")
      .def(py::init<py::object>(), py::arg("template"), "The template at the path TEMPLATE.")
      .def("run", &TPyReport::Run, py::arg("data"), py::arg("output") = py::none(), py::kw_only(),
           py::arg("query") = py::none(), py::arg("details") = py::none(), py::arg("links") = py::none(),
           py::arg("page_breaks") = false, py::arg("keep_going") = false, py::arg("password_file") = py::none(),
           py::arg("format") = py::none(),
           "Fills the template with the records of DATA: a source \"sqlite:FILE\", \"csv:FILE\" or "
           "\"postgresql:CONNINFO\", or a list of them (CSV sources repeat). An SQL master takes QUERY, "
           "\"NAME=SQL\" or (name, sql), NAME being the dataset the template names; DETAILS {name: sql} are "
           "queried for each master record, their :field parameters bound from its fields; LINKS "
           "{\"DETAIL.FIELD\": \"MASTER.FIELD\"} join CSV details. A PostgreSQL password comes from "
           "PASSWORD_FILE or PGPASSFILE. Returns the output as a Document, saved to OUTPUT (with FORMAT and the "
           "options of Document.save) when given. A template with errors, without bands, or naming datasets or "
           "fields the data lacks raises wordloom.Error, unless KEEP_GOING (errors always raise).")
      .def_property_readonly("warnings", &TPyReport::Warnings, "The last run's warnings, \"CODE TEXT\" each.")
      .def_property_readonly("records", &TPyReport::Records, "The records the last run printed.");

  // Builds a new list at each call, so a caller may change it freely.
  m.def(
      "formats",
      [] {
        py::list all;
        for (const qmv::TQMVFileFormat* f : qmv::QMVFileFormats()) {
          py::dict d;
          d["name"] = qmv::ToUtf8(f->Name);
          py::list extensions;
          for (const qmv::UString& e : qmv::QMVFileExtensions(f->Type)) extensions.append(qmv::ToUtf8(e));
          d["extensions"] = extensions;
          // A format works in a direction when its entry has a function for it: one with Read set
          // and Write null gives read True, write False.
          d["read"] = f->Read != nullptr;
          d["write"] = f->Write != nullptr;
          all.append(d);
        }
        return all;
      },
      "The formats of the library: a dict per format with its name, extensions and whether it reads and writes.");
}
