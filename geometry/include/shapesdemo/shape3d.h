// kogl::shape3d: a triangle list with one material for the whole shape, drawn
// in immediate mode, and its generators: cube, sphere, cylinder, disk.
//
//   [x] CreateFace: flat face normal from the winding, three records per triangle
//   [x] Draw / DrawWire: GL_TRIANGLES / GL_LINES, front material set before glBegin
//   [x] every generator builds its triangles once, in its constructor, and
//       allocates its record array once (the exact count is reserved first)
//   [x] the record-count functions, cube_records .. disk_records, which give
//       that count without building the shape
//   [x] read-only access: GetBodies (the records), the material and each
//       generator's parameters
//   [ ] no display lists, vertex arrays or buffers; Optimize does nothing
//   [ ] Animate does nothing for this family
//
// Triangles wind counter-clockwise seen from the side they face. Materials of
// every generator: ambient (0.3, 0.3, 0.3, 0.3), the colour argument as
// diffuse, specular (1, 1, 1, 1) and the shininess argument.
#ifndef SHAPESDEMO_SHAPE3D_H
#define SHAPESDEMO_SHAPE3D_H

#include <cstdint>
#include <vector>

#include "ko3d.h"
#include "records.h"

namespace kogl {

// The number of records each generator makes for the given counts, with the
// constructor's corrections applied (box: divisions < 1 counts as 1; sphere,
// cylinder, disk: either count 0 makes both 2, a negative count makes 0
// records). The two-colour twins make the same numbers. A number too large
// for std::int64_t comes back as INT64_MAX, more than any shape can hold.
std::int64_t cube_records(int divisions);               // 36 * divisions^2
std::int64_t sphere_records(int stacks, int slices);    // 6 * stacks * slices
std::int64_t cylinder_records(int slices, int stacks);  // 6 * slices * stacks
// The disk leaves out the triangles that would lie on an end ring of radius
// 0, so its exact number needs the radii; without them the count is that of
// a disk whose two radii are not 0, the most a disk of these counts makes.
std::int64_t disk_records(float innerRadius, float outerRadius, int slices, int rings);
std::int64_t disk_records(int slices, int rings);  // 6 * slices * rings

class shape3d : public ko3d::shape {
public:
    shape3d() = default;
    shape3d(const shape3d &) = default;
    // Takes the records over without copying them; the source keeps its
    // material and parameters and is left with no records.
    shape3d(shape3d &&) noexcept = default;

    // Appends one triangle as three records (p1, m1), (p2, m2), (p3, m3), all
    // with the unit normal along (p2 - p1) x (p3 - p1), or (0,0,0) if that is 0.
    void CreateFace(const ko3d::vector3d<float> &p1, const ko3d::vector3d<float> &p2,
                    const ko3d::vector3d<float> &p3, const ko3d::mapping<float> &m1,
                    const ko3d::mapping<float> &m2, const ko3d::mapping<float> &m3);

    void Draw() override;
    void DrawWire() override;  // records 0-1, 2-3, ... as segments
    void Animate(float t) override;
    ko3d::shape *Clone() override;
    void Optimize() override;
    ~shape3d() override;

    // Read-only access, for callers that upload a shape to their own buffers
    // or save it: the records in order, three per triangle, each with its
    // public vertex, normal and map; and the material.
    const record_array<ko3d::body<float>> &GetBodies() const { return bodies; }
    int GetShininess() const { return shininess; }
    const ko3d::color<float> &GetAmbient() const { return ambient; }
    const ko3d::color<float> &GetDiffuse() const { return diffuse; }
    const ko3d::color<float> &GetSpecular() const { return specular; }

protected:
    // Assignment belongs to the concrete generators, each of its own kind, so
    // that a shape3d reference cannot give a box the records of a sphere.
    shape3d &operator=(const shape3d &) = default;
    shape3d &operator=(shape3d &&) noexcept = default;

    record_array<ko3d::body<float>> bodies;
    int shininess = 40;
    ko3d::color<float> ambient;
    ko3d::color<float> diffuse;
    ko3d::color<float> specular;

private:
    void draw_as(unsigned int mode) const;
};

// An axis-aligned box centred on the origin, width along x, height along y,
// depth along z (full extents; size = the largest). Each face is a grid of
// divisions x divisions cells, two triangles each, normals pointing outwards
// for positive extents; every face's texture runs over the unit square.
// divisions < 1 becomes 1. Records: 36 * divisions^2.
//
//        +y            cell (i, j) of every face, i outer, j inner; the twelve
//     +------+         triangles of a cell are +z, -z, +x, -x, +y, -y (two
//    /  +z  /|         each), so cell (i, j) starts at record 36 * (i*n + j).
//   +------+ | +x      On +-z and +-y the outer index walks along x, on +-x
//   |      | +         along z; the inner one along y, or along z on +-y.
//   |      |/
//   +------+
class cube : public shape3d {
public:
    cube(float width, float height, float depth, ko3d::color<float> diffuse, int shininess,
         int divisions);
    cube(const cube &) = default;
    cube(cube &&) noexcept = default;  // the source is left with no records
    cube &operator=(const cube &) = default;
    cube &operator=(cube &&) noexcept = default;
    ko3d::shape *Clone() override;
    ~cube() override;

    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    float GetDepth() const { return depth; }
    int GetDivisions() const { return divisions; }  // 1 or more

protected:
    float width;
    float height;
    float depth;
    int divisions;
};

// A latitude-longitude sphere of the given radius (size) centred on the
// origin, normals outwards. stacks bands from the +y pole (theta = 0, v = 1)
// to the -y pole (v = 0), each cut into slices cells around y, phi = 0 on +z
// turning towards +x (u = 0 .. texRepeat = 1). Either count 0 makes both 2;
// a negative count builds nothing. Records: 6 * stacks * slices.
//
//        +y pole            cell (i, j), seen from outside:
//       /  |  \              P(i,j) ------ P(i,j+1)
//    --+---+---+-- ring i       |  \    1st   |   1st: P(i,j) P(i+1,j+1) P(i,j+1)
//    --+---+---+-- ring i+1     |    \        |   2nd: P(i,j) P(i+1,j)   P(i+1,j+1)
//       \  |  /                | 2nd  \      |
//        -y pole              P(i+1,j) ---- P(i+1,j+1)
// The first band's first triangles touch the +y pole twice and get a zero normal.
class sphere : public shape3d {
public:
    sphere(float radius, int stacks, int slices, ko3d::color<float> diffuse, int shininess);
    sphere(const sphere &) = default;
    sphere(sphere &&) noexcept = default;  // the source is left with no records
    sphere &operator=(const sphere &) = default;
    sphere &operator=(sphere &&) noexcept = default;
    ko3d::shape *Clone() override;
    ~sphere() override;

    int GetStacks() const { return stacks; }
    int GetSlices() const { return slices; }

protected:
    int stacks;
    int slices;
    float texRepeat;
};

// The open side of a cylinder, cone or truncated cone standing on the x-z
// plane: from y = 0 (radius baseRadius) to y = height (topRadius; size holds
// the height), radius changing linearly, no caps; normals point away from the
// axis for a positive height. slices segments around y, phi = 0 on +x turning
// towards +z (u falls from 1 by texRepeat = 2), stacks bands upwards (v 0..1).
// Either count 0 makes both 2; a negative count builds nothing.
// Records: 6 * slices * stacks, segment by segment, band by band upwards.
//
//    y = height  Q(i+1,j+1) ---- Q(i,j+1)  1st: Q(i,j) Q(i+1,j+1) Q(i+1,j)
//        ^       |   \      2nd  |         2nd: Q(i,j) Q(i,j+1)   Q(i+1,j+1)
//        |       |  1st    \     |
//    y = 0       Q(i+1,j) ------ Q(i,j)    seen from outside, phi grows to
//                                          the left (from +x towards +z)
class cylinder : public shape3d {
public:
    cylinder(float height, float baseRadius, float topRadius, int slices, int stacks,
             ko3d::color<float> diffuse, int shininess);
    cylinder(const cylinder &) = default;
    cylinder(cylinder &&) noexcept = default;  // the source is left with no records
    cylinder &operator=(const cylinder &) = default;
    cylinder &operator=(cylinder &&) noexcept = default;
    ko3d::shape *Clone() override;
    ~cylinder() override;

    float GetBaseRadius() const { return baseRadius; }
    float GetTopRadius() const { return topRadius; }
    int GetSlices() const { return slices; }
    int GetStacks() const { return stacks; }

protected:
    float baseRadius;
    float topRadius;
    int slices;
    int stacks;
    float texRepeat;
};

// A flat ring in the x-z plane at y = 0, centred on the origin, between
// innerRadius and outerRadius (size holds outerRadius). It faces +y when
// innerRadius < outerRadius (counter-clockwise seen from +y) and is the same
// ring facing -y when innerRadius > outerRadius. Radii are meant to be 0 or
// more; a negative one puts its ring half a turn round the axis.
// slices sectors at the cylinder's angles (phi = k * 2pi/slices, phi = 0 on +x
// turning towards +z), so a disk at a cylinder's height meets its rings; rings
// bands from the inner to the outer radius, ring l at radius
// inner + (outer - inner) * l / rings (both ends exact).
// Texture flat on the unit square: u = 0.5 + x / 2R runs along +x, v = 0.5 -
// z / 2R runs along -z (an image reads the right way up seen from +y with -z
// up), R = the larger of |innerRadius| and |outerRadius|, so the rim touches
// the square's edges and the centre maps to (0.5, 0.5).
// Either count 0 makes both 2; a negative count builds nothing. A triangle
// with two corners on a ring of radius 0 is left out, so with innerRadius 0
// the innermost band is one triangle per slice (likewise outerRadius 0).
// Records: 3 * slices * (2 * rings - [innerRadius == 0] - [outerRadius == 0]).
//
//    seen from +y:  -z (v = 1)        cell (k, l) near phi = 0 (l grows along +x,
//                    .-""""-.          k towards +z):
//                  /   .--.   \          D(k,l) ------- D(k,l+1)
//     (u = 0)     |   |    |   | +x       |  \    1st     |  1st: D(k,l) D(k+1,l+1) D(k,l+1)
//                  \   '--'   / (u = 1)   | 2nd  \       |  2nd: D(k,l) D(k+1,l)   D(k+1,l+1)
//                    '-....-'            D(k+1,l) ----- D(k+1,l+1)
//                   +z (v = 0)           (l = 0 is the inner ring)
class disk : public shape3d {
public:
    disk(float innerRadius, float outerRadius, int slices, int rings, ko3d::color<float> diffuse,
         int shininess);
    disk(const disk &) = default;
    disk(disk &&) noexcept = default;  // the source is left with no records
    disk &operator=(const disk &) = default;
    disk &operator=(disk &&) noexcept = default;
    ko3d::shape *Clone() override;
    ~disk() override;

    float GetInnerRadius() const { return innerRadius; }
    float GetOuterRadius() const { return outerRadius; }
    int GetSlices() const { return slices; }
    int GetRings() const { return rings; }

protected:
    float innerRadius;
    float outerRadius;
    int slices;
    int rings;
};

}  // namespace kogl

#endif  // SHAPESDEMO_SHAPE3D_H
