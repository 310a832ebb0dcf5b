// The records of a shape on their way to a file. A triangle flows:
//
//   generator or built shape -> chunk of records (placed, checked) -> writer
//   (-> index, for a welded file) -> byte sink -> file
//
// A source hands its triangles on in chunks of whole triangles, in the
// shape's order and winding: a built shape's records where they stand, a
// generator's made into one small buffer that stays in the processor's cache,
// then the caps of a cylinder. Every chunk is placed (when asked) and checked
// before it is handed on: a value that is not finite, or more or fewer
// records than counted, ends the pass with a mesh_error, after the triangles
// before it have been handed on.
#ifndef SHAPESDEMO_MESH_SOURCE_H
#define SHAPESDEMO_MESH_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "record.h"

namespace kogl::mesh_parts {

// The caps of a cylinder: a one-ring disk at the cylinder's angles on each
// end ring whose radius is not 0, the bottom facing -y, the top +y (for a
// positive height), on the very radius and height of the cylinder's end ring.
struct cylinder_caps {
    float height = 0, base = 0, top = 0;
    int slices = 0, stacks = 0;

    float top_radius() const;
    float top_height() const;
    bool any() const { return slices > 0 && stacks > 0; }
    std::int64_t records() const;
};
cylinder_caps caps_of(const mesh_generator &g);

// The placement of Draw: turned about x, then y, then z, then moved; in
// double, each value rounded to float once.
struct placement {
    double m[3][3];
    double t[3];

    placement(const vec &position, const ko3d::angle3d<float> &angle);
    vec apply(const vec &v, bool move) const;
};

// A triangle as the passes that count what a file keeps see it: its corners
// and whether its normal is a unit one (the normal's other bits unknown).
struct outline {
    vec corner[3];
    std::uint32_t unit_normal;  // 1 or 0; a word, so that no byte of the struct is padding
};

template <typename Record>
struct source {
    const kogl::record_array<Record> *built = nullptr;  // a built shape's records, or
    const mesh_generator *generator = nullptr;          // the generator that makes them
    bool caps = false;                                  // a cylinder's caps after them
    cylinder_caps cap;
    const colour *colour_a = nullptr, *colour_b = nullptr;  // a two-colour shape's, for its caps
    const placement *placed = nullptr;
    std::int64_t records = 0;  // counted, caps included

    // use(first, triangles) for every chunk: `triangles` whole triangles of
    // three records from `first`. With `colours` false the pass needs the
    // positions alone: a two-colour generator (and caps) then draws no
    // rand(), so that the one pass with colours draws the sequence the built
    // shape drew, and its records' colours are unset.
    using chunk_use = std::function<void(const Record *first, std::size_t triangles)>;
    void for_each_chunk(const chunk_use &use, bool colours) const;

    // use(first, triangles) for every chunk of the same triangles as
    // outlines, checked as for_each_chunk checks them (the same mesh_error
    // at the same record), with no colours drawn. A generator's outlines
    // come without their normals being formed where the cross product
    // alone shows a unit normal: the first pass of a file that counts before
    // it writes then takes two thirds of its time from records (71 against
    // 110 ms for the 2048 x 2048 sphere's glTF count, on one core).
    using outline_use = std::function<void(const outline *first, std::size_t triangles)>;
    void for_each_outline(const outline_use &use) const;
};

extern template struct source<plain_record>;
extern template struct source<colour_record>;

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_SOURCE_H
