// The mesh files of <shapesdemo/mesh.h>: format names, the checks of a
// request, and the dispatch to the writers. A triangle flows from a
// generator (or a built shape's records) through source.h, in chunks, to one
// writer per format (obj.cpp, ply.cpp, stl.cpp, gltf.cpp, threemf.cpp), which formats it
// into byte_sink.h's buffer; a welded file is first made one indexed mesh by
// index.cpp. Everything runs on the caller's thread.
#include "mesh.h"

#include <cctype>
#include <filesystem>

#include "generators.h"
#include "mesh_file.h"
#include "writers.h"

namespace kogl {

using namespace mesh_parts;

namespace {

// An enum variable can hold a number that names no enumerator, after a cast for instance. Such a
// value matches no case, falls out of the switch and gives false. A new format has to be listed
// here, or check_request refuses it.
bool known(mesh_format format) {
    switch (format) {
        case mesh_format::obj:
        case mesh_format::ply_ascii:
        case mesh_format::ply_binary:
        case mesh_format::stl:
        case mesh_format::gltf:
        case mesh_format::glb:
        case mesh_format::threemf:
            return true;
    }
    return false;
}

// A request the writers cannot carry out, refused before anything is written.
void check_request(mesh_format format, const mesh_options &o) {
    if (!known(format))
        throw std::invalid_argument("mesh: " + std::to_string(int(format)) +
                                    " is not a mesh format");
    if (o.colours != mesh_colours::bytes && o.colours != mesh_colours::floats)
        throw std::invalid_argument("mesh: " + std::to_string(int(o.colours)) +
                                    " is not a colour form (bytes or floats)");
    if (o.normals != mesh_normals::creased && o.normals != mesh_normals::smooth &&
        o.normals != mesh_normals::none)
        throw std::invalid_argument("mesh: " + std::to_string(int(o.normals)) +
                                    " is not a choice of normals (creased, smooth or none)");
    // Written as a negated range so that a NaN is refused too: both comparisons are false for it,
    // whereas a test for "below 0 or above 180" would let it through. 0 and 180 themselves are
    // accepted.
    if (!(o.crease_angle >= 0 && o.crease_angle <= 180))
        throw std::invalid_argument("mesh: a crease angle is 0 to 180 degrees");
    if (o.up != mesh_up::y && o.up != mesh_up::z)
        throw std::invalid_argument("mesh: " + std::to_string(int(o.up)) +
                                    " is not an up axis (y or z)");
    if (o.units != mesh_units::millimetre && o.units != mesh_units::centimetre &&
        o.units != mesh_units::metre && o.units != mesh_units::inch)
        throw std::invalid_argument("mesh: " + std::to_string(int(o.units)) +
                                    " is not a unit (millimetre, centimetre, metre or inch)");
    // The same negated form as for the crease angle, so a NaN tolerance is refused; 0 and 1 are
    // accepted.
    if (!(o.weld_tolerance >= 0 && o.weld_tolerance <= 1))
        throw std::invalid_argument("mesh: a weld tolerance is 0 to 1 of the shape's size");
}

// Works on the full count, caps included, so callers must have set `records` before. The INT64_MAX
// that mesh_generator::records returns for a count too large to hold cannot pass: even without the
// upper limit, it leaves a remainder of 1 when divided by 3.
void check_count(std::int64_t records) {
    if (records > mesh_max_records)
        fail(mesh_error::bad_records,
             std::to_string(records) + " records are more than a mesh file can index");
    if (records % 3 != 0)
        fail(mesh_error::bad_records,
             std::to_string(records) + " records do not make whole triangles");
}

// Both kinds of input, built shapes and generators, end here. The source must be complete by now:
// record count, caps, colours and placement. What it points to has to stay alive until this
// returns.
template <typename Record>
mesh_stats write_source(const source<Record> &s, mesh_format format, const mesh_options &o,
                        const shape_material &mat, const std::string &mtllib, std::FILE *file) {
    // The overloads taking an open FILE come here without passing write_to_path, so this is their
    // only check of the request. For a path it runs a second time.
    check_request(format, o);
    check_count(s.records);
    byte_sink out(file);
    const bool ply = format == mesh_format::ply_ascii || format == mesh_format::ply_binary;
    const bool binary = format == mesh_format::ply_binary;
    const bool gltf = format == mesh_format::gltf || format == mesh_format::glb;
    const bool glb = format == mesh_format::glb;
    const bool threemf = format == mesh_format::threemf;
    // Unwelded, each record is a vertex of its own and nothing is dropped: 36 records give 36
    // vertices, 12 triangles and 0 dropped. STL and glTF replace these counts below.
    mesh_stats stats{s.records, s.records / 3, 0};
    // 3MF takes the welded branch even when welding is off, because its writer works only from an
    // indexed mesh.
    if (!o.weld && !threemf) {
        if (format == mesh_format::obj)
            write_obj(s, mtllib, out);
        else if (ply)
            write_ply(s, binary, o.colours, out);
        else if (format == mesh_format::stl) {
            // The writer returns how many triangles it kept, and the counts follow from that: of
            // 36 records with 10 triangles kept, the result is 30 vertices, 10 triangles and 2
            // dropped.
            const std::int64_t kept = write_stl(s, o.weld_tolerance, out);
            stats = {3 * kept, kept, s.records / 3 - kept};
        } else
            stats = write_gltf(s, glb, mat, o.weld_tolerance, out);
    } else {
        index_request request;
        request.tolerance = o.weld_tolerance;
        request.by_position = o.weld_by_position;
        // 3MF keeps each corner's colour (the vertices are split by colour,
        // then joined by position again in the file).
        request.by_colour = ply || gltf || threemf || format == mesh_format::obj;
        request.unit_normals = gltf;
        // Creased normals split vertices, along the creases and the UV
        // seams, so their files hold texture coordinates too (not STL and
        // 3MF, which hold neither a vertex).
        const bool split = o.normals == mesh_normals::creased && !threemf &&
                           format != mesh_format::stl;
        // Texture coordinates are kept in the weld exactly when crease will run, since the `maps`
        // pointer handed to the writers below is taken from its result.
        request.keep_maps = split;
        indexed_mesh welded = index(s, request);
        // Read before crease is given the mesh, which takes `welded` over and leaves it empty.
        const double weld_distance = welded.weld_distance, shortest_edge = welded.shortest_edge;
        creased_mesh creased;
        if (split)
            creased = crease(std::move(welded), o.crease_angle);
        // Both operands are existing objects of one type, so this binds a reference without
        // copying the mesh. After a crease `welded` is empty, so everything below must go through
        // `m`.
        const indexed_mesh &m = split ? creased.mesh : welded;
        std::vector<vec> smooth;
        if (o.normals == mesh_normals::smooth)
            smooth = m.smooth_normals();
        // A null pointer tells the writers to leave normals out. That is the case for `none`, and
        // also for creased normals in STL and 3MF, where no crease was made. The pointers lead to
        // locals of this branch, so they are valid only within it.
        const std::vector<vec> *normals = split                                ? &creased.normals
                                          : o.normals == mesh_normals::smooth ? &smooth
                                                                               : nullptr;
        // Counted on `m`, after any crease, so vertices split along creases are included. The glTF
        // and 3MF writers return their own counts, which replace these.
        stats = {std::int64_t(m.positions.size()), std::int64_t(m.triangles()), m.dropped};
        const std::vector<tex> *maps = split ? &creased.maps : nullptr;
        if (format == mesh_format::obj)
            write_obj(m, mtllib, normals, maps, out);
        else if (ply)
            write_ply(m, binary, o.colours, normals, maps, out);
        else if (format == mesh_format::stl)
            write_stl(m, out);
        else if (threemf)
            stats = write_3mf(m, o.units, mat, out);
        else
            stats = write_gltf(m, glb, normals, maps, mat, out);
        // Set after the writers have run, because glTF and 3MF assign `stats` as a whole and would
        // wipe out values stored earlier.
        stats.weld_distance = weld_distance;
        stats.shortest_edge = shortest_edge;
    }
    // The writers only add to the sink, so it is finished once here, after whichever of them ran
    // and before the counts are returned.
    out.finish();
    return stats;
}

shape_material material_of(const shape3d &s) {
    return {s.GetDiffuse(), s.GetAmbient(), s.GetSpecular(), s.GetShininess()};
}
// A two-colour shape's colours travel with its records, so the base colour is white, which leaves
// them unchanged in formats that multiply the two. Its alpha of 1 makes the material opaque.
shape_material material_of(const shape3dK &s) {
    return {colour(1, 1, 1, 1), s.GetAmbient(), s.GetSpecular(), s.GetShininess()};
}

// Null for a shape that is not a cylinder, which write_shape takes as "no caps". The two overloads
// let that one template serve both shape families.
const cylinder *as_cylinder(const shape3d &s) { return dynamic_cast<const cylinder *>(&s); }
const cylinderK *as_cylinder(const shape3dK &s) { return dynamic_cast<const cylinderK *>(&s); }
// A plain record has no colour of its own, so there is nothing to hand over; the empty overload
// lets write_shape call this for either family.
void colours_of(const shape3d &, source<plain_record> &) {}
// Stores addresses of the shape's own colours, not copies, so the shape must outlive the source.
void colours_of(const shape3dK &s, source<colour_record> &to) {
    to.colour_a = &s.GetColorA();
    to.colour_b = &s.GetColorB();
}

// Where a file's records go: the shape's placement when asked for, then the
// turn to Z-up. That turn's matrix holds only 0 and +-1, so it moves and
// negates the placement's entries exactly, and a record's y becomes z with no
// rounding and no residue of a cosine of 90 degrees.
placement placement_for(const mesh_options &o, const vec &position,
                        const ko3d::angle3d<float> &angle) {
    placement p = o.placed ? placement(position, angle)
                           : placement(vec(0, 0, 0), ko3d::angle3d<float>());
    // Turns the result of the placement, not its input, by exchanging rows: the new y row is the
    // old z row negated and the new z row is the old y row. `y` saves the old entry before it is
    // overwritten.
    if (o.up == mesh_up::z)
        for (int q = 0; q < 3; ++q) {
            const double y = p.m[1][q];
            p.m[1][q] = -p.m[2][q];
            p.m[2][q] = y;
        }
    // The offset needs the same turn as the matrix, or a placed shape would be turned but left at
    // its old position: (1, 2, 3) becomes (1, -3, 2).
    if (o.up == mesh_up::z) {
        const double y = p.t[1];
        p.t[1] = -p.t[2] + 0.0;  // +0, not -0, for a zero position
        p.t[2] = y;
    }
    return p;
}

template <typename Shape>
mesh_stats write_shape(const Shape &shape, mesh_format format, const mesh_options &o,
                       const std::string &mtllib, std::FILE *file) {
    const auto &records = shape.GetBodies();
    using Record = typename std::decay_t<decltype(records)>::value_type;
    source<Record> s;
    // The source refers to the shape's records rather than copying them, so a large shape is not
    // held twice.
    s.built = &records;
    s.records = std::int64_t(records.size());
    colours_of(shape, s);
    // Caps are added only when asked for and when the shape is a cylinder. Their records must be
    // added to the count here, because write_source checks it and the writers print it or derive
    // triangle numbers from it.
    if (const auto c = o.caps ? as_cylinder(shape) : nullptr) {
        s.caps = true;
        s.cap = {c->GetSize(), c->GetBaseRadius(), c->GetTopRadius(), c->GetSlices(),
                 c->GetStacks()};
        s.records += s.cap.records();
    }
    // A named local because the source keeps only a pointer to it; it has to live until
    // write_source returns.
    const placement where = placement_for(o, shape.GetPosition(), shape.GetAngle());
    // With neither a placement nor a turn asked for, the pointer is not set and the records keep
    // their own coordinates.
    if (o.placed || o.up == mesh_up::z)
        s.placed = &where;
    return write_source(s, format, o, material_of(shape), mtllib, file);
}

template <typename Record>
mesh_stats write_generated(const mesh_generator &g, mesh_format format, const mesh_options &o,
                           const shape_material &mat, const std::string &mtllib,
                           std::FILE *file) {
    source<Record> s;
    s.generator = &g;
    // The caps option has no effect on the other kinds. This must be set before the count below,
    // which depends on it.
    s.caps = o.caps && g.kind == mesh_generator::cylinder;
    s.cap = caps_of(g);
    s.colour_a = &g.colour_a;
    s.colour_b = &g.colour_b;
    // Includes the cap records when `s.caps` is set. A count too large for 64 bits arrives as
    // INT64_MAX and is refused by check_count.
    s.records = g.records(s.caps);
    const placement where = placement_for(o, g.position, g.angle);
    if (o.placed || o.up == mesh_up::z)
        s.placed = &where;
    return write_source(s, format, o, mat, mtllib, file);
}

// A disk counts as one-coloured even with its flag set. The record type and the material are both
// chosen through this test, so a white base colour always goes with records that carry colours.
bool two_colour(const mesh_generator &g) { return g.two_colour && g.kind != mesh_generator::disk; }

shape_material material_of(const mesh_generator &g) {
    return {two_colour(g) ? colour(1, 1, 1, 1) : g.diffuse, g.ambient, g.specular, g.shininess};
}

// Turns the run-time choice of colours into a record type, which the templates below this call
// need at compile time.
mesh_stats write_generator(const mesh_generator &g, mesh_format format, const mesh_options &o,
                           const std::string &mtllib, std::FILE *file) {
    if (two_colour(g))
        return write_generated<colour_record>(g, format, o, material_of(g), mtllib, file);
    return write_generated<plain_record>(g, format, o, material_of(g), mtllib, file);
}

// `write(file)` writes the file and returns what it wrote; the request is
// checked before the path is touched.
template <typename Write>
mesh_stats write_to_path(mesh_format format, const mesh_options &o, const std::string &path,
                         Write &&write) {
    check_request(format, o);
    mesh_stats stats;
    // The counts leave the callback through the captured `stats`; if writing throws, the caller
    // gets the exception and no counts.
    write_mesh_file(path, [&](std::FILE *file) { stats = write(file); });
    return stats;
}

template <typename Shape>
void write_material(const Shape &shape, const std::string &path) {
    write_mesh_file(path, [&](std::FILE *file) {
        byte_sink out(file);
        write_mtl(material_of(shape), out);
        out.finish();
    });
}

}  // namespace

// Names must match exactly, in lower case, and plain "ply" means the binary form. Each name
// mesh_format_name gives for a known format is accepted here. For an unknown name the result is
// false and `format` keeps its value.
bool mesh_format_from_name(const std::string &name, mesh_format &format) {
    static const std::pair<const char *, mesh_format> names[] = {
        {"obj", mesh_format::obj},
        {"ply", mesh_format::ply_binary},
        {"ply-binary", mesh_format::ply_binary},
        {"ply-ascii", mesh_format::ply_ascii},
        {"stl", mesh_format::stl},
        {"gltf", mesh_format::gltf},
        {"glb", mesh_format::glb},
        {"3mf", mesh_format::threemf},
    };
    for (const auto &[n, f] : names)
        if (name == n) {
            format = f;
            return true;
        }
    return false;
}

// Looks only at the last extension, ignoring case: "part.v2/Cube.GLB" gives glb. ASCII PLY cannot
// be chosen this way, as ".ply" means binary. Without a match `format` is left as it was.
bool mesh_format_from_path(const std::string &path, mesh_format &format) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The cast matters where char is signed: a byte above 127 would reach tolower as a negative
    // number, for which its behaviour is undefined.
    for (char &c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto &[e, f] :
         {std::pair{".obj", mesh_format::obj}, std::pair{".ply", mesh_format::ply_binary},
          std::pair{".stl", mesh_format::stl}, std::pair{".gltf", mesh_format::gltf},
          std::pair{".glb", mesh_format::glb}, std::pair{".3mf", mesh_format::threemf}})
        if (ext == e) {
            format = f;
            return true;
        }
    return false;
}

const char *mesh_format_name(mesh_format format) {
    switch (format) {
        case mesh_format::obj:
            return "obj";
        case mesh_format::ply_ascii:
            return "ply-ascii";
        case mesh_format::ply_binary:
            return "ply-binary";
        case mesh_format::stl:
            return "stl";
        case mesh_format::gltf:
            return "gltf";
        case mesh_format::glb:
            return "glb";
        case mesh_format::threemf:
            return "3mf";
    }
    // Reached only by a value that names no enumerator.
    return "?";
}

// A capped cylinder is the side, counted by calling this again without caps, plus its ends. The
// sum is tested by subtraction first, since signed overflow is undefined: a side of INT64_MAX - 2
// with 6 more records gives INT64_MAX, not a negative count.
std::int64_t mesh_generator::records(bool caps) const {
    if (caps && kind == cylinder) {
        const std::int64_t side = records(false);
        const std::int64_t ends = caps_of(*this).records();
        return side > INT64_MAX - ends ? INT64_MAX : side + ends;
    }
    switch (kind) {
        case box:
            return cube_records(counts[0]);
        case sphere:
            return sphere_records(counts[0], counts[1]);
        case cylinder:
            return cylinder_records(counts[0], counts[1]);
        // The only kind whose count depends on its sizes as well as its subdivisions.
        case disk:
            return disk_records(size[0], size[1], counts[0], counts[1]);
    }
    return 0;
}

mesh_stats write_mesh(const shape3d &shape, mesh_format format, const std::string &path,
                      const mesh_options &options) {
    return write_to_path(format, options, path, [&](std::FILE *f) {
        return write_shape(shape, format, options, options.material_file, f);
    });
}
mesh_stats write_mesh(const shape3dK &shape, mesh_format format, const std::string &path,
                      const mesh_options &options) {
    return write_to_path(format, options, path, [&](std::FILE *f) {
        return write_shape(shape, format, options, options.material_file, f);
    });
}
mesh_stats write_mesh(const mesh_generator &shape, mesh_format format, const std::string &path,
                      const mesh_options &options) {
    return write_to_path(format, options, path, [&](std::FILE *f) {
        return write_generator(shape, format, options, options.material_file, f);
    });
}
mesh_stats write_mesh(const shape3d &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options) {
    return write_shape(shape, format, options, options.material_file, file);
}
mesh_stats write_mesh(const shape3dK &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options) {
    return write_shape(shape, format, options, options.material_file, file);
}
mesh_stats write_mesh(const mesh_generator &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options) {
    return write_generator(shape, format, options, options.material_file, file);
}

// Writing a mesh puts only the name in `options.material_file` into an OBJ; the material file
// itself is made by this separate call.
void write_mesh_material(const shape3d &shape, const std::string &path) {
    write_material(shape, path);
}
void write_mesh_material(const shape3dK &shape, const std::string &path) {
    write_material(shape, path);
}
void write_mesh_material(const mesh_generator &shape, const std::string &path) {
    write_material(shape, path);
}

// "cube.obj" and "cube" both give "cube.mtl". A path that already ends in ".mtl" would come back
// unchanged and the material would replace the mesh, so the extension is added again:
// "cube.mtl.mtl".
std::string mesh_material_path(const std::string &path) {
    std::filesystem::path p(path);
    p.replace_extension(".mtl");
    return p.string() == path ? path + ".mtl" : p.string();
}

}  // namespace kogl
