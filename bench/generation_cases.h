// What the generation benchmarks and the instruction counts share: the seven
// generators at counts n x n, built as the scene builds its shapes, and the
// two baselines they are measured against:
//   write_only   appends as many records of the same type to a vector
//                reserved once, then destroys it: the memory's limit
//   write_rand   the same, drawing rand() once per record to pick the
//                record's colour: the limit of a two-colour shape, whose
//                one rand() per record is fixed
#ifndef SHAPESDEMO_BENCH_GENERATION_CASES_H
#define SHAPESDEMO_BENCH_GENERATION_CASES_H

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace bench {

struct generator_info {
    const char *name;
    bool two_colour;
    std::int64_t per_cell;  // records per n x n cell
};

inline const generator_info generators[] = {
    {"cube", false, 36}, {"sphere", false, 6}, {"cylinder", false, 6}, {"disk", false, 6},
    {"cubeK", true, 36}, {"sphereK", true, 6}, {"cylinderK", true, 6},
};

inline std::int64_t records_at(const generator_info &g, int n) {
    return g.per_cell * std::int64_t(n) * n;
}

// Builds the generator's shape with counts n x n (the box: n divisions) on the
// stack, hands it to `use`, and destroys it.
template <typename Use>
void build(const std::string &generator, int n, Use &&use) {
    const ko3d::color<float> red(1, 0, 0, 1), blue(0, 0, 1, 1);
    if (generator == "cube") {
        kogl::cube s(10, 5, 10, red, 40, n);
        use(s);
    } else if (generator == "sphere") {
        kogl::sphere s(4, n, n, red, 40);
        use(s);
    } else if (generator == "cylinder") {
        kogl::cylinder s(10, 5, 0, n, n, red, 40);
        use(s);
    } else if (generator == "disk") {
        kogl::disk s(1, 5, n, n, red, 40);
        use(s);
    } else if (generator == "cubeK") {
        kogl::cubeK s(10, 5, 10, red, blue, 40, n);
        use(s);
    } else if (generator == "sphereK") {
        kogl::sphereK s(4, n, n, red, blue, 40);
        use(s);
    } else {
        kogl::cylinderK s(10, 5, 5, n, n, red, blue, 40);
        use(s);
    }
}

// A record with every field set, as a generator fills it.
template <typename Record>
Record sample_record() {
    Record r;
    r.vertex = ko3d::vector3d<float>(1, 2, 3);
    r.normal = ko3d::vector3d<float>(0, 0, 1);
    r.map = ko3d::mapping<float>(0.5f, 0.25f);
    return r;
}

// Writes `records` records into a vector reserved once and hands its data to
// `sink` before the vector is destroyed, so that nothing is left out.
template <typename Record, typename Sink>
void write_only(std::int64_t records, Sink &&sink) {
    const Record r = sample_record<Record>();
    std::vector<Record> v;
    v.reserve(static_cast<std::size_t>(records));
    for (std::int64_t i = 0; i < records; ++i)
        v.push_back(r);
    sink(v.data());
}

// The same with one rand() per record choosing between two colours.
template <typename Sink>
void write_rand(std::int64_t records, Sink &&sink) {
    const ko3d::color<float> a(1, 0, 0, 1), b(0, 0, 1, 1);
    kogl::bodyK<float> r = sample_record<kogl::bodyK<float>>();
    std::vector<kogl::bodyK<float>> v;
    v.reserve(static_cast<std::size_t>(records));
    for (std::int64_t i = 0; i < records; ++i) {
        r.diffuse = std::rand() % 2 != 0 ? a : b;
        v.push_back(r);
    }
    sink(v.data());
}

}  // namespace bench

#endif  // SHAPESDEMO_BENCH_GENERATION_CASES_H
