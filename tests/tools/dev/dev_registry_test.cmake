include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# One line per entry, page or category, a tab, the class: the components of
# page QMV, the five pickers, the 71 actions in their order, the ribbon.
expect_run(ARGS dev registry CODE 0
           OUT "^QMV\tTWordloomVcl\nQMV\tTQMVReportVcl\nQMV\tTQMVPreviewVcl\nQMV\tTQMVPrintVcl\nQMV\tTQMVWriter\nQMV\tTQMVActionList\nQMV Controls\tTQMVColorPicker\n")
expect_run(ARGS dev registry CODE 0 OUT "QMV Actions\tTQMVActionFileOpen\nQMV Actions\tTQMVActionFontName\n")
expect_run(ARGS dev registry CODE 0 OUT "QMV Actions\tTQMVActionFontProps\nQMV\tTQMVRibbon\n$")
expect_run(ARGS dev registry extra CODE 2 ERR "dev registry takes no arguments")
execute_process(COMMAND ${WORDLOOM} dev registry OUTPUT_VARIABLE out)
string(REGEX MATCHALL "QMV Actions\t" actions "${out}")
list(LENGTH actions n)
if(NOT n EQUAL 71)
  message(FATAL_ERROR "expected 71 actions, got ${n}")
endif()
