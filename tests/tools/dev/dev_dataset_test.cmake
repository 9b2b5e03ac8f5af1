# wordloom dev dataset beside sqlite3 and psql, and a CSV round trip
# (tests/tools/dev_dataset_peer.py).
get_filename_component(_dir ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
get_filename_component(_work ${WORDLOOM} DIRECTORY)
execute_process(COMMAND python3 ${_dir}/dev_dataset_peer.py ${WORDLOOM} ${_work}/dataset-peer
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dataset peers: ${out}${err}")
endif()
