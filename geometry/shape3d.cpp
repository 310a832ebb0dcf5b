/*
 * Fills lists of vertex records for a box, a sphere, a cylinder and a disk, and sends them to
 * OpenGL in immediate mode under one material. Each solid's constructor stores its parameters and
 * material, then lets a builder in detail fill bodies through make_body, so drawing only reads a
 * finished list. The order of the records carries the geometry: three in a row make a triangle.
 */
#include "shape3d.h"

#include <GL/gl.h>

#include "generators.h"
#include "gl_draw.h"

namespace kogl {

using ko3d::color;
using ko3d::mapping;
using ko3d::vector3d;

namespace {

// Builds a generator's record in place, as CreateFace builds it.
struct make_body {
    // The address must be raw storage, aligned and large enough for one record: placement new
    // neither allocates nor destroys what was there.
    void operator()(ko3d::body<float> *at, const vector3d<float> &p, const vector3d<float> &n,
                    const mapping<float> &m) const {
        ::new (static_cast<void *>(at)) ko3d::body<float>(p, n, m);
    }
};

}  // namespace

// ---- record counts ---------------------------------------------------------

std::int64_t cube_records(int divisions) {
    // Anything below 1 counts as one division: 0 and -3 both give the factors 36, 1, 1, while 4
    // gives 36, 4, 4.
    const std::int64_t n = divisions < 1 ? 1 : divisions;
    return detail::record_product({36, n, n});
}

std::int64_t sphere_records(int stacks, int slices) {
    detail::guard_counts(stacks, slices);
    return detail::record_product({6, stacks, slices});
}

std::int64_t cylinder_records(int slices, int stacks) {
    detail::guard_counts(slices, stacks);
    return detail::record_product({6, slices, stacks});
}

std::int64_t disk_records(float innerRadius, float outerRadius, int slices, int rings) {
    detail::guard_counts(slices, rings);
    return detail::record_product(
        {3, slices, detail::disk_triangles_per_slice(innerRadius, outerRadius, rings)});
}

std::int64_t disk_records(int slices, int rings) { return disk_records(1, 1, slices, rings); }

// ---- shape3d ---------------------------------------------------------------

void shape3d::CreateFace(const vector3d<float> &p1, const vector3d<float> &p2,
                         const vector3d<float> &p3, const mapping<float> &m1,
                         const mapping<float> &m2, const mapping<float> &m3) {
    // One normal serves all three corners, so the face is lit as flat.
    const vector3d<float> n = detail::face_normal(p1, p2, p3);
    // Each record is built in place, with exactly the fields a scratch record
    // filled by Set and copied in would carry.
    bodies.emplace_back(p1, n, m1);
    bodies.emplace_back(p2, n, m2);
    bodies.emplace_back(p3, n, m3);
}

void shape3d::draw_as(unsigned int mode) const {
    // Pairs with the glPopMatrix at the end; a return between the two would leave the matrix stack
    // one level deeper.
    detail::push_placement(position, angle);
    glMateriali(GL_FRONT, GL_SHININESS, shininess);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient.Get());
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse.Get());
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular.Get());
    glBegin(mode);
    for (const ko3d::body<float> &b : bodies)
        detail::send_record(b);
    glEnd();
    glPopMatrix();
}

void shape3d::Draw() { draw_as(GL_TRIANGLES); }
// GL_LINES takes the records in pairs, 0-1, 2-3, 4-5, so the second line runs from one triangle's
// last corner to the next one's first.
void shape3d::DrawWire() { draw_as(GL_LINES); }
void shape3d::Animate(float) {}
// The caller owns the copy. A derived class needs its own Clone, since this one copies only the
// shape3d part.
ko3d::shape *shape3d::Clone() { return new shape3d(*this); }
void shape3d::Optimize() {}
shape3d::~shape3d() = default;

// ---- cube ------------------------------------------------------------------

cube::cube(float width_, float height_, float depth_, color<float> diffuse_, int shininess_,
           int divisions_) {
    SetSize(detail::largest_extent(width_, height_, depth_));
    width = width_;
    height = height_;
    depth = depth_;
    divisions = divisions_;
    detail::set_generator_material(shininess, ambient, specular, shininess_);
    diffuse = diffuse_;
    // Has to come last: it reads the members assigned above, not the parameters.
    detail::build_box(bodies, make_body(), width, height, depth, divisions);
}

ko3d::shape *cube::Clone() { return new cube(*this); }
cube::~cube() = default;

// ---- sphere ----------------------------------------------------------------

sphere::sphere(float radius, int stacks_, int slices_, color<float> diffuse_, int shininess_) {
    texRepeat = 1.0f;
    SetSize(radius);
    stacks = stacks_;
    slices = slices_;
    detail::set_generator_material(shininess, ambient, specular, shininess_);
    diffuse = diffuse_;
    detail::build_sphere(bodies, make_body(), radius, stacks, slices, texRepeat);
}

ko3d::shape *sphere::Clone() { return new sphere(*this); }
sphere::~sphere() = default;

// ---- cylinder --------------------------------------------------------------

cylinder::cylinder(float height, float baseRadius_, float topRadius_, int slices_, int stacks_,
                   color<float> diffuse_, int shininess_) {
    texRepeat = 2.0f;
    // The size follows the height alone; neither radius enters into it.
    SetSize(height);
    baseRadius = baseRadius_;
    topRadius = topRadius_;
    slices = slices_;
    stacks = stacks_;
    detail::set_generator_material(shininess, ambient, specular, shininess_);
    diffuse = diffuse_;
    // Slices come before stacks here but after them in build_sphere; both are int, so a swap would
    // compile unnoticed.
    detail::build_cylinder(bodies, make_body(), height, baseRadius, topRadius, slices, stacks, texRepeat);
}

ko3d::shape *cylinder::Clone() { return new cylinder(*this); }
cylinder::~cylinder() = default;

// ---- disk ------------------------------------------------------------------

disk::disk(float innerRadius_, float outerRadius_, int slices_, int rings_, color<float> diffuse_,
           int shininess_) {
    SetSize(outerRadius_);
    innerRadius = innerRadius_;
    outerRadius = outerRadius_;
    slices = slices_;
    rings = rings_;
    detail::set_generator_material(shininess, ambient, specular, shininess_);
    diffuse = diffuse_;
    detail::build_disk(bodies, make_body(), innerRadius, outerRadius, slices, rings);
}

ko3d::shape *disk::Clone() { return new disk(*this); }
disk::~disk() = default;

}  // namespace kogl
