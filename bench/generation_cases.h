// What the generation benchmarks and the instruction counts share: the seven
// generators at counts n x n, built as the scene builds its shapes, and the
// two baselines they are measured against:
//   write_only   builds as many records of the same type in place, in a
//                shape of the same family sized once, and destroys them
//                with the library's destructor: the memory's limit
//   write_rand   the same, drawing rand() once per record to pick the
//                record's colour: the limit of a two-colour shape, whose
//                one rand() per record is fixed
#ifndef SHAPESDEMO_BENCH_GENERATION_CASES_H
#define SHAPESDEMO_BENCH_GENERATION_CASES_H

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>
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

// The baselines' shape: one of the generator's family, so that its records
// are of the same type, live in the same member array and are destroyed by
// the library's own destructor, as a generator's records are. Its array is
// made once with the exact count of unbuilt records, and each record is then
// built in place from its fields through a pointer that only moves forward:
// no capacity check and no size update per record, the fastest fair way to
// fill it. No geometry is computed. With pick, each two-colour record takes
// the colour pick() returns.
template <typename Family>
class written_shape : public Family {
public:
    template <typename Pick>
    written_shape(std::int64_t records, Pick &&pick) {
        const ko3d::vector3d<float> v(1, 2, 3), n(0, 0, 1);
        const ko3d::mapping<float> m(0.5f, 0.25f);
        const kogl::unbuilt_records all(static_cast<std::size_t>(records));
        decltype(this->bodies) sized(all.begin(), all.end());
        this->bodies.swap(sized);
        auto *out = this->bodies.data();
        for (std::int64_t i = 0; i < records; ++i, ++out) {
            if constexpr (std::is_same_v<Family, kogl::shape3dK>)
                ::new (static_cast<void *>(out)) kogl::bodyK<float>(v, n, m, pick());
            else
                ::new (static_cast<void *>(out)) ko3d::body<float>(v, n, m);
        }
    }
    const void *data() const { return this->bodies.data(); }
};

// Writes `records` records of the family's type, hands their data to `sink`
// and destroys them: the memory's limit of generation.
template <typename Family, typename Sink>
void write_only(std::int64_t records, Sink &&sink) {
    const ko3d::color<float> a(1, 0, 0, 1);
    const written_shape<Family> s(records, [&]() -> const ko3d::color<float> & { return a; });
    sink(s.data());
}

// The same two-colour records with one rand() per record choosing between
// two colours, as the two-colour CreateFace chooses.
template <typename Sink>
void write_rand(std::int64_t records, Sink &&sink) {
    const ko3d::color<float> a(1, 0, 0, 1), b(0, 0, 1, 1);
    const written_shape<kogl::shape3dK> s(
        records, [&]() -> const ko3d::color<float> & { return std::rand() % 2 != 0 ? a : b; });
    sink(s.data());
}

}  // namespace bench

#endif  // SHAPESDEMO_BENCH_GENERATION_CASES_H
