include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Our HTML of every corpus DOCX in a real browser (headless Chromium, run
# without its sandbox since CI runs as root): the page shows the words of our
# text export, its pictures, and needs no sideways scrolling in a 400 px
# window (tests/tools/html_browser.py). Without the browser the test is
# skipped, except on CI, where the browser is one of our packages.
find_program(PYTHON3 python3 REQUIRED)
find_program(BROWSER NAMES chromium-headless-shell chromium)
wordloom_corpus(_corpus)
if(NOT BROWSER)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "no chromium-headless-shell (scripts/packages.txt installs it)")
  endif()
  message(STATUS "SKIPPED: no chromium-headless-shell")
  return()
endif()
if(NOT EXISTS ${_corpus}/pandoc/docx)
  message(STATUS "SKIPPED: no corpus at ${_corpus}")
  return()
endif()
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_html_browser_test)
file(REMOVE_RECURSE ${_dir})
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/html_browser.py --jobs 2 ${WORDLOOM} ${BROWSER} ${_dir}
                        ${_corpus}/pandoc/docx
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "our HTML in the browser:\n${out}${err}")
endif()
# The files with the most pictures through the batch: each page's pictures
# beside it under its own name, nothing left in the batch's folder.
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/html_browser.py --jobs 2 --batch ${WORDLOOM} ${BROWSER}
                        ${_dir}/batch ${_corpus}/poi/docx
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "our HTML of a batch in the browser:\n${out}${err}")
endif()
