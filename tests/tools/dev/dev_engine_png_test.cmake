include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# The off-screen surface after "type Hello" at zoom 1 and 2, drawn with the
# fixed font metrics (every character a box of the fixed font's cell), so no
# installed font reaches the picture: each must equal its golden, the page,
# the five boxes and the caret line where they stood when it was looked at.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/dev_engine_png)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
get_filename_component(_golden ${CMAKE_CURRENT_LIST_DIR}/../../fixtures/engine ABSOLUTE)
foreach(_zoom 1 2)
  expect_run(ARGS dev engine --fixed-metrics "zoom ${_zoom}\ntype Hello\npng ${_dir}/hello_zoom${_zoom}.png" CODE 0
             OUT "^0: \"Hello\"\ncaret 0.6\n$")
  # A box or the caret out of place moves the mean by more than a thousandth.
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/../png_diff.py ${_dir}/hello_zoom${_zoom}.png
                          ${_golden}/hello_zoom${_zoom}.png 0.0005
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zoom ${_zoom}: the picture is not its golden (${out})")
  endif()
endforeach()
expect_run(ARGS dev engine --fixed-metrics CODE 2 ERR "dev engine takes one script")
