// The recording backend (recording_backend.h): backend.h's calls on no
// display at all.
#include "recording_backend.h"

#include "win32_testing.h"

namespace recording {

// One state, built at the first call and kept for the whole process, so the backend functions
// below and the tests work on the same object.
state &the() {
    static state s;
    return s;
}

// The assignment comes last, so anything recorded during the core's reset is wiped too, along with
// queued input. References from the() stay valid, since the object is overwritten in place.
void reset() {
    win32_testing::reset();
    the() = state{};
}

void feed(std::function<void()> f) { the().input.push_back(std::move(f)); }

}  // namespace recording

namespace {

int native_token;  // what every recorded native window points at
int context_token;

void note(const std::string &call) { recording::the().calls.push_back(call); }

}  // namespace

bool backend::start() {
    if (recording::the().start_fails)
        return core::fail("user: no display (recorded)"), false;
    return true;
}

bool backend::started() { return true; }

bool backend::desktop_size(int *width, int *height) {
    *width = 1920;
    *height = 1080;
    return true;
}

int backend::window_limit() { return recording::the().window_limit; }

int backend::coordinate_limit() { return 32767; }

// A refused creation returns before anything is noted or counted, and leaves w->native as it was.
bool backend::create_window(w32_window *w, int format) {
    if (recording::the().create_fails)
        return core::fail("user: cannot make the native window (recorded)"), false;
    note("create " + std::to_string(format));
    ++recording::the().live_windows;
    w->native = &native_token;
    return true;
}

// A window without a native one is ignored, so a repeated destroy neither adds a call nor lowers
// the count twice.
void backend::destroy_window(w32_window *w) {
    if (!w->native)
        return;
    note("destroy");
    --recording::the().live_windows;
    w->native = nullptr;
}

void backend::show_window(w32_window *, bool show) { note(show ? "show 1" : "show 0"); }

void backend::raise_window(w32_window *) { note("raise"); }

const std::vector<core::pixel_format> &backend::pixel_formats() {
    return recording::the().formats;
}

// Indices start at 1: index 1 reads offered[0]. With the four default entries, 0 or 5 makes at()
// throw std::out_of_range.
bool backend::format_offered(int index, w32_window *, bool *refused) {
    if (refused)
        *refused = false;
    return recording::the().offered.at(index - 1);
}

// A window still without a native one gets it here, so format 2 records "format 2", then "create
// 2".
bool backend::set_pixel_format(w32_window *w, int format) {
    note("format " + std::to_string(format));
    return w->native || create_window(w, format);
}

// Contexts share one address, so current tells whether one is current, not which.
void *backend::create_context(w32_window *) {
    ++recording::the().live_contexts;
    return &context_token;
}

// A null window releases the context, whatever pointer comes with it.
bool backend::make_current(w32_window *w, void *context) {
    recording::the().current = w ? context : nullptr;
    return true;
}

void backend::delete_context(void *context) {
    if (recording::the().current == context)
        recording::the().current = nullptr;
    --recording::the().live_contexts;
}

bool backend::swap(w32_window *) {
    note("swap");
    return true;
}

void backend::pump() {
    // Input fed while pumping waits for the next pump.
    auto input = std::move(recording::the().input);
    // Clearing before the loop keeps what a callback feeds; a moved-from vector isn't guaranteed
    // to be empty.
    recording::the().input.clear();
    for (auto &f : input)
        f();
}

POINT backend::cursor_position() { return POINT{0, 0}; }

DWORD backend::now_ms() { return recording::the().now; }

void backend::show_cursor(bool visible) { recording::the().cursor_visible = visible; }

void backend::allow_screensaver(bool allowed) { recording::the().screensaver_allowed = allowed; }

// The buttons asked for don't matter: the answer is box_answer, IDOK unless a test changes it.
int backend::message_box(HWND, const char *text, const char *caption, UINT) {
    note("box " + std::string(caption) + ": " + text);
    return recording::the().box_answer;
}

std::vector<core::mode_info> backend::display_modes() { return recording::the().modes; }

void backend::use_mode(int index) { note("mode " + std::to_string(index)); }

void backend::note_error(const char *) {}

void backend::reset() {}
