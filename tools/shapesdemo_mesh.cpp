// shapesdemo-mesh: builds one shape of any generator with the generator's own
// parameters and writes it as a mesh file (OBJ, PLY or binary STL).
//
//   shapesdemo-mesh SHAPE [--PARAMETER VALUE]... [--seed N] [--format F] -o FILE
//
//   [x] every generator and every parameter of it, with the demo's values as
//       defaults; --help lists them all, --version gives the version
//   [x] the format from FILE's extension, or --format; -o - writes the file
//       to the standard output
//   [x] bad input: one line on stderr and exit 2 (unknown shape, parameter or
//       format; missing or non-numeric value; NaN or infinite size; a count
//       whose record count no file can hold, or whose shape needs more memory
//       than the machine has free; a path that cannot be written)
//   [x] a failed write (disk full, no inodes left, I/O error), or the
//       standard output refusing the success line or the help: one line and
//       exit 1; nothing new is left under FILE
//   [x] a signal that ends the program ends it at once, by that signal,
//       with the old file standing and no temporary file left
//   [x] control characters in a message (a newline in a path) are escaped,
//       so that every message stays one line
//   [ ] no materials in the files: the colour and shininess parameters only
//       matter for the two-colour shapes, whose vertex colours PLY holds
#include "shapesdemo/mesh.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#ifndef SHAPESDEMO_VERSION
#define SHAPESDEMO_VERSION "unknown"
#endif

namespace kogl {

// Stand-in for the library's record-count functions, until they are merged:
// delete this block then. The same count corrections as the generators: the
// box's divisions below 1 become 1; either count 0 makes both 2, a negative
// count makes no records. The disk counts two triangles per ring and slice,
// of which the generator leaves out those of a ring of radius 0.
std::int64_t guarded_product(int a, int b) {
    if (a == 0 || b == 0)
        return 4;
    if (a < 0 || b < 0)
        return 0;
    return std::int64_t(a) * b;
}
std::int64_t cube_records(int divisions) {
    const std::int64_t d = divisions < 1 ? 1 : divisions;
    return 36 * d * d;
}
std::int64_t sphere_records(int stacks, int slices) { return 6 * guarded_product(stacks, slices); }
std::int64_t cylinder_records(int slices, int stacks) {
    return 6 * guarded_product(slices, stacks);
}
std::int64_t disk_records(int slices, int rings) { return 6 * guarded_product(slices, rings); }
// End of the stand-in.

}  // namespace kogl

namespace {

using colour = ko3d::color<float>;

// Every parameter of every generator, so that a generator names its values
// by a constant the compiler checks.
enum class param : std::size_t {
    width,
    height,
    depth,
    divisions,
    radius,
    stacks,
    slices,
    base_radius,
    top_radius,
    inner_radius,
    outer_radius,
    rings,
    color,
    color_a,
    color_b,
    shininess,
    count
};

enum class kind { size, count, integer, colour };

struct parameter {
    param id;
    const char *name;
    kind type;
    const char *fallback;
    const char *meaning;
};

// The values of one command line, by parameter, already checked.
struct values {
    static constexpr std::size_t n = std::size_t(param::count);
    std::array<float, n> sizes{};
    std::array<int, n> ints{};
    std::array<colour, n> colours{};
    float size(param p) const { return sizes[std::size_t(p)]; }
    int count(param p) const { return ints[std::size_t(p)]; }
    colour col(param p) const { return colours[std::size_t(p)]; }
};

// A built shape of either family, ready to write.
struct built {
    std::unique_ptr<kogl::shape3d> one;
    std::unique_ptr<kogl::shape3dK> two;
    std::size_t records() const { return one ? one->GetBodies().size() : two->GetBodies().size(); }
};

struct generator {
    const char *name;
    const char *what;
    std::vector<parameter> parameters;
    bool two_colour;
    std::function<std::int64_t(const values &)> records;
    std::function<built(const values &)> build;
};

const parameter red_colour = {param::color, "color", kind::colour, "1,0,0,1",
                              "diffuse colour r,g,b[,a]"};
const parameter colour_a = {param::color_a, "color-a", kind::colour, "1,0,0,1",
                            "first vertex colour r,g,b[,a]"};
const parameter colour_b = {param::color_b, "color-b", kind::colour, "0,0,1,1",
                            "second vertex colour r,g,b[,a]"};
const parameter shine = {param::shininess, "shininess", kind::integer, "40", "specular exponent"};

// A generator's own sizes and counts, then its colours and shininess.
std::vector<parameter> with_material(std::vector<parameter> p, bool two) {
    if (two) {
        p.push_back(colour_a);
        p.push_back(colour_b);
    } else {
        p.push_back(red_colour);
    }
    p.push_back(shine);
    return p;
}
std::vector<parameter> box_parameters(bool two) {
    return with_material({{param::width, "width", kind::size, "10", "full extent along x"},
                          {param::height, "height", kind::size, "5", "full extent along y"},
                          {param::depth, "depth", kind::size, "10", "full extent along z"},
                          {param::divisions, "divisions", kind::count, "1",
                           "grid cells along each edge of a face (below 1: 1)"}},
                         two);
}
std::vector<parameter> sphere_parameters(bool two) {
    return with_material(
        {{param::radius, "radius", kind::size, "4", "radius"},
         {param::stacks, "stacks", kind::count, "12", "latitude bands, +y pole to -y pole"},
         {param::slices, "slices", kind::count, "12", "cells around the y axis"}},
        two);
}
std::vector<parameter> cylinder_parameters(bool two) {
    return with_material(
        {{param::height, "height", kind::size, "10", "height along +y from the base ring at y = 0"},
         {param::base_radius, "base-radius", kind::size, "5", "radius at y = 0"},
         {param::top_radius, "top-radius", kind::size, "5", "radius at y = height (0: a cone)"},
         {param::slices, "slices", kind::count, "10", "segments around the y axis"},
         {param::stacks, "stacks", kind::count, "10", "bands along the axis"}},
        two);
}

std::int64_t box_count(const values &v) { return kogl::cube_records(v.count(param::divisions)); }
std::int64_t sphere_count(const values &v) {
    return kogl::sphere_records(v.count(param::stacks), v.count(param::slices));
}
std::int64_t cylinder_count(const values &v) {
    return kogl::cylinder_records(v.count(param::slices), v.count(param::stacks));
}

const std::vector<generator> &generators() {
    using p = param;
    static const std::vector<generator> table = {
        {"cube", "an axis-aligned box centred on the origin", box_parameters(false), false,
         box_count,
         [](const values &v) {
             return built{std::make_unique<kogl::cube>(
                              v.size(p::width), v.size(p::height), v.size(p::depth),
                              v.col(p::color), v.count(p::shininess), v.count(p::divisions)),
                          nullptr};
         }},
        {"sphere", "a latitude-longitude sphere centred on the origin", sphere_parameters(false),
         false, sphere_count,
         [](const values &v) {
             return built{std::make_unique<kogl::sphere>(v.size(p::radius), v.count(p::stacks),
                                                         v.count(p::slices), v.col(p::color),
                                                         v.count(p::shininess)),
                          nullptr};
         }},
        {"cylinder", "the open side of a cylinder or cone standing on y = 0",
         cylinder_parameters(false), false, cylinder_count,
         [](const values &v) {
             return built{std::make_unique<kogl::cylinder>(
                              v.size(p::height), v.size(p::base_radius), v.size(p::top_radius),
                              v.count(p::slices), v.count(p::stacks), v.col(p::color),
                              v.count(p::shininess)),
                          nullptr};
         }},
        {"disk", "a flat ring in the x-z plane, facing +y when inner < outer",
         with_material(
             {{p::inner_radius, "inner-radius", kind::size, "0", "inner radius (0: a full disk)"},
              {p::outer_radius, "outer-radius", kind::size, "5", "outer radius"},
              {p::slices, "slices", kind::count, "10", "sectors around the y axis"},
              {p::rings, "rings", kind::count, "10", "bands from the inner to the outer radius"}},
             false),
         false,
         [](const values &v) { return kogl::disk_records(v.count(p::slices), v.count(p::rings)); },
         [](const values &v) {
             return built{std::make_unique<kogl::disk>(
                              v.size(p::inner_radius), v.size(p::outer_radius), v.count(p::slices),
                              v.count(p::rings), v.col(p::color), v.count(p::shininess)),
                          nullptr};
         }},
        {"cubeK", "the box with each vertex colour-a or colour-b at random", box_parameters(true),
         true, box_count,
         [](const values &v) {
             return built{nullptr, std::make_unique<kogl::cubeK>(
                                       v.size(p::width), v.size(p::height), v.size(p::depth),
                                       v.col(p::color_a), v.col(p::color_b), v.count(p::shininess),
                                       v.count(p::divisions))};
         }},
        {"sphereK", "the sphere with each vertex colour-a or colour-b at random",
         sphere_parameters(true), true, sphere_count,
         [](const values &v) {
             return built{nullptr,
                          std::make_unique<kogl::sphereK>(
                              v.size(p::radius), v.count(p::stacks), v.count(p::slices),
                              v.col(p::color_a), v.col(p::color_b), v.count(p::shininess))};
         }},
        {"cylinderK", "the cylinder with each vertex colour-a or colour-b at random",
         cylinder_parameters(true), true, cylinder_count,
         [](const values &v) {
             return built{nullptr,
                          std::make_unique<kogl::cylinderK>(
                              v.size(p::height), v.size(p::base_radius), v.size(p::top_radius),
                              v.count(p::slices), v.count(p::stacks), v.col(p::color_a),
                              v.col(p::color_b), v.count(p::shininess))};
         }},
    };
    return table;
}

// Bad input: one line, exit 2.
struct bad_input {
    std::string what;
};

// The standard output refused what was printed: exit 1.
struct output_refused {
    int error;
};

void usage(std::FILE *to) {
    std::fprintf(to,
                 "usage: shapesdemo-mesh SHAPE [--PARAMETER VALUE]... [--seed N] "
                 "[--format FORMAT] -o FILE\n");
}

void help() {
    usage(stdout);
    std::printf(
        "\nBuilds one shape of the geometry library with its generator's parameters and\n"
        "writes its records as a mesh file: one vertex per record, three records per\n"
        "triangle, every float exactly as the shape holds it.\n\nShapes and parameters "
        "(default in brackets):\n");
    for (const generator &g : generators()) {
        std::printf("\n  %s: %s\n", g.name, g.what);
        for (const parameter &p : g.parameters)
            std::printf("    --%-13s %-9s %s [%s]\n", p.name,
                        p.type == kind::size     ? "SIZE"
                        : p.type == kind::colour ? "R,G,B[,A]"
                                                 : "N",
                        p.meaning, p.fallback);
    }
    std::printf(
        "\n  SIZE: a finite number; N: an integer, counts 0 or more (0 takes the\n"
        "  generator's guard).\n\nOptions:\n"
        "  --seed N       seed of the random vertex colours of cubeK, sphereK, cylinderK,\n"
        "                 0 to 4294967295 [1] (srand; the same seed picks the same colours\n"
        "                 with the same C library)\n"
        "  --format F     the file format, else taken from FILE's extension\n"
        "  -o, --output FILE  the file to write; it appears only when complete, and a\n"
        "                 file it replaces keeps its mode; - writes to the standard\n"
        "                 output (give --format)\n"
        "  -h, --help     this text\n"
        "  --version      the version\n\nFormats:\n"
        "  obj         Wavefront OBJ (.obj): v, vt, vn per vertex; f v/vt/vn per triangle\n"
        "  ply         PLY, binary little-endian (.ply); also ply-binary\n"
        "  ply-ascii   PLY as text\n"
        "              PLY vertices: x y z nx ny nz s t, and red green blue alpha (floats)\n"
        "              for the two-colour shapes; faces: lists of three int indices\n"
        "  stl         binary STL (.stl): face normal and corners, no texture or colour\n"
        "\nExit codes: 0 written; 1 the write failed (disk full, no inodes left, I/O\n"
        "error, out of memory); 2 bad input; 128 + N ended by signal N.\n");
}

// A message as one line: control characters (a newline in a path) escaped.
std::string one_line(const std::string &text) {
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

float parse_float(const std::string &option, const std::string &text) {
    char *end = nullptr;
    errno = 0;
    const float f = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        throw bad_input{"--" + option + ": '" + text + "' is not a number"};
    if (!std::isfinite(f))
        throw bad_input{"--" + option + ": '" + text + "' is not a finite number"};
    return f;
}

long long parse_integer(const std::string &option, const std::string &text, long long low,
                        long long high) {
    char *end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        throw bad_input{"--" + option + ": '" + text + "' is not an integer"};
    if (errno == ERANGE || n < low || n > high)
        throw bad_input{"--" + option + ": " + text + " is out of range (" + std::to_string(low) +
                        " to " + std::to_string(high) + ")"};
    return n;
}

colour parse_colour(const std::string &option, const std::string &text) {
    std::vector<float> c;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        c.push_back(parse_float(option, text.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (c.size() != 3 && c.size() != 4)
        throw bad_input{"--" + option + ": '" + text + "' is not r,g,b or r,g,b,a"};
    return colour(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f);
}

void take(values &v, const parameter &p, const std::string &text) {
    const std::size_t at = std::size_t(p.id);
    switch (p.type) {
        case kind::size:
            v.sizes[at] = parse_float(p.name, text);
            break;
        case kind::count:
            if (text.rfind('-', 0) == 0 && text.size() > 1 &&
                std::isdigit(static_cast<unsigned char>(text[1])))
                throw bad_input{"--" + std::string(p.name) + ": " + text +
                                " is negative; a count is 0 or more"};
            v.ints[at] = int(parse_integer(p.name, text, 0, INT_MAX));
            break;
        case kind::integer:
            v.ints[at] = int(parse_integer(p.name, text, INT_MIN, INT_MAX));
            break;
        case kind::colour:
            v.colours[at] = parse_colour(p.name, text);
            break;
    }
}

struct request {
    const generator *shape = nullptr;
    values v;
    unsigned seed = 1;
    std::string format_name;
    std::string path;
    bool to_stdout() const { return path == "-"; }
};

// What the command line asks before any shape: help, the version, or work.
// Every option but these takes a value, and a value is never read as an
// option: `-o -h` names a file "-h".
enum class asked { work, help, version };
asked what_is_asked(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help")
            return asked::help;
        if (arg == "--version")
            return asked::version;
        if (arg.size() > 1 && arg[0] == '-' && arg.find('=') == std::string::npos)
            ++i;  // its value
    }
    return asked::work;
}

request parse(int argc, char **argv) {
    request r;
    if (argc < 2)
        throw bad_input{"no shape given (shapesdemo-mesh --help lists them)"};
    const std::string name = argv[1];
    for (const generator &g : generators())
        if (name == g.name)
            r.shape = &g;
    if (!r.shape)
        throw bad_input{"unknown shape '" + name + "' (shapesdemo-mesh --help lists them)"};
    for (const parameter &p : r.shape->parameters)
        take(r.v, p, p.fallback);

    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool has_value = false;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            has_value = true;
        }
        const std::string option = arg == "-o"               ? "output"
                                   : arg.rfind("--", 0) == 0 ? arg.substr(2)
                                                             : "";
        if (option.empty())
            throw bad_input{"unexpected argument '" + arg + "'"};
        const parameter *p = nullptr;
        for (const parameter &q : r.shape->parameters)
            if (option == q.name)
                p = &q;
        if (!p && option != "seed" && option != "format" && option != "output")
            throw bad_input{"unknown option '" + arg + "' for " + name +
                            " (shapesdemo-mesh --help lists its parameters)"};
        if (!has_value) {
            if (i + 1 >= argc)
                throw bad_input{"missing value for " + arg};
            value = argv[++i];
        }
        if (p)
            take(r.v, *p, value);
        else if (option == "seed")
            r.seed = unsigned(parse_integer("seed", value, 0, UINT_MAX));
        else if (option == "format")
            r.format_name = value;
        else
            r.path = value;
    }
    if (r.path.empty())
        throw bad_input{"no output file given (-o FILE)"};
    return r;
}

kogl::mesh_format pick_format(const request &r) {
    kogl::mesh_format f;
    if (!r.format_name.empty()) {
        if (!kogl::mesh_format_from_name(r.format_name, f))
            throw bad_input{"unknown format '" + r.format_name +
                            "' (obj, ply, ply-binary, ply-ascii, stl)"};
        return f;
    }
    if (r.to_stdout())
        throw bad_input{"writing to the standard output (-o -) needs --format"};
    if (!kogl::mesh_format_from_path(r.path, f))
        throw bad_input{"cannot tell the format of '" + r.path +
                        "' from its extension (.obj, .ply, .stl); give --format"};
    return f;
}

// The memory a request takes before it is written: today the whole shape is
// built first, one record per vertex, plus the writer's buffers. (Streamed
// output, once the writers stream, needs none of it; welded output needs
// memory in proportion to the welded vertices.)
std::int64_t memory_needed(const generator &g, std::int64_t records) {
    const std::int64_t record = g.two_colour ? std::int64_t(sizeof(kogl::bodyK<float>))
                                             : std::int64_t(sizeof(ko3d::body<float>));
    return records * record + (std::int64_t(1) << 20);
}

// The memory this process may still take, in bytes: the machine's available
// memory and what the address-space and data limits leave; -1 when nothing
// tells.
std::int64_t memory_available() {
    std::int64_t room = -1;
    const auto lower = [&](std::int64_t bytes) {
        if (bytes >= 0 && (room < 0 || bytes < room))
            room = bytes;
    };
#ifndef _WIN32
    // A field of a /proc file in kB, as "Name:   1234 kB"; -1 if not there.
    const auto field_kb = [](const char *file, const char *name) -> std::int64_t {
        std::FILE *f = std::fopen(file, "r");
        if (!f)
            return -1;
        char line[256];
        std::int64_t kb = -1;
        const std::size_t n = std::strlen(name);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
                kb = std::strtoll(line + n + 1, nullptr, 10);
                break;
            }
        std::fclose(f);
        return kb;
    };
    const std::int64_t free_kb = field_kb("/proc/meminfo", "MemAvailable");
    if (free_kb >= 0)
        lower(free_kb * 1024);
    const struct {
        int resource;
        const char *used;
    } limits[] = {{RLIMIT_AS, "VmSize"}, {RLIMIT_DATA, "VmData"}};
    for (const auto &l : limits) {
        rlimit lim{};
        if (getrlimit(l.resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
            continue;
        const std::int64_t used_kb = field_kb("/proc/self/status", l.used);
        const std::int64_t limit =
            lim.rlim_cur > rlim_t(INT64_MAX) ? INT64_MAX : std::int64_t(lim.rlim_cur);
        lower(limit - (used_kb > 0 ? used_kb * 1024 : 0));
    }
#endif
    if (room == 0)
        room = 1;  // known, and nothing left
    return room;
}

std::string megabytes(std::int64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

void check_size(const request &r) {
    const std::int64_t records = r.shape->records(r.v);
    if (records > kogl::mesh_max_records)
        throw bad_input{std::string(r.shape->name) + ": these counts make " +
                        std::to_string(records) + " records, more than the " +
                        std::to_string(kogl::mesh_max_records) + " a mesh file can hold"};
    const std::int64_t needed = memory_needed(*r.shape, records);
    const std::int64_t available = memory_available();
    if (available > 0 && needed > available)
        throw bad_input{std::string(r.shape->name) + ": these counts need " + megabytes(needed) +
                        " of memory, more than the " + megabytes(available) + " available"};
}

void print_or_fail() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw output_refused{errno};
}

int run(int argc, char **argv) {
    const request r = parse(argc, argv);
    const kogl::mesh_format format = pick_format(r);
    check_size(r);
    std::srand(r.seed);
    const built b = r.shape->build(r.v);
    if (r.to_stdout()) {
        if (b.one)
            kogl::write_mesh(*b.one, format, stdout);
        else
            kogl::write_mesh(*b.two, format, stdout);
        return 0;
    }
    if (b.one)
        kogl::write_mesh(*b.one, format, r.path);
    else
        kogl::write_mesh(*b.two, format, r.path);
    std::printf("%s: %zu records, %zu triangles -> %s (%s)\n", r.shape->name, b.records(),
                b.records() / 3, one_line(r.path).c_str(), kogl::mesh_format_name(format));
    print_or_fail();
    return 0;
}

#ifndef _WIN32
// Any signal that ends the program removes the temporary of a write under
// way first, then ends it by that same signal: the handler is reset on
// entry and the signal not held back, so raising it again takes the default
// action at once.
extern "C" void end_by_signal(int sig) {
    kogl::abandon_mesh_write();
    raise(sig);
    _exit(128 + sig);
}

void end_promptly_on_signals() {
    std::vector<int> ending = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                               SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                               SIGALRM, SIGTERM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS};
#ifdef SIGSTKFLT
    ending.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    ending.push_back(SIGPWR);
#endif
#ifdef SIGPOLL
    ending.push_back(SIGPOLL);
#endif
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        ending.push_back(s);
    for (const int s : ending) {
        struct sigaction now {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        struct sigaction act {};
        act.sa_handler = end_by_signal;
        act.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&act.sa_mask);
        sigaction(s, &act, nullptr);
    }
}
#endif

}  // namespace

int main(int argc, char **argv) {
#ifndef _WIN32
    end_promptly_on_signals();
#endif
#ifdef SIGXFSZ
    // Past the file size limit a write then fails (EFBIG) instead of ending
    // the process, so the temporary file is removed and the exit code is 1.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        switch (what_is_asked(argc, argv)) {
            case asked::help:
                help();
                print_or_fail();
                return 0;
            case asked::version:
                std::printf("shapesdemo-mesh %s\n", SHAPESDEMO_VERSION);
                print_or_fail();
                return 0;
            case asked::work:
                break;
        }
        return run(argc, argv);
    } catch (const bad_input &e) {
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", one_line(e.what).c_str());
        return 2;
    } catch (const output_refused &e) {
        std::fprintf(stderr, "shapesdemo-mesh: cannot write the standard output: %s\n",
                     std::strerror(e.error));
        return 1;
    } catch (const kogl::mesh_error &e) {
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", one_line(e.what()).c_str());
        return e.reason() == kogl::mesh_error::write_failed ? 1 : 2;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "shapesdemo-mesh: out of memory while building the shape\n");
        return 1;
    } catch (const std::length_error &e) {
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", one_line(e.what()).c_str());
        return 1;
    }
}
