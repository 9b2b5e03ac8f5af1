include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# convert, info and spell through the document component, on real corpus
# files where the corpus is there: formats by extension or --from/--to, '-'
# for standard input and output, DOC and .docm in, the PDF option names,
# unknown types refused without touching an existing file.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_component_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
wordloom_corpus(_corpus)
set(_docx ${_root}/tests/fixtures/fuzz/docx_reader/seed-paras.docx)
if(EXISTS ${_corpus}/pandoc/docx/headers.docx)
  set(_docx ${_corpus}/pandoc/docx/headers.docx)
endif()

# Standard input and output need a format; with one they carry any of them.
execute_process(COMMAND ${WORDLOOM} convert --from docx --to rtf - - INPUT_FILE ${_docx}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^{\\\\rtf1" OR NOT err MATCHES "paragraphs? written as RTF")
  message(FATAL_ERROR "docx from stdin to rtf on stdout: ${rc}\n${err}")
endif()
execute_process(COMMAND ${WORDLOOM} convert - ${_dir}/stdin.txt INPUT_FILE ${_docx} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--from is needed with '-'")
  message(FATAL_ERROR "stdin without --from: ${rc} ${err}")
endif()
expect_run(ARGS convert ${_docx} - CODE 2 ERR "--to is needed with '-'")

# .docm is a DOCX package; --from overrides the extension.
configure_file(${_docx} ${_dir}/macro.docm COPYONLY)
expect_run(ARGS convert ${_dir}/macro.docm ${_dir}/macro.txt CODE 0 OUT "written as UTF-8 text")
configure_file(${_docx} ${_dir}/package.bin COPYONLY)
expect_run(ARGS convert --from docx ${_dir}/package.bin ${_dir}/package.docx CODE 0 OUT "written as DOCX")
expect_run(ARGS convert ${_dir}/package.docx ${_dir}/again.txt CODE 0)
file(READ ${_dir}/macro.txt _a)
file(READ ${_dir}/again.txt _b)
if(NOT _a STREQUAL _b OR _a STREQUAL "")
  message(FATAL_ERROR "DOCX round trip changed the text:\n${_a}\n---\n${_b}")
endif()

# Unknown types: refused, an existing target kept; a directory is no input.
file(WRITE ${_dir}/keep.xyz "old\n")
expect_run(ARGS convert ${_docx} ${_dir}/keep.xyz CODE 1 ERR "unknown format 'xyz'")
file(READ ${_dir}/keep.xyz _kept)
if(NOT _kept STREQUAL "old\n")
  message(FATAL_ERROR "a refused convert changed keep.xyz")
endif()
expect_run(ARGS convert ${_dir}/keep.xyz ${_dir}/none.txt CODE 1 ERR "unknown format 'xyz'")
file(MAKE_DIRECTORY ${_dir}/folder.docx)
expect_run(ARGS convert ${_dir}/folder.docx ${_dir}/none.txt CODE 1 ERR "is a directory")
expect_run(ARGS convert ${_docx} ${_dir}/none.pdf --pdf-permissions print,fly CODE 2 ERR "unknown permission 'fly'")
expect_run(ARGS convert ${_docx} ${_dir}/none.txt --password-file CODE 2 ERR "--password-file needs a file")
if(EXISTS ${_dir}/none.txt OR EXISTS ${_dir}/none.pdf)
  message(FATAL_ERROR "a failed convert left output behind")
endif()

# A password file on an unprotected document changes nothing.
file(WRITE ${_dir}/pw.txt "secret\n")
expect_run(ARGS convert --password-file ${_dir}/pw.txt ${_docx} ${_dir}/pw-out.txt CODE 0)
# The PDF options by their --pdf- names.
expect_run(ARGS convert ${_docx} ${_dir}/enc.pdf --pdf-user-password-file ${_dir}/pw.txt --pdf-permissions print
           CODE 0 OUT "pages? written as PDF \\(encrypted\\)")
expect_run(ARGS convert ${_docx} ${_dir}/owner.pdf --pdf-owner-password-file ${_dir}/pw.txt CODE 0 OUT "encrypted")
expect_run(ARGS convert ${_docx} ${_dir}/a.pdf --pdfa CODE 0 OUT "PDF/A-1a")

# info: what the component read.
expect_run(ARGS info ${_docx} CODE 0 OUT "format: DOCX\npages: 1\nsections: 1\nparagraphs: [0-9]+\nwords: [0-9]+\nstyles: [0-9]+\nbookmarks: 0\nrevisions: 0")
expect_run(ARGS info ${_dir}/keep.xyz CODE 1 ERR "unknown format 'xyz'")
expect_run(ARGS info CODE 2 ERR "info needs IN")

# spell: on the tiny dictionaries of the repository, and en_US when installed.
file(WRITE ${_dir}/words.txt "hello wrold\nthe colours teh world's\n")
expect_run(ARGS spell ${_dir}/words.txt --lang en_GB --dict-dir ${_root}/tests/fixtures/spell --suggest CODE 0
           OUT "^1:7 wrold: [^\n]*world[^\n]*\n2:13 teh: [^\n]*the[^\n]*\n$" ERR "6 words checked, 2 misspelled")
expect_run(ARGS spell ${_dir}/words.txt --lang fr_FR --dict-dir ${_root}/tests/fixtures/spell CODE 1
           ERR "no dictionary 'fr_FR' in .* \\(there: en_GB, de_DE, sl_SL\\)")
expect_run(ARGS spell ${_dir}/words.txt CODE 2 ERR "spell needs IN and --lang CODE")
if(EXISTS /usr/share/hunspell/en_US.dic AND EXISTS ${_corpus}/pandoc/docx/inline_formatting.docx)
  expect_run(ARGS spell ${_corpus}/pandoc/docx/inline_formatting.docx --lang en_US CODE 0 OUT "^3:33 strikethrough\n$")
endif()

# Word 97-2003 in, through the same component.
if(EXISTS ${_corpus}/poi/doc/simple-table2.doc)
  expect_run(ARGS convert ${_corpus}/poi/doc/simple-table2.doc ${_dir}/doc.docx CODE 0 OUT "written as DOCX")
  expect_run(ARGS info ${_corpus}/poi/doc/simple-table2.doc CODE 0 OUT "format: DOC")
endif()
