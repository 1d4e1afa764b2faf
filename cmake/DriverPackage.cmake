# The driver package: the files a printer of the driver needs in its driver directory, each with
# the role the spooler gives it. One list for everything that names them: the file list the
# build writes into a driver directory (TQDRLAV.SUM: role, name, size and SHA-256 of each file,
# checked by the print command before it installs a printer) and the Windows package's INF.
set(TQ_PACKAGE_LIST_NAME TQDRLAV.SUM)
set(TQ_PACKAGE_FILES
  DriverFile=TQDRLAVX.DLL
  ConfigFile=TQDRLAVC.DLL
  DataFile=TQDRLAVD.ZPD
  DependentFile=TQDRLAVU.DLL
  DependentFile=TQDRLAVJ.DLL
  DependentFile=TQDRLAVF.DLL
  DependentFile=TQDRLAVR.DLL
  DependentFile=TQDRLAVS.DLL
  DependentFile=TQDRLAVC.ZPD
  DependentFile=TQDRLAVM.ZPD
  DependentFile=TQDRLAV_.ZPD
  DependentFile=TQDRLAV1.ZSF
  DependentFile=TQDRLAV2.ZSF)
# The outside libraries the driver loads from its directory: in this build's driver directory
# their stand-ins, listed there too; the device maker installs the real ones.
set(TQ_OUTSIDE_FILES OutsideFile=TQDRLAVD.DLL OutsideFile=TQDRLAVO.DLL OutsideFile=TQDRLAVN.DLL)

# tq_write_file_list(<dir> <target> FILES <role=name>... DEPENDS <target>...): target <target>
# writes <dir>/TQDRLAV.SUM once the files, made by the DEPENDS targets, are there.
function(tq_write_file_list dir target)
  cmake_parse_arguments(L "" "" "FILES;DEPENDS" ${ARGN})
  set(paths "")
  foreach(entry IN LISTS L_FILES)
    string(REGEX REPLACE "^[^=]*=" "" name "${entry}")
    list(APPEND paths "${dir}/${name}")
  endforeach()
  list(JOIN L_FILES "|" files)
  set(out "${dir}/${TQ_PACKAGE_LIST_NAME}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DDIR=${dir}" "-DFILES=${files}" "-DOUT=${out}"
            -P "${PROJECT_SOURCE_DIR}/cmake/write_file_list.cmake"
    DEPENDS ${paths} "${PROJECT_SOURCE_DIR}/cmake/write_file_list.cmake"
    COMMENT "File list of ${dir}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${out}")
  if(L_DEPENDS)
    add_dependencies(${target} ${L_DEPENDS})
  endif()
endfunction()
