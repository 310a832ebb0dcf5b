// One writer per format, each writing the records of a source as they come
// (one vertex per record) or an indexed mesh (a welded file).
#ifndef SHAPESDEMO_MESH_WRITERS_H
#define SHAPESDEMO_MESH_WRITERS_H

#include "byte_sink.h"
#include "indexed_mesh.h"
#include "source.h"

namespace kogl::mesh_parts {

// The shape's material: OBJ's .mtl file, glTF's metallic-roughness one,
// 3MF's display colour.
struct shape_material {
    colour base{1, 1, 1, 1};  // the diffuse colour (white for the two-colour shapes)
    colour ambient{0.3f, 0.3f, 0.3f, 0.3f};
    colour specular{1, 1, 1, 1};
    int shininess = 0;
};

// An OBJ file names its material file with `mtllib` (none when empty).
template <typename Record>
void write_obj(const source<Record> &s, const std::string &mtllib, byte_sink &out);
// A welded file's normals and texture coordinates: one a vertex, or none
// (null).
void write_obj(const indexed_mesh &m, const std::string &mtllib, const std::vector<vec> *normals,
               const std::vector<tex> *maps, byte_sink &out);
void write_mtl(const shape_material &mat, byte_sink &out);

template <typename Record>
void write_ply(const source<Record> &s, bool binary, mesh_colours as, byte_sink &out);
void write_ply(const indexed_mesh &m, bool binary, mesh_colours as, const std::vector<vec> *normals,
               const std::vector<tex> *maps, byte_sink &out);

// Unwelded, leaves out the triangles whose corners lie within the weld
// tolerance of each other, and returns how many it wrote.
template <typename Record>
std::int64_t write_stl(const source<Record> &s, double tolerance, byte_sink &out);
void write_stl(const indexed_mesh &m, byte_sink &out);

template <typename Record>
mesh_stats write_gltf(const source<Record> &s, bool glb, const shape_material &mat,
                      double tolerance, byte_sink &out);
mesh_stats write_gltf(const indexed_mesh &m, bool glb, const std::vector<vec> *normals,
                      const std::vector<tex> *maps, const shape_material &mat,
                      byte_sink &out);

// 3MF: one object of the mesh's positions, in the unit given.
mesh_stats write_3mf(const indexed_mesh &m, mesh_units units, const shape_material &mat,
                     byte_sink &out);

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_WRITERS_H
