// crt.cpp: srand and rand with the sequence of the native build's C library
// (glibc's additive generator, the default of random()), in place of the
// browser C library's own. The scene picks its family and the colours of
// its two-colour shape with rand() seeded by the calendar second, so a given
// second shows the same scene in the page as natively.
//
// The generator: 34 words seeded by seed * 16807 mod (2^31 - 1), then each
// word the sum of the words 31 and 3 places back; the first 310 sums are
// discarded and each result is a sum shifted right by one.
#include <cstdint>
#include <cstdlib>

namespace {

struct additive_generator {
    int32_t r[34];
    int next = 0;  // index of the oldest word in the ring

    void seed(unsigned s) {
        if (s == 0)
            s = 1;
        r[0] = static_cast<int32_t>(s);
        for (int i = 1; i < 31; ++i) {
            // 16807 * r[i-1] mod (2^31 - 1), without overflow (Schrage).
            const int32_t hi = r[i - 1] / 127773;
            const int32_t lo = r[i - 1] % 127773;
            int32_t word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            r[i] = word;
        }
        for (int i = 31; i < 34; ++i)
            r[i] = r[i - 31];
        next = 0;
        for (int i = 0; i < 310; ++i)
            step();
    }

    // Words live in a ring of 34: the new word replaces the one 34 back.
    uint32_t step() {
        const int i = next;
        const uint32_t word = static_cast<uint32_t>(r[(i + 34 - 31) % 34]) +
                              static_cast<uint32_t>(r[(i + 34 - 3) % 34]);
        r[i] = static_cast<int32_t>(word);
        next = (i + 1) % 34;
        return word >> 1;
    }
};

additive_generator &generator() {
    static additive_generator g = [] {
        additive_generator made{};
        made.seed(1);
        return made;
    }();
    return g;
}

}  // namespace

extern "C" void srand(unsigned seed) { generator().seed(seed); }

extern "C" int rand(void) { return static_cast<int>(generator().step()); }
