// message.cpp: the message queue and the page's events.
//
// Provides:
//   [x] PeekMessageA (PM_REMOVE / PM_NOREMOVE; no filtering), WM_QUIT once
//       the queue is empty after PostQuitMessage
//   [x] TranslateMessage (no WM_CHAR is made), DispatchMessageA
//   [x] DefWindowProcA: WM_CLOSE destroys the window, SC_CLOSE becomes
//       WM_CLOSE, everything else 0
//   [x] the page's events: keydown/keyup -> WM_KEYDOWN/WM_KEYUP (Alt held or
//       F10: WM_SYSKEYDOWN/WM_SYSKEYUP) with the key's virtual-key code;
//       focus/blur -> WM_ACTIVATE and WM_SETFOCUS/WM_KILLFOCUS; the page's
//       close request and beforeunload -> WM_CLOSE
// Not provided: message filters, WM_CHAR, mouse messages.
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "browser.h"

namespace {

std::deque<MSG> g_queue;
bool g_quit = false;
int g_quit_code = 0;

// The DOM keyCode is the virtual-key code for letters, digits, the function
// keys, Escape, Enter, Space, the arrows and the other keys the program can
// meet. An event made by a script may carry no keyCode; its key name then
// gives the code. 0 for a key without one.
WPARAM virtual_key(const EmscriptenKeyboardEvent *e) {
    if (e->keyCode != 0)
        return e->keyCode < 256 ? e->keyCode : 0;
    const std::string key = e->key;
    static const std::map<std::string, WPARAM> named = {
        {"Escape", VK_ESCAPE}, {"Enter", 0x0D},      {" ", 0x20},
        {"Tab", 0x09},         {"Backspace", 0x08},  {"ArrowLeft", 0x25},
        {"ArrowUp", 0x26},     {"ArrowRight", 0x27}, {"ArrowDown", 0x28}};
    if (auto n = named.find(key); n != named.end())
        return n->second;
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(key[0])));
    if (key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        const int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 24)
            return static_cast<WPARAM>(0x70 + n - 1);
    }
    return 0;
}

// Repeat count 1, the previous key state in bit 30, the transition in bit 31.
LPARAM key_lparam(bool down, bool repeat) {
    DWORD bits = 1;
    if (!down)
        bits |= 0xC0000000u;
    else if (repeat)
        bits |= 0x40000000u;
    return static_cast<LPARAM>(bits);
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent *e, void *) {
    HWND w = layer::the_window();
    const WPARAM vk = virtual_key(e);
    if (!w || vk == 0)
        return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const bool sys = e->altKey || vk == 0x79;  // F10
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    layer::post(w, message, vk, key_lparam(down, e->repeat));
    // Escape and the keys of the program's own are its; browser shortcuts
    // (F5, F11, F12, Ctrl+...) stay the browser's.
    return vk == VK_ESCAPE ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent *, void *) {
    HWND w = layer::the_window();
    if (!w)
        return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_FOCUS) {
        layer::post(w, WM_ACTIVATE, WA_ACTIVE, 0);
        layer::post(w, WM_SETFOCUS, 0, 0);
    } else {
        layer::post(w, WM_ACTIVATE, WA_INACTIVE, 0);
        layer::post(w, WM_KILLFOCUS, 0, 0);
    }
    return EM_FALSE;
}

const char *on_unload(int, const void *, void *) {
    if (HWND w = layer::the_window())
        layer::post(w, WM_CLOSE, 0, 0);
    return nullptr;
}

}  // namespace

// The page's close button (see the page's script): the window is asked to
// close, as by its frame's close box.
extern "C" EMSCRIPTEN_KEEPALIVE void web_request_close() {
    if (HWND w = layer::the_window())
        layer::post(w, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void layer::post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(emscripten_get_now());
    g_queue.push_back(m);
}

void layer::listen_to_page() {
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_focus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_focus);
    emscripten_set_beforeunload_callback(nullptr, on_unload);
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT remove) {
    if (!msg)
        return FALSE;
    if (!g_queue.empty()) {
        *msg = g_queue.front();
        if (remove & PM_REMOVE)
            g_queue.pop_front();
        return TRUE;
    }
    if (g_quit) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(g_quit_code);
        if (remove & PM_REMOVE)
            g_quit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG *msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
    if (!msg || !msg->hwnd || msg->hwnd != layer::the_window())
        return 0;
    return layer::send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int code) {
    g_quit = true;
    g_quit_code = code;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE)
                layer::send(hwnd, WM_CLOSE, 0, 0);
            return 0;
        default:
            return 0;
    }
}
