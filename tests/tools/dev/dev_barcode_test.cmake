include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

expect_run(ARGS dev barcode EAN13 400638133393 CODE 0 OUT "valid: yes\nmodules: 505[0-9]+\ntext: 4006381333931\nwidth: 95\ncolumns: #\\.#")
expect_run(ARGS dev barcode Code128B "\tx" CODE 1 OUT "valid: no")
expect_run(ARGS dev barcode EAN-13 1 CODE 2 ERR "unknown barcode type 'EAN-13'")
