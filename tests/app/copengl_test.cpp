// COpenGL and WndProc on a virtual display: creation and release with every
// failure reported as the program promises, the full-screen question, the
// getters, viewport and projection, the pixel-space bracket, the limiter and
// the base scene.
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "copengl.h"
#include "gl_probe.h"
#include "layer_fixture.h"
#include "pixel_probe.h"
#include "title.h"
#include "winmain.h"

namespace {

// Drives COpenGL and WndProc through real windows and checks them from three sides: the layer's
// test seam, the GL state and the pixels shown. Failures and answers are queued in the seam before
// the call that uses them, and the recorded boxes and live counts are read afterwards. The GL can
// only be queried between a successful creation and KillGLWindow, so state checks sit between the
// two. Cursor counts are compared with a value taken at the start of the test.
char title[] = SHAPESDEMO_TITLE;

// One message box the program should show. The recorded text and caption are std::string, so the
// comparison is by content and not by pointer.
struct expected_box {
    const char *text;
    const char *caption;
    UINT flags;
};

void expect_boxes(const std::vector<expected_box> &expected) {
    const auto boxes = win32_testing::message_boxes();
    // The sizes must match before the loop indexes boxes by position. A failed ASSERT returns from
    // this helper only; the calling test carries on.
    ASSERT_EQ(boxes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(boxes[i].text, expected[i].text) << "box " << i;
        EXPECT_EQ(boxes[i].caption, expected[i].caption) << "box " << i;
        EXPECT_EQ(boxes[i].flags, expected[i].flags) << "box " << i;
        EXPECT_FALSE(boxes[i].has_owner) << "box " << i;
    }
}

// Takes the size from the getters before creation starts, so a fresh object asks for 800 x 600
// whatever full_screen says.
bool open_window(COpenGL &gl, int bits = 16, bool full_screen = false) {
    return gl.CreateGLWindow(title, gl.GetWidth(), gl.GetHeight(), bits, full_screen);
}

}  // namespace

TEST(copengl_getters, windowed_reports_800_600_16_whatever_is_stored) {
    COpenGL gl(GetModuleHandleA(NULL));
    EXPECT_EQ(gl.GetFullScreen(), 0);
    EXPECT_EQ(gl.GetWidth(), 800);
    EXPECT_EQ(gl.GetHeight(), 600);
    EXPECT_EQ(gl.GetBits(), 16);
    EXPECT_EQ(gl.GethDC(), nullptr);
    EXPECT_EQ(gl.GethWnd(), nullptr);
    // The flag alone switches the getters from 800 x 600 to 1024 x 768, with no window open; the
    // depth stays 16 in both cases.
    gl.SetFullScreen(1);
    EXPECT_EQ(gl.GetWidth(), 1024);
    EXPECT_EQ(gl.GetHeight(), 768);
    EXPECT_EQ(gl.GetBits(), 16);
}

using creation = layer_test;

TEST_F(creation, opens_a_window_with_current_context_and_releases_everything) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    EXPECT_NE(gl.GethWnd(), nullptr);
    EXPECT_NE(gl.GethDC(), nullptr);
    const auto live = win32_testing::live();
    EXPECT_EQ(live.classes, 1);
    EXPECT_EQ(live.windows, 1);
    EXPECT_EQ(live.device_contexts, 1);
    EXPECT_EQ(live.rendering_contexts, 1);
    EXPECT_NE(glGetString(GL_RENDERER), nullptr) << "no current context after creation";

    // The fixed state of the window.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // With colour material off, lighting ignores the vertex colours; the grey triangle of the base
    // scene test depends on this.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    GLint depth_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    // The pixel format request asks for 16 depth bits, but the GL may give more, so this is a
    // lower bound.
    EXPECT_GE(depth_bits, 16);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[3], 0.5f);

    // ReSizeGLScene ran last: far plane 1000, after any WM_SIZE of creation.
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_PROJECTION_MATRIX),
                               gl_probe::perspective(45.0, 800.0 / 600.0, 0.1f, 1000.0), 1e-6))
        << gl_probe::to_string(gl_probe::get_matrix(GL_PROJECTION_MATRIX));
    // Elements 2 and 3 of the viewport are its width and height; 0 and 1 are its origin.
    const auto vp = gl_probe::viewport();
    EXPECT_EQ(vp[2], 800);
    EXPECT_EQ(vp[3], 600);

    gl.KillGLWindow();
    EXPECT_TRUE(win32_testing::message_boxes().empty());
    EXPECT_EQ(gl.GethWnd(), nullptr);
    EXPECT_EQ(gl.GethDC(), nullptr);
    EXPECT_TRUE(nothing_alive());
}

// Pairs the Win32 function made to fail with the text of the one box that must follow.
struct creation_failure {
    const char *function;
    const char *text;
    // GoogleTest prints a parameter through this operator, so a failing row is reported by its
    // function name.
    friend std::ostream &operator<<(std::ostream &out, const creation_failure &row) {
        return out << row.function << " fails";
    }
};

class creation_failures : public layer_test,
                          public ::testing::WithParamInterface<creation_failure> {};

TEST_P(creation_failures, report_release_and_return_false) {
    const creation_failure row = GetParam();
    COpenGL gl(GetModuleHandleA(NULL));
    win32_testing::fail_next(row.function);
    EXPECT_FALSE(open_window(gl));
    // An armed failure that is still pending means creation never reached the function, so the row
    // would have tested nothing.
    EXPECT_EQ(win32_testing::pending_failures(), 0) << row.function << " was never called";
    expect_boxes({{row.text, "ERROR", MB_OK | MB_ICONWARNING}});
    const auto boxes = win32_testing::message_boxes();
    // expect_boxes cannot stop this test, so the size is checked again before boxes[0] is read.
    ASSERT_EQ(boxes.size(), 1u);
    // From window creation on, everything is released before the box shows.
    const auto at_box = boxes[0].live_when_shown;
    EXPECT_EQ(at_box.windows, 0);
    EXPECT_EQ(at_box.device_contexts, 0);
    EXPECT_EQ(at_box.rendering_contexts, 0);
    EXPECT_EQ(at_box.classes, 0);
    EXPECT_TRUE(nothing_alive());

    // A second attempt in the same process succeeds and releases cleanly.
    win32_testing::clear_message_boxes();
    // fail_next armed a single failure and the first attempt used it up. The record is cleared
    // beforehand because it accumulates, and the check below expects it to be empty.
    ASSERT_TRUE(open_window(gl));
    gl.KillGLWindow();
    EXPECT_TRUE(win32_testing::message_boxes().empty());
    EXPECT_TRUE(nothing_alive());
}

// The last argument names each test after its function. GoogleTest needs unique names of letters,
// digits and underscores, so a function can have only one row here.
INSTANTIATE_TEST_SUITE_P(
    every_step, creation_failures,
    ::testing::Values(creation_failure{"RegisterClassA", "Failed To Register The Window Class."},
                      creation_failure{"CreateWindowExA", "Window Creation Error."},
                      creation_failure{"GetDC", "Can't Create A GL Device Context."},
                      creation_failure{"ChoosePixelFormat", "Can't Find A Suitable PixelFormat."},
                      creation_failure{"SetPixelFormat", "Can't Set The PixelFormat."},
                      creation_failure{"wglCreateContext", "Can't Create A GL Rendering Context."},
                      creation_failure{"wglMakeCurrent",
                                       "Can't Activate The GL Rendering Context."}),
    [](const auto &info) { return std::string(info.param.function); });

struct release_failure {
    const char *function;
    // The boxes in the order they must appear. It is a list because one failed step can make a
    // later one fail too.
    std::vector<const char *> texts;
    friend std::ostream &operator<<(std::ostream &out, const release_failure &row) {
        return out << row.function << " fails";
    }
};

class release_failures : public layer_test,
                         public ::testing::WithParamInterface<release_failure> {};

TEST_P(release_failures, report_each_failed_step_and_go_on) {
    const release_failure row = GetParam();
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    // Armed only after the window is open: creation calls wglMakeCurrent as well and would use up
    // the failure before the release begins.
    win32_testing::fail_next(row.function);
    gl.KillGLWindow();
    EXPECT_EQ(win32_testing::pending_failures(), 0);
    std::vector<expected_box> expected;
    for (const char *text : row.texts) {
        expected.push_back({text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION});
    }
    expect_boxes(expected);
    // Release went on past the failed step: the handles are dropped.
    EXPECT_EQ(gl.GethWnd(), nullptr);
    // Only the handles are checked, not nothing_alive: a call made to fail has no side effects, so
    // the object it should have released can still exist.
    EXPECT_EQ(gl.GethDC(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    every_step, release_failures,
    ::testing::Values(release_failure{"wglMakeCurrent", {"Release Of DC And RC Failed."}},
                      release_failure{"wglDeleteContext", {"Release Rendering Context Failed."}},
                      release_failure{"ReleaseDC", {"Release Device Context Failed."}},
                      // A class that still has a window cannot be unregistered either.
                      release_failure{"DestroyWindow",
                                      {"Could Not Release hWnd.", "Could Not Unregister Class."}},
                      release_failure{"UnregisterClassA", {"Could Not Unregister Class."}}),
    [](const auto &info) { return std::string(info.param.function); });

// The test display has one mode, its own size, so an 800 x 600 full screen
// is refused and the program asks whether to go on windowed.
using full_screen_question = layer_test;

TEST_F(full_screen_question, yes_opens_an_overlapped_window_of_the_requested_size) {
    COpenGL gl(GetModuleHandleA(NULL));
    // The answer must be queued before creation, which shows the question itself. With an empty
    // queue the recorded Yes/No box would answer IDNO.
    win32_testing::queue_answer(IDYES);
    ASSERT_TRUE(gl.CreateGLWindow(title, 800, 600, 16, true));
    expect_boxes(
        {{"The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use "
          "Windowed Mode Instead?",
          SHAPESDEMO_TITLE, MB_YESNO | MB_ICONWARNING}});
    // Yes also clears the full-screen flag, so the getters report the windowed size from here on.
    EXPECT_EQ(gl.GetFullScreen(), 0);
    const auto vp = gl_probe::viewport();
    EXPECT_EQ(vp[2], 800);
    EXPECT_EQ(vp[3], 600);
    gl.KillGLWindow();
    EXPECT_TRUE(nothing_alive());
}

TEST_F(full_screen_question, no_closes_without_a_window_and_gives_the_class_back) {
    COpenGL gl(GetModuleHandleA(NULL));
    const int cursor_before = win32_testing::cursor_counter();
    win32_testing::queue_answer(IDNO);
    EXPECT_FALSE(gl.CreateGLWindow(title, 800, 600, 16, true));
    // The order matters: first the question, then the closing notice that the answer No leads to.
    expect_boxes({{"The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use "
                   "Windowed Mode Instead?",
                   SHAPESDEMO_TITLE, MB_YESNO | MB_ICONWARNING},
                  {"Program Will Now Close.", "ERROR", MB_OK | MB_ICONERROR}});
    EXPECT_EQ(gl.GethWnd(), nullptr);
    EXPECT_EQ(win32_testing::cursor_counter(), cursor_before) << "cursor hidden without a window";
    // Mended: the class registered before the question is unregistered, so
    // a later creation can register it again.
    EXPECT_TRUE(nothing_alive());
    win32_testing::clear_message_boxes();
    ASSERT_TRUE(open_window(gl));
    gl.KillGLWindow();
}

using cursor = layer_test;

// Windowed, the cursor is hidden for good: release does not show it again.
// Full screen (the test display's own mode, 1024 x 768 x 24, is accepted),
// release shows it again.
TEST_F(cursor, hidden_by_creation_and_shown_again_only_after_full_screen) {
    // The counter outlives each COpenGL object, so all checks are relative to this value. Windowed
    // creation takes it to before - 1 and release leaves it there; full-screen creation takes it
    // to before - 2 and release brings it back to before - 1.
    const int before = win32_testing::cursor_counter();
    {
        COpenGL gl(GetModuleHandleA(NULL));
        ASSERT_TRUE(open_window(gl));
        EXPECT_EQ(win32_testing::cursor_counter(), before - 1);
        gl.KillGLWindow();
        EXPECT_EQ(win32_testing::cursor_counter(), before - 1);
    }
    {
        COpenGL gl(GetModuleHandleA(NULL));
        ASSERT_TRUE(gl.CreateGLWindow(title, 1024, 768, 24, true));
        EXPECT_TRUE(win32_testing::message_boxes().empty()) << "the display refused its own mode";
        EXPECT_EQ(gl.GetFullScreen(), 1);
        EXPECT_EQ(win32_testing::cursor_counter(), before - 2);
        const auto vp = gl_probe::viewport();
        EXPECT_EQ(vp[2], 1024);
        EXPECT_EQ(vp[3], 768);
        gl.KillGLWindow();
        EXPECT_EQ(win32_testing::cursor_counter(), before - 1);
        EXPECT_TRUE(nothing_alive());
    }
}

using pixel_format = layer_test;

// The descriptor is filled once per process: a later window with another
// colour depth still asks for the first one.
TEST_F(pixel_format, descriptor_is_filled_once) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl, 16));
    // Copied now, because the next ChoosePixelFormat call replaces the recorded request.
    const PIXELFORMATDESCRIPTOR first = win32_testing::last_pixel_format_request();
    gl.KillGLWindow();
    EXPECT_EQ(first.nSize, 40);
    EXPECT_EQ(first.nVersion, 1);
    EXPECT_EQ(first.dwFlags,
              static_cast<DWORD>(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
    EXPECT_EQ(first.iPixelType, PFD_TYPE_RGBA);
    // The colour depth is not checked against the 16 asked for above: if an earlier test in the
    // same process opened the first window, its depth was kept, for example 24.
    EXPECT_EQ(first.cDepthBits, 16);
    EXPECT_EQ(first.cAlphaBits, 0);
    EXPECT_EQ(first.cStencilBits, 0);
    EXPECT_EQ(first.cAccumBits, 0);

    // Picks a depth that differs from the recorded one: 32 leads to 24, and anything else, such as
    // 16, leads to 32. A descriptor filled again would therefore differ in cColorBits.
    const int other_bits = first.cColorBits == 32 ? 24 : 32;
    ASSERT_TRUE(open_window(gl, other_bits));
    const PIXELFORMATDESCRIPTOR second = win32_testing::last_pixel_format_request();
    gl.KillGLWindow();
    // The structure is 40 bytes without padding, so comparing raw bytes compares exactly its
    // fields.
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

using viewport_and_projection = layer_test;

TEST_F(viewport_and_projection, resize_with_zero_height_uses_height_one) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    // Height 0 would make the aspect ratio a division by zero. With height 1 it is 640 / 1, the
    // 640.0 expected in the projection below.
    gl.ReSizeGLScene(640, 0);
    const auto vp = gl_probe::viewport();
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 1);
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_PROJECTION_MATRIX),
                               gl_probe::perspective(45.0, 640.0, 0.1f, 1000.0), 1e-6));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // Drawing code transforms whichever matrix is selected, so a resize must leave the modelview
    // selected and not the projection.
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_MODELVIEW_MATRIX), gl_probe::identity()));
    gl.KillGLWindow();
}

TEST_F(viewport_and_projection, ortho_bracket_restores_projection_and_leaves_identity) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    const auto projection = gl_probe::get_matrix(GL_PROJECTION_MATRIX);
    // Makes the modelview differ from the identity, so that finding the identity later proves
    // OrthoMode loaded it.
    glTranslatef(1, 2, 3);
    gl.OrthoMode(0, 0, 800, 600);
    // Pixel space: the top-left corner is (0, 0), y grows downwards.
    glMatrixMode(GL_PROJECTION);
    const auto ortho = gl_probe::get_matrix(GL_PROJECTION_MATRIX);
    glMatrixMode(GL_MODELVIEW);
    // Matrices are stored by column: 0 and 5 scale x and y, 12 and 13 shift them. So x = 0 maps to
    // -1 and x = 800 to 800 * 2 / 800 - 1 = 1, while y = 0 maps to 1 and y = 600 to -1.
    EXPECT_NEAR(ortho[0], 2.0 / 800, 1e-8);
    EXPECT_NEAR(ortho[5], -2.0 / 600, 1e-8);
    EXPECT_NEAR(ortho[12], -1, 1e-7);
    EXPECT_NEAR(ortho[13], 1, 1e-7);
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_MODELVIEW_MATRIX), gl_probe::identity()));
    gl.PerspectiveMode();
    // The tolerance is 0 because the projection comes back from the matrix stack as an exact copy
    // and is not computed again.
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_PROJECTION_MATRIX), projection, 0));
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_MODELVIEW_MATRIX), gl_probe::identity()));
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    // Depth 1 is the bare stack. A push left without its pop would add a level at every bracket
    // until the stack overflowed.
    EXPECT_EQ(depth, 1);
    gl.KillGLWindow();
}

using window_procedure = layer_test;

TEST_F(window_procedure, size_sets_viewport_and_far_plane_100) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    // Calls the procedure directly, without the message queue. MAKELPARAM puts the width in the
    // low word and the height in the high word, as WM_SIZE carries them.
    EXPECT_EQ(WndProc(gl.GethWnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)), 0);
    auto vp = gl_probe::viewport();
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 480);
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_PROJECTION_MATRIX),
                               gl_probe::perspective(45.0, 640.0 / 480.0, 0.1f, 100.0), 1e-6));

    // Minimised: a zero-sized viewport and the identity projection.
    EXPECT_EQ(WndProc(gl.GethWnd(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0)), 0);
    vp = gl_probe::viewport();
    EXPECT_EQ(vp[2], 0);
    EXPECT_EQ(vp[3], 0);
    // A size of 0 x 0 has no aspect ratio, so no perspective is applied and the identity that was
    // loaded stays.
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_PROJECTION_MATRIX), gl_probe::identity()));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    gl.KillGLWindow();
}

TEST_F(window_procedure, swallows_keys_and_motion_refuses_screen_saver) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    const HWND w = gl.GethWnd();
    EXPECT_EQ(WndProc(w, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(WndProc(w, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)), 0);
    EXPECT_EQ(WndProc(w, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    // For SC_MONITORPOWER an lParam of 2 means the display is about to be shut off; returning 0
    // without the default handling refuses it.
    EXPECT_EQ(WndProc(w, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_TRUE(win32_testing::screensaver_inhibited());
    gl.KillGLWindow();
}

TEST_F(window_procedure, close_posts_quit_zero_and_keeps_the_window) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    // The close request takes the system path: SC_CLOSE reaches WM_CLOSE.
    EXPECT_EQ(WndProc(gl.GethWnd(), WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    // The default handling of WM_CLOSE would destroy the window. Here it must survive, because
    // KillGLWindow is what releases it.
    EXPECT_EQ(win32_testing::live().windows, 1);
    MSG msg = {};
    bool quit = false;
    // PeekMessageA returns at once when the queue is empty, so the bounded loop makes a missing
    // WM_QUIT fail the test instead of hanging it. Other messages are removed and dropped on the
    // way.
    for (int i = 0; i < 1000 && !quit; ++i) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            quit = msg.message == WM_QUIT;
    }
    ASSERT_TRUE(quit);
    // The wParam of WM_QUIT is the exit code given to PostQuitMessage.
    EXPECT_EQ(msg.wParam, 0u);
    gl.KillGLWindow();
    EXPECT_TRUE(nothing_alive());
}

// The calls build on each other through the time kept in gl, so their order is part of the test.
// The refused call with rate 0 must not move that time: the next call, with rate 1, still measures
// the whole uptime, more than 1000 ms, and passes.
TEST(animate_next_frame, limits_by_uptime_and_rate) {
    COpenGL gl(GetModuleHandleA(NULL));
    // The first call measures from 0, i.e. the whole uptime.
    ASSERT_GT(GetTickCount(), 1000u) << "the system must have been up for a second";
    EXPECT_FALSE(gl.AnimateNextFrame(0)) << "a rate of 0 has an infinite threshold";
    EXPECT_TRUE(gl.AnimateNextFrame(1));
    // Just let through: far less than a second has passed.
    EXPECT_FALSE(gl.AnimateNextFrame(1));
    EXPECT_FALSE(gl.AnimateNextFrame(0));
    // A negative rate lets every frame through once time has not gone back.
    EXPECT_TRUE(gl.AnimateNextFrame(-1));
}

using base_scene = layer_test;

// The base scene's triangle is lit by light 0 with the default material: it
// shows grey, not its three vertex colours, against the black clear colour.
TEST_F(base_scene, draws_a_lit_grey_triangle) {
    COpenGL gl(GetModuleHandleA(NULL));
    ASSERT_TRUE(open_window(gl));
    ASSERT_EQ(gl.DrawGLScene(), 1);
    int cx = 0, cy = 0;
    // Finds the window pixel of a point inside the triangle; 600 is the window height used for the
    // conversion to pixel rows.
    ASSERT_TRUE(gl_probe::project(5.0 / 3, -5.0 / 3, 0, 600, &cx, &cy));
    const pixel_probe::frame shown(800, 600);
    // Accepts a range of brightness but ties green and blue to red, so a blend of the vertex
    // colours would fail even where it is bright.
    const pixel_probe::expectation lit_grey{
        "grey: red at least 150, green and blue each within 2 of red",
        [](const pixel_probe::rgb &p) {
            return p.r >= 150 && std::abs(p.r - p.g) <= 2 && std::abs(p.r - p.b) <= 2;
        }};
    EXPECT_TRUE(shown.all(pixel_probe::pixel(cx, cy), lit_grey));
    // A pixel near the corner must keep the clear colour, which shows that the grey comes from the
    // triangle and does not fill the window.
    EXPECT_TRUE(shown.all(pixel_probe::pixel(5, 5), pixel_probe::colour({0, 0, 0})));
    gl.KillGLWindow();
}
