// The drawings that the browser's OpenGL subset and the system's OpenGL
// (Mesa) both make: a table of GL cases and the program's own scene frames.
// drawings.cpp is compiled twice, once into the test against Mesa and once
// into the subset's module (subset_module.cpp) against the subset's headers,
// so that the same calls reach both; it uses only the calls the subset has.
#ifndef SHAPESDEMO_TESTS_WEB_GL_DRAWINGS_H
#define SHAPESDEMO_TESTS_WEB_GL_DRAWINGS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace web_gl_drawings {

// The viewport of every case.
constexpr int kCaseWidth = 64;
constexpr int kCaseHeight = 48;

struct gl_case {
    std::string name;
    std::function<void()> draw;
};

// The cases, each drawn after reset().
const std::vector<gl_case> &cases();

// The state every case starts from: OpenGL's defaults for what the subset
// has, with light 0 on and lighting off, a kCaseWidth x kCaseHeight
// viewport and an orthographic view of [-1, 1]^2 with depth [-3, 3].
void reset();

// The program's scene (CDemo) as the program sets it up, in an 800 x 600
// window, with the shapes of `family` (0 boxes, 1 spheres, 2 cones and a
// cylinder) and the two-colour shape's random colours from srand(1).
class demo_frames {
public:
    explicit demo_frames(int family);
    ~demo_frames();
    // Draws the next frame (the first call draws frame 1).
    void draw_next();

private:
    struct scene;
    std::unique_ptr<scene> scene_;
};

}  // namespace web_gl_drawings

#endif  // SHAPESDEMO_TESTS_WEB_GL_DRAWINGS_H
