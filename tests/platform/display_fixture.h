// Shared setup of the layer's tests that need a display: a clean layer, a
// window procedure that logs what it gets, and a helper that opens a GL
// window the way the program does, step by step.
#ifndef SHAPESDEMO_TESTS_PLATFORM_DISPLAY_FIXTURE_H
#define SHAPESDEMO_TESTS_PLATFORM_DISPLAY_FIXTURE_H

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layer_fixture.h"
#include "sdl.h"
#include "program_descriptor.h"
#include "run_command.h"
#include "win32_testing.h"

// After gtest: the X11 headers it pulls in define None, Bool and the like.
#include <SDL_opengl.h>
#include <SDL_syswm.h>

namespace display_tests {

struct logged {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool gl_current;  // a GL context was current when it arrived
};

// What the logging window procedure does besides logging.
struct behaviour {
    bool refuse_screensaver = false;
    bool close_posts_quit = false;
};

inline std::vector<logged> &log() {
    static std::vector<logged> l;
    return l;
}

inline behaviour &acts() {
    static behaviour b;
    return b;
}

inline LRESULT CALLBACK logging_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    log().push_back({m, w, l, SDL_GL_GetCurrentContext() != nullptr});
    if (m == WM_SYSCOMMAND && (w == SC_SCREENSAVE || w == SC_MONITORPOWER) &&
        acts().refuse_screensaver)
        return 0;
    if (m == WM_CLOSE && acts().close_posts_quit) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

// The messages of the log, optionally only those equal to `only`.
inline std::vector<UINT> messages(UINT only = 0) {
    std::vector<UINT> out;
    for (const logged &e : log())
        if (!only || e.message == only)
            out.push_back(e.message);
    return out;
}

// The X window behind an SDL window, 0 when it is not an X11 window.
inline unsigned long x_window_of(SDL_Window *w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11
               ? static_cast<unsigned long>(info.info.x11.window)
               : 0;
}

// A window opened through the same calls, in the same order, as the program.
struct gl_window {
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    HGLRC hrc = nullptr;

    // Returns the name of the first call that failed, "" when all succeeded.
    std::string open(const char *title = "platform test", int width = 800, int height = 600,
                     DWORD style = WS_OVERLAPPEDWINDOW, DWORD ex_style = WS_EX_APPWINDOW) {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
        wc.lpfnWndProc = logging_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "PlatformTest";
        if (!RegisterClassA(&wc) && !SDL_strstr(SDL_GetError(), "already registered"))
            return "RegisterClassA";
        RECT rc{0, 0, width, height};
        if (!AdjustWindowRectEx(&rc, style, FALSE, ex_style))
            return "AdjustWindowRectEx";
        hwnd = CreateWindowExA(ex_style, "PlatformTest", title,
                               style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, rc.right - rc.left,
                               rc.bottom - rc.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                               nullptr);
        if (!hwnd)
            return "CreateWindowExA";
        if (!(hdc = GetDC(hwnd)))
            return "GetDC";
        const PIXELFORMATDESCRIPTOR pfd = program_descriptor();
        const int format = ChoosePixelFormat(hdc, &pfd);
        if (!format)
            return "ChoosePixelFormat";
        if (!SetPixelFormat(hdc, format, &pfd))
            return "SetPixelFormat";
        if (!(hrc = wglCreateContext(hdc)))
            return "wglCreateContext";
        if (!wglMakeCurrent(hdc, hrc))
            return "wglMakeCurrent";
        ShowWindow(hwnd, SW_SHOW);
        if (!SetForegroundWindow(hwnd))
            return "SetForegroundWindow";
        SetFocus(hwnd);
        return "";
    }

    // Releases in the program's order; returns the first call that failed.
    std::string close() {
        std::string failed;
        auto note = [&](bool ok, const char *name) {
            if (!ok && failed.empty())
                failed = name;
        };
        if (hrc) {
            note(wglMakeCurrent(nullptr, nullptr), "wglMakeCurrent");
            note(wglDeleteContext(hrc), "wglDeleteContext");
            hrc = nullptr;
        }
        if (hdc) {
            note(ReleaseDC(hwnd, hdc) == 1, "ReleaseDC");
            hdc = nullptr;
        }
        if (hwnd) {
            note(DestroyWindow(hwnd), "DestroyWindow");
            hwnd = nullptr;
        }
        note(UnregisterClassA("PlatformTest", GetModuleHandleA(nullptr)), "UnregisterClassA");
        return failed;
    }

    SDL_Window *native() const { return sdl::native_of(core::window_of(hwnd)); }
};

// Handles what is pending for up to `ms` milliseconds, until `done` holds.
template <typename Pred>
bool pump_until(Pred done, int ms = 3000) {
    const DWORD start = GetTickCount();
    MSG m{};
    while (!done()) {
        if (GetTickCount() - start > static_cast<DWORD>(ms))
            return false;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        else
            SDL_Delay(5);
    }
    return true;
}

// Message boxes are shown: the tests answer them with real keys.
class display_test : public layer_test {
protected:
    display_test() : layer_test(boxes::shown) {}
    void SetUp() override {
        layer_test::SetUp();
        log().clear();
        acts() = behaviour{};
    }
};

}  // namespace display_tests

#endif  // SHAPESDEMO_TESTS_PLATFORM_DISPLAY_FIXTURE_H
