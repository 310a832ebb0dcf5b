/*
 * Backs the GL benchmarks with a single scene object, created by the first window() call. That
 * call must come before demo_view(), whose GL calls need the current context the window brings.
 */
#include "scene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>
#include <GL/glu.h>

#include "title.h"

namespace bench {

namespace {

char window_title[] = SHAPESDEMO_TITLE;

}  // namespace

const char *family_name(int family) {
    static const char *const names[family_count] = {"boxes", "spheres", "cones"};
    // No range check: family must lie in 0 to family_count - 1.
    return names[family];
}

bench_scene::bench_scene() : CDemo(GetModuleHandleA(NULL)) {}

bool bench_scene::open() {
    return CreateGLWindow(window_title, GetWidth(), GetHeight(), GetBits(), false);
}

void bench_scene::use_family(int family) {
    if (initialized)
        DeInitDemo();
    shapes = CreateFamily(family);
    // Makes the next call tear this family down before replacing it.
    initialized = true;
}

bench_scene &window() {
    // The initialiser runs once, and the scene is never deleted, so its destructor does not run at
    // exit.
    static bench_scene *scene = [] {
        auto *s = new bench_scene;
        if (!std::getenv("DISPLAY") || !s->open()) {
            std::fprintf(stderr,
                         "bench: cannot open the 800 x 600 window: the GL benchmarks "
                         "need an X display (run through tests/support/with-xvfb)\n");
            std::exit(2);
        }
        std::fprintf(stderr, "bench: renderer %s, OpenGL %s, window %d x %d\n",
                     reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                     reinterpret_cast<const char *>(glGetString(GL_VERSION)), s->GetWidth(),
                     s->GetHeight());
        return s;
    }();
    return *scene;
}

void pump_one_message() {
    MSG msg;
    if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void demo_view(int frame) {
    glLoadIdentity();
    gluLookAt(0, 0, 40, 0, 0, 0, 0, 1, 0);
    glRotatef(static_cast<float>(frame), 0, 1, 0);
    // The tilt sways within 30 degrees either way: frame 157 gives sin(1.57) * 30, about 30, and a
    // full cycle takes about 628 frames.
    glRotatef(static_cast<float>(std::sin(frame / 100.0) * 30.0), 1, 0, 1);
}

}  // namespace bench
