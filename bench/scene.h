// What the GL benchmarks share: the program's own 800 x 600 window, opened
// once through COpenGL::CreateGLWindow by a scene derived from CDemo that is
// told its family instead of drawing it from the calendar time; the three
// shapes of each family as InitDemo builds them; the demo's view.
#ifndef SHAPESDEMO_BENCH_SCENE_H
#define SHAPESDEMO_BENCH_SCENE_H

#include <memory>
#include <vector>

#include "cdemo.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"

namespace bench {

using shape_list = std::vector<std::unique_ptr<ko3d::shape>>;

constexpr int family_count = 3;
// "boxes", "spheres", "cones" (two cones with a cylinder between them).
const char *family_name(int family);

class bench_scene : public CDemo {
public:
    bench_scene();
    bool open();
    // Replaces the scene's shapes with those of `family`, as if InitDemo had
    // picked it; the next DrawGLScene draws them without building anything.
    void use_family(int family);
    // The scene's own family table.
    static shape_list family_shapes(int family) { return CreateFamily(family); }
};

// The one window of the program, opened on first use; ends the program with
// a message on stderr when no window can be made (no display).
bench_scene &window();

// One turn of the frame loop's message handling: at most one message
// removed and dispatched, without waiting.
void pump_one_message();

// Runs `step` a few times untimed, so that the renderer has built the
// shaders and buffers of the state it draws before the timing starts.
template <typename Step>
void warm_up(Step &&step) {
    for (int i = 0; i < 10; ++i) {
        pump_one_message();
        step();
    }
}

// The demo's camera and view turn for frame number `frame`.
void demo_view(int frame);

}  // namespace bench

#endif  // SHAPESDEMO_BENCH_SCENE_H
