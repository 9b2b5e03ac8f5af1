include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Every corpus DOCX: the words of our text export appear in order in
# pdftotext of our PDF (headers, footers, notes and marks may come between
# them), but for the words tests/tools/words_in_order.txt allows, each for
# what the PDF rightly shows otherwise. A line cut at the page's edge, text
# drawn nowhere or out of order fails here.
wordloom_corpus(_corpus)
if(NOT EXISTS ${_corpus}/poi/docx)
  message(STATUS "SKIPPED: no corpus at ${_corpus}")
  return()
endif()
find_program(PDFTOTEXT pdftotext)
if(NOT PDFTOTEXT)
  message(FATAL_ERROR "pdftotext is needed (poppler-utils)")
endif()
file(GLOB_RECURSE _files ${_corpus}/*.docx)
list(SORT _files)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_words_in_order_test)
file(REMOVE_RECURSE ${_dir})
execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/words_in_order.py ${WORDLOOM} ${_dir} ${_files}
                        --allow ${CMAKE_CURRENT_LIST_DIR}/words_in_order.txt
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
message(STATUS "${_out}${_err}")
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "words of the text export are missing from the PDF or out of order (above)")
endif()
