include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# The PNG is read back by a small reader of its own (Python's zlib, no image
# library): the bars of its middle row must give the module string that the
# encoder reports, at 2 pixels a module or more, behind quiet zones.
find_program(PYTHON3 python3 REQUIRED)
# And a real scanner, as a phone would read it (zbar-tools).
find_program(ZBARIMG zbarimg REQUIRED)
set(_png ${CMAKE_CURRENT_BINARY_DIR}/wl_barcode_test.png)

# NAME DATA SCANNED: SCANNED is what zbarimg reports ("EAN-13:4006381333931");
# the small reader checks the bars, the scanner the whole symbol. A fourth
# argument gives the data without its check digit, for the encoder's report.
function(check_barcode name data scanned)
  set(bare ${data})
  if(ARGC GREATER 3)
    set(bare ${ARGV3})
  endif()
  file(REMOVE ${_png})
  expect_run(ARGS barcode ${name} ${data} ${_png} CODE 0 OUT "pixels a module")
  execute_process(COMMAND ${WORDLOOM} dev barcode ${name} ${bare} OUTPUT_VARIABLE dev)
  string(REGEX MATCH "modules: ([0-9A-D]+)" _ "${dev}")
  set(expected ${CMAKE_MATCH_1})
  execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/barcode_png.py ${_png}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE read ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} ${data}: the PNG does not read back: ${err}")
  endif()
  string(REGEX MATCH "^([0-9]+)\nquiet ([0-9]+) ([0-9]+) unit ([0-9]+)" _ "${read}")
  if(NOT CMAKE_MATCH_1 STREQUAL expected)
    message(FATAL_ERROR "${name} ${data}: bars read back as\n${CMAKE_MATCH_1}\nexpected\n${expected}")
  endif()
  if(CMAKE_MATCH_4 LESS 2 OR CMAKE_MATCH_2 LESS 20 OR CMAKE_MATCH_3 LESS 20)
    message(FATAL_ERROR "${name} ${data}: too small to scan: ${read}")
  endif()
  execute_process(COMMAND ${ZBARIMG} -q -Scodabar.enable -Si25.enable ${_png} OUTPUT_VARIABLE seen ERROR_QUIET)
  string(STRIP "${seen}" seen)
  if(NOT seen STREQUAL scanned)
    message(FATAL_ERROR "${name} ${data}: zbarimg read '${seen}', expected '${scanned}'")
  endif()
endfunction()

check_barcode(EAN13 400638133393 "EAN-13:4006381333931")
check_barcode(EAN8 9638507 "EAN-8:96385074")
check_barcode(UPC_A 03600029145 "EAN-13:0036000291452")
check_barcode(UPC_E0 123456 "EAN-13:0012345000065")  # zbar reports UPC-E expanded
check_barcode(Code39 WORDLOOM-7 "CODE-39:WORDLOOM-7F")
check_barcode(Code93 WL-93 "CODE-93:WL-93")
check_barcode(Code128B "Hello, world" "CODE-128:Hello, world")
check_barcode(EAN128C 010123456789012 "CODE-128:0101234567890127")
check_barcode(Codebar 40156 "Codabar:A40156B")
check_barcode(2_5_interleaved 12345 "I2/5:123457")

# Nothing is written for data the symbology cannot carry, nor for unknown names.
file(REMOVE ${_png})
expect_run(ARGS barcode EAN13 12ab ${_png} CODE 1 ERR "cannot be encoded as EAN13")
expect_run(ARGS barcode EAN-13 1 ${_png} CODE 2 ERR "unknown barcode type 'EAN-13'")
expect_run(ARGS barcode QR hello ${_png} CODE 2 ERR "not a linear barcode")
expect_run(ARGS barcode EAN13 1 CODE 2 ERR "needs NAME, DATA and OUT.png")
if(EXISTS ${_png})
  message(FATAL_ERROR "a failed barcode left ${_png}")
endif()

# EAN and UPC numbers with their check digit: accepted when right, refused when wrong.
check_barcode(EAN13 4006381333931 "EAN-13:4006381333931" 400638133393)
check_barcode(UPC_A 036000291452 "EAN-13:0036000291452" 03600029145)
check_barcode(EAN8 96385074 "EAN-8:96385074" 9638507)
expect_run(ARGS barcode EAN13 4006381333932 ${_png} CODE 1 ERR "has the check digit 2, expected 1")
expect_run(ARGS barcode UPC_A 036000291453 ${_png} CODE 1 ERR "has the check digit 3, expected 2")
# An unwritable target is named with its reason, not a temporary file.
expect_run(ARGS barcode EAN13 400638133393 ${CMAKE_CURRENT_BINARY_DIR}/no/such/dir/b.png CODE 1
           ERR "cannot create a file beside .*/no/such/dir/b.png: No such file or directory")
