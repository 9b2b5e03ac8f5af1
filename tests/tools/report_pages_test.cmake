# The report's page count (PAGES()) against our PDF, our PDF through our DOCX
# and LibreOffice's PDF of our DOCX (tests/tools/report_pages.py).
get_filename_component(_dir ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
get_filename_component(_work ${WORDLOOM} DIRECTORY)
execute_process(COMMAND python3 ${_dir}/report_pages.py ${WORDLOOM} ${_work}/report-pages
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "report pages: ${out}${err}")
endif()
