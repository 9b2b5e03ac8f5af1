# Shared by the tagged-PDF command tests: the peers they need (TAGGED_SKIP
# is set, after a SKIPPED line, without them: the includer returns), a
# checked run and the structure tree of a PDF on one line.
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
find_program(PDFINFO pdfinfo)
find_program(PDFTOTEXT pdftotext)
find_program(PDFFONTS pdffonts)
find_program(QPDF qpdf)
if(NOT PDFINFO OR NOT PDFTOTEXT OR NOT PDFFONTS OR NOT QPDF OR NOT EXISTS /usr/bin/python3)
  message(STATUS "SKIPPED: poppler-utils, qpdf or python3 is not installed")
  set(TAGGED_SKIP TRUE)
  return()
endif()
execute_process(COMMAND /usr/bin/python3 -c "import pikepdf" RESULT_VARIABLE _no_pike OUTPUT_QUIET ERROR_QUIET)
if(_no_pike)
  message(STATUS "SKIPPED: python3-pikepdf is not installed")
  set(TAGGED_SKIP TRUE)
  return()
endif()

function(run_ok)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${rc}\n${out}\n${err}")
  endif()
  set(OUT "${out}${err}" PARENT_SCOPE)
endfunction()

# pdfinfo -struct-text on one line: "H1 (block)" and the text on the next
# line become H1 "text"; an element's identifier ("Note <Note6>"), attribute
# lines ("/ListNumbering /Decimal") and the colon before them are left out.
macro(struct_text _pdf)
  run_ok(${PDFINFO} -struct-text ${_pdf})
  string(REGEX REPLACE "\n *(/[^\n]*|Object [0-9]+ [0-9]+)" "" _tree "${OUT}")
  string(REPLACE ":\n" "\n" _tree "${_tree}")
  string(REGEX REPLACE "( <[^<>\n]*>)? \\((block|inline)\\)" "" _tree "${_tree}")
  string(REGEX REPLACE "[ \t\r\n]+" " " _tree "${_tree}")
endmacro()

# qpdf --check and our own check of the marked content and the tree.
macro(check_structure _pdf)
  run_ok(${QPDF} --check ${_pdf})
  run_ok(/usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/pdf_structure_check.py ${_pdf})
endmacro()
