// Read access to the protected state of the shapes, for the tests only. A
// class derived from a shape may form a pointer to its protected members, and
// such a pointer applies to any object of the shape's type.
#ifndef GEOMETRY_TESTS_SHAPE_ACCESS_H
#define GEOMETRY_TESTS_SHAPE_ACCESS_H

#include "shape3d.h"
#include "shape3dk.h"

#include <gtest/gtest.h>

#include <vector>

namespace peek {

using body = ko3d::body<float>;
using bodyk = kogl::bodyK<float>;
using colour = ko3d::color<float>;

// The pointers must be formed through this class's own name; naming kogl::shape3d there would be
// refused as protected access. The members belong to the base, so the pointers fit any shape3d,
// and no object of this struct is needed.
struct of_shape3d : kogl::shape3d {
    // Returns the shape's own list without copying, so the reference is valid only while the shape
    // lives.
    static const std::vector<body> &records(const kogl::shape3d &s) {
        return s.*(&of_shape3d::bodies);
    }
    static int shininess_of(const kogl::shape3d &s) { return s.*(&of_shape3d::shininess); }
    static colour ambient_of(const kogl::shape3d &s) { return s.*(&of_shape3d::ambient); }
    static colour diffuse_of(const kogl::shape3d &s) { return s.*(&of_shape3d::diffuse); }
    static colour specular_of(const kogl::shape3d &s) { return s.*(&of_shape3d::specular); }
};

// The same access for the two-colour family, which has its own base class, a record type with a
// colour in it, and two colours in place of the diffuse one.
struct of_shape3dK : kogl::shape3dK {
    static const std::vector<bodyk> &records(const kogl::shape3dK &s) {
        return s.*(&of_shape3dK::bodies);
    }
    static int shininess_of(const kogl::shape3dK &s) { return s.*(&of_shape3dK::shininess); }
    static colour ambient_of(const kogl::shape3dK &s) { return s.*(&of_shape3dK::ambient); }
    static colour colorA_of(const kogl::shape3dK &s) { return s.*(&of_shape3dK::colorA); }
    static colour colorB_of(const kogl::shape3dK &s) { return s.*(&of_shape3dK::colorB); }
    static colour specular_of(const kogl::shape3dK &s) { return s.*(&of_shape3dK::specular); }
};

// This overload and the next let templates call records() on any shape; the base class of the
// argument picks the record type.
inline const std::vector<body> &records(const kogl::shape3d &s) { return of_shape3d::records(s); }
inline const std::vector<bodyk> &records(const kogl::shape3dK &s) {
    return of_shape3dK::records(s);
}

// The generators' own fields.
struct of_cube : kogl::cube {
    static int divisions_of(const kogl::cube &c) { return c.*(&of_cube::divisions); }
};
struct of_cubeK : kogl::cubeK {
    static int divisions_of(const kogl::cubeK &c) { return c.*(&of_cubeK::divisions); }
};
struct of_sphere : kogl::sphere {
    static int stacks_of(const kogl::sphere &s) { return s.*(&of_sphere::stacks); }
    static int slices_of(const kogl::sphere &s) { return s.*(&of_sphere::slices); }
};
struct of_cylinder : kogl::cylinder {
    static int slices_of(const kogl::cylinder &c) { return c.*(&of_cylinder::slices); }
    static int stacks_of(const kogl::cylinder &c) { return c.*(&of_cylinder::stacks); }
};
struct of_disk : kogl::disk {
    static int slices_of(const kogl::disk &d) { return d.*(&of_disk::slices); }
    static int rings_of(const kogl::disk &d) { return d.*(&of_disk::rings); }
    static float inner_of(const kogl::disk &d) { return d.*(&of_disk::innerRadius); }
    static float outer_of(const kogl::disk &d) { return d.*(&of_disk::outerRadius); }
};

// Record-for-record equality of position, normal and texture coordinate.
template <typename A, typename B>
::testing::AssertionResult same_geometry(const std::vector<A> &a, const std::vector<B> &b) {
    // Checked first because the loop below indexes both lists by the length of a.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " records against " << b.size();
    for (size_t k = 0; k < a.size(); ++k) {
        const auto &p = a[k], &q = b[k];
        // Plain == takes 0 and -0 as equal and fails on a NaN, even where both lists hold one.
        // Colours are left out, so a plain list can be compared with a two-colour one.
        const bool same = p.vertex.x == q.vertex.x && p.vertex.y == q.vertex.y &&
                          p.vertex.z == q.vertex.z && p.normal.x == q.normal.x &&
                          p.normal.y == q.normal.y && p.normal.z == q.normal.z &&
                          p.map.u == q.map.u && p.map.v == q.map.v;
        // Stops at the first difference; the caller's message is appended to this one.
        if (!same)
            return ::testing::AssertionFailure() << "records differ first at " << k;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace peek

#endif
