include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# Positions: a tab takes one, markers none; the caps run stores its own case.
expect_run(ARGS dev runs "ab|tab|bm:B|caps:cd|/bm|!combine" CODE 0
           OUT "0 text 1 3 \"ab\"\n1 tab 3 4 \"\\\\t\"\n2 linked 4 4 \"\"\n3 text 4 6 \"CD\"\n4 linked 6 6 \"\"\nend 6 length 5\n")
# An empty run before "cd" is found at the start of "cd", and merged away.
expect_run(ARGS dev runs "ab|empty|cd|!find:3|!find:4|!combine2" CODE 0
           OUT "find 3: 1\nfind 4: 2\n0 text 1 5 \"abcd\"\nend 5 length 4\n")
expect_run(ARGS dev runs "abcd|!split:3" CODE 0 OUT "0 text 1 3 \"ab\"\n1 text 3 5 \"cd\"\n")
expect_run(ARGS dev runs "toc:Head" CODE 0 OUT "1 tab 5 6 .*\n3 instr 6 6 \"\"\n.*5 text 6 7 \"0\"\n")
# Beyond the end of "ab" the split places an empty copy after it.
expect_run(ARGS dev runs "ab|!split:9" CODE 0 OUT "1 text 3 3 \"\"\n")
expect_run(ARGS dev runs "!split:1" CODE 1 ERR "wordloom: No run at 1")
expect_run(ARGS dev runs "ab|!find:x" CODE 1 ERR "wordloom: Not a position: \"x\"")
expect_run(ARGS dev runs CODE 2 ERR "dev runs takes one script")
