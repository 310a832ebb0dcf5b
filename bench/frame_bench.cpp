// The demo's whole frame, one turn of the frame loop (a message, DrawGLScene,
// SwapBuffers), for each family, against a turn that only clears and swaps
// in the same window: the limit of the loop on this renderer. Wall-clock
// time, since the renderer may work on threads of its own.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "scene.h"

namespace {

void frame_demo(benchmark::State &state) {
    const int family = static_cast<int>(state.range(0));
    bench::bench_scene &scene = bench::window();
    scene.use_family(family);
    state.SetLabel(bench::family_name(family));
    bench::warm_up([&] {
        if (scene.DrawGLScene())
            SwapBuffers(scene.GethDC());
    });
    for (auto _ : state) {
        bench::pump_one_message();
        if (scene.DrawGLScene())
            SwapBuffers(scene.GethDC());
    }
}
BENCHMARK(frame_demo)
    ->DenseRange(0, bench::family_count - 1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void frame_clear_swap(benchmark::State &state) {
    bench::bench_scene &scene = bench::window();
    bench::warm_up([&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(scene.GethDC());
    });
    for (auto _ : state) {
        bench::pump_one_message();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(scene.GethDC());
    }
}
BENCHMARK(frame_clear_swap)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
