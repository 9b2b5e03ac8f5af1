# Shared build rules: the layer order, warnings, sanitizers and the
# one-library-per-folder helper.

# WORDLOOM_FOLDERS: the code folders, lowest layer first, from cmake/layers.txt
# (which the layering test reads too).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt _wl_layer_lines REGEX "^layer ")
set(WORDLOOM_FOLDERS)
foreach(_line IN LISTS _wl_layer_lines)
  string(REGEX REPLACE "#.*" "" _line "${_line}")
  string(REGEX REPLACE "[ \t]+" ";" _words "${_line}")
  list(REMOVE_ITEM _words layer siblings "")
  list(APPEND WORDLOOM_FOLDERS ${_words})
endforeach()

if(WORDLOOM_SANITIZE)
  # float-cast-overflow is not in g++'s undefined group: a float out of an
  # integer's range converted (a graphic 1e308 pt wide) is undefined too.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(WORDLOOM_TSAN)
  if(WORDLOOM_SANITIZE)
    message(FATAL_ERROR "WORDLOOM_TSAN and WORDLOOM_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Unity builds (WORDLOOM_UNITY, the suite's build in scripts/test.sh): each
# target compiles its sources in batches, so the headers that take most of a
# file's time (the model, the bindings, GoogleTest) are parsed once a batch.
# Files whose own helpers share a name with another file's, each in its
# unnamed namespace as it should be, are listed in cmake/unity-alone.txt and
# compile alone.
if(WORDLOOM_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A fixture in an unnamed namespace stays its file's own in a batch too.
  add_compile_options(-Wno-subobject-linkage)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt _wl_alone REGEX "^[^#]")
  list(TRANSFORM _wl_alone STRIP)
  list(TRANSFORM _wl_alone PREPEND ${CMAKE_CURRENT_LIST_DIR}/../)
  set(WORDLOOM_UNITY_ALONE)
  foreach(_f IN LISTS _wl_alone)
    get_filename_component(_f ${_f} ABSOLUTE)
    list(APPEND WORDLOOM_UNITY_ALONE ${_f})
  endforeach()
endif()

# wordloom_unity_alone(): marks the sources of cmake/unity-alone.txt to
# compile outside the batches in every folder of the build (a source's
# properties belong to the folder that makes its target). Called last.
function(wordloom_unity_alone)
  if(NOT WORDLOOM_UNITY OR NOT WORDLOOM_UNITY_ALONE)
    return()
  endif()
  set(_dirs ${PROJECT_SOURCE_DIR})
  set(_all)
  while(_dirs)
    list(POP_FRONT _dirs _d)
    list(APPEND _all ${_d})
    get_property(_sub DIRECTORY ${_d} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
  endwhile()
  set_source_files_properties(${WORDLOOM_UNITY_ALONE} DIRECTORY ${_all}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Our own code is warning-free; third-party headers are included as SYSTEM.
# -Wrestrict is off: g++ 12 reports std::basic_string inserts at -O3 as
# overlapping memcpy calls (GCC bug 105651), a false positive.
function(wordloom_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# wordloom_library(<name> [FMX] [SHARED_AS <lib>] [DEPS wl_...] [LIBS ...] [PRIVATE_LIBS ...])
# FMX keeps the folder out of libqmvwriter_vcl.so: its archive goes into
# libwordloom_fmx.so only (WORDLOOM_FMX_LIBS), its headers into that
# library's package (WORDLOOM_FMX_HEADER_DIRS).
# SHARED_AS keeps the folder out of libqmvwriter_vcl.so: it becomes a shared
# library of its own, lib<lib>.so (target <lib>, alias wl_<name>), over
# whatever DEPS names (the GTK host over qmvwriter_vcl), with its headers
# listed apart (WORDLOOM_APART_HEADER_DIRS) for that library's package.
# Builds wl_<name> from the .cpp files beside the CMakeLists that calls it and
# in its sub-folders, but for sub-folders with a CMakeLists of their own (a
# library of their own, such as vcl/ui), and from EXTRA_SOURCES, for generated
# files. Headers are included by their path
# from the repository root ("foundation/QMVUtils.h"), so the folder of every
# include is visible and the layering check can read it.
function(wordloom_library name)
  cmake_parse_arguments(WL "FMX" "SHARED_AS" "DEPS;LIBS;PRIVATE_LIBS;EXTRA_SOURCES;GLOB" ${ARGN})
  if(NOT WL_GLOB)
    set(WL_GLOB *.cpp)
  endif()
  set(_src)
  foreach(_g IN LISTS WL_GLOB)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_g})
    list(APPEND _src ${_found})
  endforeach()
  file(GLOB_RECURSE _own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_l IN LISTS _own_lists)
    get_filename_component(_d ${_l} DIRECTORY)
    list(FILTER _src EXCLUDE REGEX "^${_d}/")
  endforeach()
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(WL_SHARED_AS)
    set(_t ${WL_SHARED_AS})
    add_library(${_t} SHARED ${_src} ${WL_EXTRA_SOURCES})
    add_library(wl_${name} ALIAS ${_t})
    set_target_properties(${_t} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    set_property(GLOBAL APPEND PROPERTY WORDLOOM_APART_HEADER_DIRS ${_rel})
  elseif(WL_FMX)
    set(_t wl_${name})
    add_library(${_t} STATIC ${_src} ${WL_EXTRA_SOURCES})
    set_property(GLOBAL APPEND PROPERTY WORDLOOM_FMX_LIBS ${_t})
    set_property(GLOBAL APPEND PROPERTY WORDLOOM_FMX_HEADER_DIRS ${_rel})
  else()
    set(_t wl_${name})
    add_library(${_t} STATIC ${_src} ${WL_EXTRA_SOURCES})
    set_property(GLOBAL APPEND PROPERTY WORDLOOM_VCL_LIBS ${_t})
    # The folder's headers are installed (cmake/WordloomInstall.cmake).
    set_property(GLOBAL APPEND PROPERTY WORDLOOM_HEADER_DIRS ${_rel})
  endif()
  # Build-tree paths only: installed consumers get include/wordloom from
  # the deliverable's package instead.
  target_include_directories(${_t} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                           $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>)
  target_link_libraries(${_t} PUBLIC ${WL_DEPS} ${WL_LIBS} PRIVATE ${WL_PRIVATE_LIBS})
  wordloom_warnings(${_t})
endfunction()

# wordloom_loaded_later(<target> <imported library>...): libraries that the
# target's code loads by soname on first use (platform/QMVSharedLibrary.h), so
# only their headers are needed. Sanitizer builds link them all the same: the
# leak check of gcc 12 reads a wrong thread-local range for a library loaded
# at run time and crashes at exit; linked, the load finds it already there.
function(wordloom_loaded_later target)
  foreach(_l IN LISTS ARGN)
    get_target_property(_inc ${_l} INTERFACE_INCLUDE_DIRECTORIES)
    if(_inc)
      target_include_directories(${target} SYSTEM PRIVATE ${_inc})
    endif()
    if(WORDLOOM_SANITIZE)
      target_link_libraries(${target} PRIVATE ${_l})
    endif()
  endforeach()
endfunction()
