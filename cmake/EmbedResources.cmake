# cmake -DOUTPUT=out.cpp -DFUNCTION=Name -DTYPE=WEBP "-DENTRIES=229=a.webp;230=b.webp" -P this
# Writes a C++ file whose function Name() registers each file's bytes as resource TYPE/id.
set(body "")
set(calls "")
foreach(entry IN LISTS ENTRIES)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 id)
  list(GET pair 1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const uint8_t kResource${id}[] = {${bytes}};\n")
  string(APPEND calls "  win32::RegisterResource(L\"${TYPE}\", ${id}, kResource${id}, sizeof kResource${id});\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from the pictures made by webpgen.\n"
  "#include \"platform/win32/resources.h\"\n\nnamespace {\n${body}}  // namespace\n\n"
  "void ${FUNCTION}() {\n${calls}}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
