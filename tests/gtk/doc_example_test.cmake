# docs/gtk.md shows the example program the tests build, as it is.
file(READ ${SOURCE_DIR}/docs/gtk.md doc)
foreach(f main.cpp CMakeLists.txt)
  file(READ ${SOURCE_DIR}/examples/gtk-embed/${f} text)
  string(FIND "${doc}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "docs/gtk.md does not show examples/gtk-embed/${f} as it is")
  endif()
endforeach()
