include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# RTF in and out: text to RTF and back gives the text; a broken RTF file
# fails with the reader's message and leaves no output behind.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_rtf_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

expect_run(ARGS convert ${_root}/samples/hello.txt ${_dir}/hello.rtf CODE 0 OUT "3 paragraphs written as RTF")
expect_run(ARGS convert ${_dir}/hello.rtf ${_dir}/hello.txt CODE 0)
file(READ ${_root}/samples/hello.txt _in)
file(READ ${_dir}/hello.txt _out)
if(NOT _in STREQUAL _out)
  message(FATAL_ERROR "hello.txt through RTF came back as '${_out}'")
endif()

file(WRITE ${_dir}/broken.rtf "{\\rtf1 {\\b open")
expect_run(ARGS convert ${_dir}/broken.rtf ${_dir}/broken.txt CODE 1 ERR "Error while reading RTF document \\(3\\)")
if(EXISTS ${_dir}/broken.txt)
  message(FATAL_ERROR "a failed conversion left broken.txt behind")
endif()
