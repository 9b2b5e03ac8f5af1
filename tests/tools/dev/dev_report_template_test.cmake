# wordloom dev report-template: the band tree of a template that LibreOffice
# wrote (a flat ODT with annotations and database fields, converted to DOCX,
# so comment ranges and MERGEFIELDs come from another writer), and the
# command's refusals.
include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)
get_filename_component(_fix ${CMAKE_CURRENT_LIST_DIR}/../../fixtures/report ABSOLUTE)
get_filename_component(_dir ${WORDLOOM} DIRECTORY)
set(_dir ${_dir}/report-template)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

find_program(_office NAMES soffice libreoffice)
if(NOT _office)
  message(FATAL_ERROR "LibreOffice is not installed (scripts/setup.sh installs it)")
endif()
# Two templates LibreOffice wrote: an invoice (body and row bands), and
# orders with a group header, colours, a barcode text frame, a fill-table
# row band, a cell band and a comment that is no band.
foreach(_name IN ITEMS invoice orders-table)
  execute_process(COMMAND ${_office} -env:UserInstallation=file://${_dir}/profile --headless
                          --convert-to docx --outdir ${_dir} ${_fix}/${_name}.fodt
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 180)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${_dir}/${_name}.docx)
    message(FATAL_ERROR "LibreOffice did not convert ${_name}.fodt (${rc}): ${err}")
  endif()
  file(READ ${_fix}/${_name}.dump _want)
  execute_process(COMMAND ${WORDLOOM} dev report-template ${_dir}/${_name}.docx --data csv:${_fix}/orders.csv
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL _want)
    message(FATAL_ERROR "dev report-template of LibreOffice's ${_name}.docx (${rc}):\n${out}${err}\nexpected:\n${_want}")
  endif()
endforeach()
# Small templates of our own: a parent cycle, the band parameters, extents in tables.
get_filename_component(_seeds ${_fix}/../fuzz/report_template ABSOLUTE)
foreach(_name IN ITEMS cycle parameters tables)
  file(READ ${_fix}/${_name}.dump _want)
  execute_process(COMMAND ${WORDLOOM} dev report-template ${_seeds}/${_name}.docx
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL _want)
    message(FATAL_ERROR "dev report-template of ${_name}.docx (${rc}):\n${out}${err}\nexpected:\n${_want}")
  endif()
endforeach()
# Without the data the dataset is missing, and said so.
expect_run(ARGS dev report-template ${_dir}/invoice.docx CODE 0
           OUT "3500 Can not find Data Set \"orders\"\n.*3501 Unknown Data Set \"\" in Field \"id\"\n")
expect_run(ARGS dev report-template CODE 2 ERR "needs TEMPLATE.docx")
expect_run(ARGS dev report-template ${_dir}/invoice.docx --query a=SELECT CODE 2 ERR "--query needs --data")
expect_run(ARGS dev report-template ${_fix}/orders.csv CODE 1 ERR "wordloom: ")
expect_run(ARGS dev report-template ${_dir}/invoice.docx --data "postgresql:password=x" --query m=SELECT CODE 1
           ERR "password")
