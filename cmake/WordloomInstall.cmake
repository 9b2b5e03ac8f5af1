# Installation: the shared library with its soname links, the public headers
# under include/wordloom/ laid out by folder (as they include one another),
# the wordloom tool, a CMake package (find_package(Wordloom CONFIG) gives
# Wordloom::qmvwriter_vcl) and a pkg-config file (wordloom.pc). Both
# packages carry only what the installed headers need themselves: their
# include folder, C++20, and FreeType and zlib, whose headers they include.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(WORDLOOM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Wordloom)

# Installed programs and libraries find ours relative to where they lie, so
# a tree installed under any prefix (cmake --install --prefix P) runs as it
# is: the programs look in ../lib, the libraries beside themselves.
file(RELATIVE_PATH _wl_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
foreach(_t wordloom wordloom-edit)
  if(TARGET ${_t})
    set_target_properties(${_t} PROPERTIES INSTALL_RPATH "$ORIGIN/${_wl_bin_to_lib}")
  endif()
endforeach()
foreach(_t qmvwriter_vcl wordloom_gtk wordloom_fmx)
  if(TARGET ${_t})
    set_target_properties(${_t} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endforeach()

install(TARGETS qmvwriter_vcl EXPORT WordloomTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom)
# The tool holds the folder libraries itself (tools/wordloom/CMakeLists.txt).
install(TARGETS wordloom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Headers of every folder the library holds, and the generated ones.
get_property(_wl_header_dirs GLOBAL PROPERTY WORDLOOM_HEADER_DIRS)
foreach(_d IN LISTS _wl_header_dirs ITEMS deliverables)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${_d}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom/${_d}
    FILES_MATCHING PATTERN "*.h" PATTERN "CMakeFiles" EXCLUDE PATTERN "wordloom_fmx.h" EXCLUDE)
endforeach()
install(DIRECTORY ${PROJECT_BINARY_DIR}/generated/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom
  FILES_MATCHING PATTERN "*.h")

install(EXPORT WordloomTargets NAMESPACE Wordloom:: DESTINATION ${WORDLOOM_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/WordloomConfig.cmake.in
  ${PROJECT_BINARY_DIR}/WordloomConfig.cmake INSTALL_DESTINATION ${WORDLOOM_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/WordloomConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/WordloomConfig.cmake ${PROJECT_BINARY_DIR}/WordloomConfigVersion.cmake
  DESTINATION ${WORDLOOM_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the file's own place, so the tree
# works wherever `cmake --install --prefix` put it.
file(RELATIVE_PATH WORDLOOM_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" WORDLOOM_PC_TO_PREFIX "${WORDLOOM_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/wordloom.pc.in ${PROJECT_BINARY_DIR}/wordloom.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/wordloom.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The GTK host, when built: libwordloom_gtk.so with its headers, the CMake
# target Wordloom::wordloom_gtk (its own export set, read by the package's
# config only when installed) and wordloom-gtk.pc.
if(TARGET wordloom_gtk)
  install(TARGETS wordloom_gtk EXPORT WordloomGtkTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom)
  get_property(_wl_apart_dirs GLOBAL PROPERTY WORDLOOM_APART_HEADER_DIRS)
  foreach(_d IN LISTS _wl_apart_dirs)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${_d}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom/${_d}
      FILES_MATCHING PATTERN "*.h" PATTERN "CMakeFiles" EXCLUDE)
  endforeach()
  install(EXPORT WordloomGtkTargets NAMESPACE Wordloom:: DESTINATION ${WORDLOOM_INSTALL_CMAKEDIR})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wordloom-gtk.pc.in ${PROJECT_BINARY_DIR}/wordloom-gtk.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/wordloom-gtk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()

# The second library, when built: libwordloom_fmx.so, the headers of the
# folders it holds under include/wordloom-fmx/ (without those of what it
# leaves out), the CMake target Wordloom::wordloom_fmx (its own export set)
# and wordloom-fmx.pc. Both carry WORDLOOM_FMX, which its headers read.
if(TARGET wordloom_fmx)
  install(TARGETS wordloom_fmx EXPORT WordloomFmxTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom-fmx)
  get_property(_wl_fmx_dirs GLOBAL PROPERTY WORDLOOM_FMX_HEADER_DIRS)
  foreach(_d IN LISTS WORDLOOM_FMX_HEADER_FOLDERS _wl_fmx_dirs)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${_d}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom-fmx/${_d}
      FILES_MATCHING PATTERN "*.h" PATTERN "CMakeFiles" EXCLUDE
      PATTERN "QMVUndo*.h" EXCLUDE PATTERN "QMVMacros.h" EXCLUDE PATTERN "QMVCaretRow.h" EXCLUDE
      PATTERN "QMVPdfPermissions.h" EXCLUDE)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/deliverables/wordloom_fmx.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom-fmx/deliverables)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/generated/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wordloom-fmx
    FILES_MATCHING PATTERN "*.h")
  install(EXPORT WordloomFmxTargets NAMESPACE Wordloom:: DESTINATION ${WORDLOOM_INSTALL_CMAKEDIR})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wordloom-fmx.pc.in ${PROJECT_BINARY_DIR}/wordloom-fmx.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/wordloom-fmx.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
