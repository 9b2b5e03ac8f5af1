include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# DOCX in, text out; render and dump lay the same file out; a broken package
# fails without leaving output behind.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_docx_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
set(_in ${_root}/tests/fixtures/fuzz/docx_reader/seed-paras.docx)

expect_run(ARGS convert ${_in} ${_dir}/out.txt CODE 0 OUT "1 paragraph written as UTF-8 text")
file(READ ${_dir}/out.txt _out)
# The line break ends a line; the PAGE field gives its result.
if(NOT _out MATCHES "^a\t\n.+b1\n$")
  message(FATAL_ERROR "unexpected text: [${_out}]")
endif()
expect_run(ARGS dump --pages ${_in} CODE 0 OUT "pages 1")
expect_run(ARGS render ${_in} --pages 1 -o ${_dir}/p-%d.png CODE 0)
if(NOT EXISTS ${_dir}/p-1.png)
  message(FATAL_ERROR "render wrote no page")
endif()

file(WRITE ${_dir}/broken.docx "not a package")
expect_run(ARGS convert ${_dir}/broken.docx ${_dir}/broken.txt CODE 1)
if(EXISTS ${_dir}/broken.txt)
  message(FATAL_ERROR "a failed convert left output behind")
endif()
