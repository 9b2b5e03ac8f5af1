# cmake -DIN=file -DOUT=source.cpp -P EmbedBytes.cmake: the bytes of IN as
# the body of qmv::PdfSrgbProfile().
file(READ ${IN} _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _n "${_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," _arr "${_hex}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include \"pdf/images/PdfSrgbProfile.h\"\nnamespace qmv {\nnamespace {\nconst char kData[${_n}] = {${_arr}};\n}\nstd::string_view PdfSrgbProfile() { return std::string_view(kData, sizeof kData); }\n}  // namespace qmv\n")
