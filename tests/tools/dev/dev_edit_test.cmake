include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

# Script lines are separated by newlines here (a ';' would split the argument).
# Typing, a key through the key map, a command by name.
expect_run(ARGS dev edit "para Hello\ncaret 0.6\ntype  world\nkey VK_RETURN\ntype next\nkey ctrl+A\ncmd qmcFormatBold" CODE 0
           OUT "0: \"Hello world\"\\{b\\}\n1: \"next\"\\{b\\}\ncaret 1.5\nsel 0.1-1.5\n")
# Copy and paste through the in-process clipboard.
expect_run(ARGS dev edit "para abc def\nselect 0.1 0.4\nkey ctrl+C\ncaret 0.8\nkey ctrl+V" CODE 0
           OUT "0: \"abc defabc\"\ncaret 0.11\n")
expect_run(ARGS dev edit "para a\nkey ctrl+Q" CODE 1 ERR "wordloom: No command for key: ctrl\\+Q")
expect_run(ARGS dev edit "cmd qmcNoSuch" CODE 1 ERR "wordloom: Unknown command: qmcNoSuch")
expect_run(ARGS dev edit "para a\ncaret 3.1" CODE 1 ERR "wordloom: Not a paragraph: \"3.1\"")
expect_run(ARGS dev edit CODE 2 ERR "dev edit takes one script")
