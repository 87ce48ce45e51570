# Writes a C++ source with one byte array per resource and the table that names them.
file(READ ${MANIFEST} manifest)
set(arrays "")
set(rows "")
set(index 0)
foreach(entry IN LISTS manifest)
  if(entry STREQUAL "")
    continue()
  endif()
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 type)
  list(GET parts 2 file)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "alignas(4) const unsigned char resource${index}[] = {${bytes}0};\n")
  string(APPEND rows "    {\"${name}\", \"${type}\", resource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"#include \"platform/Resources.h\"\n\nnamespace {\n${arrays}}\n\n"
"namespace orbiline::platform {\n"
"const ResourceEntry resourceTable[] = {\n${rows}    {nullptr, nullptr, nullptr, 0},\n};\n"
"}\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
