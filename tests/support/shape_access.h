// Short names for the shapes' public read access, as the tests use it.
#ifndef SHAPESDEMO_TESTS_SUPPORT_SHAPE_ACCESS_H
#define SHAPESDEMO_TESTS_SUPPORT_SHAPE_ACCESS_H

#include <vector>

#include <gtest/gtest.h>

#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace peek {

using body = ko3d::body<float>;
using bodyk = kogl::bodyK<float>;
using colour = ko3d::color<float>;

// Lets tests read two kinds of shape through matching calls and compare their geometry. The of_
// structs forward to the shapes' public getters, and records is overloaded on the shape's type, so
// its result can go straight into same_geometry for either kind.
struct of_shape3d {
    static int shininess_of(const kogl::shape3d &s) { return s.GetShininess(); }
    static colour ambient_of(const kogl::shape3d &s) { return s.GetAmbient(); }
    static colour diffuse_of(const kogl::shape3d &s) { return s.GetDiffuse(); }
    static colour specular_of(const kogl::shape3d &s) { return s.GetSpecular(); }
};

// Differs from of_shape3d in offering two colours, A and B, in place of the diffuse one.
struct of_shape3dK {
    static int shininess_of(const kogl::shape3dK &s) { return s.GetShininess(); }
    static colour ambient_of(const kogl::shape3dK &s) { return s.GetAmbient(); }
    static colour colorA_of(const kogl::shape3dK &s) { return s.GetColorA(); }
    static colour colorB_of(const kogl::shape3dK &s) { return s.GetColorB(); }
    static colour specular_of(const kogl::shape3dK &s) { return s.GetSpecular(); }
};

inline const kogl::record_array<body> &records(const kogl::shape3d &s) { return s.GetBodies(); }
inline const kogl::record_array<bodyk> &records(const kogl::shape3dK &s) { return s.GetBodies(); }

// Record-for-record equality of position, normal and texture coordinate.
template <typename A, typename B>
::testing::AssertionResult same_geometry(const A &a, const B &b) {
    // Must come first: the loop runs to a.size() and indexes b with the same k.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " records against " << b.size();
    for (size_t k = 0; k < a.size(); ++k) {
        const auto &p = a[k], &q = b[k];
        // Exact comparison, with no tolerance: a difference in the last bit counts, and a NaN
        // makes a record differ even from itself. Colours are not looked at.
        const bool same = p.vertex.x == q.vertex.x && p.vertex.y == q.vertex.y &&
                          p.vertex.z == q.vertex.z && p.normal.x == q.normal.x &&
                          p.normal.y == q.normal.y && p.normal.z == q.normal.z &&
                          p.map.u == q.map.u && p.map.v == q.map.v;
        if (!same)
            return ::testing::AssertionFailure() << "records differ first at " << k;
    }
    // Two empty arrays also end here, as equal.
    return ::testing::AssertionSuccess();
}

}  // namespace peek

#endif  // SHAPESDEMO_TESTS_SUPPORT_SHAPE_ACCESS_H
