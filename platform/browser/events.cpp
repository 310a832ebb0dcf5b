// events.cpp: the page's events into the core's input calls.
//
// Provides:
//   [x] keydown / keyup -> the core's keys, with the key's virtual-key code
//       and the event's repeat flag; Alt held makes them system keys
//   [x] focus / blur of the page -> the window's focus
//   [x] the page's close request and beforeunload -> a close request
// The page's callbacks run while the program sleeps in SwapBuffers
// (Asyncify), where no window procedure may run: they only note the event,
// and pump(), called from PeekMessageA, hands the notes to the core in order.
// Not provided: mouse messages.
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "browser.h"

namespace {

struct page_event {
    enum kind_t { key, focus, close } kind;
    BYTE vk = 0;
    bool down = false;  // key down, or focus gained
    bool repeat = false;
    bool alt = false;
};

std::deque<page_event> g_events;

// The DOM keyCode is the virtual-key code for letters, digits, the function
// keys, Escape, Enter, Space, the arrows and the other keys the program can
// meet. An event made by a script may carry no keyCode; its key name then
// gives the code. 0 for a key without one.
BYTE virtual_key(const EmscriptenKeyboardEvent *e) {
    if (e->keyCode != 0)
        return e->keyCode < 256 ? static_cast<BYTE>(e->keyCode) : 0;
    const std::string key = e->key;
    static const std::map<std::string, BYTE> named = {
        {"Escape", VK_ESCAPE}, {"Enter", VK_RETURN},     {" ", VK_SPACE},
        {"Tab", VK_TAB},       {"Backspace", VK_BACK},   {"ArrowLeft", VK_LEFT},
        {"ArrowUp", VK_UP},    {"ArrowRight", VK_RIGHT}, {"ArrowDown", VK_DOWN}};
    if (auto n = named.find(key); n != named.end())
        return n->second;
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return static_cast<BYTE>(std::toupper(static_cast<unsigned char>(key[0])));
    if (key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        const int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 24)
            return static_cast<BYTE>(VK_F1 + n - 1);
    }
    return 0;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent *e, void *) {
    const BYTE vk = virtual_key(e);
    if (vk == 0)
        return EM_FALSE;
    page_event k{page_event::key};
    k.vk = vk;
    k.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    k.repeat = e->repeat;
    k.alt = e->altKey;
    g_events.push_back(k);
    // Escape is the program's; browser shortcuts (F5, F11, F12, Ctrl+...)
    // stay the browser's.
    return vk == VK_ESCAPE ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent *, void *) {
    page_event f{page_event::focus};
    f.down = type == EMSCRIPTEN_EVENT_FOCUS;
    g_events.push_back(f);
    return EM_FALSE;
}

const char *on_unload(int, const void *, void *) {
    g_events.push_back(page_event{page_event::close});
    return nullptr;
}

HWND the_window() {
    const std::vector<w32_window *> windows = core::windows();
    return windows.empty() ? nullptr : windows.front();
}

}  // namespace

// The page's close button (see the page's script): the window is asked to
// close, as by its frame's close box.
extern "C" EMSCRIPTEN_KEEPALIVE void web_request_close() {
    g_events.push_back(page_event{page_event::close});
}

void browser::listen_to_page() {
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

void backend::pump() {
    while (!g_events.empty()) {
        const page_event e = g_events.front();
        g_events.pop_front();
        HWND w = the_window();
        switch (e.kind) {
            case page_event::key:
                core::input_key(w, e.vk, e.down, e.repeat, e.alt, 0);
                break;
            case page_event::focus:
                core::input_focus(w, e.down);
                break;
            case page_event::close:
                core::input_close(w);
                break;
        }
    }
}
