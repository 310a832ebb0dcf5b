# Debian packages made with CPack from what the install rules install:
#   cpack --config BUILD/CPackConfig.cmake -B OUTPUT-DIR
# shapesdemo: the program with its desktop entry, icons, AppStream metadata,
# manual page, copyright file and changelog, and the mesh command where it is
# built. Its Depends come from the libraries the stripped binaries link
# (dpkg-shlibdeps). libshapesdemo-dev, where the library's development files
# are installed: the headers, the static library, the CMake package and the
# pkg-config file.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shapesdemo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The shapesdemo authors")
set(CPACK_PACKAGE_CONTACT "The shapesdemo authors <authors@shapesdemo.example.org>")
# Each package's description: its summary line, then the extended text.
# (CPACK_PACKAGE_DESCRIPTION_SUMMARY stays unset: CPack would put it in front
# of every package's description.)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[turning boxes, spheres and cones drawn with OpenGL
A small interactive 3D demonstration program. One window shows three
shapes of one family picked at random: three boxes, three spheres, or two
cones with a cylinder between them. Each shape is drawn lit and filled on
the left and as line segments on the right, while the view turns about the
vertical axis and rocks about a diagonal one.

The shapes come from the program's own little geometry library, drawn with
OpenGL 1.1 and GLU; where there is no graphics driver, Mesa's software
renderer draws them. Releasing the Escape key or closing the window ends
the program.]])
# Configure the build for the packages with -DCMAKE_INSTALL_PREFIX=/usr, so
# that the library's files go to Debian's multiarch folder (lib/<triplet>).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://shapesdemo.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On X, SDL opens libGL.so.1 itself at run time (dlopen) to make the OpenGL
# context, which dpkg-shlibdeps cannot see in the binary; libgl1 brings in
# GLX and, through it, Mesa's drivers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
# SDL's message boxes draw their text with the X core fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

if(SHAPESDEMO_INSTALL_LIBRARY)
  # One package per group: the program's (the install rules that name no
  # component, and the mesh command) and the library's.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
  set(CPACK_COMPONENTS_ALL Unspecified development development_doc)
  if(SHAPESDEMO_MESH_TOOL)
    list(APPEND CPACK_COMPONENTS_ALL mesh_tool)
  endif()
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME shapesdemo)
  set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}

The package also holds shapesdemo-mesh, a command that writes any shape of
the library as an OBJ, PLY, STL, glTF or 3MF file.")
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libshapesdemo-dev)  # its doc folder is named in packaging/
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  # A static library: nothing for shlibdeps to find. Its users compile
  # against the OpenGL headers and link libOpenGL, as its CMake package and
  # pkg-config file say.
  set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libgl-dev, libopengl-dev")
  set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "")
  set(CPACK_DEBIAN_DEV_DESCRIPTION [[geometry library of shapesdemo: shapes, generators, mesh writers (development)
The geometry library of the shapesdemo program, for programs of your own:
small value types for vectors, colours and texture coordinates, triangle
lists with flat face normals, generators for boxes, spheres, cylinders,
cones and disks (also with two random vertex colours), read access to every
vertex record, and writers for Wavefront OBJ, PLY, binary STL, glTF 2.0
(.gltf and .glb) and 3MF files.

This package holds the C++17 headers, the static library, the CMake
package (find_package(shapesdemo), target shapesdemo::geometry) and the
pkg-config file (shapesdemo).]])
endif()
include(CPack)
if(SHAPESDEMO_INSTALL_LIBRARY)
  cpack_add_component_group(program)
  cpack_add_component_group(dev)
  cpack_add_component(Unspecified GROUP program)
  cpack_add_component(mesh_tool GROUP program)
  cpack_add_component(development GROUP dev)
  cpack_add_component(development_doc GROUP dev)
endif()
