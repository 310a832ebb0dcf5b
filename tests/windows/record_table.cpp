// Prints every record of a table of generated shapes, each float as the hex
// of its bits, one record per line. The same source is built for Linux and
// for 32-bit Windows; the two outputs must be identical, since every stored
// value is defined by its arithmetic, whatever the processor's registers.
//   record_table > records.txt
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace {

using colour = ko3d::color<float>;
const colour red(1, 0, 0, 1);
const colour blue(0, 0, 1, 1);

void put(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    std::printf(" %08x", static_cast<unsigned>(bits));
}

void put_geometry(const ko3d::body<float> &b) {
    put(b.vertex.x), put(b.vertex.y), put(b.vertex.z);
    put(b.normal.x), put(b.normal.y), put(b.normal.z);
    put(b.map.u), put(b.map.v);
}

void print(const char *name, const kogl::shape3d &s) {
    const auto &records = s.GetBodies();
    std::printf("%s: %zu records\n", name, records.size());
    for (const auto &b : records) {
        put_geometry(b);
        std::printf("\n");
    }
}

// Two-colour shapes after Animate(t): the colours are then a function of t
// alone, not of the C library's rand(), which differs between systems.
void print_animated(const char *name, kogl::shape3dK &&s, float t) {
    s.Animate(t);
    const auto &records = s.GetBodies();
    std::printf("%s, Animate(%g): %zu records\n", name, t, records.size());
    for (const auto &b : records) {
        put_geometry(b);
        put(b.diffuse.r), put(b.diffuse.g), put(b.diffuse.b), put(b.diffuse.a);
        std::printf("\n");
    }
}

}  // namespace

int main() {
    // The scene's shapes.
    print("cube(10, 5, 10, 8)", kogl::cube(10, 5, 10, red, 40, 8));
    print("cube(10, 10, 10, 1)", kogl::cube(10, 10, 10, red, 40, 1));
    print("sphere(4, 2, 4)", kogl::sphere(4, 2, 4, red, 40));
    print("sphere(4, 12, 12)", kogl::sphere(4, 12, 12, red, 40));
    print("cylinder(10, 5, 0, 10, 10)", kogl::cylinder(10, 5, 0, 10, 10, red, 40));
    print("cylinder(10, 0, 5, 10, 10)", kogl::cylinder(10, 0, 5, 10, 10, red, 40));
    // Odd sizes and counts, where excess precision would show first.
    print("cube(0.1, 3e7, -2.5, 7)", kogl::cube(0.1f, 3e7f, -2.5f, red, 40, 7));
    print("sphere(1e-3, 7, 13)", kogl::sphere(1e-3f, 7, 13, red, 40));
    print("sphere(12345.678, 33, 31)", kogl::sphere(12345.678f, 33, 31, red, 40));
    print("cylinder(3.3, 1.7, 0.2, 17, 5)", kogl::cylinder(3.3f, 1.7f, 0.2f, 17, 5, red, 40));
    print("cylinder(-2, 4, 4, 9, 3)", kogl::cylinder(-2, 4, 4, 9, 3, red, 40));
    print("disk(0, 5, 10, 3)", kogl::disk(0, 5, 10, 3, red, 40));
    print("disk(1.5, 4.25, 23, 7)", kogl::disk(1.5f, 4.25f, 23, 7, red, 40));
    print("disk(6, 0.3, 5, 2)", kogl::disk(6, 0.3f, 5, 2, red, 40));
    print_animated("cubeK(10, 10, 10, 2)", kogl::cubeK(10, 10, 10, red, blue, 40, 2), 1.0f);
    print_animated("sphereK(4, 12, 12)", kogl::sphereK(4, 12, 12, red, blue, 40), 0.7f);
    print_animated("cylinderK(10, 5, 5, 10, 10)", kogl::cylinderK(10, 5, 5, 10, 10, red, blue, 40),
                   2.5f);
    return 0;
}
