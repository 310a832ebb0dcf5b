// Exact records of the generators for the cases worked out by hand: the box's
// first triangle of every face, cell offsets, the collapsed sphere and
// cylinder, the octahedron's pole triangles, the cone's apex and the inverted
// cone's origin. Positions and texture coordinates must match to the bit,
// normals to rounding.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {

using vec = ko3d::vector3d<float>;
using colour = ko3d::color<float>;
// None of the expectations in these tests reads the colour of a shape built with this one, so
// changing it alters no expected number. The material test uses its own blue.
const colour red(1, 0, 0, 1);

// Plain aggregate with no constructor, so a table row can nest it in braces. Integer constants
// such as -5 are accepted there because they convert to float exactly.
struct xyz {
    float x, y, z;
};
// Kept apart from xyz so that a row with its texture coordinates left out or given a third number
// stands out or fails to compile.
struct uv {
    float u, v;
};
// One expected record. Several rows share a shape, and rows need not be sorted or cover the whole
// shape: box(10, 5, 10, 1) lists record 3 after record 32.
struct record_row {
    // Key into shapes(), matched character by character. A name that is not there makes at()
    // throw, which fails the test.
    const char *shape;
    // Position in the shape's flat list: index / 3 is the triangle, index % 3 the corner, and a
    // sphere or cylinder cell takes six records. A sphere walks its slices within a stack, so
    // record 40 of sphere(3, 3, 5) is in cell 6, stack 1, slice 1. A cylinder walks its stacks
    // within a slice, so record 80 of cylinder(7, 3, 1, 7, 3) is in cell 13, slice 4, stack 1. A
    // box cell takes 36 records: six faces of two triangles.
    int index;
    // Nine significant digits are enough to name one float exactly. The tiny values are real
    // results, not noise to tidy up: on the equator of a sphere of radius 4, y is 4 *
    // -4.37113883e-08 = -1.74845553e-07, the cosine of half a float pi. The normal belongs to the
    // triangle, so its three corners repeat it, and a triangle with no area has a zero one.
    xyz vertex, normal;
    // On a cylinder u runs from 1 down to -1 around the side, 1 - 2 * slice / slices, so slice 1
    // of 7 gives 5/7 = 0.714285731, and v rises from 0 at y = 0 to 1 at the top. On a sphere u
    // runs from 0 to 1 and v falls from 1 at the +y pole to 0 at the -y pole.
    uv map;
};

// Maps a label to a maker, so the tables can name shapes by text. Nothing parses the label: the
// numbers in it and the arguments of its lambda must be changed together. Both cones are cylinders
// whose radius is 0 at one end, the top for the cone and the bottom for the inverted one.
const std::map<std::string, std::function<std::unique_ptr<kogl::shape3d>()>> &shapes() {
    // Built on the first call and kept for the rest of the run, which lets the function hand out a
    // reference. The map holds makers rather than shapes, so a caller gets a fresh shape from each
    // call of a maker and owns it.
    static const std::map<std::string, std::function<std::unique_ptr<kogl::shape3d>()>> m = {
        {"box(10, 5, 10, 1)", [] { return std::make_unique<kogl::cube>(10, 5, 10, red, 40, 1); }},
        {"box(10, 5, 10, 2)", [] { return std::make_unique<kogl::cube>(10, 5, 10, red, 40, 2); }},
        {"sphere(4, 0, 12)", [] { return std::make_unique<kogl::sphere>(4, 0, 12, red, 40); }},
        {"sphere(4, 2, 4)", [] { return std::make_unique<kogl::sphere>(4, 2, 4, red, 40); }},
        {"cone(10, 5, 0, 10, 10)",
         [] { return std::make_unique<kogl::cylinder>(10, 5, 0, 10, 10, red, 40); }},
        {"inverted cone(10, 0, 5, 10, 10)",
         [] { return std::make_unique<kogl::cylinder>(10, 0, 5, 10, 10, red, 40); }},
        {"cylinder(10, 5, 5, 0, 7)",
         [] { return std::make_unique<kogl::cylinder>(10, 5, 5, 0, 7, red, 40); }},
        {"sphere(3, 3, 5)", [] { return std::make_unique<kogl::sphere>(3, 3, 5, red, 40); }},
        {"cylinder(7, 3, 1, 7, 3)",
         [] { return std::make_unique<kogl::cylinder>(7, 3, 1, 7, 3, red, 40); }},
    };
    return m;
}

// clang-format off
const record_row rows[] = {
    // The box's first triangle of each face, in list order +z, -z, +x, -x, +y, -y.
    {"box(10, 5, 10, 1)", 0, {-5, -2.5f, 5}, {0, 0, 1}, {0, 0}},
    {"box(10, 5, 10, 1)", 1, {5, -2.5f, 5}, {0, 0, 1}, {1, 0}},
    {"box(10, 5, 10, 1)", 2, {5, 2.5f, 5}, {0, 0, 1}, {1, 1}},
    {"box(10, 5, 10, 1)", 6, {-5, -2.5f, -5}, {0, 0, -1}, {0, 1}},
    {"box(10, 5, 10, 1)", 7, {5, 2.5f, -5}, {0, 0, -1}, {1, 0}},
    {"box(10, 5, 10, 1)", 8, {5, -2.5f, -5}, {0, 0, -1}, {1, 1}},
    {"box(10, 5, 10, 1)", 12, {5, -2.5f, 5}, {1, 0, 0}, {1, 1}},
    {"box(10, 5, 10, 1)", 13, {5, -2.5f, -5}, {1, 0, 0}, {0, 1}},
    {"box(10, 5, 10, 1)", 14, {5, 2.5f, -5}, {1, 0, 0}, {0, 0}},
    {"box(10, 5, 10, 1)", 18, {-5, -2.5f, 5}, {-1, 0, 0}, {1, 0}},
    {"box(10, 5, 10, 1)", 19, {-5, 2.5f, -5}, {-1, 0, 0}, {0, 1}},
    {"box(10, 5, 10, 1)", 20, {-5, -2.5f, -5}, {-1, 0, 0}, {0, 0}},
    {"box(10, 5, 10, 1)", 24, {-5, 2.5f, 5}, {0, 1, 0}, {0, 0}},
    {"box(10, 5, 10, 1)", 25, {5, 2.5f, 5}, {0, 1, 0}, {1, 0}},
    {"box(10, 5, 10, 1)", 26, {5, 2.5f, -5}, {0, 1, 0}, {1, 1}},
    {"box(10, 5, 10, 1)", 30, {-5, -2.5f, 5}, {0, -1, 0}, {0, 1}},
    {"box(10, 5, 10, 1)", 31, {5, -2.5f, -5}, {0, -1, 0}, {1, 0}},
    {"box(10, 5, 10, 1)", 32, {5, -2.5f, 5}, {0, -1, 0}, {1, 1}},
    // Second triangle of +z shares the diagonal; last record of the box.
    {"box(10, 5, 10, 1)", 3, {5, 2.5f, 5}, {0, 0, 1}, {1, 1}},
    {"box(10, 5, 10, 1)", 35, {5, -2.5f, -5}, {0, -1, 0}, {1, 0}},
    // Cell (0, 1) starts at record 36, cell (1, 0) at record 72 (+z face first).
    {"box(10, 5, 10, 2)", 36, {-5, 0, 5}, {0, 0, 1}, {0, 0.5f}},
    {"box(10, 5, 10, 2)", 37, {0, 0, 5}, {0, 0, 1}, {0.5f, 0.5f}},
    {"box(10, 5, 10, 2)", 38, {0, 2.5f, 5}, {0, 0, 1}, {0.5f, 1}},
    {"box(10, 5, 10, 2)", 72, {0, -2.5f, 5}, {0, 0, 1}, {0.5f, 0}},
    {"box(10, 5, 10, 2)", 73, {5, -2.5f, 5}, {0, 0, 1}, {1, 0}},
    {"box(10, 5, 10, 2)", 74, {5, 0, 5}, {0, 0, 1}, {1, 0.5f}},
    // Counts (0, 12) become (2, 2): a rhombus in the y-z plane, pole triangles with zero normal.
    {"sphere(4, 0, 12)", 0, {0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, -0.0f}, {0.0f, 1.0f}},
    {"sphere(4, 0, 12)", 1, {-3.49691106e-07f, -1.74845553e-07f, -4.0f}, {0.0f, 0.0f, -0.0f}, {0.5f, 0.5f}},
    {"sphere(4, 0, 12)", 2, {-0.0f, 4.0f, -0.0f}, {0.0f, 0.0f, -0.0f}, {0.5f, 1.0f}},
    {"sphere(4, 0, 12)", 3, {0.0f, 4.0f, 0.0f}, {1.0f, -4.37113883e-08f, -4.37113883e-08f}, {0.0f, 1.0f}},
    {"sphere(4, 0, 12)", 4, {0.0f, -1.74845553e-07f, 4.0f}, {1.0f, -4.37113883e-08f, -4.37113883e-08f}, {0.0f, 0.5f}},
    {"sphere(4, 0, 12)", 5, {-3.49691106e-07f, -1.74845553e-07f, -4.0f}, {1.0f, -4.37113883e-08f, -4.37113883e-08f}, {0.5f, 0.5f}},
    {"sphere(4, 0, 12)", 6, {-0.0f, 4.0f, -0.0f}, {-0.0f, 0.0f, 0.0f}, {0.5f, 1.0f}},
    {"sphere(4, 0, 12)", 7, {6.99382213e-07f, -1.74845553e-07f, 4.0f}, {-0.0f, 0.0f, 0.0f}, {1.0f, 0.5f}},
    {"sphere(4, 0, 12)", 8, {0.0f, 4.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, {1.0f, 1.0f}},
    {"sphere(4, 0, 12)", 9, {-0.0f, 4.0f, -0.0f}, {-1.0f, -4.37113883e-08f, 1.31134158e-07f}, {0.5f, 1.0f}},
    {"sphere(4, 0, 12)", 10, {-3.49691106e-07f, -1.74845553e-07f, -4.0f}, {-1.0f, -4.37113883e-08f, 1.31134158e-07f}, {0.5f, 0.5f}},
    {"sphere(4, 0, 12)", 11, {6.99382213e-07f, -1.74845553e-07f, 4.0f}, {-1.0f, -4.37113883e-08f, 1.31134158e-07f}, {1.0f, 0.5f}},
    {"sphere(4, 0, 12)", 12, {0.0f, -1.74845553e-07f, 4.0f}, {1.0f, 4.37113944e-08f, -4.37113873e-08f}, {0.0f, 0.5f}},
    {"sphere(4, 0, 12)", 13, {3.05709674e-14f, -4.0f, 3.49691106e-07f}, {1.0f, 4.37113944e-08f, -4.37113873e-08f}, {0.5f, 0.0f}},
    {"sphere(4, 0, 12)", 14, {-3.49691106e-07f, -1.74845553e-07f, -4.0f}, {1.0f, 4.37113944e-08f, -4.37113873e-08f}, {0.5f, 0.5f}},
    {"sphere(4, 0, 12)", 15, {0.0f, -1.74845553e-07f, 4.0f}, {-1.0f, -4.27413185e-08f, 4.2741309e-08f}, {0.0f, 0.5f}},
    {"sphere(4, 0, 12)", 16, {-0.0f, -4.0f, -3.49691106e-07f}, {-1.0f, -4.27413185e-08f, 4.2741309e-08f}, {0.0f, 0.0f}},
    {"sphere(4, 0, 12)", 17, {3.05709674e-14f, -4.0f, 3.49691106e-07f}, {-1.0f, -4.27413185e-08f, 4.2741309e-08f}, {0.5f, 0.0f}},
    {"sphere(4, 0, 12)", 18, {-3.49691106e-07f, -1.74845553e-07f, -4.0f}, {-1.0f, 4.37113909e-08f, 1.31134151e-07f}, {0.5f, 0.5f}},
    {"sphere(4, 0, 12)", 19, {-6.11419349e-14f, -4.0f, -3.49691106e-07f}, {-1.0f, 4.37113909e-08f, 1.31134151e-07f}, {1.0f, 0.0f}},
    {"sphere(4, 0, 12)", 20, {6.99382213e-07f, -1.74845553e-07f, 4.0f}, {-1.0f, 4.37113909e-08f, 1.31134151e-07f}, {1.0f, 0.5f}},
    {"sphere(4, 0, 12)", 21, {-3.49691106e-07f, -1.74845553e-07f, -4.0f}, {1.0f, -3.17865226e-08f, -1.1920929e-07f}, {0.5f, 0.5f}},
    {"sphere(4, 0, 12)", 22, {3.05709674e-14f, -4.0f, 3.49691106e-07f}, {1.0f, -3.17865226e-08f, -1.1920929e-07f}, {0.5f, 0.0f}},
    {"sphere(4, 0, 12)", 23, {-6.11419349e-14f, -4.0f, -3.49691106e-07f}, {1.0f, -3.17865226e-08f, -1.1920929e-07f}, {1.0f, 0.0f}},
    // The octahedron: +y pole triangle (zero normal), a face, and the last cell at the -y pole (a sliver).
    {"sphere(4, 2, 4)", 0, {0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f}},
    {"sphere(4, 2, 4)", 1, {4.0f, -1.74845553e-07f, -1.74845553e-07f}, {0.0f, 0.0f, 0.0f}, {0.25f, 0.5f}},
    {"sphere(4, 2, 4)", 2, {0.0f, 4.0f, -0.0f}, {0.0f, 0.0f, 0.0f}, {0.25f, 1.0f}},
    {"sphere(4, 2, 4)", 3, {0.0f, 4.0f, 0.0f}, {0.57735028f, 0.57735028f, 0.57735028f}, {0.0f, 1.0f}},
    {"sphere(4, 2, 4)", 4, {0.0f, -1.74845553e-07f, 4.0f}, {0.57735028f, 0.57735028f, 0.57735028f}, {0.0f, 0.5f}},
    {"sphere(4, 2, 4)", 5, {4.0f, -1.74845553e-07f, -1.74845553e-07f}, {0.57735028f, 0.57735028f, 0.57735028f}, {0.25f, 0.5f}},
    {"sphere(4, 2, 4)", 42, {-4.0f, -1.74845553e-07f, 5.24536688e-07f}, {-0.577350176f, -0.577350348f, 0.57735028f}, {0.75f, 0.5f}},
    {"sphere(4, 2, 4)", 43, {-6.11419349e-14f, -4.0f, -3.49691106e-07f}, {-0.577350176f, -0.577350348f, 0.57735028f}, {1.0f, 0.0f}},
    {"sphere(4, 2, 4)", 44, {6.99382213e-07f, -1.74845553e-07f, 4.0f}, {-0.577350176f, -0.577350348f, 0.57735028f}, {1.0f, 0.5f}},
    {"sphere(4, 2, 4)", 45, {-4.0f, -1.74845553e-07f, 5.24536688e-07f}, {0.509026577f, 0.509026784f, -0.69410639f}, {0.75f, 0.5f}},
    {"sphere(4, 2, 4)", 46, {3.49691106e-07f, -4.0f, -4.58564529e-14f}, {0.509026577f, 0.509026784f, -0.69410639f}, {0.75f, 0.0f}},
    {"sphere(4, 2, 4)", 47, {-6.11419349e-14f, -4.0f, -3.49691106e-07f}, {0.509026577f, 0.509026784f, -0.69410639f}, {1.0f, 0.0f}},
    // Top cell of the first segment: the apex is exact, its second triangle has zero normal.
    {"cone(10, 5, 0, 10, 10)", 54, {0.5f, 9.0f, 0.0f}, {0.858892051f, 0.429446025f, 0.279070936f}, {1.0f, 0.899999976f}},
    {"cone(10, 5, 0, 10, 10)", 55, {0.0f, 10.0f, 0.0f}, {0.858892051f, 0.429446025f, 0.279070936f}, {0.800000012f, 1.0f}},
    {"cone(10, 5, 0, 10, 10)", 56, {0.404508501f, 9.0f, 0.293892622f}, {0.858892051f, 0.429446025f, 0.279070936f}, {0.800000012f, 0.899999976f}},
    {"cone(10, 5, 0, 10, 10)", 57, {0.5f, 9.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.899999976f}},
    {"cone(10, 5, 0, 10, 10)", 58, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f}},
    {"cone(10, 5, 0, 10, 10)", 59, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.800000012f, 1.0f}},
    // Bottom cell: the first ring is the origin, the first triangle has zero normal.
    {"inverted cone(10, 0, 5, 10, 10)", 0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f}},
    {"inverted cone(10, 0, 5, 10, 10)", 1, {0.404508501f, 1.0f, 0.293892622f}, {0.0f, 0.0f, 0.0f}, {0.800000012f, 0.100000001f}},
    {"inverted cone(10, 0, 5, 10, 10)", 2, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.800000012f, 0.0f}},
    {"inverted cone(10, 0, 5, 10, 10)", 3, {0.0f, 0.0f, 0.0f}, {0.858892051f, -0.429446025f, 0.279070936f}, {1.0f, 0.0f}},
    {"inverted cone(10, 0, 5, 10, 10)", 4, {0.5f, 1.0f, 0.0f}, {0.858892051f, -0.429446025f, 0.279070936f}, {1.0f, 0.100000001f}},
    {"inverted cone(10, 0, 5, 10, 10)", 5, {0.404508501f, 1.0f, 0.293892622f}, {0.858892051f, -0.429446025f, 0.279070936f}, {0.800000012f, 0.100000001f}},
    // Counts (0, 7) become (2, 2): the side collapses into the x-y plane, covered twice.
    {"cylinder(10, 5, 5, 0, 7)", 0, {5.0f, 0.0f, 0.0f}, {-4.37113886e-08f, 0.0f, 1.0f}, {1.0f, 0.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 1, {-5.0f, 5.0f, -4.37113897e-07f}, {-4.37113886e-08f, 0.0f, 1.0f}, {0.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 2, {-5.0f, 0.0f, -4.37113897e-07f}, {-4.37113886e-08f, 0.0f, 1.0f}, {0.0f, 0.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 3, {5.0f, 0.0f, 0.0f}, {-4.37113886e-08f, 0.0f, 1.0f}, {1.0f, 0.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 4, {5.0f, 5.0f, 0.0f}, {-4.37113886e-08f, 0.0f, 1.0f}, {1.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 5, {-5.0f, 5.0f, -4.37113897e-07f}, {-4.37113886e-08f, 0.0f, 1.0f}, {0.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 6, {5.0f, 5.0f, 0.0f}, {-4.37113886e-08f, 0.0f, 1.0f}, {1.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 7, {-5.0f, 10.0f, -4.37113897e-07f}, {-4.37113886e-08f, 0.0f, 1.0f}, {0.0f, 1.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 8, {-5.0f, 5.0f, -4.37113897e-07f}, {-4.37113886e-08f, 0.0f, 1.0f}, {0.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 9, {5.0f, 5.0f, 0.0f}, {-4.37113886e-08f, 0.0f, 1.0f}, {1.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 10, {5.0f, 10.0f, 0.0f}, {-4.37113886e-08f, 0.0f, 1.0f}, {1.0f, 1.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 11, {-5.0f, 10.0f, -4.37113897e-07f}, {-4.37113886e-08f, 0.0f, 1.0f}, {0.0f, 1.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 12, {-5.0f, 0.0f, -4.37113897e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {0.0f, 0.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 13, {5.0f, 5.0f, 8.74227794e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {-1.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 14, {5.0f, 0.0f, 8.74227794e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {-1.0f, 0.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 15, {-5.0f, 0.0f, -4.37113897e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {0.0f, 0.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 16, {-5.0f, 5.0f, -4.37113897e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {0.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 17, {5.0f, 5.0f, 8.74227794e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {-1.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 18, {-5.0f, 5.0f, -4.37113897e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {0.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 19, {5.0f, 10.0f, 8.74227794e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {-1.0f, 1.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 20, {5.0f, 5.0f, 8.74227794e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {-1.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 21, {-5.0f, 5.0f, -4.37113897e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {0.0f, 0.5f}},
    {"cylinder(10, 5, 5, 0, 7)", 22, {-5.0f, 10.0f, -4.37113897e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {0.0f, 1.0f}},
    {"cylinder(10, 5, 5, 0, 7)", 23, {5.0f, 10.0f, 8.74227794e-07f}, {1.31134175e-07f, 0.0f, -1.0f}, {-1.0f, 1.0f}},
    // Sizes that are not powers of two: each stored value rounded once from double.
    {"sphere(3, 3, 5)", 9, {0.0f, 3.0f, 0.0f}, {0.552461474f, 0.813980375f, -0.179505654f}, {0.200000003f, 1.0f}},
    {"sphere(3, 3, 5)", 10, {2.47091746f, 1.49999988f, 0.80284965f}, {0.552461474f, 0.813980375f, -0.179505654f}, {0.200000003f, 0.666666687f}},
    {"sphere(3, 3, 5)", 11, {1.52711082f, 1.49999988f, -2.10188794f}, {0.552461474f, 0.813980375f, -0.179505654f}, {0.400000006f, 0.666666687f}},
    {"sphere(3, 3, 5)", 40, {2.47091722f, -1.50000012f, 0.802849591f}, {0.951056496f, -6.9443562e-08f, -0.309017011f}, {0.200000003f, 0.333333343f}},
    {"sphere(3, 3, 5)", 41, {1.5271107f, -1.50000012f, -2.10188794f}, {0.951056496f, -6.9443562e-08f, -0.309017011f}, {0.400000006f, 0.333333343f}},
    {"cylinder(7, 3, 1, 7, 3)", 21, {1.87046933f, 0.0f, 2.34549451f}, {0.215495556f, 0.24929252f, 0.944147754f}, {0.714285731f, 0.0f}},
    {"cylinder(7, 3, 1, 7, 3)", 22, {1.45480943f, 2.33333325f, 1.82427347f}, {0.215495556f, 0.24929252f, 0.944147754f}, {0.714285731f, 0.333333343f}},
    {"cylinder(7, 3, 1, 7, 3)", 23, {-0.519215524f, 2.33333325f, 2.27483177f}, {0.215495556f, 0.24929252f, 0.944147754f}, {0.428571433f, 0.333333343f}},
    {"cylinder(7, 3, 1, 7, 3)", 80, {-0.519215405f, 2.33333325f, -2.27483177f}, {-0.60380513f, 0.249292447f, -0.757147691f}, {-0.428571433f, 0.333333343f}},
    {"cylinder(7, 3, 1, 7, 3)", 81, {-2.10226059f, 2.33333325f, -1.01239538f}, {-0.603805126f, 0.249292493f, -0.757147714f}, {-0.142857149f, 0.333333343f}},
};
// clang-format on

TEST(generator_records, match_worked_out_cases) {
    // Keeps a shape after its first row, so the rows that follow reuse it instead of generating it
    // again. The std::string key compares the text of row.shape, not its pointer.
    std::map<std::string, std::unique_ptr<kogl::shape3d>> built;
    for (const record_row &row : rows) {
        // For a name not met before, operator[] inserts a null pointer. Because s is a reference,
        // the assignment below fills the map's own entry.
        auto &s = built[row.shape];
        if (!s)
            s = shapes().at(row.shape)();
        // The shape stays owned by built until the test ends, so its records remain available
        // while this row is checked.
        const auto &recs = peek::records(*s);
        // Must come before recs[row.index]. The cast turns a negative index into a huge one, which
        // fails here too. A failure leaves the test, so the rows after it are not checked.
        ASSERT_LT(size_t(row.index), recs.size()) << row.shape;
        const auto &b = recs[row.index];
        // Lasts to the end of the loop body and adds the shape and record to each failure below.
        // The assertion above runs before it and so names the shape itself.
        SCOPED_TRACE(std::string(row.shape) + " record " + std::to_string(row.index));
        // No tolerance: sphere(3, 3, 5) record 10 must give y = 1.49999988f, and 1.5f would fail.
        // The comparison is by value, so 0.0f and -0.0f count as equal.
        EXPECT_EQ(b.vertex.x, row.vertex.x);
        EXPECT_EQ(b.vertex.y, row.vertex.y);
        EXPECT_EQ(b.vertex.z, row.vertex.z);
        EXPECT_EQ(b.map.u, row.map.u);
        EXPECT_EQ(b.map.v, row.map.v);
        // A normal goes through differences, a cross product and a division by its length, so its
        // last digits may vary. The tolerance also means that a residue such as -4.37e-08 is not
        // told apart from 0. A NaN fails, since no difference with it is within a bound.
        EXPECT_NEAR(b.normal.x, row.normal.x, 1e-6f);
        EXPECT_NEAR(b.normal.y, row.normal.y, 1e-6f);
        EXPECT_NEAR(b.normal.z, row.normal.z, 1e-6f);
    }
}

// The count is a size_t so that it compares with size() without mixing signed and unsigned.
struct count_row {
    const char *shape;
    size_t records;
};

// A box has 36 * divisions * divisions records: 36 for 1 and 144 for 2. The others have 6 * slices
// * stacks: 6 * 4 * 2 = 48 for the octahedron and 6 * 10 * 10 = 600 for the cone. Triangles
// without area at a pole or apex are counted like the rest, and counts with a 0 are taken after
// they become (2, 2), which gives 24.
TEST(generator_records, counts_of_worked_out_cases) {
    const count_row counts[] = {
        {"box(10, 5, 10, 1)", 36},       {"box(10, 5, 10, 2)", 144},
        {"sphere(4, 0, 12)", 24},        {"sphere(4, 2, 4)", 48},
        {"cone(10, 5, 0, 10, 10)", 600}, {"cylinder(10, 5, 5, 0, 7)", 24},
    };
    // The maker's result is a temporary that lives to the end of the full expression, so size() is
    // read before the shape is destroyed.
    for (const auto &c : counts)
        EXPECT_EQ(peek::records(*shapes().at(c.shape)()).size(), c.records) << c.shape;
}

// A division count below 1 must act exactly like 1, in the getter and in the geometry. The size is
// the largest of the three extents, wherever it stands and also when extents tie.
TEST(generator_records, box_clamps_divisions_and_picks_largest_extent) {
    // Plain auto, not a reference: the cube is a temporary that ends with this statement, while
    // one is compared in both rounds of the loop.
    const auto one = peek::records(kogl::cube(10, 5, 10, red, 40, 1));
    for (int bad : {0, -3}) {
        const kogl::cube c(10, 5, 10, red, 40, bad);
        // The getter reports the count in use, not the argument that was passed.
        EXPECT_EQ(c.GetDivisions(), 1);
        EXPECT_TRUE(peek::same_geometry(peek::records(c), one)) << "divisions " << bad;
    }
    EXPECT_EQ(kogl::cube(10, 5, 10, red, 40, 1).GetSize(), 10.0f);
    // Ties are tried in different places: the last two extents here, the first and last in the
    // next line, then all three. The final case has a single largest extent in the middle.
    EXPECT_EQ(kogl::cube(4, 9, 9, red, 40, 1).GetSize(), 9.0f);
    EXPECT_EQ(kogl::cube(9, 4, 9, red, 40, 1).GetSize(), 9.0f);
    EXPECT_EQ(kogl::cube(3, 3, 3, red, 40, 1).GetSize(), 3.0f);
    EXPECT_EQ(kogl::cube(2, 7, 3, red, 40, 1).GetSize(), 7.0f);
}

// Either count 0 makes both 2; a negative count is kept and builds nothing.
TEST(generator_records, count_guards) {
    // Only the slices are 0, yet the 5 stacks are dropped as well: the guard replaces the pair,
    // not the single bad count.
    const kogl::sphere s(4, 5, 0, red, 40);
    EXPECT_EQ(s.GetStacks(), 2);
    EXPECT_EQ(s.GetSlices(), 2);
    const kogl::cylinder c(10, 5, 5, 0, 7, red, 40);
    EXPECT_EQ(c.GetSlices(), 2);
    EXPECT_EQ(c.GetStacks(), 2);
    // The same rule with the 0 in the last argument: the 9 does not survive.
    const kogl::disk d(1, 5, 9, 0, red, 40);
    EXPECT_EQ(d.GetSlices(), 2);
    EXPECT_EQ(d.GetRings(), 2);
    // Neither count is 0, so the pair is left alone, and the getter still returns -2 although no
    // triangle comes of it.
    const kogl::sphere neg(4, -2, 6, red, 40);
    EXPECT_EQ(neg.GetStacks(), -2);
    EXPECT_TRUE(peek::records(neg).empty());
    // One negative count is enough, whichever of the two it is: the last for the cylinder, the
    // first for the disk.
    EXPECT_TRUE(peek::records(kogl::cylinder(10, 5, 5, 4, -1, red, 40)).empty());
    EXPECT_TRUE(peek::records(kogl::disk(0, 5, -4, 3, red, 40)).empty());
}

// The generators form two triangles' normals at once; CreateFace forms one.
// Both must give the same bits, also where the arithmetic leaves the finite
// floats: NaN and infinite sizes, cross products that overflow to infinity
// (infinity over infinity) or vanish (the zero-length fallback). A NaN must
// stay a NaN; its sign and payload are the compiler's and the machine's
// choice (the order of a product's operands), so they are not compared.
TEST(generator_records, normals_are_create_face_normals_for_any_size) {
    // Rebuilds each generated shape from its own stored corners through CreateFace and compares
    // the normals. The replay sees just the rounded float positions, so a generator that formed
    // normals from unrounded ones could differ in the last bit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // std::function gives the lambdas, each of its own type, one element type. The size enters in
    // different places: two extents of the cube with opposite signs, the radius of the sphere,
    // both the height and the first radius of the cylinder.
    const std::function<std::unique_ptr<kogl::shape3d>(float)> makers[] = {
        [](float s) { return std::make_unique<kogl::cube>(s, 5, -s, red, 40, 3); },
        [](float s) { return std::make_unique<kogl::sphere>(s, 5, 6, red, 40); },
        [](float s) { return std::make_unique<kogl::cylinder>(s, s, 1, 5, 3, red, 40); },
        [](float s) { return std::make_unique<kogl::disk>(0, s, 5, 3, red, 40); },
    };
    // Where both edges scale with the size, 1e30f gives products near 1e60, beyond the largest
    // float of about 3.4e38, and 1e-30f gives about 1e-60, which rounds to 0. 3e38f is close to
    // the largest float, 1e-45f rounds to the smallest positive one, and -0.0f brings in signed
    // zeros.
    for (const float size : {nan, -nan, inf, -inf, 3e38f, 1e30f, 1e-30f, 1e-45f, -0.0f}) {
        for (std::size_t g = 0; g < std::size(makers); ++g) {
            const auto shape = makers[g](size);
            const auto &r = peek::records(*shape);
            // Starts with an empty list, and CreateFace appends three records per call, so record
            // k here answers to record k of the shape.
            kogl::shape3d again;
            // Written as k + 2 < r.size() because the size is unsigned: r.size() - 2 would wrap to
            // a huge number for an empty list. The corners go in as stored, since swapping two of
            // them would flip the normal.
            for (std::size_t k = 0; k + 2 < r.size(); k += 3)
                again.CreateFace(r[k].vertex, r[k + 1].vertex, r[k + 2].vertex, r[k].map,
                                 r[k + 1].map, r[k + 2].map);
            const auto &q = peek::records(again);
            // The loop below indexes q with positions of r, so the lengths must agree first.
            ASSERT_EQ(q.size(), r.size());
            // Counting gives one failure per shape and size instead of one for each record.
            std::size_t differing = 0;
            // memcmp tells 0.0f from -0.0f, which == would not. If a is a number and b a NaN, the
            // bits differ and the result is false, so a NaN matches only another NaN.
            const auto same = [](float a, float b) {
                return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
            };
            // Adds at most 1 per record, however many of its components differ. Positions are not
            // compared, as the replay was given those of r.
            for (std::size_t k = 0; k < r.size(); ++k)
                differing += !same(r[k].normal.x, q[k].normal.x) ||
                             !same(r[k].normal.y, q[k].normal.y) ||
                             !same(r[k].normal.z, q[k].normal.z);
            EXPECT_EQ(differing, 0u) << "maker " << g << ", size " << size;
        }
    }
}

// The colour passed in becomes the diffuse one with its alpha, while ambient and specular are
// fixed at 0.3 and 1 in all four channels. The alpha of 0.5 would show a generator that sets it to
// 1.
TEST(generator_records, generator_materials) {
    const colour blue(0, 0, 1, 0.5f);
    // Held by base pointer so that one loop can check the four generators. The array owns nothing
    // by itself; the loop deletes each shape.
    const kogl::shape3d *made[] = {
        new kogl::cube(1, 2, 3, blue, 7, 1), new kogl::sphere(1, 3, 3, blue, 7),
        new kogl::cylinder(1, 1, 1, 3, 3, blue, 7), new kogl::disk(0, 1, 3, 3, blue, 7)};
    for (const kogl::shape3d *s : made) {
        const colour a = peek::of_shape3d::ambient_of(*s);
        const colour d = peek::of_shape3d::diffuse_of(*s);
        const colour sp = peek::of_shape3d::specular_of(*s);
        EXPECT_EQ(peek::of_shape3d::shininess_of(*s), 7);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(a[k], 0.3f);
            EXPECT_EQ(d[k], blue[k]);
            EXPECT_EQ(sp[k], 1.0f);
        }
        // Reached even after a failed check, because EXPECT macros carry on. An ASSERT above would
        // return from the test and leave this shape and the later ones undeleted.
        delete s;
    }
}

// Checks the list without any generator: the defaults of an empty shape, then four faces whose
// normals can be worked out by hand.
TEST(triangle_list, create_face_stores_corners_in_order_with_face_normal) {
    kogl::shape3d s;
    EXPECT_TRUE(peek::records(s).empty());
    EXPECT_EQ(peek::of_shape3d::shininess_of(s), 40);
    EXPECT_EQ(peek::of_shape3d::ambient_of(s).a, 1.0f);
    // Six different numbers, so that corners stored in the wrong order or u and v exchanged would
    // show.
    const ko3d::mapping<float> m1(0.1f, 0.2f), m2(0.3f, 0.4f), m3(0.5f, 0.6f);
    // Edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1). The next call exchanges the
    // last two corners, which turns the normal to (0, 0, -1).
    s.CreateFace(vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), m1, m2, m3);
    s.CreateFace(vec(0, 0, 0), vec(0, 1, 0), vec(1, 0, 0), m1, m2, m3);
    s.CreateFace(vec(0, 0, 0), vec(1, 1, 1), vec(2, 2, 2), m1, m2, m3);  // on one line
    s.CreateFace(vec(3, 3, 3), vec(3, 3, 3), vec(3, 3, 3), m1, m2, m3);  // one point
    // Taken after the last CreateFace, so the list does not grow while r is in use.
    const auto &r = peek::records(s);
    // Four calls of three records: the two faces without area are stored as well, not skipped.
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[1].vertex.x, 1.0f);
    EXPECT_EQ(r[2].vertex.y, 1.0f);
    EXPECT_EQ(r[0].map.u, 0.1f);
    EXPECT_EQ(r[1].map.u, 0.3f);
    EXPECT_EQ(r[2].map.v, 0.6f);
    // One entry per face, read with k / 3: records 3 to 5 use entry 1, which is -1. The zeros are
    // the fallback for a cross product of length 0, where dividing by the length would give NaN.
    const float expected_z[] = {1, -1, 0, 0};
    for (size_t k = 0; k < r.size(); ++k) {
        EXPECT_EQ(r[k].normal.z, expected_z[k / 3]) << "record " << k;
        EXPECT_EQ(r[k].normal.x, 0.0f);
        EXPECT_EQ(r[k].normal.y, 0.0f);
    }
}

}  // namespace
