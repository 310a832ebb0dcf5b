# Runs at the end of an install (see uninstall.cmake), in the install
# script's scope, where CMAKE_INSTALL_MANIFEST_FILES lists the files this
# install wrote. Adds them to the list of the install root's files in
# SHAPESDEMO_INSTALL_DIRS (KEY.files: the root on its first line, then one
# file a line), which keeps the files of earlier installs into the same root,
# of other components among them.
cmake_policy(VERSION 3.25)
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
string(MD5 key "${root}")
set(list_file "${SHAPESDEMO_INSTALL_DIRS}/${key}.files")
set(files "")
if(EXISTS "${list_file}")
  file(STRINGS "${list_file}" files)
  list(POP_FRONT files)
endif()
list(APPEND files ${CMAKE_INSTALL_MANIFEST_FILES})
list(REMOVE_DUPLICATES files)
list(JOIN files "\n" lines)
file(WRITE "${list_file}" "${root}\n${lines}\n")
