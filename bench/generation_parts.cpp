// Where a one-colour generator's time per record goes: the generator's own
// emitter (the library's internal header) run with targets that do part of
// what CreateFace does, beside the whole generator and the write-only loop,
// all in one run so that each part is a difference of times measured
// together:
//   write_only/<g>/<n>       the fair baseline: the records written in place
//                            and destroyed, no geometry
//   corners/<g>/<n>          the corners (positions, texture coordinates, the
//                            sines and cosines) computed and kept in
//                            registers; nothing stored
//   corners_normal/<g>/<n>   the same plus each triangle's face normal with
//                            the library's arithmetic; nothing stored
//   corners_written/<g>/<n>  the corners written in place as records with a
//                            fixed normal, in a shape sized once, each float
//                            on its own: everything but the normal
//   rows_written/<g>/<n>     the same written as the generators write them
//                            (two 16-byte stores after the record's vtable
//                            pointer), whose normals they fill afterwards:
//                            the generator less its face normals
//   generate/<g>/<n>         the generator itself
// Times are per record, the minimum over the repetitions as in the bench.
//   shapesdemo_generation_parts [Google Benchmark flags]   counts 8 and 12
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include "generation_cases.h"
#include "generators.h"

namespace {

using vec = ko3d::vector3d<float>;
using tex = ko3d::mapping<float>;

// Makes the compiler compute v into a register without storing it or
// reloading anything else (no memory clobber, unlike DoNotOptimize).
inline void hold(float v) { asm volatile("" : : "x"(v)); }
inline void hold(const vec &p) {
    hold(p.x);
    hold(p.y);
    hold(p.z);
}
inline void hold(const tex &m) {
    hold(m.u);
    hold(m.v);
}

// The corners only.
struct corners_target {
    void CreateFace(const vec &p1, const vec &p2, const vec &p3, const tex &m1, const tex &m2,
                    const tex &m3) {
        for (const vec *p : {&p1, &p2, &p3})
            hold(*p);
        for (const tex *m : {&m1, &m2, &m3})
            hold(*m);
    }
};

// The corners and the face normal, formed as shape3d::CreateFace forms it.
struct corners_normal_target {
    void CreateFace(const vec &p1, const vec &p2, const vec &p3, const tex &m1, const tex &m2,
                    const tex &m3) {
        vec e1, e2;
        e1.Vector(p1, p2);
        e2.Vector(p1, p3);
        const vec n = e1.Normal(e2);
        for (const vec *p : {&p1, &p2, &p3, &n})
            hold(*p);
        for (const tex *m : {&m1, &m2, &m3})
            hold(*m);
    }
};

// The corners written as records in place, as CreateFace writes them, with
// a fixed normal instead of the computed one.
class corners_written_target : public kogl::shape3d {
public:
    explicit corners_written_target(std::int64_t records)
        : out_(kogl::detail::size_records(bodies, records)) {}
    void CreateFace(const vec &p1, const vec &p2, const vec &p3, const tex &m1, const tex &m2,
                    const tex &m3) {
        const vec n(0, 0, 1);
        ::new (static_cast<void *>(out_++)) ko3d::body<float>(p1, n, m1);
        ::new (static_cast<void *>(out_++)) ko3d::body<float>(p2, n, m2);
        ::new (static_cast<void *>(out_++)) ko3d::body<float>(p3, n, m3);
    }
    const void *data() const { return bodies.data(); }

private:
    ko3d::body<float> *out_;
};

// The corners written as the generators' record writer writes them before
// it fills their normals (generators.h, unfinished), the normals left 0.
class rows_written_target : public kogl::shape3d {
public:
    explicit rows_written_target(std::int64_t records)
        : out_(kogl::detail::size_records(bodies, records)) {}
    void CreateFace(const vec &p1, const vec &p2, const vec &p3, const tex &m1, const tex &m2,
                    const tex &m3) {
        row(p1, m1);
        row(p2, m2);
        row(p3, m3);
    }
    const void *data() const { return bodies.data(); }

private:
    void row(const vec &p, const tex &m) {
        ::new (static_cast<void *>(out_)) ko3d::body<float>(p, vec(), m);
        float *f = &out_->vertex.x;
        _mm_storeu_ps(f, _mm_setr_ps(p.x, p.y, p.z, 0.0f));
        _mm_storeu_ps(f + 4, _mm_setr_ps(0.0f, 0.0f, m.u, m.v));
        ++out_;
    }

    ko3d::body<float> *out_;
};

// The generators as the bench builds them (generation_cases.h), through
// their emitters: the same sizes, counts and texture repeats.
template <typename Target>
KOGL_EMITTER void emit(const std::string &g, Target &t, int n) {
    using namespace kogl::detail;
    if (g == "cube")
        emit_box(t, 10, 5, 10, n);
    else if (g == "sphere")
        emit_sphere(t, 4, n, n, 1.0f);
    else if (g == "cylinder")
        emit_cylinder(t, 10, 5, 0, n, n, 2.0f);
    else
        emit_disk(t, 1, 5, n, n);
}

void add_minimum(benchmark::internal::Benchmark *b) {
    b->ComputeStatistics("min", [](const std::vector<double> &v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    });
}

void sink(const void *p) {
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
}

std::int64_t records_of(const std::string &g, int n) {
    for (const bench::generator_info &i : bench::generators)
        if (g == i.name)
            return bench::records_at(i, n);
    return 0;
}

void finish(benchmark::State &state, std::int64_t records) {
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = static_cast<double>(records);
}

void write_only(benchmark::State &state, std::string g) {
    const std::int64_t records = records_of(g, int(state.range(0)));
    for (auto _ : state)
        bench::write_only<kogl::shape3d>(records, sink);
    finish(state, records);
}

template <typename Target>
void compute_only(benchmark::State &state, std::string g) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        Target t;
        emit(g, t, n);
    }
    finish(state, records_of(g, n));
}

template <typename Target>
void written(benchmark::State &state, std::string g) {
    const int n = int(state.range(0));
    const std::int64_t records = records_of(g, n);
    for (auto _ : state) {
        Target t(records);
        emit(g, t, n);
        sink(t.data());
    }
    finish(state, records);
}

void generate(benchmark::State &state, std::string g) {
    const int n = int(state.range(0));
    const std::int64_t records = records_of(g, n);
    for (auto _ : state)
        bench::build(g, n, [&](auto &s) { sink(&s); });
    finish(state, records);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const std::string g : {"cube", "sphere", "cylinder", "disk"}) {
        const auto add = [&](const std::string &what,
                             void (*run)(benchmark::State &, std::string)) {
            auto *b = benchmark::RegisterBenchmark((what + "/" + g).c_str(), run, g);
            b->Arg(8)->Arg(12)->UseRealTime()->Unit(benchmark::kMicrosecond);
            add_minimum(b);
        };
        add("write_only", write_only);
        add("corners", compute_only<corners_target>);
        add("corners_normal", compute_only<corners_normal_target>);
        add("corners_written", written<corners_written_target>);
        add("rows_written", written<rows_written_target>);
        add("generate", generate);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
