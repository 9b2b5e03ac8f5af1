#pragma once
// One document converted to every output the threads tests compare: text,
// DOCX (its parts, the dates of core.xml aside), RTF, HTML, PDF (the text
// pdftotext reads and the page count) and the first pages as PNG. Each call
// uses a component of its own, as a program converting on threads does.

#include <string>
#include <vector>

namespace threadtest {

struct TOutputs {
  std::string Error;  // the load's or a writer's message; empty when all went well
  std::string Text, Docx, Rtf, Html, PdfText;
  int PdfPages = 0;
  std::vector<std::string> Png;
};

// Writes the PDF into AScratch (a folder of the caller's) for pdftotext.
TOutputs ConvertAll(const std::string& APath, const std::string& AScratch, int APngPages = 3);

// The parts of a DOCX package in name order, "name\n" + bytes each, with the
// values of dcterms:created and dcterms:modified left out.
std::string DocxParts(const std::string& ABytes);

// The text pdftotext reads from a PDF file ("" and a message on failure).
std::string PdfToText(const std::string& APdfPath);

// Up to APerFormat files of each corpus format folder (sorted by name, the
// smaller ones first), as paths.
std::vector<std::string> CorpusSample(int APerFormat);

// The first line where two outputs differ, for a failure message.
std::string FirstDifference(const std::string& A, const std::string& B);

}  // namespace threadtest
