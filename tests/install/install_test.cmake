# Installs the build into a fresh prefix, then builds the consumer program
# against that tree twice, once through find_package(Wordloom) and once with
# nothing but `pkg-config --cflags --libs wordloom`, runs both on a text file
# and checks what they write and print. Arguments: BUILD_DIR, SOURCE_DIR,
# CXX, VERSION, EXTRA_FLAGS (the sanitizer flags of the build, if any).
set(work ${BUILD_DIR}/install-test)
set(prefix ${work}/prefix)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f lib/libqmvwriter_vcl.so lib/libqmvwriter_vcl.so.0 lib/libqmvwriter_vcl.so.${VERSION} bin/wordloom
          include/wordloom/foundation/QMVErrors.h include/wordloom/document/editor/QMVLogEditor.h
          include/wordloom/layout/surfaces/QMVGDI.h include/wordloom/deliverables/qmvwriter_vcl.h
          lib/cmake/Wordloom/WordloomConfig.cmake lib/cmake/Wordloom/WordloomConfigVersion.cmake
          lib/pkgconfig/wordloom.pc)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${prefix}/lib/libqmvwriter_vcl.so OR NOT IS_SYMLINK ${prefix}/lib/libqmvwriter_vcl.so.0)
  message(FATAL_ERROR "the soname links are not links")
endif()
# Nothing of the build tree leaks into the installed tree.
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${prefix}/include/*.cpp ${prefix}/include/*CMakeLists.txt)
if(installed)
  message(FATAL_ERROR "sources installed as headers: ${installed}")
endif()

# The installed tool carries the package's version.
run(${prefix}/bin/wordloom --version)
if(NOT out STREQUAL "wordloom ${VERSION}\n")
  message(FATAL_ERROR "wordloom --version printed '${out}', the package is ${VERSION}")
endif()

file(WRITE ${work}/in.txt "Installed tree\nsecond line, ünïcode\n")
function(check_consumer exe tag)
  run(${exe} ${work}/in.txt ${work}/out-${tag}.txt)
  if(NOT out STREQUAL "${VERSION} 2\n")
    message(FATAL_ERROR "${tag} consumer printed '${out}'")
  endif()
  file(READ ${work}/out-${tag}.txt text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  if(NOT text STREQUAL "Installed tree\nsecond line, ünïcode")
    message(FATAL_ERROR "${tag} consumer wrote '${text}'")
  endif()
endfunction()

# 1. CMake: find_package with the prefix, nothing else.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer -B ${work}/cmake-build -G Ninja
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${work}/cmake-build)
check_consumer(${work}/cmake-build/consumer cmake)

# 2. pkg-config flags alone.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(pkg-config --cflags --libs wordloom)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run(${CXX} ${extra} ${SOURCE_DIR}/tests/install/consumer/main.cpp ${flags} -Wl,-rpath,${prefix}/lib
    -o ${work}/consumer-pc)
check_consumer(${work}/consumer-pc pkg-config)
# 2b. The second library from the same installed tree: its headers in their
# own folder, its target and pkg-config file carrying WORDLOOM_FMX, and
# neither library needing the other.
if(EXISTS ${prefix}/lib/libwordloom_fmx.so)
  foreach(f lib/libwordloom_fmx.so.0 include/wordloom-fmx/component/QMVWordloom.h
            include/wordloom-fmx/fmx/QMVPlatformFmx.h include/wordloom-fmx/deliverables/wordloom_fmx.h
            lib/cmake/Wordloom/WordloomFmxTargets.cmake lib/pkgconfig/wordloom-fmx.pc)
    if(NOT EXISTS ${prefix}/${f})
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  foreach(f include/wordloom-fmx/document/history/QMVUndo.h include/wordloom-fmx/pdf
            include/wordloom-fmx/formats/doc include/wordloom-fmx/vcl include/wordloom/fmx)
    if(EXISTS ${prefix}/${f})
      message(FATAL_ERROR "installed, but not of its library: ${f}")
    endif()
  endforeach()
  foreach(pair "qmvwriter_vcl;wordloom_fmx" "wordloom_fmx;qmvwriter_vcl")
    list(GET pair 0 lib)
    list(GET pair 1 other)
    run(readelf -d ${prefix}/lib/lib${lib}.so)
    if(out MATCHES "NEEDED[^\n]*lib${other}")
      message(FATAL_ERROR "lib${lib}.so needs lib${other}.so")
    endif()
  endforeach()
  file(WRITE ${work}/lsan.supp "leak:libfontconfig.so\n")
  function(check_fmx_consumer exe tag)
    run(${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${work}/lsan.supp:print_suppressions=0
        ${exe} ${work}/in.txt ${work}/fmx-${tag}.docx ${work}/fmx-${tag}.txt)
    if(NOT out STREQUAL "${VERSION} 2\n")
      message(FATAL_ERROR "${tag} fmx consumer printed '${out}'")
    endif()
    file(READ ${work}/fmx-${tag}.txt text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    if(NOT text STREQUAL "Installed tree\nsecond line, ünïcode")
      message(FATAL_ERROR "${tag} fmx consumer wrote '${text}'")
    endif()
  endfunction()
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer_fmx -B ${work}/fmx-cmake-build -G Ninja
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
      "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
  run(${CMAKE_COMMAND} --build ${work}/fmx-cmake-build)
  check_fmx_consumer(${work}/fmx-cmake-build/consumer_fmx cmake)
  run(pkg-config --cflags --libs wordloom-fmx)
  if(NOT out MATCHES "-DWORDLOOM_FMX=1" OR NOT out MATCHES "-lwordloom_fmx")
    message(FATAL_ERROR "pkg-config wordloom-fmx gave '${out}'")
  endif()
  string(STRIP "${out}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX} ${extra} ${SOURCE_DIR}/tests/install/consumer_fmx/main.cpp ${flags} -Wl,-rpath,${prefix}/lib
      -o ${work}/consumer-fmx-pc)
  check_fmx_consumer(${work}/consumer-fmx-pc pkg-config)
endif()

# The installed programs and the Python package find the library from where
# they lie, under this prefix as under any: no search path of the build.
foreach(f bin/wordloom-edit lib/libwordloom_gtk.so)
  if(EXISTS ${prefix}/${f})
    run(readelf -d ${prefix}/${f})
    if(NOT out MATCHES "R(UN)?PATH[^\n]*\\$ORIGIN")
      message(FATAL_ERROR "${f} does not find its libraries from where it lies:\n${out}")
    endif()
    run(ldd ${prefix}/${f})
    if(out MATCHES "not found")
      message(FATAL_ERROR "${f} is missing libraries from ${prefix}:\n${out}")
    endif()
  endif()
endforeach()
file(GLOB _wl_py_init ${prefix}/lib/python*/dist-packages/wordloom/__init__.py)
if(PYTHON AND _wl_py_init)
  get_filename_component(_wl_py_pkg ${_wl_py_init} DIRECTORY)
  get_filename_component(_wl_py_path ${_wl_py_pkg} DIRECTORY)
  set(_wl_py_env PYTHONPATH=${_wl_py_path} PYTHONDONTWRITEBYTECODE=1)
  if(PRELOAD)
    list(APPEND _wl_py_env LD_PRELOAD=${PRELOAD} ASAN_OPTIONS=detect_leaks=0)
  endif()
  file(WRITE ${work}/convert.py "import sys\nimport wordloom\nassert wordloom.__file__.startswith(sys.argv[1]), wordloom.__file__\nwordloom.convert(sys.argv[2], sys.argv[3])\n")
  run(${CMAKE_COMMAND} -E env ${_wl_py_env} ${PYTHON} ${work}/convert.py ${prefix} ${work}/in.txt ${work}/from-python.docx)
  run(${prefix}/bin/wordloom convert ${work}/from-python.docx ${work}/from-python.txt)
  file(READ ${work}/from-python.txt text)
  if(NOT text MATCHES "Installed tree")
    message(FATAL_ERROR "the installed Python package wrote '${text}'")
  endif()
endif()

# 3. The example of the README: a DOCX with a picture to PDF, with no set-up
# call (the library installs its platform classes by itself). The DOCX is
# made by the installed tool from an HTML page with a picture.
file(COPY ${SOURCE_DIR}/tests/fixtures/images/rgb.jpg DESTINATION ${work})
file(WRITE ${work}/pic.html "<p>before <img src=rgb.jpg> after</p>")
run(${prefix}/bin/wordloom convert ${work}/pic.html ${work}/pic.docx)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/convert -B ${work}/example-build -G Ninja
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${work}/example-build)
# fontconfig keeps a few allocations for the life of the process (the tool
# and the test programs tell the leak checker so in their code).
file(WRITE ${work}/lsan.supp "leak:libfontconfig.so\n")
run(${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${work}/lsan.supp:print_suppressions=0
    ${work}/example-build/convert ${work}/pic.docx ${work}/pic.pdf)
if(NOT out STREQUAL "${work}/pic.pdf: 1 page\n")
  message(FATAL_ERROR "the example printed '${out}'")
endif()
file(STRINGS ${work}/pic.pdf images REGEX "/Subtype */Image")
if(NOT images)
  message(FATAL_ERROR "the example's PDF holds no picture")
endif()
# 4. The GTK host, when this build has it: the embedding example built
# against the installed package (the window tests run the same source, built
# in the tree), and its pkg-config file.
if(EXISTS ${prefix}/lib/libwordloom_gtk.so)
  foreach(f bin/wordloom-edit include/wordloom/gtk/widget/WordloomWriterWidget.h lib/pkgconfig/wordloom-gtk.pc
            lib/cmake/Wordloom/WordloomGtkTargets.cmake)
    if(NOT EXISTS ${prefix}/${f})
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  run(pkg-config --cflags --libs wordloom-gtk)
  if(NOT out MATCHES "-lwordloom_gtk" OR NOT out MATCHES "-lqmvwriter_vcl" OR NOT out MATCHES "gtk-4")
    message(FATAL_ERROR "pkg-config wordloom-gtk gave '${out}'")
  endif()
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/gtk-embed -B ${work}/gtk-embed-build -G Ninja
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
      "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
  run(${CMAKE_COMMAND} --build ${work}/gtk-embed-build)
  if(NOT EXISTS ${work}/gtk-embed-build/gtk-embed)
    message(FATAL_ERROR "the GTK example was not built")
  endif()
endif()
file(REMOVE_RECURSE ${work})
