// core.h: the Win32 rules of our layer, the same on every backend: the records
// behind each handle, the class registry, window lifetime, the message queue,
// pixel-format bookkeeping, failure reasons and the test seam. Shared by the
// core's files, the backends (which feed input in through the input calls
// below) and the layer's own tests; never by the program. Includes neither
// SDL nor emscripten.
//
// Provides:
//   [x] the one state struct of the core and the records behind each handle,
//       each checked by a magic number before use
//   [x] failure reasons ("area: reason") and the failure-injection seam
//   [x] the input calls a backend makes while it pumps its native events
//   [x] the window-free pieces: the queue, frame metrics, display-mode
//       matching and pixel-format scoring
// Not provided: more than one thread (nothing here is locked).
#ifndef SHAPESDEMO_PLATFORM_CORE_CORE_H
#define SHAPESDEMO_PLATFORM_CORE_CORE_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

struct w32_module {
    uint32_t magic;
};

struct w32_icon {
    uint32_t magic;
};

struct w32_cursor {
    uint32_t magic;
};

struct w32_window {
    uint32_t magic;
    std::string class_name;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    std::string title;
    int client_x = 0;  // screen position of the client area
    int client_y = 0;
    int client_w = 0;
    int client_h = 0;
    int sent_w = -1;  // last size reported by WM_SIZE
    int sent_h = -1;
    UINT sent_kind = SIZE_RESTORED;
    int pixel_format = 0;
    bool visible = false;
    bool destroying = false;
    bool full_screen = false;  // a popup made after an accepted mode change
    int mode = -1;             // that mode, an index of the backend's modes
    std::vector<BYTE> held;    // keys down while the window has the focus
    std::vector<BYTE> lost;    // keys held when it lost the focus: no key-up
    void *native = nullptr;    // the backend's window, null until it is made
    w32_dc *dc = nullptr;
};

struct w32_dc {
    uint32_t magic;
    HWND window = nullptr;
    int uses = 0;  // GetDC calls not yet matched by ReleaseDC
};

struct w32_glrc {
    uint32_t magic;
    void *context = nullptr;  // the backend's context
    int pixel_format = 0;
};

namespace core {

constexpr uint32_t window_magic = 0x57494e44;    // "WIND"
constexpr uint32_t dc_magic = 0x48444320;        // "HDC "
constexpr uint32_t glrc_magic = 0x48474c52;      // "HGLR"
constexpr uint32_t module_magic = 0x4d4f4455;    // "MODU"
constexpr uint32_t resource_magic = 0x52534352;  // "RSCR"

// The fields of a key message's lParam above its repeat count (bits 0-15).
constexpr int key_scan_code_shift = 16;      // bits 16-23
constexpr DWORD key_context_alt = 1u << 29;  // Alt held
constexpr DWORD key_was_down = 1u << 30;     // previous key state
constexpr DWORD key_released = 1u << 31;     // transition state

struct window_class {
    std::string name;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    WORD atom = 0;
};

// One pixel format a backend offers (index = position + 1).
struct pixel_format {
    bool double_buffer;
    int color_bits;  // 16 = 5/6/5, 24 = 8/8/8, 32 = 8/8/8 + 8 alpha
    int depth_bits;
    int stencil_bits;
};

// A display mode as the matching needs it.
struct mode_info {
    int width;
    int height;
    int bits_per_pixel;
    int bytes_per_pixel;
};

// What MessageBoxA calls in place of the backend's box when set.
using box_handler = int (*)(HWND owner, const char *text, const char *caption, UINT flags);

struct state {
    std::vector<window_class> classes;
    std::vector<std::unique_ptr<w32_window>> windows;
    std::vector<std::unique_ptr<w32_dc>> dcs;
    std::vector<std::unique_ptr<w32_glrc>> glrcs;
    std::deque<MSG> queue;
    bool motion_pending = false;  // the latest pointer position, not queued
    MSG motion{};
    bool quit_posted = false;
    int quit_code = 0;
    WORD next_atom = 0xC000;
    std::map<std::string, int> failures;
    box_handler box_stand_in = nullptr;  // set_box_handler's
    int cursor_counter = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    bool screensaver_inhibited = false;
    bool screensaver_answer_default = false;  // DefWindowProcA saw the query
    DWORD last_screensaver_query = 0;
    int accepted_mode = -1;  // the backend's mode ChangeDisplaySettingsA took
    PIXELFORMATDESCRIPTOR last_request{};
};

state &the();

// Sets the reason of the failure being reported ("area: reason"), which the
// backend also keeps where its own callers look (backend::note_error).
// Returns -1, for `return fail(...), value;`.
int fail(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The reason of the last failure ("" when there was none).
const std::string &last_error();
// Forgets it, as at the program's start (tests).
void clear_error();

// Consumes one armed failure of `function`, the Win32 name of the caller,
// which passes its own __func__ (the name tests give fail_next); when there
// was one, sets the reason and returns true so the caller returns its Win32
// failure value.
bool injected_failure(const char *function);

// Drops the record `r` from its owning list.
template <typename Record>
void erase_record(std::vector<std::unique_ptr<Record>> &records, const Record *r) {
    for (auto it = records.begin(); it != records.end(); ++it)
        if (it->get() == r) {
            records.erase(it);
            return;
        }
}

// The program's own module (GetModuleHandleA(NULL) without the test seam).
HMODULE program_module();

// Handle checks: the record when the handle is live and of that kind.
w32_window *window_of(HWND hwnd);
w32_dc *dc_of(HDC hdc);
w32_glrc *glrc_of(HGLRC hglrc);
// The window of a live device context, null when either is not live.
w32_window *window_of_dc(HDC hdc);
// The window whose native window is `native`, null for none.
w32_window *window_of_native(const void *native);
// The live windows, oldest first.
std::vector<w32_window *> windows();
// Whether the pointer is shown over the program's windows (ShowCursor's
// display counter is not negative).
bool cursor_shown();
// The live windows, oldest first.
std::vector<w32_window *> windows();
// Whether the pointer is shown over the program's windows (ShowCursor's
// display counter is not negative).
bool cursor_shown();

// Calls the window procedure of a live window (a "sent" message).
LRESULT send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Appends a message to the thread's queue (a "posted" message).
void post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Takes the next message of the queue that passes the filter, or WM_QUIT
// once the queue is empty after PostQuitMessage, or else WM_MOUSEMOVE made
// from the latest pointer position when it moved since the last one.
// Never waits.
bool take_message(MSG *msg, HWND filter, UINT min, UINT max, bool remove);
// Forgets the pointer position of `hwnd` not yet taken (every window's for
// null).
void drop_motion(HWND hwnd);
// Sends WM_SIZE when the client size or its kind differs from the last one.
void report_size(w32_window *w, UINT kind, int width, int height);

// Activation and focus, with the screen-saver question on activation.
void activate(HWND hwnd);
void deactivate(HWND hwnd);
HWND set_focus(HWND hwnd);
// DestroyWindow without the test seam, for the layer's own use.
BOOL destroy_window(HWND hwnd);
void query_screensaver(HWND hwnd);
// Asks the active window about the screen saver again when the last question
// is 30 s old (PeekMessageA, after the backend's pump).
void requery_screensaver();

// ---- Input: what a backend calls while it pumps its native events ---------

// A key went down (an auto-repeat when `repeat`) or up in `w`, as virtual key
// `vk` with the native scan code `scan`. Posts WM_(SYS)KEYDOWN / UP; an
// auto-repeat right behind the same key's queued key-down adds to that
// message's repeat count instead. A key that was held when the window lost
// the focus gets no key-up (Win32 sends none to a window without the focus).
void input_key(HWND w, BYTE vk, bool down, bool repeat, bool alt, int scan);
// The pointer moved to (x, y) in `w`'s client area with `buttons` (MK_*)
// held: one WM_MOUSEMOVE of the latest position, made when the queue is
// otherwise empty.
void input_mouse_move(HWND w, int x, int y, WPARAM buttons);
// `w` gained or lost the focus of the display (activation and focus).
void input_focus(HWND w, bool gained);
// The user asked `w` to close (its frame's close box): WM_SYSCOMMAND SC_CLOSE.
void input_close(HWND w);
// The process was asked to end: every window is asked to close, and with no
// window WM_QUIT is posted.
void input_quit();
// `w`'s client area became `width` x `height` of `kind` (SIZE_*).
void input_size(HWND w, UINT kind, int width, int height);
// `w` was resized to `width` x `height` by the user or the window manager:
// a minimised window that is resized is restored, a maximised one stays so.
void input_resize(HWND w, int width, int height);

// ---- Window-free pieces ---------------------------------------------------

// Frame insets of a window style: how far the window rectangle reaches
// beyond the client area on each side.
RECT frame_insets(DWORD style, BOOL menu, DWORD ex_style);

// Display modes: true when one of `modes` is exactly the one asked for
// (fields not flagged in dmFields are not compared; 32 bits per pixel also
// names a 24-bit colour mode stored in 4 bytes).
bool mode_matches(const DEVMODEA &wanted, const mode_info &mode);
int find_mode(const DEVMODEA &wanted, const std::vector<mode_info> &modes);

// How far a pixel format is from a request (lower is closer; negative when
// it can never satisfy it).
long format_distance(const PIXELFORMATDESCRIPTOR &wanted, const pixel_format &format);

// MessageBoxA hands its boxes, with their text and caption already
// defaulted, to `handler` in place of the backend's (the test seam's
// recorder); null gives them back to the backend. A reset forgets it.
void set_box_handler(box_handler handler);
// The answer of a box no one answers: IDNO for a Yes/No box, else IDOK.
int default_answer(UINT flags);
// Gives up everything alive without sending any message (test reset).
void reset_all();

}  // namespace core

#endif  // SHAPESDEMO_PLATFORM_CORE_CORE_H
