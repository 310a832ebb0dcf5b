// Full-screen modes on a virtual display with one mode, the screen size: run
// with the modes it must accept and refuse, e.g.
//   with-xvfb --screen 800x600x24 -- platform_fullscreen_tests accept=800x600x24
//                                                          refuse=1024x768x16
#include <cstdio>

#include "display_fixture.h"

namespace display_tests {
namespace {

// Filled by main before the tests run. Each list has its own test, which fails at once when its
// list is empty, so a run without arguments cannot pass by checking nothing.
std::vector<DEVMODEA> accepted, refused;

// True when all three numbers were read: 800x600x24 gives width 800, height 600 and 24 bits, while
// 800x600 converts two and is refused.
bool parse_mode(const char *text, DEVMODEA *mode) {
    *mode = DEVMODEA{};
    mode->dmSize = sizeof *mode;
    // Names the members that carry a request; width, height and depth are filled in just below.
    mode->dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    return std::sscanf(text, "%ux%ux%u", &mode->dmPelsWidth, &mode->dmPelsHeight,
                       &mode->dmBitsPerPel) == 3;
}

using full_screen = display_test;

TEST_F(full_screen, refuses_a_mode_the_display_does_not_have) {
    ASSERT_FALSE(refused.empty()) << "no refuse=WxHxB argument given";
    for (DEVMODEA m : refused) {
        EXPECT_EQ(ChangeDisplaySettingsA(&m, CDS_FULLSCREEN), DISP_CHANGE_BADMODE)
            << m.dmPelsWidth << "x" << m.dmPelsHeight << "x" << m.dmBitsPerPel;
        // Read straight after the refused call, before another SDL call can replace the error
        // text.
        EXPECT_STREQ(SDL_GetError(),
                     ("display: the display has no " + std::to_string(m.dmPelsWidth) + "x" +
                      std::to_string(m.dmPelsHeight) + " mode of " +
                      std::to_string(m.dmBitsPerPel) + " bits")
                         .c_str());
    }
    // A refused mode leaves the next popup an ordinary window.
    gl_window gl;
    ASSERT_EQ(gl.open("popup", 320, 200, WS_POPUP), "") << SDL_GetError();
    EXPECT_FALSE(SDL_GetWindowFlags(gl.native()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(gl.close(), "");
}

// The accepted mode makes the next popup window full screen in that mode.
TEST_F(full_screen, accepts_the_display_mode_and_fills_the_screen) {
    ASSERT_FALSE(accepted.empty()) << "no accept=WxHxB argument given";
    for (DEVMODEA m : accepted) {
        // Must come before the popup is opened, since the mode takes effect on the next popup.
        ASSERT_EQ(ChangeDisplaySettingsA(&m, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL)
            << SDL_GetError();
        gl_window gl;
        ASSERT_EQ(gl.open("popup", m.dmPelsWidth, m.dmPelsHeight, WS_POPUP), "") << SDL_GetError();
        EXPECT_TRUE(SDL_GetWindowFlags(gl.native()) & SDL_WINDOW_FULLSCREEN);
        int w = 0, h = 0;
        SDL_GetWindowSize(gl.native(), &w, &h);
        EXPECT_EQ(w, static_cast<int>(m.dmPelsWidth));
        EXPECT_EQ(h, static_cast<int>(m.dmPelsHeight));
        // A null mode ends full screen while the window is still open, so the same window must
        // lose the flag.
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
        EXPECT_FALSE(SDL_GetWindowFlags(gl.native()) & SDL_WINDOW_FULLSCREEN);
        EXPECT_EQ(gl.close(), "");
    }
}

}  // namespace
}  // namespace display_tests

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        DEVMODEA m;
        const std::string arg = argv[i];
        const bool accept = arg.rfind("accept=", 0) == 0;
        // Both prefixes are seven characters long, so argv[i] + 7 is where the mode text starts.
        // Arguments with another prefix, or a mode that does not parse, are skipped.
        if ((accept || arg.rfind("refuse=", 0) == 0) && display_tests::parse_mode(argv[i] + 7, &m))
            (accept ? display_tests::accepted : display_tests::refused).push_back(m);
    }
    return RUN_ALL_TESTS();
}
