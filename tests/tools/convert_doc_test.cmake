include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Word 97-2003 in: a real file converts to text and DOCX; a file that is not
# a compound file fails with the reader's message and leaves no output.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_doc_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

set(_doc ${_root}/tests/fixtures/fuzz/doc_reader/simple-list.doc)
expect_run(ARGS convert ${_doc} ${_dir}/list.txt CODE 0)
file(READ ${_dir}/list.txt _out)
if(NOT _out MATCHES "Second item in list")
  message(FATAL_ERROR "simple-list.doc as text was '${_out}'")
endif()
expect_run(ARGS convert ${_doc} ${_dir}/list.docx CODE 0)

file(WRITE ${_dir}/fake.doc "not a Word file")
expect_run(ARGS convert ${_dir}/fake.doc ${_dir}/fake.txt CODE 1 ERR "Can not open file")
if(EXISTS ${_dir}/fake.txt)
  message(FATAL_ERROR "a failed conversion left fake.txt behind")
endif()
