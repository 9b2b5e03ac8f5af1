# wordloom convert IN.txt OUT.pdf: checked by qpdf and poppler. The PDF
# passes qpdf --check, has as many pages as `wordloom render` paints, gives
# back the text, and its first page at 96 dpi looks like the rendered PNG;
# password files encrypt it with the permissions asked.
include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

find_program(QPDF qpdf)
find_program(PDFTOTEXT pdftotext)
find_program(PDFINFO pdfinfo)
find_program(PDFTOPPM pdftoppm)
find_package(Python3 COMPONENTS Interpreter)
if(NOT QPDF OR NOT PDFTOTEXT OR NOT PDFINFO OR NOT PDFTOPPM OR NOT Python3_FOUND)
  message(STATUS "SKIPPED: qpdf, poppler-utils or python3 is not installed")
  return()
endif()

set(dir ${CMAKE_CURRENT_BINARY_DIR}/convert_pdf)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
set(text "")
foreach(i RANGE 1 45)
  string(APPEND text "Line ${i} of the sample: Wordloom lays this paragraph out on the page exactly as the renderer does, café naïve – “quoted”.\n")
endforeach()
file(WRITE ${dir}/in.txt "${text}")
file(WRITE ${dir}/user.txt "us3r\n")

function(run_ok)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${rc}\n${out}\n${err}")
  endif()
  set(OUT "${out}${err}" PARENT_SCOPE)
endfunction()

expect_run(ARGS convert ${dir}/in.txt ${dir}/out.pdf CODE 0 OUT "pages written as PDF")
run_ok(${QPDF} --check ${dir}/out.pdf)
expect_run(ARGS render ${dir}/in.txt --dpi 96 -o ${dir}/page-%d.png CODE 0)
file(GLOB pngs ${dir}/page-*.png)
list(LENGTH pngs rendered)
run_ok(${PDFINFO} ${dir}/out.pdf)
if(NOT OUT MATCHES "Pages: +${rendered}\n")
  message(FATAL_ERROR "PDF pages differ from the ${rendered} rendered pages:\n${OUT}")
endif()
run_ok(${PDFTOTEXT} -enc UTF-8 ${dir}/out.pdf ${dir}/out.txt)
run_ok(${Python3_EXECUTABLE} -c "import sys; n=lambda p: ' '.join(open(p, encoding='utf-8').read().split()); sys.exit(n(sys.argv[1]) != n(sys.argv[2]))" ${dir}/in.txt ${dir}/out.txt)
run_ok(${PDFTOPPM} -r 96 -png -f 1 -l 1 -singlefile ${dir}/out.pdf ${dir}/pdf-1)
# Grey levels over 4 x 4 blocks: equal layout measures about 4, a line moved by 2 pixels about 14.
run_ok(${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/png_diff.py ${dir}/page-1.png ${dir}/pdf-1.png 8)

expect_run(ARGS convert ${dir}/in.txt ${dir}/enc.pdf --user-password-file ${dir}/user.txt --permissions print CODE 0 OUT "encrypted")
execute_process(COMMAND ${QPDF} --check ${dir}/enc.pdf RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "enc.pdf opened without its password")
endif()
run_ok(${QPDF} --show-encryption --password=us3r ${dir}/enc.pdf)
foreach(re "R = 3" "print low resolution: allowed" "extract for any purpose: not allowed")
  if(NOT OUT MATCHES "${re}")
    message(FATAL_ERROR "encryption lacks '${re}':\n${OUT}")
  endif()
endforeach()
# Tagged by default, so the file is PDF/A-1a; --untagged gives 1b.
expect_run(ARGS convert ${dir}/in.txt ${dir}/a.pdf --pdfa CODE 0 OUT "PDF/A-1a")
expect_run(ARGS convert ${dir}/in.txt ${dir}/ab.pdf --pdfa --untagged CODE 0 OUT "PDF/A-1b")
run_ok(${QPDF} --check ${dir}/a.pdf)

expect_run(ARGS convert ${dir}/in.txt ${dir}/bad.pdf --permissions print,fly CODE 2 ERR "unknown permission 'fly'")
expect_run(ARGS convert ${dir}/in.txt ${dir}/bad.pdf --user-password-file ${dir}/none.txt CODE 1)
expect_run(ARGS convert ${dir}/in.txt ${dir}/bad.pdf --pdfa --user-password-file ${dir}/user.txt CODE 1
           ERR "PDF/A-1 not allowed when encryption is enabled")
if(EXISTS ${dir}/bad.pdf)
  message(FATAL_ERROR "a failed conversion left a file")
endif()

# The README's main job: the sample DOCX (headings, a list, a table, Greek and
# Cyrillic) becomes a PDF that passes qpdf and gives back its words in order.
expect_run(ARGS convert ${_root}/samples/sample.docx ${dir}/sample.pdf CODE 0 OUT "1 page written as PDF")
run_ok(${QPDF} --check ${dir}/sample.pdf)
run_ok(${PDFTOTEXT} -enc UTF-8 -raw ${dir}/sample.pdf -)
string(REGEX REPLACE "[ \t\r\n]+" " " words "${OUT}")
if(NOT words MATCHES "Wordloom sample document .*A list .*Grüße, Ελληνικά, Кириллица.*A table Format In Out DOCX yes yes.*The end.")
  message(FATAL_ERROR "the sample's PDF text is out of order or incomplete:\n${words}")
endif()

# A link to a bookmark of mixed case that holds no text (as Word marks a
# heading) gets the bookmark's destination; links and names once differed
# in case and the link went nowhere.
file(WRITE ${dir}/link.rtf "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 {\\*\\bkmkstart _Toc42}{\\*\\bkmkend _Toc42}Heading\\par\\page {\\field{\\*\\fldinst HYPERLINK \\\\l \"_Toc42\"}{\\fldrslt to the heading}}\\par}")
expect_run(ARGS convert ${dir}/link.rtf ${dir}/link.pdf CODE 0)
run_ok(${QPDF} --json=1 --json-key=objects ${dir}/link.pdf)
if(NOT OUT MATCHES "\"/Subtype\": \"/Link\"" OR NOT OUT MATCHES "\"/Dest\": \\[")
  message(FATAL_ERROR "link.pdf: the link to the bookmark has no destination:\n${OUT}")
endif()

# Footers stand where their distance puts them: the last line of a one-line
# footer ends 36 pt above the bottom edge (Letter, 72 pt margins), not at the
# end of the body 72 pt up; a header's first line starts 36 pt below the top.
file(WRITE ${dir}/footer.rtf "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\paperw12240\\paperh15840\\margt1440\\margb1440\\headery720\\footery720\\f0\\fs24 {\\header \\pard Headerword\\par}{\\footer \\pard Footerword\\par}\\pard Body\\par}")
expect_run(ARGS convert ${dir}/footer.rtf ${dir}/footer.pdf CODE 0)
run_ok(${PDFTOTEXT} -bbox ${dir}/footer.pdf -)
foreach(_case "Headerword;35;52" "Footerword;740;757")
  list(GET _case 0 _word)
  list(GET _case 1 _lo)
  list(GET _case 2 _hi)
  if(NOT OUT MATCHES "yMin=\"([0-9.]+)\" [^>]*yMax=\"([0-9.]+)\">${_word}<")
    message(FATAL_ERROR "footer.pdf: no ${_word}:\n${OUT}")
  endif()
  if(CMAKE_MATCH_1 LESS ${_lo} OR CMAKE_MATCH_2 GREATER ${_hi})
    message(FATAL_ERROR "footer.pdf: ${_word} spans ${CMAKE_MATCH_1}..${CMAKE_MATCH_2} pt, not within ${_lo}..${_hi}")
  endif()
endforeach()
