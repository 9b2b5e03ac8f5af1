include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# 200 lines on A4 at 96 ppi: pages 1 to 3 are written, each a PNG with text
# (a blank A4 page of this size compresses to a few kilobytes).
set(in ${CMAKE_CURRENT_BINARY_DIR}/render_in.txt)
set(text "")
foreach(i RANGE 1 200)
  string(APPEND text "The quick brown fox jumps over the lazy dog ${i}\n")
endforeach()
file(WRITE ${in} "${text}")
set(pattern ${CMAKE_CURRENT_BINARY_DIR}/render-page-%d.png)
file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/render-page-1.png ${CMAKE_CURRENT_BINARY_DIR}/render-page-4.png)
expect_run(ARGS render ${in} --pages 1-3 --dpi 96 -o ${pattern} CODE 0)
foreach(n 1 2 3)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/render-page-${n}.png)
  file(READ ${out} head LIMIT 8 HEX)
  if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "render-page-${n}.png is not a PNG (${head})")
  endif()
  file(SIZE ${out} size)
  if(size LESS 20000)
    message(FATAL_ERROR "render-page-${n}.png is nearly blank (${size} bytes)")
  endif()
endforeach()
if(EXISTS ${CMAKE_CURRENT_BINARY_DIR}/render-page-4.png OR EXISTS ${CMAKE_CURRENT_BINARY_DIR}/render-page-1.png.tmp)
  message(FATAL_ERROR "render wrote a page it was not asked for, or left a temporary file")
endif()
expect_run(ARGS render ${in} --pages 9-9 -o ${pattern} CODE 1 ERR "has 6 pages")
expect_run(ARGS render ${in} --pages 1-2 -o ${CMAKE_CURRENT_BINARY_DIR}/one.png CODE 2 ERR "-o needs %d")
expect_run(ARGS render ${in} --dpi 0 -o ${pattern} CODE 2 ERR "--dpi takes a number")

# A one-page document renders to a plain name: only pages that exist count.
set(_one ${CMAKE_CURRENT_BINARY_DIR}/render_one.txt)
file(WRITE ${_one} "One page only\n")
file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/render-one.png)
expect_run(ARGS render ${_one} -o ${CMAKE_CURRENT_BINARY_DIR}/render-one.png CODE 0)
if(NOT EXISTS ${CMAKE_CURRENT_BINARY_DIR}/render-one.png)
  message(FATAL_ERROR "a one-page render to a plain name wrote nothing")
endif()
expect_run(ARGS render ${_one} --pages 2 -o ${pattern} CODE 1 ERR "has 1 page\n")
# Usage errors point to the command's own help.
expect_run(ARGS render ${in} --dpi 0 -o ${pattern} CODE 2 ERR "Try 'wordloom render --help'")

# A folder is no document; an unwritable target is named with its reason.
expect_run(ARGS render ${CMAKE_CURRENT_BINARY_DIR} -o ${pattern} CODE 1 ERR "cannot tell the format of .*: give --from/--to")
expect_run(ARGS render ${_one} -o ${CMAKE_CURRENT_BINARY_DIR}/no/such/dir/p.png CODE 1
           ERR "render: cannot create a file beside .*/no/such/dir/p.png: No such file or directory")

# When a later page cannot be written, no earlier page is replaced: page 2's
# target is a folder, so the rename fails after page 1 is complete.
set(_pages ${CMAKE_CURRENT_BINARY_DIR}/render-keep)
file(REMOVE_RECURSE ${_pages})
file(MAKE_DIRECTORY ${_pages}/p-2.png)
file(WRITE ${_pages}/p-1.png "old page 1")
expect_run(ARGS render ${in} --pages 1-2 -o ${_pages}/p-%d.png CODE 1 ERR "cannot replace .*p-2.png")
file(READ ${_pages}/p-1.png _old)
file(GLOB _left ${_pages}/.p-*)
if(NOT _old STREQUAL "old page 1" OR _left)
  message(FATAL_ERROR "a failed render replaced page 1 or left ${_left}")
endif()
