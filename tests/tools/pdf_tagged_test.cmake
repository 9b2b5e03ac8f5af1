# Tagged PDF from "wordloom convert": headings and paragraphs become H1-H6
# and P elements of a structure tree in reading order, checked through
# poppler's pdfinfo -struct-text and tests/tools/pdf_structure_check.py
# (marked content nests in q/Q and BT/ET, every MCID has one parent, the
# ParentTree agrees); headers and footers are artifacts, outside the tree;
# --untagged leaves the tree out and the page text stays the same.
include(${CMAKE_CURRENT_LIST_DIR}/pdf_tagged.cmake)
if(TAGGED_SKIP)
  return()
endif()
set(dir ${CMAKE_CURRENT_BINARY_DIR}/pdf_tagged)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})

# Headings at outline levels 1 and 2 (stored from 0), body paragraphs, and
# enough text for a second page.
set(_paras "('<w:outlineLvl w:val=\"0\"/>', 'A Test of Headers'), 'Some plain text.', ('<w:outlineLvl w:val=\"1\"/>', 'Second Level')")
foreach(i RANGE 1 60)
  string(APPEND _paras ", 'Body paragraph ${i} of the tagged sample.'")
endforeach()
# (Called directly: run_ok's argument list would split the code at its semicolons.)
execute_process(COMMAND /usr/bin/python3 -c "import sys; sys.path.insert(0, sys.argv[1]); from small_docx import docx; docx(sys.argv[2], [${_paras}])"
                ${CMAKE_CURRENT_LIST_DIR} ${dir}/in.docx RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "small_docx: ${_rc} ${_err}")
endif()
file(WRITE ${dir}/hf.rtf "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 {\\header \\pard Running head\\par}{\\footer \\pard Page foot\\par}\\pard First body line\\par\\pard Second body line\\par}")

expect_run(ARGS convert ${dir}/in.docx ${dir}/tagged.pdf CODE 0 OUT "pages written as PDF")
expect_run(ARGS convert ${dir}/in.docx ${dir}/plain.pdf --untagged CODE 0)
expect_run(ARGS convert ${dir}/hf.rtf ${dir}/hf.pdf CODE 0)
foreach(_pdf tagged hf)
  check_structure(${dir}/${_pdf}.pdf)
endforeach()

struct_text(${dir}/tagged.pdf)
foreach(_want "Document" "H1 \"A Test of Headers\"" "P \"Some plain text.\"" "H2 \"Second Level\""
              "P \"Body paragraph 1 of the tagged sample.\"" "P \"Body paragraph 60 of the tagged sample.\"")
  string(FIND "${_tree}" "${_want}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "tagged.pdf: the structure lacks ${_want}:\n${OUT}")
  endif()
endforeach()
run_ok(${PDFINFO} ${dir}/tagged.pdf)
if(NOT OUT MATCHES "Tagged: +yes" OR NOT OUT MATCHES "PDF version: +1\\.[4-7]")
  message(FATAL_ERROR "tagged.pdf is not marked as tagged PDF 1.4 or later:\n${OUT}")
endif()
run_ok(${PDFINFO} ${dir}/plain.pdf)
if(NOT OUT MATCHES "Tagged: +no")
  message(FATAL_ERROR "--untagged still tagged the file:\n${OUT}")
endif()

# Headers and footers are artifacts: shown on the page, absent from the tree.
struct_text(${dir}/hf.pdf)
if(NOT _tree MATCHES "P \"First body line\"" OR _tree MATCHES "Running head" OR _tree MATCHES "Page foot")
  message(FATAL_ERROR "hf.pdf: the tree should hold the body only:\n${OUT}")
endif()
run_ok(${PDFTOTEXT} ${dir}/hf.pdf -)
if(NOT OUT MATCHES "Running head" OR NOT OUT MATCHES "Page foot")
  message(FATAL_ERROR "hf.pdf: the header and footer are no longer drawn:\n${OUT}")
endif()

# Tags change nothing on the page: the text is the same with and without.
run_ok(${PDFTOTEXT} -layout ${dir}/tagged.pdf -)
set(_with "${OUT}")
run_ok(${PDFTOTEXT} -layout ${dir}/plain.pdf -)
if(NOT _with STREQUAL OUT)
  message(FATAL_ERROR "tagging changed the page text")
endif()

# Where glyphs would read as other text, an ActualText span gives the
# cluster's text: a Devanagari vowel sign drawn before its consonant, the
# lam-alef ligature of right-to-left Arabic. The page then reads as the text
# export.
file(WRITE ${dir}/shaped.html "<html><body><p style=\"font-family:Lohit Devanagari\">हिन्दी किताब</p><p style=\"font-family:DejaVu Sans\">لا سلام</p></body></html>")
expect_run(ARGS convert ${dir}/shaped.html ${dir}/shaped.pdf CODE 0)
expect_run(ARGS convert ${dir}/shaped.html ${dir}/shaped_plain.pdf --untagged CODE 0)
expect_run(ARGS convert ${dir}/shaped.html ${dir}/shaped.txt CODE 0)
check_structure(${dir}/shaped.pdf)
file(STRINGS ${dir}/shaped.txt _lines ENCODING UTF-8)
list(GET _lines 0 _hindi)
run_ok(${PDFTOTEXT} ${dir}/shaped.pdf -)
string(FIND "${OUT}" "${_hindi}" _at)
if(_at LESS 0)
  message(FATAL_ERROR "shaped.pdf does not read '${_hindi}':\n${OUT}")
endif()
# The spans are marked content of their own, so untagged output reads the
# typed order too.
run_ok(${PDFTOTEXT} ${dir}/shaped_plain.pdf -)
string(FIND "${OUT}" "${_hindi}" _at)
if(_at LESS 0)
  message(FATAL_ERROR "untagged shaped_plain.pdf does not read '${_hindi}':\n${OUT}")
endif()
run_ok(/usr/bin/python3 -c "import pikepdf,sys\np=pikepdf.open(sys.argv[1])\nfor ops,op in pikepdf.parse_content_stream(p.pages[0]):\n  if str(op)=='BDC' and str(ops[0])=='/Span': print('actual', ' '.join('%04X' % ord(c) for c in str(ops[1].ActualText)))" ${dir}/shaped.pdf)
foreach(_want "actual 0939 093F" "actual 0915 093F" "actual 0644 0627")
  string(FIND "${OUT}" "${_want}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "shaped.pdf lacks the span '${_want}':\n${OUT}")
  endif()
endforeach()
