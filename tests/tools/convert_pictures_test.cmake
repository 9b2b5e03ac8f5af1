include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# DOCX to DOCX keeps the pictures: each one the source's text uses is saved
# once in word/media with the source's bytes (also a picture used twice and
# one in a header), and reading our file back shows the same pictures
# (the rendered pages carry coloured pixels where the source's do).
find_program(PYTHON3 python3 REQUIRED)
wordloom_corpus(_corpus)
if(NOT EXISTS ${_corpus}/pandoc/docx/image.docx)
  message(STATUS "SKIPPED: no corpus at ${_corpus}")
  return()
endif()
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_pictures_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

foreach(f pandoc/docx/image pandoc/docx/image_vml pandoc/docx/inline_images pandoc/docx/textbox_image
          poi/docx/VariousPictures poi/docx/headerPic)
  get_filename_component(b ${f} NAME)
  expect_run(ARGS convert ${_corpus}/${f}.docx ${_dir}/${b}.docx CODE 0)
  execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/docx_media.py ${_corpus}/${f}.docx ${_dir}/${b}.docx
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${b}: the saved pictures differ from the source's:\n${out}")
  endif()
  foreach(pass src ours)
    set(in ${_corpus}/${f}.docx)
    if(pass STREQUAL ours)
      set(in ${_dir}/${b}.docx)
    endif()
    expect_run(ARGS render ${in} --pages 1 --dpi 24 -o ${_dir}/${b}-${pass}-%d.png CODE 0)
    execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/picture_png.py ${_dir}/${b}-${pass}-1.png
                    OUTPUT_VARIABLE ${pass})
  endforeach()
  if(NOT src STREQUAL ours)
    message(FATAL_ERROR "${b}: the pictures of our file render as ${ours}, the source's as ${src}")
  endif()
endforeach()
