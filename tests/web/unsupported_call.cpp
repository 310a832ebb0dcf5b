// Makes one OpenGL call with an argument the subset does not implement
// (glEnable of fog, 0x0B60). A debug build must abort, naming the call; a
// release build records GL_INVALID_ENUM, which this program prints before
// it ends with 0.
#include <cstdio>

#include <windows.h>
#include <GL/gl.h>

#include "gl_window.h"

namespace {

LRESULT CALLBACK plain_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    gl_window window;
    if (!window.open(instance, "unsupported_call", plain_window, 64, 64, 24))
        return 1;
    glEnable(0x0B60);
    std::printf("glGetError 0x%04X\n", glGetError());
    return 0;
}
