// A table of OpenGL cases of transforms and lighting, drawn the same way by
// the system's OpenGL (Mesa, natively) and by the browser build's OpenGL
// subset (WebGL 2 in the page). Each case draws one 64 x 64 picture in a
// window of that size and prints it as one line on standard output:
//   NAME HEX
// HEX the picture's RGB bytes, rows bottom-up. tests/web/web_test.py
// compares the two builds' lines. Written against Win32 and OpenGL only, so
// it builds on both layers unchanged.
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_window.h"

namespace {

// Draws the entries of a fixed table one after another in a single OpenGL context and prints the
// pixels it reads back. WinMain runs reset, the case's draw function, glFinish, the error check
// and print_picture in that order for each entry, so a case starts from the state that reset sets.
// State that reset does not touch, such as a bound texture or a pushed matrix, has to be undone by
// the case itself. The buffers are never swapped, so the read-back takes the back buffer. kSize
// ties the window, the viewport and the picture together.
constexpr int kSize = 64;

// The last argument selects the target, since lights and faces share the GLenum type: true sends
// the four values to a light, false to a material. A GL_POSITION passes through the modelview
// matrix current at the call.
void set4(GLenum face_or_light, GLenum pname, float a, float b, float c, float d, bool light) {
    const GLfloat v[4] = {a, b, c, d};
    if (light)
        glLightfv(face_or_light, pname, v);
    else
        glMaterialfv(face_or_light, pname, v);
}

// The state every case starts from: OpenGL's defaults, except lighting off
// and light 0 on, and an orthographic view of [-1, 1] with depth [-3, 3].
void reset() {
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A larger z is nearer the viewer here: z = 3 lies on the near plane and z = 0 gets depth 0.5.
    glOrtho(-1, 1, -1, 1, -3, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (GLenum cap :
         {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_TEXTURE_2D, GL_NORMALIZE})
        glDisable(cap);
    glEnable(GL_LIGHT0);
    glDepthFunc(GL_LESS);
    glCullFace(GL_BACK);
    glBlendFunc(GL_ONE, GL_ZERO);
    set4(GL_LIGHT0, GL_AMBIENT, 0, 0, 0, 1, true);
    set4(GL_LIGHT0, GL_DIFFUSE, 1, 1, 1, 1, true);
    set4(GL_LIGHT0, GL_SPECULAR, 1, 1, 1, 1, true);
    // With w = 0 this is a direction, and the identity modelview above keeps it at +z in eye
    // space.
    set4(GL_LIGHT0, GL_POSITION, 0, 0, 1, 0, true);
    set4(GL_FRONT, GL_AMBIENT, 0.2f, 0.2f, 0.2f, 1, false);
    set4(GL_FRONT, GL_DIFFUSE, 0.8f, 0.8f, 0.8f, 1, false);
    set4(GL_FRONT, GL_SPECULAR, 0, 0, 0, 1, false);
    set4(GL_FRONT, GL_EMISSION, 0, 0, 0, 1, false);
    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    // The current colour and normal outlive a glEnd, so without these two lines a case would
    // inherit the last values of the one before.
    glColor4f(1, 1, 1, 1);
    glNormal3f(0, 0, 1);
}

// An n x n grid of triangles over [-1, 1]^2 at z, each vertex with the
// normal `normal(x, y)`: lighting is evaluated at every grid point.
void grid(int n, float z, const std::function<void(float, float)> &normal) {
    glBegin(GL_TRIANGLES);
    // The normal is set before glVertex3f because the vertex takes the normal current at that
    // moment. The callback runs between glBegin and glEnd, so it can only make per-vertex calls.
    auto corner = [&](int i, int j) {
        const float x = -1 + 2.0f * i / n, y = -1 + 2.0f * j / n;
        normal(x, y);
        glVertex3f(x, y, z);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            corner(i, j), corner(i + 1, j), corner(i + 1, j + 1);
            corner(i, j), corner(i + 1, j + 1), corner(i, j + 1);
        }
    glEnd();
}

void facing(float, float) { glNormal3f(0, 0, 1); }

void quad(float x0, float y0, float x1, float y1, float z) {
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

void unit_cube() {
    // Each face counter-clockwise seen from outside, with its normal.
    const float faces[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    glBegin(GL_QUADS);
    for (const auto &n : faces) {
        // Two axes across the face, u x v = n.
        float u[3] = {n[1] + n[2], n[2] + n[0], n[0] + n[1]};
        // A negative n gives negated sums, so the flip leaves opposite faces with the same u: (1,
        // 1, 0) for both (0, 0, 1) and (0, 0, -1).
        if (n[0] + n[1] + n[2] < 0)
            u[0] = -u[0], u[1] = -u[1], u[2] = -u[2];
        // v is n x u, so the corner order below turns counter-clockwise about n whichever sign u
        // has.
        const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                            n[0] * u[1] - n[1] * u[0]};
        glNormal3f(n[0], n[1], n[2]);
        for (const auto &s :
             {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
            const float a = 0.5f * s.first, b = 0.5f * s.second;
            glVertex3f(0.5f * n[0] + a * u[0] + b * v[0], 0.5f * n[1] + a * u[1] + b * v[1],
                       0.5f * n[2] + a * u[2] + b * v[2]);
        }
    }
    glEnd();
}

struct gl_case {
    const char *name;
    std::function<void()> draw;
};

// The table is built on the first call and kept for the rest of the run; its order is the order of
// the output lines.
const std::vector<gl_case> &cases() {
    static const std::vector<gl_case> table = {
        {"unlit_gouraud",
         [] {
             glBegin(GL_TRIANGLES);
             glColor3f(1, 0, 0), glVertex2f(-1, -1);
             glColor3f(0, 1, 0), glVertex2f(1, -1);
             glColor3f(0, 0, 1), glVertex2f(0, 1);
             glEnd();
         }},
        {"diffuse_facing",
         [] {
             glEnable(GL_LIGHTING);
             // The light hits head-on, so each channel is its diffuse value plus 0.04, the default
             // global ambient 0.2 times the material's 0.2: 0.84, 0.44 and 0.24.
             set4(GL_FRONT, GL_DIFFUSE, 0.8f, 0.4f, 0.2f, 1, false);
             quad(-1, -1, 1, 1, 0);
         }},
        {"diffuse_oblique",
         [] {
             glEnable(GL_LIGHTING);
             glNormal3f(0, 0.866f, 0.5f);
             quad(-1, -1, 1, 1, 0);
         }},
        {"specular_shininess_40",
         [] {
             glEnable(GL_LIGHTING);
             set4(GL_FRONT, GL_DIFFUSE, 0.6f, 0, 0, 1, false);
             set4(GL_FRONT, GL_SPECULAR, 1, 1, 1, 1, false);
             glMateriali(GL_FRONT, GL_SHININESS, 40);
             grid(16, 0, [](float x, float y) {
                 // Dividing by l makes the normal unit length. At the corner (1, 1) l is about
                 // 1.149 and the normal's z 0.870, so the highlight there has fallen to 0.870^40,
                 // about 0.004.
                 const float l = std::sqrt(x * x * 0.16f + y * y * 0.16f + 1);
                 glNormal3f(0.4f * x / l, 0.4f * y / l, 1 / l);
             });
         }},
        {"positional_light",
         [] {
             glEnable(GL_LIGHTING);
             set4(GL_FRONT, GL_SPECULAR, 0.5f, 0.5f, 0.5f, 1, false);
             glMaterialf(GL_FRONT, GL_SHININESS, 10);
             set4(GL_LIGHT0, GL_POSITION, 0.5f, 0.3f, 0.6f, 1, true);
             grid(16, 0, facing);
         }},
        {"light_through_modelview",
         [] {
             glEnable(GL_LIGHTING);
             glRotatef(50, 0, 1, 0);
             set4(GL_LIGHT0, GL_POSITION, 0, 0, 1, 0, true);
             // The light was already turned to about (0.766, 0, 0.643) when its position was set.
             // Loading the identity leaves it there and keeps the grid unrotated.
             glLoadIdentity();
             grid(4, 0, facing);
         }},
        {"ambient_and_emission",
         [] {
             glEnable(GL_LIGHTING);
             set4(GL_LIGHT0, GL_AMBIENT, 0.3f, 0.3f, 0.3f, 1, true);
             set4(GL_FRONT, GL_EMISSION, 0.1f, 0, 0.2f, 1, false);
             // The lit alpha comes from the diffuse colour, not from the 0.3 here. Red on the left
             // is 0.2 * 0.3 + 0.3 * 0.3 + 0.1 = 0.25; on the right 0.8 is added and the sum clamps
             // to 1.
             set4(GL_FRONT, GL_AMBIENT, 0.3f, 0.3f, 0.3f, 0.3f, false);
             glNormal3f(0, 0, -1);  // facing away: no diffuse
             quad(-1, -1, 0, 1, 0);
             glNormal3f(0, 0, 1);
             quad(0, -1, 1, 1, 0);
         }},
        {"scaled_normals",
         [] {
             glEnable(GL_LIGHTING);
             glScalef(0.5f, 1, 1);
             // The inverse transpose doubles x, giving (1, 0, 0.5): diffuse 0.5 as it stands, and
             // about 0.447 once GL_NORMALIZE scales it to unit length.
             glNormal3f(0.5f, 0, 0.5f);
             quad(-2, -1, 0, 1, 0);
             glEnable(GL_NORMALIZE);
             quad(0, -1, 2, 1, 0);
         }},
        {"diffuse_between_vertices",
         [] {
             glEnable(GL_LIGHTING);
             glBegin(GL_TRIANGLES);
             const GLfloat red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1}, green[4] = {0, 1, 0, 1};
             glMaterialfv(GL_FRONT, GL_DIFFUSE, red), glVertex2f(-1, -1);
             glMaterialfv(GL_FRONT, GL_DIFFUSE, blue), glVertex2f(1, -1);
             glMaterialfv(GL_FRONT, GL_DIFFUSE, green), glVertex2f(0, 1);
             glEnd();
         }},
        {"perspective_lookat_depth_cull",
         [] {
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             gluPerspective(45, 1, 0.1, 100);
             glMatrixMode(GL_MODELVIEW);
             gluLookAt(1, 1.5, 3, 0, 0, 0, 0, 1, 0);
             glRotatef(20, 1, 1, 0);
             glEnable(GL_LIGHTING);
             glEnable(GL_DEPTH_TEST);
             glEnable(GL_CULL_FACE);
             set4(GL_FRONT, GL_DIFFUSE, 0.2f, 0.5f, 0.9f, 1, false);
             unit_cube();
             glTranslatef(0.4f, -0.2f, 0.3f);
             set4(GL_FRONT, GL_DIFFUSE, 0.9f, 0.3f, 0.1f, 1, false);
             unit_cube();
         }},
        {"lit_lines",
         [] {
             glEnable(GL_LIGHTING);
             set4(GL_FRONT, GL_DIFFUSE, 0.9f, 0.6f, 0.1f, 1, false);
             glBegin(GL_LINES);
             for (int k = 0; k < 12; ++k) {
                 const float a = static_cast<float>(k * M_PI / 12);
                 // The light sees only z = 0.6, so every line gets the same red, 0.9 * 0.6 + 0.04
                 // = 0.58, whatever its angle.
                 glNormal3f(std::cos(a) * 0.8f, 0, 0.6f);
                 glVertex2f(-0.9f * std::cos(a), -0.9f * std::sin(a));
                 glVertex2f(0.9f * std::cos(a), 0.9f * std::sin(a));
             }
             glEnd();
         }},
        {"attrib_and_matrix_stacks",
         [] {
             glEnable(GL_LIGHTING);
             // This saves the enable flags but not the colour, so cyan is still current after the
             // pop; the second square ignores it because lighting is back on.
             glPushAttrib(GL_ENABLE_BIT);
             glDisable(GL_LIGHTING);
             glColor3f(0, 1, 1);
             glPushMatrix();
             glTranslatef(-0.5f, 0, 0);
             quad(-0.4f, -0.4f, 0.4f, 0.4f, 0);
             glPopMatrix();
             glPopAttrib();
             glTranslatef(0.5f, 0, 0);
             quad(-0.4f, -0.4f, 0.4f, 0.4f, 0);
         }},
        {"texture_modulate_blend",
         [] {
             const GLubyte texels[2 * 2 * 3 + 2] = {255, 255, 255, 40, 80,  200, 0,
                                                    0,   200, 120, 40, 255, 255, 255};
             GLuint texture;
             glGenTextures(1, &texture);
             glBindTexture(GL_TEXTURE_2D, texture);
             // The default minifying filter wants mipmaps; with level 0 alone the texture would be
             // incomplete and not applied.
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
             // Rows of 6 bytes padded to 8: the default unpack alignment.
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
             glClearColor(0.2f, 0.1f, 0.3f, 0);
             glClear(GL_COLOR_BUFFER_BIT);
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             gluOrtho2D(0, kSize, 0, kSize);
             glMatrixMode(GL_MODELVIEW);
             glEnable(GL_TEXTURE_2D);
             glEnable(GL_BLEND);
             // The source is scaled by its alpha and added to the background: a white texel gives
             // red 1 * 0.6 + 0.2 = 0.8.
             glBlendFunc(GL_SRC_ALPHA, GL_ONE);
             glColor4f(1, 0.8f, 0.6f, 0.6f);
             glBegin(GL_QUADS);
             glTexCoord2f(0, 0), glVertex2f(8, 8);
             glTexCoord2f(1, 0), glVertex2f(56, 8);
             glTexCoord2f(1, 1), glVertex2f(56, 56);
             glTexCoord2f(0, 1), glVertex2f(8, 56);
             glEnd();
             glDeleteTextures(1, &texture);
         }},
        {"depth_functions",
         [] {
             glEnable(GL_DEPTH_TEST);
             glColor3f(1, 0, 0);
             quad(-1, -1, 1, 1, 0);
             glColor3f(0, 1, 0);
             quad(-1, -1, 0, 1, 0);  // equal depth, GL_LESS: hidden
             glDepthFunc(GL_LEQUAL);
             glColor3f(0, 0, 1);
             quad(0, -1, 1, 1, 0);  // equal depth, GL_LEQUAL: shown
         }},
        {"cull_front_faces",
         [] {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_FRONT);
             glColor3f(1, 1, 0);
             glBegin(GL_TRIANGLES);
             glVertex2f(-1, -1), glVertex2f(0, -1), glVertex2f(-0.5f, 1);  // front: culled
             glVertex2f(0, -1), glVertex2f(0.5f, 1), glVertex2f(1, -1);    // back: kept
             glEnd();
         }},
    };
    return table;
}

void print_picture(const char *name) {
    std::vector<unsigned char> rgb(kSize * kSize * 3);
    // Rows are 64 * 3 = 192 bytes, a multiple of the default pack alignment 4, so they come
    // without padding; a kSize that is not a multiple of 4 would need another alignment.
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<char> hex(rgb.size() * 2 + 1);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        std::snprintf(&hex[2 * i], 3, "%02x", rgb[i]);
    std::printf("%s %s\n", name, hex.data());
}

LRESULT CALLBACK case_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    gl_window window;
    if (!window.open(instance, "gl_cases", case_window, kSize, kSize, 24)) {
        std::fprintf(stderr, "gl_cases: no OpenGL context\n");
        return 1;
    }
    int failures = 0;
    for (const gl_case &c : cases()) {
        reset();
        c.draw();
        glFinish();
        // glGetError clears the flag it returns, so an error is charged to this case, errors from
        // its reset included. The picture is printed all the same, and the count becomes the exit
        // code.
        if (const GLenum e = glGetError()) {
            std::fprintf(stderr, "gl_cases: %s: GL error 0x%04X\n", c.name, e);
            ++failures;
        }
        print_picture(c.name);
    }
    std::fflush(stdout);
    return failures;
}
