# wordloom_bindgen(<out-var> TABLES <file.tables>...)
# Runs tools/bindgen/bindgen.py on each table of the calling folder at build
# time. A table <folder>/tables/X.tables gives
# ${PROJECT_BINARY_DIR}/generated/<folder>/X.h and X.cpp, included as
# "<folder>/X.h"; the generated files are appended to <out-var> for
# wordloom_library(... EXTRA_SOURCES ...). Generated code is never committed.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(WORDLOOM_BINDGEN ${PROJECT_SOURCE_DIR}/tools/bindgen/bindgen.py)

function(wordloom_bindgen out)
  cmake_parse_arguments(BG "" "" "TABLES" ${ARGN})
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(_dir ${PROJECT_BINARY_DIR}/generated/${_folder})
  set(_all)
  # A table may 'use' another of the same call, so each depends on all of them.
  set(_deps)
  foreach(_t IN LISTS BG_TABLES)
    list(APPEND _deps ${CMAKE_CURRENT_SOURCE_DIR}/${_t})
  endforeach()
  foreach(_t IN LISTS BG_TABLES)
    get_filename_component(_stem ${_t} NAME_WE)
    set(_h ${_dir}/${_stem}.h)
    set(_c ${_dir}/${_stem}.cpp)
    add_custom_command(
      OUTPUT ${_h} ${_c}
      COMMAND ${Python3_EXECUTABLE} ${WORDLOOM_BINDGEN} ${CMAKE_CURRENT_SOURCE_DIR}/${_t} ${_dir} ${_folder}
      DEPENDS ${_deps} ${WORDLOOM_BINDGEN}
      COMMENT "bindgen ${_folder}/${_t}"
      VERBATIM)
    list(APPEND _all ${_h} ${_c})
  endforeach()
  set(${out} ${${out}} ${_all} PARENT_SCOPE)
endfunction()
