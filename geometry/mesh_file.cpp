// A mesh file put in place under a path.
//
//   [x] the bytes go to an unnamed file in the target's folder (O_TMPFILE),
//       which is linked under the target's name only once complete: whatever
//       ends the process during the write, even SIGKILL, nothing is left
//   [x] where the file system has no unnamed files (or /proc is missing), a
//       hidden named temporary beside the target, removed on every failure
//       and by abandon_mesh_write() from a signal handler
//   [x] a replaced file keeps its mode, and its owner and group where the
//       user may set them; a symbolic link given as the path (dangling or
//       not) stays and names the new file; hard links are split
//   [x] a file the user may write in a folder they may not is rewritten in
//       place: its links stay, but a failed or interrupted write leaves it
//       empty
//   [x] a file name of up to 255 bytes: the temporary's name is short
//   [ ] one path write at a time per process is known to abandon_mesh_write
#include "mesh_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "mesh.h"

namespace kogl {
namespace {

[[noreturn]] void fail(mesh_error::kind kind, const std::string &what) {
    throw mesh_error(kind, "mesh: " + what);
}

// A failure that a full disk, a full inode table or a quota makes is a
// failed write; anything else means the file cannot be made there.
mesh_error::kind kind_of(int error) {
    switch (error) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
        case EIO:
            return mesh_error::write_failed;
        default:
            return mesh_error::cannot_create;
    }
}

[[noreturn]] void fail_errno(const std::string &path, int error) {
    if (kind_of(error) == mesh_error::write_failed)
        fail(mesh_error::write_failed, std::string("write failed: ") + std::strerror(error));
    fail(mesh_error::cannot_create, "cannot write '" + path + "': " + std::strerror(error));
}

// A hidden name for the temporary that no other writer picks: a short prefix
// of the target's name (whole characters), a random part drawn once per
// process and a counter. At most 1 + 32 + 1 + 16 + 1 + 20 + 4 bytes, so it
// fits wherever the target's own name does.
std::string temporary_name(const std::string &name) {
    static const std::uint64_t salt = [] {
        std::random_device rd;
        return (std::uint64_t(rd()) << 32 ^ rd()) ^
               std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    static std::atomic<std::uint64_t> counter{0};
    std::size_t keep = name.size() < 32 ? name.size() : 32;
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80)
        --keep;  // not inside a UTF-8 character
    char tag[48];
    std::snprintf(tag, sizeof tag, ".%016llx.%llu.tmp", (unsigned long long)salt,
                  (unsigned long long)++counter);
    return "." + name.substr(0, keep) + tag;
}

#ifdef _WIN32

void put_in_place(const std::string &path, const std::function<void(std::FILE *)> &write) {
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

// The path write under way, as abandon_mesh_write() finds it from a signal
// handler: the fields are set before `state` names them and cleared after.
enum pending_state : int { nothing = 0, named_temporary = 1, in_place = 2 };
struct pending_write {
    int folder = -1;  // the target's folder, for unlinkat
    char temporary[96] = {};
    int file = -1;  // the file rewritten in place
};
pending_write pending;
volatile std::sig_atomic_t state = nothing;

void announce(pending_state s) {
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

// Whether the target stood before, with its mode and owner.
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

class path_write {
public:
    path_write(const std::string &path) : path_(path) {}

    void run(const std::function<void(std::FILE *)> &write);

private:
    void open_folder();
    int create();
    int create_named();
    void write_through(int fd, const std::function<void(std::FILE *)> &write);
    void link_unnamed(int fd);
    void rename_named();
    void forget();

    const std::string path_;
    std::string name_;  // the target's name in its folder
    descriptor folder_;
    old_file old_;
    bool unnamed_ = false;
    std::string temporary_;  // the named temporary, while it exists
};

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

// An unnamed file where the file system and /proc allow linking it later,
// else a named temporary. A new file takes the umask's mode; a replacement
// starts private and takes the old file's mode.
int path_write::create() {
    const mode_t mode = old_.exists ? 0600 : 0666;
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            unnamed_ = true;
            return fd;
        }
        // No unnamed files here (EOPNOTSUPP, or EISDIR from an old kernel);
        // any other failure the named temporary meets as well.
    }
#endif
    return create_named();
}

int path_write::create_named() {
    const mode_t mode = old_.exists ? 0600 : 0666;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name = temporary_name(name_);
        const signals_blocked quiet;
        const int fd =
            ::openat(folder_.get(), name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        temporary_ = name;
        pending.folder = folder_.get();
        std::snprintf(pending.temporary, sizeof pending.temporary, "%s", name.c_str());
        announce(named_temporary);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void path_write::forget() {
    const signals_blocked quiet;
    if (!temporary_.empty())
        ::unlinkat(folder_.get(), temporary_.c_str(), 0);
    temporary_.clear();
    announce(nothing);
}

// The bytes through a FILE, flushed and synced so that the name never stands
// for a file whose contents a crash could still lose. A file rewritten in
// place is emptied when the write fails, and is no longer pending before its
// descriptor closes.
void path_write::write_through(int fd, const std::function<void(std::FILE *)> &write) {
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        fail_errno(path_, error);
    }
    const bool rewrite = state == in_place;
    try {
        write(file);
        if (std::fflush(file) != 0 || ::fsync(fd) != 0)
            fail(mesh_error::write_failed, std::string("write failed: ") + std::strerror(errno));
        if (unnamed_)
            link_unnamed(fd);
    } catch (...) {
        if (rewrite) {
            const signals_blocked quiet;
            announce(nothing);
            if (::ftruncate(fd, 0) != 0) {
                // The write's own failure is the one reported.
            }
        }
        std::fclose(file);
        throw;
    }
    if (rewrite)
        announce(nothing);
    if (std::fclose(file) != 0)
        fail(mesh_error::write_failed, std::string("write failed: ") + std::strerror(errno));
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
            pending.folder = folder_.get();
            std::snprintf(pending.temporary, sizeof pending.temporary, "%s", name.c_str());
            announce(named_temporary);
            break;
        }
        if (errno != EEXIST || attempt == 8)
            fail_errno(path_, errno);
    }
    rename_named();
}

void path_write::rename_named() {
    const signals_blocked quiet;
    if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str()) != 0)
        fail_errno(path_, errno);
    temporary_.clear();
    announce(nothing);
}

void path_write::run(const std::function<void(std::FILE *)> &write) {
    if (path_.empty() || path_.back() == '/')
        fail(mesh_error::cannot_create, "cannot write '" + path_ + "': not a file name");
    open_folder();
    int fd = create();
    if (fd < 0 && (errno == EACCES || errno == EPERM) && old_.exists) {
        // A folder the user may not write: the file itself is rewritten.
        fd = ::openat(folder_.get(), name_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            {
                const signals_blocked quiet;
                pending.file = fd;
                announce(in_place);
            }
            if (::ftruncate(fd, 0) != 0) {
                const int error = errno;
                announce(nothing);
                ::close(fd);
                fail_errno(path_, error);
            }
            write_through(fd, write);
            return;
        }
        errno = EACCES;
    }
    if (fd < 0)
        fail_errno(path_, errno);
    try {
        take_over(fd, old_);
        write_through(fd, write);
        if (!unnamed_)
            rename_named();
    } catch (...) {
        forget();
        throw;
    }
}

}  // namespace

void abandon_mesh_write() noexcept {
    switch (state) {
        case named_temporary:
            ::unlinkat(pending.folder, pending.temporary, 0);
            break;
        case in_place:
            if (::ftruncate(pending.file, 0) != 0) {
                // Nothing more can be done from a signal handler.
            }
            break;
        default:
            break;
    }
    state = nothing;
}

namespace {

void put_in_place(const std::string &path, const std::function<void(std::FILE *)> &write) {
    path_write(path).run(write);
}

}  // namespace

#endif

void write_mesh_file(const std::string &path, const std::function<void(std::FILE *)> &write) {
    put_in_place(path, write);
}

}  // namespace kogl
