// keys.cpp: the table from SDL key codes to Win32 virtual-key codes.
//
// Provides:
//   [x] letters, digits, function keys F1-F12, navigation and editing keys,
//       the keypad, modifiers (left and right alike, as VK_SHIFT, VK_CONTROL,
//       VK_MENU) and the punctuation keys of a US layout (VK_OEM_*)
// Not provided: left/right modifier codes (VK_LSHIFT...), IME and media keys.
// Keys are mapped by SDL key code (the layout's meaning), which is what
// Win32 virtual keys name.
#include "sdl.h"

namespace sdl {

const std::vector<key_entry> &key_table() {
    static const std::vector<key_entry> table = [] {
        std::vector<key_entry> t = {
            {SDLK_BACKSPACE, VK_BACK},
            {SDLK_TAB, VK_TAB},
            {SDLK_RETURN, VK_RETURN},
            {SDLK_LSHIFT, VK_SHIFT},
            {SDLK_RSHIFT, VK_SHIFT},
            {SDLK_LCTRL, VK_CONTROL},
            {SDLK_RCTRL, VK_CONTROL},
            {SDLK_LALT, VK_MENU},
            {SDLK_RALT, VK_MENU},
            {SDLK_PAUSE, VK_PAUSE},
            {SDLK_CAPSLOCK, VK_CAPITAL},
            {SDLK_ESCAPE, VK_ESCAPE},
            {SDLK_SPACE, VK_SPACE},
            {SDLK_PAGEUP, VK_PRIOR},
            {SDLK_PAGEDOWN, VK_NEXT},
            {SDLK_END, VK_END},
            {SDLK_HOME, VK_HOME},
            {SDLK_LEFT, VK_LEFT},
            {SDLK_UP, VK_UP},
            {SDLK_RIGHT, VK_RIGHT},
            {SDLK_DOWN, VK_DOWN},
            {SDLK_PRINTSCREEN, VK_SNAPSHOT},
            {SDLK_INSERT, VK_INSERT},
            {SDLK_DELETE, VK_DELETE},
            {SDLK_LGUI, VK_LWIN},
            {SDLK_RGUI, VK_RWIN},
            {SDLK_APPLICATION, VK_APPS},
            {SDLK_KP_MULTIPLY, VK_MULTIPLY},
            {SDLK_KP_PLUS, VK_ADD},
            {SDLK_KP_MINUS, VK_SUBTRACT},
            {SDLK_KP_PERIOD, VK_DECIMAL},
            {SDLK_KP_DIVIDE, VK_DIVIDE},
            {SDLK_KP_ENTER, VK_RETURN},
            {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
            {SDLK_SCROLLLOCK, VK_SCROLL},
            {SDLK_SEMICOLON, VK_OEM_1},
            {SDLK_EQUALS, VK_OEM_PLUS},
            {SDLK_COMMA, VK_OEM_COMMA},
            {SDLK_MINUS, VK_OEM_MINUS},
            {SDLK_PERIOD, VK_OEM_PERIOD},
            {SDLK_SLASH, VK_OEM_2},
            {SDLK_BACKQUOTE, VK_OEM_3},
            {SDLK_LEFTBRACKET, VK_OEM_4},
            {SDLK_BACKSLASH, VK_OEM_5},
            {SDLK_RIGHTBRACKET, VK_OEM_6},
            {SDLK_QUOTE, VK_OEM_7},
        };
        for (int i = 0; i < 26; ++i)
            t.push_back({SDLK_a + i, static_cast<BYTE>('A' + i)});
        for (int i = 0; i < 10; ++i)
            t.push_back({SDLK_0 + i, static_cast<BYTE>('0' + i)});
        const SDL_Keycode keypad[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                        SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
        for (int i = 0; i < 10; ++i)
            t.push_back({keypad[i], static_cast<BYTE>(VK_NUMPAD0 + i)});
        const SDL_Keycode function[12] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                          SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
        for (int i = 0; i < 12; ++i)
            t.push_back({function[i], static_cast<BYTE>(VK_F1 + i)});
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

}  // namespace sdl
