include(${CMAKE_CURRENT_LIST_DIR}/expect.cmake)

# convert --set-password-file: the DOCX written is a password-protected
# package that we, msoffcrypto-tool and LibreOffice open with the password
# (and refuse with a wrong one); the password shows nowhere in the output.
wordloom_corpus(_corpus)
set(_in ${_corpus}/pandoc/docx/inline_formatting.docx)
if(NOT EXISTS ${_in})
  message(STATUS "SKIPPED: corpus absent: no protected-output checks")
  return()
endif()
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_convert_protect_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
set(_pw "Zeb\"ra;\$(id) 7ü")
file(WRITE ${_dir}/pw.txt "${_pw}\nsecond line is not part of it\n")
file(WRITE ${_dir}/wrong.txt "zebra\n")

execute_process(COMMAND ${WORDLOOM} convert --set-password-file ${_dir}/pw.txt ${_in} ${_dir}/sealed.docx
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "written as password-protected DOCX")
  message(FATAL_ERROR "protecting failed (${rc}): ${out}${err}")
endif()
string(FIND "${out}${err}" "Zeb" _leak)
if(NOT _leak EQUAL -1)
  message(FATAL_ERROR "the password shows in the output: ${out}${err}")
endif()
file(READ ${_dir}/sealed.docx _magic LIMIT 8 HEX)
if(NOT _magic STREQUAL "d0cf11e0a1b11ae1")
  message(FATAL_ERROR "sealed.docx is no compound file (${_magic})")
endif()

# Ours: the text read back equals the text of the plain source.
expect_run(ARGS convert ${_in} ${_dir}/plain.txt CODE 0)
expect_run(ARGS convert --password-file ${_dir}/pw.txt ${_dir}/sealed.docx ${_dir}/ours.txt CODE 0)
file(READ ${_dir}/plain.txt _plain)
file(READ ${_dir}/ours.txt _ours)
if(NOT _ours STREQUAL _plain)
  message(FATAL_ERROR "the protected copy reads back as '${_ours}', the source as '${_plain}'")
endif()
expect_run(ARGS convert --password-file ${_dir}/wrong.txt ${_dir}/sealed.docx ${_dir}/none.txt CODE 1 ERR "Wrong password")
expect_run(ARGS convert --set-password-file ${_dir}/pw.txt ${_in} ${_dir}/sealed.rtf CODE 2 ERR "DOCX output only")

# The system Python, where Debian's msoffcrypto and LibreOffice bridge live.
find_program(_py NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT _py)
  find_program(_py NAMES python3)
endif()

# msoffcrypto-tool decrypts it to a package that reads as the source does.
execute_process(COMMAND ${_py} -c "import msoffcrypto" RESULT_VARIABLE _no_msoff OUTPUT_QUIET ERROR_QUIET)
if(_no_msoff)
  message(WARNING "msoffcrypto-tool absent: its check skipped")
else()
  execute_process(COMMAND ${_py} -c
    "import sys, msoffcrypto\npw = open(sys.argv[1], encoding='utf-8').readline().rstrip('\\r\\n')\nf = msoffcrypto.OfficeFile(open(sys.argv[2], 'rb'))\nf.load_key(password=pw)\nf.decrypt(open(sys.argv[3], 'wb'))\n"
    ${_dir}/pw.txt ${_dir}/sealed.docx ${_dir}/opened.docx RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msoffcrypto-tool could not decrypt sealed.docx: ${err}")
  endif()
  expect_run(ARGS convert ${_dir}/opened.docx ${_dir}/opened.txt CODE 0)
  file(READ ${_dir}/opened.txt _opened)
  if(NOT _opened STREQUAL _plain)
    message(FATAL_ERROR "msoffcrypto-tool's package reads as '${_opened}'")
  endif()
endif()

# LibreOffice opens it with the password and refuses a wrong one.
find_program(_office NAMES soffice libreoffice)
if(NOT _office)
  message(WARNING "LibreOffice absent: its check skipped")
  return()
endif()
set(_lo ${CMAKE_CURRENT_LIST_DIR}/office_open_protected.py)
execute_process(COMMAND ${_py} ${_lo} ${_dir}/pw.txt ${_dir}/sealed.docx ${_dir}/office.txt
                        ${_dir}/wrong.txt ${_dir}/sealed.docx ${_dir}/office-wrong.txt
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 240)
if(rc EQUAL 77)
  message(FATAL_ERROR "LibreOffice is installed without its Python bridge (python3-uno)")
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "LibreOffice did not run (${rc}): ${err}")
endif()
if(NOT EXISTS ${_dir}/office.txt)
  message(FATAL_ERROR "LibreOffice could not open sealed.docx with its password: ${err}")
endif()
file(READ ${_dir}/office.txt _office_text)
foreach(_want "Regular text" "strikethrough" "superscript")
  if(NOT _office_text MATCHES "${_want}")
    message(FATAL_ERROR "LibreOffice's text of sealed.docx lacks '${_want}': ${_office_text}")
  endif()
endforeach()
if(EXISTS ${_dir}/office-wrong.txt)
  message(FATAL_ERROR "LibreOffice opened sealed.docx with a wrong password")
endif()
