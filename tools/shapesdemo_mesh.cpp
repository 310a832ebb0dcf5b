// shapesdemo-mesh: builds one shape of any generator with the generator's own
// parameters and writes it as a mesh file (OBJ, PLY or binary STL).
//
//   shapesdemo-mesh SHAPE [--PARAMETER VALUE]... [--seed N] [--format F] -o FILE
//
//   [x] every generator and every parameter of it, with the demo's values as
//       defaults; --help lists them all
//   [x] the format from FILE's extension, or --format
//   [x] bad input: one line on stderr and exit 2 (unknown shape, parameter or
//       format; missing or non-numeric value; NaN or infinite size; a count
//       whose record count no file can hold; a path that cannot be written)
//   [x] a failed write (disk full, I/O error): one line and exit 1; nothing
//       new is left under FILE; a termination signal during the write takes
//       effect once the file is complete or its temporary removed
//   [ ] no materials in the files: the colour and shininess parameters only
//       matter for the two-colour shapes, whose vertex colours PLY holds
#include "shapesdemo/mesh.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

using colour = ko3d::color<float>;

// While the file is written, SIGINT, SIGTERM and SIGHUP wait: they end the
// program once the file is complete under its name or its temporary is
// removed, so no temporary file is left behind.
class signals_held {
public:
#ifndef _WIN32
    signals_held() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
#else
    signals_held() {}
#endif
};

enum class kind { size, count, integer, colour };

struct parameter {
    const char *name;
    kind type;
    const char *fallback;
    const char *meaning;
};

// The values of one command line, by parameter name, already checked.
struct values {
    std::map<std::string, float> sizes;
    std::map<std::string, int> ints;
    std::map<std::string, colour> colours;
    float size(const char *n) const { return sizes.at(n); }
    int count(const char *n) const { return ints.at(n); }
    colour col(const char *n) const { return colours.at(n); }
};

struct generator {
    const char *name;
    const char *what;
    std::vector<parameter> parameters;
    // The record count the parameters make, counted in floating point so that
    // no product wraps round.
    std::function<long double(const values &)> records;
    // The generator and its parameters, streamed into the file.
    std::function<kogl::mesh_generator(const values &)> describe;
};

// The generators' count guards: the box raises divisions below 1 to 1; the
// others make both counts 2 when either is 0.
long double guarded(int a, int b) {
    if (a == 0 || b == 0)
        return 4;
    return (long double)(a)*b;
}

const parameter red_colour = {"color", kind::colour, "1,0,0,1", "diffuse colour r,g,b[,a]"};
const parameter colour_a = {"color-a", kind::colour, "1,0,0,1", "first vertex colour r,g,b[,a]"};
const parameter colour_b = {"color-b", kind::colour, "0,0,1,1", "second vertex colour r,g,b[,a]"};
const parameter shine = {"shininess", kind::integer, "40", "specular exponent"};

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
    return with_material(
        {{"width", kind::size, "10", "full extent along x"},
         {"height", kind::size, "5", "full extent along y"},
         {"depth", kind::size, "10", "full extent along z"},
         {"divisions", kind::count, "1", "grid cells along each edge of a face (below 1: 1)"}},
        two);
}
std::vector<parameter> sphere_parameters(bool two) {
    return with_material({{"radius", kind::size, "4", "radius"},
                          {"stacks", kind::count, "12", "latitude bands, +y pole to -y pole"},
                          {"slices", kind::count, "12", "cells around the y axis"}},
                         two);
}
std::vector<parameter> cylinder_parameters(bool two) {
    return with_material(
        {{"height", kind::size, "10", "height along +y from the base ring at y = 0"},
         {"base-radius", kind::size, "5", "radius at y = 0"},
         {"top-radius", kind::size, "5", "radius at y = height (0: a cone)"},
         {"slices", kind::count, "10", "segments around the y axis"},
         {"stacks", kind::count, "10", "bands along the axis"}},
        two);
}

long double box_records(const values &v) {
    const long double d = v.count("divisions") < 1 ? 1 : v.count("divisions");
    return 36 * d * d;
}
long double disk_records(const values &v) {
    const int slices = v.count("slices"), rings = v.count("rings");
    long double per_slice = 2 * (long double)(slices == 0 || rings == 0 ? 2 : rings);
    per_slice -= (v.size("inner-radius") == 0) + (v.size("outer-radius") == 0);
    return 3 * (slices == 0 || rings == 0 ? 2 : slices) * per_slice;
}

kogl::mesh_generator described(kogl::mesh_generator::shape_kind kind, bool two,
                               std::initializer_list<float> sizes,
                               std::initializer_list<int> counts, const values &v) {
    kogl::mesh_generator g;
    g.kind = kind;
    g.two_colour = two;
    std::copy(sizes.begin(), sizes.end(), g.size);
    std::copy(counts.begin(), counts.end(), g.counts);
    if (two) {
        g.colour_a = v.col("color-a");
        g.colour_b = v.col("color-b");
    } else {
        g.diffuse = v.col("color");
    }
    g.shininess = v.count("shininess");
    return g;
}

const std::vector<generator> &generators() {
    using kogl::mesh_generator;
    static const std::vector<generator> table = {
        {"cube", "an axis-aligned box centred on the origin", box_parameters(false), box_records,
         [](const values &v) {
             return described(mesh_generator::box, false,
                              {v.size("width"), v.size("height"), v.size("depth")},
                              {v.count("divisions")}, v);
         }},
        {"sphere", "a latitude-longitude sphere centred on the origin", sphere_parameters(false),
         [](const values &v) { return 6 * guarded(v.count("stacks"), v.count("slices")); },
         [](const values &v) {
             return described(mesh_generator::sphere, false, {v.size("radius")},
                              {v.count("stacks"), v.count("slices")}, v);
         }},
        {"cylinder", "the open side of a cylinder or cone standing on y = 0",
         cylinder_parameters(false),
         [](const values &v) { return 6 * guarded(v.count("slices"), v.count("stacks")); },
         [](const values &v) {
             return described(mesh_generator::cylinder, false,
                              {v.size("height"), v.size("base-radius"), v.size("top-radius")},
                              {v.count("slices"), v.count("stacks")}, v);
         }},
        {"disk", "a flat ring in the x-z plane, facing +y when inner < outer",
         with_material({{"inner-radius", kind::size, "0", "inner radius (0: a full disk)"},
                        {"outer-radius", kind::size, "5", "outer radius"},
                        {"slices", kind::count, "10", "sectors around the y axis"},
                        {"rings", kind::count, "10", "bands from the inner to the outer radius"}},
                       false),
         disk_records,
         [](const values &v) {
             return described(mesh_generator::disk, false,
                              {v.size("inner-radius"), v.size("outer-radius")},
                              {v.count("slices"), v.count("rings")}, v);
         }},
        {"cubeK", "the box with each vertex colour-a or colour-b at random", box_parameters(true),
         box_records,
         [](const values &v) {
             return described(mesh_generator::box, true,
                              {v.size("width"), v.size("height"), v.size("depth")},
                              {v.count("divisions")}, v);
         }},
        {"sphereK", "the sphere with each vertex colour-a or colour-b at random",
         sphere_parameters(true),
         [](const values &v) { return 6 * guarded(v.count("stacks"), v.count("slices")); },
         [](const values &v) {
             return described(mesh_generator::sphere, true, {v.size("radius")},
                              {v.count("stacks"), v.count("slices")}, v);
         }},
        {"cylinderK", "the cylinder with each vertex colour-a or colour-b at random",
         cylinder_parameters(true),
         [](const values &v) { return 6 * guarded(v.count("slices"), v.count("stacks")); },
         [](const values &v) {
             return described(mesh_generator::cylinder, true,
                              {v.size("height"), v.size("base-radius"), v.size("top-radius")},
                              {v.count("slices"), v.count("stacks")}, v);
         }},
    };
    return table;
}

// Bad input: one line, exit 2.
struct bad_input {
    std::string what;
};

void usage(std::FILE *to) {
    std::fprintf(to,
                 "usage: shapesdemo-mesh SHAPE [--PARAMETER VALUE]... [--seed N] "
                 "[--format FORMAT] [MESH OPTION]... -o FILE\n");
}

void help() {
    usage(stdout);
    std::printf(
        "\nBuilds one shape of the geometry library with its generator's parameters and\n"
        "writes its records as a mesh file: one vertex per record, three records per\n"
        "triangle, every float exactly as the shape holds it (or welded, below). The\n"
        "records go from the generator straight to the file.\n\nShapes and parameters "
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
        "  --seed N       seed of the random vertex colours of cubeK, sphereK, cylinderK [1]\n"
        "                 (srand; the same seed picks the same colours with the same C library)\n"
        "  --format F     the file format, else taken from FILE's extension\n"
        "  -o, --output FILE  the file to write; it is written beside itself first and\n"
        "                 appears only when complete\n"
        "  -h, --help     this text\n\nMesh options:\n"
        "  --colours bytes|float  PLY vertex colours of the two-colour shapes: uchar\n"
        "                 0-255 (255 * c rounded, clamped) or the records' floats [bytes]\n"
        "  --weld         merge corners within the weld tolerance into one vertex (one per\n"
        "                 position and colour in PLY and glTF), write every zero as +0,\n"
        "                 drop the triangles that collapse, index the faces; OBJ keeps each\n"
        "                 triangle's normal and each corner's texture coordinate, PLY and\n"
        "                 glTF have no texture coordinates. Memory grows with the welded\n"
        "                 vertices; without --weld it does not grow with the mesh\n"
        "  --weld-tolerance T  the distance that merges, as a part of the shape's size\n"
        "                 (its bounding box's largest extent), 0 to 1 [5e-7]\n"
        "  --normals smooth|none  normals of a welded PLY or glTF file: the area-weighted\n"
        "                 mean at each vertex, or none (glTF viewers then shade flat) [smooth]\n"
        "  --caps         cylinder, cylinderK: a disk on each end whose radius is not 0,\n"
        "                 facing out; with --weld the file is a closed solid\n"
        "  --placed X,Y,Z[,AX,AY,AZ]  the shape turned about x, y, then z (degrees) and\n"
        "                 moved to X,Y,Z, as the program draws a placed shape\n"
        "\nFormats:\n"
        "  obj         Wavefront OBJ (.obj): v, vt, vn per vertex; f v/vt/vn per triangle\n"
        "  ply         PLY, binary little-endian (.ply); also ply-binary\n"
        "  ply-ascii   PLY as text\n"
        "              PLY vertices: x y z nx ny nz s t, and red green blue alpha (bytes,\n"
        "              or floats with --colours float) for the two-colour shapes; faces:\n"
        "              lists of three int indices\n"
        "  stl         binary STL (.stl): face normal and corners, no texture or colour\n"
        "  gltf        glTF 2.0 (.gltf): JSON with its buffer embedded as a base64 data URI\n"
        "  glb         glTF 2.0 binary (.glb)\n"
        "              glTF: POSITION, NORMAL, TEXCOORD_0 (v from the top), COLOR_0 for the\n"
        "              two-colour shapes; triangles without a unit normal are dropped and\n"
        "              counted; material: diffuse as base colour, metallic 0, roughness\n"
        "              (2 / (shininess + 2))^(1/4); ambient and specular are not carried\n"
        "\nExit codes: 0 written; 1 the write failed (disk full, I/O error); 2 bad input.\n");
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

int parse_int(const std::string &option, const std::string &text) {
    char *end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        throw bad_input{"--" + option + ": '" + text + "' is not an integer"};
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX)
        throw bad_input{"--" + option + ": " + text + " is out of range"};
    return int(n);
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
    switch (p.type) {
        case kind::size:
            v.sizes[p.name] = parse_float(p.name, text);
            break;
        case kind::count:
            v.ints[p.name] = parse_int(p.name, text);
            if (v.ints[p.name] < 0)
                throw bad_input{"--" + std::string(p.name) + ": " + text +
                                " is negative; a count is 0 or more"};
            break;
        case kind::integer:
            v.ints[p.name] = parse_int(p.name, text);
            break;
        case kind::colour:
            v.colours[p.name] = parse_colour(p.name, text);
            break;
    }
}

struct request {
    const generator *shape = nullptr;
    values v;
    unsigned seed = 1;
    std::string format_name;
    std::string path;
    kogl::mesh_options options;
    ko3d::vector3d<float> position;
    ko3d::angle3d<float> angle;
};

// ---- how the records become a file ----
// Options without a value.
bool mesh_flag(request &r, const std::string &option) {
    if (option == "weld")
        r.options.weld = true;
    else if (option == "caps")
        r.options.caps = true;
    else
        return false;
    return true;
}

bool is_mesh_option(const std::string &option) {
    return option == "colours" || option == "weld-tolerance" || option == "normals" ||
           option == "placed";
}

void take_mesh_option(request &r, const std::string &option, const std::string &value) {
    if (option == "colours") {
        if (value != "bytes" && value != "float")
            throw bad_input{"--colours: '" + value + "' is neither bytes nor float"};
        r.options.colours =
            value == "float" ? kogl::mesh_colours::floats : kogl::mesh_colours::bytes;
    } else if (option == "normals") {
        if (value != "smooth" && value != "none")
            throw bad_input{"--normals: '" + value + "' is neither smooth nor none"};
        r.options.normals = value == "none" ? kogl::mesh_normals::none : kogl::mesh_normals::smooth;
    } else if (option == "weld-tolerance") {
        const float t = parse_float(option, value);
        if (t < 0 || t > 1)
            throw bad_input{"--weld-tolerance: " + value + " is not between 0 and 1"};
        r.options.weld_tolerance = t;
    } else {  // placed: X,Y,Z[,AX,AY,AZ]
        std::vector<float> f;
        for (std::string::size_type start = 0;;) {
            const auto comma = value.find(',', start);
            f.push_back(parse_float(option, value.substr(start, comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (f.size() != 3 && f.size() != 6)
            throw bad_input{"--placed: '" + value + "' is not x,y,z or x,y,z,ax,ay,az"};
        r.position = ko3d::vector3d<float>(f[0], f[1], f[2]);
        for (int a = 0; a < 3 && f.size() == 6; ++a)
            r.angle[a] = f[3 + std::size_t(a)];
        r.options.placed = true;
    }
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
        if (!has_value && mesh_flag(r, option))
            continue;
        const parameter *p = nullptr;
        for (const parameter &q : r.shape->parameters)
            if (option == q.name)
                p = &q;
        if (!p && option != "seed" && option != "format" && option != "output" &&
            !is_mesh_option(option))
            throw bad_input{"unknown option '" + arg + "' for " + name +
                            " (shapesdemo-mesh --help lists its parameters)"};
        if (!has_value) {
            if (i + 1 >= argc)
                throw bad_input{"missing value for " + arg};
            value = argv[++i];
        }
        if (p) {
            take(r.v, *p, value);
        } else if (option == "seed") {
            const int s = parse_int("seed", value);
            r.seed = unsigned(s);
        } else if (option == "format") {
            r.format_name = value;
        } else if (is_mesh_option(option)) {
            take_mesh_option(r, option, value);
        } else {
            r.path = value;
        }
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
                            "' (obj, ply, ply-binary, ply-ascii, stl, gltf, glb)"};
        return f;
    }
    if (!kogl::mesh_format_from_path(r.path, f))
        throw bad_input{"cannot tell the format of '" + r.path +
                        "' from its extension (.obj, .ply, .stl, .gltf, .glb); give --format"};
    return f;
}

int run(int argc, char **argv) {
    const request r = parse(argc, argv);
    const kogl::mesh_format format = pick_format(r);
    kogl::mesh_generator g = r.shape->describe(r.v);
    g.position = r.position;
    g.angle = r.angle;
    const long double caps = r.options.caps && g.kind == kogl::mesh_generator::cylinder
                                 ? 6.0L * (g.counts[0] == 0 || g.counts[1] == 0 ? 2 : g.counts[0])
                                 : 0;
    const long double records = r.shape->records(r.v) + caps;
    if (records > (long double)kogl::mesh_max_records) {
        char count[64];
        std::snprintf(count, sizeof count, "%.0Lf", records);
        throw bad_input{std::string(r.shape->name) + ": these counts make " + count +
                        " records, more than the " + std::to_string(kogl::mesh_max_records) +
                        " a mesh file can hold"};
    }
    std::srand(r.seed);
    kogl::mesh_stats written;
    {
        const signals_held held;
        written = kogl::write_mesh(g, format, r.path, r.options);
    }
    std::printf("%s: %lld records, %lld triangles -> %s (%s)", r.shape->name,
                (long long)(written.triangles * 3 + written.dropped * 3),
                (long long)written.triangles, r.path.c_str(), kogl::mesh_format_name(format));
    if (r.options.weld)
        std::printf(", welded: %lld vertices", (long long)written.vertices);
    if (written.dropped)
        std::printf(", %lld degenerate triangles dropped", (long long)written.dropped);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
#ifdef SIGXFSZ
    // Past the file size limit a write then fails (EFBIG) instead of ending
    // the process, so the temporary file is removed and the exit code is 1.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            help();
            return 0;
        }
    try {
        return run(argc, argv);
    } catch (const bad_input &e) {
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", e.what.c_str());
        return 2;
    } catch (const kogl::mesh_error &e) {
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", e.what());
        return e.reason() == kogl::mesh_error::write_failed ? 1 : 2;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "shapesdemo-mesh: out of memory while building the shape\n");
        return 1;
    } catch (const std::length_error &e) {
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", e.what());
        return 1;
    }
}
