include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# Pictures of real DOCX files show on the rendered page and on the PDF page
# (painted back by poppler): DrawingML inline pictures, a VML rectangle
# filled by a picture (LibreOffice), and JPEG, PNG and EMF pictures of one
# page. Each page must hold coloured pixels in a region of about the size
# and place the file gives the picture; a page of text has none.
find_program(PYTHON3 python3 REQUIRED)
find_program(PDFTOPPM pdftoppm REQUIRED)
wordloom_corpus(_corpus)
if(NOT EXISTS ${_corpus}/pandoc/docx/image.docx)
  message(STATUS "SKIPPED: no corpus at ${_corpus}")
  return()
endif()
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_render_pictures_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})

# FILE MIN-SHARE X0 Y0 X1 Y1: the coloured box must reach over this page box
# (fractions of the page, within 0.05).
function(check_page png what share x0 y0 x1 y1)
  execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/picture_png.py ${png}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: ${png} does not read: ${err}")
  endif()
  string(REPLACE " " ";" got "${out}")
  list(GET got 0 s)
  if(s LESS ${share})
    message(FATAL_ERROR "${what}: ${s} of the page is coloured, expected ${share} or more")
  endif()
  set(i 1)
  foreach(want ${x0} ${y0} ${x1} ${y1})
    list(GET got ${i} have)
    math(EXPR i "${i} + 1")
    execute_process(COMMAND ${PYTHON3} -c "import sys; sys.exit(abs(${have} - ${want}) > 0.05)" RESULT_VARIABLE far)
    if(far)
      message(FATAL_ERROR "${what}: the pictures fill ${out}, expected about ${x0} ${y0} ${x1} ${y1}")
    endif()
  endforeach()
endfunction()

# FILE, then SHARE X0 Y0 X1 Y1 of the rendered page and of the PDF page. Both
# roads play the metafiles: VariousPictures shows its JPEG, PNG, WMF and EMF
# pictures on both pages (LibreOffice's PDF of it, painted the same way:
# 0.12 0.24 0.81 0.56).
# image_vml's box is LibreOffice's PDF of it, painted the same way.
foreach(_case
    "pandoc/docx/image;0.05;0.22;0.19;0.87;0.59;0.05;0.22;0.19;0.87;0.59"
    "pandoc/docx/image_vml;0.02;0.38;0.19;0.59;0.43;0.02;0.38;0.19;0.59;0.43"
    "poi/docx/VariousPictures;0.01;0.12;0.24;0.81;0.56;0.01;0.12;0.24;0.81;0.56")
  list(GET _case 0 f)
  list(SUBLIST _case 1 5 box)
  list(SUBLIST _case 6 5 pdfbox)
  get_filename_component(b ${f} NAME)
  expect_run(ARGS render ${_corpus}/${f}.docx --pages 1 --dpi 24 -o ${_dir}/${b}-%d.png CODE 0)
  check_page(${_dir}/${b}-1.png "${b} rendered" ${box})
  expect_run(ARGS convert ${_corpus}/${f}.docx ${_dir}/${b}.pdf CODE 0)
  execute_process(COMMAND ${PDFTOPPM} -r 24 -f 1 -l 1 -png ${_dir}/${b}.pdf ${_dir}/${b}-pdf RESULT_VARIABLE rc)
  file(GLOB pdfpng ${_dir}/${b}-pdf*.png)
  if(NOT rc EQUAL 0 OR NOT pdfpng)
    message(FATAL_ERROR "${b}: pdftoppm could not paint the PDF")
  endif()
  check_page(${pdfpng} "${b} as PDF" ${pdfbox})
endforeach()
