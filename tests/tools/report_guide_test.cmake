# The worked example of docs/reports.md runs as printed (tests/tools/report_guide.py).
get_filename_component(_dir ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
get_filename_component(_work ${WORDLOOM} DIRECTORY)
execute_process(COMMAND python3 ${_dir}/report_guide.py ${WORDLOOM} ${_dir}/../../docs/reports.md
                        ${_work}/report-guide
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "report guide: ${out}${err}")
endif()
