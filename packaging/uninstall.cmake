# `cmake --build BUILD --target uninstall`: removes every file that the last
# install wrote (install_manifest.txt) and then the directories that install
# made, once they are empty; directories that were there before stay.
#
# Include this before any install rule: its install code runs first in every
# install and writes down which of the install's destination directories, and
# which of their parents, exist at that moment.
set(SHAPESDEMO_INSTALL_DIRS ${CMAKE_BINARY_DIR}/install-dirs)
install(CODE "
  set(SHAPESDEMO_INSTALL_DIRS \"${SHAPESDEMO_INSTALL_DIRS}\")
  set(SHAPESDEMO_INSTALL_SCRIPT \"${CMAKE_BINARY_DIR}/cmake_install.cmake\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/uninstall-record.cmake\")"
  ALL_COMPONENTS)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND}
          -DSHAPESDEMO_INSTALL_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DSHAPESDEMO_INSTALL_DIRS=${SHAPESDEMO_INSTALL_DIRS}
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall-run.cmake
  COMMENT "Removing what the last install wrote"
  VERBATIM)
