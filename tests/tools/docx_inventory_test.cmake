# Over the corpus DOCX, every element kind of the input's document, styles and
# numbering parts comes back in some saved file, or the script's list says why
# the model does not hold it.
execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/docx_inventory.py ${WORDLOOM}
                        ${CMAKE_CURRENT_BINARY_DIR}/wl_docx_inventory_test
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
message("${_out}")
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "docx_inventory.py: ${_rc}\n${_err}")
endif()
