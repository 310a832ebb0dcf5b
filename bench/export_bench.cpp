// Mesh export.
//   export/<shape>/<format>/<n>       writes the n x n shape (sphere or sphereK)
//                                     to a real file with the library's
//                                     writer; records per second
//   format_only/<shape>/<format>/<n>  formats the very floats that file holds,
//                                     in the same order, into a reused buffer
//                                     (shortest decimals for the text formats,
//                                     little-endian bytes for the binary ones):
//                                     the floor of any writer of the format
//   fwrite_only/<format>/<n>          writes as many bytes as that file holds
//                                     to a real file, one fwrite per megabyte:
//                                     the floor of any writer, for the binary
//                                     formats (STL, PLY binary, GLB)
//   weld/<shape>/<format>/<n>         the same shape welded (against export)
//   stream_rss/<format>               peak RSS of shapesdemo-mesh streaming a
//                                     3000 x 3000 sphere into the format (a
//                                     child process each; counter peak_MB)
// The shape is built once per size, outside the timing. export/, fwrite_only/
// and weld/ all write to the same kind of destination: a file of their own in
// $TMPDIR, or in the working folder when TMPDIR is not set (run from the
// build, that is the build's file system). The file is unlinked as soon as it
// is made, so nothing is left behind however the run ends, and is emptied and
// rewound before every iteration, outside the timing, so that each iteration
// writes a new file's worth of blocks into the page cache, as a real export
// does (nothing is synced: neither the writers nor the baseline wait for the
// disk). Writing to /dev/null instead would time no I/O at all in the
// baseline and turn the ratios into the writers' formatting cost alone.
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
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "benchmarks.h"
#include "shapesdemo/mesh.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace bench {

namespace {

using colour = ko3d::color<float>;
using kogl::mesh_format;

// The one shape of the current size, kept while its benchmarks run.
template <typename Shape>
const Shape &sphere_of(int n) {
    static std::unique_ptr<Shape> shape;
    static int size = 0;
    if (!shape || size != n) {
        shape.reset();
        if constexpr (std::is_same_v<Shape, kogl::sphere>)
            shape = std::make_unique<Shape>(4, n, n, colour(1, 0, 0, 1), 40);
        else
            shape = std::make_unique<Shape>(4, n, n, colour(1, 0, 0, 1), colour(0, 0, 1, 1), 40);
        size = n;
    }
    return *shape;
}

// The floats of one record as the format stores them, in file order; STL
// stores a triangle's normal once and no texture coordinates.
template <typename Record>
int floats_of(const kogl::record_array<Record> &r, std::size_t k, mesh_format f, float *out) {
    int n = 0;
    if (f == mesh_format::stl) {
        if (k % 3 == 0)
            for (float v : {r[k].normal.x, r[k].normal.y, r[k].normal.z})
                out[n++] = v;
        for (float v : {r[k].vertex.x, r[k].vertex.y, r[k].vertex.z})
            out[n++] = v;
        return n;
    }
    const bool obj = f == mesh_format::obj;
    // GLB's vertex is PLY's: position, normal, texture coordinate.
    for (float v : {r[k].vertex.x, r[k].vertex.y, r[k].vertex.z})
        out[n++] = v;
    if (obj)
        for (float v : {r[k].map.u, r[k].map.v})
            out[n++] = v;
    for (float v : {r[k].normal.x, r[k].normal.y, r[k].normal.z})
        out[n++] = v;
    if (!obj)
        for (float v : {r[k].map.u, r[k].map.v})
            out[n++] = v;
    if constexpr (std::is_same_v<Record, kogl::bodyK<float>>)
        if (f != mesh_format::obj)
            for (float v : {r[k].diffuse.r, r[k].diffuse.g, r[k].diffuse.b, r[k].diffuse.a})
                out[n++] = v;
    return n;
}

// An unlinked file to write to, emptied before each iteration.
class scratch_file {
public:
    scratch_file() {
        const char *dir = std::getenv("TMPDIR");
        std::string path = std::string(dir && *dir ? dir : ".") + "/shapesdemo-bench-XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd < 0)
            return;
        unlink(path.c_str());
        file_ = fdopen(fd, "wb");
        if (!file_)
            close(fd);
    }
    scratch_file(const scratch_file &) = delete;
    scratch_file &operator=(const scratch_file &) = delete;
    ~scratch_file() {
        if (file_)
            std::fclose(file_);
    }

    std::FILE *get() const { return file_; }

    // Drops what the last iteration wrote, outside the timing.
    bool empty(benchmark::State &state) {
        state.PauseTiming();
        const bool ok = std::fflush(file_) == 0 && ftruncate(fileno(file_), 0) == 0 &&
                        std::fseek(file_, 0, SEEK_SET) == 0;
        state.ResumeTiming();
        return ok;
    }

    // The bytes the last iteration wrote.
    std::int64_t size() const { return std::int64_t(ftello(file_)); }

private:
    std::FILE *file_ = nullptr;
};

template <typename Shape>
void export_mesh(benchmark::State &state, mesh_format format, bool weld) {
    const Shape &s = sphere_of<Shape>(int(state.range(0)));
    scratch_file out;
    if (!out.get()) {
        state.SkipWithError("cannot make a file in $TMPDIR or the working folder");
        return;
    }
    kogl::mesh_options o;
    o.weld = weld;
    for (auto _ : state) {
        if (!out.empty(state)) {
            state.SkipWithError("cannot empty the file");
            return;
        }
        kogl::write_mesh(s, format, out.get(), o);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(s.GetBodies().size()));
    state.counters["records"] = double(s.GetBodies().size());
    state.counters["bytes"] = double(out.size());
}

template <typename Shape>
void format_only(benchmark::State &state, mesh_format format) {
    const Shape &s = sphere_of<Shape>(int(state.range(0)));
    const auto &records = s.GetBodies();
    const bool text = format == mesh_format::obj || format == mesh_format::ply_ascii;
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        char *at = buffer.data();
        char *const end = buffer.data() + buffer.size() - 16 * 32;
        for (std::size_t k = 0; k < records.size(); ++k) {
            float f[16];
            const int n = floats_of(records, k, format, f);
            for (int i = 0; i < n; ++i) {
                if (text) {
                    at = std::to_chars(at, at + 32, f[i]).ptr;
                } else {
                    std::uint32_t u;
                    std::memcpy(&u, &f[i], 4);
                    for (int b = 0; b < 4; ++b)
                        *at++ = char(u >> (8 * b));
                }
            }
            if (at > end) {
                benchmark::DoNotOptimize(buffer.data());
                benchmark::ClobberMemory();
                at = buffer.data();
            }
        }
        benchmark::DoNotOptimize(at);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(records.size()));
    state.counters["records"] = double(records.size());
}

// The bytes a write of the shape puts in a file, counted once.
template <typename Shape>
std::int64_t file_bytes(const Shape &s, mesh_format format) {
    static std::int64_t counted = 0;
    counted = 0;
    cookie_io_functions_t count = {};
    count.write = [](void *, const char *, size_t n) -> ssize_t {
        counted += std::int64_t(n);
        return ssize_t(n);
    };
    std::FILE *f = fopencookie(nullptr, "wb", count);
    kogl::write_mesh(s, format, f);
    std::fclose(f);
    return counted;
}

template <typename Shape>
void fwrite_only(benchmark::State &state, mesh_format format) {
    const Shape &s = sphere_of<Shape>(int(state.range(0)));
    const std::int64_t bytes = file_bytes(s, format);
    scratch_file out;
    if (!out.get()) {
        state.SkipWithError("cannot make a file in $TMPDIR or the working folder");
        return;
    }
    const std::vector<char> megabyte(1 << 20, 'x');
    for (auto _ : state) {
        if (!out.empty(state)) {
            state.SkipWithError("cannot empty the file");
            return;
        }
        for (std::int64_t left = bytes; left > 0; left -= std::int64_t(megabyte.size()))
            if (std::fwrite(megabyte.data(), 1,
                            std::size_t(std::min<std::int64_t>(left, std::int64_t(megabyte.size()))),
                            out.get()) == 0) {
                state.SkipWithError("cannot write the file");
                return;
            }
        std::fflush(out.get());
    }
    if (out.size() != bytes) {
        state.SkipWithError("the file does not hold the writer's byte count");
        return;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(s.GetBodies().size()));
    state.counters["records"] = double(s.GetBodies().size());
    state.counters["bytes"] = double(bytes);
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

// Peak resident memory of the command streaming a 3000 x 3000 sphere into
// the format on its standard output (/dev/null). Read from the child's
// VmHWM while it runs, as its rusage would also count the pages it shared
// with this process between fork and exec.
void stream_rss(benchmark::State &state, const char *format) {
#ifdef SHAPESDEMO_MESH_COMMAND
    double peak_mb = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(SHAPESDEMO_MESH_COMMAND, "shapesdemo-mesh", "sphere", "--stacks", "3000",
                  "--slices", "3000", "--format", format, "-o", "-", static_cast<char *>(nullptr));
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
    state.counters["peak_MB"] = peak_mb;
    state.counters["records"] = 6.0 * 3000 * 3000;
#else
    (void)format;
    state.SkipWithError("built without the mesh command");
#endif
}

template <typename Shape>
void register_pair(const char *shape, const char *format_name, mesh_format format, int max_n) {
    const std::string tail = std::string("/") + shape + "/" + format_name;
    benchmark::RegisterBenchmark(("export" + tail).c_str(), export_mesh<Shape>, format, false)
        ->Arg(max_n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("format_only" + tail).c_str(), format_only<Shape>, format)
        ->Arg(max_n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

// A binary writer against writing its bytes: the 2048 x 2048 sphere (its
// export is registered with the other sizes' when that is the largest).
void register_binary(const char *format_name, mesh_format format, int max_n) {
    const std::string tail = std::string("/sphere/") + format_name;
    if (max_n != 2048)
        benchmark::RegisterBenchmark(("export" + tail).c_str(), export_mesh<kogl::sphere>, format,
                                     false)
            ->Arg(2048)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark(("fwrite_only" + tail).c_str(), fwrite_only<kogl::sphere>, format)
        ->Arg(2048)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Welding against the unwelded write of the same shape.
void register_weld(const char *format_name, mesh_format format, int n) {
    benchmark::RegisterBenchmark(("weld/sphere/" + std::string(format_name)).c_str(),
                                 export_mesh<kogl::sphere>, format, true)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void register_export_benchmarks(int max_n) {
    register_pair<kogl::sphere>("sphere", "obj", mesh_format::obj, max_n);
    register_pair<kogl::sphere>("sphere", "ply-ascii", mesh_format::ply_ascii, max_n);
    register_pair<kogl::sphere>("sphere", "ply-binary", mesh_format::ply_binary, max_n);
    register_pair<kogl::sphere>("sphere", "stl", mesh_format::stl, max_n);
    // The two-colour sphere, whose PLY vertices carry four more floats.
    register_pair<kogl::sphereK>("sphereK", "ply-ascii", mesh_format::ply_ascii, max_n);
    register_pair<kogl::sphereK>("sphereK", "ply-binary", mesh_format::ply_binary, max_n);
    register_pair<kogl::sphere>("sphere", "glb", mesh_format::glb, max_n);
    for (const auto &[name, format] : {std::pair{"stl", mesh_format::stl},
                                       std::pair{"ply-binary", mesh_format::ply_binary},
                                       std::pair{"glb", mesh_format::glb}})
        register_binary(name, format, max_n);
    for (const auto &[name, format] : {std::pair{"obj", mesh_format::obj},
                                       std::pair{"ply-binary", mesh_format::ply_binary},
                                       std::pair{"stl", mesh_format::stl},
                                       std::pair{"glb", mesh_format::glb}})
        register_weld(name, format, max_n);
    for (const char *format : {"obj", "ply-ascii", "ply-binary", "stl", "gltf", "glb"})
        benchmark::RegisterBenchmark((std::string("stream_rss/") + format).c_str(), stream_rss,
                                     format)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace bench
