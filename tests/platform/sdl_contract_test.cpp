// The backend contract (contract.h) on the SDL2/X11 backend, on a virtual
// display: the key and the close request come as SDL events of the window.
#include <gtest/gtest.h>

#include "contract.h"
#include "layer_fixture.h"
#include "sdl.h"

namespace {

SDL_Window *native(HWND w) { return sdl::native_of(core::window_of(w)); }

using sdl_backend = layer_test;

TEST_F(sdl_backend, keeps_the_contract) {
    contract::hooks hooks;
    hooks.escape = [](HWND w, bool down, bool repeat) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(native(w));
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    };
    hooks.close = [](HWND w) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(native(w));
        SDL_PushEvent(&e);
    };
    for (const std::string &failure : contract::run(hooks))
        ADD_FAILURE() << failure << " (" << SDL_GetError() << ")";
    EXPECT_TRUE(nothing_alive());
}

}  // namespace
