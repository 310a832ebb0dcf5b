// Mesh files put in place under a path, by the library and by the command,
// on a file system with unnamed files and (run again with
// SHAPESDEMO_NAMED_TEMPORARY=1, which preloads no_tmpfile) without them:
// signals mid-write, modes and owners, symbolic and hard links, a folder that
// may not be written, 255-byte names, an invalid format. After each, nothing
// but the target stands in the folder.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mesh_reader.h"
#include "shapesdemo/mesh.h"

namespace {

namespace fs = std::filesystem;
using kogl::mesh_format;

const ko3d::color<float> red(1, 0, 0, 1);

bool named_temporaries() { return std::getenv("SHAPESDEMO_NAMED_TEMPORARY") != nullptr; }

void put(const fs::path &p, const std::string &text) {
    std::FILE *f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr) << p;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The bytes the library writes for a shape, through a FILE; the stream is
// closed and its buffer freed whether the writer returns or throws.
std::string bytes_of(const kogl::shape3d &shape, mesh_format format) {
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *f = open_memstream(&data, &size);
    const auto release = [&] {
        std::fclose(f);
        std::free(data);
    };
    try {
        kogl::write_mesh(shape, format, f);
    } catch (...) {
        release();
        throw;
    }
    std::fflush(f);
    std::string s(data, size);
    release();
    return s;
}

class mesh_file : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/mesh_file_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> listing(const fs::path &in) const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(in))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> listing() const { return listing(dir); }

    fs::path dir;
    const kogl::cube box{1, 2, 3, red, 40, 1};
};

// The named runs must really go without unnamed files, or they test the
// same path twice.
TEST_F(mesh_file, the_run_has_unnamed_files_or_not_as_it_says) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    EXPECT_EQ(fd < 0, named_temporaries()) << std::strerror(errno);
    if (fd >= 0)
        close(fd);
}

// A replaced file keeps its mode (a private file stays private) and, where
// the writer may set them, its owner and group; a new file takes the umask.
TEST_F(mesh_file, replaced_file_keeps_its_mode_and_owner) {
    const fs::path target = dir / "box.obj";
    for (const mode_t mode : {0600, 0640, 0755, 0444, 02755}) {
        put(target, "old");
        const bool root = geteuid() == 0;
        if (root) {
            ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod(target.c_str(), mode), 0);  // after chown, which clears set-id bits
        kogl::write_mesh(box, mesh_format::obj, target.string());
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        if (root) {
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, 65534u);
        }
        EXPECT_EQ(mesh_reader::slurp(target.string()), bytes_of(box, mesh_format::obj));
        EXPECT_EQ(listing(), std::vector<std::string>{"box.obj"});
        fs::remove(target);
    }
    for (const mode_t mask : {022, 077}) {
        const mode_t before = umask(mask);
        kogl::write_mesh(box, mesh_format::stl, target.string());
        umask(before);
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
        fs::remove(target);
    }
}

// A symbolic link given as the path stays a link, to the same place, and
// the file it names is the new one, whether it stood before or not.
TEST_F(mesh_file, symbolic_link_stays_and_names_the_new_file) {
    fs::create_directory(dir / "real");
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> links;  // name, target
        bool file_before;
        std::string file;  // the file the links end at
    } rows[] = {
        {"to a file", {{"l.ply", "real/f.ply"}}, true, "real/f.ply"},
        {"dangling", {{"l.ply", "real/new.ply"}}, false, "real/new.ply"},
        {"dangling, absolute",
         {{"l.ply", (dir / "real" / "abs.ply").string()}},
         false,
         "real/abs.ply"},
        {"a chain of two", {{"l.ply", "m.ply"}, {"m.ply", "real/end.ply"}}, false, "real/end.ply"},
        {"relative to its folder", {{"real/l.ply", "../f2.ply"}}, true, "f2.ply"},
    };
    for (const auto &r : rows) {
        if (r.file_before)
            put(dir / r.file, "old");
        for (const auto &[name, to] : r.links)
            fs::create_symlink(to, dir / name);
        const fs::path given = dir / r.links.front().first;
        kogl::write_mesh(box, mesh_format::ply_binary, given.string());
        for (const auto &[name, to] : r.links) {
            EXPECT_TRUE(fs::is_symlink(dir / name)) << r.what << ": " << name;
            EXPECT_EQ(fs::read_symlink(dir / name).string(), to) << r.what;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / r.file))) << r.what;
        EXPECT_EQ(mesh_reader::slurp((dir / r.file).string()),
                  bytes_of(box, mesh_format::ply_binary))
            << r.what;
        for (const auto &[name, to] : r.links)
            fs::remove(dir / name);
        fs::remove(dir / r.file);
        EXPECT_EQ(listing(), std::vector<std::string>{"real"}) << r.what;
        EXPECT_TRUE(fs::is_empty(dir / "real")) << r.what;
    }
}

// The new file replaces the name it is given: another hard link to the old
// file keeps the old contents.
TEST_F(mesh_file, hard_link_is_split) {
    put(dir / "a.stl", "old");
    fs::create_hard_link(dir / "a.stl", dir / "b.stl");
    kogl::write_mesh(box, mesh_format::stl, (dir / "a.stl").string());
    EXPECT_EQ(mesh_reader::slurp((dir / "a.stl").string()), bytes_of(box, mesh_format::stl));
    EXPECT_EQ(mesh_reader::slurp((dir / "b.stl").string()), "old");
    EXPECT_EQ(listing(), (std::vector<std::string>{"a.stl", "b.stl"}));
}

// A file the writer may write where the rename is refused: in a folder it
// may not write (0555), or another user's file in a sticky folder (1777).
// The bytes are made in a temporary (in TMPDIR, or beside the target) and
// copied in: the file keeps its inode and links, and a write that fails
// leaves the old contents; only where no temporary can be made anywhere is
// the file written directly, and a failure then leaves it empty, never a
// part. Each row runs as a second user (nobody), so it needs root.
TEST_F(mesh_file, rewritten_in_place_where_the_rename_is_refused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run as a second user";
    const kogl::sphere big(4, 64, 64, red, 40);  // some 400 KB as OBJ
    const struct {
        const char *what;
        mode_t folder_mode;
        bool staging;       // TMPDIR may be written
        rlim_t size_limit;  // 0: none
        const char *left;   // "new", "old" or "" (empty)
        const char *notice;
    } rows[] = {
        {"read-only folder", 0555, true, 0, "new", "is rewritten in place (its folder may not"},
        {"read-only folder, failed write", 0555, true, 8192, "old", "is rewritten in place"},
        {"read-only folder, no temporary", 0555, false, 0, "new", "no temporary file can be made"},
        {"read-only folder, no temporary, failed write", 0555, false, 8192, "",
         "no temporary file can be made"},
        {"sticky folder, another user's file", 01777, true, 0, "new",
         "it cannot be replaced: Operation not permitted"},
        {"sticky folder, failed write", 01777, true, 8192, "old", ""},
    };
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const fs::path staging = dir / "staging";
    fs::create_directory(staging);
    ASSERT_EQ(chmod(staging.c_str(), 01777), 0);
    const fs::path folder = dir / "f";
    const std::string path = (folder / "x.obj").string();
    for (const auto &r : rows) {
        fs::create_directory(folder);
        put(folder / "x.obj", "old");
        fs::create_hard_link(folder / "x.obj", folder / "y.obj");
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(chmod(folder.c_str(), r.folder_mode), 0);
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        int notices[2];
        ASSERT_EQ(pipe(notices), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(notices[0]);
            setenv("TMPDIR", r.staging ? staging.c_str() : "/nonexistent", 1);
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(90);
            std::signal(SIGXFSZ, SIG_IGN);
            if (r.size_limit) {
                const rlimit limit = {r.size_limit, r.size_limit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            kogl::mesh_file_events events;
            events.notice = [&](const std::string &line) {
                const std::string l = line + "\n";
                if (write(notices[1], l.data(), l.size()) < 0)
                    _exit(91);
            };
            try {
                kogl::write_mesh_file(
                    path, [&](std::FILE *f) { kogl::write_mesh(big, mesh_format::obj, f); },
                    events);
                _exit(0);
            } catch (const kogl::mesh_error &e) {
                std::fprintf(stderr, "%s\n", e.what());
                _exit(e.reason() == kogl::mesh_error::write_failed ? 1 : 2);
            }
        }
        close(notices[1]);
        std::string said;
        char buf[512];
        for (ssize_t n; (n = read(notices[0], buf, sizeof buf)) > 0;)
            said.append(buf, std::size_t(n));
        close(notices[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << r.what;
        EXPECT_EQ(WEXITSTATUS(status), r.size_limit ? 1 : 0) << r.what;
        EXPECT_NE(said.find(r.notice), std::string::npos) << r.what << ": " << said;
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << r.what;
        const std::string want = std::string(r.left) == "new"   ? bytes_of(big, mesh_format::obj)
                                 : std::string(r.left) == "old" ? "old"
                                                                : "";
        const std::string got = mesh_reader::slurp((folder / "y.obj").string());
        EXPECT_TRUE(got == want) << r.what << ": " << got.size() << " bytes, want "
                                 << want.size();
        EXPECT_EQ(listing(folder), (std::vector<std::string>{"x.obj", "y.obj"})) << r.what;
        EXPECT_TRUE(fs::is_empty(staging)) << r.what;
        chmod(folder.c_str(), 0755);
        fs::remove_all(folder);
    }
}

// A character device, a FIFO and an open descriptor named as a path are
// written straight through: the bytes reach the reader, and nothing is
// made beside them.
TEST_F(mesh_file, devices_fifos_and_descriptors_are_written_straight_through) {
    const std::string want = bytes_of(box, mesh_format::stl);
    ASSERT_EQ(mkfifo((dir / "pipe.stl").c_str(), 0600), 0);
    int through[2];
    ASSERT_EQ(pipe(through), 0);
    const struct {
        const char *what;
        std::string path;
        std::function<std::string()> read;  // what a reader got; "" for none
    } rows[] = {
        {"/dev/null", "/dev/null", nullptr},
        {"a FIFO", (dir / "pipe.stl").string(),
         [&] { return mesh_reader::slurp((dir / "pipe.stl").string()); }},
        {"/dev/fd/N of a pipe", "/dev/fd/" + std::to_string(through[1]),
         [&] {
             std::string got;
             char buf[4096];
             for (ssize_t n; (n = read(through[0], buf, sizeof buf)) > 0;)
                 got.append(buf, std::size_t(n));
             return got;
         }},
    };
    for (const auto &r : rows) {
        std::string got;
        std::thread reader;
        if (r.read)
            reader = std::thread([&] { got = r.read(); });
        EXPECT_NO_THROW(kogl::write_mesh(box, mesh_format::stl, r.path)) << r.what;
        if (r.path.rfind("/dev/fd/", 0) == 0)
            close(through[1]);  // the reader's end of file
        if (reader.joinable())
            reader.join();
        if (r.read) {
            EXPECT_TRUE(got == want) << r.what << ": " << got.size() << " bytes";
        }
        EXPECT_EQ(listing(), std::vector<std::string>{"pipe.stl"}) << r.what;
    }
    close(through[0]);
}

// A write that cannot start, is refused or fails half-way leaves the folder
// as it was: the old file under the target's name and no temporary beside
// it. The half-way failures (the file size limit, as a full disk would) come
// in the first block and in later blocks, for each writer. Each row runs in
// a child, which the size limit needs.
TEST_F(mesh_file, refused_and_failed_writes_leave_the_folder_as_it_was) {
    const ko3d::color<float> blue(0, 0, 1, 1);
    const fs::path old = dir / "old.ply";
    fs::create_directory(dir / "sub");
    using k = kogl::mesh_error;
    const auto sphere_k = [&](int n, mesh_format f) {
        return [=, &blue](const std::string &path) {
            kogl::write_mesh(kogl::sphereK(4, n, n, red, blue, 40), f, path);
        };
    };
    const auto one = [&](const kogl::shape3d &shape) {
        return [&shape](const std::string &path) {
            kogl::write_mesh(shape, mesh_format::obj, path);
        };
    };
    const kogl::sphere good(4, 3, 3, red, 40);
    const kogl::sphere nan_radius(std::nanf(""), 3, 3, red, 40);
    const kogl::cube inf_box(INFINITY, 1, 1, red, 40, 1);
    const struct {
        const char *what;
        std::function<void(const std::string &)> write;
        std::string path;
        rlim_t size_limit;  // 0: none
        k::kind kind;
    } rows[] = {
        {"NaN record", one(nan_radius), old.string(), 0, k::bad_records},
        {"infinite record", one(inf_box), old.string(), 0, k::bad_records},
        {"missing folder", one(good), (dir / "none" / "x.obj").string(), 0, k::cannot_create},
        {"target is a folder", one(good), (dir / "sub").string(), 0, k::cannot_create},
        {"no file name", one(good), (dir / "sub" / "").string(), 0, k::cannot_create},
        {"empty path", one(good), "", 0, k::cannot_create},
        {"failing in the first block", sphere_k(32, mesh_format::ply_ascii), old.string(), 8192,
         k::write_failed},  // some 300 KB
        {"failing after the first blocks (text PLY)", sphere_k(300, mesh_format::ply_ascii), old.string(),
         3 << 20, k::write_failed},  // some 26 MB
        {"failing after the first blocks (GLB)", sphere_k(300, mesh_format::glb), old.string(),
         3 << 20, k::write_failed},  // some 13 MB
        {"failing after the first blocks (STL)", sphere_k(300, mesh_format::stl), old.string(),
         3 << 20, k::write_failed},  // some 9 MB
        {"failing after the first blocks (binary PLY)", sphere_k(300, mesh_format::ply_binary),
         old.string(), 3 << 20, k::write_failed},  // some 22 MB
    };
    for (const auto &r : rows) {
        put(old, "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            if (r.size_limit) {
                const rlimit limit = {r.size_limit, r.size_limit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            try {
                r.write(r.path);
                _exit(50);
            } catch (const kogl::mesh_error &e) {
                const std::string what = e.what();
                if (what.find('\n') != std::string::npos || what.rfind("mesh: ", 0) != 0)
                    _exit(51);
                _exit(int(e.reason()));
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << r.what;
        EXPECT_EQ(WEXITSTATUS(status), int(r.kind))
            << r.what << ": 50: the write succeeded, 51: not one line starting 'mesh: '";
        EXPECT_EQ(listing(), (std::vector<std::string>{"old.ply", "sub"})) << r.what;
        EXPECT_EQ(mesh_reader::slurp(old.string()), "old") << r.what;
        EXPECT_TRUE(fs::is_empty(dir / "sub")) << r.what;
    }
}

// Names up to the 255-byte limit are written (the temporary's own name is
// short); a longer one is refused and leaves nothing.
TEST_F(mesh_file, names_up_to_255_bytes) {
    std::string accented;
    while (accented.size() + 2 + 4 <= 255)
        accented += "\xc3\xa9";  // é
    const struct {
        std::string name;
        bool written;
    } rows[] = {
        {std::string(251, 'n') + ".obj", true},
        {accented + ".obj", true},
        {std::string(252, 'n') + ".obj", false},
    };
    for (const auto &r : rows) {
        const fs::path target = dir / r.name;
        if (r.written) {
            put(target, "old");  // replaced, which needs a second name beside it
            kogl::write_mesh(box, mesh_format::obj, target.string());
            EXPECT_EQ(mesh_reader::slurp(target.string()), bytes_of(box, mesh_format::obj));
            EXPECT_EQ(listing(), std::vector<std::string>{r.name}) << r.name.size();
            fs::remove(target);
        } else {
            EXPECT_THROW(kogl::write_mesh(box, mesh_format::obj, target.string()),
                         kogl::mesh_error);
            EXPECT_TRUE(fs::is_empty(dir)) << r.name.size();
        }
    }
}

// A format value outside the enumeration is refused before anything is
// written: the old file stands.
TEST_F(mesh_file, invalid_format_throws_and_keeps_the_old_file) {
    const fs::path target = dir / "box.obj";
    put(target, "old");
    const auto bad = static_cast<mesh_format>(17);
    EXPECT_THROW(kogl::write_mesh(box, bad, target.string()), std::invalid_argument);
    EXPECT_EQ(mesh_reader::slurp(target.string()), "old");
    EXPECT_EQ(listing(), std::vector<std::string>{"box.obj"});
    EXPECT_THROW(bytes_of(box, bad), std::invalid_argument);
}

// The command, killed by each signal that ends it while it writes a large
// file: it ends by that signal at once (the old file still stands, so the
// write did not run to its end), and leaves no temporary beside it. SIGKILL
// cannot be caught: it leaves nothing where the file system has unnamed
// files, and the named temporary where it has not, which the next write in
// the folder removes.
TEST_F(mesh_file, signal_mid_write_ends_the_command_at_once_and_leaves_nothing) {
    const fs::path target = dir / "big.obj";
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGKILL}) {
        put(target, "old");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a user's shell starts it: no signal ignored or held.
            for (int s = 1; s < NSIG; ++s)
                std::signal(s, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execl(SHAPESDEMO_MESH_COMMAND, "shapesdemo-mesh", "sphere", "--stacks", "1000",
                  "--slices", "1000", "-o", target.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        // The write is under way once the new file (named or not) holds 4 MB.
        bool writing = false;
        std::string temporary;
        for (int tries = 0; tries < 6000 && !writing; ++tries) {
            std::error_code ec;
            for (const auto &fd :
                 fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec)) {
                const std::string to = fs::read_symlink(fd.path(), ec).string();
                struct stat st;
                if (to.rfind(dir.string() + "/", 0) == 0 && stat(fd.path().c_str(), &st) == 0 &&
                    S_ISREG(st.st_mode) && st.st_size > (4 << 20)) {
                    writing = true;
                    temporary = to;
                }
            }
            if (!writing)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(writing) << strsignal(sig) << ": the write never started";
        const auto sent = std::chrono::steady_clock::now();
        kill(child, sig);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - sent)
                            .count();
        std::printf("%s: ended %lld ms after the signal (%s)\n", strsignal(sig), (long long)ms,
                    temporary.c_str());
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
            << strsignal(sig) << ": status " << status;
        // The old file, not a finished one (whose text would flood the log).
        EXPECT_EQ(fs::file_size(target), 3u) << strsignal(sig);
        std::vector<std::string> left = {"big.obj"};
        if (sig == SIGKILL && named_temporaries()) {
            left.push_back(fs::path(temporary).filename().string());
            std::sort(left.begin(), left.end());
        }
        EXPECT_EQ(listing(), left) << strsignal(sig);
        if (left.size() > 1) {
            // The next write in the folder removes the temporary, whose
            // writer has ended, and says so.
            const std::string err = (fs::temp_directory_path() /
                                     ("mesh_file_sweep." + std::to_string(getpid())))
                                        .string();
            const std::string command = std::string(SHAPESDEMO_MESH_COMMAND) + " cube -o '" +
                                        (dir / "other.stl").string() + "' >/dev/null 2>" + err;
            EXPECT_EQ(std::system(command.c_str()), 0);
            const std::string said = mesh_reader::slurp(err);
            fs::remove(err);
            EXPECT_EQ(said, "shapesdemo-mesh: removed '" + fs::path(temporary).filename().string() +
                                "', left by process " + std::to_string(child) +
                                ", which has ended\n");
            EXPECT_EQ(listing(), (std::vector<std::string>{"big.obj", "other.stl"}));
        }
        for (const auto &name : listing())
            fs::remove(dir / name);
    }
}

}  // namespace

// The named runs preload no_tmpfile into this process and into the commands
// it starts.
int main(int argc, char **argv) {
    if (named_temporaries()) {
        const char *preload = std::getenv("LD_PRELOAD");
        if (!preload || !std::strstr(preload, SHAPESDEMO_NO_TMPFILE)) {
            std::string list = SHAPESDEMO_NO_TMPFILE;
            if (preload && *preload)
                list += std::string(":") + preload;
            setenv("LD_PRELOAD", list.c_str(), 1);
            execv("/proc/self/exe", argv);
            std::perror("execv");
            return 1;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
