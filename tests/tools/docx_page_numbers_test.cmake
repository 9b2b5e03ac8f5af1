# A section's first page number (w:pgNumType w:start) reaches the PAGE
# fields of its pages, read from DOCX and written back; LibreOffice prints
# the same numbers.
execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/docx_page_numbers.py ${WORDLOOM}
                        ${CMAKE_CURRENT_BINARY_DIR}/wl_docx_page_numbers_test
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "docx_page_numbers.py: ${_rc}\n${_out}${_err}")
endif()
