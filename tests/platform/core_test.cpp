// Tests of the layer's core on the recording backend, with no display: the
// queue and its ordering rules, auto-repeat folding, the class registry,
// windows and their device contexts, pixel-format bookkeeping,
// TranslateMessage and DefWindowProcA, the cursor counter, display modes,
// frame metrics, the creation-failure reasons and the test seam. What these
// tests hold holds on both backends, which share this code.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core.h"
#include "recording_backend.h"
#include "win32_testing.h"

namespace {

// One message as a window procedure received it. The fields stand in the order of the procedure's
// parameters, because logging_proc fills the struct by position. The window is kept so that a test
// can tell which window a message went to when several share the log.
struct logged {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Every window made with logging_proc writes to this one log, and the log outlives a single test.
// A step that counts messages has to clear it first, or what window creation, showing and focusing
// sent is counted too. The reference points at the live vector, so send no message while iterating
// over it: a push_back may move its elements.
std::vector<logged> &procedure_log() {
    static std::vector<logged> log;
    return log;
}

// Logs what it gets and leaves the rest to DefWindowProcA. WM_CREATE is
// refused while `refuse_create` is set.
bool refuse_create = false;

// Logs before it handles, so a message that DefWindowProcA sends from inside this call lands after
// the one that caused it: WM_CLOSE comes before the WM_DESTROY it leads to. It posts no WM_QUIT on
// WM_DESTROY, so a test that destroys a window finds no quit message in the queue afterwards.
LRESULT CALLBACK logging_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    procedure_log().push_back({h, m, w, l});
    if (m == WM_CREATE && refuse_create)
        return -1;
    return DefWindowProcA(h, m, w, l);
}

// The struct holds the caller's name pointer, not a copy, so the name has to live until
// RegisterClassA has run; the callers pass literals. Returned by value so that a test can spoil
// one field, as the one with the null procedure does. It calls GetModuleHandleA, which matters to
// a test that arms failures of that call.
WNDCLASSA class_named(const char *name) {
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = logging_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    return wc;
}

// 320 x 240 is the outer size. With the default style's frame of 8 at each side and the bottom and
// 31 at the top, the client area is 304 x 201. The default class is the one SetUp registers. A
// failure comes back as null, which several tests expect, so nothing is asserted here.
HWND make_window(const char *class_name = "OpenGL", DWORD style = WS_OVERLAPPEDWINDOW) {
    return CreateWindowExA(0, class_name, "core test", style, 0, 0, 320, 240, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The aliases further down (queue, classes, windows, seam) are this same fixture under other
// names, so each group gets its own suite name with the same SetUp and TearDown. The class hides
// the layer's namespace of the same name inside this anonymous namespace, which is why calls into
// the layer are written with a leading `::core::`.
class core : public ::testing::Test {
protected:
    // The reset has to come before the registration: a class "OpenGL" left from before would make
    // RegisterClassA return 0. The assertion is a fatal one, so the test body does not run without
    // its class.
    void SetUp() override {
        recording::reset();
        procedure_log().clear();
        // A plain global that the backend's reset does not know about. Cleared here because a test
        // that stops early on an assertion could leave it set, and the next test's windows would
        // then be refused.
        refuse_create = false;
        const WNDCLASSA wc = class_named("OpenGL");
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
    // Clears up windows, contexts and classes a test leaves behind, so the tests need not destroy
    // what they make, also when they stop at a failed assertion.
    void TearDown() override { recording::reset(); }

    // A shown window with the focus, as the program has it.
    static HWND focused_window() {
        // Showing and focusing also activate the window, which sends messages straight to its
        // procedure, a screen-saver question among them. Tests that look at the log afterwards
        // must clear it or count these in.
        HWND w = make_window();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function without a
        // value and so works only in a void one. The caller goes on with whatever handle came
        // back.
        EXPECT_NE(w, nullptr) << win32_testing::last_error();
        ShowWindow(w, SW_SHOW);
        SetFocus(w);
        return w;
    }

    // Pumps and dispatches everything queued; returns the key messages the
    // window procedures got from the queue, in order.
    static std::vector<logged> dispatched_keys() {
        // Cleared before the pump, so that the result holds what this call dispatched and not the
        // messages of earlier steps.
        procedure_log().clear();
        MSG m{};
        // The first peek also makes the recording backend run the input a test has fed, so the
        // feed comes before this call. WM_QUIT is taken off the queue but not dispatched.
        // TranslateMessage is left out, so the keys are seen as the queue gave them.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_QUIT)
                DispatchMessageA(&m);
        std::vector<logged> keys;
        // The range runs from 0x100 to 0x105 and so takes in both plain and system key messages,
        // along with the character messages that lie between them.
        for (const logged &l : procedure_log())
            if (l.message >= WM_KEYDOWN && l.message <= WM_SYSKEYUP)
                keys.push_back(l);
        return keys;
    }
};

// A handle with no window behind it, good only for telling messages apart in the queue: 1 gives
// 0x1001, 2 gives 0x1002. Messages carrying it are posted and peeked here but not dispatched. The
// cast widens the int to a pointer's width before it becomes a handle.
HWND fake_window(int n) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + n)); }

using queue = core;

// Catches a queue that reorders, or hands out WM_QUIT before what was posted.
TEST_F(queue, keeps_order_and_quits_only_once_empty) {
    ::core::post(fake_window(1), WM_KEYDOWN, VK_ESCAPE, 0);
    // Posted second of four, on purpose: the queue has to hold the quit back until the two
    // messages posted after it have been taken.
    PostQuitMessage(5);
    ::core::post(fake_window(1), WM_KEYUP, VK_ESCAPE, 0);
    ::core::post(fake_window(2), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));

    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));  // looked at, not taken
    // The quit, posted second, is expected fourth; the other three keep the order they were posted
    // in. The first entry is the message the PM_NOREMOVE peek has already shown, which must come
    // again.
    const UINT expected[] = {WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_QUIT};
    for (UINT want : expected) {
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, want);
    }
    // After the loop `m` still holds the last message taken, the WM_QUIT, with the posted code in
    // wParam and no window, as it belongs to the thread.
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT came twice";
}

// The peek for window 2 has to pass over the key message queued ahead of it without losing it. The
// WM_MOUSEMOVE range then finds nothing, since that message is gone, although the key is still
// waiting; the key range takes it. Bounds of 0 and 0 mean no range filter.
TEST_F(queue, filters_by_window_and_range) {
    ::core::post(fake_window(1), WM_KEYDOWN, 'A', 0);
    ::core::post(fake_window(2), WM_MOUSEMOVE, 0, 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, fake_window(2), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
}

// WM_QUIT carries a null window, so there is no procedure to dispatch to and the result is 0. It
// is no key message either, so TranslateMessage reports FALSE.
TEST_F(queue, dispatch_of_a_thread_message_calls_nothing) {
    PostQuitMessage(0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_FALSE(TranslateMessage(&m));
}

// Moves are one message of the latest position, after the keys, and never
// ahead of WM_QUIT.
TEST_F(queue, pointer_moves_are_one_message_after_the_keys) {
    HWND w = focused_window();
    // The function given to feed does not run here but when a later PeekMessageA pumps the
    // backend. What it captures must still be alive then, which is why the window is captured by
    // value.
    recording::feed([w] {
        for (int i = 0; i < 100; ++i)
            ::core::input_mouse_move(w, i, 2 * i, MK_LBUTTON);
        ::core::input_key(w, 'A', true, false, false, 30);
        ::core::input_mouse_move(w, 7, 8, 0);
    });
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // The key comes first although 100 moves were made before it. These moves and the one after
    // the key leave a single WM_MOUSEMOVE, so 102 inputs become two messages.
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
    // Position and buttons both come from the last move: (7, 8) with no button, and not (99, 198)
    // with MK_LBUTTON from the end of the loop.
    EXPECT_EQ(m.lParam, MAKELPARAM(7, 8));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "a second move";

    recording::feed([w] { ::core::input_mouse_move(w, 1, 1, 0); });
    // The move was fed before this call, yet the next peek has to give the quit.
    PostQuitMessage(2);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

// A message queued for a window that is then destroyed must reach no one,
// not the next window made, which may get the freed record's address.
TEST_F(queue, a_destroyed_windows_messages_are_dropped) {
    // Two ways a message can be waiting when its window goes: posted straight to the queue, or
    // come in as input from the backend. The second leaves both a queued key and a pending pointer
    // move.
    for (bool from_input : {false, true}) {
        HWND first = focused_window();
        if (from_input) {
            recording::feed([first] { ::core::input_key(first, VK_ESCAPE, true, false, false, 1); });
            MSG peeked{};
            // Fed input is not in the queue until a peek pumps it. PM_NOREMOVE pumps it and leaves
            // the key there, so that the destruction has something to drop.
            ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));  // queued now
            ::core::input_mouse_move(first, 5, 5, 0);
        } else {
            ::core::post(first, WM_KEYUP, VK_ESCAPE, 0);
        }
        ASSERT_TRUE(DestroyWindow(first));
        HWND second = focused_window();
        MSG m{};
        // Any message naming the second window counts as a failure, so this also relies on its
        // creation, showing and focusing queueing nothing for it.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            EXPECT_NE(m.hwnd, second) << "message " << m.message << " went to the next window";
        ASSERT_TRUE(DestroyWindow(second));
    }
}

// Win32 sends no key-up to a window that has lost the focus; a key pressed
// once the focus is back gets its own.
TEST_F(queue, no_key_up_for_a_key_held_when_the_focus_went) {
    HWND w = focused_window();
    recording::feed([w] {
        ::core::input_key(w, 'A', true, false, false, 30);
        ::core::input_focus(w, false);
        ::core::input_key(w, 'A', false, false, false, 30);
        ::core::input_focus(w, true);
        ::core::input_key(w, 'B', true, false, false, 48);
        ::core::input_key(w, 'B', false, false, false, 48);
        ::core::input_key(w, 'A', true, false, false, 30);
        ::core::input_key(w, 'A', false, false, false, 30);
        ::core::input_key(w, VK_ESCAPE, false, false, false, 1);  // went down elsewhere
    });
    const std::vector<logged> keys = dispatched_keys();
    // Seven key inputs give six messages. The release of A made while the focus was away is
    // dropped and stays dropped after the focus returns. The later press and release of A both
    // arrive, and so does the release of Escape, which had no press here: only a key held when the
    // focus went loses its key-up.
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'}, {WM_KEYDOWN, 'B'}, {WM_KEYUP, 'B'},
        {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'},   {WM_KEYUP, VK_ESCAPE}};
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].message, expected[i].first) << i;
        EXPECT_EQ(keys[i].wparam, expected[i].second) << i;
    }
}

// Key messages' lParam as Win32 packs it: repeat count, scan code, Alt,
// previous state, transition; Alt (or F10) makes system keys.
TEST_F(queue, key_messages_are_packed_as_win32_does) {
    HWND w = focused_window();
    struct row {
        BYTE vk;
        bool down, repeat, alt;
        int scan;
        UINT message;
        DWORD lparam;
    };
    // Take 0xc01e0001: bit 31 says the key is going up, bit 30 that it was down, 0x1e is the scan
    // code in bits 16 to 23, and the low word is a count of 1. Alt adds bit 29, so its press of F4
    // is 0x203e0001. F10 and the Alt key itself are system keys without that bit. Scan 0x138 is
    // cut to 0x38, so its ninth bit does not spill into bit 24.
    const row rows[] = {
        {'A', true, false, false, 0x1e, WM_KEYDOWN, 0x001e0001u},
        {'A', false, false, false, 0x1e, WM_KEYUP, 0xc01e0001u},
        {VK_F4, true, false, true, 0x3e, WM_SYSKEYDOWN, 0x203e0001u},
        {VK_F4, false, false, true, 0x3e, WM_SYSKEYUP, 0xe03e0001u},
        {VK_F10, true, false, false, 0x44, WM_SYSKEYDOWN, 0x00440001u},
        {VK_MENU, true, false, false, 0x138, WM_SYSKEYDOWN, 0x00380001u},  // scan's low byte
    };
    for (const row &r : rows) {
        // Captures the row by reference, so the peek that runs this has to happen in the same turn
        // of the loop. The message is taken but not dispatched: Alt+F4 passed on to DefWindowProcA
        // would close the window the later rows use.
        recording::feed([&] { ::core::input_key(w, r.vk, r.down, r.repeat, r.alt, r.scan); });
        MSG m{};
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << int(r.vk);
        EXPECT_EQ(m.message, r.message) << int(r.vk);
        // LPARAM is signed and may be wider than 32 bits. The cast keeps the low 32, so that a
        // value with bit 31 set compares equal to the table's whatever the upper half holds.
        EXPECT_EQ(static_cast<DWORD>(m.lParam), r.lparam) << std::hex << int(r.vk);
        EXPECT_EQ(m.wParam, r.vk);
        EXPECT_TRUE(TranslateMessage(&m));
    }
}

// An auto-repeat flood the program has not read yet is one WM_KEYDOWN whose
// repeat count (low word of lParam) says how many; the window procedure
// reads it. The first press stays a message of its own (previous state
// up), and nothing folds across another message or into one already taken.
TEST_F(queue, auto_repeats_fold_into_the_repeat_count) {
    // One call of input_key; the scan code is left out because the loop passes 1 for every key.
    struct key {
        BYTE vk;
        bool down;
        bool repeat;
        bool alt;
    };
    // `count` is the low word of lParam and `was_down` its previous-state bit. The two together
    // tell a first press (1, false) from a lone repeat (1, true).
    struct expected {
        UINT message;
        WPARAM vk;
        WORD count;
        bool was_down;
    };
    struct row {
        const char *what;
        std::vector<key> keys;
        std::vector<expected> got;
    };
    const key esc{VK_ESCAPE, true, false, false};
    const key esc_repeat{VK_ESCAPE, true, true, false};
    const key esc_up{VK_ESCAPE, false, false, false};
    // In the first row six inputs become three messages: the press with count 1, four repeats as
    // one message with count 4, and the release. In the second the press of A ends the run, so the
    // repeats around it stay apart as 1 and 2, not one message of 3. The third shows that system
    // keys fold by the same rule.
    const std::vector<row> rows = {
        {"a held key",
         {esc, esc_repeat, esc_repeat, esc_repeat, esc_repeat, esc_up},
         {{WM_KEYDOWN, VK_ESCAPE, 1, false},
          {WM_KEYDOWN, VK_ESCAPE, 4, true},
          {WM_KEYUP, VK_ESCAPE, 1, true}}},
        {"another key between",
         {esc, esc_repeat, {'A', true, false, false}, esc_repeat, esc_repeat},
         {{WM_KEYDOWN, VK_ESCAPE, 1, false},
          {WM_KEYDOWN, VK_ESCAPE, 1, true},
          {WM_KEYDOWN, 'A', 1, false},
          {WM_KEYDOWN, VK_ESCAPE, 2, true}}},
        {"a system key",
         {{'X', true, false, true}, {'X', true, true, true}, {'X', true, true, true}},
         {{WM_SYSKEYDOWN, 'X', 1, false}, {WM_SYSKEYDOWN, 'X', 2, true}}},
    };
    for (const row &r : rows) {
        HWND w = focused_window();
        recording::feed([&] {
            for (const key &k : r.keys)
                ::core::input_key(w, k.vk, k.down, k.repeat, k.alt, 1);
        });
        const std::vector<logged> keys = dispatched_keys();
        ASSERT_EQ(keys.size(), r.got.size()) << r.what;
        for (size_t i = 0; i < keys.size(); ++i) {
            const DWORD bits = static_cast<DWORD>(keys[i].lparam);
            EXPECT_EQ(keys[i].hwnd, w) << r.what;
            EXPECT_EQ(keys[i].message, r.got[i].message) << r.what << " " << i;
            EXPECT_EQ(keys[i].wparam, r.got[i].vk) << r.what << " " << i;
            EXPECT_EQ(LOWORD(keys[i].lparam), r.got[i].count) << r.what << " " << i;
            EXPECT_EQ((bits & ::core::key_was_down) != 0, r.got[i].was_down) << r.what << " " << i;
        }
        // Each row gets its own window. The second row ends with Escape and A still held, so the
        // window goes before the next row's input.
        ASSERT_TRUE(DestroyWindow(w));
    }
}

// Dispatching empties the queue, so the next repeat has no waiting message to fold into and starts
// at count 1. Adding to the message already taken would lose the repeat, as the program has read
// its count.
TEST_F(queue, repeats_after_the_program_read_the_queue_start_a_new_message) {
    HWND w = focused_window();
    recording::feed([w] {
        ::core::input_key(w, VK_ESCAPE, true, false, false, 1);
        ::core::input_key(w, VK_ESCAPE, true, true, false, 1);
    });
    EXPECT_EQ(dispatched_keys().size(), 2u);
    recording::feed([w] { ::core::input_key(w, VK_ESCAPE, true, true, false, 1); });
    const std::vector<logged> later = dispatched_keys();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(LOWORD(later[0].lparam), 1);
    // The count saturates: a longer flood starts a new message.
    recording::feed([w] {
        // 65538 repeats: the first message fills up at 65535 and the second takes the other 3. The
        // count has only the 16 bits of the low word, and one more would carry into the scan code
        // above it. No new press is needed, since Escape has not been released since the first
        // feed.
        for (int i = 0; i < 0xFFFF + 3; ++i)
            ::core::input_key(w, VK_ESCAPE, true, true, false, 1);
    });
    const std::vector<logged> flood = dispatched_keys();
    ASSERT_EQ(flood.size(), 2u);
    EXPECT_EQ(LOWORD(flood[0].lparam), 0xFFFF);
    EXPECT_EQ(LOWORD(flood[1].lparam), 3);
}

// The result depends on the message number alone: no window, key code or lParam is set in these
// messages. Releases and system keys count as well as presses, and a null pointer gives FALSE.
TEST_F(core, translate_message_reports_every_key_message) {
    struct row {
        UINT message;
        BOOL translated;
    };
    const row rows[] = {{WM_KEYDOWN, TRUE},    {WM_KEYUP, TRUE},      {WM_SYSKEYDOWN, TRUE},
                        {WM_SYSKEYUP, TRUE},   {WM_MOUSEMOVE, FALSE}, {WM_QUIT, FALSE},
                        {WM_SYSCOMMAND, FALSE}};
    for (const row &r : rows) {
        MSG m{};
        m.message = r.message;
        EXPECT_EQ(TranslateMessage(&m), r.translated) << std::hex << r.message;
    }
    EXPECT_FALSE(TranslateMessage(nullptr));
}

// The defaults: the close box (SC_CLOSE) and Alt+F4 close the window, through
// WM_CLOSE and WM_DESTROY; a plain F4 or another command does nothing.
TEST_F(core, default_window_procedure_closes_on_request) {
    struct row {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        bool closes;
    };
    // Alt+F4 is known by the Alt bit in lParam and not by the message being a system one: the
    // third row is a WM_SYSKEYDOWN of F4 without that bit and must leave the window open.
    const row rows[] = {
        {WM_SYSCOMMAND, SC_CLOSE, 0, true},
        {WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(::core::key_context_alt | 1), true},
        {WM_SYSKEYDOWN, VK_F4, 1, false},
        {WM_KEYDOWN, VK_F4, 1, false},
        {WM_SYSCOMMAND, SC_SCREENSAVE, 0, false},
    };
    for (const row &r : rows) {
        HWND w = make_window();
        ASSERT_NE(w, nullptr);
        procedure_log().clear();
        // Called directly and not through the queue, so the row's own message does not enter the
        // log. What the log then holds is what the default handling sent to the window: WM_CLOSE,
        // whose own default handling destroys the window and sends WM_DESTROY.
        EXPECT_EQ(DefWindowProcA(w, r.message, r.wparam, r.lparam), 0);
        // window_of gives null once the window is destroyed, so the handle can still be asked
        // about after the close.
        EXPECT_EQ(::core::window_of(w) == nullptr, r.closes) << std::hex << r.message;
        bool saw_close = false, saw_destroy = false;
        for (const logged &l : procedure_log()) {
            saw_close = saw_close || l.message == WM_CLOSE;
            saw_destroy = saw_destroy || l.message == WM_DESTROY;
        }
        EXPECT_EQ(saw_close, r.closes);
        EXPECT_EQ(saw_destroy, r.closes);
        if (!r.closes)
            DestroyWindow(w);
    }
}

using classes = core;

// Class names are compared without case, as Win32 does: a window of class
// "opengl" is one of the class registered as "OpenGL".
TEST_F(classes, names_are_compared_without_case) {
    HWND w = make_window("opengl");
    ASSERT_NE(w, nullptr) << win32_testing::last_error();
    const WNDCLASSA same_name_other_case = class_named("OPENGL");
    EXPECT_EQ(RegisterClassA(&same_name_other_case), 0);
    // The message quotes the name as this caller spelled it, not the spelling the class was first
    // registered with. The same holds for the UnregisterClassA failure below.
    EXPECT_EQ(win32_testing::last_error(), "user: class \"OPENGL\" is already registered");
    EXPECT_FALSE(UnregisterClassA("OPENGL", GetModuleHandleA(nullptr)));  // it has a window
    EXPECT_EQ(win32_testing::last_error(), "user: class \"OPENGL\" still has windows");
    // The class can go only when its last window has. The same UnregisterClassA call is refused
    // before this line and succeeds after it.
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_TRUE(UnregisterClassA("OPENGL", GetModuleHandleA(nullptr)));
    EXPECT_EQ(win32_testing::live().classes, 0);
}

TEST_F(classes, registration_refuses_bad_classes_and_unknown_names) {
    EXPECT_FALSE(UnregisterClassA("Other", GetModuleHandleA(nullptr)));
    EXPECT_EQ(win32_testing::last_error(), "user: class \"Other\" is not registered");
    WNDCLASSA no_proc = class_named("NoProc");
    no_proc.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassA(&no_proc), 0);
    const WNDCLASSA no_name = class_named("");
    EXPECT_EQ(RegisterClassA(&no_name), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    // The one class left is the fixture's, so the refused registrations have left no record
    // behind.
    EXPECT_EQ(win32_testing::live().classes, 1);
}

using windows = core;

// The pixel format belongs to the window, whatever its device context: a
// window made after another was released gets its own format, and a window
// keeps its format across ReleaseDC and GetDC.
TEST_F(windows, each_window_gets_its_own_pixel_format) {
    // The first window takes format 1 and still has it after its device context was released and
    // fetched again, so the attempt to set 2 is refused. The second window starts with none and
    // accepts 2.
    HWND first = make_window();
    HDC dc = GetDC(first);
    ASSERT_TRUE(SetPixelFormat(dc, 1, nullptr)) << win32_testing::last_error();
    EXPECT_EQ(ReleaseDC(first, dc), 1);
    HDC again = GetDC(first);
    EXPECT_FALSE(SetPixelFormat(again, 2, nullptr));
    EXPECT_EQ(win32_testing::last_error(), "gdi: the window already has pixel format 1");
    EXPECT_EQ(ReleaseDC(first, again), 1);
    ASSERT_TRUE(DestroyWindow(first));

    HWND second = make_window();
    HDC second_dc = GetDC(second);
    EXPECT_TRUE(SetPixelFormat(second_dc, 2, nullptr)) << win32_testing::last_error();
    // The order matters here: the context needs a window with a pixel format, and it is made
    // non-current before it is deleted. The backend's count then shows that the native context
    // went with the handle.
    HGLRC rc = wglCreateContext(second_dc);
    ASSERT_NE(rc, nullptr);
    EXPECT_TRUE(wglMakeCurrent(second_dc, rc));
    EXPECT_TRUE(SwapBuffers(second_dc));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_EQ(recording::the().live_contexts, 0);
}

// Counts references per window. Two GetDC calls on `w` give the same handle, so it takes two
// releases to free it: the live count stays at 2 after the first and falls to 1, the other
// window's, after the second. A release through the wrong window returns 0 and uses up no
// reference. Destroying a window frees its context without a release.
TEST_F(windows, one_device_context_per_window_until_released) {
    HWND w = make_window();
    HWND other = make_window();
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDC(w), dc);
    EXPECT_NE(GetDC(other), dc);
    EXPECT_EQ(ReleaseDC(other, dc), 0) << "released through another window";
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(win32_testing::live().device_contexts, 2);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(win32_testing::live().device_contexts, 1);
    EXPECT_EQ(ReleaseDC(w, dc), 0) << "released once too often";
    // Win32 gives the whole screen's device context for a null window; this layer gives none.
    EXPECT_EQ(GetDC(nullptr), nullptr);
    ASSERT_TRUE(DestroyWindow(other));
    EXPECT_EQ(win32_testing::live().device_contexts, 0) << "the window's DC outlived it";
    ASSERT_TRUE(DestroyWindow(w));
    // A handle of a destroyed window is refused by the calls that take it, rather than followed to
    // its record.
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_EQ(recording::the().live_windows, 0);
}

// The native window comes with the pixel format or with ShowWindow, not
// with CreateWindowExA; ChoosePixelFormat takes the closest offered format.
TEST_F(windows, native_window_and_format_choice) {
    HWND w = make_window();
    EXPECT_TRUE(recording::the().calls.empty());
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 16;
    pfd.cDepthBits = 16;
    HDC dc = GetDC(w);
    // Format numbers start at 1 while `offered` is indexed from 0, so clearing `offered[1]` below
    // withdraws format 2, the one picked here, and the choice falls back to 1.
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 2);
    recording::the().offered[1] = false;
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 1) << "a format the display does not offer";
    pfd.iPixelType = 1;  // colour-index
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    EXPECT_FALSE(SetPixelFormat(dc, 2, nullptr));
    EXPECT_EQ(win32_testing::last_error(), "gdi: pixel format 2 is not offered");
    ASSERT_TRUE(SetPixelFormat(dc, 1, nullptr));
    ShowWindow(w, SW_SHOW);
    // SetPixelFormat creates the native window, so ShowWindow finds it there and only shows it.
    // The ChoosePixelFormat calls and the refused SetPixelFormat add no line.
    const std::vector<std::string> calls = {"format 1", "create 1", "show 1"};
    EXPECT_EQ(recording::the().calls, calls);
}

// Each failure says why, "area: reason", and leaves nothing behind.
TEST_F(windows, creation_failures_give_their_reason) {
    // `arrange` sets the stage and `fails` makes the call under test, returning true when it
    // failed as it should. `reason` is the whole text last_error must then give, so a failure at
    // some earlier step shows up as a different text.
    struct row {
        const char *reason;
        std::function<void()> arrange;
        std::function<bool()> fails;
    };
    const std::vector<row> rows = {
        {"user: class \"Nope\" is not registered", [] {},
         [] { return make_window("Nope") == nullptr; }},
        {"user: no display (recorded)", [] { recording::the().start_fails = true; },
         [] { return make_window() == nullptr; }},
        {"user: no more than 1 window at a time",
         [] {
             // With a limit of one, the window made here takes the only place and the one made in
             // `fails` is the one too many.
             recording::the().window_limit = 1;
             make_window();
         },
         [] { return make_window() == nullptr; }},
        {"user: the window procedure refused WM_CREATE", [] { refuse_create = true; },
         [] { return make_window() == nullptr; }},
        {"CreateWindowExA: failure injected by a test",
         [] { win32_testing::fail_next("CreateWindowExA"); },
         [] { return make_window() == nullptr; }},
        {"user: cannot make the native window (recorded)",
         [] { recording::the().create_fails = true; },
         [] { return !SetPixelFormat(GetDC(make_window()), 1, nullptr); }},
        {"wgl: the device context has no pixel format", [] {},
         [] { return wglCreateContext(GetDC(make_window())) == nullptr; }},
        {"gdi: SwapBuffers needs a window with a pixel format", [] {},
         [] { return !SwapBuffers(GetDC(make_window())); }},
        {"wgl: the window's pixel format is not the context's", [] {},
         [] {
             // Two windows with different formats: the context is made for format 1 and then
             // offered the window with format 2. The `rc &&` below keeps a failed wglCreateContext
             // from passing as the expected failure.
             HDC a = GetDC(make_window()), b = GetDC(make_window());
             SetPixelFormat(a, 1, nullptr);
             SetPixelFormat(b, 2, nullptr);
             HGLRC rc = wglCreateContext(a);
             return rc && !wglMakeCurrent(b, rc);
         }},
        {"display: the display has no 1024x768 mode of 16 bits", [] {},
         [] {
             DEVMODEA m{};
             m.dmSize = sizeof m;
             m.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
             m.dmPelsWidth = 1024;
             m.dmPelsHeight = 768;
             m.dmBitsPerPel = 16;
             return ChangeDisplaySettingsA(&m, CDS_FULLSCREEN) == DISP_CHANGE_BADMODE;
         }},
    };
    for (const row &r : rows) {
        // SetUp runs once for the whole test, not once per row, so each row resets the backend
        // itself. Without that, a switch such as `create_fails` would still be on in the rows
        // after it. The reset drops the class too, so it is registered again.
        recording::reset();
        const WNDCLASSA wc = class_named("OpenGL");
        ASSERT_NE(RegisterClassA(&wc), 0);
        refuse_create = false;
        r.arrange();
        EXPECT_TRUE(r.fails()) << r.reason;
        EXPECT_EQ(win32_testing::last_error(), r.reason);
        refuse_create = false;
    }
}

// A full-screen popup takes the accepted mode's size; NULL goes back.
TEST_F(windows, an_accepted_mode_makes_the_next_popup_full_screen) {
    DEVMODEA m{};
    m.dmSize = sizeof m;
    m.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    m.dmPelsWidth = 800;
    m.dmPelsHeight = 600;
    m.dmBitsPerPel = 32;  // 24-bit colour in 4 bytes
    ASSERT_EQ(ChangeDisplaySettingsA(&m, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // A refused call changes nothing: the 800 x 600 mode still holds for the popup made next, and
    // the list of calls at the end has no line for it.
    EXPECT_EQ(ChangeDisplaySettingsA(&m, 0x80), DISP_CHANGE_FAILED);
    HWND popup = make_window("OpenGL", WS_POPUP);
    HWND framed = make_window();
    // make_window asks for 320 x 240, but the popup gets the mode's width of 800. The framed
    // window made under the same mode stays an ordinary one, so the style decides as well as the
    // mode.
    EXPECT_TRUE(::core::window_of(popup)->full_screen);
    EXPECT_EQ(::core::window_of(popup)->client_w, 800);
    EXPECT_FALSE(::core::window_of(framed)->full_screen);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(::core::window_of(make_window("OpenGL", WS_POPUP))->full_screen);
    const std::vector<std::string> calls = {"mode 0", "mode -1"};
    EXPECT_EQ(recording::the().calls, calls);
}

// PeekMessageA asks the active window about the screen saver again once the
// last question is 30 s old, whatever the backend pumps (this one pumps only
// what a test feeds it).
TEST_F(core, peek_asks_about_the_screen_saver_every_30_s) {
    focused_window();  // activation asks once
    auto questions = [] {
        int n = 0;
        // Adds up the whole log, which is not cleared between the steps, so the numbers expected
        // below are totals that include the question asked on activation.
        for (const logged &l : procedure_log())
            n += l.message == WM_SYSCOMMAND && l.wparam == SC_SCREENSAVE;
        return n;
    };
    // The test's clock moves only when a test sets it, so this is still the time of the question
    // asked on activation, from which the 30 s run.
    const DWORD start = recording::the().now;
    const struct {
        DWORD at;
        int asked;
    } steps[] = {{29999, 1}, {30000, 2}, {30001, 2}, {59999, 2}, {60000, 3}};
    // At 29999 ms the first question is still too young; at 30000 it is due and the total becomes
    // 2. The interval then starts again, so 59999 is early by 1 ms and 60000 brings the third.
    // Nothing is dispatched in this loop: the question goes straight to the window procedure
    // during the peek.
    MSG m{};
    for (const auto &step : steps) {
        recording::the().now = start + step.at;
        PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        EXPECT_EQ(questions(), step.asked) << "at " << step.at << " ms";
    }
}

// A window the user resizes while it is minimised is restored; a maximised
// one stays maximised (the window manager resizes it too).
TEST_F(core, a_resize_restores_only_a_minimised_window) {
    const struct {
        UINT before;
        UINT after;
    } rows[] = {{SIZE_RESTORED, SIZE_RESTORED},
                {SIZE_MINIMIZED, SIZE_RESTORED},
                {SIZE_MAXIMIZED, SIZE_MAXIMIZED}};
    HWND w = focused_window();
    for (const auto &row : rows) {
        ::core::input_size(w, row.before, row.before == SIZE_MINIMIZED ? 0 : 500, 400);
        // input_size above sends a message of its own, so the log is cleared to leave just what
        // the resize sends. That message arrives without a pump, because it goes to the procedure
        // directly.
        procedure_log().clear();
        ::core::input_resize(w, 640, 480);
        ASSERT_EQ(procedure_log().size(), 1u) << row.before;
        EXPECT_EQ(procedure_log()[0].message, static_cast<UINT>(WM_SIZE));
        EXPECT_EQ(procedure_log()[0].wparam, row.after) << row.before;
        EXPECT_EQ(procedure_log()[0].lparam, MAKELPARAM(640, 480));
    }
}

TEST_F(core, show_cursor_keeps_the_display_counter) {
    // The counter starts at 0 and the cursor shows while it is 0 or more. After two hides, one
    // show brings it only to -1 and the cursor stays hidden; the second show, at 0, makes it
    // visible. The value returned is the one after the change.
    const int expected[] = {-1, -2, -1, 0, 1};
    const BOOL calls[] = {FALSE, FALSE, TRUE, TRUE, TRUE};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ShowCursor(calls[i]), expected[i]);
        EXPECT_EQ(recording::the().cursor_visible, expected[i] >= 0) << i;
    }
    EXPECT_EQ(win32_testing::cursor_counter(), 1);
    win32_testing::reset();
    EXPECT_EQ(win32_testing::cursor_counter(), 0);
}

TEST_F(core, message_boxes_go_to_the_backend_unless_recorded) {
    // The backend's answer is passed on as it is: the MB_OK box below returns IDYES too. A null
    // caption becomes "Error", as in Win32, and a null text is shown as empty.
    recording::the().box_answer = IDYES;
    EXPECT_EQ(MessageBoxA(nullptr, "q?", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, "cap", MB_OK), IDYES);
    const std::vector<std::string> shown = {"box Error: q?", "box cap: "};
    EXPECT_EQ(recording::the().calls, shown);

    win32_testing::record_message_boxes(true);
    // One answer is queued for three boxes. The first takes it; the others get the default for
    // their buttons, IDNO for MB_YESNO and IDOK for MB_OK.
    win32_testing::queue_answer(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "q?", "cap", MB_YESNO | MB_ICONWARNING), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "q?", "cap", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "done", "ERROR", MB_OK | MB_ICONERROR), IDOK);
    const auto boxes = win32_testing::message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "q?");
    EXPECT_EQ(boxes[0].caption, "cap");
    // 0x34 is MB_YESNO (0x04) with MB_ICONWARNING (0x30). The flags are recorded whole, icon bits
    // included; the MB_OK box further down has just its icon, 0x10.
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(0x34));
    EXPECT_FALSE(boxes[0].has_owner);
    EXPECT_EQ(boxes[1].answer, IDNO);
    EXPECT_EQ(boxes[2].flags, static_cast<UINT>(0x10));
    EXPECT_EQ(recording::the().calls, shown) << "a recorded box was shown";
}

// A backend that can show no box (0): the core writes the box's line and the
// reason of the layer's last failure, on one line of its own, to standard
// error, and gives the default answer.
void box_the_backend_cannot_show(UINT flags, const char *reason) {
    recording::the().box_answer = 0;
    ::core::clear_error();
    // The reason goes in as an argument to "%s" and not as the format, so a percent sign in it
    // would be printed and not interpreted.
    if (reason)
        ::core::fail("%s", reason);
    // Runs in the child process of a death test, which can hand nothing back but its exit status
    // and its standard error. The box's answer therefore becomes the status.
    std::exit(MessageBoxA(nullptr, "Window Creation Error.", "ERROR", flags));
}

TEST_F(core, a_box_the_backend_cannot_show_goes_to_stderr_with_the_reason) {
    // This style runs the test program anew for each child instead of continuing in a plain fork,
    // so the child does not depend on threads or locks of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct row {
        UINT flags;
        const char *reason;  // of the last failure, none: null
        int answer;
        const char *printed;  // all of standard error
    };
    // The patterns are anchored at both ends, so extra output fails too. In the third row the
    // newline and the tab inside the reason come out as question marks, `:1?2?`, which keeps the
    // reason on one line. Without a reason the box's line stands alone.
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
        EXPECT_EXIT(box_the_backend_cannot_show(r.flags, r.reason),
                    ::testing::ExitedWithCode(r.answer), r.printed);
    }
}

using seam = core;

TEST_F(seam, fail_next_fails_exactly_the_armed_calls) {
    // Built before anything is armed: class_named calls GetModuleHandleA and would use up the
    // failure meant for the call further down.
    const WNDCLASSA wc = class_named("Other");
    win32_testing::fail_next("RegisterClassA");
    win32_testing::fail_next("RegisterClassA");
    win32_testing::fail_next("GetModuleHandleA");
    // Each fail_next arms one failure of one named call, and arming the same name twice makes two.
    // The first two registrations use up theirs and the third succeeds; the GetModuleHandleA
    // failure waits untouched until that function is called.
    EXPECT_EQ(win32_testing::pending_failures(), 3);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(win32_testing::last_error(), "RegisterClassA: failure injected by a test");
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(win32_testing::pending_failures(), 0);
    win32_testing::fail_next("ChangeDisplaySettingsA");
    // An injected failure comes back as the function's own failure value: here DISP_CHANGE_FAILED,
    // and 0 or null for the calls above.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_FAILED);
    win32_testing::fail_next("wglMakeCurrent");
    win32_testing::clear_failures();
    EXPECT_EQ(win32_testing::pending_failures(), 0);
}

// Reset gives up every record and the native side behind it.
TEST_F(seam, reset_leaves_nothing_alive) {
    // Builds one record of each kind and queues a message, all still alive when the reset comes:
    // no release, no destroy and no delete is made first.
    HWND w = focused_window();
    HDC dc = GetDC(w);
    SetPixelFormat(dc, 1, nullptr);
    ASSERT_NE(wglCreateContext(dc), nullptr);
    ::core::post(w, WM_KEYDOWN, 'A', 1);
    win32_testing::reset();
    const auto live = win32_testing::live();
    // The fixture's own class is in the sum, so the reset has to drop registered classes as well
    // as what this test made.
    EXPECT_EQ(live.classes + live.windows + live.device_contexts + live.rendering_contexts, 0);
    EXPECT_EQ(recording::the().live_windows, 0);
    EXPECT_EQ(recording::the().live_contexts, 0);
    MSG m{};
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

// find_mode works on its arguments alone, so no fixture and no backend reset are needed here. It
// returns the index of the matching mode, or -1.
TEST(display_modes, match_exactly) {
    const auto devmode = [](DWORD w, DWORD h, DWORD bits,
                            DWORD fields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL) {
        DEVMODEA m{};
        m.dmSize = sizeof m;
        m.dmPelsWidth = w;
        m.dmPelsHeight = h;
        m.dmBitsPerPel = bits;
        m.dmFields = fields;
        return m;
    };
    const std::vector<::core::mode_info> xvfb24 = {{800, 600, 24, 4}};
    const std::vector<::core::mode_info> xvfb16 = {{1024, 768, 16, 2}};
    const std::vector<::core::mode_info> monitor = {
        {1920, 1080, 24, 4}, {1024, 768, 24, 4}, {800, 600, 24, 4}};
    struct row {
        DEVMODEA wanted;
        const std::vector<::core::mode_info> *modes;
        int found;
    };
    // Width and height have to match in the same mode: 1024 x 600 finds nothing although each
    // number occurs in the list. Depth is not approximated either, so 16 bits does not match a
    // 24-bit mode. Where dmFields leaves out DM_BITSPERPEL the depth of 0 is ignored, and 800 x
    // 600 is found at index 2.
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
        EXPECT_EQ(::core::find_mode(r.wanted, *r.modes), r.found)
            << r.wanted.dmPelsWidth << "x" << r.wanted.dmPelsHeight << "x" << r.wanted.dmBitsPerPel;
}

TEST(adjust_window_rect, grows_by_the_frame_of_the_style) {
    struct row {
        DWORD style;
        BOOL menu;
        RECT expected;
    };
    // The sizable frame is 8 on each side and the caption adds 23, so the top goes to -31; a menu
    // adds 20 more, giving -51. A caption without the sizable border has a frame of 3, hence -26
    // at the top. The clip styles, and the extended styles passed below, add nothing, and a bare
    // popup does not grow.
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
    // In the first row the left edge goes to -8; the right one cannot pass INT_MAX and is then cut
    // to INT_MAX - 8, so that the width is exactly INT_MAX. In the third the left edge, at INT_MIN
    // + 5, has room for 5 of its 8 and stops at INT_MIN, which pulls the right edge back to -1.
    for (const auto &row : rows) {
        RECT rc = row[0];
        ASSERT_TRUE(AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, TRUE, 0));
        EXPECT_EQ(rc.left, row[1].left) << row[0].left;
        EXPECT_EQ(rc.top, row[1].top) << row[0].top;
        EXPECT_EQ(rc.right, row[1].right) << row[0].right;
        EXPECT_EQ(rc.bottom, row[1].bottom) << row[0].bottom;
        // Subtracted in 64 bits, because in int the check itself would overflow in the case it is
        // there to catch.
        EXPECT_GE(int64_t{rc.right} - rc.left, INT_MIN);
        EXPECT_LE(int64_t{rc.right} - rc.left, INT_MAX);
    }
}

// The client area is what was asked, within the desktop (1920 x 1080 on the
// recording backend).
TEST_F(windows, client_area_is_the_rectangle_less_the_frame) {
    // The frame turns 640 x 480 into an outer size of 656 x 519, and creating the window takes the
    // same frame off again. Both steps have to use the same frame sizes, or the program gets a
    // client area other than the one it asked for.
    RECT rc{0, 0, 640, 480};
    AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND w = CreateWindowExA(0, "OpenGL", "t", WS_OVERLAPPEDWINDOW, 0, 0, rc.right - rc.left,
                             rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(::core::window_of(w)->client_w, 640);
    EXPECT_EQ(::core::window_of(w)->client_h, 480);
    ASSERT_FALSE(procedure_log().empty());
    // WM_SIZE is the last message sent during creation, so the program learns its client size
    // before CreateWindowExA returns.
    EXPECT_EQ(procedure_log().back().message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(procedure_log().back().lparam, MAKELPARAM(640, 480));
    // A popup has no frame, so the INT_MAX sides reach the limit whole and are cut to the
    // desktop's size.
    HWND huge = CreateWindowExA(0, "OpenGL", "t", WS_POPUP, 0, 0, INT_MAX, INT_MAX, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(::core::window_of(huge)->client_w, 1920);
    EXPECT_EQ(::core::window_of(huge)->client_h, 1080);
}

TEST(kernel, module_handle_and_tick_count) {
    // There is no fixture here, so the test clears the backend itself before it sets the clock.
    recording::reset();
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    // 16 ms before a 32-bit millisecond count wraps round to 0. GetTickCount has to give the
    // backend's time unchanged, with the top bit set.
    recording::the().now = 0xFFFFFFF0u;
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
}

}  // namespace
