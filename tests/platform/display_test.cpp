// Tests of the layer on a virtual display of their own: windows and
// their creation messages, client size, pixel formats and contexts, the
// presented frame, event translation (pushed SDL events and real X input),
// the close path, the screen saver, the cursor and real message boxes.

#include <climits>
#include <cstdlib>

#include "box_answerer.h"
#include "display_fixture.h"

namespace display_tests {
namespace {

SDL_Event window_event(SDL_Window *w, Uint8 kind, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = kind;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

SDL_Event key_event(SDL_Window *w, Uint32 type, SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(w);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    return e;
}

// Takes every queued message without dispatching it.
std::vector<MSG> drain() {
    std::vector<MSG> out;
    MSG m{};
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        out.push_back(m);
    return out;
}

using windows = display_test;

// Creation sends WM_CREATE, then WM_SIZE with the client size, before any GL
// context exists.
TEST_F(windows, creation_sends_create_then_size_of_the_client) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = "PlatformTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
    RECT rc{0, 0, 640, 360};
    AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND w =
        CreateWindowExA(0, "PlatformTest", "t", WS_OVERLAPPEDWINDOW, 0, 0, rc.right - rc.left,
                        rc.bottom - rc.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    ASSERT_EQ(messages(), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    EXPECT_EQ(log()[1].wparam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(log()[1].lparam), 640);
    EXPECT_EQ(HIWORD(log()[1].lparam), 360);
    EXPECT_FALSE(log()[0].gl_current || log()[1].gl_current);
    EXPECT_FALSE(UnregisterClassA("PlatformTest", GetModuleHandleA(nullptr)))
        << "a class with a window was unregistered";
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_EQ(messages().back(), static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(DestroyWindow(w)) << "a destroyed handle was accepted";
    EXPECT_TRUE(UnregisterClassA("PlatformTest", GetModuleHandleA(nullptr)));
}

// The X window's client area is exactly the size the program asked for.
TEST_F(windows, client_area_is_exactly_the_requested_size) {
    gl_window gl;
    ASSERT_EQ(gl.open("platform client size", 800, 600), "") << SDL_GetError();
    const unsigned long xid = x_window_of(gl.native());
    ASSERT_NE(xid, 0u);
    const std::string info = run_command("xwininfo -id " + std::to_string(xid));
    EXPECT_NE(info.find("Width: 800\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 600\n"), std::string::npos) << info;
    EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;
    EXPECT_NE(info.find("\"platform client size\""), std::string::npos) << info;
    EXPECT_EQ(gl.close(), "");
    EXPECT_TRUE(nothing_alive());
}

// Sizes and places no window can have (CreateGLWindow(INT_MAX, INT_MAX)
// overflowed the frame arithmetic): the client area is kept within the
// desktop, as Win32 keeps a window within its largest tracking size, and the
// place within the 16-bit coordinates of X11.
TEST_F(windows, sizes_beyond_any_window_are_kept_within_the_desktop) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = "PlatformTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
    SDL_Rect desktop{};
    ASSERT_TRUE(sdl::video_ready()) << SDL_GetError();
    ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
    struct row {
        int x, y, w, h;
        int want_w, want_h;
    };
    const row rows[] = {{0, 0, INT_MAX, INT_MAX, desktop.w, desktop.h},
                        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, desktop.w, desktop.h},
                        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0},
                        {-5, 7, 200, INT_MAX, 200 - 16, desktop.h}};
    for (const row &r : rows) {
        log().clear();
        HWND w = CreateWindowExA(0, "PlatformTest", "t", WS_OVERLAPPEDWINDOW, r.x, r.y, r.w, r.h,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(w, nullptr) << SDL_GetError();
        const w32_window *rec = core::window_of(w);
        EXPECT_EQ(rec->client_w, r.want_w) << r.w;
        EXPECT_EQ(rec->client_h, r.want_h) << r.h;
        EXPECT_LE(std::abs(rec->client_x), 32767);
        EXPECT_LE(std::abs(rec->client_y), 32767);
        EXPECT_EQ(messages(WM_SIZE).size(), 1u);
        EXPECT_EQ(log().back().lparam, MAKELPARAM(r.want_w, r.want_h));
        EXPECT_TRUE(ShowWindow(w, SW_SHOW) == FALSE);
        EXPECT_TRUE(DestroyWindow(w));
    }
    EXPECT_TRUE(UnregisterClassA("PlatformTest", GetModuleHandleA(nullptr)));
}

using pixel_format = display_test;

TEST_F(pixel_format, is_set_once_with_at_least_the_requested_sizes) {
    gl_window gl;
    ASSERT_EQ(gl.open(), "") << SDL_GetError();
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    const int format = ChoosePixelFormat(gl.hdc, &pfd);
    ASSERT_GT(format, 0);
    EXPECT_FALSE(SetPixelFormat(gl.hdc, format, &pfd)) << "a second pixel format was set";
    EXPECT_NE(std::string(SDL_GetError()).find("gdi: the window already has"), std::string::npos);
    GLint depth = 0, red = 0, green = 0;
    GLboolean doubled = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    std::printf("renderer %s: depth %d, red %d, green %d\n", glGetString(GL_RENDERER), depth, red,
                green);
    EXPECT_GE(depth, 16);
    EXPECT_GE(red, 5);
    EXPECT_GE(green, 6);
    EXPECT_TRUE(doubled);
    EXPECT_EQ(gl.close(), "");
}

using contexts = display_test;

// SDL_GL_CreateContext makes the new context current; Win32 does not.
TEST_F(contexts, creating_leaves_the_current_context_untouched) {
    gl_window a, b;
    ASSERT_EQ(a.open("a"), "") << SDL_GetError();
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    HGLRC extra = wglCreateContext(a.hdc);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "creation made a context current";

    ASSERT_TRUE(wglMakeCurrent(a.hdc, a.hrc));
    const SDL_GLContext a_context = SDL_GL_GetCurrentContext();
    ASSERT_NE(a_context, nullptr);
    ASSERT_EQ(b.open("b"), "") << SDL_GetError();  // its wglMakeCurrent switches
    HGLRC another = wglCreateContext(b.hdc);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), b.native());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), core::glrc_of(b.hrc)->context);

    ASSERT_TRUE(wglMakeCurrent(a.hdc, extra));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), core::glrc_of(extra)->context);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "release left a context current";
    EXPECT_FALSE(wglMakeCurrent(a.hdc, reinterpret_cast<HGLRC>(a.hdc)))
        << "a device context was taken for a rendering context";
    EXPECT_TRUE(wglDeleteContext(extra));
    EXPECT_TRUE(wglDeleteContext(another));
    EXPECT_FALSE(wglDeleteContext(another));
    // The shared class still has a's window, so b cannot unregister it.
    EXPECT_EQ(b.close(), "UnregisterClassA");
    EXPECT_EQ(a.close(), "");
    EXPECT_TRUE(nothing_alive());
}

// A window destroyed under its current context leaves nothing current.
TEST_F(contexts, destroying_the_window_releases_the_current_context) {
    gl_window gl;
    ASSERT_EQ(gl.open(), "") << SDL_GetError();
    ASSERT_TRUE(DestroyWindow(gl.hwnd));
    gl.hwnd = nullptr;
    gl.hdc = nullptr;  // went with the window
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(win32_testing::live().device_contexts, 0);
    EXPECT_EQ(win32_testing::live().rendering_contexts, 1);
    EXPECT_EQ(gl.close(), "");
    EXPECT_TRUE(nothing_alive());
}

// Each call of the opening and closing sequence fails in its Win32 form
// when armed, and the failure names the call.
TEST_F(contexts, every_armed_call_fails_and_names_itself) {
    const char *opening[] = {
        "CreateWindowExA",  "GetDC",          "ChoosePixelFormat",  "SetPixelFormat",
        "wglCreateContext", "wglMakeCurrent", "SetForegroundWindow"};
    for (const char *f : opening) {
        gl_window gl;
        win32_testing::fail_next(f);
        EXPECT_EQ(gl.open(), f);
        EXPECT_EQ(std::string(SDL_GetError()), std::string(f) + ": failure injected by a test");
        EXPECT_EQ(win32_testing::pending_failures(), 0) << f;
        gl.close();
        EXPECT_TRUE(nothing_alive()) << f;
    }
    const char *closing[] = {"wglMakeCurrent", "wglDeleteContext", "ReleaseDC", "DestroyWindow",
                             "UnregisterClassA"};
    for (const char *f : closing) {
        gl_window gl;
        ASSERT_EQ(gl.open(), "");
        win32_testing::fail_next(f);
        EXPECT_EQ(gl.close(), f);
        EXPECT_EQ(win32_testing::pending_failures(), 0) << f;
        win32_testing::reset();
    }
}

SDL_Event motion_event(SDL_Window *w, int x, int y, Uint32 buttons = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(w);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = buttons;
    return e;
}

// The SDL input mapping, one row each: SDL's events, pushed in order, come
// out of PeekMessageA as these messages of the window (the lParam bits in
// `mask` compared). The queue's own rules (merged moves, folded repeats) are
// the core's, tested on the recording backend.
struct posted {
    UINT message;
    WPARAM wparam;
    LPARAM mask;
    LPARAM lparam;
};
struct mapping_row {
    const char *name;
    std::vector<SDL_Event> events;
    std::vector<posted> want;
};

constexpr LPARAM scan_bits = 0xFF << 16;
constexpr LPARAM alt_bit = 1 << 29;
constexpr LPARAM was_down_bit = 1 << 30;
constexpr LPARAM released_bit = LPARAM(1u << 31);

std::vector<mapping_row> input_mapping(SDL_Window *w) {
    const LPARAM escape_scan = LPARAM(SDL_SCANCODE_ESCAPE) << 16;
    return {
        {"a key's virtual key and SDL's scan code, down then up",
         {key_event(w, SDL_KEYDOWN, SDLK_ESCAPE), key_event(w, SDL_KEYUP, SDLK_ESCAPE)},
         {{WM_KEYDOWN, VK_ESCAPE, scan_bits | was_down_bit | released_bit, escape_scan},
          {WM_KEYUP, VK_ESCAPE, scan_bits | was_down_bit | released_bit,
           escape_scan | was_down_bit | released_bit}}},
        {"SDL's repeat flag is an auto-repeat",
         {key_event(w, SDL_KEYDOWN, SDLK_a), key_event(w, SDL_KEYDOWN, SDLK_a, 0, 1),
          key_event(w, SDL_KEYUP, SDLK_a)},
         {{WM_KEYDOWN, 'A', was_down_bit, 0},
          {WM_KEYDOWN, 'A', was_down_bit, was_down_bit},
          {WM_KEYUP, 'A', 0, 0}}},
        {"Alt held makes a system key",
         {key_event(w, SDL_KEYDOWN, SDLK_F4, KMOD_LALT), key_event(w, SDL_KEYDOWN, SDLK_1)},
         {{WM_SYSKEYDOWN, VK_F4, alt_bit, alt_bit}, {WM_KEYDOWN, '1', alt_bit, 0}}},
        {"a key without a virtual key posts nothing",
         {key_event(w, SDL_KEYDOWN, SDLK_AUDIONEXT), key_event(w, SDL_KEYUP, SDLK_AUDIONEXT)},
         {}},
        {"motion with its buttons at the client position",
         {motion_event(w, 123, 45, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
          motion_event(w, 7, 8, SDL_BUTTON_MMASK)},
         {{WM_MOUSEMOVE, MK_MBUTTON, ~LPARAM{0}, MAKELPARAM(7, 8)}}},
        {"left button alone",
         {motion_event(w, 1, 2, SDL_BUTTON_LMASK)},
         {{WM_MOUSEMOVE, MK_LBUTTON, ~LPARAM{0}, MAKELPARAM(1, 2)}}},
    };
}

using events = display_test;

TEST_F(events, sdl_input_maps_to_these_messages) {
    gl_window gl;
    ASSERT_EQ(gl.open(), "") << SDL_GetError();
    drain();
    for (mapping_row &row : input_mapping(gl.native())) {
        for (SDL_Event &e : row.events)
            SDL_PushEvent(&e);
        const std::vector<MSG> got = drain();
        ASSERT_EQ(got.size(), row.want.size()) << row.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].hwnd, gl.hwnd) << row.name << ", message " << i;
            EXPECT_EQ(got[i].message, row.want[i].message) << row.name << ", message " << i;
            EXPECT_EQ(got[i].wParam, row.want[i].wparam) << row.name << ", message " << i;
            EXPECT_EQ(got[i].lParam & row.want[i].mask, row.want[i].lparam)
                << row.name << ", message " << i;
        }
    }
    EXPECT_EQ(gl.close(), "");
}

// SDL releases the held keys when the window loses the focus; Win32 sends no
// key-up to a window that has lost it (Escape held while another window was
// activated ended the program with 27). A real release is still posted.
TEST_F(events, keys_held_when_the_focus_goes_are_not_released) {
    gl_window gl;
    ASSERT_EQ(gl.open(), "") << SDL_GetError();
    drain();
    SDL_Event pushed[] = {key_event(gl.native(), SDL_KEYDOWN, SDLK_a),
                          key_event(gl.native(), SDL_KEYUP, SDLK_a),
                          key_event(gl.native(), SDL_KEYDOWN, SDLK_ESCAPE),
                          key_event(gl.native(), SDL_KEYDOWN, SDLK_b),
                          key_event(gl.native(), SDL_KEYUP, SDLK_ESCAPE),
                          key_event(gl.native(), SDL_KEYUP, SDLK_b),
                          window_event(gl.native(), SDL_WINDOWEVENT_FOCUS_LOST)};
    for (SDL_Event &e : pushed)
        SDL_PushEvent(&e);
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const MSG &m : drain())
        keys.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYDOWN, 27}, {WM_KEYDOWN, 'B'}};
    EXPECT_EQ(keys, want);
    EXPECT_EQ(messages(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(gl.close(), "");
}

// A close request from the window manager, and SDL's quit event (SIGINT,
// SIGTERM), go SC_CLOSE -> WM_CLOSE; DefWindowProcA then destroys the window.
TEST_F(events, close_request_takes_the_system_path) {
    const Uint8 window_close = SDL_WINDOWEVENT_CLOSE;
    for (bool from_signal : {false, true}) {
        gl_window gl;
        ASSERT_EQ(gl.open(), "") << SDL_GetError();
        log().clear();
        SDL_Event e = window_event(gl.native(), window_close);
        if (from_signal)
            e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        MSG m{};
        PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        const std::vector<UINT> path = {WM_SYSCOMMAND, WM_CLOSE};
        const std::vector<UINT> got = messages();
        ASSERT_GE(got.size(), 3u) << from_signal;
        EXPECT_EQ(std::vector<UINT>(got.begin(), got.begin() + 2), path) << from_signal;
        EXPECT_EQ(log()[0].wparam, static_cast<WPARAM>(SC_CLOSE));
        EXPECT_EQ(got.back(), static_cast<UINT>(WM_DESTROY));
        EXPECT_EQ(win32_testing::live().windows, 0) << from_signal;
        gl.hwnd = nullptr;
        gl.hdc = nullptr;
        gl.close();
    }
}

// Alt+F4 through DefWindowProcA, with a procedure that quits on WM_CLOSE as
// the program's does: WM_QUIT 0 comes and the window stays.
TEST_F(events, alt_f4_closes_through_the_window_procedure) {
    acts().close_posts_quit = true;
    gl_window gl;
    ASSERT_EQ(gl.open(), "") << SDL_GetError();
    SDL_Event e = key_event(gl.native(), SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    SDL_PushEvent(&e);
    MSG m{};
    bool quit = false;
    for (DWORD start = GetTickCount(); !quit && GetTickCount() - start < 3000;) {
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            SDL_Delay(5);
            continue;
        }
        quit = m.message == WM_QUIT;
        DispatchMessageA(&m);
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(messages(WM_CLOSE).size(), 1u);
    EXPECT_EQ(win32_testing::live().windows, 1);
    EXPECT_EQ(gl.close(), "");
}

// Resizing, minimising and restoring report the client size, 0 x 0 while
// minimised.
TEST_F(events, size_changes_send_wm_size) {
    gl_window gl;
    ASSERT_EQ(gl.open("platform size"), "") << SDL_GetError();
    log().clear();
    SDL_SetWindowSize(gl.native(), 640, 480);
    auto last_size = [] {
        for (auto it = log().rbegin(); it != log().rend(); ++it)
            if (it->message == WM_SIZE)
                return std::make_pair(it->wparam, it->lparam);
        return std::make_pair(WPARAM{99}, LPARAM{0});
    };
    EXPECT_TRUE(pump_until([&] { return last_size().second == MAKELPARAM(640, 480); }))
        << "no WM_SIZE 640x480 after a real resize";
    EXPECT_EQ(last_size().first, static_cast<WPARAM>(SIZE_RESTORED));

    SDL_Event e = window_event(gl.native(), SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&e);
    drain();
    EXPECT_EQ(last_size(), std::make_pair(WPARAM{SIZE_MINIMIZED}, MAKELPARAM(0, 0)));
    e = window_event(gl.native(), SDL_WINDOWEVENT_RESTORED);
    SDL_PushEvent(&e);
    drain();
    EXPECT_EQ(last_size(), std::make_pair(WPARAM{SIZE_RESTORED}, MAKELPARAM(640, 480)));
    EXPECT_EQ(gl.close(), "");
}

using screen_saver = display_test;

// Refusing SC_SCREENSAVE / SC_MONITORPOWER keeps SDL's screen saver off while
// the window is active; handing them to DefWindowProcA lets it run.
TEST_F(screen_saver, follows_the_window_procedure_answer) {
    for (bool refuse : {true, false}) {
        acts().refuse_screensaver = refuse;
        gl_window gl;
        ASSERT_EQ(gl.open(), "") << SDL_GetError();
        EXPECT_EQ(messages(WM_SYSCOMMAND).size(), 2u) << "asked for screen saver and power";
        EXPECT_EQ(win32_testing::screensaver_inhibited(), refuse);
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, !refuse);
        EXPECT_EQ(gl.close(), "");
        EXPECT_FALSE(win32_testing::screensaver_inhibited()) << "kept off after the window";
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());
        log().clear();
    }
}

// Losing the focus lets the screen saver run until the window is active
// again (the question's 30 s repeat is the core's, tested without a display).
TEST_F(screen_saver, follows_activation) {
    acts().refuse_screensaver = true;
    gl_window gl;
    ASSERT_EQ(gl.open(), "") << SDL_GetError();
    drain();  // the display's own events of the new window first
    drain();
    log().clear();
    SDL_Event e = window_event(gl.native(), SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&e);
    drain();
    EXPECT_FALSE(win32_testing::screensaver_inhibited());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_EQ(messages(WM_ACTIVATE).size(), 1u);
    e = window_event(gl.native(), SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PushEvent(&e);
    drain();
    EXPECT_TRUE(win32_testing::screensaver_inhibited());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_EQ(gl.close(), "");
}

TEST_F(screen_saver, cursor_is_hidden_while_the_counter_is_negative) {
    gl_window gl;
    ASSERT_EQ(gl.open(), "") << SDL_GetError();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    ShowCursor(FALSE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ShowCursor(FALSE);
    ShowCursor(TRUE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ShowCursor(TRUE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(gl.close(), "");
}

using message_box = display_test;

// The box really appears on the display: found by its caption in the X tree
// and answered with a real key.
TEST_F(message_box, is_shown_and_answered_through_x) {
    struct row {
        UINT flags;
        const char *key;
        int answer;
    };
    const row rows[] = {{MB_OK | MB_ICONERROR, "Return", IDOK},
                        {MB_YESNO | MB_ICONWARNING, "Return", IDYES},
                        {MB_YESNO | MB_ICONWARNING, "Escape", IDNO}};
    for (const row &r : rows) {
        const std::string caption = std::string("platform box ") + r.key;
        box_answerer keys({{caption, r.key}});
        const int answer = MessageBoxA(nullptr, "Use the test answer?", caption.c_str(), r.flags);
        EXPECT_EQ(keys.finish(), 1) << caption << " not found in the X window tree";
        EXPECT_EQ(answer, r.answer) << caption;
    }
}

}  // namespace
}  // namespace display_tests
