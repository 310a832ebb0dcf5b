// Tests that read or drive the screen itself: the presented frame read back
// from the X window, and real key presses and pointer motion from the X
// server (XTEST), as a user makes them. They run on a virtual display of
// their own, so that no other test's window covers theirs or takes the input.
#include "display_fixture.h"
#include "pixel_probe.h"

namespace display_tests {
namespace {

using contexts = display_test;

// The frame drawn into the back buffer reaches the X window on SwapBuffers.
TEST_F(contexts, swap_presents_the_back_buffer) {
    gl_window gl;
    ASSERT_EQ(gl.open("platform swap", 64, 48), "") << SDL_GetError();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        // The pixel 10, 10 from the bottom-left corner.
        const pixel_probe::frame back(64, 48);
        EXPECT_TRUE(back.all(pixel_probe::pixel(10, 48 - 1 - 10),
                             {"red at 255", [](const pixel_probe::rgb &p) { return p.r == 255; }}));
    }
    ASSERT_TRUE(SwapBuffers(gl.hdc));
    glFinish();
    const std::string pixel =
        run_command("import -window " + std::to_string(x_window_of(gl.native())) +
                    " -crop 1x1+20+20 -depth 8 txt:- 2>&1");
    EXPECT_NE(pixel.find("#FF0000"), std::string::npos) << pixel;
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_FALSE(SwapBuffers(gl.hdc));
    EXPECT_EQ(gl.close(), "");
}

using events = display_test;

TEST_F(events, real_x_input_arrives) {
    gl_window gl;
    ASSERT_EQ(gl.open("platform input", 200, 150), "") << SDL_GetError();
    int x = 0, y = 0;
    SDL_GetWindowPosition(gl.native(), &x, &y);
    run_command("xdotool mousemove " + std::to_string(x + 50) + " " + std::to_string(y + 40) +
                " sleep 0.1 key Escape a");
    bool esc_down = false, esc_up = false, a_down = false, moved = false;
    MSG m{};
    pump_until([&] {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            esc_down |= m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
            esc_up |= m.message == WM_KEYUP && m.wParam == VK_ESCAPE;
            a_down |= m.message == WM_KEYDOWN && m.wParam == 'A';
            moved |= m.message == WM_MOUSEMOVE && LOWORD(m.lParam) == 50 && HIWORD(m.lParam) == 40;
        }
        return esc_down && esc_up && a_down && moved;
    });
    EXPECT_TRUE(esc_down);
    EXPECT_TRUE(esc_up);
    EXPECT_TRUE(a_down);
    EXPECT_TRUE(moved);
    EXPECT_EQ(gl.close(), "");
}

}  // namespace
}  // namespace display_tests
