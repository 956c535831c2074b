# Writes a C++ source that holds a text file's bytes, so the program needs no data folder.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DHEADER=<include> -DNAMESPACE=<ns>
#         -DFUNCTION=<name> -P embed_text.cmake
#
# The source defines `std::string_view <ns>::<name>()`, declared in HEADER, returning the file's
# bytes exactly as they stand.
foreach(var INPUT OUTPUT HEADER NAMESPACE FUNCTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_text.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
# Sixteen bytes a line: "0x.., " each.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f], " 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
string(REPLACE " \n" "\n" bytes "${bytes}")
file(RELATIVE_PATH shown "${CMAKE_CURRENT_LIST_DIR}/.." "${INPUT}")

set(text "// Made at build time from ${shown}; edit that file, not this one.\n")
string(APPEND text "#include \"${HEADER}\"\n\n")
string(APPEND text "namespace ${NAMESPACE} {\nnamespace {\n\n")
# Bytes, not chars: a byte above 0x7f is no narrowing then.
string(APPEND text "const unsigned char kBytes[] = {\n    ${bytes}0x00};\n\n}  // namespace\n\n")
string(APPEND text "std::string_view ${FUNCTION}() {\n")
string(APPEND text "    return {reinterpret_cast<const char*>(kBytes), ${size}};\n}\n\n")
string(APPEND text "}  // namespace ${NAMESPACE}\n")

# Only a changed text touches the output, so an unchanged table rebuilds nothing.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
