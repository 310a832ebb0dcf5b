// A mesh generator of a kind, family, sizes and counts, every other field
// the library's default: the rows of the mesh tests' tables start from it.
#ifndef SHAPESDEMO_TESTS_GENERATOR_OF_H
#define SHAPESDEMO_TESTS_GENERATOR_OF_H

#include "shapesdemo/mesh.h"

inline kogl::mesh_generator generator_of(kogl::mesh_generator::shape_kind kind, bool two_colour,
                                         float a, float b, float c, int n, int m) {
    kogl::mesh_generator g;
    g.kind = kind;
    g.two_colour = two_colour;
    g.size[0] = a;
    g.size[1] = b;
    g.size[2] = c;
    g.counts[0] = n;
    g.counts[1] = m;
    return g;
}

#endif  // SHAPESDEMO_TESTS_GENERATOR_OF_H
