# PDF/UA-1 and PDF/A-1 conformance of tagged output: --pdfua is refused
# without a title (the document's or --title's), writes the pdfuaid part in
# the XMP metadata with every font embedded; --pdfa claims conformance A
# with tags and B with --untagged.
include(${CMAKE_CURRENT_LIST_DIR}/pdf_tagged.cmake)
if(TAGGED_SKIP)
  return()
endif()
set(dir ${CMAKE_CURRENT_BINARY_DIR}/pdf_ua)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(WRITE ${dir}/untitled.html "<html><body><h1>Heading</h1><p>Body text.</p></body></html>")
# (Called directly: run_ok's argument list would split the code at its semicolons.)
execute_process(COMMAND /usr/bin/python3 -c "import sys; sys.path.insert(0, sys.argv[1]); from small_docx import docx; docx(sys.argv[2], ['Body text.'], title='A titled page')"
                ${CMAKE_CURRENT_LIST_DIR} ${dir}/titled.docx RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "small_docx: ${_rc} ${_err}")
endif()

# Refused, and nothing left behind.
expect_run(ARGS convert ${dir}/untitled.html ${dir}/refused.pdf --pdfua CODE 1 ERR "needs a title.*--title")
if(EXISTS ${dir}/refused.pdf)
  message(FATAL_ERROR "a refused --pdfua left a file behind")
endif()
expect_run(ARGS convert ${dir}/untitled.html ${dir}/untagged.pdf --pdfua --untagged --title T CODE 1 ERR "tagged")

# case | input, arguments (comma-separated) | wanted in the XMP packet
# (regular expression) | unwanted
set(_cases
  "ua-title|untitled.html,--pdfua,--title,Given title|pdfuaid:part>1<.*|pdfaid:"
  "ua-own|titled.docx,--pdfua|pdfuaid:part>1<|pdfaid:"
  "a-tagged|untitled.html,--pdfa|pdfaid:conformance>A<|pdfuaid"
  "a-untagged|untitled.html,--pdfa,--untagged|pdfaid:conformance>B<|pdfuaid"
  "a-ua|untitled.html,--pdfa,--pdfua,--title,Both|pdfaid:conformance>A<.*pdfuaid:part>1<|NONE"
)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _f "${_case}")
  list(GET _f 0 _name)
  list(GET _f 1 _args)
  list(GET _f 2 _want)
  list(GET _f 3 _not)
  string(REPLACE "," ";" _args "${_args}")
  list(POP_FRONT _args _in)
  expect_run(ARGS convert ${dir}/${_in} ${dir}/${_name}.pdf ${_args} CODE 0)
  list(FIND _args "--untagged" _untagged)
  if(_untagged LESS 0)
    check_structure(${dir}/${_name}.pdf)
  endif()
  run_ok(/usr/bin/python3 -c "import pikepdf,sys\nprint(bytes(pikepdf.open(sys.argv[1]).Root.Metadata.read_bytes()).decode())" ${dir}/${_name}.pdf)
  if(NOT OUT MATCHES "${_want}" OR OUT MATCHES "${_not}")
    message(FATAL_ERROR "${_name}: the XMP packet should match '${_want}' and not '${_not}':\n${OUT}")
  endif()
  run_ok(${PDFFONTS} ${dir}/${_name}.pdf)
  # The lines after the two heading lines: "emb" is the fourth column from the end.
  string(REGEX MATCHALL "[^\n]+ (yes|no) +(yes|no) +(yes|no) +[0-9]+ +[0-9]+" _fonts "${OUT}")
  foreach(_font IN LISTS _fonts)
    if(NOT _font MATCHES " yes +(yes|no) +(yes|no) +[0-9]+ +[0-9]+$")
      message(FATAL_ERROR "${_name}: a font is not embedded:\n${OUT}")
    endif()
  endforeach()
  if(NOT _fonts)
    message(FATAL_ERROR "${_name}: pdffonts lists no font:\n${OUT}")
  endif()
  run_ok(${PDFINFO} ${dir}/${_name}.pdf)
  if(_untagged LESS 0 AND NOT OUT MATCHES "Tagged: +yes")
    message(FATAL_ERROR "${_name}: not tagged:\n${OUT}")
  endif()
endforeach()
run_ok(${PDFINFO} ${dir}/ua-title.pdf)
if(NOT OUT MATCHES "Title: +Given title")
  message(FATAL_ERROR "ua-title.pdf: --title is not the title:\n${OUT}")
endif()

# The catalog's /Lang is the document's language (the style sheet's default
# run language), named by tagged output only: untagged output stays at a file
# version older than /Lang, and none is made up where the document has none.
execute_process(COMMAND /usr/bin/python3 -c "import sys; sys.path.insert(0, sys.argv[1]); from small_docx import docx; docx(sys.argv[2], ['Guten Tag.'], title='Ein Titel', lang='de-DE')"
                ${CMAKE_CURRENT_LIST_DIR} ${dir}/german.docx RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "small_docx: ${_rc} ${_err}")
endif()
# case | input, arguments (comma-separated) | the catalog's /Lang, NONE for none
set(_cases
  "lang-tagged|german.docx|de-DE"
  "lang-ua|german.docx,--pdfua|de-DE"
  "lang-untagged|german.docx,--untagged|NONE"
  "lang-unknown|titled.docx,--pdfua|NONE"
)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _f "${_case}")
  list(GET _f 0 _name)
  list(GET _f 1 _args)
  list(GET _f 2 _want)
  string(REPLACE "," ";" _args "${_args}")
  list(POP_FRONT _args _in)
  expect_run(ARGS convert ${dir}/${_in} ${dir}/${_name}.pdf ${_args} CODE 0)
  run_ok(/usr/bin/python3 -c "import pikepdf,sys\nprint(str(pikepdf.open(sys.argv[1]).Root.get('/Lang', 'NONE')))" ${dir}/${_name}.pdf)
  string(STRIP "${OUT}" OUT)
  if(NOT OUT STREQUAL "${_want}")
    message(FATAL_ERROR "${_name}: the catalog's /Lang is '${OUT}', not '${_want}'")
  endif()
endforeach()
