# Sources that several programs list are compiled once per build. A library built once stands in
# for them: tq_share_sources(<library> SOURCES ...) names the library that holds those sources,
# and tq_take_shared_sources(<sources var> <libs var>) takes them out of a program's list and adds
# their libraries to its libraries. tq_add_gtest, tq_add_ui_test and tq_add_fuzz_target call it, so
# a program still lists every source it needs, and a new one gets the library by listing them.
#
# An object library links all its objects, as listing the source did; a static library (the
# window code of the user-interface library) links only the members a program needs.

function(tq_share_sources library)
  cmake_parse_arguments(S "" "" "SOURCES" ${ARGN})
  foreach(source IN LISTS S_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    set_property(GLOBAL PROPERTY "TQ_SHARED_SOURCE:${path}" ${library})
  endforeach()
endfunction()

# tq_shared_object_library(<library> <source> [LIBS ...]): an object library of one source, shared.
function(tq_shared_object_library library source)
  cmake_parse_arguments(S "" "" "LIBS" ${ARGN})
  add_library(${library} OBJECT "${source}")
  get_filename_component(path "${source}" ABSOLUTE)
  get_filename_component(dir "${path}" DIRECTORY)
  target_include_directories(${library} PUBLIC "${dir}")
  target_link_libraries(${library} PUBLIC ${S_LIBS})
  tq_share_sources(${library} SOURCES "${path}")
endfunction()

function(tq_take_shared_sources sources_var libs_var)
  set(kept "")
  set(shared "")
  foreach(source IN LISTS ${sources_var})
    get_filename_component(path "${source}" ABSOLUTE)
    get_property(library GLOBAL PROPERTY "TQ_SHARED_SOURCE:${path}")
    if(library)
      list(APPEND shared ${library})
    else()
      list(APPEND kept "${source}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES shared)
  set(${sources_var} ${kept} PARENT_SCOPE)
  set(${libs_var} ${shared} ${${libs_var}} PARENT_SCOPE)
endfunction()
