# The tool's failure paths, one row each (command, exit code, standard error,
# files left), and the stops by signal: tests/tools/cli_failures.py.
find_program(PYTHON3 python3 REQUIRED)
get_filename_component(_fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures ABSOLUTE)
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/cli_failures.py ${WORDLOOM}
                        ${CMAKE_CURRENT_BINARY_DIR}/cli-failures ${_fixtures}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "failure paths:\n${err}")
endif()
