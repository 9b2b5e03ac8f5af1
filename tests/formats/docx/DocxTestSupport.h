#pragma once
// Small DOCX packages built in memory for the reader tests, and a text dump
// of the model that the golden tests compare.
#include <map>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "platform/io/QMVStream.h"

namespace docxtest {

inline const std::string kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline const std::string kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A w:document around BODY (the content of w:body).
std::string Document(const std::string& ABody);

struct TPackage {
  std::string Document;                        // the main part
  std::string Settings;                        // empty: none
  std::map<int, std::string> Headers;          // number -> part (rId "rIdH<n>")
  std::map<int, std::string> Footers;          // number -> part (rId "rIdF<n>")
  std::map<std::string, std::string> Images;   // rId -> target; "file://..." external
  // Hyperlink targets by name: "{L:name}" in the document, a header or a
  // related part becomes the id of a relationship of that part.
  std::map<std::string, std::string> Links;
  // Parts related from the document: target -> {relationship short name, XML};
  // "{P:target}" in the document becomes the relationship's id.
  std::map<std::string, std::pair<std::string, std::string>> Parts;
};

// The package as DOCX bytes.
std::string Build(const TPackage& APackage);
// A package of the document alone.
std::string BuildBody(const std::string& ABody);

// The body, headers and footers of a document as text lines: sections,
// paragraphs with their own properties, runs with text and properties,
// tables with rows and cells, nested by indentation.
// ASkipEmpty leaves out empty text runs and empty tab lists, which a saved
// package does not carry.
std::string Dump(const qmv::TQMVLogDocEditor& ADoc, bool ASkipEmpty = false);
std::string DumpParas(const qmv::TQMVLogParas& AParas, int AIndent = 0, bool ASkipEmpty = false);

}  // namespace docxtest

namespace docxtest {
// What a document shares beyond its stories: the document defaults, every
// style (kind, base, next, link, flags, properties), every list level,
// the style and list of each body paragraph, and the document properties
// a save writes back (not the application, which becomes ours); AProps
// false leaves the properties out (a save dates a document without dates).
std::string DumpSheet(const qmv::TQMVLogDocEditor& ADoc, bool AProps = true);
// The document properties alone, one per line.
std::string DumpProps(const qmv::TQMVLogDocEditor& ADoc);
// A written part without the layout of the binding's writer (a line break
// behind every tag, a blank before "/>" and ">"), to compare with expected text.
std::string Tight(const std::string& AXml);
}  // namespace docxtest
