include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# 60 short lines on A4 (the raster surface at 96 ppi): each line is a
# paragraph with the default 8 pt after it, so the body holds 34 of them: the
# last one's space after hangs below the text area, and a page without notes
# keeps no room for their band.
set(in ${CMAKE_CURRENT_BINARY_DIR}/dump_in.txt)
set(text "")
foreach(i RANGE 1 60)
  string(APPEND text "line ${i}\n")
endforeach()
file(WRITE ${in} "${text}")
expect_run(ARGS dump --pages ${in} CODE 0
           OUT "^pages 2\npage 1 595.3x841.9 pt rows 34\n  y [0-9.]+ x 0.0 w [0-9.]+ \"line 1\"\n.*page 2 595.3x841.9 pt rows 26\n  y [0-9.]+ x 0.0 w [0-9.]+ \"line 35\"\n")
expect_run(ARGS dump ${in} CODE 2 ERR "dump needs --pages IN")
expect_run(ARGS dump --pages ${CMAKE_CURRENT_BINARY_DIR}/no-such.txt CODE 1 ERR "wordloom")
# A folder is refused, never read as an empty document.
expect_run(ARGS dump --pages ${CMAKE_CURRENT_BINARY_DIR} CODE 1 ERR "cannot tell the format of")
expect_run(ARGS dump ${in} CODE 2 ERR "Try 'wordloom dump --help'")

# The editor's dumps of any format read: runs, paragraphs, rows, sections and
# pages with their rows.
set(_rtf ${CMAKE_CURRENT_BINARY_DIR}/dump_in.rtf)
file(WRITE ${_rtf} "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 First\\par Second\\par}")
expect_run(ARGS dump --runs ${_rtf} CODE 0
           OUT "^Para #0\n  CR #0  StartPos=1  EndPos=6 \"First\"\nPara #1\n  CR #0  StartPos=1  EndPos=7 \"Second\"\n")
expect_run(ARGS dump --paras ${in} CODE 0 OUT "^Para# 0  Rows: 1 line 1\\.\\.\\.\nPara# 1  Rows: 1 line 2\\.\\.\\.\n")
expect_run(ARGS dump --rows ${in} CODE 0 OUT "^Para # 0\n  Row # 0  Log pos=1  X=0\\.00 Y=[0-9.]+ \"line 1\\.\\.\\.\"\n")
expect_run(ARGS dump --seps ${_rtf} CODE 0 OUT "^$")
expect_run(ARGS dump --pages --rows ${in} CODE 0 OUT "^Page # 0  ScrY1=[0-9]+ ScrY2=[0-9]+ Y1=[0-9.]+ Y2=[0-9.]+\n  X=0\\.0 Y=[0-9.]+ line 1\n.*Page # 1 ")
expect_run(ARGS dump --runs ${CMAKE_CURRENT_BINARY_DIR}/dump_in.xyz CODE 1 ERR "Do not know how to read file type \"\\.XYZ\"")
# Section ends of a real file: one block of four lines each.
wordloom_corpus(_corpus)
if(EXISTS ${_corpus}/pandoc/docx/0_level_headers.docx)
  expect_run(ARGS dump --seps ${_corpus}/pandoc/docx/0_level_headers.docx CODE 0
             OUT "^Text: [^\n]*\\.\\.\\.\nCols: 0\nType: Undefined\n-+\nText: [^\n]*\\.\\.\\.\nCols: 0\nType: OddPage\n")
endif()
