// The demo scene: which shapes InitDemo builds for the calendar time, the
// frames it draws, the frame counter, and the two blur passes over a texture
// the test makes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "cdemo.h"
#include "feedback.h"
#include "gl_probe.h"
#include "layer_fixture.h"
#include "pixel_probe.h"
#include "shapesdemo/shape3d.h"
#include "shapesdemo/shape3dk.h"
#include "title.h"

namespace {

char title[] = SHAPESDEMO_TITLE;
const ko3d::color<float> red(1, 0, 0, 1);
const ko3d::color<float> blue(0, 0, 1, 1);

// Opens the scene's window and exposes what the scene holds.
class demo_probe : public CDemo {
public:
    demo_probe() : CDemo(GetModuleHandleA(NULL)) {}
    bool open() { return CreateGLWindow(title, GetWidth(), GetHeight(), GetBits(), false); }
    bool built() const { return initialized; }
    size_t count() const { return shapes.size(); }
    ko3d::shape *at(size_t i) const { return shapes.at(i).get(); }
};

// The family the scene picks at calendar time `t`.
int family_for(time_t t) {
    srand(static_cast<unsigned>(t));
    return rand() % 3;
}

// The three shapes the scene must build at calendar time `t`, made the same
// way, so that the two-colour shape draws the same random colours.
std::vector<std::unique_ptr<ko3d::shape>> reference_shapes(time_t t) {
    std::vector<std::unique_ptr<ko3d::shape>> s;
    switch (family_for(t)) {
        case 0:
            s.emplace_back(new kogl::cube(10, 5, 10, red, 40, 1));
            s.emplace_back(new kogl::cubeK(10, 5, 10, red, blue, 40, 5));
            s.emplace_back(new kogl::cube(10, 5, 10, blue, 40, 2));
            break;
        case 1:
            s.emplace_back(new kogl::sphere(4, 2, 4, red, 40));
            s.emplace_back(new kogl::sphereK(4, 12, 12, red, blue, 40));
            s.emplace_back(new kogl::sphere(4, 12, 12, blue, 40));
            break;
        default:
            s.emplace_back(new kogl::cylinder(10, 5, 0, 10, 10, red, 40));
            s.emplace_back(new kogl::cylinderK(10, 5, 5, 10, 10, red, blue, 40));
            s.emplace_back(new kogl::cylinder(10, 0, 5, 10, 10, blue, 40));
            break;
    }
    const float heights[] = {10, 0, -10};
    for (size_t i = 0; i < s.size(); ++i)
        s[i]->SetPosition(ko3d::vector3d<float>(0, heights[i], 0));
    return s;
}

// A fixed oblique view from which every face kind and both drawings show.
void fixed_view() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(25, 20, 40, 0, 0, 0, 0, 1, 0);
}

// Builds the scene at a calendar time that does not change during the call.
time_t build_within_one_second(demo_probe &demo) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const time_t before = time(NULL);
        demo.InitDemo();
        if (time(NULL) == before)
            return before;
        demo.DeInitDemo();
    }
    ADD_FAILURE() << "the calendar second changed during every attempt";
    return 0;
}

// The scene's frame counter is one per process and only counts up, so a
// test cannot start it again. Every frame this program draws goes through
// here, which keeps the count the next frame is drawn with.
int frames_drawn = 0;

int draw_frame(demo_probe &demo) {
    frames_drawn = NextFrameCount(frames_drawn);
    return demo.DrawGLScene();
}

// Draws frames until the last one drawn is frame `frame`, which must not lie
// behind.
void draw_until(demo_probe &demo, int frame) {
    ASSERT_LE(frames_drawn, frame) << "frame " << frame << " was drawn before";
    while (frames_drawn < frame)
        ASSERT_EQ(draw_frame(demo), 1);
}

// The rocking angle of frame `frame`, in degrees.
double rock_of(int frame) { return 30 * std::sin(frame / 100.0); }

using scene_test = layer_test;

}  // namespace

TEST(frame_counter, wraps_from_the_largest_int_to_the_smallest) {
    EXPECT_EQ(NextFrameCount(0), 1);
    EXPECT_EQ(NextFrameCount(-1), 0);
    EXPECT_EQ(NextFrameCount(INT_MAX - 1), INT_MAX);
    EXPECT_EQ(NextFrameCount(INT_MAX), INT_MIN);
    EXPECT_EQ(NextFrameCount(INT_MIN), INT_MIN + 1);
}

// glRotatef took the count as a float: from frame 2^24 on the angle stalled
// and jumped (16777216, 16777216, 16777218, ...; 128 degrees at 2^30). Up to
// 2^24 the turn is the count itself, the same picture as before; beyond, it
// is congruent to the count modulo 360 and moves one degree a frame.
TEST(frame_counter, turn_is_the_count_then_the_count_modulo_360) {
    const int exact = 1 << 24;
    for (int frames : {0, 1, 359, 360, 100000, exact - 1, exact, -exact, -1})
        EXPECT_EQ(TurnAngle(frames), static_cast<float>(frames)) << frames;
    for (int start : {exact - 2, 1 << 30, INT_MAX - 720, INT_MIN, -exact - 720}) {
        int frames = start;
        for (int step = 0; step < 720; ++step) {
            const float turn = TurnAngle(frames);
            EXPECT_EQ(std::fmod(static_cast<double>(frames) - turn, 360.0), 0.0) << frames;
            const int next = NextFrameCount(frames);
            if (frames != INT_MAX) {
                const double step = std::fmod(static_cast<double>(TurnAngle(next)) - turn, 360.0);
                const double moved = std::fmod(step + 360.0, 360.0);
                ASSERT_EQ(moved, 1.0) << "from frame " << frames;
            }
            frames = next;
        }
    }
}

// Run once per family, with the calendar time fixed so that the scene picks
// the family named in SHAPESDEMO_EXPECT_FAMILY (see CMakeLists.txt).
TEST_F(scene_test, init_demo_builds_the_family_of_the_calendar_time) {
    demo_probe demo;
    ASSERT_TRUE(demo.open());
    EXPECT_FALSE(demo.built());
    EXPECT_EQ(demo.count(), 0u) << "no shape before the first frame";

    const time_t t = build_within_one_second(demo);
    const int family = family_for(t);
    if (const char *expected = std::getenv("SHAPESDEMO_EXPECT_FAMILY")) {
        ASSERT_EQ(family, std::atoi(expected)) << "the calendar time was not fixed as planned";
    }
    ASSERT_TRUE(demo.built());
    ASSERT_EQ(demo.count(), 3u);

    const float heights[] = {10, 0, -10};
    const float sizes[3][3] = {{10, 10, 10}, {4, 4, 4}, {10, 10, 10}};
    for (size_t i = 0; i < 3; ++i) {
        const ko3d::vector3d<float> &p = demo.at(i)->GetPosition();
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, heights[i]);
        EXPECT_EQ(p.z, 0);
        EXPECT_EQ(demo.at(i)->GetSize(), sizes[family][i]);
    }
    switch (family) {
        case 0:
            EXPECT_NE(dynamic_cast<kogl::cube *>(demo.at(0)), nullptr);
            EXPECT_NE(dynamic_cast<kogl::cubeK *>(demo.at(1)), nullptr);
            EXPECT_NE(dynamic_cast<kogl::cube *>(demo.at(2)), nullptr);
            break;
        case 1:
            EXPECT_NE(dynamic_cast<kogl::sphere *>(demo.at(0)), nullptr);
            EXPECT_NE(dynamic_cast<kogl::sphereK *>(demo.at(1)), nullptr);
            EXPECT_NE(dynamic_cast<kogl::sphere *>(demo.at(2)), nullptr);
            break;
        default:
            EXPECT_NE(dynamic_cast<kogl::cylinder *>(demo.at(0)), nullptr);
            EXPECT_NE(dynamic_cast<kogl::cylinderK *>(demo.at(1)), nullptr);
            EXPECT_NE(dynamic_cast<kogl::cylinder *>(demo.at(2)), nullptr);
            break;
    }

    // Parameters, colours and materials: each shape draws exactly what the
    // same constructor call with the table's arguments draws.
    const auto reference = reference_shapes(t);
    fixed_view();
    for (size_t i = 0; i < 3; ++i) {
        const auto want_fill = gl_feedback::capture(GL_3D_COLOR, [&] { reference[i]->Draw(); });
        const auto got_fill = gl_feedback::capture(GL_3D_COLOR, [&] { demo.at(i)->Draw(); });
        EXPECT_GT(want_fill.size(), 0u);
        EXPECT_EQ(got_fill, want_fill) << "filled drawing of shape " << i;
        const auto want_wire = gl_feedback::capture(GL_3D_COLOR, [&] { reference[i]->DrawWire(); });
        const auto got_wire = gl_feedback::capture(GL_3D_COLOR, [&] { demo.at(i)->DrawWire(); });
        EXPECT_EQ(got_wire, want_wire) << "line drawing of shape " << i;
    }
    demo.KillGLWindow();
}

TEST_F(scene_test, deinit_then_a_frame_builds_a_fresh_scene) {
    demo_probe demo;
    ASSERT_TRUE(demo.open());
    ASSERT_EQ(draw_frame(demo), 1);
    ASSERT_EQ(demo.count(), 3u);
    EXPECT_EQ(demo.DeInitDemo(), 0);
    EXPECT_FALSE(demo.built());
    EXPECT_EQ(demo.count(), 0u);
    ASSERT_EQ(draw_frame(demo), 1);
    EXPECT_TRUE(demo.built());
    EXPECT_EQ(demo.count(), 3u);
    demo.KillGLWindow();
}

// Frame N turns the view N degrees and rocks it by 30 sin(N / 100): the first
// frame a process draws turns 1 degree and rocks about 0.3 degrees, its
// 100th rocks about 25.2 degrees. Frames drawn by tests before this one move
// both frames on by as many.
TEST_F(scene_test, each_frame_turns_one_degree_and_rocks_by_thirty_sine) {
    demo_probe demo;
    ASSERT_TRUE(demo.open());
    const int first = frames_drawn + 1;
    for (int frame : {first, first + 99}) {
        draw_until(demo, frame);
        const auto got = gl_probe::get_matrix(GL_MODELVIEW_MATRIX);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(0, 0, 40, 0, 0, 0, 0, 1, 0);
        glRotated(frame, 0, 1, 0);
        glRotated(rock_of(frame), 1, 0, 1);
        const auto want = gl_probe::get_matrix(GL_MODELVIEW_MATRIX);
        glPopMatrix();
        EXPECT_TRUE(gl_probe::near(got, want, 1e-5))
            << "frame " << frame << "\n got  " << gl_probe::to_string(got) << "\n want "
            << gl_probe::to_string(want);
    }
    demo.KillGLWindow();
}

namespace {

// The colours the scene's probes tell apart: a pixel is lit, and then mostly
// red, mostly blue, or a blend with a clear share of both. Specular
// highlights are white and count as neither colour.
bool is_lit(const pixel_probe::rgb &p) { return p.r + p.g + p.b >= 12; }

const pixel_probe::expectation lit{"lit (r + g + b at least 12)", is_lit};
const pixel_probe::expectation mostly_red{
    "mostly red (lit, r > 2 max(g, b) + 8)",
    [](const pixel_probe::rgb &p) { return is_lit(p) && p.r > 2 * std::max(p.g, p.b) + 8; }};
const pixel_probe::expectation mostly_blue{
    "mostly blue (lit, b > 2 max(r, g) + 8)",
    [](const pixel_probe::rgb &p) { return is_lit(p) && p.b > 2 * std::max(p.r, p.g) + 8; }};
const pixel_probe::expectation red_blue_blend{
    "a red-blue blend (lit, r and b at least 30, 2 g < min(r, b))", [](const pixel_probe::rgb &p) {
        return is_lit(p) && p.r >= 30 && p.b >= 30 && 2 * p.g < std::min(p.r, p.b);
    }};

}  // namespace

// Run once per family (see CMakeLists.txt): at a few frame counts the filled
// shapes and the line drawings are where the view puts them, the upper one
// red, the lower one blue, the middle one in both colours and their blend.
// The frames probed turn the view 20 degrees either side of the start or of
// the half turn and rock it by less than 20 degrees (frames 20, 340 and 560
// of a process that drew no frame before): there the two drawings stand
// apart, and no face looks straight at the camera (such a face takes the
// full specular highlight and shows white). A drawing the rocking moves off
// the window is not probed. Lines facing away from the light are dim, so
// a colour counts by its hue, not its brightness.
TEST_F(scene_test, frames_show_red_above_blue_with_the_blend_between) {
    demo_probe demo;
    ASSERT_TRUE(demo.open());
    std::vector<int> frames;
    for (int turn : {20, 340, 200}) {
        int frame = frames.empty() ? frames_drawn + 1 : frames.back() + 1;
        while (frame % 360 != turn || std::fabs(rock_of(frame)) >= 20)
            ++frame;
        frames.push_back(frame);
    }
    int showed_own[3][2] = {};  // by shape, filled and lines
    for (int frame : frames) {
        draw_until(demo, frame);
        const bool cylinders = dynamic_cast<kogl::cylinder *>(demo.at(0)) != nullptr;
        // The visual centres: the cylinders rise 10 from their origin.
        const double lift = cylinders ? 5 : 0;
        const double heights[] = {10 + lift, 0 + lift, -10 + lift};
        const pixel_probe::frame shown(800, 600, "frame_" + std::to_string(frame));
        int probed = 0;
        for (int i = 0; i < 3; ++i) {
            for (int drawing = 0; drawing < 2; ++drawing) {
                const bool filled = drawing == 0;
                int x = 0, y = 0;
                ASSERT_TRUE(gl_probe::project(filled ? -10 : 10, heights[i], 0, 600, &x, &y));
                if (x < 30 || y < 30 || x >= 800 - 30 || y >= 600 - 30)
                    continue;
                ++probed;
                const auto patch = pixel_probe::square(x, y, filled ? 6 : 40);
                SCOPED_TRACE("frame " + std::to_string(frame) + ", shape " + std::to_string(i) +
                             (filled ? " filled" : " lines") + " at " + std::to_string(x) + "," +
                             std::to_string(y));
                // A filled shape covers more than half of its patch.
                EXPECT_TRUE(
                    shown.at_least(filled ? (2 * 6 + 1) * (2 * 6 + 1) / 2 + 1 : 1, patch, lit))
                    << "the drawing is missing";
                // Never the other shape's colour; the own colour at least once.
                if (i == 0) {
                    EXPECT_TRUE(shown.none(patch, mostly_blue));
                    showed_own[i][drawing] += shown.count(patch, mostly_red);
                } else if (i == 2) {
                    EXPECT_TRUE(shown.none(patch, mostly_red));
                    showed_own[i][drawing] += shown.count(patch, mostly_blue);
                } else if (filled) {
                    // The random pattern needs a wider look than a small patch.
                    const auto wide = pixel_probe::square(x, y, 40);
                    EXPECT_TRUE(shown.at_least(1, wide, mostly_red));
                    EXPECT_TRUE(shown.at_least(1, wide, mostly_blue));
                    EXPECT_TRUE(shown.at_least(1, wide, red_blue_blend));
                    showed_own[i][drawing] +=
                        std::min(shown.count(wide, mostly_red), shown.count(wide, mostly_blue));
                } else {
                    showed_own[i][drawing] +=
                        std::min(shown.count(patch, mostly_red), shown.count(patch, mostly_blue));
                }
            }
        }
        EXPECT_GE(probed, 4) << "frame " << frame << " left most drawings off the window";
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(showed_own[i][0], 0) << "filled shape " << i << " never showed its colour";
        EXPECT_GT(showed_own[i][1], 0) << "line drawing " << i << " never showed its colour";
    }
    demo.KillGLWindow();
}

// The middle shape's random colours are fixed when it is built: drawing many
// frames does not change what it draws.
TEST_F(scene_test, middle_pattern_is_the_same_from_frame_to_frame) {
    demo_probe demo;
    ASSERT_TRUE(demo.open());
    ASSERT_EQ(draw_frame(demo), 1);
    fixed_view();
    const auto before = gl_feedback::capture(GL_3D_COLOR, [&] { demo.at(1)->Draw(); });
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(draw_frame(demo), 1);
    fixed_view();
    const auto after = gl_feedback::capture(GL_3D_COLOR, [&] { demo.at(1)->Draw(); });
    EXPECT_GT(before.size(), 0u);
    EXPECT_EQ(before, after);
    demo.KillGLWindow();
}

namespace {

// A texture whose top row (t = 1) is white and bottom row (t = 0) green, so
// that a pass shows whether it lays the texture upright.
GLuint make_texture() {
    const GLubyte texels[2][2][3] = {{{0, 255, 0}, {0, 255, 0}},
                                     {{255, 255, 255}, {255, 255, 255}}};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

struct enable_flags {
    GLboolean texture, depth, lighting, blend, cull;
    bool operator==(const enable_flags &o) const {
        return texture == o.texture && depth == o.depth && lighting == o.lighting &&
               blend == o.blend && cull == o.cull;
    }
};

enable_flags read_enable_flags() {
    return {glIsEnabled(GL_TEXTURE_2D), glIsEnabled(GL_DEPTH_TEST), glIsEnabled(GL_LIGHTING),
            glIsEnabled(GL_BLEND), glIsEnabled(GL_CULL_FACE)};
}

class blur_test : public layer_test {
protected:
    void SetUp() override {
        layer_test::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(demo.open());
        texture = make_texture();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A caller's modelview, which the motion pass must give back.
        glLoadIdentity();
        glTranslatef(1, 2, 3);
        caller_modelview = gl_probe::get_matrix(GL_MODELVIEW_MATRIX);
        caller_projection = gl_probe::get_matrix(GL_PROJECTION_MATRIX);
        caller_flags = read_enable_flags();
    }
    void TearDown() override {
        if (texture)
            glDeleteTextures(1, &texture);
        demo.KillGLWindow();
        layer_test::TearDown();
    }
    void expect_restored_state() {
        EXPECT_TRUE(read_enable_flags() == caller_flags) << "enable flags not restored";
        glMatrixMode(GL_PROJECTION);
        EXPECT_TRUE(
            gl_probe::near(gl_probe::get_matrix(GL_PROJECTION_MATRIX), caller_projection, 0));
        glMatrixMode(GL_MODELVIEW);
        GLint depth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
    }
    // The top half shows the texture's white row, the bottom half its green row.
    void expect_upright_at(double alpha) {
        const int white = static_cast<int>(std::lround(255 * alpha));
        const pixel_probe::frame shown(800, 600);
        EXPECT_TRUE(shown.all(pixel_probe::pixel(400, 100),
                              pixel_probe::colour({white, white, white}, {2, 2, 2})));
        EXPECT_TRUE(
            shown.all(pixel_probe::pixel(400, 500), pixel_probe::colour({0, white, 0}, {1, 2, 1})));
    }

    demo_probe demo;
    GLuint texture = 0;
    gl_probe::matrix caller_modelview{}, caller_projection{};
    enable_flags caller_flags{};
};

}  // namespace

TEST_F(blur_test, radial_with_no_pass_draws_nothing_and_restores_state) {
    for (int passes : {0, -3}) {
        demo.RenderRadialBlur(texture, passes, 0.01f);
        const pixel_probe::frame shown(800, 600, std::to_string(passes) + "_passes");
        EXPECT_TRUE(shown.all(pixel_probe::pixel(400, 300), pixel_probe::colour({0, 0, 0})))
            << passes << " passes drew something";
        expect_restored_state();
        EXPECT_TRUE(
            gl_probe::near(gl_probe::get_matrix(GL_MODELVIEW_MATRIX), gl_probe::identity()));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture)
            << "the bound texture is left for the caller";
    }
}

TEST_F(blur_test, radial_one_pass_lays_the_full_texture_at_alpha_0_2) {
    demo.RenderRadialBlur(texture, 1, 0.25f);
    expect_upright_at(0.2);
    expect_restored_state();
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_MODELVIEW_MATRIX), gl_probe::identity()))
        << "the radial pass leaves the identity that its ortho projection loaded";
}

TEST_F(blur_test, radial_alphas_add_up_to_a_tenth_of_passes_plus_one) {
    // With an inset step of 0 every pass covers the same full texture.
    demo.RenderRadialBlur(texture, 4, 0.0f);
    expect_upright_at(0.1 * (4 + 1));
    expect_restored_state();
}

TEST_F(blur_test, motion_lays_the_texture_at_0_9_and_restores_the_modelview) {
    demo.RenderMotionBlur(texture);
    expect_upright_at(0.9);
    expect_restored_state();
    EXPECT_TRUE(gl_probe::near(gl_probe::get_matrix(GL_MODELVIEW_MATRIX), caller_modelview, 0));
}
