# tq_add_deliverable(NAME <TQDRLAVx> DEF <file.def> [RC <file.rc>] SOURCES ... [LIBS ...]
#                    [OUTPUT_DIR <dir>] [RC_INCLUDE <dir>...] [RC_DEPENDS <file or target>...])
#
# RC_INCLUDE and RC_DEPENDS serve scripts that include files made at build time: the folders
# searched for them and what must be built before the script is compiled.
# One driver DLL, named exactly as on Windows and placed in the driver directory. Its exports
# come from the .def file only: on Windows the linker reads it; on Linux it becomes a version
# script, and a generated image source registers the DLL's DllMain, ordinals and compiled
# resources with the platform stand-in's loader.
include(${CMAKE_CURRENT_LIST_DIR}/DefFile.cmake)

# Compiles an .rc script to a .res with windres (both builds use mingw-w64's headers for it).
# Optional arguments: INCLUDE <dir>... and DEPENDS <file or target>...
function(tq_compile_rc rc out_var)
  cmake_parse_arguments(R "" "" "INCLUDE;DEPENDS" ${ARGN})
  set(extra_inc "")
  foreach(dir IN LISTS R_INCLUDE)
    list(APPEND extra_inc -I "${dir}")
  endforeach()
  get_filename_component(rc_abs "${rc}" ABSOLUTE)
  get_filename_component(rc_dir "${rc_abs}" DIRECTORY)
  get_filename_component(rc_name "${rc_abs}" NAME_WE)
  set(res "${CMAKE_CURRENT_BINARY_DIR}/${rc_name}.res")
  file(GLOB rc_deps "${rc_dir}/*.h" "${rc_dir}/*.rc" "${rc_dir}/res/*")
  add_custom_command(
    OUTPUT "${res}"
    COMMAND ${TQ_WINDRES} ${TQ_RC_PREPROCESS} -I "${rc_dir}" -I "${PROJECT_SOURCE_DIR}/common" ${extra_inc} --input-format rc --output-format res
            -o "${res}" "${rc_abs}"
    DEPENDS ${rc_deps} ${R_DEPENDS}
    COMMENT "windres ${rc_name}.rc"
    VERBATIM)
  set(${out_var} "${res}" PARENT_SCOPE)
endfunction()

function(tq_add_deliverable)
  cmake_parse_arguments(D "" "NAME;DEF;RC;OUTPUT_DIR" "SOURCES;LIBS;RC_INCLUDE;RC_DEPENDS" ${ARGN})
  if(NOT D_OUTPUT_DIR)
    set(D_OUTPUT_DIR "${TQ_DRIVER_DIR}")
    set_property(GLOBAL APPEND PROPERTY TQ_DELIVERABLES ${D_NAME})
  endif()
  get_filename_component(def_abs "${D_DEF}" ABSOLUTE)
  tq_read_def("${def_abs}" def)

  add_library(${D_NAME} SHARED ${D_SOURCES})
  set_target_properties(${D_NAME} PROPERTIES
    PREFIX "" OUTPUT_NAME ${D_NAME} SUFFIX ".DLL"
    LIBRARY_OUTPUT_DIRECTORY "${D_OUTPUT_DIR}"
    RUNTIME_OUTPUT_DIRECTORY "${D_OUTPUT_DIR}")
  target_link_libraries(${D_NAME} PRIVATE ${D_LIBS})
  set_property(TARGET ${D_NAME} APPEND PROPERTY LINK_DEPENDS "${def_abs}")

  if(WIN32)
    target_sources(${D_NAME} PRIVATE "${def_abs}")
    if(D_RC)
      target_sources(${D_NAME} PRIVATE "${D_RC}")
      if(D_RC_INCLUDE)
        target_include_directories(${D_NAME} PRIVATE ${D_RC_INCLUDE})
      endif()
      if(D_RC_DEPENDS)
        set_property(SOURCE "${D_RC}" APPEND PROPERTY OBJECT_DEPENDS ${D_RC_DEPENDS})
      endif()
    endif()
    # Only the .def names: without this, a DLL whose .def lists nothing exports every global.
    target_link_options(${D_NAME} PRIVATE -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols)
    add_test(NAME exports.${D_NAME}
             COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:${D_NAME}> -DDEF=${def_abs} -DOBJDUMP=${TQ_OBJDUMP}
                     -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
  else()
    # Version script: the .def names and nothing else.
    set(vs "${CMAKE_CURRENT_BINARY_DIR}/${D_NAME}.map")
    if(def_NAMES)
      list(JOIN def_NAMES ";\n    " joined)
      file(WRITE "${vs}.in" "{\n  global:\n    ${joined};\n  local: *;\n};\n")
    else()
      file(WRITE "${vs}.in" "{\n  local: *;\n};\n")
    endif()
    configure_file("${vs}.in" "${vs}" COPYONLY)

    # Image registration: DllMain, ordinals and resources for the stand-in's loader.
    set(ord_rows "")
    foreach(pair IN LISTS def_ORDINALS)
      string(REPLACE "=" ";" kv "${pair}")
      list(GET kv 0 n)
      list(GET kv 1 o)
      string(APPEND ord_rows "    {${o}, \"${n}\"},\n")
    endforeach()
    set(res_asm "")
    set(res_decl "static const BYTE *const plat_res_begin = nullptr;\nstatic const BYTE *const plat_res_end = nullptr;\n")
    if(D_RC)
      tq_compile_rc("${D_RC}" res INCLUDE ${D_RC_INCLUDE} DEPENDS ${D_RC_DEPENDS})
      set(res_asm "__asm__(\".section .rodata\\n.balign 16\\n.local plat_res_begin_sym\\nplat_res_begin_sym:\\n.incbin \\\"${res}\\\"\\n.local plat_res_end_sym\\nplat_res_end_sym:\\n.previous\\n\");\n")
      set(res_decl "extern \"C\" const BYTE plat_res_begin_sym[] __asm__(\"plat_res_begin_sym\");\nextern \"C\" const BYTE plat_res_end_sym[] __asm__(\"plat_res_end_sym\");\nstatic const BYTE *const plat_res_begin = plat_res_begin_sym;\nstatic const BYTE *const plat_res_end = plat_res_end_sym;\n")
    endif()
    set(image "${CMAKE_CURRENT_BINARY_DIR}/${D_NAME}_image.cpp")
    file(WRITE "${image}.in"
"// Generated: registers ${D_NAME} with the platform stand-in's loader.
#include <windows.h>
#include <plat/platform.h>

extern \"C\" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) __attribute__((weak, visibility(\"hidden\")));

static const PlatOrdinal kOrdinals[] = {
${ord_rows}    {0, nullptr},
};
${res_asm}${res_decl}
__attribute__((constructor)) static void RegisterImage()
{
    PlatImageInfo info;
    info.anchor = (const void *)&RegisterImage;
    info.dllMain = DllMain;
    info.resources = plat_res_begin;
    info.resourcesSize = (DWORD)(plat_res_end - plat_res_begin);
    info.ordinals = kOrdinals;
    info.ordinalCount = (DWORD)(sizeof kOrdinals / sizeof kOrdinals[0]) - 1;
    PlatRegisterImage(&info);
}
")
    configure_file("${image}.in" "${image}" COPYONLY)
    target_sources(${D_NAME} PRIVATE "${image}")
    if(D_RC)
      set_source_files_properties("${image}" PROPERTIES OBJECT_DEPENDS "${res}")
      # A compiler cache keys a source by its text and headers, not by the file it embeds with
      # .incbin: the resources' bytes go into the key too, or a changed script would link the old.
      if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        set_property(TARGET ${D_NAME} PROPERTY CXX_COMPILER_LAUNCHER
                     env "CCACHE_EXTRAFILES=${res}" ${CMAKE_CXX_COMPILER_LAUNCHER})
      endif()
    endif()
    target_link_libraries(${D_NAME} PRIVATE winplat)
    target_link_options(${D_NAME} PRIVATE "-Wl,--version-script=${vs}" -Wl,--no-undefined)
    set_property(TARGET ${D_NAME} APPEND PROPERTY LINK_DEPENDS "${vs}")
  endif()
endfunction()
