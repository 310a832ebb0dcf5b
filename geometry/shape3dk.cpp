/*
 * Builds and draws shapes whose records each carry their own diffuse colour. While a shape is
 * built, rand() picks one of its two colours for each record, so the result depends on the seed
 * and on the order in which records are made. Animate later replaces those colours with ones
 * computed from the time and the record's index, leaving the geometry alone, and draw_as sends
 * whatever colours the records hold at that moment.
 */
#include "shape3dk.h"

#include <cmath>
#include <cstdlib>

#include <GL/gl.h>

#include "generators.h"
#include "gl_draw.h"

namespace kogl {

using ko3d::color;
using ko3d::mapping;
using ko3d::vector3d;

// ---- shape3dK --------------------------------------------------------------

void shape3dK::CreateFace(const vector3d<float> &p1, const vector3d<float> &p2,
                          const vector3d<float> &p3, const mapping<float> &m1,
                          const mapping<float> &m2, const mapping<float> &m3) {
    const vector3d<float> n = detail::face_normal(p1, p2, p3);
    // One rand() per record, drawn just before the record is appended: odd
    // gives colorA, even colorB. Each record is built in place, with exactly
    // the fields a scratch record filled by Set and copied in would carry.
    const auto pick_colour = [this]() -> const color<float> & {
        return std::rand() % 2 != 0 ? colorA : colorB;
    };
    // Three separate statements fix the order of the draws: if rand() returns 5, 2, 7, the corners
    // get colorA, colorB, colorA.
    bodies.emplace_back(p1, n, m1, pick_colour());
    bodies.emplace_back(p2, n, m2, pick_colour());
    bodies.emplace_back(p3, n, m3, pick_colour());
}

void shape3dK::draw_as(unsigned int mode) const {
    detail::push_placement(position, angle);
    glMateriali(GL_FRONT, GL_SHININESS, shininess);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient.Get());
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular.Get());
    glBegin(mode);
    for (const bodyK<float> &b : bodies) {
        // glMaterialfv is one of the few calls allowed between glBegin and glEnd. It has to
        // precede its record, because a vertex is lit with the material current when it is sent.
        glMaterialfv(GL_FRONT, GL_DIFFUSE, b.diffuse.Get());
        detail::send_record(b);
    }
    glEnd();
    glPopMatrix();
}

void shape3dK::Draw() { draw_as(GL_TRIANGLES); }
void shape3dK::DrawWire() { draw_as(GL_LINES); }

namespace {

// Builds a generator's record in place, as CreateFace builds it: one rand()
// per record, in record order, odd giving colorA and even colorB.
struct make_bodyK {
    // Held by value, so the builder works on its own copies of the shape's colours.
    color<float> a, b;
    void operator()(bodyK<float> *at, const vector3d<float> &p, const vector3d<float> &n,
                    const mapping<float> &m) const {
        ::new (static_cast<void *>(at)) bodyK<float>(p, n, m, std::rand() % 2 != 0 ? a : b);
    }
};

// Records 0, 3, 4, 7, 8, ... take the phase t, records 1, 2, 5, 6, ... t + pi.
bool takes_phase_t(std::size_t k) { return k % 4 == 0 || k % 4 == 3; }

}  // namespace

// Ignores colorA and colorB and swings each record between red and blue. At t = 0 both sines are 0
// and every record is (0.5, 0, 0.5); at t = pi/2 records in phase t are pure red and the others
// pure blue.
void shape3dK::Animate(float t) {
    const double s = std::sin(double(t));
    const double s_pi = std::sin(double(t) + double(detail::pi_f));
    // The phase pattern has period 4 and a triangle 3 records, so the colouring repeats every 12
    // records, or four triangles.
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const double red = takes_phase_t(k) ? s : s_pi;
        const double blue = takes_phase_t(k) ? s_pi : s;
        // Scaling by 0.5 and adding 0.5 moves a sine from -1..1 into the colour range 0..1.
        bodies[k].diffuse =
            color<float>(float(0.5 * red + 0.5), 0.0f, float(0.5 * blue + 0.5), 1.0f);
    }
}

// Goes through the copy constructor, not a generator, so cloning makes no rand() calls here.
ko3d::shape *shape3dK::Clone() { return new shape3dK(*this); }
void shape3dK::Optimize() {}
shape3dK::~shape3dK() = default;

// ---- cubeK -----------------------------------------------------------------

cubeK::cubeK(float width_, float height_, float depth_, color<float> colorA_, color<float> colorB_,
             int shininess_, int divisions_) {
    SetSize(detail::largest_extent(width_, height_, depth_));
    width = width_;
    height = height_;
    depth = depth_;
    divisions = divisions_;
    detail::set_generator_material(shininess, ambient, specular, shininess_);
    colorA = colorA_;
    colorB = colorB_;
    // The colours must be assigned before this line, since make_bodyK copies them from the
    // members.
    detail::build_box(bodies, make_bodyK{colorA, colorB}, width, height, depth, divisions);
}

// Blends the cube's own two colours, as colorA * (1 + sp) + colorB * (1 + sq), where sq is in
// effect -sp. With components 0.4 and 0.1, t = 0 gives 0.5 everywhere; t = pi/2 gives 0.8 in phase
// t and 0.2 elsewhere. Nothing is clamped here, so a component can reach twice its source value.
void cubeK::Animate(float t) {
    const double s = std::sin(double(t));
    const double s_pi = std::sin(double(t) + double(detail::pi_f));
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const double sp = takes_phase_t(k) ? s : s_pi;
        const double sq = takes_phase_t(k) ? s_pi : s;
        color<float> &d = bodies[k].diffuse;
        for (int c = 0; c < 3; ++c)
            d[c] = float(colorB[c] + ((colorA[c] + colorA[c] * sp) + colorB[c] * sq));
        // The loop stops before alpha, which is held at 1 whatever the two colours carry.
        d.a = 1.0f;
    }
}

ko3d::shape *cubeK::Clone() { return new cubeK(*this); }
cubeK::~cubeK() = default;

// ---- sphereK ---------------------------------------------------------------

sphereK::sphereK(float radius, int stacks_, int slices_, color<float> colorA_, color<float> colorB_,
                 int shininess_) {
    texRepeat = 1.0f;
    SetSize(radius);
    stacks = stacks_;
    slices = slices_;
    detail::set_generator_material(shininess, ambient, specular, shininess_);
    colorA = colorA_;
    colorB = colorB_;
    detail::build_sphere(bodies, make_bodyK{colorA, colorB}, radius, stacks, slices, texRepeat);
}

ko3d::shape *sphereK::Clone() { return new sphereK(*this); }
sphereK::~sphereK() = default;

// ---- cylinderK -------------------------------------------------------------

cylinderK::cylinderK(float height, float baseRadius_, float topRadius_, int slices_, int stacks_,
                     color<float> colorA_, color<float> colorB_, int shininess_) {
    // Needs its value before build_cylinder reads it at the end.
    texRepeat = 2.0f;
    SetSize(height);
    baseRadius = baseRadius_;
    topRadius = topRadius_;
    slices = slices_;
    stacks = stacks_;
    detail::set_generator_material(shininess, ambient, specular, shininess_);
    colorA = colorA_;
    colorB = colorB_;
    detail::build_cylinder(bodies, make_bodyK{colorA, colorB}, height, baseRadius, topRadius, slices, stacks, texRepeat);
}

ko3d::shape *cylinderK::Clone() { return new cylinderK(*this); }
cylinderK::~cylinderK() = default;

}  // namespace kogl
