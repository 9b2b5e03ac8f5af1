# wordloom report over SQLite, CSV and PostgreSQL (WORDLOOM_PG), its output
# beside LibreOffice, pdftotext and qpdf, and its errors (tests/tools/report_e2e.py).
get_filename_component(_dir ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
get_filename_component(_work ${WORDLOOM} DIRECTORY)
execute_process(COMMAND python3 ${_dir}/report_e2e.py ${WORDLOOM} ${_work}/report-e2e
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "report: ${out}${err}")
endif()
