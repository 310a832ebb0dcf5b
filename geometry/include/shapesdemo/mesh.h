// Mesh files from a shape's records: Wavefront OBJ (with its .mtl material
// file), PLY (ASCII or binary little-endian), binary STL, glTF 2.0 (.gltf
// with its buffer embedded as a data URI, or .glb) and 3MF.
//
//   [x] one vertex per record, records 3k, 3k+1, 3k+2 make triangle k, in the
//       shape's order and winding (counter-clockwise seen from the side the
//       triangle faces), so a file holds exactly the records of the shape
//   [x] every float reads back bit for bit: binary formats store the 32-bit
//       values, text formats the shortest decimal that reads back the same
//   [x] OBJ: v, vt and vn per record, then f a/a/a b/b/b c/c/c per triangle;
//       the two-colour shapes' colours as `v x y z r g b` (0-1); the
//       shape's material in a .mtl file of its own (write_mesh_material),
//       which the OBJ file names when asked to
//   [x] PLY: x y z, nx ny nz, s t and, for the two-colour shapes, red green
//       blue alpha as bytes (each float times 255, rounded, clamped to
//       0-255, typed uint8) or, on request, as the records' floats; faces as
//       lists of three int indices
//   [x] STL: the records' face normal and three corners per triangle, less
//       the triangles whose corners the weld would join (zero-area facets at
//       a sphere's poles and a cone's tip); no texture coordinates or
//       colours, which the format cannot hold
//   [x] 3MF: always welded (one indexed, closed mesh), in the unit given
//       (millimetres by default), with the shape's colour as display colour
//   [x] glTF: see write_mesh below; triangles without a unit normal are left
//       out, as glTF admits only unit normals
//   [x] welded output: a generator's corners joined by their places on its
//       grid, a built shape's by positions within a tolerance; indexed, with
//       creased normals (vertices split at edges sharper than an angle)
//   [x] caps closing a cylinder or cone; the shape's placement applied
//   [x] a generator's records streamed to the file, never held in memory
//   [x] a path is written through an unnamed file in its folder (or, where
//       the file system has none, a hidden temporary beside it) that takes
//       the name only when complete: a failed write leaves the old file as
//       it was and nothing beside it; a replaced file keeps its mode, and a
//       symbolic link given as the path stays
//   [ ] no ASCII STL; the ambient and specular colours reach OBJ files only
#ifndef SHAPESDEMO_MESH_H
#define SHAPESDEMO_MESH_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "shape3d.h"
#include "shape3dk.h"

namespace kogl {

enum class mesh_format { obj, ply_ascii, ply_binary, stl, gltf, glb, threemf };

// How a PLY file holds the two-colour shapes' vertex colours.
enum class mesh_colours {
    bytes,   // uchar red green blue alpha: round(255 * c) clamped to 0-255
    floats,  // float red green blue alpha: the records' values exactly
};

// The normals of a welded OBJ, PLY or glTF file.
enum class mesh_normals {
    // Each corner's: the area-weighted mean of the triangles at its position
    // whose normals lie within crease_angle of its own triangle's; corners
    // of one vertex with different normals become vertices of their own (a
    // cube's 24 vertices and flat faces, a capped cylinder's rims split
    // between side and cap, a sphere smooth).
    creased,
    smooth,  // the area-weighted mean of the triangles' normals at each vertex
    none,    // no normals (glTF viewers then shade each triangle flat)
};

// Which way is up in the file. The shapes are built Y-up, as OpenGL and glTF
// take it; 3D printing and most CAD take Z as up.
enum class mesh_up {
    y,  // as built
    z,  // turned by +90 degrees about x: (x, y, z) becomes (x, -z, y), exactly
};

// The length a unit of the shape's coordinates stands for, in a 3MF file
// (the other formats hold no unit).
enum class mesh_units { millimetre, centimetre, metre, inch };

// How the records become a file. The defaults write the records as they are.
struct mesh_options {
    mesh_colours colours = mesh_colours::bytes;
    // Welding: corners whose positions lie within weld_tolerance times the
    // shape's size (the largest extent of its bounding box) become one vertex
    // (for the two-colour shapes: one vertex per position and colour), every
    // zero is written as +0, triangles with two corners on one vertex are
    // left out and the faces index the vertices. With creased normals the
    // vertices split along the UV seams too and the file holds each one's
    // texture coordinate; with smooth or no normals it holds none. A welded
    // OBJ file holds one v (with its colour), vt and vn per vertex, as meshio
    // reads it.
    // Welding holds the welded vertices and the triangles in memory. 3MF
    // files are always welded.
    // A generator's records (mesh_generator) are welded by their places on
    // its grid instead: its seam, poles, tip, rims and the box's edges are
    // one vertex each, exactly at any size, with no tolerance;
    // the tolerance then serves the unwelded STL and glTF files alone (see
    // STL and write_mesh) unless weld_by_position asks for it.
    bool weld = false;
    double weld_tolerance = 5e-7;
    // A generator's records welded by their positions and weld_tolerance,
    // as a built shape's are.
    bool weld_by_position = false;
    mesh_normals normals = mesh_normals::creased;
    // Degrees, 0 to 180. 60, as three.js's toCreasedNormals takes by default:
    // Blender's 30 would facet the default spheres and cylinders, whose
    // neighbouring faces turn by 30 to 36 degrees.
    double crease_angle = 60;
    // A cylinder or cone (kogl::cylinder, cylinderK) gets a disk at each end
    // whose radius is not 0, built by the disk generator at the cylinder's
    // angles and facing out, so that the welded solid is closed. Other shapes
    // are written without caps.
    bool caps = false;
    // The shape's position and angle applied as Draw applies them: turned
    // about x, then y, then z (degrees), then moved by the position.
    bool placed = false;
    // Applied after the placement: with z, the shape's y is the file's z.
    mesh_up up = mesh_up::y;
    mesh_units units = mesh_units::millimetre;
    // An OBJ file names this material file (mtllib, a name relative to the
    // OBJ file's folder) and uses its material; empty: none. See
    // write_mesh_material.
    std::string material_file;
};

// What a write put in the file.
struct mesh_stats {
    std::int64_t vertices = 0;   // vertices written (the records, or the welded vertices)
    std::int64_t triangles = 0;  // triangles written
    std::int64_t dropped = 0;    // triangles left out: collapsed by the weld, or
                                 // without a unit normal in a glTF file
    // A weld by position: the distance that joined corners (the tolerance
    // times the shape's size) and the shortest edge of a triangle it kept,
    // from the records. An edge no longer than that distance is one whose
    // corners the weld should have joined and did not: it joined them to
    // distinct vertices near them instead, and the mesh may be open there.
    // Both 0 for a weld by the grid and an unwelded file.
    double weld_distance = 0;
    double shortest_edge = 0;
};

// A shape described by its generator and parameters, which the writers below
// make record by record straight into the file instead of building it: the
// file is the one the built shape gives, byte for byte (the two-colour
// shapes draw rand() in the same order), and memory does not grow with the
// shape unless it is welded. The counts are corrected as the generators
// correct them.
struct mesh_generator {
    enum shape_kind { box, sphere, cylinder, disk };
    shape_kind kind = sphere;
    bool two_colour = false;  // cubeK, sphereK, cylinderK (not the disk)
    // box: width, height, depth; sphere: radius; cylinder: height, base
    // radius, top radius; disk: inner radius, outer radius.
    float size[3] = {0, 0, 0};
    // box: divisions; sphere: stacks, slices; cylinder: slices, stacks; disk:
    // slices, rings.
    int counts[2] = {0, 0};
    ko3d::color<float> diffuse{1, 0, 0, 1};   // one-colour shapes
    ko3d::color<float> ambient{0.3f, 0.3f, 0.3f, 0.3f};  // the generators' own,
    ko3d::color<float> specular{1, 1, 1, 1};             // as the built shapes have
    ko3d::color<float> colour_a{1, 0, 0, 1};  // two-colour shapes: odd rand()
    ko3d::color<float> colour_b{0, 0, 1, 1};  // even rand()
    int shininess = 40;
    ko3d::vector3d<float> position;  // used with mesh_options::placed
    ko3d::angle3d<float> angle;

    // The records the generator makes, and with `caps` those of the caps
    // that mesh_options::caps adds to a cylinder.
    std::int64_t records(bool caps = false) const;
};

// Every failure of the writers, with the reason as a kind and as one line.
class mesh_error : public std::runtime_error {
public:
    enum kind {
        bad_records,    // a non-finite value, or more records than a file can index
        cannot_create,  // the file cannot be created or put in place
        write_failed,   // a write failed (disk full, I/O error, file size limit)
    };
    mesh_error(kind k, const std::string &what) : std::runtime_error(what), kind_(k) {}
    kind reason() const { return kind_; }

private:
    kind kind_;
};

// The most records a mesh file takes: PLY indices are 32-bit signed.
constexpr std::int64_t mesh_max_records = 2147483647;

// "obj", "ply" (binary), "ply-binary", "ply-ascii", "stl", "gltf", "glb",
// "3mf"; false for any other.
bool mesh_format_from_name(const std::string &name, mesh_format &format);
// From the extension of a path, in any letter case: .obj, .ply (binary), .stl,
// .gltf, .glb, .3mf.
bool mesh_format_from_path(const std::string &path, mesh_format &format);
const char *mesh_format_name(mesh_format format);

// glTF files hold: POSITION (with min and max), NORMAL (unit length),
// TEXCOORD_0 (v turned to glTF's top-left origin: 1 - v), COLOR_0 for the
// two-colour shapes (clamped to 0-1), indices when welded, one vertex buffer
// with the attributes interleaved. The program's colours are display (sRGB)
// values and glTF's are linear, so COLOR_0's and the base colour factor's
// red, green and blue go through the sRGB transfer function's inverse
// (alpha as it is). The material: the diffuse colour as the
// base colour factor (white for the two-colour shapes, whose COLOR_0 is
// their diffuse colour), metallic 0, roughness = (2 / (shininess + 2))^(1/4)
// (the exponent's Beckmann slope, whose square root is the roughness), one
// sided. The ambient and specular colours have no place in glTF's model.
//
// Writes the shape to `path` through a temporary file in the same folder.
// Throws mesh_error; on any failure nothing new stands under `path`. A file
// that may be written in a folder that may not is rewritten in place, and
// left empty if the write fails. A value of mesh_format, mesh_colours,
// mesh_normals, mesh_up or mesh_units outside its enumerators, or a weld tolerance outside 0-1,
// throws std::invalid_argument and leaves the old file as it was.
mesh_stats write_mesh(const shape3d &shape, mesh_format format, const std::string &path,
                      const mesh_options &options = {});
mesh_stats write_mesh(const shape3dK &shape, mesh_format format, const std::string &path,
                      const mesh_options &options = {});
mesh_stats write_mesh(const mesh_generator &shape, mesh_format format, const std::string &path,
                      const mesh_options &options = {});

// For a signal handler that then ends the process: removes the named
// temporary of the path write under way (an unnamed one goes with the
// process), or empties a file being rewritten in place. Async-signal-safe.
void abandon_mesh_write() noexcept;

// What a path write tells its caller besides writing. `notice` gets one line
// (no program name, no newline) when the write does something the user
// should hear of: the file is rewritten in place, it waits for another
// writer, it removed a temporary an ended process left. `before_commit` runs
// once the new bytes are whole and before they take the target's name or
// are copied into it: what it throws abandons the write, leaving the old
// file. Both may be empty.
struct mesh_file_events {
    std::function<void(const std::string &)> notice;
    std::function<void()> before_commit;
};

// Calls `write` with a file open for writing and puts what it wrote under
// `path`, as write_mesh does:
//   - a new or replaced file: a temporary in the target's folder (unnamed
//     where the file system allows) renamed over the target once whole;
//   - a file the user may write where the rename is refused (a folder that
//     may not be written, a sticky folder, another file system): the bytes
//     go to a temporary (beside it, or in TMPDIR) and are then copied into
//     the file under an exclusive lock (flock); a second such writer waits
//     for the first; only an ending during the copy leaves it empty;
//   - a character device, a FIFO or an open descriptor (/dev/null,
//     /dev/stdout, /dev/fd/N, a pipe): written straight through.
// Throws mesh_error; what `write` or `before_commit` throws goes on, and the
// old file stands.
void write_mesh_file(const std::string &path, const std::function<void(std::FILE *)> &write,
                     const mesh_file_events &events = {});

// Writes the shape to an open file, flushed at the end; the caller closes it.
// The file goes to the stream in blocks of 1 MiB, on the caller's thread.
// Throws mesh_error when a value cannot be written (a value that is not
// finite is found as it is written: the file then holds a part) or a write
// fails, and std::invalid_argument, before writing anything, for a request
// refused as above.
mesh_stats write_mesh(const shape3d &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options = {});
mesh_stats write_mesh(const shape3dK &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options = {});
mesh_stats write_mesh(const mesh_generator &shape, mesh_format format, std::FILE *file,
                      const mesh_options &options = {});

// The shape's material as a Wavefront material file (.mtl) of one material,
// `shape`: Kd the diffuse colour (white for the two-colour shapes, whose
// vertices carry theirs), Ka the ambient, Ks the specular, Ns the shininess,
// d the diffuse alpha, illum 2; colours clamped to 0-1. Written to `path` as
// write_mesh writes a file; an OBJ file uses it through
// mesh_options::material_file.
void write_mesh_material(const shape3d &shape, const std::string &path);
void write_mesh_material(const shape3dK &shape, const std::string &path);
void write_mesh_material(const mesh_generator &shape, const std::string &path);
// Where an OBJ file's material file goes: the path with .mtl for its
// extension (.mtl added when that is the path itself).
std::string mesh_material_path(const std::string &path);

}  // namespace kogl

#endif  // SHAPESDEMO_MESH_H
