# Shared by the command tests: runs the built tool (-DWORDLOOM=...) and checks
# its exit code, stdout and stderr against regular expressions.
function(expect_run)
  cmake_parse_arguments(E "" "CODE;OUT;ERR" "ARGS" ${ARGN})
  execute_process(COMMAND ${WORDLOOM} ${E_ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT "${rc}" STREQUAL "${E_CODE}")
    message(FATAL_ERROR "wordloom ${E_ARGS}: exit ${rc}, expected ${E_CODE}\nstdout: ${out}\nstderr: ${err}")
  endif()
  if(E_OUT AND NOT out MATCHES "${E_OUT}")
    message(FATAL_ERROR "wordloom ${E_ARGS}: stdout does not match '${E_OUT}':\n${out}")
  endif()
  if(E_ERR AND NOT err MATCHES "${E_ERR}")
    message(FATAL_ERROR "wordloom ${E_ARGS}: stderr does not match '${E_ERR}':\n${err}")
  endif()
endfunction()


# Sets OUT to the shared corpus folder: $WORDLOOM_CORPUS, else the one
# beside the checkout (it may be absent; callers check the files they need).
function(wordloom_corpus out)
  get_filename_component(_r ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../.. ABSOLUTE)
  set(_c ${_r}/../shared/corpus)
  if(DEFINED ENV{WORDLOOM_CORPUS})
    set(_c $ENV{WORDLOOM_CORPUS})
  endif()
  set(${out} ${_c} PARENT_SCOPE)
endfunction()
