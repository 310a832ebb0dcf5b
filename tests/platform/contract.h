// The contract every backend of the layer keeps, written once against the
// Win32 calls the program makes: a window of a registered class gets its
// pixel format and a current context, is shown, takes a held key (a press,
// auto-repeats, a release) from the backend's own input path, presents a
// frame, and closes on a close request from the backend, ending with
// WM_QUIT. Each backend's test runs it with hooks that make the input as
// that backend's native events. Returns what went wrong, one line each.
#ifndef SHAPESDEMO_TESTS_PLATFORM_CONTRACT_H
#define SHAPESDEMO_TESTS_PLATFORM_CONTRACT_H

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "program_descriptor.h"

namespace contract {

struct hooks {
    // Makes a native Escape key event: down (an auto-repeat when `repeat`)
    // or up, for the window just shown.
    std::function<void(HWND, bool down, bool repeat)> escape;
    // Makes a native close request for the window (its close box).
    std::function<void(HWND)> close;
};

struct got {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

inline std::vector<got> &log() {
    static std::vector<got> messages;
    return messages;
}

inline LRESULT CALLBACK procedure(HWND h, UINT m, WPARAM w, LPARAM l) {
    log().push_back({m, w, l});
    if (m == WM_DESTROY)
        PostQuitMessage(7);
    return DefWindowProcA(h, m, w, l);
}

// Takes and dispatches what is queued; the messages the window procedure got
// meanwhile, and WM_QUIT's code (-1 for none).
inline std::vector<got> pump(int *quit_code = nullptr) {
    log().clear();
    MSG m{};
    if (quit_code)
        *quit_code = -1;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            if (quit_code)
                *quit_code = static_cast<int>(m.wParam);
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return log();
}

inline bool saw(const std::vector<got> &messages, UINT message) {
    for (const got &g : messages)
        if (g.message == message)
            return true;
    return false;
}

inline std::vector<std::string> run(const hooks &h) {
    std::vector<std::string> failed;
    const auto expect = [&failed](bool ok, const std::string &what) {
        if (!ok)
            failed.push_back(what);
        return ok;
    };
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = "Contract";
    if (!expect(RegisterClassA(&wc) != 0, "RegisterClassA"))
        return failed;
    RECT rc{0, 0, 320, 240};
    expect(AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0), "AdjustWindowRectEx");
    log().clear();
    HWND w =
        CreateWindowExA(0, "contract", "contract", WS_OVERLAPPEDWINDOW, 0, 0, rc.right - rc.left,
                        rc.bottom - rc.top, nullptr, nullptr, instance, nullptr);
    if (!expect(w != nullptr, "CreateWindowExA of the class named in other case"))
        return failed;
    expect(saw(log(), WM_CREATE), "WM_CREATE");
    expect(!log().empty() && log().back().message == WM_SIZE &&
               log().back().lparam == MAKELPARAM(320, 240),
           "WM_SIZE of the client area asked for");

    HDC dc = GetDC(w);
    const PIXELFORMATDESCRIPTOR pfd = program_descriptor();
    const int format = ChoosePixelFormat(dc, &pfd);
    expect(format > 0, "ChoosePixelFormat");
    expect(SetPixelFormat(dc, format, &pfd), "SetPixelFormat");
    expect(!SetPixelFormat(dc, format, &pfd), "a second SetPixelFormat refused");
    HGLRC gl = wglCreateContext(dc);
    expect(gl != nullptr, "wglCreateContext");
    expect(wglMakeCurrent(dc, gl), "wglMakeCurrent");
    ShowWindow(w, SW_SHOW);
    expect(SetForegroundWindow(w), "SetForegroundWindow");
    SetFocus(w);
    pump();

    h.escape(w, true, false);
    for (int i = 0; i < 3; ++i)
        h.escape(w, true, true);
    h.escape(w, false, false);
    std::vector<got> keys;
    for (const got &g : pump())
        if (g.message == WM_KEYDOWN || g.message == WM_KEYUP)
            keys.push_back(g);
    if (expect(keys.size() == 3, "a press, its auto-repeats folded, a release: " +
                                     std::to_string(keys.size()) + " key messages")) {
        expect(keys[0].message == WM_KEYDOWN && LOWORD(keys[0].lparam) == 1 &&
                   !(keys[0].lparam & (1 << 30)),
               "the press: WM_KEYDOWN, count 1, key up before");
        expect(keys[1].message == WM_KEYDOWN && LOWORD(keys[1].lparam) == 3 &&
                   (keys[1].lparam & (1 << 30)),
               "the repeats: one WM_KEYDOWN, count " + std::to_string(LOWORD(keys[1].lparam)) +
                   ", key down before");
        expect(keys[2].message == WM_KEYUP && keys[2].wparam == VK_ESCAPE, "the release");
    }

    expect(SwapBuffers(dc), "SwapBuffers");
    expect(ReleaseDC(w, dc) == 1, "ReleaseDC");

    h.close(w);
    int quit_code = -1;
    const std::vector<got> closing = pump(&quit_code);
    expect(saw(closing, WM_SYSCOMMAND), "the close request as WM_SYSCOMMAND");
    expect(saw(closing, WM_CLOSE) && saw(closing, WM_DESTROY), "WM_CLOSE, then WM_DESTROY");
    expect(quit_code == 7, "WM_QUIT with the code posted on WM_DESTROY");
    expect(!ShowWindow(w, SW_SHOW) && !DestroyWindow(w), "the window is gone");
    expect(wglMakeCurrent(nullptr, nullptr), "wglMakeCurrent(NULL)");
    expect(wglDeleteContext(gl), "wglDeleteContext");
    expect(UnregisterClassA("CONTRACT", instance), "UnregisterClassA");
    return failed;
}

}  // namespace contract

#endif  // SHAPESDEMO_TESTS_PLATFORM_CONTRACT_H
