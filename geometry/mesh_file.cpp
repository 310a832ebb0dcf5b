// A mesh file put in place under a path.
//
//   [x] the bytes go to an unnamed file in the target's folder (O_TMPFILE),
//       which is linked under the target's name only once complete: whatever
//       ends the process during the write, even SIGKILL, nothing is left
//   [x] where the file system has no unnamed files (or /proc is missing), a
//       hidden named temporary beside the target, removed on every failure
//       and by abandon_mesh_write() from a signal handler; its name holds
//       the writer's process id and start time, and a later write in the
//       same folder removes those whose process has ended (SIGKILL)
//   [x] a replaced file keeps its mode, and its owner and group where the
//       user may set them; a symbolic link given as the path (dangling or
//       not) stays and names the new file; hard links are split
//   [x] a file the user may write where the rename is refused (a folder
//       they may not write, a sticky folder, another file system) is
//       rewritten in place: the bytes are made in a temporary first, then
//       copied in under an exclusive flock, so the old contents stand until
//       the new ones are whole, two writers never mix, and only an ending
//       during the copy leaves the file empty (never a part)
//   [x] a character device, a FIFO or an open descriptor (/dev/null,
//       /dev/stdout, /dev/fd/N) is written straight through
//   [x] a file name of up to 255 bytes: the temporary's name is short
//   [ ] one path write at a time per process is known to abandon_mesh_write
#include "mesh_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kogl {
namespace {

[[noreturn]] void fail(mesh_error::kind kind, const std::string &what) {
    throw mesh_error(kind, "mesh: " + what);
}

// A failure that a full disk, a full inode table, a quota or a process's
// own limits (descriptors, memory) make is a failed write; anything else
// means the file cannot be made there.
mesh_error::kind kind_of(int error) {
    switch (error) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
        case EIO:
        case EMFILE:
        case ENFILE:
        case ENOMEM:
            return mesh_error::write_failed;
        default:
            return mesh_error::cannot_create;
    }
}

[[noreturn]] void fail_errno(const std::string &path, int error) {
    fail(kind_of(error), "cannot write '" + path + "': " + std::strerror(error));
}

// The first bytes of the target's name, whole UTF-8 characters only.
std::string name_prefix(const std::string &name) {
    std::size_t keep = name.size() < 32 ? name.size() : 32;
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80)
        --keep;
    return name.substr(0, keep);
}

#ifdef _WIN32

std::string temporary_name(const std::string &name) {
    static std::atomic<unsigned long long> counter{0};
    return "." + name_prefix(name) + ".shapesdemo-" + std::to_string(++counter) + ".tmp";
}

void put_in_place(const std::string &path, const std::function<void(std::FILE *)> &write,
                  const mesh_file_events &events) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (path.empty() || !target.has_filename())
        fail(mesh_error::cannot_create, "cannot write '" + path + "': not a file name");
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        fail(mesh_error::cannot_create, "cannot write '" + path + "': not a regular file");
    const fs::path temp = target.parent_path() / temporary_name(target.filename().string());
    std::FILE *file = std::fopen(temp.string().c_str(), "wb");
    if (!file)
        fail_errno(path, errno);
    try {
        write(file);
        if (std::fflush(file) != 0)
            fail(mesh_error::write_failed, "write failed: " + std::string(std::strerror(errno)));
        if (events.before_commit)
            events.before_commit();
    } catch (...) {
        std::fclose(file);
        std::remove(temp.string().c_str());
        throw;
    }
    if (std::fclose(file) != 0) {
        const int error = errno;
        std::remove(temp.string().c_str());
        fail(mesh_error::write_failed, "write failed: " + std::string(std::strerror(error)));
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.string().c_str());
        fail(mesh_error::cannot_create, "cannot write '" + path + "': " + ec.message());
    }
}

}  // namespace

void abandon_mesh_write() noexcept {}

#else

// This process's start time in clock ticks since boot (field 22 of
// /proc/PID/stat), which tells it from a later process given the same id;
// 0 where /proc does not tell.
unsigned long long start_time_of(long pid) {
    const std::string file = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE *f = std::fopen(file.c_str(), "r");
    if (!f)
        return 0;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read)
        return 0;
    const char *at = std::strrchr(line, ')');  // the command name may hold anything
    if (!at)
        return 0;
    // Fields 3 to 21 after the name, then the start time.
    for (int field = 2; field < 22 && at; ++field)
        at = std::strchr(at + 1, ' ');
    return at ? std::strtoull(at + 1, nullptr, 10) : 0;
}

// The named temporary: ".PREFIX.shapesdemo-PID-START-N.tmp", a short prefix
// of the target's name, this process's id and start time and a counter. At
// most 1 + 32 + 12 + 20 + 1 + 20 + 1 + 20 + 4 bytes, so it fits wherever the
// target's own name does, and a later run can tell whether its writer lives.
const char temporary_tag[] = ".shapesdemo-";

std::string temporary_name(const std::string &name) {
    static const unsigned long long start = start_time_of(long(::getpid()));
    static std::atomic<unsigned long long> counter{0};
    return "." + name_prefix(name) + temporary_tag + std::to_string(::getpid()) + "-" +
           std::to_string(start) + "-" + std::to_string(++counter) + ".tmp";
}

// The writer's process id and start time in a temporary's name; false for
// a name this code does not make.
bool writer_of(const std::string &name, long &pid, unsigned long long &start) {
    if (name.size() < 5 || name[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    const std::string::size_type tag = name.rfind(temporary_tag);
    if (tag == std::string::npos || tag == 0)
        return false;
    const std::string rest =
        name.substr(tag + sizeof temporary_tag - 1, name.size() - 4 - tag - sizeof temporary_tag + 1);
    // PID-START-N, three decimal numbers.
    unsigned long long n[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (at >= rest.size() || rest[at] < '0' || rest[at] > '9')
            return false;
        n[i] = 0;
        while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && n[i] < (1ull << 60))
            n[i] = n[i] * 10 + unsigned(rest[at++] - '0');
        if (i < 2 && (at >= rest.size() || rest[at++] != '-'))
            return false;
    }
    if (at != rest.size() || n[0] == 0 || n[0] > (1ull << 31))
        return false;
    pid = long(n[0]);
    start = n[1];
    return true;
}

// Whether the process that made a temporary has ended: no process has its
// id, or the one that has started at another time.
bool writer_has_ended(long pid, unsigned long long start) {
    if (pid == long(::getpid()))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const unsigned long long now = start_time_of(pid);
    return start != 0 && now != 0 && now != start;
}

// The path write under way, as abandon_mesh_write() finds it from a signal
// handler: the fields are set before `state` names them and cleared after.
// A named temporary and an in-place copy can both be under way (a rename
// refused after the temporary was written).
enum pending_bits : int { named_temporary = 1, in_place = 2 };
struct pending_write {
    int folder = -1;  // the temporary's folder, for unlinkat
    char temporary[160] = {};
    int file = -1;  // the file rewritten in place
};
pending_write pending;
volatile std::sig_atomic_t state = 0;

void announce(int s) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    state = s;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Every signal waits while a name is made or changed and the pending write
// is told of it, so that a handler never misses a temporary that exists.
class signals_blocked {
public:
    signals_blocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before_);
    }
    ~signals_blocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    signals_blocked(const signals_blocked &) = delete;
    signals_blocked &operator=(const signals_blocked &) = delete;

private:
    sigset_t before_;
};

class descriptor {
public:
    explicit descriptor(int fd = -1) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    descriptor(const descriptor &) = delete;
    descriptor &operator=(const descriptor &) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The file a path names once its symbolic links are followed; a dangling
// link gives the path the link points at, so that the new file is made there
// and the link stays.
std::string through_links(const std::string &path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::string to(std::size_t(PATH_MAX), '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0 || std::size_t(n) >= to.size())
            fail_errno(path, n < 0 ? errno : ENAMETOOLONG);
        to.resize(std::size_t(n));
        const std::string::size_type slash = at.rfind('/');
        at = to[0] == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
    }
    fail_errno(path, ELOOP);
}

// An open descriptor named as a path: /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N. -1 for any other path.
int descriptor_named(const std::string &path) {
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const char *prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::size_t n = std::strlen(prefix);
        if (path.compare(0, n, prefix) != 0 || path.size() == n || path.size() > n + 9)
            continue;
        int fd = 0;
        for (std::size_t i = n; i < path.size(); ++i) {
            if (path[i] < '0' || path[i] > '9')
                return -1;
            fd = fd * 10 + (path[i] - '0');
        }
        return fd;
    }
    return -1;
}

// Whether the old file stood, with its mode and owner.
struct old_file {
    bool exists = false;
    struct stat st {};
};

// The new file gets the old one's owner and group where the user may set
// them (each alone if not both), then its mode: chown may clear set-id bits.
void take_over(int fd, const old_file &old) {
    if (!old.exists)
        return;
    if (::fchown(fd, old.st.st_uid, old.st.st_gid) != 0 &&
        ::fchown(fd, uid_t(-1), old.st.st_gid) != 0) {
        // Neither may be set: the file stays the writer's.
    }
    ::fchmod(fd, old.st.st_mode & 07777);
}

// A rename or link the folder refuses although the file itself may be
// written: the in-place path then applies.
bool refused_by_folder(int error) {
    return error == EACCES || error == EPERM || error == EXDEV || error == EROFS ||
           error == EBUSY;
}

class path_write {
public:
    path_write(const std::string &path, const mesh_file_events &events)
        : path_(path), events_(events) {}

    void run(const std::function<void(std::FILE *)> &write);

private:
    void say(const std::string &line) const {
        if (events_.notice)
            events_.notice(line);
    }
    void commit_check() const {
        if (events_.before_commit)
            events_.before_commit();
    }
    void straight_through(int fd, const std::function<void(std::FILE *)> &write);
    void open_folder();
    void sweep_leftovers();
    int create();
    int create_named(int folder, const std::string &name);
    int create_staging();
    std::FILE *stream_of(int fd);
    void finish_stream(std::FILE *file, bool sync);
    void link_unnamed(int fd);
    bool rename_named();
    int lock_target();
    void copy_in(int from, const std::string &why);
    void rewrite_directly(const std::function<void(std::FILE *)> &write);
    void forget();

    const std::string path_;
    const mesh_file_events &events_;
    std::string name_;  // the target's name in its folder
    descriptor folder_;
    old_file old_;
    bool unnamed_ = false;
    std::string temporary_;  // the named temporary, while it exists
    int temporary_folder_ = -1;
};

// The bytes through a FILE on a descriptor that stays open (the FILE gets
// a copy), flushed, and synced where asked.
std::FILE *path_write::stream_of(int fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    std::FILE *file = copy < 0 ? nullptr : ::fdopen(copy, "wb");
    if (!file) {
        const int error = errno;
        if (copy >= 0)
            ::close(copy);
        fail_errno(path_, error);
    }
    return file;
}

void path_write::finish_stream(std::FILE *file, bool sync) {
    if (std::fflush(file) != 0 || (sync && ::fsync(::fileno(file)) != 0)) {
        const int error = errno;
        std::fclose(file);
        fail(mesh_error::write_failed, "write failed: " + std::string(std::strerror(error)));
    }
    if (std::fclose(file) != 0)
        fail(mesh_error::write_failed, std::string("write failed: ") + std::strerror(errno));
}

void path_write::straight_through(int fd, const std::function<void(std::FILE *)> &write) {
    const descriptor own(fd);
    std::FILE *file = stream_of(fd);
    try {
        write(file);
        commit_check();
    } catch (...) {
        std::fclose(file);
        throw;
    }
    finish_stream(file, false);
}

void path_write::open_folder() {
    const std::string target = through_links(path_);
    const std::string::size_type slash = target.rfind('/');
    name_ = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name_.empty() || name_ == "." || name_ == "..")
        fail(mesh_error::cannot_create, "cannot write '" + path_ + "': not a file name");
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    folder_.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder_.get() < 0)
        fail_errno(path_, errno);
    if (::fstatat(folder_.get(), name_.c_str(), &old_.st, 0) == 0) {
        old_.exists = true;
        if (!S_ISREG(old_.st.st_mode))
            fail(mesh_error::cannot_create, "cannot write '" + path_ + "': not a regular file");
    } else if (errno != ENOENT) {
        fail_errno(path_, errno);
    }
}

// Named temporaries that a writer killed mid-write (SIGKILL, a crash, a
// power cut) left in the target's folder: removed when their process has
// ended, and said. Any that cannot be removed stay, unsaid.
void path_write::sweep_leftovers() {
    if (::access("/proc/self/stat", R_OK) != 0)
        return;  // a process's start time cannot be told
    const int fd = ::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *e = ::readdir(dir)) {
        long pid = 0;
        unsigned long long start = 0;
        if (!writer_of(e->d_name, pid, start) || !writer_has_ended(pid, start))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(::dirfd(dir), e->d_name, 0) == 0)
            say("removed '" + std::string(e->d_name) + "', left by process " +
                std::to_string(pid) + ", which has ended");
    }
    ::closedir(dir);
}

// An unnamed file where the file system and /proc allow linking it later,
// else a named temporary. A new file takes the umask's mode; a replacement
// starts private and takes the old file's mode. Read and write: a rename
// refused later copies from it.
int path_write::create() {
    const mode_t mode = old_.exists ? 0600 : 0666;
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) {
            unnamed_ = true;
            return fd;
        }
        // No unnamed files here (EOPNOTSUPP, or EISDIR from an old kernel);
        // any other failure the named temporary meets as well.
    }
#endif
    return create_named(folder_.get(), name_);
}

int path_write::create_named(int folder, const std::string &name) {
    const mode_t mode = old_.exists ? 0600 : 0666;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temp = temporary_name(name);
        const signals_blocked quiet;
        const int fd = ::openat(folder, temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        temporary_ = temp;
        temporary_folder_ = folder;
        pending.folder = folder;
        std::snprintf(pending.temporary, sizeof pending.temporary, "%s", temp.c_str());
        announce(state | named_temporary);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// A temporary for a file rewritten in place whose folder may not be
// written: unnamed in TMPDIR (or /tmp), else named there and unlinked at
// once. -1 when neither can be made.
int path_write::create_staging() {
    const char *tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    const descriptor at(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (at.get() < 0)
        return -1;
    const int named = create_named(at.get(), name_);
    if (named >= 0)
        forget();  // unlinked: the descriptor keeps the bytes
    return named;
}

void path_write::forget() {
    const signals_blocked quiet;
    if (!temporary_.empty())
        ::unlinkat(temporary_folder_, temporary_.c_str(), 0);
    temporary_.clear();
    announce(state & ~named_temporary);
}

// A new name is linked straight to the unnamed file; an old file is replaced
// through a name beside it, renamed over the target at once.
void path_write::link_unnamed(int fd) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (!old_.exists &&
        ::linkat(AT_FDCWD, proc.c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    if (!old_.exists && errno != EEXIST)
        fail_errno(path_, errno);
    for (int attempt = 0;; ++attempt) {
        const std::string name = temporary_name(name_);
        const signals_blocked quiet;
        if (::linkat(AT_FDCWD, proc.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = name;
            temporary_folder_ = folder_.get();
            pending.folder = folder_.get();
            std::snprintf(pending.temporary, sizeof pending.temporary, "%s", name.c_str());
            announce(state | named_temporary);
            break;
        }
        if (errno != EEXIST || attempt == 8)
            fail_errno(path_, errno);
    }
}

// The named temporary takes the target's name; false, with errno, when the
// folder refuses.
bool path_write::rename_named() {
    const signals_blocked quiet;
    if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str()) != 0)
        return false;
    temporary_.clear();
    announce(state & ~named_temporary);
    return true;
}

// The target opened for writing and locked against every other in-place
// writer: a second one waits (and says so) until the first has finished.
int path_write::lock_target() {
    descriptor fd(::openat(folder_.get(), name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        fail_errno(path_, errno);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            fail_errno(path_, errno);
        say("waiting for another writer of '" + path_ + "' to finish");
        while (::flock(fd.get(), LOCK_EX) != 0)
            if (errno != EINTR)
                fail_errno(path_, errno);
    }
    return fd.release();
}

// The whole bytes of `from` copied into the locked target, which is
// emptied first; a failure or a signal during the copy empties it again.
void path_write::copy_in(int from, const std::string &why) {
    const descriptor to(lock_target());
    say("rewriting '" + path_ + "' in place (" + why +
        "): if the copy is interrupted the file is left empty");
    {
        const signals_blocked quiet;
        pending.file = to.get();
        announce(state | in_place);
    }
    const auto failed = [&](int error) {
        {
            const signals_blocked quiet;
            announce(state & ~in_place);
        }
        if (::ftruncate(to.get(), 0) != 0) {
            // The copy's own failure is the one reported.
        }
        fail(mesh_error::write_failed, "write failed: " + std::string(std::strerror(error)));
    };
    if (::ftruncate(to.get(), 0) != 0 || ::lseek(from, 0, SEEK_SET) != 0)
        failed(errno);
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed(errno);
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to.get(), buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                failed(errno);
            done += w;
        }
    }
    if (::fsync(to.get()) != 0)
        failed(errno);
    const signals_blocked quiet;
    announce(state & ~in_place);
}

// No temporary can be made anywhere: the target itself is emptied and
// written, under its lock.
void path_write::rewrite_directly(const std::function<void(std::FILE *)> &write) {
    const descriptor to(lock_target());
    say("rewriting '" + path_ +
        "' in place (no temporary file can be made): if the write fails or is interrupted "
        "the file is left empty");
    {
        const signals_blocked quiet;
        pending.file = to.get();
        announce(state | in_place);
    }
    std::FILE *file = nullptr;
    try {
        if (::ftruncate(to.get(), 0) != 0)
            fail_errno(path_, errno);
        file = stream_of(to.get());
        write(file);
        commit_check();
        std::FILE *done = file;
        file = nullptr;
        finish_stream(done, true);
    } catch (...) {
        {
            const signals_blocked quiet;
            announce(state & ~in_place);
        }
        if (file)
            std::fclose(file);
        if (::ftruncate(to.get(), 0) != 0) {
            // The write's own failure is the one reported.
        }
        throw;
    }
    const signals_blocked quiet;
    announce(state & ~in_place);
}

void path_write::run(const std::function<void(std::FILE *)> &write) {
    if (path_.empty() || path_.back() == '/')
        fail(mesh_error::cannot_create, "cannot write '" + path_ + "': not a file name");
    const int named_fd = descriptor_named(path_);
    if (named_fd >= 0) {
        const int fd = ::fcntl(named_fd, F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            fail_errno(path_, errno == EBADF ? ENOENT : errno);
        straight_through(fd, write);
        return;
    }
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            fail_errno(path_, errno);
        straight_through(fd, write);
        return;
    }
    open_folder();
    sweep_leftovers();
    descriptor fd(create());
    std::string in_place_why;
    if (fd.get() < 0) {
        const int error = errno;
        if (!(old_.exists && refused_by_folder(error) &&
              ::faccessat(folder_.get(), name_.c_str(), W_OK, AT_EACCESS) == 0))
            fail_errno(path_, error);
        // A folder the user may not write: the file itself is rewritten,
        // from a temporary elsewhere.
        in_place_why = "its folder may not be written";
        say("'" + path_ + "' is rewritten in place (" + in_place_why +
            "): it keeps its old contents until the new ones are whole");
        fd.reset(create_staging());
        if (fd.get() < 0) {
            rewrite_directly(write);
            return;
        }
    } else {
        take_over(fd.get(), old_);
    }
    try {
        std::FILE *file = stream_of(fd.get());
        try {
            write(file);
        } catch (...) {
            std::fclose(file);
            throw;
        }
        finish_stream(file, in_place_why.empty());
        commit_check();
        if (!in_place_why.empty()) {
            copy_in(fd.get(), in_place_why);
            return;
        }
        if (unnamed_)
            link_unnamed(fd.get());
        if (!temporary_.empty() && !rename_named()) {
            const int error = errno;
            if (!refused_by_folder(error) ||
                ::faccessat(folder_.get(), name_.c_str(), W_OK, AT_EACCESS) != 0)
                fail_errno(path_, error);
            // A sticky folder (another user's file), or a target that may
            // not be replaced: its contents are, as `echo > FILE` would.
            copy_in(fd.get(), std::string("it cannot be replaced: ") + std::strerror(error));
            forget();
        }
    } catch (...) {
        forget();
        throw;
    }
}

}  // namespace

void abandon_mesh_write() noexcept {
    const int s = state;
    if (s & named_temporary)
        ::unlinkat(pending.folder, pending.temporary, 0);
    if (s & in_place) {
        if (::ftruncate(pending.file, 0) != 0) {
            // Nothing more can be done from a signal handler.
        }
    }
    state = 0;
}

namespace {

void put_in_place(const std::string &path, const std::function<void(std::FILE *)> &write,
                  const mesh_file_events &events) {
    path_write(path, events).run(write);
}

}  // namespace

#endif

void write_mesh_file(const std::string &path, const std::function<void(std::FILE *)> &write,
                     const mesh_file_events &events) {
    put_in_place(path, write, events);
}

}  // namespace kogl
