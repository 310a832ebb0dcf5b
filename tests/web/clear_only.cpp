// The baseline of the page's frame time: the program's window and context
// made the same way, and a frame loop that only clears and presents, ended
// like the program by the Escape release (exit code 27) or the close box.
#include <windows.h>
#include <GL/gl.h>

#include "gl_window.h"

namespace {

LRESULT CALLBACK clear_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    gl_window window;
    if (!window.open(instance, "clear_only", clear_window, 800, 600, 16))
        return 1;
    glViewport(0, 0, 800, 600);
    glClearColor(0, 0, 0, 0.5f);

    MSG msg = {};
    bool done = false;
    while (!done) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                done = true;
            DispatchMessageA(&msg);
        }
        if (msg.message == WM_KEYUP && msg.wParam == VK_ESCAPE)
            done = true;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(window.dc);
    }
    return static_cast<int>(msg.wParam);
}
