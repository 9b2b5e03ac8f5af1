include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# A header part through its bound tree: blocks in document order, a cell closed by a paragraph,
# unknown content reported; what was written binds again to the same bytes.
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/dev_bind)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
file(WRITE ${_dir}/hdr.xml
  "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" x:a=\"1 &amp; 2\" xmlns:x=\"urn:x\">"
  "<w:tbl><w:tr><w:tc><w:tcPr><w:vAlign w:val=\"center\"/><w:tcW w:w=\"50%\" w:type=\"pct\"/></w:tcPr></w:tc></w:tr></w:tbl>"
  "<w:sdt><w:sdtContent><w:p><w:r><w:t>B</w:t></w:r></w:p></w:sdtContent></w:sdt><w:p><w:r><w:t>C</w:t></w:r></w:p><w:zz/></w:hdr>")
expect_run(ARGS dev bind header ${_dir}/hdr.xml ${_dir}/out1.xml CODE 0 ERR "Unknown Element \"w:zz\"")
file(READ ${_dir}/out1.xml _out)
string(REGEX REPLACE "[\r\n]" "" _flat "${_out}")
if(NOT _flat MATCHES "x:a=\"1 &amp; 2\"")
  message(FATAL_ERROR "root attribute not kept escaped:\n${_out}")
endif()
if(NOT _flat MATCHES "<w:tcW w:w=\"50%\" w:type=\"pct\" */><w:vAlign w:val=\"center\" */></w:tcPr><w:p */></w:tc>.*<w:sdt>.*B.*</w:sdt>.*C.*</w:hdr>")
  message(FATAL_ERROR "blocks out of order or cell not closed:\n${_out}")
endif()
expect_run(ARGS dev bind header ${_dir}/out1.xml ${_dir}/out2.xml CODE 0)
file(READ ${_dir}/out2.xml _again)
if(NOT _again STREQUAL _out)
  message(FATAL_ERROR "second write differs:\n${_out}\n---\n${_again}")
endif()

# 10,000 tables inside each other: a clear error, no exhausted stack, no output file.
string(REPEAT "<w:tbl><w:tr><w:tc>" 10000 _open)
string(REPEAT "</w:tc></w:tr></w:tbl>" 10000 _close)
file(WRITE ${_dir}/deep.xml "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>${_open}${_close}</w:body></w:document>")
expect_run(ARGS dev bind document ${_dir}/deep.xml ${_dir}/deep-out.xml CODE 1 ERR "nested deeper than 256")
if(EXISTS ${_dir}/deep-out.xml)
  message(FATAL_ERROR "a part that failed to read was written")
endif()

expect_run(ARGS dev bind settings ${_dir}/hdr.xml ${_dir}/x.xml CODE 2 ERR "unknown part kind 'settings'")
expect_run(ARGS dev bind document ${_dir}/missing.xml ${_dir}/x.xml CODE 1 ERR "wordloom: ")
