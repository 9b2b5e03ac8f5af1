include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# Enter before a tab: the tab begins the new paragraph.
expect_run(ARGS dev doc "para:ab|tab|cd|!split:0.3" CODE 0
           OUT "0 para\n  text 1 3 \"ab\"\n1 para\n  tab 1 2 \"\\\\t\"\n  text 2 4 \"cd\"\n")
expect_run(ARGS dev doc "para:abc|para:def|para:ghi|!delete:0.2-2.2" CODE 0 OUT "0 para\n  text 1 4 \"ahi\"\n")
expect_run(ARGS dev doc "auto:decimal|para:a|para:b" CODE 0 OUT "1 para list 0.0 Decimal\n")
expect_run(ARGS dev doc "para:a|!split:0" CODE 1 ERR "wordloom: Not a position: \"0\"")
expect_run(ARGS dev doc "para:a|!split:0.0" CODE 1 ERR "wordloom: Invalid char pos")
expect_run(ARGS dev doc CODE 2 ERR "dev doc takes one script")
