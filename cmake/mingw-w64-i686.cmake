# Cross compiling for 32-bit Windows with Debian's mingw-w64 (i686-w64-mingw32).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# The compilers, windres and the target's libraries (opengl32, glu32, the
# Win32 import libraries) all come from the mingw-w64 packages.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(SHAPESDEMO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${SHAPESDEMO_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SHAPESDEMO_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${SHAPESDEMO_MINGW_TRIPLE}-windres)

# Headers and libraries of the target only; programs (python3) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${SHAPESDEMO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The executable needs no compiler runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# SSE2 arithmetic, as on x86-64: x87 registers keep excess precision, so a
# value rounded once by the defined arithmetic would be rounded twice, and
# records would differ from the Linux build's in their last bits.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
