# Writes OUTPUT, a C++ source whose function FUNCTION returns the bytes of
# INPUT as a std::string_view: a file carried inside a program.
#   cmake -DINPUT=... -DOUTPUT=... -DFUNCTION=... -DHEADER=... -P embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
"// Made at build time from ${INPUT}; not to be edited.
#include \"${HEADER}\"

namespace {

const char kBytes[${size} + 1] = {
    ${bytes}'\\0'};

}  // namespace

std::string_view ${FUNCTION}() { return {kBytes, ${size}}; }
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
