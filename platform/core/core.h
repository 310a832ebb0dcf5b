// layer.h: the private core of our Win32 layer, shared by its source files
// and by its own tests (never by the program).
//
// Provides:
//   [x] the one state struct of the layer and the records behind each handle,
//       each checked by a magic number before use
//   [x] the failure-injection seam used by win32_testing.h
//   [x] SDL video start-up with the "no display" rule
//   [x] the window-free pieces: the posted-message queue, the SDL key to
//       virtual-key table, the frame metrics of AdjustWindowRectEx, display
//       mode matching and pixel format scoring
// Not provided: more than one thread (nothing here is locked).
#ifndef SHAPESDEMO_PLATFORM_LAYER_H
#define SHAPESDEMO_PLATFORM_LAYER_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <SDL.h>

#include "win32_testing.h"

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
    int prepared_format = 0;  // the format the native window was made with
    bool visible = false;
    bool destroying = false;
    bool full_screen = false;  // a popup made after an accepted mode change
    SDL_DisplayMode mode{};    // that mode
    SDL_Window *native = nullptr;
    w32_dc *dc = nullptr;
};

struct w32_dc {
    uint32_t magic;
    HWND window = nullptr;
    int uses = 0;  // GetDC calls not yet matched by ReleaseDC
};

struct w32_glrc {
    uint32_t magic;
    SDL_GLContext context = nullptr;
    int pixel_format = 0;
};

namespace layer {

constexpr uint32_t window_magic = 0x57494e44;    // "WIND"
constexpr uint32_t dc_magic = 0x48444320;        // "HDC "
constexpr uint32_t glrc_magic = 0x48474c52;      // "HGLR"
constexpr uint32_t module_magic = 0x4d4f4455;    // "MODU"
constexpr uint32_t resource_magic = 0x52534352;  // "RSCR"

struct window_class {
    std::string name;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    WORD atom = 0;
};

// One entry of the pixel formats this layer offers (index = position + 1).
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

// What the layer learns of the display and its renderer, once: a reset
// (reset_all) keeps it, as the display outlives what the program made.
struct display_facts {
    std::vector<int> format_offered;  // per format: -1 unknown, 0 no, 1 yes
    int gl_max_width = 0;             // GL_MAX_VIEWPORT_DIMS, once a context was current
    int gl_max_height = 0;
};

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
    bool recording_boxes = false;
    std::deque<int> answers;
    std::vector<win32_testing::message_box> boxes;
    int cursor_counter = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    bool screensaver_inhibited = false;
    bool screensaver_answer_default = false;  // DefWindowProcA saw the query
    uint32_t last_screensaver_query = 0;
    bool mode_accepted = false;
    SDL_DisplayMode accepted_mode{};
    PIXELFORMATDESCRIPTOR last_request{};
    int creating = 0;                  // creation calls under way (creation_call)
    bool termination_handled = false;  // the signal's close request was made
    display_facts display;
};

state &the();

// Consumes one armed failure of `function`, the Win32 name of the caller,
// which passes its own __func__ (the name tests give fail_next); when there
// was one, sets the reason and returns true so the caller returns its Win32
// failure value.
bool injected_failure(const char *function);

// Starts SDL video once, on the display the environment names, or on the
// driver named by SDL_VIDEODRIVER. Fails when neither DISPLAY nor
// WAYLAND_DISPLAY is set, and when the X display does not open within the
// bound of x_display_answers.
bool video_ready();
bool video_started();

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
w32_window *window_of_native(uint32_t sdl_window_id);
// The window of a live device context, null when either is not live.
w32_window *window_of_dc(HDC hdc);

// Sets SDL's error to "`what`: " followed by the error SDL had (the reason
// of the failure being reported). Returns -1, as SDL_SetError does.
int set_error_with_reason(const char *what);

// Calls the window procedure of a live window (a "sent" message).
LRESULT send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Appends a message to the thread's queue (a "posted" message).
void post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Takes the next message of the queue that passes the filter, or WM_QUIT
// once the queue is empty after PostQuitMessage, or else WM_MOUSEMOVE made
// from the latest pointer position when it moved since the last one.
// Never waits.
bool take_message(MSG *msg, HWND filter, UINT min, UINT max, bool remove);

// Translates one SDL event into sent and posted messages.
void translate_event(const SDL_Event &event);
// Translates SDL's pending events in order, leaving out the key releases SDL
// makes up when a window loses the keyboard focus.
void translate_events(const std::vector<SDL_Event> &events);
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
// DefWindowProcA was handed SC_SCREENSAVE or SC_MONITORPOWER.
void note_screensaver_default();

// Win32 virtual-key codes (VK_*, named here by their suffix) beyond the two
// the program uses and windows.h names (VK_ESCAPE, VK_F4).
namespace vk {
constexpr BYTE back = 0x08;
constexpr BYTE tab = 0x09;
constexpr BYTE return_key = 0x0D;  // VK_RETURN, also the keypad's Enter
constexpr BYTE shift = 0x10;
constexpr BYTE control = 0x11;
constexpr BYTE menu = 0x12;  // Alt
constexpr BYTE pause = 0x13;
constexpr BYTE capital = 0x14;  // Caps Lock
constexpr BYTE space = 0x20;
constexpr BYTE prior = 0x21;  // Page Up
constexpr BYTE next = 0x22;   // Page Down
constexpr BYTE end = 0x23;
constexpr BYTE home = 0x24;
constexpr BYTE left = 0x25;
constexpr BYTE up = 0x26;
constexpr BYTE right = 0x27;
constexpr BYTE down = 0x28;
constexpr BYTE snapshot = 0x2C;  // Print Screen
constexpr BYTE insert = 0x2D;
constexpr BYTE delete_key = 0x2E;  // VK_DELETE
constexpr BYTE key_0 = 0x30;       // '0'..'9' are 0x30..0x39
constexpr BYTE key_a = 0x41;       // 'A'..'Z' are 0x41..0x5A
constexpr BYTE lwin = 0x5B;
constexpr BYTE rwin = 0x5C;
constexpr BYTE apps = 0x5D;
constexpr BYTE numpad0 = 0x60;  // VK_NUMPAD0..VK_NUMPAD9 in order
constexpr BYTE multiply = 0x6A;
constexpr BYTE add = 0x6B;
constexpr BYTE subtract = 0x6D;
constexpr BYTE decimal = 0x6E;
constexpr BYTE divide = 0x6F;
constexpr BYTE f1 = 0x70;  // VK_F1..VK_F24 in order
constexpr BYTE f10 = 0x79;
constexpr BYTE numlock = 0x90;
constexpr BYTE scroll = 0x91;
constexpr BYTE oem_1 = 0xBA;  // ;: on a US layout
constexpr BYTE oem_plus = 0xBB;
constexpr BYTE oem_comma = 0xBC;
constexpr BYTE oem_minus = 0xBD;
constexpr BYTE oem_period = 0xBE;
constexpr BYTE oem_2 = 0xBF;  // /?
constexpr BYTE oem_3 = 0xC0;  // `~
constexpr BYTE oem_4 = 0xDB;  // [{
constexpr BYTE oem_5 = 0xDC;  // \|
constexpr BYTE oem_6 = 0xDD;  // ]}
constexpr BYTE oem_7 = 0xDE;  // '"
}  // namespace vk

// Virtual-key code of an SDL key code, 0 when the key has none.
struct key_entry {
    SDL_Keycode key;
    BYTE vk;
};
const std::vector<key_entry> &key_table();
BYTE vk_from_key(SDL_Keycode key);

// Frame insets of a window style: how far the window rectangle reaches
// beyond the client area on each side.
RECT frame_insets(DWORD style, BOOL menu, DWORD ex_style);

// Display modes: true when one of `modes` is exactly the one asked for
// (fields not flagged in dmFields are not compared; 32 bits per pixel also
// names a 24-bit colour mode stored in 4 bytes).
bool mode_matches(const DEVMODEA &wanted, const mode_info &mode);
int find_mode(const DEVMODEA &wanted, const std::vector<mode_info> &modes);

// Pixel formats offered by the layer and how far one is from a request
// (lower is closer; negative when it can never satisfy it).
const std::vector<pixel_format> &pixel_formats();
long format_distance(const PIXELFORMATDESCRIPTOR &wanted, const pixel_format &format);
void set_gl_attributes(const pixel_format &format);
// Whether the display has a visual for format `index` (1-based), probed once.
// The probe is the native window of `w` itself, made with that format and
// kept for SetPixelFormat, when `w` has neither a native window nor a format
// yet; otherwise a hidden window of its own. Fails, with the reason set, when
// the X server refused a request of the probe.
bool offered(int index, w32_window *w = nullptr, bool *refused = nullptr);

// The native window (window.cpp). Destroys a window's native side (SDL
// window), releasing the GL current state when it was drawn on it.
void destroy_native(w32_window *w);
// Creates the native SDL window of `w`, hidden; with a pixel format, as an
// OpenGL window of that format.
bool create_native(w32_window *w, const pixel_format *format);

// Reads the largest viewport of the current context (GL_MAX_VIEWPORT_DIMS)
// and keeps `w`'s native window within it, as a real window's size is
// bounded; a larger drawable is more than the renderer can take.
void keep_within_viewport(w32_window *w);
// The size within those bounds (unchanged before a context was current).
void clamp_to_viewport(int *width, int *height);

// Makes the SDL cursor follow the display counter.
void apply_cursor();

// The process as a whole (process.cpp). start_process opens /dev/null on
// closed standard descriptors and installs the handlers of SIGTERM, SIGINT
// and SIGHUP; termination_requested is the signal received, 0 for none.
void start_process();
int termination_requested();
// While a real message box is up, a termination signal closes it.
void set_box_up(bool up);
// 1 when the X display named by DISPLAY opened within the bound, 0 when
// DISPLAY is unset, refused or does not answer (SDL_GetError says which).
// Asked once; the answer is kept.
int x_display_answers();
// Installs the layer's X error handlers (again over any handler set since).
void watch_x_errors();
// A creation call (pixel format, context): X protocol errors met while one
// is alive are kept instead of ending the program; refused() makes the
// call fail with them after waiting for every reply of `window`'s display.
class creation_call {
public:
    creation_call();
    ~creation_call();
    creation_call(const creation_call &) = delete;
    creation_call &operator=(const creation_call &) = delete;
    bool refused(const char *area, SDL_Window *window) const;
};

// What is alive now (kept with each recorded message box).
win32_testing::live_counts live();
// Gives up everything alive without sending any message (test reset).
void reset_all();

}  // namespace layer

#endif  // SHAPESDEMO_PLATFORM_LAYER_H
