# Fails when libwordloom_fmx.so (LIB) exports a symbol of what that library
# is built without: the DOC reader, protected packages, PDF, the undo log,
# the macro recorder and the caret row. Prints each one found.
execute_process(COMMAND nm -D --defined-only -C ${LIB} OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]*qmv::(TQMVReadDOC[^X]|TQMVDoc(FIB|Fib|Chp|Pap|Font|Brc)|TQmMSWord|TXLSEncryption|TXLSCrypto|TQMVUndo|TQMVMacro|TQMVCaretRow|TQMVWritePDF)[^\n]*" bad "${syms}")
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "left-out parts exported by ${LIB}:\n${bad}")
endif()
# And what it must hold: the component and the platform classes.
foreach(s "qmv::TWordloom::LoadFromFile" "qmv::ClassFactoryFMX" "qmv::TQMVReadDOCX")
  string(FIND "${syms}" "${s}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${LIB} does not export ${s}")
  endif()
endforeach()
