# quarvex_library(<name> FOLDERS <folder>... LINKS <target>... [EXCLUDE <regex>] [ONLY <regex>])
# A static library of every source file in the given folders. Sources are
# globbed so that adding a file to a folder needs no edit here.
function(quarvex_library name)
  cmake_parse_arguments(QL "" "EXCLUDE;ONLY" "FOLDERS;LINKS" ${ARGN})
  set(sources)
  foreach(folder ${QL_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
      ${CMAKE_SOURCE_DIR}/${folder}/*.h
      ${CMAKE_SOURCE_DIR}/${folder}/*.ui
      ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  if(QL_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${QL_EXCLUDE}")
  endif()
  if(QL_ONLY)
    list(FILTER sources INCLUDE REGEX "${QL_ONLY}")
  endif()
  if(NOT sources)
    # Nothing written for it yet: an empty interface keeps its users linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${QL_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${QL_LINKS})
endfunction()
