// Which corners of a generator's records are one vertex, from their places
// on the generator's grid: a welded built-in shape is indexed from this,
// exactly and at any size, with no tolerance and no look-up of positions.
//
// Every generator walks a grid of lines: the sphere's rings (stacks + 1) by
// its slices, the cylinder's rings (stacks + 1) by its slices, the disk's
// rings (rings + 1) by its slices, the box's six faces of n x n cells. A
// corner's place is its grid point, where
//   - the last slice is the first (the seam);
//   - a ring of radius 0, or an end ring whose radius is 0 as given (the
//     sphere's poles, a cone's tip, a full disk's centre), is one point,
//     though its corners may differ by float rounding;
//   - a ring with the very radius and height of the ring before it is that
//     ring (the cells between them have no area);
//   - a cap's rim is the cylinder's end ring, and its centre a point of its
//     own;
//   - a point on an edge or a corner of the box is one point of all the
//     faces that meet there.
// Places are numbered densely from 0. The walk follows the generators'
// triangles one for one, in the order of geometry/generators.h: a change of
// an emitter's order is a change here.
#ifndef SHAPESDEMO_MESH_TOPOLOGY_H
#define SHAPESDEMO_MESH_TOPOLOGY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "source.h"

namespace kogl::mesh_parts {

class grid_places {
public:
    // The places of the corners the source makes from `g` (and its caps,
    // when the source has them).
    template <typename Record>
    explicit grid_places(const source<Record> &s) : grid_places(*s.generator, s.caps, s.cap) {}
    grid_places(const mesh_generator &g, bool caps, const cylinder_caps &cap);

    // How many places there are: every place number is below it.
    std::uint32_t count() const { return count_; }
    // The places of the next `triangles` triangles' corners, three a
    // triangle, in record order; returns how many triangles it wrote (fewer
    // at the end of the walk).
    std::size_t next(std::uint32_t *out, std::size_t triangles);

private:
    // A line of the grid: the place of its corner on slice e is first + step
    // * e (step 0: the line is one point).
    struct line {
        std::uint32_t first, step;
    };
    // A part of the walk: one generator's triangles, or one cap's.
    struct part {
        enum kind_t { box, sphere, cylinder, disk } kind;
        std::vector<line> lines;  // rings (the box: unused)
        int slices = 0;           // the sphere's, cylinder's, disk's slices; the box's n
        int rings = 0;            // the lines less one (the box: n)
        // The disk: whether its first ring (0) and last ring have radius 0,
        // where the generator leaves out the cell's triangle of no area.
        bool first_point = false, last_point = false;
    };

    std::uint32_t box_place(int n, const int (&at)[3]) const;
    bool step(std::uint32_t *out);
    std::uint32_t at(const part &p, int ring, int slice) const {
        const line &l = p.lines[std::size_t(ring)];
        return l.first + l.step * std::uint32_t(slice == p.slices ? 0 : slice);
    }

    std::vector<part> parts_;
    std::uint32_t count_ = 0;
    // Where the walk is: its part, the outer and inner cell indices, the
    // box's face, the triangle of the cell.
    std::size_t part_ = 0;
    int outer_ = 0, inner_ = 0, face_ = 0, half_ = 0;
};

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_TOPOLOGY_H
