include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# Editing a protected document whose only editable range is 1.7-1.8 (the
# space of "second line"): no key, typing or cut changes anything outside
# it, paragraph breaks included, and the caret stays. Each row: the edit
# lines after the common start, then the document and caret expected.
set(_start "para hello world\npara second line\nprotect 1.7 1.8")
# The range's run stands apart: "second" " " "line".
set(_kept "0: \"hello world\"\n1: \"second\" \" \" \"line\"\n")
set(_range "editable 1.7-1.8\n")
set(_rows
  # Backspace at a paragraph's start joined it into the one before and freed
  # it while the range still named it; the next caret move read it.
  "caret 1.1\nkey VK_BACK\nkey VK_END|${_kept}caret 1.1\n${_range}"
  "caret 0.12\nkey VK_DELETE|${_kept}caret 0.12\n${_range}"
  "select 0.3 1.3\nkey VK_DELETE|${_kept}caret 1.3\nsel 0.3-1.3\n${_range}"
  "select 0.3 1.3\nkey VK_BACK|${_kept}caret 1.3\nsel 0.3-1.3\n${_range}"
  "select 0.3 1.3\ntype x|${_kept}caret 1.3\nsel 0.3-1.3\n${_range}"
  "select 0.3 1.3\nkey ctrl+X|${_kept}caret 1.3\nsel 0.3-1.3\n${_range}"
  "select 1.6 1.8\nkey VK_DELETE|${_kept}caret 1.8\nsel 1.6-1.8\n${_range}"
  "caret 0.3\ntype x|${_kept}caret 0.3\n${_range}"
  "caret 0.3\nkey VK_RETURN|${_kept}caret 0.3\n${_range}"
  "caret 1.9\nkey VK_RETURN|${_kept}caret 1.9\n${_range}"
  "caret 1.9\nkey VK_BACK|${_kept}caret 1.9\n${_range}"
  # Inside the range editing goes on, and the range follows its text: the
  # last character of a writable run before a read-only one can go (it was
  # refused), typing widens the range, a break splits it. The emptied range
  # keeps its writable run between the read-only ones, so typing goes on
  # there (the two read-only runs became one and refused it).
  "caret 1.7\nkey VK_DELETE|0: \"hello world\"\n1: \"second\" \"line\"\ncaret 1.7\neditable 1.7-1.7\n"
  "caret 1.8\nkey VK_BACK|0: \"hello world\"\n1: \"second\" \"line\"\ncaret 1.7\neditable 1.7-1.7\n"
  "caret 1.8\nkey VK_BACK\ntype Z|0: \"hello world\"\n1: \"second\" \"Z\" \"line\"\ncaret 1.8\neditable 1.7-1.8\n"
  "caret 1.8\ntype XY\nkey VK_BACK|0: \"hello world\"\n1: \"second\" \" X\" \"line\"\ncaret 1.9\neditable 1.7-1.9\n"
  "caret 1.8\ntype X\nkey VK_RETURN|0: \"hello world\"\n1: \"second\" \" X\"\n2: \"line\"\ncaret 2.1\neditable 1.7-2.1\n"
  "caret 1.8\nkey VK_RETURN\nkey VK_BACK|${_kept}caret 1.8\n${_range}"
  # Undo takes the range back with its text (its end stood past the
  # shortened paragraph before).
  "caret 1.8\ntype XY\nundo|${_kept}caret 1.8\n${_range}"
  "caret 1.8\nkey VK_RETURN\nundo|${_kept}caret 1.8\n${_range}"
  # The runs undo puts back are writable again (typing there was refused).
  "caret 1.8\nkey VK_RETURN\nundo\ntype Z|0: \"hello world\"\n1: \"second\" \" Z\" \"line\"\ncaret 1.9\neditable 1.7-1.9\n")
# Each row of a table: the edit lines after the document AStart, then the
# document and caret expected.
function(expect_protected_rows AStart)
  foreach(_row IN LISTS ARGN)
    string(FIND "${_row}" "|" _bar)
    string(SUBSTRING "${_row}" 0 ${_bar} _lines)
    math(EXPR _bar "${_bar} + 1")
    string(SUBSTRING "${_row}" ${_bar} -1 _want)
    execute_process(COMMAND ${WORDLOOM} dev edit "${AStart}\n${_lines}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL _want)
      message(SEND_ERROR "protected edit '${_lines}': exit ${rc}\nwanted:\n${_want}got:\n${out}${err}")
    endif()
  endforeach()
endfunction()
expect_protected_rows("${_start}" ${_rows})

# Edits at the edges of a range that is a whole run ("world"), and an empty
# range in mid-paragraph. A replacement deleted the range's text and then had
# its insert refused ("hello  again": the text lost), typing at the range's
# start went into the read-only run before it and was refused, and a paste
# into the range put nothing in (the pasted runs refused their own text).
set(_edge_rows
  "protect 0.7 0.12\nreplaceall world there|0: \"hello \" \"there\" \" again\"\ncaret 0.1\neditable 0.7-0.12\n"
  "protect 0.7 0.12\nreplaceall o 0|0: \"hello \" \"w0rld\" \" again\"\ncaret 0.1\neditable 0.7-0.12\n"
  "protect 0.7 0.12\nreplaceall lo L|0: \"hello \" \"world\" \" again\"\ncaret 0.1\neditable 0.7-0.12\n"
  "protect 0.7 0.12\ncaret 0.7\ntype x|0: \"hello \" \"xworld\" \" again\"\ncaret 0.8\neditable 0.7-0.13\n"
  "protect 0.7 0.12\nselect 0.7 0.12\ntype x|0: \"hello \" \"x\" \" again\"\ncaret 0.8\neditable 0.7-0.8\n"
  "protect 0.7 0.12\nselect 0.7 0.12\nkey VK_DELETE\ntype x|0: \"hello \" \"x\" \" again\"\ncaret 0.8\neditable 0.7-0.8\n"
  "protect 0.7 0.12\nselect 0.7 0.12\ntype x\nundo\ntype y|0: \"hello \" \"worldy\" \" again\"\ncaret 0.13\neditable 0.7-0.13\n"
  "protect 0.7 0.12\nselect 0.7 0.12\nkey ctrl+X\nkey ctrl+V|0: \"hello \" \"world\" \" again\"\ncaret 0.12\neditable 0.7-0.12\n"
  "protect 0.7 0.12\nclip ab\ncaret 0.7\nkey ctrl+V|0: \"hello \" \"abworld\" \" again\"\ncaret 0.9\neditable 0.7-0.14\n"
  "protect 0.7 0.12\nclip ab\ncaret 0.3\nkey ctrl+V|0: \"hello \" \"world\" \" again\"\ncaret 0.3\neditable 0.7-0.12\n"
  "protect 0.7 0.7\ncaret 0.7\ntype x|0: \"hello \" \"x\" \"world again\"\ncaret 0.8\neditable 0.7-0.8\n"
  "protect 0.1 0.1\ncaret 0.1\ntype x\nkey VK_BACK\ntype y|0: \"y\" \"hello world again\"\ncaret 0.2\neditable 0.1-0.2\n"
  "protect 0.18 0.18\ncaret 0.18\ntype x\nkey VK_BACK\nkey VK_BACK|0: \"hello world again\"\ncaret 0.18\neditable 0.18-0.18\n")
expect_protected_rows("para hello world again" ${_edge_rows})

# A selection from mid-paragraph to the end of a later one, all inside the
# range: deleting it keeps the emptied last paragraph, as without protection.
# Protection kept an empty writable run there, so the paragraphs were joined,
# and undo, which takes the kept paragraph back, lost a break ("hello w",
# " orhellold").
set(_whole "0: \"hell\" \"o w\"\n1: \" \"\n2: \"orh\" \"ellold\"\ncaret 1.2\neditable 0.5-2.4\n")
set(_to_end_rows
  "select 0.7 1.2\nkey VK_DELETE|0: \"hell\" \"o \"\n1:\n2: \"orh\" \"ellold\"\ncaret 0.7\neditable 0.5-2.4\n"
  "select 0.7 1.2\nkey VK_DELETE\nundo|${_whole}"
  "select 0.7 1.2\nkey VK_RETURN\nundo|${_whole}"
  "select 0.7 1.2\ntype x\nundo|${_whole}"
  "select 0.7 1.2\nkey VK_DELETE\ncaret 1.1\ntype z|0: \"hell\" \"o \"\n1: \"z\"\n2: \"orh\" \"ellold\"\ncaret 1.2\neditable 0.5-2.4\n")
expect_protected_rows("para hello w\npara  \npara orhellold\nprotect 0.5 2.4" ${_to_end_rows})

# Undo of deleting a selection over three or more paragraphs, all inside the
# range: the paragraph undo puts back first is new and its empty run starts
# read-only, so protection refused the next break and the rest of the
# paragraphs came back as one ("b" / "dc" for b, c, d); in a cell as in the
# body.
set(_abcd "0: \"a\"\n1: \"b\"\n2: \"c\"\n3: \"d\"\n4: \"z\"\ncaret 3.2\neditable 0.1-3.2\n")
set(_three_rows
  "select 1.1 3.2\nkey VK_BACK\nundo|${_abcd}"
  "select 1.1 3.2\ntype x\nundo|${_abcd}"
  "select 1.1 3.2\nkey VK_RETURN\nundo|${_abcd}")
expect_protected_rows("para a\npara b\npara c\npara d\npara z\nprotect 0.1 3.2" ${_three_rows})
expect_run(ARGS dev edit "para a\ntable 2 1\npara z\ncaret 1/0/0/0.1\nkey VK_RETURN\nkey VK_RETURN\nkey VK_RETURN\nprotect 0.1 1/0/0/3.1\nselect 1/0/0/1.1 1/0/0/3.1\nkey VK_BACK\nundo" CODE 0
           OUT "  cell 0/0\n    0:\n    1:\n    2:\n    3:\n  cell 0/1\n")

# Tracked changes settled under protection: one inside the range is, one
# that reaches beyond it is refused. Accepting the deletion of an empty
# paragraph's only run took the paragraph and its break away, though only
# the empty range at its start was editable.
set(_revision_rows
  "type World\nkey VK_RETURN\nkey ctrl+VK_BACK\nprotect 0.1 0.1\nkey shift+VK_LEFT\ncmd qmcRevisionAccept\ncmd qmcRevisionAccept|0:\n1: \"hello world\"\n2: \"second line\"\ncaret 0.1\neditable 0.1-0.1\n"
  "select 1.1 1.7\nkey VK_DELETE\nprotect 1.1 1.12\ncaret 1.1\ncmd qmcRevisionAccept\ncmd qmcRevisionAccept|0: \"hello world\"\n1: \" line\"\ncaret 1.6\neditable 1.1-1.6\n"
  "caret 0.12\nkey VK_RETURN\ntype ab\nprotect 1.1 1.3\ncaret 1.1\ncmd qmcRevisionReject\ncmd qmcRevisionReject|0: \"hello world\"\n1:\n2: \"second line\"\ncaret 1.1\neditable 1.1-1.1\n")
expect_protected_rows("para hello world\npara second line\ntrack on" ${_revision_rows})

# A paste made every run after the pasted paragraph writable (the pasted
# list's last paragraph walked on into the document's own), so a replacement
# then changed text outside the range.
expect_run(ARGS dev edit "para eta\npara alpha beta\nprotect 0.4 1.3\ncaret 1.1\nclip p\nkey ctrl+V\nreplaceall a e" CODE 0
           OUT "0: \"eta\"\n1: \"pel\" \"pha beta\"\ncaret 1.2\neditable 0.4-1.4\n")

# A range that starts a paragraph: a break typed at its start stays inside
# it (the range followed the text down, leaving the new empty paragraph
# outside it); the text before it is untouched.
expect_run(ARGS dev edit "para hello world\npara second line\nprotect 1.1 1.12\ncaret 1.1\nkey VK_RETURN" CODE 0
           OUT "0: \"hello world\"\n1:\n2: \"second line\"\ncaret 2.1\neditable 1.1-2.12\n")
# A paragraph whose text was the whole range, all deleted: the empty run
# left in its place is writable, so typing goes on there.
expect_run(ARGS dev edit "para hello world\npara x\nprotect 1.1 1.2\ncaret 1.1\nkey VK_DELETE\ntype y" CODE 0
           OUT "0: \"hello world\"\n1: \"y\"\ncaret 1.2\neditable 1.1-1.2\n")

# A paragraph move needs no layout: ctrl+Up goes to the paragraph's start,
# and from there to the paragraph before ("Can not find row" before).
expect_run(ARGS dev edit "para one\npara two words\ncaret 1.5\nkey ctrl+VK_UP" CODE 0
           OUT "caret 1.1\n")
expect_run(ARGS dev edit "para one\npara two words\ncaret 1.5\nkey ctrl+VK_UP\nkey ctrl+VK_UP" CODE 0
           OUT "caret 0.1\n")
