// Tests of the layer's logic that needs no window: the message queue, the key
// table, the cursor counter, display-mode matching, frame metrics, pixel
// format scoring, class registration, the seam, and the no-display paths
// (in child processes, where DISPLAY is removed).
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "layer.h"
#include "program_descriptor.h"
#include "win32_testing.h"

namespace {

class window_free : public ::testing::Test {
protected:
    void SetUp() override { win32_testing::reset(); }
    void TearDown() override { win32_testing::reset(); }
};

LRESULT CALLBACK default_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcA(h, m, w, l);
}

WNDCLASSA class_named(const char *name) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = default_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    return wc;
}

HWND fake_window(int n) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + n)); }

using queue = window_free;

// Catches a queue that reorders, or hands out WM_QUIT before what was posted.
TEST_F(queue, keeps_order_and_quits_only_once_empty) {
    layer::post(fake_window(1), WM_KEYDOWN, VK_ESCAPE, 0);
    PostQuitMessage(5);
    layer::post(fake_window(1), WM_KEYUP, VK_ESCAPE, 0);
    layer::post(fake_window(2), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));

    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));  // looked at, not taken
    const UINT expected[] = {WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_QUIT};
    for (UINT want : expected) {
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, want);
    }
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT came twice";
}

TEST_F(queue, filters_by_window_and_range) {
    layer::post(fake_window(1), WM_KEYDOWN, 'A', 0);
    layer::post(fake_window(2), WM_MOUSEMOVE, 0, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, fake_window(2), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
}

// A PeekMessageA that waited for input would hang the frame loop.
TEST_F(queue, peek_never_waits) {
    MSG m{};
    const DWORD start = GetTickCount();
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_LT(GetTickCount() - start, 500u);
}

TEST_F(queue, dispatch_of_a_thread_message_calls_nothing) {
    PostQuitMessage(0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_FALSE(TranslateMessage(&m));
}

TEST(key_table, maps_keys_to_virtual_keys) {
    struct row {
        SDL_Keycode key;
        int vk;
    };
    const row rows[] = {
        {SDLK_ESCAPE, 27},   {SDLK_a, 'A'},       {SDLK_z, 'Z'},       {SDLK_0, '0'},
        {SDLK_9, '9'},       {SDLK_F1, 0x70},     {SDLK_F4, VK_F4},    {SDLK_F12, 0x7B},
        {SDLK_RETURN, 0x0D}, {SDLK_SPACE, 0x20},  {SDLK_LEFT, 0x25},   {SDLK_DOWN, 0x28},
        {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LALT, 0x12},   {SDLK_KP_5, 0x65},
        {SDLK_COMMA, 0xBC},  {SDLK_UNKNOWN, 0},   {SDLK_AUDIOPLAY, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(layer::vk_from_key(r.key), r.vk) << SDL_GetKeyName(r.key);
}

TEST(key_table, names_each_key_once_and_never_zero) {
    const auto &table = layer::key_table();
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_NE(table[i].vk, 0) << SDL_GetKeyName(table[i].key);
        for (size_t j = i + 1; j < table.size(); ++j)
            EXPECT_NE(table[i].key, table[j].key) << SDL_GetKeyName(table[i].key);
    }
}

using cursor = window_free;

TEST_F(cursor, show_cursor_keeps_the_display_counter) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(win32_testing::cursor_counter(), 1);
    win32_testing::reset();
    EXPECT_EQ(win32_testing::cursor_counter(), 0);
}

DEVMODEA devmode(DWORD w, DWORD h, DWORD bits,
                 DWORD fields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL) {
    DEVMODEA m{};
    m.dmSize = sizeof m;
    m.dmPelsWidth = w;
    m.dmPelsHeight = h;
    m.dmBitsPerPel = bits;
    m.dmFields = fields;
    return m;
}

TEST(display_modes, match_exactly) {
    const std::vector<layer::mode_info> xvfb24 = {{800, 600, 24, 4}};
    const std::vector<layer::mode_info> xvfb16 = {{1024, 768, 16, 2}};
    const std::vector<layer::mode_info> monitor = {
        {1920, 1080, 24, 4}, {1024, 768, 24, 4}, {800, 600, 24, 4}};
    struct row {
        DEVMODEA wanted;
        const std::vector<layer::mode_info> *modes;
        int found;
    };
    const row rows[] = {
        {devmode(1024, 768, 16), &xvfb24, -1},
        {devmode(800, 600, 24), &xvfb24, 0},
        {devmode(800, 600, 32), &xvfb24, 0},  // 24-bit colour in 4 bytes
        {devmode(800, 600, 16), &xvfb24, -1},
        {devmode(1024, 768, 16), &xvfb16, 0},
        {devmode(1024, 768, 32), &xvfb16, -1},
        {devmode(1024, 768, 24), &monitor, 1},
        {devmode(1024, 600, 24), &monitor, -1},
        {devmode(800, 600, 0, DM_PELSWIDTH | DM_PELSHEIGHT), &monitor, 2},
    };
    for (const row &r : rows)
        EXPECT_EQ(layer::find_mode(r.wanted, *r.modes), r.found)
            << r.wanted.dmPelsWidth << "x" << r.wanted.dmPelsHeight << "x" << r.wanted.dmBitsPerPel;
}

TEST(adjust_window_rect, grows_by_the_frame_of_the_style) {
    struct row {
        DWORD style;
        BOOL menu;
        RECT expected;
    };
    const row rows[] = {
        {WS_OVERLAPPEDWINDOW, FALSE, {-8, -31, 808, 608}},
        {WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, FALSE, {-8, -31, 808, 608}},
        {WS_OVERLAPPEDWINDOW, TRUE, {-8, -51, 808, 608}},
        {WS_CAPTION | WS_SYSMENU, FALSE, {-3, -26, 803, 603}},
        {WS_POPUP, FALSE, {0, 0, 800, 600}},
        {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, FALSE, {0, 0, 800, 600}},
    };
    for (const row &r : rows) {
        RECT rc{0, 0, 800, 600};
        ASSERT_TRUE(AdjustWindowRectEx(&rc, r.style, r.menu, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
        EXPECT_EQ(rc.left, r.expected.left) << std::hex << r.style;
        EXPECT_EQ(rc.top, r.expected.top) << std::hex << r.style;
        EXPECT_EQ(rc.right, r.expected.right) << std::hex << r.style;
        EXPECT_EQ(rc.bottom, r.expected.bottom) << std::hex << r.style;
    }
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_POPUP, FALSE, 0));
}

// A rectangle at the limits of an int: the frame saturates instead of
// overflowing (signed overflow, undefined; it wrapped to the other end).
TEST(adjust_window_rect, saturates_at_the_limits_of_an_int) {
    // Each row: the rectangle, and the one it grows to; width and height
    // must still fit in an int, since callers subtract the sides.
    const RECT rows[][2] = {{{0, 0, INT_MAX, INT_MAX}, {-8, -51, INT_MAX - 8, INT_MAX - 51}},
                            {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, -1, -1}},
                            {{INT_MIN + 5, 0, 10, 10}, {INT_MIN, -51, -1, 18}},
                            {{5, 5, INT_MIN, INT_MIN}, {-3, -46, INT_MIN + 8, INT_MIN + 8}}};
    for (const auto &row : rows) {
        RECT rc = row[0];
        ASSERT_TRUE(AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, TRUE, 0));
        EXPECT_EQ(rc.left, row[1].left) << row[0].left;
        EXPECT_EQ(rc.top, row[1].top) << row[0].top;
        EXPECT_EQ(rc.right, row[1].right) << row[0].right;
        EXPECT_EQ(rc.bottom, row[1].bottom) << row[0].bottom;
        EXPECT_GE(int64_t{rc.right} - rc.left, INT_MIN);
        EXPECT_LE(int64_t{rc.right} - rc.left, INT_MAX);
    }
}

TEST(pixel_formats, closest_format_is_the_one_asked_for) {
    PIXELFORMATDESCRIPTOR pfd = program_descriptor();
    const auto &formats = layer::pixel_formats();
    const layer::pixel_format *best = nullptr;
    long best_distance = 0;
    for (const auto &f : formats) {
        const long d = layer::format_distance(pfd, f);
        ASSERT_GE(d, 0);
        if (!best || d < best_distance) {
            best = &f;
            best_distance = d;
        }
    }
    EXPECT_TRUE(best->double_buffer);
    EXPECT_EQ(best->color_bits, 16);
    EXPECT_EQ(best->depth_bits, 16);
    EXPECT_EQ(best->stencil_bits, 0);
    // A bigger depth buffer is closer than a smaller one.
    EXPECT_LT(layer::format_distance(pfd, {true, 16, 24, 0}),
              layer::format_distance(pfd, {true, 16, 0, 0}));
    pfd.iPixelType = 1;  // colour-index
    EXPECT_LT(layer::format_distance(pfd, formats[0]), 0);
}

using classes = window_free;

TEST_F(classes, registration_refuses_duplicates_and_unknown_names) {
    const WNDCLASSA wc = class_named("OpenGL");
    EXPECT_NE(RegisterClassA(&wc), 0);
    const WNDCLASSA same_name_other_case = class_named("OPENGL");
    EXPECT_EQ(RegisterClassA(&same_name_other_case), 0);
    EXPECT_STREQ(SDL_GetError(), "user: class \"OPENGL\" is already registered");
    EXPECT_EQ(win32_testing::live().classes, 1);

    EXPECT_FALSE(UnregisterClassA("Other", GetModuleHandleA(nullptr)));
    EXPECT_TRUE(UnregisterClassA("OpenGL", GetModuleHandleA(nullptr)));
    EXPECT_FALSE(UnregisterClassA("OpenGL", GetModuleHandleA(nullptr)));
    EXPECT_EQ(win32_testing::live().classes, 0);

    WNDCLASSA no_proc = class_named("NoProc");
    no_proc.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassA(&no_proc), 0);
}

TEST_F(classes, window_without_a_registered_class_fails) {
    EXPECT_EQ(CreateWindowExA(0, "Nope", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr),
              nullptr);
    EXPECT_STREQ(SDL_GetError(), "user: class \"Nope\" is not registered");
}

using seam = window_free;

TEST_F(seam, fail_next_fails_exactly_the_armed_calls) {
    const WNDCLASSA wc = class_named("OpenGL");
    win32_testing::fail_next("RegisterClassA");
    win32_testing::fail_next("RegisterClassA");
    win32_testing::fail_next("GetModuleHandleA");
    EXPECT_EQ(win32_testing::pending_failures(), 3);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_STREQ(SDL_GetError(), "RegisterClassA: failure injected by a test");
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(win32_testing::pending_failures(), 0);
    win32_testing::fail_next("ChangeDisplaySettingsA");
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_FAILED);
    win32_testing::fail_next("wglMakeCurrent");
    win32_testing::clear_failures();
    EXPECT_EQ(win32_testing::pending_failures(), 0);
}

TEST_F(seam, recorded_boxes_take_queued_then_default_answers) {
    win32_testing::record_message_boxes(true);
    win32_testing::queue_answer(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "q?", "cap", MB_YESNO | MB_ICONWARNING), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "q?", "cap", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "done", "ERROR", MB_OK | MB_ICONERROR), IDOK);
    const auto boxes = win32_testing::message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "q?");
    EXPECT_EQ(boxes[0].caption, "cap");
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(0x34));
    EXPECT_FALSE(boxes[0].has_owner);
    EXPECT_EQ(boxes[1].answer, IDNO);
    EXPECT_EQ(boxes[2].flags, static_cast<UINT>(0x10));
    win32_testing::clear_message_boxes();
    EXPECT_TRUE(win32_testing::message_boxes().empty());
}

TEST(kernel, module_handle_and_tick_count) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    const DWORD uptime = static_cast<DWORD>(t.tv_sec * 1000ull + t.tv_nsec / 1000000);
    const DWORD ticks = GetTickCount();
    EXPECT_LE(ticks - uptime, 50u) << "not milliseconds since the system started";
}

// With no display, SDL may fall back to a driver without windows; window
// creation must then fail so the program reports it and ends.
void create_window_without_display(const char *driver) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (driver)
        setenv("SDL_VIDEODRIVER", driver, 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    const WNDCLASSA wc = class_named("OpenGL");
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "OpenGL", "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    std::fprintf(stderr, "%s\n", SDL_GetError());
    std::exit(w ? 4 : 3);
}

// `reason` is the failure the layer reported before the box (none: null).
void message_box_without_display(UINT flags, const char *reason) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (reason)
        SDL_SetError("%s", reason);
    else
        SDL_ClearError();
    std::exit(MessageBoxA(nullptr, "Window Creation Error.", "ERROR", flags));
}

class no_display : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(no_display, window_creation_fails) {
    EXPECT_EXIT(create_window_without_display(nullptr), ::testing::ExitedWithCode(3),
                "user: no display");
    // A driver the user chose is used as it is.
    EXPECT_EXIT(create_window_without_display("offscreen"), ::testing::ExitedWithCode(4), "");
}

// The box's line as it is, then the reason on one line of its own.
TEST_F(no_display, message_box_goes_to_stderr_with_the_reason_and_the_default_answer) {
    struct row {
        UINT flags;
        const char *reason;
        int answer;
        const char *printed;  // all of standard error
    };
    const row rows[] = {
        {MB_OK | MB_ICONWARNING, "user: cannot open the display :9999", IDOK,
         "^ERROR: Window Creation Error\\.\nuser: cannot open the display :9999\n$"},
        {MB_YESNO | MB_ICONWARNING, "wgl: cannot create a context", IDNO,
         "^ERROR: Window Creation Error\\.\nwgl: cannot create a context\n$"},
        {MB_OK, "user: cannot open the display :1\n2\t", IDOK,
         "^ERROR: Window Creation Error\\.\nuser: cannot open the display :1\\?2\\?\n$"},
        {MB_OK, nullptr, IDOK, "^ERROR: Window Creation Error\\.\n$"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.reason ? r.reason : "no reason");
        EXPECT_EXIT(message_box_without_display(r.flags, r.reason),
                    ::testing::ExitedWithCode(r.answer), r.printed);
    }
}

}  // namespace
