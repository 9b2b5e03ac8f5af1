# Hostile inputs (package bombs, relationship DAGs, duplicate and NUL part
# names, a main document outside its package, ten million empty lines):
# each refused or read in bounded time and memory. The large files are made
# once per build folder by the script.
find_program(PYTHON3 python3 REQUIRED)
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/hostile_inputs.py ${WORDLOOM}
                        ${CMAKE_CURRENT_BINARY_DIR}/hostile-inputs
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hostile inputs: ${err}")
endif()
