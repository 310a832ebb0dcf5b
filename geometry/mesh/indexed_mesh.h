// One plain indexed mesh: what a welded file is written from.
#ifndef SHAPESDEMO_MESH_INDEXED_MESH_H
#define SHAPESDEMO_MESH_INDEXED_MESH_H

#include <cstdint>
#include <vector>

#include "record.h"
#include "source.h"

namespace kogl::mesh_parts {

// The vertices (position, colour, texture coordinate), the kept triangles'
// vertex numbers and their own normals. Vertices of one position but
// different colours or texture coordinates share the position's number in
// `place`. Vertices are numbered in the order the kept triangles first use
// them.
struct indexed_mesh {
    std::vector<vec> positions;
    std::vector<colour> colours;       // the two-colour shapes, when colours count
    std::vector<std::uint32_t> place;  // per vertex: its position's number
    std::vector<std::uint32_t> index;  // three per kept triangle
    std::vector<vec> face_normals;     // one per kept triangle (the records', +0 for -0)
    std::vector<tex> maps;             // per vertex, when asked for (creased normals)
    std::int64_t dropped = 0;          // triangles left out
    // A weld by position: the distance that joined corners, and the
    // shortest edge of a kept triangle as its records give it (0 for a weld
    // by the grid). An edge no longer than the distance is one the weld
    // should have joined: it joined distinct vertices near it instead.
    double weld_distance = 0, shortest_edge = 0;

    std::size_t triangles() const { return face_normals.size(); }
    // The area-weighted mean of the kept triangles' normals at each position,
    // the same for every vertex of that position.
    std::vector<vec> smooth_normals() const;
};

// A welded mesh with creased normals (creases.cpp): its vertices split where
// a corner's normal differs from the vertex's others: one normal (and, when
// the mesh holds them, one texture coordinate: the vertices were split along
// the UV seams when welded) a vertex.
struct creased_mesh {
    indexed_mesh mesh;
    std::vector<vec> normals;
    std::vector<tex> maps;  // empty when the mesh held none
};
// Each corner's normal: the area-weighted mean of the triangles at its
// position whose normals lie within `degrees` of its own triangle's. Takes
// the welded mesh's arrays over (it is left empty), so that the two are not
// held whole at once.
creased_mesh crease(indexed_mesh &&m, double degrees);

struct index_request {
    double tolerance = 0;       // times the shape's size: positions this near are one
    bool by_position = false;   // a generator's records welded by position too
    bool by_colour = false;     // a vertex per position and colour (PLY, glTF)
    bool unit_normals = false;  // triangles without a unit normal left out (glTF)
    bool keep_maps = false;     // a vertex per position and texture coordinate
};

// Welds the source: a generator's corners on one place of its grid
// (topology.h) become one vertex, in one pass; any other records' corners
// whose positions lie within the tolerance, in two passes (the shape's size,
// then the weld). Every zero is +0, triangles with two corners on one vertex
// are left out.
template <typename Record>
indexed_mesh index(const source<Record> &s, const index_request &request);

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_INDEXED_MESH_H
