include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# One document lays out the same on every road: info, dump --pages, render at
# two resolutions and the PDF export count the same pages for real files with
# headers, footers and footnotes (a band kept in pixels, not points, once gave
# the PDF's 72 ppi more pages than the screen's 96; dump's fixed metrics gave
# another count again). pdfinfo, when installed, confirms the PDF's own count.
wordloom_corpus(_corpus)
set(_files poi/docx/bug59058.docx poi/docx/PageSpecificHeadFoot.docx poi/docx/form_footnotes.docx
           pandoc/docx/0_level_headers.docx)
if(NOT EXISTS ${_corpus}/poi/docx/bug59058.docx)
  message(STATUS "SKIPPED: no corpus at ${_corpus}")
  return()
endif()
find_program(PDFINFO pdfinfo)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_page_counts_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

# Sets OUT to the first group of REGEX in the output of wordloom ARGS.
function(count out regex)
  execute_process(COMMAND ${WORDLOOM} ${ARGN} OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT "${o}${e}" MATCHES "${regex}")
    message(FATAL_ERROR "wordloom ${ARGN}: no page count in:\n${o}${e}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

foreach(_f IN LISTS _files)
  set(_in ${_corpus}/${_f})
  count(_info "pages: ([0-9]+)" info ${_in})
  count(_dump "^pages ([0-9]+)" dump --pages ${_in})
  count(_pdf "([0-9]+) pages? written as PDF" convert ${_in} ${_dir}/out.pdf)
  # A page past the end is refused with the document's count, before painting.
  count(_r72 "has ([0-9]+) pages?" render ${_in} --dpi 72 --pages 100000 -o ${_dir}/p%d.png)
  count(_r150 "has ([0-9]+) pages?" render ${_in} --dpi 150 --pages 100000 -o ${_dir}/p%d.png)
  set(_got "info ${_info}, dump ${_dump}, PDF ${_pdf}, render at 72 ppi ${_r72}, at 150 ppi ${_r150}")
  if(PDFINFO)
    execute_process(COMMAND ${PDFINFO} ${_dir}/out.pdf OUTPUT_VARIABLE _pi)
    string(REGEX MATCH "Pages: *([0-9]+)" _m "${_pi}")
    string(APPEND _got ", pdfinfo ${CMAKE_MATCH_1}")
    set(_pdfinfo ${CMAKE_MATCH_1})
  else()
    set(_pdfinfo ${_pdf})
  endif()
  foreach(_n IN ITEMS ${_dump} ${_pdf} ${_r72} ${_r150} ${_pdfinfo})
    if(NOT _n EQUAL _info)
      message(FATAL_ERROR "${_f}: the roads disagree: ${_got}")
    endif()
  endforeach()
  message(STATUS "${_f}: ${_got}")
endforeach()
