// layer.cpp: the layer's state, handle checks, SDL video start-up and the
// test seam declared in win32_testing.h.
//
// Provides:
//   [x] one state struct for the whole layer
//   [x] handle checks (live record of the right kind, magic number)
//   [x] SDL video start-up, refusing a silent fallback to a display-less driver
//   [x] fail_next, message-box recording, live counts, reset
// Not provided: thread safety (the layer serves the one thread of the program).
#include "layer.h"

#include <cstdlib>
#include <cstring>

namespace layer {

state &the() {
    static state s;
    return s;
}

bool injected_failure(const char *function) {
    auto &failures = the().failures;
    auto it = failures.find(function);
    if (it == failures.end() || it->second <= 0)
        return false;
    if (--it->second == 0)
        failures.erase(it);
    SDL_SetError("%s: failure injected by a test", function);
    return true;
}

bool video_started() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// True when SDL's video runs on one of its drivers that shows nothing.
static bool on_fallback_driver() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool video_ready() {
    if (video_started())
        return true;
    // Win32 lets the screen saver run unless a window refuses it; SDL's
    // default is the opposite.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Closing the last window is a request to that window, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool display_named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // On a busy machine SDL's X11 start has been seen to fail once on a
    // display that works a moment later; with a display named, try again
    // for about a second before calling it missing.
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::string reason = SDL_GetError();
            SDL_SetError("user: no display: %s", reason.c_str());
            return false;
        }
        if (chosen || !on_fallback_driver())
            break;
        const char *driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!display_named || attempt == 10) {
            SDL_SetError("user: no display (SDL fell back to its %s driver)", driver);
            return false;
        }
        SDL_Delay(100);
    }
    apply_cursor();
    return true;
}

template <typename Record, typename Handle>
static Record *find_live(const std::vector<std::unique_ptr<Record>> &records, Handle handle,
                         uint32_t magic) {
    if (!handle)
        return nullptr;
    for (const auto &r : records)
        if (r.get() == reinterpret_cast<Record *>(handle))
            return r->magic == magic ? r.get() : nullptr;
    return nullptr;
}

w32_window *window_of(HWND hwnd) { return find_live(the().windows, hwnd, window_magic); }

w32_dc *dc_of(HDC hdc) { return find_live(the().dcs, hdc, dc_magic); }

w32_glrc *glrc_of(HGLRC hglrc) { return find_live(the().glrcs, hglrc, glrc_magic); }

w32_window *window_of_native(uint32_t sdl_window_id) {
    for (const auto &w : the().windows)
        if (w->native && SDL_GetWindowID(w->native) == sdl_window_id)
            return w.get();
    return nullptr;
}

void reset_all() {
    state &s = the();
    if (video_started())
        SDL_GL_MakeCurrent(nullptr, nullptr);
    for (auto &rc : s.glrcs)
        SDL_GL_DeleteContext(rc->context);
    s.glrcs.clear();
    s.dcs.clear();
    for (auto &w : s.windows)
        destroy_native(w.get());
    s.windows.clear();
    s.classes.clear();
    s.queue.clear();
    s.quit_posted = false;
    s.quit_code = 0;
    s.failures.clear();
    s.recording_boxes = false;
    s.answers.clear();
    s.boxes.clear();
    s.cursor_counter = 0;
    s.active = nullptr;
    s.focus = nullptr;
    s.screensaver_inhibited = false;
    s.mode_accepted = false;
    s.last_request = PIXELFORMATDESCRIPTOR{};
    if (video_started()) {
        SDL_EnableScreenSaver();
        // Drop whatever SDL still holds for the windows just destroyed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    apply_cursor();
}

}  // namespace layer

namespace win32_testing {

void fail_next(const std::string &function) { ++layer::the().failures[function]; }

void clear_failures() { layer::the().failures.clear(); }

int pending_failures() {
    int n = 0;
    for (const auto &f : layer::the().failures)
        n += f.second;
    return n;
}

void record_message_boxes(bool on) { layer::the().recording_boxes = on; }

void queue_answer(int answer) { layer::the().answers.push_back(answer); }

std::vector<message_box> message_boxes() { return layer::the().boxes; }

void clear_message_boxes() { layer::the().boxes.clear(); }

live_counts live() {
    const layer::state &s = layer::the();
    live_counts c;
    c.classes = static_cast<int>(s.classes.size());
    c.windows = static_cast<int>(s.windows.size());
    c.device_contexts = static_cast<int>(s.dcs.size());
    c.rendering_contexts = static_cast<int>(s.glrcs.size());
    return c;
}

int cursor_counter() { return layer::the().cursor_counter; }

PIXELFORMATDESCRIPTOR last_pixel_format_request() { return layer::the().last_request; }

bool screensaver_inhibited() { return layer::the().screensaver_inhibited; }

void reset() { layer::reset_all(); }

}  // namespace win32_testing
