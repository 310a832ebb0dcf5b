// Program entry, the message and frame loop, and the window procedure of the
// "OpenGL" window class.
#include "winmain.h"

#include <memory>

#include <GL/gl.h>
#include <GL/glu.h>

#include "cdemo.h"
#include "title.h"

namespace {

char kTitle[] = SHAPESDEMO_TITLE;

// Keeps the viewport and projection in step with the client size. The far
// plane here is 100; a zero height leaves the projection at identity.
void resize_viewport(LPARAM lParam) {
    const unsigned width = LOWORD(lParam);
    const unsigned height = HIWORD(lParam);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (height != 0) {
        gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1f, 100.0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_SIZE:
            resize_viewport(lParam);
            return 0;
        case WM_KEYDOWN:
        case WM_MOUSEMOVE:
            return 0;
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        case WM_SYSCOMMAND:
            // Refuse the screen saver and monitor power-down.
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    std::unique_ptr<COpenGL> scene(new CDemo(hInstance));

    const bool fullScreen = scene->GetFullScreen() != 0;
    const int bits = scene->GetBits();
    const int height = scene->GetHeight();
    const int width = scene->GetWidth();
    if (!scene->CreateGLWindow(kTitle, width, height, bits, fullScreen)) {
        // The failure has been reported and what was made released.
        return 0;
    }

    MSG msg = {};
    bool done = false;
    while (!done) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                done = true;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Tested against the last message retrieved, so Escape ends the
        // program when the key is released, not when it is pressed.
        if (msg.message == WM_KEYUP && msg.wParam == VK_ESCAPE) {
            done = true;
        }
        if (scene->DrawGLScene()) {
            SwapBuffers(scene->GethDC());
        } else {
            done = true;
        }
    }

    scene->KillGLWindow();
    scene.reset();
    return static_cast<int>(msg.wParam);
}
