// Tests of the SDL backend's parts that need no window: the key table, its
// pixel formats, its reasons and clock, and the no-display paths (in child
// processes, where DISPLAY is removed). The core's own rules are tested on
// the recording backend (core_test.cpp).
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "sdl.h"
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
        EXPECT_EQ(sdl::vk_from_key(r.key), r.vk) << SDL_GetKeyName(r.key);
}

TEST(key_table, names_each_key_once_and_never_zero) {
    const auto &table = sdl::key_table();
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_NE(table[i].vk, 0) << SDL_GetKeyName(table[i].key);
        for (size_t j = i + 1; j < table.size(); ++j)
            EXPECT_NE(table[i].key, table[j].key) << SDL_GetKeyName(table[i].key);
    }
}

TEST(pixel_formats, closest_format_is_the_one_asked_for) {
    PIXELFORMATDESCRIPTOR pfd = program_descriptor();
    const auto &formats = backend::pixel_formats();
    const core::pixel_format *best = nullptr;
    long best_distance = 0;
    for (const auto &f : formats) {
        const long d = core::format_distance(pfd, f);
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
    EXPECT_LT(core::format_distance(pfd, {true, 16, 24, 0}),
              core::format_distance(pfd, {true, 16, 0, 0}));
    pfd.iPixelType = 1;  // colour-index
    EXPECT_LT(core::format_distance(pfd, formats[0]), 0);
}

// Natively the reason of a failure is also SDL's error, where SDL's own
// callers look.
TEST_F(window_free, reasons_are_sdl_errors_too) {
    const WNDCLASSA wc = class_named("OpenGL");
    EXPECT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_STREQ(SDL_GetError(), "user: class \"OpenGL\" is already registered");
    EXPECT_EQ(win32_testing::last_error(), SDL_GetError());
}

TEST(kernel, tick_count_is_milliseconds_since_the_system_started) {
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

// The program's path with no display: the window fails, and the box that
// says so has nowhere to go but standard error, with the failure's reason.
void failure_box_without_display(UINT flags) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    core::clear_error();
    const WNDCLASSA wc = class_named("OpenGL");
    RegisterClassA(&wc);
    if (CreateWindowExA(0, "OpenGL", "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                        GetModuleHandleA(nullptr), nullptr))
        std::exit(100);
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

// The box's line, then the reason of the window's failure on a line of its
// own, and the default answer.
TEST_F(no_display, message_box_goes_to_stderr_with_the_reason_and_the_default_answer) {
    const char *printed =
        "^ERROR: Window Creation Error\\.\nuser: no display: DISPLAY and WAYLAND_DISPLAY are "
        "unset\n$";
    EXPECT_EXIT(failure_box_without_display(MB_OK | MB_ICONWARNING),
                ::testing::ExitedWithCode(IDOK), printed);
    EXPECT_EXIT(failure_box_without_display(MB_YESNO | MB_ICONWARNING),
                ::testing::ExitedWithCode(IDNO), printed);
}

}  // namespace
