# Writes OUTPUT, a source that holds the bytes of each weights file of data/
# (International 10 and American 8) for learnedweights::data(). A missing file
# is built in as none: the master player then plays with the game's evaluation.
set(entries "")
set(arrays "")
foreach(board "International;10;international-10" "American;8;american-8")
  list(GET board 0 rules)
  list(GET board 1 size)
  list(GET board 2 name)
  set(file "${DATA_DIR}/eval-${name}.bin")
  string(REPLACE "-" "_" id "${name}")
  if(EXISTS "${file}")
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR bytes "${digits} / 2")
    string(REGEX REPLACE "(..)" "0x\\1," body "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n    " body "${body}")
    string(APPEND arrays "const unsigned char ${id}[] = {\n    ${body}};\n")
    string(APPEND entries "    if (rules == Rules::${rules} && size == ${size})\n"
                          "        return QByteArray::fromRawData(reinterpret_cast<const char*>(${id}), ${bytes});\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Made by cmake/embedweights.cmake from data/eval-*.bin: do not edit.\n"
  "#include \"learnedweights.h\"\n\nnamespace {\n${arrays}} // namespace\n\n"
  "QByteArray learnedweights::data([[maybe_unused]] Rules rules, [[maybe_unused]] int size)\n{\n${entries}    return {};\n}\n")
# Only a change touches the output, so that nothing is rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
