include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Password-protected DOCX: a fixture opens with its password file, a wrong
# password is refused with the container's message.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_fx ${_root}/tests/fixtures/crypto)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_crypto_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

expect_run(ARGS convert --password-file ${_fx}/password.txt ${_fx}/standard.docx ${_dir}/standard.txt CODE 0)
file(READ ${_dir}/standard.txt _out)
# Small capitals keep the letters as typed in plain text.
if(NOT _out MATCHES "This is Small Caps")
  message(FATAL_ERROR "standard.docx as text was '${_out}'")
endif()
file(WRITE ${_dir}/wrong.txt "not it\n")
expect_run(ARGS convert --password-file ${_dir}/wrong.txt ${_fx}/standard.docx ${_dir}/none.txt CODE 1 ERR "Wrong password")
expect_run(ARGS convert ${_fx}/standard.docx ${_dir}/none.txt CODE 1 ERR "Missing password")
if(EXISTS ${_dir}/none.txt)
  message(FATAL_ERROR "a failed conversion left none.txt behind")
endif()


# While the password is held the tool cannot be dumped (no core file holds
# it), and once the load has wiped it the tool is dumpable again.
set(ENV{WORDLOOM_TEST_DUMPABLE} ${_dir}/dumpable.log)
expect_run(ARGS convert --password-file ${_fx}/password.txt ${_fx}/agile.docx ${_dir}/agile.txt CODE 0)
unset(ENV{WORDLOOM_TEST_DUMPABLE})
file(READ ${_dir}/dumpable.log _dumpable)
if(NOT _dumpable STREQUAL "loading 0\nloaded 1\n")
  message(FATAL_ERROR "dumpable while the password was held, or not again after:\n${_dumpable}")
endif()
