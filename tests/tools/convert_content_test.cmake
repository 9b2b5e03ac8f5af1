include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Files whose names say another format than their content: read as what
# they are, with a warning naming both; files no reader takes (empty, of no
# known format, WordML, WordPerfect, Word 6.0/95, a protected DOC) refused
# with a message saying what they are, the readers' own words first.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_fx ${_root}/tests/fixtures/fuzz)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_content_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

# Misnamed: source, name, what it is, what its name says.
foreach(_row
    "rtf_reader/list_simple.rtf;rtf-as.docx;RTF;DOCX"
    "odt_reader/seed-lists.odt;odt-as.docx;ODT;DOCX"
    "docx_reader/seed-pictures.docx;docx-as.doc;DOCX;DOC"
    "doc_reader/simple-list.doc;doc-as.rtf;DOC;RTF")
  list(GET _row 0 _src)
  list(GET _row 1 _name)
  list(GET _row 2 _is)
  list(GET _row 3 _says)
  configure_file(${_fx}/${_src} ${_dir}/${_name} COPYONLY)
  expect_run(ARGS convert ${_dir}/${_name} ${_dir}/${_name}.txt CODE 0
             ERR "warning: the file is ${_is}, not ${_says} as its name says: read as ${_is}")
endforeach()
file(WRITE ${_dir}/page.docx "<!DOCTYPE html><html><body><p>hello page</p></body></html>")
expect_run(ARGS convert ${_dir}/page.docx ${_dir}/page.txt CODE 0 ERR "the file is HTML, not DOCX")
file(READ ${_dir}/page.txt _page)
if(NOT _page MATCHES "hello page")
  message(FATAL_ERROR "HTML named .docx read as '${_page}'")
endif()

# Refused: name, content (written by this script), the message.
file(WRITE ${_dir}/empty.docx "")
file(WRITE ${_dir}/empty.rtf "")
file(WRITE ${_dir}/text.docx "only some text")
file(WRITE ${_dir}/wordml.doc "<?xml version=\"1.0\"?><w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"/>")
string(ASCII 255 _ff)
file(WRITE ${_dir}/wp.doc "${_ff}WPC and more")
expect_run(ARGS convert ${_dir}/empty.docx ${_dir}/x.txt CODE 1 ERR "empty.docx is an empty file, not a DOCX document")
expect_run(ARGS convert ${_dir}/empty.rtf ${_dir}/x.txt CODE 1 ERR "empty.rtf is an empty file, not a RTF document")
expect_run(ARGS convert ${_dir}/text.docx ${_dir}/x.txt CODE 1 ERR "text.docx is not a DOCX document, nor of another")
expect_run(ARGS convert ${_dir}/wordml.doc ${_dir}/x.txt CODE 1 ERR "is a Word 2003 XML document \\(WordML\\)")
expect_run(ARGS convert ${_dir}/wp.doc ${_dir}/x.txt CODE 1 ERR "wp.doc is a WordPerfect document")
# An empty text file converts, with a word that it was empty.
file(WRITE ${_dir}/empty.txt "")
expect_run(ARGS convert ${_dir}/empty.txt ${_dir}/empty.pdf CODE 0 ERR "empty.txt: warning: the file is empty")
if(EXISTS ${_dir}/x.txt)
  message(FATAL_ERROR "a refused file left x.txt behind")
endif()

# A Word 97-2003 file made protected (its header's flag) and one made
# Word 6.0/95 (its version number): the reader's words, then what it is.
execute_process(COMMAND python3 -c "
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
at = next(a for a in range(512, len(b), 512) if b[a:a + 2] == b'\\xec\\xa5')
enc = bytearray(b); enc[at + 11] |= 1
open(sys.argv[2] + '/sealed.doc', 'wb').write(enc)
old = bytearray(b); old[at:at + 4] = b'\\xdc\\xa5\\x68\\x00'
open(sys.argv[2] + '/word95.doc', 'wb').write(old)
" ${_fx}/doc_reader/simple-list.doc ${_dir} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "could not make the protected and Word 95 files")
endif()
expect_run(ARGS convert --password-file ${_dir}/text.docx ${_dir}/sealed.doc ${_dir}/x.txt CODE 1
           ERR "Document is encrypted\\. .*sealed.doc is a password-protected Word 97-2003 document")
expect_run(ARGS convert ${_dir}/word95.doc ${_dir}/x.txt CODE 1
           ERR "File is not a MS Word file: .*word95.doc is a Word 6.0/95 document")
