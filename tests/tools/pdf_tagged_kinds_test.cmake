# Tagged PDF, one small page per kind of structure: each case's document is
# converted, checked (qpdf, tests/tools/pdf_structure_check.py) and its
# structure tree (pdfinfo -struct-text, on one line) must hold the wanted
# sequence in order and none of the unwanted texts.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/pdf_tagged.cmake)
if(TAGGED_SKIP)
  return()
endif()
set(dir ${CMAKE_CURRENT_BINARY_DIR}/pdf_tagged_kinds)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
set(_dot "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEklEQVR4nGP4z8CAFWEXHbQSACj/P8Fu7N9hAAAAAElFTkSuQmCC")

# name | body of an HTML page | wanted, in this order (regular expressions
# joined by " .*") | texts that must not be in the tree
set(_cases
  "list|<p>Before</p><ol><li>One</li><li>Two<ul><li>Inner</li></ul></li></ol><p>After</p>|P \"Before\"|L LI Lbl \"1[.]\" LBody \"One\"|LI Lbl \"2[.]\" LBody \"Two\" L LI Lbl[^L]* LBody \"Inner\"|P \"After\"|"
  "table|<p>Before</p><table border=1><tr><td>A1</td><td>B1</td></tr><tr><td colspan=2>Wide</td></tr></table><p>After</p>|P \"Before\"|Table TR TD P \"A1\" TD P \"B1\" TR TD P \"Wide\"|P \"After\"|"
  "figure|<p>Text before</p><p><img alt=\"A red dot\" width=40 height=40 src=\"@DOT@\"></p>|P \"Text before\"|Figure|"
  "link|<p>See <a href=\"https://example.org/\">the site</a> now.</p>|P \"See \"|Link \"the site\"|"
)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _f "${_case}")
  list(GET _f 0 _name)
  list(GET _f 1 _body)
  list(SUBLIST _f 2 -1 _want)
  # (The picture's data URL holds a semicolon, so it joins after the split.)
  string(REPLACE "@DOT@" "${_dot}" _body "${_body}")
  file(WRITE ${dir}/${_name}.html "<html><body>${_body}</body></html>")
  expect_run(ARGS convert ${dir}/${_name}.html ${dir}/${_name}.pdf CODE 0)
  check_structure(${dir}/${_name}.pdf)
  struct_text(${dir}/${_name}.pdf)
  set(_re "")
  foreach(_w IN LISTS _want)
    if(NOT _w STREQUAL "")
      string(APPEND _re ".*${_w}")
    endif()
  endforeach()
  if(NOT _tree MATCHES "${_re}")
    message(FATAL_ERROR "${_name}: the structure does not read '${_re}':\n${_tree}")
  endif()
endforeach()

# A footnote is one Note element, read after the text it belongs to, even
# where the paragraph with its reference goes on over the page.
set(_rtf "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ")
foreach(i RANGE 1 40)
  string(APPEND _rtf "\\pard Paragraph ${i} of the text.\\par ")
endforeach()
string(APPEND _rtf "\\pard The long paragraph with the note")
string(APPEND _rtf "{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} The note text.}")
foreach(i RANGE 1 60)
  string(APPEND _rtf " goes on and on")
endforeach()
string(APPEND _rtf ".\\par \\pard The last paragraph.\\par}")
file(WRITE ${dir}/note.rtf "${_rtf}")
expect_run(ARGS convert ${dir}/note.rtf ${dir}/note.pdf CODE 0 OUT "[23] pages")
check_structure(${dir}/note.pdf)
struct_text(${dir}/note.pdf)
if(NOT _tree MATCHES "P \"The long paragraph with the note.*P \"The last paragraph[.]\" Note P [^N]*The note text")
  message(FATAL_ERROR "note.pdf: the note is not a Note after the text:\n${_tree}")
endif()
# The note's mark in the text is a Reference in its paragraph; it and the
# Note refer to each other (/Ref), and the Note's /ID is in the IDTree.
run_ok(/usr/bin/python3 -c "import pikepdf,sys\np=pikepdf.open(sys.argv[1])\nr=p.Root.StructTreeRoot\nt=list(r.IDTree.Names)\nids=dict(zip([str(k) for k in t[0::2]], t[1::2]))\ndef walk(e):\n  if e.S == '/Reference':\n    n=e.Ref[0]\n    print('in', e.P.S, 'to', n.S, 'back', n.Ref[0].objgen == e.objgen, 'listed', ids[str(n.ID)].objgen == n.objgen)\n  for k in e.K:\n    if isinstance(k, pikepdf.Dictionary) and '/S' in k: walk(k)\nwalk(r.K)" ${dir}/note.pdf)
if(NOT OUT MATCHES "^in /P to /Note back True listed True\n$")
  message(FATAL_ERROR "note.pdf: the note and its reference do not refer to each other:\n${OUT}")
endif()
# An endnote is drawn after the text and tagged as a footnote is: a Note
# after the text, tied to its Reference both ways.
file(WRITE ${dir}/endnote.rtf "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 \\pard The text{\\super\\chftn}{\\footnote\\ftnalt \\pard{\\super\\chftn} The endnote text.}.\\par \\pard The last paragraph.\\par}")
expect_run(ARGS convert ${dir}/endnote.rtf ${dir}/endnote.pdf CODE 0 OUT "1 page")
check_structure(${dir}/endnote.pdf)
struct_text(${dir}/endnote.pdf)
if(NOT _tree MATCHES "P \"The text.*P \"The last paragraph[.]\" Note P [^N]*The endnote text")
  message(FATAL_ERROR "endnote.pdf: the endnote is not a Note after the text:\n${_tree}")
endif()
run_ok(/usr/bin/python3 -c "import pikepdf,sys\np=pikepdf.open(sys.argv[1])\nr=p.Root.StructTreeRoot\nt=list(r.IDTree.Names)\nids=dict(zip([str(k) for k in t[0::2]], t[1::2]))\ndef walk(e):\n  if e.S == '/Reference':\n    n=e.Ref[0]\n    print('in', e.P.S, 'to', n.S, 'back', n.Ref[0].objgen == e.objgen, 'listed', ids[str(n.ID)].objgen == n.objgen)\n  for k in e.K:\n    if isinstance(k, pikepdf.Dictionary) and '/S' in k: walk(k)\nwalk(r.K)" ${dir}/endnote.pdf)
if(NOT OUT MATCHES "^in /P to /Note back True listed True\n$")
  message(FATAL_ERROR "endnote.pdf: the endnote and its reference do not refer to each other:\n${OUT}")
endif()

# A hyperlink whose text goes on over a paragraph end is a Link in each
# paragraph, each holding that paragraph's part.
file(WRITE ${dir}/link_paras.rtf "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 \\pard Before {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt first part\\par second part}} after.\\par}")
expect_run(ARGS convert ${dir}/link_paras.rtf ${dir}/link_paras.pdf CODE 0)
check_structure(${dir}/link_paras.pdf)
struct_text(${dir}/link_paras.pdf)
if(NOT _tree MATCHES "P \"Before \" Link \"first part\" [^LP]*P [^L]*Link \"second part\" \" after[.]\"")
  message(FATAL_ERROR "link_paras.pdf: each paragraph should hold its part of the link:\n${_tree}")
endif()

# Every figure says what it shows: /Alt from the picture's description, and
# a box; every link annotation belongs to its Link element (the checker
# follows /StructParent) and says in words where it leads.
# A DOCX picture's description (wp:docPr descr, its title when it has none)
# is its /Alt, also after our own DOCX round trip.
wordloom_corpus(_corpus)
set(_figures "figure.pdf|A red dot")
if(EXISTS ${_corpus}/pandoc/docx/image.docx)
  expect_run(ARGS convert ${_corpus}/pandoc/docx/image.docx ${dir}/image.pdf CODE 0)
  expect_run(ARGS convert ${_corpus}/pandoc/docx/image.docx ${dir}/image.docx CODE 0)
  expect_run(ARGS convert ${dir}/image.docx ${dir}/image_again.pdf CODE 0)
  list(APPEND _figures "image.pdf|He realizes he's making the file-size too big[.]"
                       "image_again.pdf|He realizes he's making the file-size too big[.]")
else()
  message(STATUS "SKIPPED: the DOCX picture cases (no corpus at ${_corpus})")
endif()
# A header row (w:tblHeader) gives TH cells that head their columns, the
# rows below TD cells, as LibreOffice tags them; our DOCX keeps the row's
# flag.
if(EXISTS ${_corpus}/pandoc/docx/sdt_elements.docx)
  expect_run(ARGS convert ${_corpus}/pandoc/docx/sdt_elements.docx ${dir}/header_row.docx CODE 0)
  foreach(_in ${_corpus}/pandoc/docx/sdt_elements.docx ${dir}/header_row.docx)
    expect_run(ARGS convert ${_in} ${dir}/header_row.pdf CODE 0)
    check_structure(${dir}/header_row.pdf)
    struct_text(${dir}/header_row.pdf)
    string(REGEX MATCHALL "/Scope /Column" _scopes "${OUT}")
    list(LENGTH _scopes _n)
    if(NOT _tree MATCHES "Table TR TH P \"col1He.* TH P \"col3Header\" TR TD P \"col1 .*TD P \"col3 content\"" OR NOT _n EQUAL 3)
      message(FATAL_ERROR "${_in}: the header row is not three TH cells of column scope:\n${OUT}")
    endif()
  endforeach()
endif()
foreach(_f IN LISTS _figures)
  string(REPLACE "|" ";" _f "${_f}")
  list(GET _f 0 _pdf)
  list(GET _f 1 _alt)
  run_ok(/usr/bin/python3 -c "import pikepdf,sys\np=pikepdf.open(sys.argv[1])\nfor e in list(p.Root.StructTreeRoot.ParentTree.Nums)[1::2]:\n  for x in (e if isinstance(e, pikepdf.Array) else [e]):\n    if x.S == '/Figure': print('Alt', x.Alt, 'BBox', len(x.A[0].BBox))" ${dir}/${_pdf})
  if(NOT OUT MATCHES "Alt ${_alt} BBox 4")
    message(FATAL_ERROR "${_pdf}: the figure lacks its /Alt '${_alt}' or /BBox:\n${OUT}")
  endif()
endforeach()
run_ok(/usr/bin/python3 -c "import pikepdf,sys\np=pikepdf.open(sys.argv[1])\na=p.pages[0].Annots[0]\nk=list(p.Root.StructTreeRoot.ParentTree.Nums)\nprint('Contents', a.Contents, 'Parent', dict(zip([int(x) for x in k[0::2]], k[1::2]))[int(a.StructParent)].S)" ${dir}/link.pdf)
if(NOT OUT MATCHES "Contents the site Parent /Link")
  message(FATAL_ERROR "link.pdf: the annotation is not the Link's:\n${OUT}")
endif()
