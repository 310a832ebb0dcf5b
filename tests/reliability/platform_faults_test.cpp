// Platform faults that the failure tables do not list, driven in-process
// through the layer's test seam: each creation step failing while a full
// screen mode is switched on, a step failing twice in a row, the message box
// itself failing, the calls whose failure the program ignores (they must
// leave a working window), and failed message retrieval and swaps in the
// frame loop. After each fault a second creation in the same process must
// succeed and, once released, leave no class, window or context alive.
#include <climits>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "copengl.h"
#include "layer_fixture.h"
#include "title.h"

namespace {

char title[] = SHAPESDEMO_TITLE;

class platform_faults : public layer_test {
protected:
    // Opens and releases a window as the program does; true if both went
    // without a box and left nothing alive.
    ::testing::AssertionResult second_creation_works(COpenGL &gl) {
        win32_testing::clear_failures();
        win32_testing::clear_message_boxes();
        if (!gl.CreateGLWindow(title, 800, 600, 16, false)) {
            auto failure = ::testing::AssertionFailure() << "the second creation failed:";
            for (const auto &box : win32_testing::message_boxes())
                failure << " \"" << box.text << "\"";
            return failure;
        }
        if (glGetString(GL_RENDERER) == nullptr)
            return ::testing::AssertionFailure() << "no current context after the second creation";
        gl.KillGLWindow();
        if (!win32_testing::message_boxes().empty())
            return ::testing::AssertionFailure()
                   << "box after the second creation: " << win32_testing::message_boxes()[0].text;
        if (!nothing_alive())
            return ::testing::AssertionFailure() << "something alive after the second release";
        return ::testing::AssertionSuccess();
    }
};

// The test display's own mode: a full screen of it is accepted, so the
// creation below goes past the display mode change before its step fails.
constexpr int screen_width = 1024, screen_height = 768, screen_bits = 24;

class full_screen_step_fails : public platform_faults,
                               public ::testing::WithParamInterface<const char *> {};

TEST_P(full_screen_step_fails, restores_the_cursor_and_a_second_creation_works) {
    COpenGL gl(GetModuleHandleA(NULL));
    const int cursor_before = win32_testing::cursor_counter();
    win32_testing::fail_next(GetParam());
    EXPECT_FALSE(gl.CreateGLWindow(title, screen_width, screen_height, screen_bits, true));
    EXPECT_EQ(win32_testing::pending_failures(), 0) << GetParam() << " was never called";
    ASSERT_EQ(win32_testing::message_boxes().size(), 1u);
    EXPECT_EQ(win32_testing::message_boxes()[0].caption, "ERROR");
    EXPECT_TRUE(nothing_alive());
    // Release in full-screen mode shows the cursor that creation hid.
    if (std::string(GetParam()) != "RegisterClassA") {
        EXPECT_EQ(win32_testing::cursor_counter(), cursor_before);
    }
    EXPECT_TRUE(second_creation_works(gl));
}

INSTANTIATE_TEST_SUITE_P(every_step, full_screen_step_fails,
                         ::testing::Values("RegisterClassA", "CreateWindowExA", "GetDC",
                                           "ChoosePixelFormat", "SetPixelFormat",
                                           "wglCreateContext", "wglMakeCurrent"),
                         [](const auto &info) { return std::string(info.param); });

// The same step failing on two attempts in a row, then a third that works:
// a failed attempt leaves nothing that spoils the next one.
TEST_F(platform_faults, a_step_failing_twice_then_creation_works) {
    for (const char *step : {"CreateWindowExA", "wglCreateContext", "SetPixelFormat"}) {
        COpenGL gl(GetModuleHandleA(NULL));
        win32_testing::fail_next(step);
        win32_testing::fail_next(step);
        EXPECT_FALSE(gl.CreateGLWindow(title, 800, 600, 16, false)) << step;
        EXPECT_FALSE(gl.CreateGLWindow(title, 800, 600, 16, false)) << step;
        EXPECT_EQ(win32_testing::pending_failures(), 0) << step;
        EXPECT_EQ(win32_testing::message_boxes().size(), 2u) << step;
        EXPECT_TRUE(nothing_alive()) << step;
        EXPECT_TRUE(second_creation_works(gl)) << step;
    }
}

// The box that would report a failure fails itself (returns 0): the full
// screen question then counts as No, and creation still ends cleanly.
TEST_F(platform_faults, failing_message_box_ends_creation_cleanly) {
    COpenGL gl(GetModuleHandleA(NULL));
    win32_testing::fail_next("ChangeDisplaySettingsA");
    win32_testing::fail_next("MessageBoxA");
    EXPECT_FALSE(gl.CreateGLWindow(title, 800, 600, 16, true));
    EXPECT_EQ(win32_testing::pending_failures(), 0);
    // The question failed unseen; the closing box is recorded.
    ASSERT_EQ(win32_testing::message_boxes().size(), 1u);
    EXPECT_EQ(win32_testing::message_boxes()[0].text, "Program Will Now Close.");
    EXPECT_TRUE(nothing_alive());
    EXPECT_TRUE(second_creation_works(gl));

    win32_testing::fail_next("CreateWindowExA");
    win32_testing::fail_next("MessageBoxA");
    EXPECT_FALSE(gl.CreateGLWindow(title, 800, 600, 16, false));
    EXPECT_EQ(win32_testing::pending_failures(), 0);
    EXPECT_TRUE(nothing_alive());
    EXPECT_TRUE(second_creation_works(gl));
}

// Calls whose result the program does not test: their failure must still
// leave a window with a current context that releases cleanly.
class ignored_call_fails : public platform_faults,
                           public ::testing::WithParamInterface<const char *> {};

TEST_P(ignored_call_fails, window_still_works_and_releases) {
    COpenGL gl(GetModuleHandleA(NULL));
    win32_testing::fail_next(GetParam());
    ASSERT_TRUE(gl.CreateGLWindow(title, 800, 600, 16, false));
    EXPECT_EQ(win32_testing::pending_failures(), 0) << GetParam() << " was never called";
    EXPECT_NE(glGetString(GL_RENDERER), nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(SwapBuffers(gl.GethDC()));
    gl.KillGLWindow();
    EXPECT_TRUE(win32_testing::message_boxes().empty());
    EXPECT_TRUE(nothing_alive());
    EXPECT_TRUE(second_creation_works(gl));
}

INSTANTIATE_TEST_SUITE_P(unchecked, ignored_call_fails,
                         ::testing::Values("GetModuleHandleA", "AdjustWindowRectEx", "ShowWindow",
                                           "SetForegroundWindow", "SetFocus"),
                         [](const auto &info) { return std::string(info.param); });

// The frame loop of the program itself: a failed PeekMessageA (no message)
// and a failed SwapBuffers are ignored, the loop goes on to the quit
// message posted before it started, and WinMain returns its code with
// everything released.
TEST_F(platform_faults, frame_loop_survives_failed_peek_and_swap) {
    // The quit message is retrieved on the first turn that peeks
    // successfully, so two failed peeks give three frames, and the one
    // frame after a good peek has one swap.
    const struct {
        const char *call;
        int failures;
    } rows[] = {{"PeekMessageA", 2}, {"SwapBuffers", 1}};
    for (const auto &row : rows) {
        const char *call = row.call;
        win32_testing::reset();
        win32_testing::record_message_boxes(true);
        for (int i = 0; i < row.failures; ++i)
            win32_testing::fail_next(call);
        PostQuitMessage(5);
        EXPECT_EQ(WinMain(GetModuleHandleA(NULL), NULL, NULL, 0), 5) << call;
        EXPECT_EQ(win32_testing::pending_failures(), 0) << call;
        EXPECT_TRUE(win32_testing::message_boxes().empty()) << call;
        EXPECT_TRUE(nothing_alive()) << call;
    }
}

// Sizes no window can have, as CreateGLWindow's arguments: the frame
// arithmetic overflowed (UBSan: signed integer overflow in window.cpp). The
// window is kept within the desktop, and works.
TEST_F(platform_faults, window_sizes_at_the_limits_of_an_int) {
    const int sizes[][2] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, 1}, {1, INT_MIN}};
    for (const auto &size : sizes) {
        COpenGL gl(GetModuleHandleA(NULL));
        ASSERT_TRUE(gl.CreateGLWindow(title, size[0], size[1], 16, false))
            << size[0] << "x" << size[1];
        EXPECT_TRUE(win32_testing::message_boxes().empty());
        GLint viewport_limit[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport_limit);
        EXPECT_GT(viewport_limit[0], 0);
        gl.KillGLWindow();
        EXPECT_TRUE(nothing_alive());
        EXPECT_TRUE(second_creation_works(gl));
    }
}

}  // namespace
