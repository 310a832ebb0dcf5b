// events.cpp: SDL's events into the core's input calls.
//
// Provides:
//   [x] keys (by SDL key code, keys.cpp), in order and each one, with SDL's
//       scan code and its repeat flag
//   [x] motion; window-manager close, SDL_QUIT and the termination signals
//       (process.cpp) as close requests; resize / minimise / restore as
//       sizes, kept within the GL's largest viewport; focus
//   [x] the key releases SDL makes up just before it reports that a window
//       lost the keyboard focus are left out
// Not provided: mouse buttons and wheel, text input.
#include "sdl.h"

namespace {

HWND window_of_id(uint32_t id) { return core::window_of_native(SDL_GetWindowFromID(id)); }

void key_event(const SDL_KeyboardEvent &k) {
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    core::input_key(window_of_id(k.windowID), sdl::vk_from_key(k.keysym.sym),
                     k.type == SDL_KEYDOWN, k.repeat != 0, alt, k.keysym.scancode & 0xff);
}

void motion_event(const SDL_MouseMotionEvent &m) {
    WPARAM keys = 0;
    if (m.state & SDL_BUTTON_LMASK)
        keys |= MK_LBUTTON;
    if (m.state & SDL_BUTTON_RMASK)
        keys |= MK_RBUTTON;
    if (m.state & SDL_BUTTON_MMASK)
        keys |= MK_MBUTTON;
    core::input_mouse_move(window_of_id(m.windowID), m.x, m.y, keys);
}

// SDL releases every held key when a window loses the keyboard focus, just
// before it reports the loss. True for such a release: a key-up followed,
// with only key-ups between, by the focus loss of its window.
bool released_by_focus_loss(const std::vector<SDL_Event> &events, size_t i) {
    if (events[i].type != SDL_KEYUP)
        return false;
    for (size_t j = i + 1; j < events.size(); ++j) {
        const SDL_Event &e = events[j];
        if (e.type == SDL_KEYUP && e.key.windowID == events[i].key.windowID)
            continue;
        return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
               e.window.windowID == events[i].key.windowID;
    }
    return false;
}

void window_event(const SDL_WindowEvent &e) {
    w32_window *w = window_of_id(e.windowID);
    if (!w)
        return;
    SDL_Window *native = sdl::native_of(w);
    int width = 0, height = 0;
    SDL_GetWindowSize(native, &width, &height);
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            core::input_close(w);
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // Sized beyond the largest viewport (another client may resize
            // the window at will): back within it before a frame is drawn.
            int kept_w = e.data1, kept_h = e.data2;
            sdl::clamp_to_viewport(&kept_w, &kept_h);
            if (kept_w != e.data1 || kept_h != e.data2)
                SDL_SetWindowSize(native, kept_w, kept_h);
            core::input_resize(w, kept_w, kept_h);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            core::input_size(w, SIZE_MINIMIZED, 0, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            core::input_size(w, SIZE_MAXIMIZED, width, height);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            core::input_size(w, SIZE_RESTORED, width, height);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            core::input_focus(w, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            core::input_focus(w, false);
            break;
        default:
            break;
    }
}

void translate_event(const SDL_Event &event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key_event(event.key);
            break;
        case SDL_MOUSEMOTION:
            motion_event(event.motion);
            break;
        case SDL_WINDOWEVENT:
            window_event(event.window);
            break;
        case SDL_QUIT:
            core::input_quit();
            break;
        default:
            break;
    }
}

}  // namespace

void sdl::translate_events(const std::vector<SDL_Event> &events) {
    for (size_t i = 0; i < events.size(); ++i)
        if (!released_by_focus_loss(events, i))
            translate_event(events[i]);
}

// SIGTERM, SIGINT, SIGHUP or a sent SIGPIPE (process.cpp) ask every window
// to close, the way a close request from the window manager does.
void backend::pump() {
    if (!sdl::video_started())
        return;
    auto &s = sdl::the();
    if (sdl::termination_requested() && !s.termination_handled) {
        s.termination_handled = true;
        core::input_quit();
    }
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        events.push_back(event);
    sdl::translate_events(events);
}
