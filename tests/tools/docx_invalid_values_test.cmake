# A required value that is none of its type's values is a warning with its
# row, and its element is neither read nor written back (a colour that is no
# colour is not "auto", a size that is no number not 0).
execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/docx_invalid_values.py ${WORDLOOM}
                        ${CMAKE_CURRENT_BINARY_DIR}/wl_docx_invalid_values_test
                RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "docx_invalid_values.py: ${_rc}\n${_err}")
endif()
