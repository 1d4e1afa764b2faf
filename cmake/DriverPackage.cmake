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

# tq_add_driver_package(<dir>): target driver_package writes the Windows driver package into
# <dir>: the package's files from the driver directory, their file list, and TQDRLAV.INF, the
# INF of a printer-class driver that names the same files in their roles.
function(tq_add_driver_package dir)
  set(copies "")
  set(names "")
  set(dependent "")
  foreach(entry IN LISTS TQ_PACKAGE_FILES)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 role)
    list(GET pair 1 name)
    list(APPEND names "${name}")
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different "${TQ_DRIVER_DIR}/${name}" "${dir}/${name}")
    if(role STREQUAL "DriverFile" OR role STREQUAL "ConfigFile" OR role STREQUAL "DataFile")
      set(TQ_INF_${role} "${name}")
    endif()
  endforeach()
  list(APPEND names ${TQ_PACKAGE_LIST_NAME})
  # The INF's lists: every file in the copy list and on the source disk.
  list(JOIN names "\n" TQ_INF_COPY_FILES)
  list(JOIN names "=1\n" TQ_INF_DISK_FILES)
  string(APPEND TQ_INF_DISK_FILES "=1")
  # The driver's version line of TQDRLAV_.ZPD, and the build's date.
  file(STRINGS "${PROJECT_SOURCE_DIR}/data/TQDRLAV_.zps" version_line REGEX "Ver_driver")
  string(REGEX MATCH "\"([0-9.]+)\"" unused "${version_line}")
  set(TQ_INF_VERSION "${CMAKE_MATCH_1}.0")
  string(TIMESTAMP TQ_INF_DATE "%m/%d/%Y" UTC)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/TQDRLAV.INF.in" "${dir}/TQDRLAV.INF" @ONLY NEWLINE_STYLE CRLF)

  set(outputs "")
  foreach(name IN LISTS names)
    list(APPEND outputs "${dir}/${name}")
  endforeach()
  list(REMOVE_ITEM outputs "${dir}/${TQ_PACKAGE_LIST_NAME}")
  add_custom_command(OUTPUT ${outputs} ${copies}
    DEPENDS driver COMMENT "Driver package files in ${dir}" VERBATIM)
  add_custom_target(driver_package_files DEPENDS ${outputs})
  add_dependencies(driver_package_files driver)
  tq_write_file_list("${dir}" driver_package FILES ${TQ_PACKAGE_FILES} DEPENDS driver_package_files)
endfunction()
