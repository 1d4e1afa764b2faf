# Fuzz targets: code that reads bytes from outside (a user, a document, an application, a file)
# driven by arbitrary input.
#
# tq_add_fuzz_target(<name> SOURCES <files> [LIBS <libs>] [INCLUDES <dirs>] [DEPENDS <targets>]
#                    [SEED_FILES <files>])
#
# <files> define LLVMFuzzerTestOneInput, and may define TqFuzzWriteSeeds (tests/fuzz/fuzz_support.h)
# to write seeds made from the sample model and the tests' fixtures. Every build makes
# <name>_replay, a plain program that runs the target over files and folders; after linking it
# writes the seeds (and copies SEED_FILES) into ${CMAKE_BINARY_DIR}/fuzz/seeds/<name>. CTest's
# "fuzz.<name>" replays those seeds and tests/fuzz/corpus/<name> (the inputs that once failed),
# so a fault found once stays fixed without a clang build. With -DTQ_FUZZ=ON (clang, see
# tools/fuzz.sh) <name>_fuzz is the libFuzzer program.
option(TQ_FUZZ "Build the libFuzzer programs of the fuzz targets (needs clang)" OFF)
set(TQ_FUZZ_SUPPORT_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz")
get_filename_component(TQ_FUZZ_SUPPORT_DIR "${TQ_FUZZ_SUPPORT_DIR}" ABSOLUTE)
if(TQ_FUZZ)
  # tools/fuzz.sh builds "fuzz" and reads the target names from targets.txt.
  add_custom_target(fuzz)
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz/targets.txt" "")
endif()

# The replay programs' support and main, compiled once for all of them.
add_library(tq_fuzz_replay OBJECT "${TQ_FUZZ_SUPPORT_DIR}/fuzz_support.cpp" "${TQ_FUZZ_SUPPORT_DIR}/replay_main.cpp")
target_include_directories(tq_fuzz_replay PUBLIC ${TQ_FUZZ_SUPPORT_DIR})
# The driver directory, for the replay programs' own sources too (cmake/BuildPaths.cmake).
tq_build_paths(tq_fuzz_replay PUBLIC TQ_DRIVER_DIR "${TQ_DRIVER_DIR}")
if(NOT WIN32)
  target_link_libraries(tq_fuzz_replay PUBLIC winplat)
  # A replay runs the driver: like the test programs, in folders of its own.
  target_sources(tq_fuzz_replay PRIVATE "${TQ_FUZZ_SUPPORT_DIR}/../support/test_env.cpp")
endif()

function(tq_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;INCLUDES;DEPENDS;SEED_FILES" ${ARGN})
  set(seed_dir "${CMAKE_BINARY_DIR}/fuzz/seeds/${name}")
  set(corpus_dir "${TQ_FUZZ_SUPPORT_DIR}/corpus/${name}")
  set(support "${TQ_FUZZ_SUPPORT_DIR}/fuzz_support.cpp")

  set(programs ${name}_replay)
  # Sources several targets list come from their libraries (cmake/SharedSources.cmake).
  set(replay_sources ${F_SOURCES})
  set(replay_libs tq_fuzz_replay)
  tq_take_shared_sources(replay_sources replay_libs)
  add_executable(${name}_replay ${replay_sources})
  target_link_libraries(${name}_replay PRIVATE ${replay_libs})
  if(TQ_FUZZ)
    list(APPEND programs ${name}_fuzz)
    add_executable(${name}_fuzz ${F_SOURCES} ${support})
    tq_build_paths(${name}_fuzz TQ_DRIVER_DIR "${TQ_DRIVER_DIR}")
    # The libraries get their coverage from tools/fuzz.sh's -fsanitize=fuzzer-no-link.
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    add_dependencies(fuzz ${name}_fuzz ${name}_replay)
    file(APPEND "${CMAKE_BINARY_DIR}/fuzz/targets.txt" "${name}\n")
  endif()
  foreach(p IN LISTS programs)
    target_include_directories(${p} PRIVATE ${TQ_FUZZ_SUPPORT_DIR} ${F_INCLUDES})
    target_link_libraries(${p} PRIVATE ${F_LIBS})
    if(NOT WIN32)
      target_link_libraries(${p} PRIVATE winplat)
    endif()
    # One folder for the programs of every target, wherever it is declared.
    set_target_properties(${p} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz/bin")
    if(F_DEPENDS)
      add_dependencies(${p} ${F_DEPENDS})
    endif()
  endforeach()

  set(copies "")
  foreach(f IN LISTS F_SEED_FILES)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy "${f}" "${seed_dir}/")
  endforeach()
  add_custom_command(TARGET ${name}_replay POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${seed_dir}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${seed_dir}"
    ${copies}
    COMMAND $<TARGET_FILE:${name}_replay> --write-seeds "${seed_dir}"
    COMMENT "seeds of fuzz target ${name}"
    VERBATIM)
  add_test(NAME fuzz.${name} COMMAND ${name}_replay "${seed_dir}" "${corpus_dir}")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
