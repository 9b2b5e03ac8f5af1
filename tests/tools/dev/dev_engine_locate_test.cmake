include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# A row's bottom border located, dragged 48 px down through the engine's
# mouse lines, and located again: the border followed the drag (onto the
# quarter-centimetre grid).
expect_run(ARGS dev engine "table 2 2\nlocate row 0 5" CODE 1 ERR "No row 5")
expect_run(ARGS dev engine "para x\nlocate row 0 0" CODE 1 ERR "No table 0")
execute_process(COMMAND ${WORDLOOM} dev engine "table 2 2\nlocate row 0 0" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "row 0 0 ([0-9]+) ([0-9]+) ([0-9]+)\n")
  message(FATAL_ERROR "locate row: exit ${rc}\n${out}")
endif()
set(x1 ${CMAKE_MATCH_1})
set(y ${CMAKE_MATCH_2})
set(x2 ${CMAKE_MATCH_3})
if(NOT x1 LESS x2)
  message(FATAL_ERROR "locate row: the border runs from ${x1} to ${x2}")
endif()
math(EXPR x "(${x1} + ${x2}) / 4")
math(EXPR y2 "${y} + 48")
execute_process(COMMAND ${WORDLOOM} dev engine
                "table 2 2\nmove ${x} ${y}\ndown ${x} ${y}\nmove ${x} ${y2}\nup ${x} ${y2}\nlocate row 0 0"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "row 0 0 [0-9]+ ([0-9]+) [0-9]+\n")
  message(FATAL_ERROR "drag: exit ${rc}\n${out}")
endif()
math(EXPR moved "${CMAKE_MATCH_1} - ${y}")
if(moved LESS 39 OR moved GREATER 57)
  message(FATAL_ERROR "the border moved ${moved} px for a 48 px drag\n${out}")
endif()

# A text box inserted is located at its size at 96 ppi: 150 x 100 pt is
# 200 x 133 px, wherever the page puts it.
expect_run(ARGS dev engine "para x\nlocate graphic 0" CODE 1 ERR "No graphic 0")
execute_process(COMMAND ${WORDLOOM} dev engine "para x\ncmd qmcGraphicInsertTextBox\nlocate graphic 0"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "graphic 0 ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\n")
  message(FATAL_ERROR "locate graphic: exit ${rc}\n${out}")
endif()
math(EXPR w "${CMAKE_MATCH_3} - ${CMAKE_MATCH_1}")
math(EXPR h "${CMAKE_MATCH_4} - ${CMAKE_MATCH_2}")
if(NOT w EQUAL 200 OR h LESS 133 OR h GREATER 134 OR CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "locate graphic: a ${w} x ${h} px box\n${out}")
endif()
