include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# Matches are printed with their paragraph and positions; the options narrow them.
set(_dir ${CMAKE_CURRENT_BINARY_DIR}/wl_dev_find_test)
file(REMOVE_RECURSE ${_dir})
file(MAKE_DIRECTORY ${_dir})
file(WRITE ${_dir}/in.txt "Cat scatter cat\nconcat CAT\n")

expect_run(ARGS dev find cat ${_dir}/in.txt CODE 0 OUT "1:1-4 Cat\n1:6-9 cat\n1:13-16 cat\n2:4-7 cat\n2:8-11 CAT\n5 matches")
expect_run(ARGS dev find cat ${_dir}/in.txt --match-case CODE 0 OUT "3 matches")
expect_run(ARGS dev find cat ${_dir}/in.txt --whole-words CODE 0 OUT "1:1-4 Cat\n1:13-16 cat\n2:8-11 CAT\n3 matches")
expect_run(ARGS dev find "c?t" ${_dir}/in.txt --wildcards --match-case CODE 0 OUT "3 matches")
expect_run(ARGS dev find cat CODE 2 ERR "dev find needs PATTERN and FILE")
expect_run(ARGS dev find cat ${_dir}/in.txt --fuzzy CODE 2 ERR "unknown option '--fuzzy'")
expect_run(ARGS dev find "c?t" ${_dir}/in.txt --wildcards --whole-words --match-case CODE 0 OUT "\n1 match\n$")
