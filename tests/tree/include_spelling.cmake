# Checks the one include spelling of the tree: every quoted include names a
# header by its path from the repository root. A header spelt relative to the
# including file still compiles, which is why this is checked here and not
# left to the compiler. Written as programs outside the tree are, and so left
# out: the public headers (MacWOB/WOB*.h include one another by name, as they
# are installed side by side) and the examples (shipped to be built outside).
#
# Usage: cmake -DROOT=<repository root> -P include_spelling.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

file(GLOB_RECURSE _sources RELATIVE ${ROOT}
     ${ROOT}/MacWOB/*.cpp ${ROOT}/MacWOB/*.h ${ROOT}/Source/*.cpp ${ROOT}/Source/*.h
     ${ROOT}/platform/*.cpp ${ROOT}/platform/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
     ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h)
list(FILTER _sources EXCLUDE REGEX "^MacWOB/WOB[A-Za-z]*\\.h$")
list(FILTER _sources EXCLUDE REGEX "^tests/install/consumer/")

set(_bad "")
foreach(_file IN LISTS _sources)
  file(STRINGS ${ROOT}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _header "${_line}")
    if(NOT EXISTS ${ROOT}/${_header})
      string(APPEND _bad "  ${_file}: \"${_header}\"\n")
    endif()
  endforeach()
endforeach()

if(_bad)
  message(FATAL_ERROR "Includes not spelt from the repository root:\n${_bad}")
endif()
