# Debian packages made with CPack from what the install rules install:
#   cpack --config BUILD/CPackConfig.cmake -B OUTPUT-DIR
# shapesdemo: the program with its desktop entry, icons, AppStream metadata,
# manual page, copyright file and changelog. Its Depends come from the
# libraries the stripped binary links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shapesdemo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The shapesdemo authors")
set(CPACK_PACKAGE_CONTACT "The shapesdemo authors <authors@shapesdemo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turning boxes, spheres and cones drawn with OpenGL")
set(CPACK_PACKAGE_DESCRIPTION [[
A small interactive 3D demonstration program. One window shows three
shapes of one family picked at random: three boxes, three spheres, or two
cones with a cylinder between them. Each shape is drawn lit and filled on
the left and as line segments on the right, while the view turns about the
vertical axis and rocks about a diagonal one.

The shapes come from the program's own little geometry library, drawn with
OpenGL 1.1 and GLU; where there is no graphics driver, Mesa's software
renderer draws them. Releasing the Escape key or closing the window ends
the program.]])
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
include(CPack)
