// video.cpp: the SDL backend's start, its state, and the small services the
// core asks of it (time, pointer, cursor, screen saver, failure reasons).
//
// Provides:
//   [x] SDL video start-up on the display the environment names (X11 when
//       DISPLAY is set, Wayland when only WAYLAND_DISPLAY is), or on the
//       driver the user chose
//   [x] the error re-wrap of a failure SDL reported
//   [x] GetTickCount's clock: CLOCK_BOOTTIME, which counts suspended time as
//       Win32 does
//   [x] the reset of the native side (test reset)
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sdl.h"

namespace sdl {

backend_state &the() {
    static backend_state s;
    return s;
}

SDL_Window *native_of(const w32_window *w) { return static_cast<SDL_Window *>(w->native); }

int set_error_with_reason(const char *what) {
    // SDL_GetError's buffer is overwritten by the next error: copy it first.
    // A reason the layer set itself already names the layer ("user: "),
    // which `what` names once.
    std::string reason = SDL_GetError();
    const std::string layer_prefix = "user: ";
    if (reason.compare(0, layer_prefix.size(), layer_prefix) == 0)
        reason.erase(0, layer_prefix.size());
    return core::fail("%s: %s", what, reason.c_str());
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
    backend::show_cursor(core::cursor_shown());
    return true;
}

}  // namespace sdl

bool backend::start() { return sdl::video_ready(); }

bool backend::started() { return sdl::video_started(); }

// X11 places windows at 16-bit coordinates.
int backend::coordinate_limit() { return 32767; }

bool backend::desktop_size(int *width, int *height) {
    SDL_Rect desktop{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &desktop) != 0)
        return false;
    *width = desktop.w;
    *height = desktop.h;
    return true;
}

int backend::window_limit() { return 0; }

POINT backend::cursor_position() {
    int x = 0, y = 0;
    if (sdl::video_started())
        SDL_GetGlobalMouseState(&x, &y);
    return POINT{x, y};
}

DWORD backend::now_ms() {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0)
        clock_gettime(CLOCK_MONOTONIC, &t);
    const uint64_t ms = static_cast<uint64_t>(t.tv_sec) * 1000u + t.tv_nsec / 1000000;
    return static_cast<DWORD>(ms);
}

void backend::show_cursor(bool visible) {
    if (sdl::video_started())
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void backend::allow_screensaver(bool allowed) {
    if (!sdl::video_started())
        return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void backend::note_error(const char *reason) { SDL_SetError("%s", reason); }

void backend::reset() {
    auto &s = sdl::the();
    s.mode = -1;
    s.termination_handled = false;
    s.prepared_format.clear();
    if (sdl::video_started()) {
        // Drop whatever SDL still holds for the windows just destroyed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}
