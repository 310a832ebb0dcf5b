// backend.h: what each backend of the layer defines, and the core calls. A
// backend makes the native side of things (windows, GL contexts, boxes,
// display modes, the time) and pumps its native events into the core's input
// calls (core.h); the Win32 rules stay in the core. One backend is linked
// into each build: platform/sdl/ natively, platform/browser/ in the page,
// and the tests' recording backend for the core's own tests.
//
// Every call that can fail sets the reason with core::fail and returns
// false (or null).
#ifndef SHAPESDEMO_PLATFORM_CORE_BACKEND_H
#define SHAPESDEMO_PLATFORM_CORE_BACKEND_H

#include <vector>

#include <windows.h>

#include "core.h"

namespace backend {

// The display: made ready on first use (idempotent); `started` tells whether
// it was, without starting it.
bool start();
bool started();
// The size of the desktop, false when it is not known.
bool desktop_size(int *width, int *height);
// At most this many windows at once (0: no limit).
int window_limit();
// The largest coordinate the native side places a window at, and its size
// when the desktop's is not known; the core keeps every window within it.
int coordinate_limit();

// The native window of `w` (w->native), hidden, made with pixel format
// `format` (1-based; 0 for a plain window without OpenGL). Destroying
// releases a context current on it.
bool create_window(w32_window *w, int format);
void destroy_window(w32_window *w);
void show_window(w32_window *w, bool show);
void raise_window(w32_window *w);

// The pixel formats the backend can name, and whether the display offers
// format `index`; `refused` is set when the display failed the question
// (then the choice stops there). Asking may make `w`'s native window.
const std::vector<core::pixel_format> &pixel_formats();
bool format_offered(int index, w32_window *w, bool *refused);
// Gives `w`'s native side pixel format `format` (made or made again).
bool set_pixel_format(w32_window *w, int format);

// GL contexts on `w`'s native window; making one leaves the current one as
// it was. make_current with a null window releases the current context.
void *create_context(w32_window *w);
bool make_current(w32_window *w, void *context);
void delete_context(void *context);
// Presents `w`'s back buffer.
bool swap(w32_window *w);

// Feeds pending native events into the core's input calls; never waits.
void pump();
// Where the pointer is on the screen.
POINT cursor_position();
// Milliseconds since the system (or the page) started, wrapping at 32 bits.
DWORD now_ms();

// The pointer shown or hidden over the program's windows.
void show_cursor(bool visible);
// The screen saver and display power-down allowed or kept off.
void allow_screensaver(bool allowed);

// A modal box; IDOK, IDYES or IDNO, or 0 when none can be shown (the core
// then writes it to standard error).
int message_box(HWND owner, const char *text, const char *caption, UINT flags);

// The display's modes, and the one the next full-screen popup takes
// (index into display_modes; -1: back to the desktop).
std::vector<core::mode_info> display_modes();
void use_mode(int index);

// The reason of a failure, also kept where the backend's callers look.
void note_error(const char *reason);
// Gives up the native side of everything (test reset); the core then
// forgets its records.
void reset();

}  // namespace backend

#endif  // SHAPESDEMO_PLATFORM_CORE_BACKEND_H
