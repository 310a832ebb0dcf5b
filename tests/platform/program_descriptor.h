// The pixel format descriptor the program asks for: a double-buffered RGBA
// window format with 16-bit colour and a 16-bit depth buffer.
#ifndef SHAPESDEMO_TESTS_PLATFORM_PROGRAM_DESCRIPTOR_H
#define SHAPESDEMO_TESTS_PLATFORM_PROGRAM_DESCRIPTOR_H

#include <windows.h>

inline PIXELFORMATDESCRIPTOR program_descriptor() {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 16;
    pfd.cDepthBits = 16;
    return pfd;
}

#endif  // SHAPESDEMO_TESTS_PLATFORM_PROGRAM_DESCRIPTOR_H
