include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Text in, text out: UTF-8 with LF ends comes back byte for byte; other
# encodings and line ends come out as UTF-8 with LF; --ansi writes Windows-1252.
get_filename_component(_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

expect_run(ARGS convert ${_root}/samples/hello.txt ${_dir}/hello.txt CODE 0 OUT "3 paragraphs written as UTF-8 text")
file(READ ${_root}/samples/hello.txt _in HEX)
file(READ ${_dir}/hello.txt _out HEX)
if(NOT _in STREQUAL _out)
  message(FATAL_ERROR "hello.txt did not come back byte for byte")
endif()

# UTF-16LE with a mark and CR LF ends -> UTF-8, LF.
execute_process(COMMAND printf "\\377\\376a\\000\\r\\000\\n\\000\\351\\000\\r\\000\\n\\000" OUTPUT_FILE ${_dir}/utf16.txt)
expect_run(ARGS convert ${_dir}/utf16.txt ${_dir}/utf16-out.txt CODE 0)
file(READ ${_dir}/utf16-out.txt _out HEX)
if(NOT _out STREQUAL "610ac3a90a")
  message(FATAL_ERROR "UTF-16 input came out as ${_out}")
endif()

# --ansi: Windows-1252, with a warning for what it cannot hold.
execute_process(COMMAND printf "\\303\\251 \\342\\202\\254 \\346\\227\\245\\n" OUTPUT_FILE ${_dir}/wide.txt)
expect_run(ARGS convert --ansi ${_dir}/wide.txt ${_dir}/ansi.txt CODE 0 ERR "1 character has no Windows-1252 form")
file(READ ${_dir}/ansi.txt _out HEX)
if(NOT _out STREQUAL "e92080203f0a")
  message(FATAL_ERROR "--ansi wrote ${_out}")
endif()

# Invalid UTF-8 after a mark: converted with a warning, the rest kept.
execute_process(COMMAND printf "\\357\\273\\277a\\377b\\n" OUTPUT_FILE ${_dir}/bad.txt)
expect_run(ARGS convert ${_dir}/bad.txt ${_dir}/bad-out.txt CODE 0 ERR "warning: Invalid text encoding: not valid UTF-8, 1 replaced")
file(READ ${_dir}/bad-out.txt _out HEX)
if(NOT _out STREQUAL "61efbfbd620a")
  message(FATAL_ERROR "bad UTF-8 came out as ${_out}")
endif()

# OpenDocument in: its text in document order, spaces, tabs and line breaks kept.
expect_run(ARGS convert ${_root}/tests/fixtures/fuzz/odt_reader/seed-paras.odt ${_dir}/odt.txt CODE 0
           OUT "2 paragraphs written as UTF-8 text")
file(READ ${_dir}/odt.txt _out)
if(NOT _out MATCHES "^Head\nA b c   d\te")
  message(FATAL_ERROR "the ODT came out as ${_out}")
endif()

# --from/--to override the extensions.
expect_run(ARGS convert --from txt --to txt ${_root}/samples/hello.txt ${_dir}/hello.out CODE 0)

# Failures: clear message, non-zero exit, no output file.
expect_run(ARGS convert ${_dir}/missing.txt ${_dir}/none.txt CODE 1 ERR "Cannot open file .*missing.txt")
expect_run(ARGS convert ${_root}/samples/hello.txt ${_dir}/none.odt CODE 1 ERR "the format 'odt' is not supported yet")
expect_run(ARGS convert ${_dir}/a.odt ${_dir}/none.txt CODE 1 ERR "Cannot open file .*a.odt")
expect_run(ARGS convert ${_root}/samples/hello.txt ${_dir}/none.xyz CODE 1 ERR "unknown format 'xyz'")
expect_run(ARGS convert ${_root}/samples/hello.txt CODE 2 ERR "convert needs IN and OUT")
expect_run(ARGS convert --bogus a.txt b.txt CODE 2 ERR "unknown option '--bogus'")
expect_run(ARGS convert ${_root}/samples/hello.txt ${_dir}/no/such/dir/out.txt CODE 1 ERR "cannot create a file beside")
file(GLOB _left ${_dir}/none* ${_dir}/.none*)
if(_left)
  message(FATAL_ERROR "a failed convert left ${_left}")
endif()
# An existing target is replaced only by a complete file.
file(WRITE ${_dir}/keep.txt "old\n")
expect_run(ARGS convert ${_dir}/missing.txt ${_dir}/keep.txt CODE 1)
file(READ ${_dir}/keep.txt _kept)
if(NOT _kept STREQUAL "old\n")
  message(FATAL_ERROR "a failed convert changed its target")
endif()

# A folder is no document, whichever format is asked for.
expect_run(ARGS convert --from txt ${_dir} ${_dir}/none.txt CODE 1 ERR "[Ii]s a directory")
# One paragraph is one.
file(WRITE ${_dir}/one.txt "just one\n")
expect_run(ARGS convert ${_dir}/one.txt ${_dir}/one-out.txt CODE 0 OUT "1 paragraph written as UTF-8 text")
