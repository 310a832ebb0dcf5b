// messagebox.cpp: MessageBoxA on SDL's message box.
//
// Provides:
//   [x] caption, text, the error / warning / information icon, OK or Yes/No
//       buttons; Return picks the first button, Escape or closing the box
//       answers No (Yes/No) or OK
//   [x] no box where none can be shown (no display, a display that does not
//       answer, the program asked to end): the core then writes it to
//       standard error
//   [x] a box that is up when the program is asked to end closes at once
//   [x] black and white on screens of 8 bits or less
// Not provided: other button sets (OK/Cancel, Retry...), MB_DEFBUTTONn, modal
// flags, help. The owner window only places the box.
#include <cstdlib>

#include "sdl.h"

namespace {

constexpr UINT button_mask = 0x0000000F;
constexpr UINT icon_mask = 0x000000F0;

Uint32 sdl_icon(UINT flags) {
    switch (flags & icon_mask) {
        case MB_ICONERROR:
            return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING:
            return SDL_MESSAGEBOX_WARNING;
        case MB_ICONINFORMATION:
            return SDL_MESSAGEBOX_INFORMATION;
        default:
            return 0;
    }
}

// Whether a real box can come up: not once the program was asked to end, and
// only on a display that answers.
bool can_show() {
    if (sdl::termination_requested())
        return false;
    if (sdl::video_started())
        return true;
    const char *x_display = std::getenv("DISPLAY");
    if (x_display && *x_display)
        return sdl::x_display_answers() == 1;
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland;
}

// SDL's X11 box takes the colours' red, green and blue bytes as the pixel
// value itself, right only on a true-colour screen: on a screen of 8 bits or
// less only the last byte is left, an index into the screen's colour map, and
// its default colours drew the OK label black on black. There the box uses
// entries 0 and 1, which the X server's default colour map holds as black and
// white.
const SDL_MessageBoxColorScheme *scheme_for_the_screen() {
    static const SDL_MessageBoxColorScheme black_and_white = {{
        {0, 0, 1},  // background: white
        {0, 0, 0},  // text: black
        {0, 0, 0},  // button border: black
        {0, 0, 1},  // button background: white
        {0, 0, 0},  // button selected: black
    }};
    SDL_DisplayMode mode{};
    if (!sdl::video_started() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return nullptr;
    return SDL_BITSPERPIXEL(mode.format) <= 8 ? &black_and_white : nullptr;
}

}  // namespace

// Shows a modal box (SDL_ShowMessageBox, which blocks until answered) and
// returns IDOK, IDYES or IDNO; 0 when no box can be shown.
int backend::message_box(HWND owner, const char *text, const char *caption, UINT flags) {
    const bool yes_no = (flags & button_mask) == MB_YESNO;
    // SDL lays buttons out from the last to the first.
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
         "OK"}};
    const SDL_MessageBoxButtonData yes_no_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"}};
    SDL_MessageBoxData box{};
    box.flags = sdl_icon(flags);
    w32_window *w = core::window_of(owner);
    box.window = w ? static_cast<SDL_Window *>(w->native) : nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = yes_no ? 2 : 1;
    box.buttons = yes_no ? yes_no_buttons : ok;
    box.colorScheme = scheme_for_the_screen();
    if (!can_show())
        return 0;
    int button = -1;
    sdl::set_box_up(true);
    if (sdl::termination_requested()) {
        sdl::set_box_up(false);
        return 0;
    }
    const int shown = SDL_ShowMessageBox(&box, &button);
    sdl::set_box_up(false);
    if (shown != 0)
        return 0;
    return button < 0 ? core::default_answer(flags) : button;
}
