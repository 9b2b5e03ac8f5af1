include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# 60 short lines on A4 (the raster surface at 96 ppi): each line is a
# paragraph with the default 8 pt after it, so the body holds 33 of them once
# the 20 px note band is taken.
set(in ${CMAKE_CURRENT_BINARY_DIR}/dump_in.txt)
set(text "")
foreach(i RANGE 1 60)
  string(APPEND text "line ${i}\n")
endforeach()
file(WRITE ${in} "${text}")
expect_run(ARGS dump --pages ${in} CODE 0
           OUT "^pages 2\npage 1 595.3x841.9 pt rows 33\n  y [0-9.]+ x 0.0 w [0-9.]+ \"line 1\"\n.*page 2 595.3x841.9 pt rows 27\n  y [0-9.]+ x 0.0 w [0-9.]+ \"line 34\"\n")
expect_run(ARGS dump ${in} CODE 2 ERR "dump needs --pages IN")
expect_run(ARGS dump --pages ${CMAKE_CURRENT_BINARY_DIR}/no-such.txt CODE 1 ERR "wordloom")
# A folder is refused, never read as an empty document.
expect_run(ARGS dump --pages ${CMAKE_CURRENT_BINARY_DIR} CODE 1 ERR "cannot tell the format of")
expect_run(ARGS dump ${in} CODE 2 ERR "Try 'wordloom dump --help'")
