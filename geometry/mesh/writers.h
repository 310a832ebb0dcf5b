// One writer per format, each writing the records of a source as they come
// (one vertex per record) or an indexed mesh (a welded file).
#ifndef SHAPESDEMO_MESH_WRITERS_H
#define SHAPESDEMO_MESH_WRITERS_H

#include "byte_sink.h"
#include "indexed_mesh.h"
#include "source.h"

namespace kogl::mesh_parts {

template <typename Record>
void write_obj(const source<Record> &s, byte_sink &out);
void write_obj(const indexed_mesh &m, byte_sink &out);

template <typename Record>
void write_ply(const source<Record> &s, bool binary, mesh_colours as, byte_sink &out);
void write_ply(const indexed_mesh &m, bool binary, mesh_colours as, bool normals, byte_sink &out);

template <typename Record>
void write_stl(const source<Record> &s, byte_sink &out);
void write_stl(const indexed_mesh &m, byte_sink &out);

// The shape's material as glTF's metallic-roughness one.
struct gltf_material {
    colour base{1, 1, 1, 1};
    int shininess = 0;
};
template <typename Record>
mesh_stats write_gltf(const source<Record> &s, bool glb, const gltf_material &mat,
                      double tolerance, byte_sink &out);
mesh_stats write_gltf(const indexed_mesh &m, bool glb, bool normals, const gltf_material &mat,
                      byte_sink &out);

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_WRITERS_H
