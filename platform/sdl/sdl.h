// sdl.h: what the SDL2 and X11 backend's files share, besides the core
// (core.h) and the backend interface they define (backend.h).
//
// Provides:
//   [x] SDL video start-up with the "no display" rule
//   [x] the backend's own state: what it learnt of the display, the creation
//       calls under way
//   [x] the SDL key to virtual-key table, the offered pixel formats and
//       their GL attributes
//   [x] the process (process.cpp): signals, the X display check, X errors
#ifndef SHAPESDEMO_PLATFORM_SDL_SDL_H
#define SHAPESDEMO_PLATFORM_SDL_SDL_H

#include <map>
#include <vector>

#include <windows.h>
#include <SDL.h>

#include "backend.h"
#include "core.h"

namespace sdl {

// What the backend learns of the display and its renderer, once: a reset
// keeps it, as the display outlives what the program made.
struct backend_state {
    std::vector<int> format_offered;  // per format: -1 unknown, 0 no, 1 yes
    int gl_max_width = 0;             // GL_MAX_VIEWPORT_DIMS, once a context was current
    int gl_max_height = 0;
    int creating = 0;                    // creation calls under way (creation_call)
    bool termination_handled = false;    // the signal's close request was made
    std::vector<SDL_DisplayMode> modes;  // display 0's, as display_modes found them
    int mode = -1;                       // the one the next full-screen popup takes
    // The format each native window was made with (the probe of
    // ChoosePixelFormat makes the window's own), 0 for a plain window.
    std::map<const void *, int> prepared_format;
};
backend_state &the();

SDL_Window *native_of(const w32_window *w);

// Starts SDL video once, on the display the environment names, or on the
// driver named by SDL_VIDEODRIVER. Fails when neither DISPLAY nor
// WAYLAND_DISPLAY is set, and when the X display does not open within the
// bound of x_display_answers.
bool video_ready();
bool video_started();

// Sets the reason to "`what`: " followed by the error SDL had (the reason of
// the failure being reported). Returns -1.
int set_error_with_reason(const char *what);

// Translates SDL's pending events in order into the core's input calls,
// leaving out the key releases SDL makes up when a window loses the keyboard
// focus.
void translate_events(const std::vector<SDL_Event> &events);

// Virtual-key code of an SDL key code, 0 when the key has none.
struct key_entry {
    SDL_Keycode key;
    BYTE vk;
};
const std::vector<key_entry> &key_table();
BYTE vk_from_key(SDL_Keycode key);

void set_gl_attributes(const core::pixel_format &format);

// Reads the largest viewport of the current context (GL_MAX_VIEWPORT_DIMS)
// and keeps `w`'s native window within it, as a real window's size is
// bounded; a larger drawable is more than the renderer can take.
void keep_within_viewport(w32_window *w);
// The size within those bounds (unchanged before a context was current).
void clamp_to_viewport(int *width, int *height);

// The process as a whole (process.cpp). start_process opens /dev/null on
// closed standard descriptors and installs the handlers of SIGTERM, SIGINT
// and SIGHUP; termination_requested is the signal received, 0 for none.
void start_process();
int termination_requested();
// While a real message box is up, a termination signal closes it.
void set_box_up(bool up);
// 1 when the X display named by DISPLAY opened within the bound, 0 when
// DISPLAY is unset, refused or does not answer (SDL_GetError says which).
// Asked once; the answer is kept.
int x_display_answers();
// Installs the layer's X error handlers (again over any handler set since).
void watch_x_errors();
// A creation call (pixel format, context): X protocol errors met while one
// is alive are kept instead of ending the program; refused() makes the
// call fail with them after waiting for every reply of `window`'s display.
class creation_call {
public:
    creation_call();
    ~creation_call();
    creation_call(const creation_call &) = delete;
    creation_call &operator=(const creation_call &) = delete;
    bool refused(const char *area, SDL_Window *window) const;
};

}  // namespace sdl

#endif  // SHAPESDEMO_PLATFORM_SDL_SDL_H
