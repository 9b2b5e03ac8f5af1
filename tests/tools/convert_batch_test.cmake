# Batch conversion, one row per path (inputs, options, exit code, summary,
# files left, report lines), and Ctrl+C: tests/tools/convert_batch.py.
find_program(PYTHON3 python3 REQUIRED)
get_filename_component(_fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures ABSOLUTE)
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/convert_batch.py ${WORDLOOM}
                        ${CMAKE_CURRENT_BINARY_DIR}/convert-batch ${_fixtures}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "batch paths:\n${err}")
endif()
