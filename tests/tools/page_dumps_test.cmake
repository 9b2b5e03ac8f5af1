# Golden page dumps: every small document in tests/fixtures/pages is laid out
# by "wordloom dump --pages" and must give exactly its .dump file (pages,
# rows, their y, x, width and text). Each fixture shows one layout fault
# mended; a change that moves a row shows here as a diff.
#
# Rebaseline after an intended change (writes the .dump files in place):
#   scripts/rebaseline_page_dumps.sh [BUILD_DIR]
set(_dir ${CMAKE_CURRENT_LIST_DIR}/../fixtures/pages)
file(GLOB _inputs ${_dir}/*.rtf ${_dir}/*.txt ${_dir}/*.html ${_dir}/*.docx)
set(_failed "")
foreach(_in IN LISTS _inputs)
  get_filename_component(_name ${_in} NAME_WE)
  execute_process(COMMAND ${WORDLOOM} dump --pages ${_in} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_name}: wordloom dump --pages failed (${_rc}): ${_err}")
  endif()
  if(REBASELINE)
    file(WRITE ${_dir}/${_name}.dump "${_out}")
    message(STATUS "${_name}: rebaselined")
    continue()
  endif()
  if(NOT EXISTS ${_dir}/${_name}.dump)
    message(FATAL_ERROR "${_name}: no ${_name}.dump; run scripts/rebaseline_page_dumps.sh")
  endif()
  file(READ ${_dir}/${_name}.dump _want)
  if(NOT _out STREQUAL _want)
    list(APPEND _failed ${_name})
    message(STATUS "${_name}: the dump differs.\n--- want\n${_want}--- got\n${_out}")
  endif()
endforeach()
if(_failed)
  message(FATAL_ERROR "page dumps differ: ${_failed}")
endif()
