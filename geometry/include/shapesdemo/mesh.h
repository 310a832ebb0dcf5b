// Mesh files from a shape's records: Wavefront OBJ, PLY (ASCII or binary
// little-endian) and binary STL.
//
//   [x] one vertex per record, records 3k, 3k+1, 3k+2 make triangle k, in the
//       shape's order and winding (counter-clockwise seen from the side the
//       triangle faces), so a file holds exactly the records of the shape
//   [x] every float reads back bit for bit: binary formats store the 32-bit
//       values, text formats the shortest decimal that reads back the same
//   [x] OBJ: v, vt and vn per record, then f a/a/a b/b/b c/c/c per triangle
//   [x] PLY: x y z, nx ny nz, s t and, for the two-colour shapes, red green
//       blue alpha as floats (a colour above 1 stays above 1); faces as
//       lists of three int indices
//   [x] STL: the records' face normal and three corners per triangle; no
//       texture coordinates or colours, which the format cannot hold
//   [x] a path is written through an unnamed file in its folder (or, where
//       the file system has none, a hidden temporary beside it) that takes
//       the name only when complete: a failed write leaves the old file as
//       it was and nothing beside it; a replaced file keeps its mode, and a
//       symbolic link given as the path stays
//   [ ] no vertex sharing, no materials, no ASCII STL
#ifndef SHAPESDEMO_MESH_H
#define SHAPESDEMO_MESH_H

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "shape3d.h"
#include "shape3dk.h"

namespace kogl {

enum class mesh_format { obj, ply_ascii, ply_binary, stl };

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

// "obj", "ply" (binary), "ply-binary", "ply-ascii", "stl"; false for any other.
bool mesh_format_from_name(const std::string &name, mesh_format &format);
// From the extension of a path, in any letter case: .obj, .ply (binary), .stl.
bool mesh_format_from_path(const std::string &path, mesh_format &format);
const char *mesh_format_name(mesh_format format);

// Writes the shape to `path` through a temporary file in the same folder.
// Throws mesh_error; on any failure nothing new stands under `path`. A file
// that may be written in a folder that may not is rewritten in place, and
// left empty if the write fails. An invalid format value throws
// std::invalid_argument and leaves the old file as it was.
void write_mesh(const shape3d &shape, mesh_format format, const std::string &path);
void write_mesh(const shape3dK &shape, mesh_format format, const std::string &path);

// For a signal handler that then ends the process: removes the named
// temporary of the path write under way (an unnamed one goes with the
// process), or empties a file being rewritten in place. Async-signal-safe.
void abandon_mesh_write() noexcept;

// Writes the shape to an open file, flushed at the end; the caller closes it.
// Throws mesh_error when a value cannot be written or a write fails, and
// std::invalid_argument, before writing anything, for an invalid format.
void write_mesh(const shape3d &shape, mesh_format format, std::FILE *file);
void write_mesh(const shape3dK &shape, mesh_format format, std::FILE *file);

}  // namespace kogl

#endif  // SHAPESDEMO_MESH_H
