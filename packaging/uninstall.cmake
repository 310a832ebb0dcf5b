# `cmake --build BUILD --target uninstall`: removes every file that the
# installs from this build wrote, into every prefix (and DESTDIR) they went
# to, and then the directories those installs made, once they are empty;
# directories that were there before stay.
#
# Include this before any install rule: its install code runs first in every
# install and writes down which of the install's destination directories, and
# which of their parents, exist at that moment; a second piece, deferred to
# the end of the top directory, runs last in every install and adds the files
# the install wrote to that install root's own list. CMake's own
# install_manifest.txt holds only the last install's files.
set(SHAPESDEMO_INSTALL_DIRS ${CMAKE_BINARY_DIR}/install-dirs)
set(SHAPESDEMO_UNINSTALL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
install(CODE "
  set(SHAPESDEMO_INSTALL_DIRS \"${SHAPESDEMO_INSTALL_DIRS}\")
  set(SHAPESDEMO_INSTALL_SCRIPT \"${CMAKE_BINARY_DIR}/cmake_install.cmake\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/uninstall-record.cmake\")"
  ALL_COMPONENTS)

function(shapesdemo_install_record_files)
  install(CODE "
    set(SHAPESDEMO_INSTALL_DIRS \"${SHAPESDEMO_INSTALL_DIRS}\")
    include(\"${SHAPESDEMO_UNINSTALL_CMAKE_DIR}/uninstall-files.cmake\")"
    ALL_COMPONENTS)
endfunction()
cmake_language(DEFER CALL shapesdemo_install_record_files)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND}
          -DSHAPESDEMO_INSTALL_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DSHAPESDEMO_INSTALL_DIRS=${SHAPESDEMO_INSTALL_DIRS}
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall-run.cmake
  COMMENT "Removing what the installs from this build wrote, in every prefix"
  VERBATIM)
