// keys.cpp: the table from SDL key codes to Win32 virtual-key codes.
//
// Provides:
//   [x] letters, digits, function keys F1-F12, navigation and editing keys,
//       the keypad, modifiers (left and right alike, as VK_SHIFT, VK_CONTROL,
//       VK_MENU) and the punctuation keys of a US layout (VK_OEM_*)
// Not provided: left/right modifier codes (VK_LSHIFT...), IME and media keys.
// Keys are mapped by SDL key code (the layout's meaning), which is what
// Win32 virtual keys name.
#include "layer.h"

namespace layer {

const std::vector<key_entry> &key_table() {
    static const std::vector<key_entry> table = [] {
        std::vector<key_entry> t = {
            {SDLK_BACKSPACE, 0x08},    {SDLK_TAB, 0x09},        {SDLK_RETURN, 0x0D},
            {SDLK_LSHIFT, 0x10},       {SDLK_RSHIFT, 0x10},     {SDLK_LCTRL, 0x11},
            {SDLK_RCTRL, 0x11},        {SDLK_LALT, 0x12},       {SDLK_RALT, 0x12},
            {SDLK_PAUSE, 0x13},        {SDLK_CAPSLOCK, 0x14},   {SDLK_ESCAPE, VK_ESCAPE},
            {SDLK_SPACE, 0x20},        {SDLK_PAGEUP, 0x21},     {SDLK_PAGEDOWN, 0x22},
            {SDLK_END, 0x23},          {SDLK_HOME, 0x24},       {SDLK_LEFT, 0x25},
            {SDLK_UP, 0x26},           {SDLK_RIGHT, 0x27},      {SDLK_DOWN, 0x28},
            {SDLK_PRINTSCREEN, 0x2C},  {SDLK_INSERT, 0x2D},     {SDLK_DELETE, 0x2E},
            {SDLK_LGUI, 0x5B},         {SDLK_RGUI, 0x5C},       {SDLK_APPLICATION, 0x5D},
            {SDLK_KP_MULTIPLY, 0x6A},  {SDLK_KP_PLUS, 0x6B},    {SDLK_KP_MINUS, 0x6D},
            {SDLK_KP_PERIOD, 0x6E},    {SDLK_KP_DIVIDE, 0x6F},  {SDLK_KP_ENTER, 0x0D},
            {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91}, {SDLK_SEMICOLON, 0xBA},
            {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},      {SDLK_MINUS, 0xBD},
            {SDLK_PERIOD, 0xBE},       {SDLK_SLASH, 0xBF},      {SDLK_BACKQUOTE, 0xC0},
            {SDLK_LEFTBRACKET, 0xDB},  {SDLK_BACKSLASH, 0xDC},  {SDLK_RIGHTBRACKET, 0xDD},
            {SDLK_QUOTE, 0xDE},
        };
        for (int i = 0; i < 26; ++i)
            t.push_back({SDLK_a + i, static_cast<BYTE>('A' + i)});
        for (int i = 0; i < 10; ++i)
            t.push_back({SDLK_0 + i, static_cast<BYTE>('0' + i)});
        const SDL_Keycode keypad[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                        SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
        for (int i = 0; i < 10; ++i)
            t.push_back({keypad[i], static_cast<BYTE>(0x60 + i)});
        const SDL_Keycode function[12] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                          SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
        for (int i = 0; i < 12; ++i)
            t.push_back({function[i], static_cast<BYTE>(0x70 + i)});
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
