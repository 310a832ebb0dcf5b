// The baseline of the page's frame time: the program's window and context
// made the same way, and a frame loop that only clears and presents, ended
// like the program by the Escape release (exit code 27) or the close box.
#include <GL/gl.h>
#include <windows.h>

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
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = clear_window;
    wc.hInstance = instance;
    wc.lpszClassName = "clear_only";
    if (!RegisterClassA(&wc))
        return 1;
    HWND hwnd = CreateWindowExA(0, "clear_only", "clear_only", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                NULL, NULL, instance, NULL);
    HDC dc = hwnd ? GetDC(hwnd) : NULL;
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 16;
    pfd.cDepthBits = 16;
    const int format = dc ? ChoosePixelFormat(dc, &pfd) : 0;
    HGLRC rc = format && SetPixelFormat(dc, format, &pfd) ? wglCreateContext(dc) : NULL;
    if (!rc || !wglMakeCurrent(dc, rc))
        return 1;
    ShowWindow(hwnd, SW_SHOW);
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
        SwapBuffers(dc);
    }
    wglMakeCurrent(NULL, NULL);
    wglDeleteContext(rc);
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
    UnregisterClassA("clear_only", instance);
    return static_cast<int>(msg.wParam);
}
