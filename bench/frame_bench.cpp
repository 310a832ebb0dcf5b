// The demo's whole frame, one turn of the frame loop (a message, DrawGLScene,
// SwapBuffers), for each family, against a turn that only clears and swaps
// in the same window: the limit of the loop on this renderer. Beside them,
// for reference only, the same frame with every shape's records drawn from
// a buffer object uploaded once (frame_buffer): what this renderer takes for
// the scene's pixels when no record is sent per frame, which the program,
// drawing in immediate mode by definition, never does. Wall-clock time,
// since the renderer works on threads of its own.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include "gl_arrays.h"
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

// One shape of a family held in a buffer object, with the material its Draw
// sets (a two-colour shape's colours through glColorMaterial).
struct buffered_shape {
    std::unique_ptr<ko3d::shape> shape;
    bench::vertex_arrays arrays;
    std::unique_ptr<bench::record_buffer> buffer;
    ko3d::color<float> diffuse;

    void draw(bool wire) const {
        const float ambient[] = {0.3f, 0.3f, 0.3f, 0.3f};
        const float specular[] = {1, 1, 1, 1};
        const ko3d::vector3d<float> &p = shape->GetPosition();
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        glMateriali(GL_FRONT, GL_SHININESS, 40);
        glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse.Get());
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        buffer->enable();
        glDrawArrays(wire ? GL_LINES : GL_TRIANGLES, 0, arrays.count);
        bench::disable_arrays();
        glPopMatrix();
    }
};

void frame_buffer(benchmark::State &state) {
    const int family = static_cast<int>(state.range(0));
    bench::bench_scene &scene = bench::window();
    state.SetLabel(bench::family_name(family));
    const ko3d::color<float> diffuse[] = {{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}};
    std::vector<buffered_shape> shapes;
    bench::shape_list made = bench::bench_scene::family_shapes(family);
    for (std::size_t k = 0; k < made.size(); ++k) {
        buffered_shape b{std::move(made[k]), {}, nullptr, diffuse[k]};
        b.arrays = bench::arrays_of(*b.shape);
        b.buffer = std::make_unique<bench::record_buffer>(b.arrays);
        shapes.push_back(std::move(b));
    }
    int frame = 0;
    const auto turn = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bench::demo_view(++frame);
        for (const buffered_shape &b : shapes) {
            glPushMatrix();
            glTranslatef(-10, 0, 0);
            b.draw(false);
            glTranslatef(20, 0, 0);
            b.draw(true);
            glPopMatrix();
        }
        SwapBuffers(scene.GethDC());
    };
    bench::warm_up(turn);
    for (auto _ : state) {
        bench::pump_one_message();
        turn();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
BENCHMARK(frame_buffer)
    ->DenseRange(0, bench::family_count - 1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
