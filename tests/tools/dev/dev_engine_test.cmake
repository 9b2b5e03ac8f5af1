include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# The edit script through the engine, with undo across its steps.
expect_run(ARGS dev engine "para Hello\ncaret 0.6\ntype  world\nkey VK_RETURN\ntype next\nundo\nundo" CODE 0
           OUT "0: \"Hello world\"\ncaret 0.12\n")
# A file saved and opened again, its runs dumped, a picture of the surface.
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/dev_engine)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
expect_run(ARGS dev engine "type saved text\nsave ${_dir}/s.docx\nopen ${_dir}/s.docx\ndump runs\npng ${_dir}/s.png" CODE 0
           OUT "^Para #0\n  CR #0  StartPos=1  EndPos=11 \"saved text\"\n0: \"saved text\"\ncaret 0.1\n$")
if(NOT EXISTS ${_dir}/s.png)
  message(FATAL_ERROR "no PNG written")
endif()
expect_run(ARGS dev engine "open ${_dir}/missing.xyz" CODE 1 ERR "Do not know how to read file type \"\\.XYZ\"")
expect_run(ARGS dev engine "frobnicate" CODE 1 ERR "Not a script line")
expect_run(ARGS dev engine CODE 2 ERR "dev engine takes one script")
# Page Down goes on past a page that starts inside a table row, to the last
# paragraph (it once stopped in the table's first cell on such a page).
set(_pd "para one\npara two\ntable 2 90\npara the end")
foreach(_i RANGE 1 30)
  string(APPEND _pd "\nkey VK_NEXT")
endforeach()
expect_run(ARGS dev engine "${_pd}" CODE 0 OUT "caret 3\\.1\n$")
