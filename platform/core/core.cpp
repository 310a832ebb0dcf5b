// core.cpp: the core's state, failure reasons, handle checks and its side of
// the test seam (armed failures, live counts, reset).
//
// Provides:
//   [x] one state struct for the whole layer
//   [x] failure reasons, passed on to the backend as they are set
//   [x] handle checks (live record of the right kind, magic number)
//   [x] consuming an armed failure, live counts, giving up everything alive
//       (reset)
// Not provided: thread safety (the layer serves the one thread of the program).
#include <cstdarg>
#include <cstdio>

#include "backend.h"
#include "core.h"

namespace core {

state &the() {
    static state s;
    return s;
}

// Outside the state: a reset does not clear the reason of the last failure.
static std::string &error_text() {
    static std::string text;
    return text;
}

int fail(const char *format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    error_text() = buffer;
    backend::note_error(buffer);
    return -1;
}

const std::string &last_error() { return error_text(); }

void clear_error() { error_text().clear(); }

bool injected_failure(const char *function) {
    auto &failures = the().failures;
    auto it = failures.find(function);
    if (it == failures.end() || it->second <= 0)
        return false;
    if (--it->second == 0)
        failures.erase(it);
    fail("%s: failure injected by a test", function);
    return true;
}

template <typename Record, typename Handle>
static Record *find_live(const std::vector<std::unique_ptr<Record>> &records, Handle handle,
                         uint32_t magic) {
    if (!handle)
        return nullptr;
    for (const auto &r : records)
        if (r.get() == reinterpret_cast<Record *>(handle))
            return r->magic == magic ? r.get() : nullptr;
    return nullptr;
}

w32_window *window_of(HWND hwnd) { return find_live(the().windows, hwnd, window_magic); }

w32_dc *dc_of(HDC hdc) { return find_live(the().dcs, hdc, dc_magic); }

w32_glrc *glrc_of(HGLRC hglrc) { return find_live(the().glrcs, hglrc, glrc_magic); }

w32_window *window_of_dc(HDC hdc) {
    w32_dc *dc = dc_of(hdc);
    return dc ? window_of(dc->window) : nullptr;
}

w32_window *window_of_native(const void *native) {
    if (!native)
        return nullptr;
    for (const auto &w : the().windows)
        if (w->native == native)
            return w.get();
    return nullptr;
}

std::vector<w32_window *> windows() {
    std::vector<w32_window *> live;
    for (const auto &w : the().windows)
        live.push_back(w.get());
    return live;
}

bool cursor_shown() { return the().cursor_counter >= 0; }

void reset_all() {
    state &s = the();
    if (backend::started())
        backend::make_current(nullptr, nullptr);
    for (auto &rc : s.glrcs)
        backend::delete_context(rc->context);
    for (auto &w : s.windows)
        backend::destroy_window(w.get());
    s = state{};
    backend::reset();
    backend::use_mode(-1);
    backend::allow_screensaver(true);
    backend::show_cursor(true);
}

}  // namespace core
