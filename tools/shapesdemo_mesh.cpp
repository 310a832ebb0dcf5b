// shapesdemo-mesh: makes one shape of any generator with the generator's own
// parameters and writes it as a mesh file (OBJ, PLY, binary STL or glTF 2.0).
//
//   shapesdemo-mesh SHAPE [--PARAMETER VALUE]... [--seed N] [--format F]
//                   [MESH OPTION]... -o FILE      (options before or after SHAPE)
//
//   [x] every generator and every parameter of it, with the demo's values as
//       defaults; --help lists them all, --version gives the version
//   [x] the format from FILE's extension, or --format; -o - writes the file
//       to the standard output
//   [x] bad input: one line on stderr and exit 2 (unknown shape, parameter or
//       format, with the nearest known name; missing or non-numeric value;
//       a size that is not finite, not above 0 or below the smallest normal
//       float; a count whose record count no file can hold, or whose shape
//       needs more memory than the process may take; a shape left with no
//       triangle; a record too large to hold, naming the largest value
//       given; a path that cannot be written)
//   [x] a failed write or a resource running out (disk full, no inodes, I/O
//       error, no descriptors, no memory), or the standard output refusing
//       the success line: one line and exit 1
//   [x] the success line is printed once the file is whole and before it
//       takes FILE's name, so a standard output that refuses it (closed,
//       full) leaves the old file standing
//   [x] what each ending leaves under FILE, by the way it is written:
//         replaced (a temporary renamed over FILE): any failure or signal
//           leaves the old file and no temporary; SIGKILL may leave a named
//           temporary where the file system has no unnamed files, which the
//           next run in that folder removes and names on stderr
//         rewritten in place (the rename is refused: a folder the user may
//           not write, another user's file in a sticky folder): said on
//           stderr first; the new bytes are made in a temporary and copied
//           in under an exclusive lock, a second writer waiting for it; a
//           failure or signal before the copy leaves the old file, during
//           the copy an empty one (never a part)
//         a device, FIFO or open descriptor (/dev/null, /dev/stdout, a
//           pipe): written straight through; an ending leaves what was
//           written
//   [x] a signal that ends the program ends it at once, by that signal
//   [x] control characters in a message (a newline in a path) are escaped,
//       so that every message stays one line
//   [x] the records go from the generator straight into the file: memory
//       does not grow with the mesh unless it is welded (--weld), which holds
//       the welded vertices and triangles
//   [x] the mesh options: --colours, --weld, --weld-tolerance, --normals,
//       --caps, --placed
//   [ ] the colour and shininess reach glTF files only (as their material);
//       OBJ, PLY and STL files carry no material
#include "shapesdemo/mesh.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef SHAPESDEMO_VERSION
#define SHAPESDEMO_VERSION "unknown"
#endif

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

struct generator {
    const char *name;
    const char *what;
    std::vector<parameter> parameters;
    bool two_colour;
    std::function<std::int64_t(const values &)> records;
    // The generator and its parameters, streamed into the file.
    std::function<kogl::mesh_generator(const values &)> describe;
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

// The generator's description: its kind, sizes and counts in the order
// mesh_generator keeps them, and its colours and shininess.
kogl::mesh_generator described(kogl::mesh_generator::shape_kind kind, bool two,
                               std::initializer_list<float> sizes,
                               std::initializer_list<int> counts, const values &v) {
    kogl::mesh_generator g;
    g.kind = kind;
    g.two_colour = two;
    std::copy(sizes.begin(), sizes.end(), g.size);
    std::copy(counts.begin(), counts.end(), g.counts);
    if (two) {
        g.colour_a = v.col(param::color_a);
        g.colour_b = v.col(param::color_b);
    } else {
        g.diffuse = v.col(param::color);
    }
    g.shininess = v.count(param::shininess);
    return g;
}

kogl::mesh_generator box_shape(const values &v, bool two) {
    return described(kogl::mesh_generator::box, two,
                     {v.size(param::width), v.size(param::height), v.size(param::depth)},
                     {v.count(param::divisions)}, v);
}
kogl::mesh_generator sphere_shape(const values &v, bool two) {
    return described(kogl::mesh_generator::sphere, two, {v.size(param::radius)},
                     {v.count(param::stacks), v.count(param::slices)}, v);
}
kogl::mesh_generator cylinder_shape(const values &v, bool two) {
    return described(
        kogl::mesh_generator::cylinder, two,
        {v.size(param::height), v.size(param::base_radius), v.size(param::top_radius)},
        {v.count(param::slices), v.count(param::stacks)}, v);
}

const std::vector<generator> &generators() {
    using p = param;
    static const std::vector<generator> table = {
        {"cube", "an axis-aligned box centred on the origin", box_parameters(false), false,
         box_count, [](const values &v) { return box_shape(v, false); }},
        {"sphere", "a latitude-longitude sphere centred on the origin", sphere_parameters(false),
         false, sphere_count, [](const values &v) { return sphere_shape(v, false); }},
        {"cylinder", "the open side of a cylinder or cone standing on y = 0 (--caps closes it)",
         cylinder_parameters(false), false, cylinder_count,
         [](const values &v) { return cylinder_shape(v, false); }},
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
             return described(kogl::mesh_generator::disk, false,
                              {v.size(p::inner_radius), v.size(p::outer_radius)},
                              {v.count(p::slices), v.count(p::rings)}, v);
         }},
        {"cubeK", "the box with each vertex colour-a or colour-b at random", box_parameters(true),
         true, box_count, [](const values &v) { return box_shape(v, true); }},
        {"sphereK", "the sphere with each vertex colour-a or colour-b at random",
         sphere_parameters(true), true, sphere_count,
         [](const values &v) { return sphere_shape(v, true); }},
        {"cylinderK", "the cylinder with each vertex colour-a or colour-b at random",
         cylinder_parameters(true), true, cylinder_count,
         [](const values &v) { return cylinder_shape(v, true); }},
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

// Memory ran out after the check let the request through: exit 1.
struct out_of_memory {
    bool welding;
};

void usage(std::FILE *to) {
    std::fprintf(to,
                 "Usage: shapesdemo-mesh SHAPE [--PARAMETER VALUE]... [--seed N] "
                 "[--format FORMAT] [MESH OPTION]... -o FILE\n");
}

void help() {
    usage(stdout);
    std::printf(
        "\nMakes one shape of the geometry library with its generator's parameters and\n"
        "writes its records as a mesh file: one vertex per record, three records per\n"
        "triangle, every float exactly as the shape holds it (or welded, below). The\n"
        "records go from the generator straight into the file, so memory does not grow\n"
        "with the mesh unless it is welded.\n\nShapes and parameters "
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
        "\n  SIZE: a finite number above 0 and at least 1.17549435e-38 (inner-radius,\n"
        "  base-radius and top-radius may be 0); N: an integer, counts 0 or more (0\n"
        "  takes the generator's guard). Options go before or after the shape.\n\nOptions:\n"
        "  --seed N       seed of the random vertex colours of cubeK, sphereK, cylinderK,\n"
        "                 0 to 4294967295 [1] (srand; the same seed picks the same colours\n"
        "                 with the same C library)\n"
        "  --format F     the file format, else taken from FILE's extension\n"
        "  -o, --output FILE  the file to write; it appears only when complete, and a\n"
        "                 file it replaces keeps its mode; where it cannot be replaced\n"
        "                 (a folder you may not write, a sticky folder) it is rewritten\n"
        "                 in place, under a lock, and said; - writes to the standard\n"
        "                 output (give --format); a device, FIFO or /dev/stdout is\n"
        "                 written straight through\n"
        "  -h, --help     this text\n"
        "  --version      the version\n\nMesh options (without them every file holds the\n"
        "shape's records as they are):\n"
        "  --colours bytes|float  PLY vertex colours of the two-colour shapes: uint8\n"
        "                 0-255 (255 * c rounded, clamped) or the records' floats, which\n"
        "                 three.js, assimp and meshio read as 0-1 but VTK casts to bytes\n"
        "                 (0 or 1 of 255: near black, alpha invisible) [bytes]\n"
        "  --weld         merge the corners of one point into one vertex (one per\n"
        "                 position and colour in OBJ, PLY and glTF), write every zero as\n"
        "                 +0, drop the triangles that collapse, index the faces; with\n"
        "                 creased normals vertices split along the UV seams too and hold\n"
        "                 texture coordinates (none with smooth or none). Memory grows\n"
        "                 with the welded vertices (some 20 to 26 bytes a record, 31 to\n"
        "                 48 for the two-colour shapes; up to about 70, 93 two-colour,\n"
        "                 with a crease angle under twice the turn between neighbouring\n"
        "                 faces, as below 1 degree for a 1000 x 1000 sphere; some 20\n"
        "                 more with --weld-tolerance); without --weld it does not grow\n"
        "                 with the mesh\n"
        "  --weld-tolerance T  the distance that merges, as a part of the shape's size\n"
        "                 (its bounding box's largest extent), 0 to 1 [5e-7]; without\n"
        "                 it --weld joins the corners the shape's grid makes one (seam,\n"
        "                 poles, tip, rims, the box's edges) exactly, at any size; with\n"
        "                 it corners are joined by position, and a tolerance that\n"
        "                 reaches across an edge of the shape is said on stderr; a weld\n"
        "                 that leaves no triangle is refused. The unwelded STL and glTF\n"
        "                 files drop the triangles with corners this near\n"
        "  --normals creased|smooth|none  normals of a welded OBJ, PLY or glTF file:\n"
        "                 creased, each corner's the area-weighted mean of the triangles\n"
        "                 at its position within the crease angle of its own (vertices\n"
        "                 split at sharper edges: a cube's faces flat, a sphere smooth);\n"
        "                 smooth, the mean of all at each vertex; or none (viewers then\n"
        "                 shade flat) [creased]\n"
        "  --crease-angle DEG  the sharpest turn between faces that stays smooth, 0 to\n"
        "                 180 [60, as three.js's toCreasedNormals; Blender's 30 would\n"
        "                 facet the default spheres and cylinders]\n"
        "  --caps         cylinder, cylinderK: a disk on each end whose radius is not 0,\n"
        "                 facing out; with --weld the file is a closed solid\n"
        "  --placed X,Y,Z[,AX,AY,AZ]  the shape turned about x, y, then z (degrees) and\n"
        "                 moved to X,Y,Z, as the program draws a placed shape\n"
        "  --up y|z       the file's up axis: y as the program draws (and glTF defines),\n"
        "                 or z as slicers and CAD take it: (x, y, z) becomes (x, -z, y),\n"
        "                 exactly, after --placed [y]\n"
        "  --units mm|cm|m|in  the length one unit of the shape stands for, in a 3MF\n"
        "                 file [mm]\n"
        "  --mtl          OBJ: write the shape's material file beside FILE and name it\n"
        "\nFormats:\n"
        "  obj         Wavefront OBJ (.obj): v, vt, vn per vertex; f v/vt/vn per triangle;\n"
        "              two-colour shapes as v x y z r g b (0-1); with --mtl, its material\n"
        "              file beside FILE (FILE's name with .mtl: the shape's Kd, Ka, Ks,\n"
        "              Ns and d), named by mtllib (not for -o - or a device)\n"
        "  ply         PLY, binary little-endian (.ply); also ply-binary\n"
        "  ply-ascii   PLY as text\n"
        "              PLY vertices: x y z nx ny nz s t, and red green blue alpha (uint8,\n"
        "              or float with --colours float) for the two-colour shapes; faces:\n"
        "              lists of three int indices\n"
        "  stl         binary STL (.stl): face normal and corners, no texture or colour;\n"
        "              the zero-area triangles (a sphere's poles) are dropped and counted\n"
        "  gltf        glTF 2.0 (.gltf): JSON with its buffer embedded as a base64 data URI\n"
        "  glb         glTF 2.0 binary (.glb)\n"
        "              glTF: POSITION, NORMAL, TEXCOORD_0 (v from the top), COLOR_0 for the\n"
        "              two-colour shapes, linear (the sRGB transfer undone); triangles\n"
        "              without a unit normal are dropped and counted; material: diffuse\n"
        "              (linear) as base colour, metallic 0, roughness\n"
        "              (2 / (shininess + 2))^(1/4); ambient and specular are not carried\n"
        "  3mf         3MF (.3mf), for printing: always welded, one object of the positions\n"
        "              and triangles in --units, the shape's colour as its material\n"
        "\nExit codes: 0 written; 1 the write failed or a resource ran out (disk full,\n"
        "no inodes left, I/O error, no file descriptors, out of memory, a standard\n"
        "output that refuses the success line); 2 bad input (the shape, an option or\n"
        "a value, a request larger than the memory it may take, a path that cannot\n"
        "be written); 128 + N ended by signal N.\n");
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

// The radii whose 0 means a shape (a full disk, a cone) may be 0; every
// other size is above 0. A size below the smallest normal float, which
// would lose its precision or become 0, is refused.
bool may_be_zero(param id) {
    return id == param::inner_radius || id == param::base_radius || id == param::top_radius;
}

float parse_size(const parameter &p, const std::string &text) {
    const float f = parse_float(p.name, text);
    const double exact = std::strtod(text.c_str(), nullptr);
    const std::string option = "--" + std::string(p.name) + ": " + text;
    if (exact < 0)
        throw bad_input{option + " is negative; a size is above 0"};
    if (exact == 0 && !may_be_zero(p.id))
        throw bad_input{option + " is not above 0"};
    if (exact != 0 && exact < double(FLT_MIN))
        throw bad_input{option + " is below the smallest size, 1.17549435e-38"};
    return f;
}

void take(values &v, const parameter &p, const std::string &text) {
    const std::size_t at = std::size_t(p.id);
    switch (p.type) {
        case kind::size:
            v.sizes[at] = parse_size(p, text);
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
    kogl::mesh_options options;
    ko3d::vector3d<float> position;
    ko3d::angle3d<float> angle;
    bool format_given = false;
    // The sizes given on the command line, as given, for naming the one
    // that makes a value too large to hold.
    std::vector<std::pair<std::string, std::string>> sizes_given;
    std::string placed_given;
    bool material = false;  // --mtl
    bool to_stdout() const { return path == "-"; }
};

// ---- how the records become a file ----
// The mesh options that take no value.
bool is_mesh_flag(const std::string &option) {
    return option == "weld" || option == "caps" || option == "mtl";
}

bool is_mesh_option(const std::string &option) {
    return option == "colours" || option == "weld-tolerance" || option == "normals" ||
           option == "placed" || option == "up" || option == "units" || option == "crease-angle";
}

std::vector<float> parse_floats(const std::string &option, const std::string &text) {
    std::vector<float> f;
    for (std::string::size_type start = 0;;) {
        const auto comma = text.find(',', start);
        f.push_back(parse_float(option, text.substr(start, comma - start)));
        if (comma == std::string::npos)
            return f;
        start = comma + 1;
    }
}

void take_mesh_flag(request &r, const std::string &option) {
    if (option == "weld")
        r.options.weld = true;
    else if (option == "mtl")
        r.material = true;
    else
        r.options.caps = true;
}

void take_mesh_option(request &r, const std::string &option, const std::string &value) {
    if (option == "colours") {
        if (value != "bytes" && value != "float")
            throw bad_input{"--colours: '" + value + "' is neither bytes nor float"};
        r.options.colours =
            value == "float" ? kogl::mesh_colours::floats : kogl::mesh_colours::bytes;
    } else if (option == "normals") {
        if (value != "creased" && value != "smooth" && value != "none")
            throw bad_input{"--normals: '" + value + "' is none of creased, smooth, none"};
        r.options.normals = value == "none"      ? kogl::mesh_normals::none
                            : value == "smooth" ? kogl::mesh_normals::smooth
                                                : kogl::mesh_normals::creased;
    } else if (option == "crease-angle") {
        const float a = parse_float(option, value);
        if (!(a >= 0 && a <= 180))
            throw bad_input{"--crease-angle: " + value + " is not between 0 and 180"};
        r.options.crease_angle = a;
    } else if (option == "up") {
        if (value != "y" && value != "z")
            throw bad_input{"--up: '" + value + "' is neither y nor z"};
        r.options.up = value == "z" ? kogl::mesh_up::z : kogl::mesh_up::y;
    } else if (option == "units") {
        static const std::pair<const char *, kogl::mesh_units> units[] = {
            {"mm", kogl::mesh_units::millimetre},
            {"cm", kogl::mesh_units::centimetre},
            {"m", kogl::mesh_units::metre},
            {"in", kogl::mesh_units::inch}};
        bool known = false;
        for (const auto &[name, u] : units)
            if (value == name) {
                r.options.units = u;
                known = true;
            }
        if (!known)
            throw bad_input{"--units: '" + value + "' is none of mm, cm, m, in"};
    } else if (option == "weld-tolerance") {
        const float t = parse_float(option, value);
        if (t < 0 || t > 1)
            throw bad_input{"--weld-tolerance: " + value + " is not between 0 and 1"};
        r.options.weld_tolerance = t;
        // A tolerance given welds the shape by its positions, as asked;
        // without one it is welded by its grid, exactly.
        r.options.weld_by_position = true;
    } else {  // placed: X,Y,Z[,AX,AY,AZ]
        const std::vector<float> f = parse_floats(option, value);
        if (f.size() != 3 && f.size() != 6)
            throw bad_input{"--placed: '" + value + "' is not x,y,z or x,y,z,ax,ay,az"};
        r.position = ko3d::vector3d<float>(f[0], f[1], f[2]);
        for (std::size_t a = 0; a < 3 && f.size() == 6; ++a)
            r.angle[int(a)] = f[3 + a];
        r.options.placed = true;
        r.placed_given = value;
    }
}

// The options that take no value; every other option takes one, and a value
// is never read as an option: `-o -h` names a file "-h".
bool takes_no_value(const std::string &arg) {
    return arg == "-h" || arg == "--help" || arg == "--version" ||
           (arg.rfind("--", 0) == 0 && is_mesh_flag(arg.substr(2)));
}
bool is_option(const std::string &arg) { return arg.size() > 1 && arg[0] == '-'; }

// What the command line asks before any shape: help, the version, or work.
enum class asked { work, help, version };
asked what_is_asked(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help")
            return asked::help;
        if (arg == "--version")
            return asked::version;
        if (is_option(arg) && arg.find('=') == std::string::npos && !takes_no_value(arg))
            ++i;  // its value
    }
    return asked::work;
}

// The edit distance of two names (insertions, deletions, substitutions and
// swaps of neighbours), for suggesting the name meant.
std::size_t distance(const std::string &a, const std::string &b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// " (did you mean X?)" for the one nearest name within a third of the
// word's length (at least 1, at most 3 edits), else "".
std::string did_you_mean(const std::string &word, const std::vector<std::string> &names,
                         const std::string &prefix) {
    const std::size_t most = std::max<std::size_t>(1, std::min<std::size_t>(3, word.size() / 3));
    std::string best;
    std::size_t best_d = most + 1;
    for (const std::string &n : names) {
        const std::size_t d = distance(word, n);
        if (d < best_d) {
            best = n;
            best_d = d;
        }
    }
    return best.empty() ? "" : " (did you mean " + prefix + best + "?)";
}

// The options every shape takes, by name without their dashes.
const std::vector<std::string> &common_options() {
    static const std::vector<std::string> names = {
        "seed", "format", "output", "help", "version", "colours", "weld", "weld-tolerance",
        "normals", "crease-angle", "caps", "placed", "up", "units", "mtl"};
    return names;
}

bool is_common_option(const std::string &option) {
    const auto &c = common_options();
    return std::find(c.begin(), c.end(), option) != c.end();
}

// An option no shape knows, with the nearest known one.
[[noreturn]] void unknown_option(const std::string &arg, const generator *shape) {
    std::vector<std::string> names = common_options();
    for (const generator &g : generators())
        if (!shape || &g == shape)
            for (const parameter &p : g.parameters)
                names.push_back(p.name);
    const std::string word = arg.rfind("--", 0) == 0 ? arg.substr(2) : arg.substr(1);
    throw bad_input{"unknown option '" + arg + "'" +
                    (shape ? " for " + std::string(shape->name) : std::string()) +
                    did_you_mean(word, names, "--") + " (shapesdemo-mesh --help lists them)"};
}

// Whether some shape takes the option (without its dashes).
bool any_shape_takes(const std::string &option) {
    for (const generator &g : generators())
        for (const parameter &p : g.parameters)
            if (option == p.name)
                return true;
    return false;
}

std::string option_name(const std::string &arg) {
    if (arg == "-o")
        return "output";
    if (arg == "-h")
        return "help";
    if (arg.rfind("--", 0) != 0)
        return "";
    const std::string::size_type eq = arg.find('=');
    return arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
}

// The shape named on the command line, before or after its options: the
// first argument that is neither an option nor an option's value.
const generator *shape_named(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (is_option(arg)) {
            const std::string option = option_name(arg);
            if (option.empty() || (!is_common_option(option) && !any_shape_takes(option)))
                unknown_option(arg, nullptr);
            if (arg.find('=') == std::string::npos && !takes_no_value(arg))
                ++i;
            continue;
        }
        for (const generator &g : generators())
            if (arg == g.name)
                return &g;
        std::vector<std::string> names;
        for (const generator &g : generators())
            names.push_back(g.name);
        throw bad_input{"unknown shape '" + arg + "'" + did_you_mean(arg, names, "") +
                        " (shapesdemo-mesh --help lists them)"};
    }
    throw bad_input{"no shape given (shapesdemo-mesh --help lists them)"};
}

request parse(int argc, char **argv) {
    request r;
    r.shape = shape_named(argc, argv);
    for (const parameter &p : r.shape->parameters)
        take(r.v, p, p.fallback);

    bool shape_seen = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        if (!is_option(arg)) {
            if (shape_seen || arg != r.shape->name)
                throw bad_input{"unexpected argument '" + arg + "'"};
            shape_seen = true;
            continue;
        }
        bool has_value = false;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            has_value = true;
        }
        const std::string option = option_name(arg);
        if (option.empty())
            unknown_option(arg, r.shape);
        if (is_mesh_flag(option)) {
            if (has_value)
                throw bad_input{"--" + option + " takes no value"};
            take_mesh_flag(r, option);
            continue;
        }
        const parameter *p = nullptr;
        for (const parameter &q : r.shape->parameters)
            if (option == q.name)
                p = &q;
        if (!p && (!is_common_option(option) || option == "help" || option == "version"))
            unknown_option(arg, r.shape);
        if (!has_value) {
            if (i + 1 >= argc)
                throw bad_input{"missing value for " + arg};
            value = argv[++i];
        }
        if (p) {
            take(r.v, *p, value);
            if (p->type == kind::size)
                r.sizes_given.push_back({p->name, value});
        } else if (option == "seed") {
            r.seed = unsigned(parse_integer("seed", value, 0, UINT_MAX));
        } else if (option == "format") {
            r.format_name = value;
            r.format_given = true;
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
    if (r.format_given) {
        if (!kogl::mesh_format_from_name(r.format_name, f))
            throw bad_input{"unknown format '" + r.format_name +
                            "' (obj, ply, ply-binary, ply-ascii, stl, gltf, glb, 3mf)"};
        return f;
    }
    if (r.to_stdout())
        throw bad_input{"writing to the standard output (-o -) needs --format"};
    if (!kogl::mesh_format_from_path(r.path, f))
        throw bad_input{"cannot tell the format of '" + r.path +
                        "' from its extension (.obj, .ply, .stl, .gltf, .glb, .3mf); give --format"};
    return f;
}

// The memory a request takes beyond the program's own, in bytes: what it
// keeps resident at its peak (held against the machine's available memory)
// and the address space it maps then (held against what ulimit -v and the
// data limit leave), the larger, since a growing array maps its old and new
// buffers at once. Streamed records need the writer's buffers only; a weld,
// on the caller's thread alone, holds the welded vertices, the kept
// triangles and their normals.
struct memory_use {
    std::int64_t resident;
    std::int64_t address_space;
};

// The sharpest turn, in degrees, between two faces at one position of the
// generator's smooth surface: a sphere's slices and stacks, a cylinder's
// slices (its sides are straight); 0 for the flat faces of the box and the
// disk. Edges (the box's, a cap's rim, a cone's tip) hold a few positions
// alone.
double largest_turn(const kogl::mesh_generator &g) {
    const auto step = [](double whole, int count) { return whole / std::max(count, 1); };
    switch (g.kind) {
    case kogl::mesh_generator::sphere:
        return std::hypot(step(360, g.counts[1]), step(180, g.counts[0]));
    case kogl::mesh_generator::cylinder:
        return step(360, g.counts[0]);
    default:
        return 0;
    }
}

// Measured for the welded spheres, two-colour spheres, boxes, cylinders,
// two-colour cylinders (GLB) and disks of 500 x 500 and 1000 x 1000 (boxes
// of 200 and 400 divisions, 1.4 and 5.8 million records): the address space
// as the smallest ulimit -v under which the command wrote the file, the
// resident peak as /usr/bin/time's maximum resident set size, both less the
// 8.7 MB and 5.6 MB of a default sphere's command; bytes a record, resident
// and address space, the same in OBJ, PLY and GLB:
//   STL (no colours), or no normals: 11.1-11.4 and 11.2-11.3; two-colour
//     with no normals, 20.5 and 22.6-22.7
//   smooth normals: 16.4-16.7 and 16.6-16.7; two-colour 27.7-27.9 and
//     26.5-26.7
//   creased normals whose faces at a position lie within half the angle of
//     each other: 18.8-25.4 and 23.3-31.0 (the box the most); two-colour,
//     one vertex per position and colour, 30.4-47.2 and 31.1-51.8
//   creased normals at an angle under twice the turn between neighbouring
//     faces, where positions are listed and their corners split (a 1000 x
//     1000 sphere below 1 degree, any shape below 1e-3 radians, where flat
//     faces turned by --placed split by their rounding, and a sphere of 4
//     slices at 60): up to 68.2 and 105.5 (every corner its own vertex, at
//     angle 0); two-colour up to 92.7 and 135.5
//   3MF, whose model text is held whole before it is stored, at any angle:
//     62.3-66.7 and 80.9-81.6; two-colour 93.1-100.5 and 101.4-102.0
// A weld by position (--weld-tolerance) adds its table of positions: up to
// 24.1 and 24.2 more. Each is counted here with about a half more, so that a
// request let through does not run out later.
memory_use memory_needed(const request &r, const kogl::mesh_generator &g, std::int64_t records,
                         kogl::mesh_format format) {
    const std::int64_t buffers = std::int64_t(1) << 20;
    const bool stl = format == kogl::mesh_format::stl;
    if (!r.options.weld && format != kogl::mesh_format::threemf)
        return {buffers, buffers};
    // Bytes a record, resident and address space: one-colour, two-colour.
    struct factor {
        int resident, address_space;
    };
    enum { plain, smooth, creased, split, threemf };
    static const factor factors[][2] = {
        {{17, 17}, {31, 34}},     // STL or no normals
        {{25, 25}, {42, 40}},     // smooth normals
        {{38, 47}, {71, 78}},     // creased, the faces at a position within half the angle
        {{102, 158}, {139, 203}}, // creased, corners split
        {{100, 122}, {151, 153}}, // 3MF
    };
    // Below a thousandth of a radian the creased normals list every position;
    // above, the positions whose faces turn by more than half the angle: the
    // turn is doubled, and a tenth more taken for its estimate.
    const double listed_degrees = 1e-3 * 180 / 3.14159265358979323846;
    int kind = plain;
    if (format == kogl::mesh_format::threemf)
        kind = threemf;
    else if (!stl && r.options.normals == kogl::mesh_normals::smooth)
        kind = smooth;
    else if (!stl && r.options.normals == kogl::mesh_normals::creased)
        kind = r.options.crease_angle < listed_degrees ||
                       r.options.crease_angle < 2.2 * largest_turn(g)
                   ? split
                   : creased;
    // STL holds no colours, so its weld has one vertex a position.
    const bool two_colour = g.two_colour && g.kind != kogl::mesh_generator::disk && !stl;
    const factor f = factors[kind][two_colour ? 1 : 0];
    const int by_position = r.options.weld_by_position ? 36 : 0;
    return {records * (f.resident + by_position) + buffers,
            records * (f.address_space + by_position) + buffers};
}

// The memory this process may still take, in bytes: resident, the
// machine's available memory; address space, the least of what the
// address-space and data limits leave. Each -1 when nothing tells.
memory_use memory_available() {
    memory_use room{-1, -1};
    const auto lower = [](std::int64_t &figure, std::int64_t bytes) {
        if (bytes >= 0 && (figure < 0 || bytes < figure))
            figure = bytes;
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
        lower(room.resident, free_kb * 1024);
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
        lower(room.address_space, limit - (used_kb > 0 ? used_kb * 1024 : 0));
    }
#else
    (void)lower;  // no figure is read on Windows
#endif
    for (std::int64_t *figure : {&room.resident, &room.address_space})
        if (*figure == 0)
            *figure = 1;  // known, and nothing left
    return room;
}

std::string megabytes(std::int64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// The records the request makes: the generator's, and the caps'.
// INT64_MAX stands for a number too large to count, as the count functions
// give it.
std::int64_t records_of(const request &r, const kogl::mesh_generator &g) {
    const std::int64_t side = r.shape->records(r.v);
    const std::int64_t caps = r.options.caps ? g.records(true) - g.records(false) : 0;
    return side > INT64_MAX - caps ? INT64_MAX : side + caps;
}

void check_size(const request &r, const kogl::mesh_generator &g, kogl::mesh_format format) {
    const std::int64_t records = records_of(r, g);
    if (records == INT64_MAX)
        throw bad_input{std::string(r.shape->name) + ": these counts make more records than the " +
                        std::to_string(kogl::mesh_max_records) + " a mesh file can hold"};
    if (records > kogl::mesh_max_records)
        throw bad_input{std::string(r.shape->name) + ": these counts make " +
                        std::to_string(records) + " records, more than the " +
                        std::to_string(kogl::mesh_max_records) + " a mesh file can hold"};
    // Each figure against its own room; the message gives the one that
    // does not fit.
    const memory_use needed = memory_needed(r, g, records, format);
    const memory_use available = memory_available();
    const std::pair<std::int64_t, std::int64_t> comparisons[] = {
        {needed.address_space, available.address_space}, {needed.resident, available.resident}};
    for (const auto &[need, room] : comparisons)
        if (room > 0 && need > room)
            throw bad_input{std::string(r.shape->name) + ": these counts need " + megabytes(need) +
                            " of memory" + (r.options.weld ? " to weld" : "") +
                            ", more than the " + megabytes(room) + " available"};
}

void print_or_fail() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw output_refused{errno};
}

// Whether FILE is the standard output itself (-o -, /dev/stdout, or the
// file the standard output goes to): the success line then goes to stderr.
bool is_standard_output(const std::string &path) {
    if (path == "-" || path == "/dev/stdout")
        return true;
#ifndef _WIN32
    struct stat out, file;
    return ::fstat(1, &out) == 0 && ::stat(path.c_str(), &file) == 0 &&
           out.st_dev == file.st_dev && out.st_ino == file.st_ino;
#else
    return false;
#endif
}

// The size given on the command line (or --placed) with the largest
// magnitude: the value that made a record too large to hold.
std::string largest_given(const request &r) {
    std::string named;
    double largest = -1;
    const auto consider = [&](const std::string &option, const std::string &text, double value) {
        if (std::fabs(value) > largest) {
            largest = std::fabs(value);
            named = "--" + option + " " + text;
        }
    };
    for (const auto &[name, text] : r.sizes_given)
        consider(name, text, std::strtod(text.c_str(), nullptr));
    if (!r.placed_given.empty())
        for (const float f : parse_floats("placed", r.placed_given))
            consider("placed", r.placed_given, f);
    return named;
}

// A bad record follows from the values given: the message names the
// largest of them.
[[noreturn]] void bad_records(const request &r, const kogl::mesh_error &e) {
    std::string what = e.what();
    if (what.rfind("mesh: ", 0) == 0)
        what = what.substr(6);
    const std::string named = largest_given(r);
    throw bad_input{std::string(r.shape->name) + ": " + what +
                    (named.empty() ? "" : " (" + named + " is too large to make it)")};
}

int run(int argc, char **argv) {
    const request r = parse(argc, argv);
    const kogl::mesh_format format = pick_format(r);
    kogl::mesh_generator g = r.shape->describe(r.v);
    g.position = r.position;
    g.angle = r.angle;
    check_size(r, g, format);
    const bool into_stdout = is_standard_output(r.path);
    // With --mtl an OBJ file written to a regular file names its material
    // file beside it, written once the OBJ file stands: a refused or failed
    // OBJ write leaves no material file, and a device or pipe gets none.
    kogl::mesh_options options = r.options;
    std::error_code ignored;
    const std::filesystem::file_type type = std::filesystem::status(r.path, ignored).type();
    const bool material = r.material && format == kogl::mesh_format::obj && !r.to_stdout() &&
                          !into_stdout &&
                          (type == std::filesystem::file_type::not_found ||
                           type == std::filesystem::file_type::regular);
    const std::string mtl = material ? kogl::mesh_material_path(r.path) : "";
    if (material)
        options.material_file = std::filesystem::path(mtl).filename().string();
#ifndef _WIN32
    // The success line must find the standard output open before the
    // target is touched.
    if (!into_stdout && ::fcntl(1, F_GETFL) < 0)
        throw output_refused{EBADF};
#endif
    std::srand(r.seed);
    kogl::mesh_stats written;
    std::FILE *to = into_stdout ? stderr : stdout;
    // Run once the file is whole and before it takes the target's name: a
    // shape with no triangle left, or a standard output that refuses the
    // success line, leaves the old file standing.
    const auto summary = [&] {
        if (written.triangles == 0)
            throw bad_input{std::string(r.shape->name) + ": no triangle is left to write" +
                            (r.options.weld ? " (every one collapses at this weld tolerance)"
                             : largest_given(r).empty()
                                 ? " (every one is degenerate)"
                                 : " (every one is degenerate at " + largest_given(r) + ")")};
        std::fprintf(to, "%s: %lld records, %lld triangles -> %s (%s)", r.shape->name,
                     (long long)(3 * (written.triangles + written.dropped)),
                     (long long)written.triangles, one_line(r.path).c_str(),
                     kogl::mesh_format_name(format));
        if (r.options.weld || format == kogl::mesh_format::threemf)
            std::fprintf(to, ", welded: %lld vertices", (long long)written.vertices);
        if (written.dropped)
            std::fprintf(to, ", %lld degenerate triangles dropped", (long long)written.dropped);
        if (material)
            std::fprintf(to, ", material %s", one_line(mtl).c_str());
        std::fprintf(to, "\n");
        if (!into_stdout)
            print_or_fail();
        if (written.weld_distance > 0 && written.shortest_edge <= written.weld_distance)
            std::fprintf(stderr,
                         "shapesdemo-mesh: warning: the weld tolerance joins corners within %g, "
                         "and the shape has edges of %g: distinct vertices were joined, and the "
                         "mesh may have holes (without --weld-tolerance it is welded by its grid, "
                         "exactly)\n",
                         written.weld_distance, written.shortest_edge);
    };
    try {
        if (r.to_stdout()) {
            written = kogl::write_mesh(g, format, stdout, options);
            summary();
        } else {
            kogl::mesh_file_events events;
            events.notice = [](const std::string &line) {
                std::fprintf(stderr, "shapesdemo-mesh: %s\n", one_line(line).c_str());
            };
            events.before_commit = summary;
            kogl::write_mesh_file(
                r.path, [&](std::FILE *file) { written = kogl::write_mesh(g, format, file, options); },
                events);
            if (material)
                kogl::write_mesh_material(g, mtl);
        }
    } catch (const kogl::mesh_error &e) {
        if (e.reason() == kogl::mesh_error::bad_records)
            bad_records(r, e);
        throw;
    } catch (const std::bad_alloc &) {
        throw out_of_memory{r.options.weld || format == kogl::mesh_format::threemf};
    }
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
        // The library's messages start with its own "mesh: ": one prefix.
        std::string what = e.what();
        if (what.rfind("mesh: ", 0) == 0)
            what = what.substr(6);
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", one_line(what).c_str());
        return e.reason() == kogl::mesh_error::write_failed ? 1 : 2;
    } catch (const out_of_memory &e) {
        std::fprintf(stderr, "shapesdemo-mesh: out of memory while %s\n",
                     e.welding ? "welding the shape" : "building the shape");
        return 1;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "shapesdemo-mesh: out of memory while building the shape\n");
        return 1;
    } catch (const std::length_error &e) {
        std::fprintf(stderr, "shapesdemo-mesh: %s\n", one_line(e.what()).c_str());
        return 1;
    }
}
