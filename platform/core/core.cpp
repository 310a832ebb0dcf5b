// layer.cpp: the layer's state, handle checks, SDL video start-up, the
// layer's side of the test seam (armed failures, reset).
//
// Provides:
//   [x] one state struct for the whole layer
//   [x] handle checks (live record of the right kind, magic number)
//   [x] SDL video start-up on the display the environment names (X11 when
//       DISPLAY is set, Wayland when only WAYLAND_DISPLAY is), or on the
//       driver the user chose
//   [x] the error re-wrap of a failure SDL reported
//   [x] consuming an armed failure, live counts, giving up everything alive
//       (reset)
// Not provided: thread safety (the layer serves the one thread of the program).
#include "core.h"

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

int set_error_with_reason(const char *what) {
    // SDL_SetError may format into the buffer SDL_GetError returns.
    const std::string reason = SDL_GetError();
    return SDL_SetError("%s: %s", what, reason.c_str());
}

bool video_started() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Which SDL video driver serves the display the environment names, "" when
// the user chose one through SDL_VIDEODRIVER. Fails, with the reason set,
// when none is named or the X display does not answer, so that SDL is not
// started on it: its X11 start would wait for ever on a server that never
// answers, and its other drivers only print their own complaints.
static bool pick_driver(std::string *driver) {
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    const char *x_display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (chosen && *chosen && std::strcmp(chosen, "x11") != 0)
        return true;
    if (x_display && *x_display) {
        if (!x_display_answers())
            return false;
        *driver = "x11";
        return true;
    }
    if (wayland && *wayland && !chosen) {
        *driver = "wayland";
        return true;
    }
    return SDL_SetError("DISPLAY and WAYLAND_DISPLAY are unset"), false;
}

bool video_ready() {
    if (video_started())
        return true;
    start_process();
    // The layer handles the termination signals itself (process.cpp).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Win32 lets the screen saver run unless a window refuses it; SDL's
    // default is the opposite.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Closing the last window is a request to that window, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    std::string driver;
    if (!pick_driver(&driver))
        return set_error_with_reason("user: no display"), false;
    if (!driver.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (driver == "x11")
        watch_x_errors();  // SDL's start may already meet a lost display
    // On a busy machine SDL's X11 start has been seen to fail once on a
    // display that works a moment later; the display answered, so try again
    // for about a second before calling it missing.
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            break;
        if (driver != "x11" || attempt == 10 || termination_requested())
            return set_error_with_reason("user: no display"), false;
        SDL_Delay(100);
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        watch_x_errors();  // again, over any handler SDL set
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

w32_window *window_of_dc(HDC hdc) {
    w32_dc *dc = dc_of(hdc);
    return dc ? window_of(dc->window) : nullptr;
}

w32_window *window_of_native(uint32_t sdl_window_id) {
    for (const auto &w : the().windows)
        if (w->native && SDL_GetWindowID(w->native) == sdl_window_id)
            return w.get();
    return nullptr;
}

win32_testing::live_counts live() {
    const state &s = the();
    win32_testing::live_counts c;
    c.classes = static_cast<int>(s.classes.size());
    c.windows = static_cast<int>(s.windows.size());
    c.device_contexts = static_cast<int>(s.dcs.size());
    c.rendering_contexts = static_cast<int>(s.glrcs.size());
    return c;
}

void reset_all() {
    state &s = the();
    if (video_started())
        SDL_GL_MakeCurrent(nullptr, nullptr);
    for (auto &rc : s.glrcs)
        SDL_GL_DeleteContext(rc->context);
    for (auto &w : s.windows)
        destroy_native(w.get());
    // Every field back to its start, but for what belongs to the display
    // rather than to the program, and the count of creation calls under way,
    // which only their own ends may lower.
    state fresh{};
    fresh.display = std::move(s.display);
    fresh.creating = s.creating;
    s = std::move(fresh);
    if (video_started()) {
        SDL_EnableScreenSaver();
        // Drop whatever SDL still holds for the windows just destroyed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    apply_cursor();
}

}  // namespace layer
