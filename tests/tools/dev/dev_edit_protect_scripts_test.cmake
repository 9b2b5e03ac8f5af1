# 200 seeded random edit scripts over a protected document, a check after
# every step: tests/tools/dev/edit_protect_scripts.py.
find_program(PYTHON3 python3 REQUIRED)
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/edit_protect_scripts.py ${WORDLOOM}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "protected edit scripts:\n${err}")
endif()
