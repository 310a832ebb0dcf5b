// keys.cpp: the table from SDL key codes to Win32 virtual-key codes.
//
// Provides:
//   [x] letters, digits, function keys F1-F12, navigation and editing keys,
//       the keypad, modifiers (left and right alike, as VK_SHIFT, VK_CONTROL,
//       VK_MENU) and the punctuation keys of a US layout (VK_OEM_*)
// Not provided: left/right modifier codes (VK_LSHIFT...), IME and media keys.
// Keys are mapped by SDL key code (the layout's meaning), which is what
// Win32 virtual keys name.
#include "core.h"

namespace layer {

const std::vector<key_entry> &key_table() {
    static const std::vector<key_entry> table = [] {
        std::vector<key_entry> t = {
            {SDLK_BACKSPACE, vk::back},
            {SDLK_TAB, vk::tab},
            {SDLK_RETURN, vk::return_key},
            {SDLK_LSHIFT, vk::shift},
            {SDLK_RSHIFT, vk::shift},
            {SDLK_LCTRL, vk::control},
            {SDLK_RCTRL, vk::control},
            {SDLK_LALT, vk::menu},
            {SDLK_RALT, vk::menu},
            {SDLK_PAUSE, vk::pause},
            {SDLK_CAPSLOCK, vk::capital},
            {SDLK_ESCAPE, VK_ESCAPE},
            {SDLK_SPACE, vk::space},
            {SDLK_PAGEUP, vk::prior},
            {SDLK_PAGEDOWN, vk::next},
            {SDLK_END, vk::end},
            {SDLK_HOME, vk::home},
            {SDLK_LEFT, vk::left},
            {SDLK_UP, vk::up},
            {SDLK_RIGHT, vk::right},
            {SDLK_DOWN, vk::down},
            {SDLK_PRINTSCREEN, vk::snapshot},
            {SDLK_INSERT, vk::insert},
            {SDLK_DELETE, vk::delete_key},
            {SDLK_LGUI, vk::lwin},
            {SDLK_RGUI, vk::rwin},
            {SDLK_APPLICATION, vk::apps},
            {SDLK_KP_MULTIPLY, vk::multiply},
            {SDLK_KP_PLUS, vk::add},
            {SDLK_KP_MINUS, vk::subtract},
            {SDLK_KP_PERIOD, vk::decimal},
            {SDLK_KP_DIVIDE, vk::divide},
            {SDLK_KP_ENTER, vk::return_key},
            {SDLK_NUMLOCKCLEAR, vk::numlock},
            {SDLK_SCROLLLOCK, vk::scroll},
            {SDLK_SEMICOLON, vk::oem_1},
            {SDLK_EQUALS, vk::oem_plus},
            {SDLK_COMMA, vk::oem_comma},
            {SDLK_MINUS, vk::oem_minus},
            {SDLK_PERIOD, vk::oem_period},
            {SDLK_SLASH, vk::oem_2},
            {SDLK_BACKQUOTE, vk::oem_3},
            {SDLK_LEFTBRACKET, vk::oem_4},
            {SDLK_BACKSLASH, vk::oem_5},
            {SDLK_RIGHTBRACKET, vk::oem_6},
            {SDLK_QUOTE, vk::oem_7},
        };
        for (int i = 0; i < 26; ++i)
            t.push_back({SDLK_a + i, static_cast<BYTE>(vk::key_a + i)});
        for (int i = 0; i < 10; ++i)
            t.push_back({SDLK_0 + i, static_cast<BYTE>(vk::key_0 + i)});
        const SDL_Keycode keypad[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                        SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
        for (int i = 0; i < 10; ++i)
            t.push_back({keypad[i], static_cast<BYTE>(vk::numpad0 + i)});
        const SDL_Keycode function[12] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                          SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
        for (int i = 0; i < 12; ++i)
            t.push_back({function[i], static_cast<BYTE>(vk::f1 + i)});
        return t;
    }();
    return table;
}

BYTE vk_from_key(SDL_Keycode key) {
    for (const key_entry &e : key_table())
        if (e.key == key)
            return e.vk;
    return 0;
}

}  // namespace layer
