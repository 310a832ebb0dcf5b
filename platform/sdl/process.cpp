// process.cpp: what the layer does for the process as a whole, around the
// Win32 calls.
//
// Provides:
//   [x] standard descriptors 0-2 that are closed opened on /dev/null, so
//       that no connection or file takes their place and has messages meant
//       for standard error written into it
//   [x] SIGTERM, SIGINT and SIGHUP (and a sent SIGPIPE, below): a close
//       request to every window, read by PeekMessageA; a message box that
//       is up is closed at once and no other is shown; the program is ended
//       with 1 if it has not ended 3 s later (it is blocked on a display that
//       does not answer), timed by a timer of the layer's own that no signal
//       from outside can fire
//   [x] a process forked by the program (SDL's message box is one) is killed
//       when the program ends, however it ends, so that no box and no X
//       client of it stays behind; none is started once the program was
//       asked to end
//   [x] the X display named by DISPLAY must answer within 5 s, or the calls
//       that need it fail
//   [x] once it has answered, an X server that stops answering (stopped,
//       hung) for 5 s ends the program with 1 and says so, whatever call
//       waits on it (the event pump, the swap, a box, the release at the
//       end): a thread of the layer's own asks the server a question on the
//       layer's own connection every second and waits 5 s for the answer,
//       so a slow frame drawn by the program itself never counts
//   [x] SIGPIPE sent by another process: a termination request as above;
//       the one the kernel raises on the program's own write to a closed
//       pipe or socket is ignored, so that a write to a lost X server is the
//       lost connection Xlib reports
//   [x] X protocol errors during a creation call become that call's failure;
//       a refused GLX request where no direct rendering can be had is the
//       GL driver that could not load (or indirect rendering asked for);
//       a lost X connection ends the program with 1 at once, without running
//       exit handlers while the GL driver's threads still run, also when the
//       driver faults on the lost connection; it is said once, by the
//       program alone (not by its box's process, which meets the loss too)
// Not provided: other signals keep their default action (SIGSEGV is passed
// on unless the display is lost; one sent by another process always is).
#include <signal.h>
#include <time.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <X11/Xlib.h>
#include <GL/glx.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <SDL_syswm.h>

#include "sdl.h"

namespace {

constexpr unsigned termination_grace_s = 3;
constexpr int display_answer_ms = 5000;
// How often the running program's watch asks the X server for an answer.
constexpr int display_ping_ms = 1000;
// How long a local display whose socket is there may refuse connections
// before it counts as missing (a busy machine's fresh Xvfb has been seen to
// refuse one).
constexpr int display_refusal_ms = 1000;

volatile sig_atomic_t termination_signal = 0;
volatile sig_atomic_t box_is_up = 0;
volatile sig_atomic_t main_thread = 0;
volatile sig_atomic_t program_pid = 0;
// The process that is forking, kept by the fork's prepare handler for its
// child to compare its parent with.
volatile sig_atomic_t forking_pid = 0;
// Set by the first thread that ends the program on a lost display.
std::atomic<bool> ending_on_lost_display{false};
// The timer of the termination grace; grace_timer_made is false when the
// system had none to give, and the grace then falls back on alarm().
timer_t grace_timer;
bool grace_timer_made = false;
// The descriptor of the layer's own connection to the X display, kept open
// to tell a lost display from other faults; -1 before it is made.
volatile sig_atomic_t watch_fd = -1;
// Kept where the leak checker sees it: the connection stays open on purpose.
Display *volatile watch_display = nullptr;
struct sigaction previous_fault_action;

void write_error(const char *text) {
    ssize_t ignored = write(2, text, std::strlen(text));
    (void)ignored;
}

// Kills the processes the main thread started: only message boxes are ever
// started, so this is every box that is up. Safe in a signal handler.
void kill_boxes() {
    char path[64] = "/proc/self/task/";
    char digits[24];
    int n = 0;
    for (long tid = main_thread; tid > 0 && n < 22; tid /= 10)
        digits[n++] = static_cast<char>('0' + tid % 10);
    size_t at = std::strlen(path);
    while (n > 0)
        path[at++] = digits[--n];
    std::strcpy(path + at, "/children");
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return;
    char buf[512];
    const ssize_t got = read(fd, buf, sizeof buf - 1);
    close(fd);
    long pid = 0;
    for (ssize_t i = 0; i < got + 1; ++i) {
        if (i < got && buf[i] >= '0' && buf[i] <= '9') {
            pid = pid * 10 + (buf[i] - '0');
        } else {
            if (pid > 0)
                kill(static_cast<pid_t>(pid), SIGKILL);
            pid = 0;
        }
    }
}

// True when the X server has closed the layer's own connection to it, or
// does so within `wait_ms` (a server being killed closes its connections
// one after the other).
bool display_lost(int wait_ms) {
    const int fd = watch_fd;
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0)
        return false;
    char c;
    return (p.revents & (POLLHUP | POLLERR)) != 0 || recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The program's threads (the GL driver's among them) and the box's process,
// forked with the program's X error handlers, may all meet the loss: the
// program's first thread to meet it says so and ends it; a box's process
// ends silently, and other threads wait for the end.
[[noreturn]] void end_on_lost_display() {
    if (getpid() != program_pid)
        _exit(1);
    if (ending_on_lost_display.exchange(true))
        for (;;)
            pause();
    kill_boxes();
    write_error("display: the X connection was lost\n");
    _exit(1);
}

[[noreturn]] void end_after_grace() {
    kill_boxes();
    write_error("user: the program did not end within 3 s of the termination request\n");
    _exit(1);
}

void on_grace_timer(sigval) { end_after_grace(); }

// Waits until `fd` has data or `deadline` passes; false when it passed or
// the connection failed.
bool wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The watch over the running display: every second, a GetInputFocus request
// written straight onto the layer's own connection (nothing else uses it
// after it is opened, and it selects no events), whose reply must come within
// 5 s. A server that has closed the connection ends the watch: the lost
// display is Xlib's to report, through on_io_error.
void watch_display_answers(int fd) {
    unsigned char request[4] = {43, 0, 0, 0};  // GetInputFocus, one word long
    const std::uint16_t words = 1;             // in the client's byte order
    std::memcpy(request + 2, &words, sizeof words);
    unsigned char unit[32];  // replies, events and errors: 32 bytes each here
    size_t in_unit = 0;
    for (;;) {
        const auto asked = std::chrono::steady_clock::now();
        const auto deadline = asked + std::chrono::milliseconds(display_answer_ms);
        const ssize_t sent = send(fd, request, sizeof request, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return;
        bool answered = false;
        while (!answered) {
            if (!wait_readable(fd, deadline)) {
                if (std::chrono::steady_clock::now() < deadline)
                    return;  // the connection failed
                kill_boxes();
                write_error("display: the X server has not answered for 5 s; ending\n");
                _exit(1);
            }
            const ssize_t got = recv(fd, unit + in_unit, sizeof unit - in_unit, MSG_DONTWAIT);
            if (got == 0)
                return;  // closed by the server
            if (got < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    continue;
                return;
            }
            in_unit += static_cast<size_t>(got);
            if (in_unit == sizeof unit) {
                answered = unit[0] == 1;  // a reply; an event or error is not the answer
                in_unit = 0;
            }
        }
        std::this_thread::sleep_until(asked + std::chrono::milliseconds(display_ping_ms));
    }
}

// Starts the watch in a thread that takes none of the program's signals.
void start_display_watch(int fd) {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        std::thread(watch_display_answers, fd).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the running display's waits are then not bounded.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void on_grace_alarm(int) { end_after_grace(); }

void install_handler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// The grace's timer notifies a thread of its own, so SIGALRM keeps whatever
// action the program was started with.
void make_grace_timer() {
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD;
    event.sigev_notify_function = on_grace_timer;
    grace_timer_made = timer_create(CLOCK_MONOTONIC, &event, &grace_timer) == 0;
}

void start_grace() {
    if (grace_timer_made) {
        itimerspec in{};
        in.it_value.tv_sec = termination_grace_s;
        if (timer_settime(grace_timer, 0, &in, nullptr) == 0)
            return;
    }
    install_handler(SIGALRM, on_grace_alarm);
    alarm(termination_grace_s);
}

// In the program: the close request, and the grace. In a box's process,
// which a signal to the whole process group reaches too: the signal's own
// action, as the box has nothing to close.
void on_termination(int signal) {
    if (getpid() != program_pid) {
        ::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    if (termination_signal)
        return;
    termination_signal = signal;
    if (box_is_up)
        kill_boxes();
    start_grace();
}

// SIGPIPE: a termination request when another process sent it (kill -PIPE);
// the kernel's, raised on the program's own write to a closed pipe or socket,
// is ignored, and the write fails with EPIPE instead.
void on_pipe(int signal, siginfo_t *info, void *) {
    if (info && info->si_code <= 0 && info->si_pid != getpid())  // SI_USER, SI_QUEUE, SI_TKILL
        on_termination(signal);
}

// Mesa's GLX reads the replies of a lost connection as if they had come and
// faults on them; that is a lost display, not a fault of the program. A
// SIGSEGV another process sent is no fault at all: it takes the action it
// had before, at once.
void on_fault(int signal, siginfo_t *info, void *context) {
    (void)context;
    const bool sent = info && info->si_code <= 0;  // SI_USER, SI_QUEUE, SI_TKILL
    if (!sent && display_lost(250))
        end_on_lost_display();
    sigaction(signal, &previous_fault_action, nullptr);
    if (sent)
        raise(signal);  // delivered as the handler returns
    // A real fault faults again as the handler returns, as before.
}

// Around a fork the termination signals wait, so that one arriving then finds
// the child among the main thread's children (kill_boxes).
sigset_t termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&set, signal);
    return set;
}

sigset_t mask_before_fork;

void on_fork_prepare() {
    const sigset_t set = termination_signals();
    pthread_sigmask(SIG_BLOCK, &set, &mask_before_fork);
    forking_pid = getpid();
}

void on_fork_parent() { pthread_sigmask(SIG_SETMASK, &mask_before_fork, nullptr); }

// In the child of a fork: killed when the thread that forked ends, which for
// the program's box is the process ending by any signal. A child forked once
// the program was asked to end is not to live at all: SDL starts another box
// program (zenity) when its own box was closed by the termination, and the
// parent may have ended before the request to be killed with it was made.
void on_fork_child() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (termination_signal || getppid() != forking_pid)
        raise(SIGKILL);  // as kill_boxes would: the box failed, not answered
    pthread_sigmask(SIG_SETMASK, &mask_before_fork, nullptr);
}

int on_io_error(Display *) { end_on_lost_display(); }

XErrorHandler default_error_handler = nullptr;
int recorded_error = 0;  // the first error of the current creation call
int recorded_request = 0;

int on_x_error(Display *display, XErrorEvent *e) {
    if (sdl::the().creating > 0) {
        if (!recorded_error) {
            recorded_error = e->error_code;
            recorded_request = e->request_code;
        }
        return 0;
    }
    return default_error_handler ? default_error_handler(display, e) : 0;
}

// Whether `display` gives this process direct rendering: a GL driver that
// cannot load (a failed dlopen, as under a small address-space limit) leaves
// GLX only indirect rendering, which X servers refuse by default. Makes and
// drops a context of its own; any error it meets is the creation call's.
bool direct_rendering(Display *display) {
    int attributes[] = {GLX_RGBA, None};
    XVisualInfo *visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual)
        return true;  // no answer: the X error stands as the reason
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    const bool direct = context && glXIsDirect(display, context);
    if (context)
        glXDestroyContext(display, context);
    XSync(display, False);
    return direct;
}

bool is_glx_request(Display *display, int request) {
    int major = 0, event = 0, error = 0;
    return XQueryExtension(display, "GLX", &major, &event, &error) && request == major;
}

// True when DISPLAY names a local display (":N", ":N.S", "unix:N") whose
// socket file is there: a server is (or was just) listening on it.
bool local_socket_present(const std::string &name) {
    std::string rest = name;
    if (rest.rfind("unix:", 0) == 0)
        rest = rest.substr(4);
    if (rest.empty() || rest[0] != ':')
        return false;
    const std::string number = rest.substr(
        1, rest.find('.') == std::string::npos ? std::string::npos : rest.find('.') - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0;
}

// XOpenDisplay, tried again for a moment while a local display whose socket
// is there refuses; a display with no socket, or a remote one, gets one try.
Display *open_display(const std::string &name) {
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(display_refusal_ms);
    for (;;) {
        if (Display *d = XOpenDisplay(name.c_str()))
            return d;
        if (termination_signal || !local_socket_present(name) ||
            std::chrono::steady_clock::now() >= give_up)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Opens the display in a thread of its own, so that a server that accepts
// the connection and never answers costs a bounded wait.
struct display_check {
    std::mutex lock;
    std::condition_variable done_signal;
    bool done = false;
    Display *display = nullptr;
};

}  // namespace

namespace sdl {

void start_process() {
    static bool started = false;
    if (started)
        return;
    started = true;
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1) {
            const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    main_thread = static_cast<sig_atomic_t>(syscall(SYS_gettid));
    program_pid = static_cast<sig_atomic_t>(getpid());
    pthread_atfork(on_fork_prepare, on_fork_parent, on_fork_child);
    make_grace_timer();
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        install_handler(signal, on_termination);
    // A write to a server that went away must be the lost connection Xlib
    // reports, not a death by SIGPIPE.
    struct sigaction pipe {};
    pipe.sa_sigaction = on_pipe;
    sigemptyset(&pipe.sa_mask);
    pipe.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(SIGPIPE, &pipe, nullptr);
    struct sigaction fault {};
    fault.sa_sigaction = on_fault;
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &fault, &previous_fault_action);
}

int termination_requested() { return termination_signal; }

void set_box_up(bool up) { box_is_up = up ? 1 : 0; }

int x_display_answers() {
    static int answer = -1;
    if (answer >= 0)
        return answer;
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name)
        return answer = 0;
    watch_x_errors();  // the server may go away while it is being opened
    auto check = std::make_shared<display_check>();
    auto open = [check, display = std::string(name)] {
        Display *d = open_display(display);
        if (d)
            XSync(d, False);  // nothing of the opening left to answer on it
        std::lock_guard<std::mutex> hold(check->lock);
        check->display = d;
        check->done = true;
        check->done_signal.notify_all();
    };
    try {
        std::thread(open).detach();
    } catch (const std::system_error &) {
        open();  // no thread to spare: the wait is then not bounded
    }
    std::unique_lock<std::mutex> hold(check->lock);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(display_answer_ms);
    while (!check->done && !termination_signal && std::chrono::steady_clock::now() < deadline)
        check->done_signal.wait_for(hold, std::chrono::milliseconds(50));
    if (!check->done) {
        SDL_SetError("user: the display %s does not answer%s", name,
                     termination_signal ? " (ended by a signal while waiting)" : " within 5 s");
        return answer = 0;
    }
    if (!check->display) {
        SDL_SetError("user: cannot open the display %s", name);
        return answer = 0;
    }
    watch_display = check->display;
    watch_fd = ConnectionNumber(watch_display);
    start_display_watch(watch_fd);
    return answer = 1;
}

void watch_x_errors() {
    XErrorHandler previous = XSetErrorHandler(on_x_error);
    if (previous != on_x_error)
        default_error_handler = previous;
    XSetIOErrorHandler(on_io_error);
}

creation_call::creation_call() {
    if (the().creating++ == 0)
        recorded_error = recorded_request = 0;
}

creation_call::~creation_call() { --the().creating; }

bool creation_call::refused(const char *area, SDL_Window *window) const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Display *display = nullptr;
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        display = info.info.x11.display;
        XSync(display, False);
    }
    if (!recorded_error)
        return false;
    const int error = recorded_error, request = recorded_request;
    if (display && is_glx_request(display, request) && !direct_rendering(display)) {
        const char *indirect = std::getenv("LIBGL_ALWAYS_INDIRECT");
        if (indirect && *indirect && std::strcmp(indirect, "0") != 0)
            core::fail("%s: indirect rendering was asked for (LIBGL_ALWAYS_INDIRECT), and the "
                       "X server refused it (error %d, request %d)",
                       area, error, request);
        else
            core::fail("%s: the GL driver could not be loaded, and the X server refused "
                       "indirect rendering in its place (error %d, request %d)",
                       area, error, request);
        return true;
    }
    core::fail("%s: the X server refused a request (error %d, request %d)", area, error, request);
    return true;
}

}  // namespace sdl
