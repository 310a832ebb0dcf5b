# The manual page of shapesdemo-mesh, built and installed with the command
# whenever the command is built: with the program, with the library alone
# (-DSHAPESDEMO_PROGRAM=OFF -DSHAPESDEMO_MESH_TOOL=ON) and inside another
# project. Compressed as Debian ships manual pages, by gzip -9n (the best
# compression, no name and no time stamp: the same bytes from the same page),
# which every Linux system has, so the library's route needs nothing more.
if(WIN32)
  return()
endif()
find_program(SHAPESDEMO_GZIP gzip)
mark_as_advanced(SHAPESDEMO_GZIP)
if(NOT SHAPESDEMO_GZIP)
  message(FATAL_ERROR " gzip not found: install the Debian package gzip")
endif()
set(shapesdemo_mesh_manual ${CMAKE_CURRENT_BINARY_DIR}/packaging/shapesdemo-mesh.1.gz)
add_custom_command(
  OUTPUT ${shapesdemo_mesh_manual}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
  COMMAND ${SHAPESDEMO_GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/shapesdemo-mesh.1
          > ${shapesdemo_mesh_manual}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/shapesdemo-mesh.1
  COMMENT "Compressing the manual page of shapesdemo-mesh"
  VERBATIM)
add_custom_target(shapesdemo_mesh_manual ALL DEPENDS ${shapesdemo_mesh_manual})
# Inside another project GNUInstallDirs may not have run (see the top-level
# CMakeLists.txt); its default is the data folder's man.
if(DEFINED CMAKE_INSTALL_MANDIR)
  set(shapesdemo_man_dir ${CMAKE_INSTALL_MANDIR})
else()
  set(shapesdemo_man_dir ${CMAKE_INSTALL_DATADIR}/man)
endif()
install(FILES ${shapesdemo_mesh_manual} DESTINATION ${shapesdemo_man_dir}/man1 COMPONENT mesh_tool)
