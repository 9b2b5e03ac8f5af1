include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# What the DOCX reader does not take reaches standard error as warnings, each
# with its row (as the binding counts rows: up to the text behind the tag);
# the first 20 are shown, then how many more there
# were. A relationship to a missing settings part is one of them, and the
# file converts; names of a namespace the part marks ignorable are none.
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_docx_warnings_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
execute_process(COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/docx_warnings.py ${_dir}/in.docx 25
                RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "docx_warnings.py: ${_rc} ${_err}")
endif()
execute_process(COMMAND ${WORDLOOM} convert ${_dir}/in.docx ${_dir}/out.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "convert: exit ${rc}\n${err}")
endif()
foreach(_want "warning: DOCX file: Row 4: Unknown Element \"w:unknownThing\"" "warning: DOCX file: Row 22: " "the part \"word/settings.xml\" is missing"
        "in.docx: 6 more warnings not shown")
  string(FIND "${err}" "${_want}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "stderr lacks '${_want}':\n${err}")
  endif()
endforeach()
string(REGEX MATCHALL ": warning: " _shown "${err}")
list(LENGTH _shown _n)
if(NOT _n EQUAL 20)
  message(FATAL_ERROR "${_n} warnings shown, not 20:\n${err}")
endif()
if(err MATCHES "w14:later")
  message(FATAL_ERROR "an ignorable extension was reported:\n${err}")
endif()
file(READ ${_dir}/out.txt _text)
if(NOT _text MATCHES "kept")
  message(FATAL_ERROR "the text was not converted: ${_text}")
endif()
