include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# info-picture refuses content that is no picture, and a missing file.
set(_txt ${CMAKE_CURRENT_BINARY_DIR}/wl_not_a_picture.txt)
file(WRITE ${_txt} "hello")
expect_run(ARGS info-picture ${_txt} CODE 1 ERR "not a known picture format")
expect_run(ARGS info-picture ${CMAKE_CURRENT_BINARY_DIR}/wl_missing.png CODE 1)
expect_run(ARGS info-picture CODE 2 ERR "needs one FILE")
file(REMOVE ${_txt})
# The name shown is the file's, not the store's.
set(_png ${CMAKE_CURRENT_BINARY_DIR}/wl_info_picture.png)
execute_process(COMMAND ${WORDLOOM} barcode EAN8 9638507 ${_png} OUTPUT_QUIET)
expect_run(ARGS info-picture ${_png} CODE 0 OUT "type: png\nname: wl_info_picture.png\nsize: [0-9]+ x 120 pixels")
