# cmake -DDIR=<driver directory> -DFILES=<role=name|role=name...> -DOUT=<list> -P write_file_list.cmake
#
# Writes the file list of a driver directory: a comment, one line per file (role, name, size in
# bytes, SHA-256) and last the SHA-256 of every byte before that line, so that a damaged list is
# told from a damaged file. The print command reads it (tools/drvprint/package.cpp).
string(REPLACE "|" ";" files "${FILES}")
set(text "# TQDRLAV PCL XL driver: the files of its driver directory (role, name, bytes, SHA-256)\n")
foreach(entry IN LISTS files)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 role)
  list(GET pair 1 name)
  if(NOT EXISTS "${DIR}/${name}")
    message(FATAL_ERROR "${DIR}/${name} is not there: the file list cannot name it")
  endif()
  file(SIZE "${DIR}/${name}" size)
  file(SHA256 "${DIR}/${name}" digest)
  string(APPEND text "${role} ${name} ${size} ${digest}\n")
endforeach()
string(SHA256 self "${text}")
file(WRITE "${OUT}" "${text}List ${self}\n")
