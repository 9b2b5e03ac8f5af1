include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# Script lines are separated by newlines here (a ';' would split the argument).
# N edits then N undos give the starting document: caret moves, typing,
# a new paragraph, a selection, bold, deleting the selection, joining paragraphs.
set(start "para Hello\npara world\ntable 2 1")
set(edits "caret 0.6\ntype  there\nkey VK_RETURN\nselect 0.1 0.4\ncmd qmcFormatBold\nkey VK_BACK\ncaret 2.1\nkey VK_BACK\nkey VK_DELETE\ncmd qmcFormatParaCenter")
set(undos "undo\nundo\nundo\nundo\nundo\nundo\nundo\nundo\nundo\nundo")
set(startdump "0: \"Hello\"\n1: \"world\"\n2: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\ncaret 0.1\n$")
expect_run(ARGS dev edit "${start}\n${edits}" CODE 0
           OUT "^0: \"lo there\"\n1: \"orld\" align=center\n2: table 2x1\n.*caret 1.1\n$")
# A restored "not bold" is kept as a property of its own, so "Hel" stays a run of its own.
string(REPLACE "0: \"Hello\"" "0: \"Hel\" \"lo\"" bolddump "${startdump}")
expect_run(ARGS dev edit "${start}\n${edits}\n${undos}" CODE 0 OUT "^${bolddump}")
# Edits inside a table cell come back in that cell.
expect_run(ARGS dev edit "${start}\ncaret 2/0/1/0.1\ntype cell\nkey VK_BACK\ncmd qmcFormatItalic\nundo\nundo\nundo\nundo" CODE 0
           OUT "^${startdump}")
# A backspace joining two paragraphs of a cell is undone in that cell.
expect_run(ARGS dev edit "table 1 1\ncaret 0/0/0/0.1\ntype a\nkey VK_RETURN\nkey VK_BACK\nundo\nundo" CODE 0
           OUT "^0: table 1x1\n  cell 0/0\n    0: \"a\"\ncaret 0/0/0/0.2\n$")
# Redo runs the undone line again; a new step forgets what was undone.
expect_run(ARGS dev edit "para abc\ncaret 0.4\ntype d\ntype ef\nundo\nundo\nredo" CODE 0 OUT "^0: \"abcd\"\ncaret 0.5\n$")
expect_run(ARGS dev edit "para abc\ncaret 0.4\ntype d\nundo\ntype x\nredo" CODE 0 OUT "^0: \"abcx\"\ncaret 0.5\n$")
# With nothing recorded, undo and redo do nothing; a paste is a step of its
# own, and the typing before it is taken back after it.
expect_run(ARGS dev edit "para abc\nundo\nredo" CODE 0 OUT "^0: \"abc\"\ncaret 0.1\n$")
expect_run(ARGS dev edit "para abc\ncaret 0.4\ntype d\nclip X\nkey ctrl+V\nundo" CODE 0 OUT "^0: \"abcd\"\ncaret 0.5\n$")
expect_run(ARGS dev edit "para abc\ncaret 0.4\ntype d\nclip X\nkey ctrl+V\nundo\nundo" CODE 0 OUT "^0: \"abc\"\ncaret 0.4\n$")
