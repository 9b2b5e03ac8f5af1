include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# gen-source: the source names the unit and function asked for, embeds a
# picture or writes it under a generated name into the pictures folder,
# and refuses names that are no identifiers.
wordloom_corpus(_corpus)
set(_in ${_corpus}/pandoc/rtf/image.rtf)
if(NOT EXISTS ${_in})
  message(STATUS "SKIPPED: corpus absent: no gen-source checks")
  return()
endif()
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_gen_source_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir}/pics)

expect_run(ARGS gen-source --unit Letters --procedure MakeLetter ${_in} ${_dir}/a.cpp CODE 0 OUT "lines of C\\+\\+ written")
file(READ ${_dir}/a.cpp _src)
foreach(_want "namespace Letters {" "void MakeLetter\\(qmv::TQMVLogDocEditor& ADoc\\) {" "const unsigned char Data_Picture1\\[\\] = {"
              "AppendPicture\\(&Stream, qmv::aptJPG\\)")
  if(NOT _src MATCHES "${_want}")
    message(FATAL_ERROR "a.cpp lacks '${_want}'")
  endif()
endforeach()

expect_run(ARGS gen-source --no-comments --pictures-dir ${_dir}/pics ${_in} ${_dir}/b.cpp CODE 0)
file(READ ${_dir}/b.cpp _src)
if(_src MATCHES "Data_Picture|\n  // " OR NOT _src MATCHES "AppendPicture\\(u\"${_dir}/pics/picture1.jpg\"\\)")
  message(FATAL_ERROR "b.cpp does not load its picture from the folder:\n${_src}")
endif()
file(GLOB _pics RELATIVE ${_dir}/pics ${_dir}/pics/*)
if(NOT _pics STREQUAL "picture1.jpg")
  message(FATAL_ERROR "pictures folder holds '${_pics}'")
endif()

expect_run(ARGS gen-source --procedure "x() system" ${_in} ${_dir}/c.cpp CODE 1 ERR "is no identifier")
if(EXISTS ${_dir}/c.cpp)
  message(FATAL_ERROR "a refused generation left c.cpp behind")
endif()
