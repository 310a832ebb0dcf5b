// Instructions per record of each generator and of its baselines, counted by
// callgrind, which counts the same on every run where a timer moves by tens
// of per cent. Run it under
//   valgrind --tool=callgrind --collect-atstart=no shapesdemo_instructions [n...]
// (scripts/bench-instructions.sh does, and prints the table). Each measured
// build, from the constructor to the destructor, is collected alone and
// dumped under the name "<what>/<generator>/<n> records=<count>"; every case
// runs once uncounted first. Without valgrind it runs the same builds and
// counts nothing. Default counts: 8 and 12.
#include <cstdlib>
#include <string>

#include <valgrind/callgrind.h>

#include "generation_cases.h"

namespace {

// Keeps the compiler from dropping what was built.
void keep(const void *p) { asm volatile("" : : "r"(p) : "memory"); }

template <typename Run>
void count(const std::string &name, std::int64_t records, Run &&run) {
    run();
    const std::string label = name + " records=" + std::to_string(records);
    CALLGRIND_TOGGLE_COLLECT;
    run();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {8, 12};
    std::srand(1);
    for (int n : sizes) {
        for (const bench::generator_info &g : bench::generators) {
            const std::string at = "/" + std::string(g.name) + "/" + std::to_string(n);
            const std::int64_t records = bench::records_at(g, n);
            count("generate" + at, records,
                  [&] { bench::build(g.name, n, [](const auto &s) { keep(&s); }); });
            if (g.two_colour) {
                count("write_only" + at, records,
                      [&] { bench::write_only<kogl::shape3dK>(records, keep); });
                count("write_rand" + at, records, [&] { bench::write_rand(records, keep); });
            } else {
                count("write_only" + at, records,
                      [&] { bench::write_only<kogl::shape3d>(records, keep); });
            }
        }
    }
    return 0;
}
