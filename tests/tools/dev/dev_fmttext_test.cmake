include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

expect_run(ARGS dev fmttext "\\B\\s14x\\bY" CODE 0 OUT "piece 1: \"x\"\n  Bold: True\n  Size: 14\n.*piece 2: \"Y\"\n  Bold: False\n")
expect_run(ARGS dev fmttext CODE 2 ERR "dev fmttext takes one markup string")
