include(${CMAKE_CURRENT_LIST_DIR}/../expect.cmake)

expect_run(ARGS dev field "MERGEFIELD \"First Name\" \\* MERGEFORMAT" CODE 0
           OUT "field: simple\ntype: asftMergeField\ninstr: MERGEFIELD \"First Name\" \\\\\\* MERGEFORMAT\nname: First Name\nparam 1: \"\" = \"First Name\"\nparam 2: \"\\*\" = \"MERGEFORMAT\"\ntext: \ncomplex type: acftMergeField\ncomplex name: First Name\n")
expect_run(ARGS dev field "=SUM(A1:A3) \\# \"0.00\"" CODE 0
           OUT "field: formula\ntype: asftFormula\n.*formula: =SUM\\(A1:A3\\)\nmask: 0.00\ncompiled: no\n.*complex type: acftUnknown")
expect_run(ARGS dev field " page " CODE 0 OUT "type: asftPage\ninstr: page\n")
expect_run(ARGS dev field CODE 2 ERR "dev field takes one field instruction")
