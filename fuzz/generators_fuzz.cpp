// libFuzzer target over the generators' parameters. The input picks a
// generator and decodes its sizes, counts and colours, then checks:
//   - the record count is the documented formula (count guards included);
//   - the records reserved are the records built;
//   - every coordinate and texture coordinate is finite, and every normal is
//     unit or zero, when the sizes are finite and in the range of a scene;
//   - a two-colour vertex carries one of its shape's two colours;
//   - sizes outside that range (NaN, infinities, huge or tiny floats) never
//     crash and still give the formula's record count.
// Counts are capped so that one input builds at most some 40 000 records.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace {

using colour = ko3d::color<float>;

// The generator call of the current input, for the report of a finding.
char call[256];

[[noreturn]] void finding(const char *what, long long a = 0, long long b = 0) {
    std::fprintf(stderr, "generators_fuzz: %s (%lld, %lld) in %s\n", what, a, b, call);
    std::abort();
}

struct decoded {
    FuzzedDataProvider in;
    bool in_range;  // every size decoded from the scene range

    decoded(const uint8_t *data, size_t size) : in(data, size), in_range(in.ConsumeBool()) {}

    // In range: a multiple of 1/1024 within +-4096 (zero included). Out of
    // range: any 32-bit pattern, NaN and infinities included.
    float size() {
        if (in_range)
            return float(in.ConsumeIntegralInRange<int32_t>(-(4096 << 10), 4096 << 10)) / 1024.0f;
        const uint32_t bits = in.ConsumeIntegral<uint32_t>();
        float f;
        static_assert(sizeof f == sizeof bits, "32-bit float");
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    int count(int cap) { return in.ConsumeIntegralInRange<int>(-3, cap); }
    colour hue() {
        return colour(in.ConsumeProbability<float>(), in.ConsumeProbability<float>(),
                      in.ConsumeProbability<float>(), 1.0f);
    }
};

void guard(int &a, int &b) {
    if (a == 0 || b == 0)
        a = b = 2;
}

template <typename Records>
void check(const Records &r, long long expected, bool finite_expected) {
    if ((long long)r.size() != expected)
        finding("record count differs from the formula", (long long)r.size(), expected);
    if (r.capacity() != r.size())
        finding("records reserved differ from records built", (long long)r.capacity(),
                (long long)r.size());
    if (!finite_expected)
        return;
    for (const auto &b : r) {
        for (float c : {b.vertex.x, b.vertex.y, b.vertex.z, b.map.u, b.map.v, b.normal.x,
                        b.normal.y, b.normal.z})
            if (!std::isfinite(c))
                finding("non-finite value from finite sizes");
        const double len =
            std::sqrt(double(b.normal.x) * b.normal.x + double(b.normal.y) * b.normal.y +
                      double(b.normal.z) * b.normal.z);
        if (len != 0 && std::fabs(len - 1) > 1e-5)
            finding("normal neither unit nor zero", (long long)(len * 1e6));
    }
}

void check_colours(const kogl::shape3dK &s, const colour &a, const colour &b) {
    for (const auto &v : s.GetBodies()) {
        const bool is_a = v.diffuse.r == a.r && v.diffuse.g == a.g && v.diffuse.b == a.b;
        const bool is_b = v.diffuse.r == b.r && v.diffuse.g == b.g && v.diffuse.b == b.b;
        if (!is_a && !is_b)
            finding("a vertex colour that is neither of the two");
    }
}

bool all_finite(std::initializer_list<float> sizes) {
    for (float f : sizes)
        if (!std::isfinite(f))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    decoded d(data, size);
    const int which = d.in.ConsumeIntegralInRange<int>(0, 6);
    const colour a = d.hue(), b = d.hue();
    const int shininess = d.in.ConsumeIntegralInRange<int>(0, 128);
    switch (which) {
        case 0:
        case 1: {  // box: 36 n^2, n < 1 becomes 1
            const float w = d.size(), h = d.size(), z = d.size();
            const int n = d.count(32);
            const long long m = n < 1 ? 1 : n;
            const bool finite = d.in_range && all_finite({w, h, z});
            std::snprintf(call, sizeof call, "box%s(%.9g, %.9g, %.9g, %d)", which ? "K" : "", w, h,
                          z, n);
            if (which == 0) {
                check(kogl::cube(w, h, z, a, shininess, n).GetBodies(), 36 * m * m, finite);
            } else {
                const kogl::cubeK s(w, h, z, a, b, shininess, n);
                check(s.GetBodies(), 36 * m * m, finite);
                check_colours(s, a, b);
            }
            break;
        }
        case 2:
        case 3: {  // sphere: 6 stacks slices after the guard, negative builds nothing
            const float r = d.size();
            int stacks = d.count(80), slices = d.count(80);
            const int st = stacks, sl = slices;
            guard(stacks, slices);
            const long long expected = stacks > 0 && slices > 0 ? 6LL * stacks * slices : 0;
            const bool finite = d.in_range && all_finite({r});
            std::snprintf(call, sizeof call, "sphere%s(%.9g, %d, %d)", which == 3 ? "K" : "", r, st,
                          sl);
            if (which == 2) {
                check(kogl::sphere(r, st, sl, a, shininess).GetBodies(), expected, finite);
            } else {
                const kogl::sphereK s(r, st, sl, a, b, shininess);
                check(s.GetBodies(), expected, finite);
                check_colours(s, a, b);
            }
            break;
        }
        case 4:
        case 5: {  // cylinder: 6 slices stacks after the guard
            const float h = d.size(), base = d.size(), top = d.size();
            const int sl = d.count(80), st = d.count(80);
            int slices = sl, stacks = st;
            guard(slices, stacks);
            const long long expected = slices > 0 && stacks > 0 ? 6LL * slices * stacks : 0;
            const bool finite = d.in_range && all_finite({h, base, top});
            std::snprintf(call, sizeof call, "cylinder%s(%.9g, %.9g, %.9g, %d, %d)",
                          which == 5 ? "K" : "", h, base, top, sl, st);
            if (which == 4) {
                check(kogl::cylinder(h, base, top, sl, st, a, shininess).GetBodies(), expected,
                      finite);
            } else {
                const kogl::cylinderK s(h, base, top, sl, st, a, b, shininess);
                check(s.GetBodies(), expected, finite);
                check_colours(s, a, b);
            }
            break;
        }
        default: {  // disk: 3 slices (2 rings - [inner == 0] - [outer == 0])
            const float inner = d.size(), outer = d.size();
            const int sl = d.count(80), rg = d.count(80);
            int slices = sl, rings = rg;
            guard(slices, rings);
            const long long per_slice = 2LL * rings - (inner == 0) - (outer == 0);
            const long long expected = slices > 0 && rings > 0 ? 3LL * slices * per_slice : 0;
            const bool finite = d.in_range && all_finite({inner, outer});
            std::snprintf(call, sizeof call, "disk(%.9g, %.9g, %d, %d)", inner, outer, sl, rg);
            check(kogl::disk(inner, outer, sl, rg, a, shininess).GetBodies(), expected, finite);
            break;
        }
    }
    return 0;
}
