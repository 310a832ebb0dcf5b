// Mesh export, as the command writes a file: the generator's records made in
// chunks and written through the library's path writer (the unnamed file
// that takes the name when complete), generation included.
//   command/<format>/<n>   the n x n sphere generated into a file; records per
//                          second
//   floor/<format>/<n>     the least any writer of that file does: for the
//                          binary formats (STL, PLY binary, GLB) as many bytes
//                          written to a file from one buffer, one fwrite per
//                          MiB; for the text formats the same numbers (OBJ,
//                          PLY ASCII: the records' floats and the faces'
//                          indices) formatted with std::to_chars into a buffer
//                          of 1 MiB, or (glTF) the records' floats as base64,
//                          each full buffer written
//   welded/<format>/<n>    the same sphere welded, with the default creased
//                          normals (against command/)
//   stream_rss/<format>/3000     peak RSS of shapesdemo-mesh streaming a
//                                3000 x 3000 sphere into the format (a child
//                                process each; counter peak_MB)
//   welded_rss/<shape>/<format>[/<case>]/1000  the same, welded, of a
//                                1000 x 1000 sphere or sphereK, or a box of
//                                400 divisions (cube, cubeK: 5.76 million
//                                records); case angle0 at --crease-angle 0
//                                (every corner a vertex of its own), case
//                                tolerance welded by position
//                                (--weld-tolerance); counter bytes_per_record
// Files go to /dev/shm when it can be written (memory, as the page cache
// takes a file before the disk does: no disk's speed in the figures), else
// to $TMPDIR or the working folder; each iteration's file is removed before
// the next, outside the timing. Run the program under `taskset -c N` for the
// one-core figures: the writers run on one thread either way.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "benchmarks.h"
#include "shapesdemo/mesh.h"
#include "shapesdemo/shape3d.h"

namespace bench {

namespace {

using kogl::mesh_format;

kogl::mesh_generator sphere_generator(int n) {
    kogl::mesh_generator g;
    g.kind = kogl::mesh_generator::sphere;
    g.size[0] = 4;
    g.counts[0] = n;
    g.counts[1] = n;
    return g;
}

// The one built sphere of the current size (the floor's numbers), kept while
// its benchmarks run.
const kogl::sphere &sphere_of(int n) {
    static std::unique_ptr<kogl::sphere> shape;
    static int size = 0;
    if (!shape || size != n) {
        shape.reset();
        shape = std::make_unique<kogl::sphere>(4, n, n, ko3d::color<float>(1, 0, 0, 1), 40);
        size = n;
    }
    return *shape;
}

std::string folder() {
    if (access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : ".";
}

// A path of this process's own for the file an iteration writes.
std::string file_path(const char *what) {
    return folder() + "/shapesdemo-bench-" + std::to_string(getpid()) + "-" + what;
}

std::int64_t size_of(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    const std::int64_t n = std::int64_t(ftello(f));
    std::fclose(f);
    return n;
}

void command(benchmark::State &state, mesh_format format, bool weld) {
    const kogl::mesh_generator g = sphere_generator(int(state.range(0)));
    const std::string path = file_path("command");
    kogl::mesh_options o;
    o.weld = weld;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        kogl::write_mesh(g, format, path, o);
        state.PauseTiming();
        bytes = size_of(path);
        std::remove(path.c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * g.records());
    state.counters["records"] = double(g.records());
    state.counters["bytes"] = double(bytes);
}

// The bytes the command's file of the sphere holds, counted once.
std::int64_t file_bytes(int n, mesh_format format) {
    static std::int64_t counted = 0;
    counted = 0;
    cookie_io_functions_t count = {};
    count.write = [](void *, const char *, size_t k) -> ssize_t {
        counted += std::int64_t(k);
        return ssize_t(k);
    };
    std::FILE *f = fopencookie(nullptr, "wb", count);
    kogl::write_mesh(sphere_generator(n), format, f);
    std::fclose(f);
    return counted;
}

// A buffer of 1 MiB written to a file whenever the next piece may not fit.
class megabyte_out {
public:
    explicit megabyte_out(std::FILE *f) : file_(f), buf_(1 << 20) {}
    char *room(std::size_t n) {
        if (buf_.size() - used_ < n)
            flush();
        return buf_.data() + used_;
    }
    void took(char *end) { used_ = std::size_t(end - buf_.data()); }
    bool flush() {
        const bool ok = std::fwrite(buf_.data(), 1, used_, file_) == used_;
        used_ = 0;
        return ok;
    }

private:
    std::FILE *file_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
};

char *number(char *at, float v) { return std::to_chars(at, at + 32, v).ptr; }
char *number(char *at, std::int64_t v) { return std::to_chars(at, at + 32, v).ptr; }

// OBJ and PLY ASCII: every record's eight floats, then every triangle's
// indices (OBJ: nine, PLY: four), each number followed by one byte.
void text_numbers(const kogl::record_array<ko3d::body<float>> &r, bool obj, megabyte_out &out) {
    for (std::size_t k = 0; k < r.size(); ++k) {
        const float v[8] = {r[k].vertex.x, r[k].vertex.y, r[k].vertex.z, r[k].map.u,
                            r[k].map.v,    r[k].normal.x, r[k].normal.y, r[k].normal.z};
        char *at = out.room(8 * 32);
        for (const float f : v) {
            at = number(at, f);
            *at++ = ' ';
        }
        out.took(at);
    }
    for (std::int64_t t = 0; t < std::int64_t(r.size()); t += 3) {
        char *at = out.room(9 * 32);
        for (int i = 0; i < (obj ? 9 : 4); ++i) {
            at = number(at, obj ? t + 1 + i / 3 : i == 0 ? 3 : t + i - 1);
            *at++ = ' ';
        }
        out.took(at);
    }
}

// glTF: the records' floats as base64, three bytes to four characters.
void base64_numbers(const kogl::record_array<ko3d::body<float>> &r, megabyte_out &out) {
    static const char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t group = 3 * 32;  // three records' floats
    unsigned char bytes[group];
    for (std::size_t k = 0; k + 3 <= r.size(); k += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            const float v[8] = {r[k + c].vertex.x, r[k + c].vertex.y, r[k + c].vertex.z,
                                r[k + c].normal.x, r[k + c].normal.y, r[k + c].normal.z,
                                r[k + c].map.u,    r[k + c].map.v};
            std::memcpy(bytes + 32 * c, v, 32);
        }
        char *at = out.room(group / 3 * 4);
        for (std::size_t b = 0; b < group; b += 3) {
            const std::uint32_t g = std::uint32_t(bytes[b]) << 16 |
                                    std::uint32_t(bytes[b + 1]) << 8 | bytes[b + 2];
            *at++ = digits[g >> 18];
            *at++ = digits[(g >> 12) & 63u];
            *at++ = digits[(g >> 6) & 63u];
            *at++ = digits[g & 63u];
        }
        out.took(at);
    }
}

void floor(benchmark::State &state, mesh_format format) {
    const int n = int(state.range(0));
    const bool text = format == mesh_format::obj || format == mesh_format::ply_ascii ||
                      format == mesh_format::gltf;
    const std::int64_t bytes = text ? 0 : file_bytes(n, format);
    const kogl::record_array<ko3d::body<float>> *records = text ? &sphere_of(n).GetBodies() : nullptr;
    const std::string path = file_path("floor");
    const std::vector<char> megabyte(1 << 20, 'x');
    std::int64_t written = 0;
    for (auto _ : state) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot make the file");
            return;
        }
        bool ok = true;
        if (text) {
            megabyte_out out(f);
            if (format == mesh_format::gltf)
                base64_numbers(*records, out);
            else
                text_numbers(*records, format == mesh_format::obj, out);
            ok = out.flush();
        } else {
            for (std::int64_t left = bytes; left > 0 && ok; left -= std::int64_t(megabyte.size())) {
                const std::size_t part =
                    std::size_t(std::min<std::int64_t>(left, std::int64_t(megabyte.size())));
                ok = std::fwrite(megabyte.data(), 1, part, f) == part;
            }
        }
        ok = std::fclose(f) == 0 && ok;
        state.PauseTiming();
        written = size_of(path);
        std::remove(path.c_str());
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    const std::int64_t count = sphere_generator(n).records();
    state.SetItemsProcessed(std::int64_t(state.iterations()) * count);
    state.counters["records"] = double(count);
    state.counters["bytes"] = double(written);
}

// The high-water mark of a process's resident memory since it last started
// a program (VmHWM), in kB; -1 once it has ended.
long vm_hwm_kb(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    std::FILE *f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kb;
}

// Peak resident memory of the command writing an n x n sphere (or sphereK)
// into the format on its standard output (/dev/null), streamed or welded.
// Read from the child's VmHWM while it runs, as its rusage would also count
// the pages it shared with this process between fork and exec.
void command_rss(benchmark::State &state, const char *shape, const char *format, bool weld,
                 std::vector<std::string> extra) {
#ifdef SHAPESDEMO_MESH_COMMAND
    const std::string n = std::to_string(state.range(0));
    // A box of n divisions has 36 n^2 records, the sphere's 6 n^2: the box
    // is given 0.4 n divisions, 5.76 n^2 records.
    const bool box = shape[0] == 'c';
    const std::string divisions = std::to_string(state.range(0) * 2 / 5);
    std::vector<const char *> argv = {"shapesdemo-mesh", shape};
    for (const char *a : box ? std::vector<const char *>{"--divisions", divisions.c_str()}
                             : std::vector<const char *>{"--stacks", n.c_str(), "--slices",
                                                         n.c_str()})
        argv.push_back(a);
    for (const char *a : {"--format", format, "-o", "-"})
        argv.push_back(a);
    if (weld)
        argv.push_back("--weld");
    for (const std::string &a : extra)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    double peak_mb = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(SHAPESDEMO_MESH_COMMAND, const_cast<char *const *>(argv.data()));
            _exit(127);
        }
        if (child < 0) {
            state.SkipWithError("cannot fork");
            return;
        }
        int status = 0;
        long kb = 0;
        usleep(20000);  // past the exec
        while (waitpid(child, &status, WNOHANG) == 0) {
            kb = std::max(kb, vm_hwm_kb(child));
            usleep(5000);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the command failed");
            return;
        }
        peak_mb = std::max(peak_mb, double(kb) / 1024);
    }
    const double d = double(state.range(0) * 2 / 5), records =
        box ? 36 * d * d : 6.0 * double(state.range(0)) * double(state.range(0));
    state.counters["peak_MB"] = peak_mb;
    state.counters["records"] = records;
    state.counters["bytes_per_record"] = peak_mb * 1024 * 1024 / records;
#else
    (void)shape;
    (void)format;
    (void)weld;
    (void)extra;
    state.SkipWithError("built without the mesh command");
#endif
}

void register_at(const char *family, void (*run)(benchmark::State &, mesh_format, bool),
                 const char *name, mesh_format format, bool weld, int n) {
    benchmark::RegisterBenchmark((std::string(family) + "/" + name).c_str(), run, format, weld)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

void register_export_benchmarks(int max_n) {
    // The command's sphere of 2048 x 2048 in full runs (max_n 1024 and up),
    // a small one in the quick runs that prove the benchmarks work.
    const int n = max_n >= 1024 ? 2048 : max_n;
    const std::pair<const char *, mesh_format> formats[] = {
        {"stl", mesh_format::stl},   {"ply-binary", mesh_format::ply_binary},
        {"glb", mesh_format::glb},   {"obj", mesh_format::obj},
        {"ply-ascii", mesh_format::ply_ascii}, {"gltf", mesh_format::gltf}};
    for (const auto &[name, format] : formats) {
        register_at("command", command, name, format, false, n);
        benchmark::RegisterBenchmark((std::string("floor/") + name).c_str(), floor, format)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // Welded at the same size, against the unwelded file.
    for (const auto &[name, format] : formats)
        if (format != mesh_format::ply_ascii && format != mesh_format::gltf)
            register_at("welded", command, name, format, true, n);
    for (const char *format : {"obj", "ply-ascii", "ply-binary", "stl", "gltf", "glb"})
        benchmark::RegisterBenchmark((std::string("stream_rss/") + format).c_str(), command_rss,
                                     "sphere", format, false, std::vector<std::string>{})
            ->Arg(max_n >= 1024 ? 3000 : max_n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    // Welded memory per record: the one-colour sphere in each format that
    // indexes its vertices, and the two-colour one's PLY, whose vertices are
    // one per position and colour (the most); the box, whose flat faces split
    // at their edges; every corner split (crease angle 0), and the weld by
    // position, which holds a table of the positions too.
    const struct {
        const char *shape, *format, *name;
        std::vector<std::string> extra;
    } welded[] = {{"sphere", "obj", "", {}},
                  {"sphere", "ply", "", {}},
                  {"sphere", "stl", "", {}},
                  {"sphere", "glb", "", {}},
                  {"sphereK", "ply", "", {}},
                  {"cube", "ply", "", {}},
                  {"cubeK", "ply", "", {}},
                  {"sphere", "ply", "angle0", {"--crease-angle", "0"}},
                  {"sphereK", "ply", "angle0", {"--crease-angle", "0"}},
                  {"sphere", "ply", "tolerance", {"--weld-tolerance", "5e-7"}}};
    for (const auto &w : welded)
        benchmark::RegisterBenchmark((std::string("welded_rss/") + w.shape + "/" + w.format +
                                      (*w.name ? std::string("/") + w.name : std::string()))
                                         .c_str(),
                                     command_rss, w.shape, w.format, true, w.extra)
            ->Arg(max_n >= 1024 ? 1000 : max_n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace bench
