// One plain indexed mesh: what a welded file is written from.
#ifndef SHAPESDEMO_MESH_INDEXED_MESH_H
#define SHAPESDEMO_MESH_INDEXED_MESH_H

#include <cstdint>
#include <vector>

#include "record.h"
#include "source.h"

namespace kogl::mesh_parts {

// The vertices (position, colour), the kept triangles' vertex numbers and
// their own normals and texture coordinates. Vertices of one position but
// different colours share the position's number in `place`. Vertices are
// numbered in the order the kept triangles first use them.
struct indexed_mesh {
    std::vector<vec> positions;
    std::vector<colour> colours;       // the two-colour shapes, when colours count
    std::vector<std::uint32_t> place;  // per vertex: its position's number
    std::vector<std::uint32_t> index;  // three per kept triangle
    std::vector<vec> face_normals;     // one per kept triangle (the records', +0 for -0)
    std::vector<tex> maps;             // three per kept triangle, when asked for (OBJ)
    std::int64_t dropped = 0;          // triangles left out

    std::size_t triangles() const { return face_normals.size(); }
    // The area-weighted mean of the kept triangles' normals at each position,
    // the same for every vertex of that position.
    std::vector<vec> smooth_normals() const;
};

// A welded mesh with creased normals (creases.cpp): its vertices split where
// a corner's normal, or its texture coordinate when the mesh holds them,
// differs from the vertex's others: one normal (and one texture coordinate)
// a vertex.
struct creased_mesh {
    indexed_mesh mesh;
    std::vector<vec> normals;
    std::vector<tex> maps;  // empty when the mesh held no corner's
};
// Each corner's normal: the area-weighted mean of the triangles at its
// position whose normals lie within `degrees` of its own triangle's.
creased_mesh crease(const indexed_mesh &m, double degrees);

struct index_request {
    double tolerance = 0;       // times the shape's size: positions this near are one
    bool by_colour = false;     // a vertex per position and colour (PLY, glTF)
    bool unit_normals = false;  // triangles without a unit normal left out (glTF)
    bool keep_maps = false;     // each kept corner's texture coordinate (OBJ)
};

// Welds the source: corners whose positions lie within the tolerance become
// one vertex, every zero is +0, triangles with two corners on one vertex are
// left out. Two passes over the source: its size, then the weld.
template <typename Record>
indexed_mesh index(const source<Record> &s, const index_request &request);

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_INDEXED_MESH_H
