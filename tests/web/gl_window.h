// A window of the given client size with a current OpenGL context, made
// through Win32 and WGL as the program makes its own, for the browser
// tests' programs (gl_cases, clear_only) on either layer.
#ifndef SHAPESDEMO_TESTS_WEB_GL_WINDOW_H
#define SHAPESDEMO_TESTS_WEB_GL_WINDOW_H

#include <windows.h>

#ifdef __EMSCRIPTEN__
extern "C" void web_report_exit(int code);
#endif

// The end of a test program with a main() of its own (not the layer's
// entry, which calls WinMain): its exit code, handed to the page in the
// browser as the layer's entry does.
inline int end_program(int code) {
#ifdef __EMSCRIPTEN__
    web_report_exit(code);
#endif
    return code;
}

struct gl_window {
    const char *name = nullptr;
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;

    // Registers the class `class_name` with `proc`, opens and shows the
    // window and makes its context current; false when any step fails.
    bool open(HINSTANCE module, const char *class_name, WNDPROC proc, int width, int height,
              BYTE color_bits) {
        name = class_name;
        instance = module;
        WNDCLASSA wc = {};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = proc;
        wc.hInstance = instance;
        wc.lpszClassName = name;
        if (!RegisterClassA(&wc))
            return false;
        RECT r = {0, 0, width, height};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        hwnd = CreateWindowExA(0, name, name, WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                               r.bottom - r.top, NULL, NULL, instance, NULL);
        dc = hwnd ? GetDC(hwnd) : NULL;
        PIXELFORMATDESCRIPTOR pfd = {};
        pfd.nSize = sizeof(pfd);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = color_bits;
        pfd.cDepthBits = 16;
        const int format = dc ? ChoosePixelFormat(dc, &pfd) : 0;
        rc = format && SetPixelFormat(dc, format, &pfd) ? wglCreateContext(dc) : NULL;
        if (!rc || !wglMakeCurrent(dc, rc))
            return false;
        ShowWindow(hwnd, SW_SHOW);
        return true;
    }

    ~gl_window() {
        if (rc) {
            wglMakeCurrent(NULL, NULL);
            wglDeleteContext(rc);
        }
        if (dc)
            ReleaseDC(hwnd, dc);
        if (hwnd)
            DestroyWindow(hwnd);
        if (name)
            UnregisterClassA(name, instance);
    }
};

#endif  // SHAPESDEMO_TESTS_WEB_GL_WINDOW_H
