// The GL cases and the scene frames of drawings.h. Every call here exists in
// the subset's GL/gl.h and GL/glu.h, so this file compiles against both.
#include "drawings.h"

#include <cmath>
#include <cstdlib>

#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "cdemo.h"

namespace web_gl_drawings {

namespace {

// Sets one four-component parameter of light 0, the one light these cases use. GL_POSITION is
// multiplied by the modelview in force at the call, so the same numbers give a different light
// under another matrix.
void light4(GLenum pname, float a, float b, float c, float d) {
    const GLfloat v[4] = {a, b, c, d};
    glLightfv(GL_LIGHT0, pname, v);
}

// Sets one four-component material value. GL allows this between glBegin and glEnd, where it
// applies from the next vertex on; materials_between_vertices depends on that.
void material4(GLenum face, GLenum pname, float a, float b, float c, float d) {
    const GLfloat v[4] = {a, b, c, d};
    glMaterialfv(face, pname, v);
}

// An n x n grid of triangles over [x0, x1] x [y0, y1] at depth z; `normal`
// sets the normal of each grid point, so that lighting varies across it.
void grid(int n, float x0, float y0, float x1, float y1, float z,
          const std::function<void(float, float)> &normal) {
    // `normal` runs inside this glBegin, so it may only make calls GL allows there. A function
    // that does nothing keeps the normal set before the grid for every vertex. Cases pass n from 1
    // (two triangles) to 8 (128 triangles).
    glBegin(GL_TRIANGLES);
    const auto corner = [&](int i, int j) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(n);
        const float y = y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(n);
        // The normal comes before the vertex because glVertex takes the normal that is current at
        // that moment.
        normal(x, y);
        glVertex3f(x, y, z);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Both triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1) and run
            // counter-clockwise as long as x0 < x1 and y0 < y1, so the grid faces +z.
            corner(i, j), corner(i + 1, j), corner(i + 1, j + 1);
            corner(i, j), corner(i + 1, j + 1), corner(i, j + 1);
        }
    glEnd();
}

// Normals leaning out from the centre, as over a shallow dome.
void dome_normal(float x, float y) {
    // The length of (x/2, y/2, 1), which makes the normal a unit vector without GL_NORMALIZE. At
    // (1, 1) it is the root of 1.5, about 1.225, and the normal is about (0.41, 0.41, 0.82).
    const float l = std::sqrt(0.25f * x * x + 0.25f * y * y + 1);
    glNormal3f(0.5f * x / l, 0.5f * y / l, 1 / l);
}

// Only emits vertices: the caller must have GL_TRIANGLES open, and colour, normal and material
// stay as the caller left them.
void triangle(float x0, float y0, float x1, float y1, float x2, float y2, float z) {
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x2, y2, z);
}

// A triangle of three colours, counter-clockwise (front-facing) unless
// `clockwise`.
void coloured_triangle(float cx, float cy, float size, bool clockwise) {
    // The colours belong to the order of the vertices, not to the corners. With `clockwise` the
    // second colour goes to the top and the third to the right corner, so the two forms differ in
    // picture as well as in winding.
    glBegin(GL_TRIANGLES);
    glColor4f(1, 0.2f, 0.1f, 1);
    glVertex3f(cx - size, cy - size, 0);
    glColor4f(0.1f, 0.9f, 0.3f, 0.5f);
    if (clockwise)
        glVertex3f(cx, cy + size, 0);
    else
        glVertex3f(cx + size, cy - size, 0);
    glColor4f(0.2f, 0.3f, 1, 0.25f);
    if (clockwise)
        glVertex3f(cx + size, cy - size, 0);
    else
        glVertex3f(cx, cy + size, 0);
    glEnd();
}

// A unit cube about the origin, each face counter-clockwise seen from
// outside and with its normal, as quads.
void unit_cube() {
    const float faces[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    glBegin(GL_QUADS);
    for (const auto &n : faces) {
        // Two axes across the face with u x v = n.
        float u[3] = {n[1] + n[2], n[2] + n[0], n[0] + n[1]};
        if (n[0] + n[1] + n[2] < 0)
            u[0] = -u[0], u[1] = -u[1], u[2] = -u[2];
        const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                            n[0] * u[1] - n[1] * u[0]};
        // One normal before the four corners serves the whole face, since it stays current until
        // the next glNormal call.
        glNormal3f(n[0], n[1], n[2]);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto &s : corners) {
            const float a = 0.5f * s[0], b = 0.5f * s[1];
            glVertex3f(0.5f * n[0] + a * u[0] + b * v[0], 0.5f * n[1] + a * u[1] + b * v[1],
                       0.5f * n[2] + a * u[2] + b * v[2]);
        }
    }
    glEnd();
}

// Triangles facing the light, away from it and edge-on, each with its own
// normal, and lines with the same normals: the case for a modelview whose
// normal matrix is in question.
void lit_fan() {
    // The last three normals are not unit length (2, 3 and about 0.71), so the fan looks different
    // with GL_NORMALIZE on and off.
    const float normals[][3] = {{0, 0, 1},       {1, 0, 0}, {0, 1, 0}, {0.6f, 0, 0.8f},
                                {0, 0.6f, 0.8f}, {0, 0, 2}, {3, 0, 0}, {0.3f, -0.4f, -0.5f}};
    glBegin(GL_TRIANGLES);
    float x = -0.9f;
    for (const auto &n : normals) {
        glNormal3fv(n);
        triangle(x, -0.8f, x + 0.2f, -0.8f, x + 0.1f, 0.1f, 0.5f);
        x += 0.22f;
    }
    glEnd();
    glBegin(GL_LINES);
    // Starts again from the left. The lines stand at y 0.3 to 0.9, above the triangles at y -0.8
    // to 0.1, so neither hides the other under an unrotated view.
    x = -0.9f;
    for (const auto &n : normals) {
        glNormal3fv(n);
        glVertex3f(x, 0.3f, 0.2f);
        glVertex3f(x + 0.15f, 0.9f, -0.2f);
        x += 0.22f;
    }
    glEnd();
}

// Lighting with a white light along +z and a grey-red material with some
// specular, the set-up of the lighting cases.
void plain_lighting() {
    // The light itself comes from reset(); only the front material changes here. GL's default
    // one-sided lighting uses the front material for back faces too.
    glEnable(GL_LIGHTING);
    material4(GL_FRONT, GL_DIFFUSE, 0.8f, 0.3f, 0.2f, 1);
    material4(GL_FRONT, GL_SPECULAR, 0.5f, 0.5f, 0.5f, 1);
    glMateriali(GL_FRONT, GL_SHININESS, 20);
}

// The program's scene object, for the cases that call its own drawing code.
class scene_access : public CDemo {
public:
    scene_access() : CDemo(nullptr) {}
    void build(int family) {
        // A fixed seed just before the shapes are made, so that whatever CreateFamily draws from
        // std::rand repeats from run to run with the same C library.
        std::srand(1);
        shapes = CreateFamily(family);
        initialized = true;
    }
};

// An axis-aligned quad at depth z, counter-clockwise.
void quad(float x0, float y0, float x1, float y1, float z) {
    // Opens and closes its own glBegin, so unlike triangle() it must not be called inside another
    // one. The winding holds for x0 < x1 and y0 < y1.
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

// Returns a 2 x 2 RGBA texture and leaves it bound, so a caller can draw with it at once. The
// caller deletes it.
GLuint make_texture() {
    const GLubyte texels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter reads mipmaps. Only level 0 is uploaded here, so without this
    // line the texture would be incomplete and GL would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return texture;
}

}  // namespace

// Puts back the state the cases change, so that a picture does not depend on the case before it.
// It needs a current context and leaves the modelview matrix selected, which the cases take for
// granted. The clear colour and the bound texture are not touched.
void reset() {
    glViewport(0, 0, kCaseWidth, kCaseHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The visible range of eye z is 3 (near) to -3 (far), so a larger z is nearer. With the
    // default depth range, z = 0 gets depth 0.5 and z = 0.5 about 0.417.
    glOrtho(-1, 1, -1, 1, -3, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (GLenum cap :
         {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_TEXTURE_2D, GL_NORMALIZE}) {
        glDisable(cap);
    }
    glEnable(GL_LIGHT0);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_ONE, GL_ZERO);
    light4(GL_AMBIENT, 0, 0, 0, 1);
    light4(GL_DIFFUSE, 1, 1, 1, 1);
    light4(GL_SPECULAR, 1, 1, 1, 1);
    // Must follow the glLoadIdentity of the modelview above, or the direction would be turned by
    // the last case's matrix. The final 0 makes it a direction, the same for all points, rather
    // than a place.
    light4(GL_POSITION, 0, 0, 1, 0);
    // Both faces are set because a case may change either one.
    material4(GL_FRONT_AND_BACK, GL_AMBIENT, 0.2f, 0.2f, 0.2f, 1);
    material4(GL_FRONT_AND_BACK, GL_DIFFUSE, 0.8f, 0.8f, 0.8f, 1);
    material4(GL_FRONT_AND_BACK, GL_SPECULAR, 0, 0, 0, 1);
    material4(GL_FRONT_AND_BACK, GL_EMISSION, 0, 0, 0, 1);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
    // The current colour, normal and texture coordinate outlive glEnd, so a case that sets none of
    // them would otherwise inherit the last vertex of the case before.
    glColor4f(1, 1, 1, 1);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
}

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Each entry's function expects reset() to have run just before it. Names must hold no
// spaces, because the printed line separates name and picture by one.
const std::vector<gl_case> &cases() {
    static const std::vector<gl_case> table = {
        {"unlit_colours", [] { coloured_triangle(0, 0, 0.8f, false); }},
        {"matrix_transforms",
         [] {
             // Set before glPushMatrix, so it still applies to the second triangle after the pop;
             // the rotation and scale below apply to the first one only.
             glTranslatef(0.1f, -0.2f, 0.3f);
             glPushMatrix();
             glRotatef(33, 0.3f, 0.5f, 0.8f);
             glScalef(0.7f, 1.3f, -0.6f);
             coloured_triangle(-0.3f, 0.2f, 0.4f, false);
             glPopMatrix();
             // A shear, column-major.
             const GLdouble shear[16] = {1, 0.25, 0, 0, -0.4, 1, 0, 0, 0, 0, 1, 0, 0.2, 0, 0, 1};
             // The matrix sends (x, y) to (x - 0.4y + 0.2, 0.25x + y): (1, 1) goes to (0.8, 1.25).
             // Reading it by rows would give another shape.
             glMultMatrixd(shear);
             glRotatef(-70, 0, 0, 1);
             coloured_triangle(0.3f, -0.3f, 0.3f, false);
         }},
        {"ortho_projections",
         [] {
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             glOrtho(-2, 1, -0.5, 1.5, 0.5, 7);
             glMatrixMode(GL_MODELVIEW);
             // Moves the triangle to distance 3, inside the near and far limits 0.5 and 7. At z =
             // 0 it would be clipped away.
             glTranslatef(0, 0, -3);
             coloured_triangle(-0.8f, 0.4f, 0.6f, false);
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             gluOrtho2D(0, kCaseWidth, 0, kCaseHeight);
             glMatrixMode(GL_MODELVIEW);
             // gluOrtho2D shows only z from -1 to 1, so the earlier shift to z = -3 has to go. One
             // unit is now one pixel, and the triangle spans x 25 to 55 and y 5 to 35.
             glLoadIdentity();
             coloured_triangle(40, 20, 15, false);
         }},
        {"perspective_frustum",
         [] {
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             glFrustum(-0.6, 0.4, -0.3, 0.45, 1, 20);
             glMatrixMode(GL_MODELVIEW);
             // Farther triangles also turn more and move further left: z = -4 gives -100 degrees
             // and x = -0.2. Culling is off, so a triangle seen from behind is still drawn.
             for (float z : {-1.5f, -4.0f, -12.0f}) {
                 glPushMatrix();
                 glTranslatef(0.05f * z, 0, z);
                 glRotatef(25 * z, 1, 0.2f, 0);
                 coloured_triangle(0, 0, 0.4f, false);
                 glPopMatrix();
             }
         }},
        {"perspective_look_at_cubes",
         [] {
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             gluPerspective(45, 4.0 / 3.0, 0.1, 100);
             glMatrixMode(GL_MODELVIEW);
             // The view is applied after reset() placed the light, so the light stays fixed to the
             // eye and does not turn with the cubes.
             gluLookAt(1, 1.5, 3, 0, 0, 0, 0, 1, 0);
             glRotatef(20, 1, 1, 0);
             glEnable(GL_CULL_FACE);
             glEnable(GL_DEPTH_TEST);  // the cubes overlap: perspective depth decides
             plain_lighting();
             unit_cube();
             glTranslatef(0.4f, -0.2f, 0.3f);
             glScalef(0.5f, 0.8f, 0.6f);
             // The uneven scale would change the normals' lengths: along x, the inverse of 0.5
             // doubles them. Normalising keeps the lighting of the second cube in range.
             glEnable(GL_NORMALIZE);
             material4(GL_FRONT, GL_DIFFUSE, 0.1f, 0.5f, 0.9f, 1);
             unit_cube();
         }},
        {"diffuse_ambient_emission",
         [] {
             glEnable(GL_LIGHTING);
             light4(GL_AMBIENT, 0.3f, 0.2f, 0.1f, 1);
             material4(GL_FRONT, GL_AMBIENT, 0.5f, 0.6f, 0.7f, 1);
             material4(GL_FRONT, GL_DIFFUSE, 0.7f, 0.5f, 0.2f, 1);
             material4(GL_FRONT, GL_EMISSION, 0.1f, 0, 0.2f, 1);
             grid(4, -1, -1, 1, 1, 0, dome_normal);
             glNormal3f(0, 0, -1);  // facing away from the light: no diffuse
             // The empty function keeps the normal set above. With GL's default scene ambient of
             // 0.2, red is 0.5 * 0.3 + 0.5 * 0.2 + 0.1 = 0.35. Depth testing is off, so this
             // square covers the grid simply by being drawn later.
             grid(1, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, [](float, float) {});
         }},
        {"specular_shininess",
         [] {
             glEnable(GL_LIGHTING);
             material4(GL_FRONT, GL_DIFFUSE, 0.6f, 0, 0, 1);
             material4(GL_FRONT, GL_SPECULAR, 1, 0.9f, 0.8f, 1);
             light4(GL_SPECULAR, 0.9f, 1, 0.7f, 1);
             glMateriali(GL_FRONT, GL_SHININESS, 40);
             grid(8, -1, -1, 0, 1, 0, dome_normal);
             // The exponent changes between two grids, so the left half keeps the tight highlight
             // of 40 and the right half gets a broad one. The float call is needed for the
             // fraction.
             glMaterialf(GL_FRONT, GL_SHININESS, 5.5f);
             grid(8, 0, -1, 1, 1, 0, dome_normal);
         }},
        {"positional_light",
         [] {
             plain_lighting();
             light4(GL_POSITION, 0.5f, 0.3f, 0.6f, 1);
             grid(6, -1, -1, 0, 1, 0, [](float, float) { glNormal3f(0, 0, 1); });
             // A homogeneous position with w = 2: the same point as (x/2, y/2, z/2).
             light4(GL_POSITION, -1, 0.4f, 2.4f, 2);
             // Divided by w, the light stands at (-0.5, 0.2, 1.2).
             grid(6, 0, -1, 1, 1, 0, dome_normal);
         }},
        {"light_through_modelview",
         [] {
             plain_lighting();
             glRotatef(50, 0, 1, 0);
             glTranslatef(0.3f, 0, 0);
             // The rotation turns the direction to about (0.77, 0, 0.64). The translation has no
             // effect on it, since w is 0.
             light4(GL_POSITION, 0, 0, 1, 0);
             // The light was stored in eye space when it was set, so clearing the matrix does not
             // bring it back.
             glLoadIdentity();
             grid(3, -1, -1, 1, 1, 0, dome_normal);
             glRotatef(-30, 1, 0, 0);
             // With w = 1 this is a place, turned by the -30 degrees to about (0.2, 0.93, 0.62).
             // The rotation after it moves the grid only.
             light4(GL_POSITION, 0.2f, 0.5f, 1, 1);
             glRotatef(40, 0, 0, 1);
             grid(3, -0.5f, -0.5f, 0.5f, 0.5f, 0.1f, dome_normal);
         }},
        {"materials_between_vertices",
         [] {
             glEnable(GL_LIGHTING);
             glBegin(GL_TRIANGLES);
             // Each vertex is lit with the material current at its glVertex call: the first is
             // red, the second blue, the third blue with green emission. Code that gathers
             // vertices must keep the material per vertex, not per triangle.
             material4(GL_FRONT, GL_DIFFUSE, 1, 0, 0, 1);
             glVertex2f(-1, -1);
             material4(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, 0, 0, 1, 0.5f);
             glVertex2f(0, -1);
             material4(GL_FRONT, GL_EMISSION, 0, 0.3f, 0, 1);
             glVertex2f(-0.5f, 1);
             glEnd();
             // The blue diffuse and green emission carry over from the triangle before; only the
             // specular part and the normal are new.
             glBegin(GL_TRIANGLES);
             material4(GL_FRONT, GL_SPECULAR, 1, 1, 1, 1);
             glMaterialf(GL_FRONT, GL_SHININESS, 8);
             glNormal3f(0.3f, 0.2f, 0.93f);
             triangle(0, -1, 1, -1, 0.5f, 1, 0);
             glEnd();
         }},
        {"material_alpha",
         [] {
             glEnable(GL_LIGHTING);
             material4(GL_FRONT, GL_DIFFUSE, 0.4f, 0.8f, 0.2f, 0.35f);
             glColor4f(1, 1, 1, 0.9f);  // ignored while lighting is on
             grid(2, -1, -1, 1, 1, 0, dome_normal);
         }},
        {"lighting_without_light0",
         [] {
             glEnable(GL_LIGHTING);
             // Without its one light, emission and the scene ambient remain: with the default 0.2,
             // red is 0.9 * 0.2 + 0.05 = 0.23 over the whole grid, whatever the normals.
             glDisable(GL_LIGHT0);
             material4(GL_FRONT, GL_AMBIENT, 0.9f, 0.5f, 0.3f, 1);
             material4(GL_FRONT, GL_EMISSION, 0.05f, 0.1f, 0, 1);
             grid(2, -1, -1, 1, 1, 0, dome_normal);
         }},
        {"scaled_normals",
         [] {
             glEnable(GL_LIGHTING);
             light4(GL_POSITION, 0.6f, 0, 0.8f, 0);
             glPushMatrix();
             glScalef(0.5f, 1, 1);
             // Normals go through the inverse of the scale, so this becomes (1, 0, 0.5) and its
             // product with the light direction is 1. Once normalised, for the right-hand square,
             // it is about 0.89.
             glNormal3f(0.5f, 0, 0.5f);
             grid(1, -2, -1, 0, 0, 0, [](float, float) {});
             glEnable(GL_NORMALIZE);
             grid(1, 0, -1, 2, 0, 0, [](float, float) {});
             glPopMatrix();
             // GL_NORMALIZE is still on, as glPopMatrix restores only the matrix. It cancels the
             // halving of the normals by this scale.
             glScalef(2, 2, 2);
             grid(2, -0.5f, 0, 0.5f, 0.5f, 0, dome_normal);
         }},
        {"singular_modelview",
         [] {
             plain_lighting();
             light4(GL_POSITION, 0.6f, 0, 0.8f, 0);
             glPushMatrix();
             // A zero scale has no inverse, while the normal matrix is defined through one. The
             // lighting here therefore depends on how an implementation handles a singular matrix.
             glScalef(1, 1, 0);
             lit_fan();
             glEnable(GL_NORMALIZE);
             // The zero scale flattens this shift too, so the second fan lands exactly on the
             // first and covers it.
             glTranslatef(0, 0, 0.1f);
             lit_fan();
             glDisable(GL_NORMALIZE);
             glPopMatrix();
             glPushMatrix();
             glRotatef(30, 0, 1, 0);
             glScalef(0.5f, 1.5f, 0);
             lit_fan();
             glPopMatrix();
             // Everything falls on x = 0: the triangles have no area left, and only the lines can
             // leave pixels.
             glScalef(0, 1, 1);
             glRotatef(-40, 1, 1, 0);
             glEnable(GL_NORMALIZE);
             lit_fan();
         }},
        {"cull_back_faces",
         [] {
             // reset() chose GL_BACK, so the left, counter-clockwise triangle stays and the right
             // one goes. The line stays, because culling concerns polygons only.
             glEnable(GL_CULL_FACE);
             coloured_triangle(-0.5f, 0, 0.4f, false);
             coloured_triangle(0.5f, 0, 0.4f, true);
             glBegin(GL_LINES);
             glVertex2f(-1, 0.9f), glVertex2f(1, 0.8f);
             glEnd();
         }},
        {"cull_front_faces",
         [] {
             glEnable(GL_CULL_FACE);
             // The reverse of the case above: only the right, clockwise triangle is left.
             glCullFace(GL_FRONT);
             coloured_triangle(-0.5f, 0, 0.4f, false);
             coloured_triangle(0.5f, 0, 0.4f, true);
         }},
        {"cull_front_and_back",
         [] {
             glEnable(GL_CULL_FACE);
             // Both triangles vanish, and the line alone shows that drawing still works.
             glCullFace(GL_FRONT_AND_BACK);
             coloured_triangle(-0.5f, 0, 0.4f, false);
             coloured_triangle(0.5f, 0, 0.4f, true);
             glBegin(GL_LINES);
             glVertex2f(-1, 0.9f), glVertex2f(1, 0.8f);
             glEnd();
         }},
        {"lines_lit_and_unlit",
         [] {
             glBegin(GL_LINES);
             for (int k = 0; k < 6; ++k) {
                 const float a = static_cast<float>(k) * 0.5f;
                 glColor4f(0.1f * static_cast<float>(k), 1 - 0.1f * static_cast<float>(k), 0.5f, 1);
                 glVertex3f(-0.9f * std::cos(a), -0.9f * std::sin(a), -0.5f);
                 glColor4f(1, 0.2f, 0.1f * static_cast<float>(k), 0.7f);
                 glVertex3f(0.9f * std::cos(a), 0.9f * std::sin(a), 0.5f);
             }
             glEnd();
             plain_lighting();
             // Turns the lines and their normals, but not the light, which was set before.
             glRotatef(20, 0, 1, 0);
             glBegin(GL_LINES);
             for (int k = 0; k < 12; ++k) {
                 const float a = static_cast<float>(k) * 0.26f;
                 glNormal3f(std::cos(a) * 0.8f, 0, 0.6f);
                 glVertex2f(-0.8f * std::cos(a), -0.8f * std::sin(a));
                 glNormal3f(0, std::sin(a) * 0.8f, 0.6f);
                 glVertex2f(0.8f * std::cos(a), 0.8f * std::sin(a));
             }
             glEnd();
         }},
        {"clipped_triangles",
         [] {
             // Across each side of the view volume, a corner, and near and far.
             coloured_triangle(-1.1f, 0, 0.4f, false);
             coloured_triangle(1, 0.2f, 0.3f, false);
             coloured_triangle(0, 1, 0.25f, false);
             coloured_triangle(0.2f, -0.9f, 0.3f, false);
             coloured_triangle(0.95f, 0.95f, 0.2f, false);
             // The z values -4 and 4 lie outside the range of -3 to 3. The edge from -4 to 0 is
             // cut a quarter of the way along, at (-0.25, -0.5), where the colour must be (0.75,
             // 1, 0.25).
             glBegin(GL_TRIANGLES);
             glColor3f(1, 1, 0);
             glVertex3f(-0.5f, -0.5f, -4);
             glColor3f(0, 1, 1);
             glVertex3f(0.5f, -0.5f, 0);
             glColor3f(1, 0, 1);
             glVertex3f(0, 0.5f, 4);
             glEnd();
         }},
        {"clipped_in_perspective",
         [] {
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             gluPerspective(60, 4.0 / 3.0, 0.5, 10);
             glMatrixMode(GL_MODELVIEW);
             plain_lighting();
             // Reaching from behind the eye to beyond the far plane.
             glBegin(GL_TRIANGLES);
             glNormal3f(0, 0.7f, 0.7f);
             // Behind the eye w is -z, here -1, so clipping has to happen before the division by
             // w; dividing first would mirror the point to the front.
             glVertex3f(-0.4f, -0.3f, 1);
             glNormal3f(0.3f, 0, 0.95f);
             glVertex3f(0.6f, -0.2f, -14);
             glNormal3f(-0.2f, 0.2f, 0.96f);
             glVertex3f(0.1f, 0.5f, -2);
             glEnd();
             glBegin(GL_LINES);
             // The three lines cross the near plane, both sides of the view and the far plane, in
             // that order. They are lit with the last normal of the triangle.
             glVertex3f(-0.2f, 0.1f, 2), glVertex3f(0.3f, 0.2f, -3);
             glVertex3f(-3, -0.1f, -2), glVertex3f(3, 0.3f, -2.5f);
             glVertex3f(0.1f, 0.1f, -3), glVertex3f(0.2f, -0.1f, -30);
             glEnd();
         }},
        {"clipped_lines",
         [] {
             glBegin(GL_LINES);
             // Cut at x = -1, a sixth of the way along, where y is about -0.117 and the colour
             // about (0.83, 0, 0.17).
             glColor3f(1, 0, 0), glVertex2f(-1.5f, -0.2f);
             glColor3f(0, 0, 1), glVertex2f(1.5f, 0.3f);
             glColor3f(0, 1, 0), glVertex3f(0.2f, -0.3f, -5);
             glColor3f(1, 1, 1), glVertex3f(-0.1f, 0.5f, 5);
             glColor3f(1, 0, 1), glVertex2f(2, 2);  // wholly outside
             glColor3f(1, 1, 0), glVertex2f(3, 1.5f);
             glEnd();
         }},
        {"texture_coordinates",
         [] {
             const GLuint texture = make_texture();
             glEnable(GL_TEXTURE_2D);
             glBegin(GL_QUADS);
             glTexCoord2f(0, 0), glVertex2f(-0.9f, -0.9f);
             glTexCoord2f(2, 0), glVertex2f(0.9f, -0.9f);
             glTexCoord2f(2, 1.5f), glVertex2f(0.9f, 0.9f);
             // Not the (0, 1.5) that would map the quad evenly, so the picture depends on which
             // diagonal splits the quad. Coordinates outside 0 to 1 repeat the texture, GL's
             // default wrapping.
             const GLfloat last[2] = {-0.25f, 1.5f};
             glTexCoord2fv(last), glVertex2f(-0.9f, 0.9f);
             glEnd();
             // Clipped: the coordinates are interpolated to the new vertices.
             glBegin(GL_TRIANGLES);
             glTexCoord2f(0, 0), glVertex2f(0.5f, 0.5f);
             glTexCoord2f(1, 0), glVertex2f(1.5f, 0.5f);
             glTexCoord2f(0.5f, 1), glVertex2f(1, 1.5f);
             glEnd();
             glDeleteTextures(1, &texture);
         }},
        {"quads_lit",
         [] {
             plain_lighting();
             glRotatef(35, 1, 0.5f, 0);
             // Quads that are not flat, with a normal per corner.
             glBegin(GL_QUADS);
             // The corners' heights do not lie in one plane (0.1 + 0.3 against -0.2 + 0), so shape
             // and shading depend on the diagonal chosen for the split.
             for (int k = 0; k < 4; ++k) {
                 const float x = -0.9f + 0.45f * static_cast<float>(k);
                 glNormal3f(-0.3f, 0, 0.95f), glVertex3f(x, -0.6f, 0.1f);
                 glNormal3f(0.3f, 0.1f, 0.95f), glVertex3f(x + 0.4f, -0.6f, -0.2f);
                 glNormal3f(0.1f, 0.4f, 0.9f), glVertex3f(x + 0.4f, 0.6f, 0.3f);
                 glNormal3f(0, -0.3f, 0.95f), glVertex3f(x, 0.6f, 0);
             }
             glVertex2f(0, 0), glVertex2f(0.1f, 0);  // an incomplete quad: dropped
             glEnd();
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
             glColor3f(1, 1, 0);
             quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f);  // nearer (z towards the viewer): shown
         }},
        {"texture_rgb_rows_blend",
         [] {
             // Rows of 6 bytes padded to 8: the default unpack alignment.
             const GLubyte texels[2 * 2 * 3 + 2] = {255, 255, 255, 40, 80,  200, 0,
                                                    0,   200, 120, 40, 255, 255, 255};
             GLuint texture;
             glGenTextures(1, &texture);
             glBindTexture(GL_TEXTURE_2D, texture);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
             // The second row starts at byte 8, after two bytes of padding. The last row needs
             // none, which makes the array 14 bytes long.
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
             // Gives the additive blend a background that is not black. The clear colour outlives
             // the case, so the caller has to set its own before the next one.
             glClearColor(0.2f, 0.1f, 0.3f, 0);
             glClear(GL_COLOR_BUFFER_BIT);
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             gluOrtho2D(0, kCaseWidth, 0, kCaseHeight);
             glMatrixMode(GL_MODELVIEW);
             glEnable(GL_TEXTURE_2D);
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE);
             // An RGB texture has alpha 1, so the source alpha is this 0.6. A white texel adds
             // (0.6, 0.48, 0.36) to the background and gives (0.8, 0.58, 0.66).
             glColor4f(1, 0.8f, 0.6f, 0.6f);
             glBegin(GL_QUADS);
             glTexCoord2f(0, 0), glVertex2f(8, 8);
             glTexCoord2f(1, 0), glVertex2f(56, 8);
             glTexCoord2f(1, 1), glVertex2f(56, 40);
             glTexCoord2f(0, 1), glVertex2f(8, 40);
             glEnd();
             glDeleteTextures(1, &texture);
         }},
        {"enable_bracket",
         [] {
             glEnable(GL_LIGHTING);
             // Saves the enable flags with lighting on and culling off. The pop must bring back
             // both, undoing a disable as well as an enable.
             glPushAttrib(GL_ENABLE_BIT);
             glDisable(GL_LIGHTING);
             glEnable(GL_CULL_FACE);
             coloured_triangle(-0.5f, 0, 0.4f, true);  // culled
             coloured_triangle(-0.5f, 0, 0.3f, false);
             glPopAttrib();
             coloured_triangle(0.5f, 0, 0.4f, true);  // lit, not culled
         }},
        {"program_base_scene",
         [] {
             // The program's own set-up and its base scene's lit triangle.
             scene_access scene;
             scene.InitGL();
             scene.ReSizeGLScene(kCaseWidth, kCaseHeight);
             // The qualified call runs COpenGL's own DrawGLScene even if CDemo overrides it, which
             // is why no shapes are built here.
             for (int frame = 0; frame < 3; ++frame)
                 scene.COpenGL::DrawGLScene();
         }},
        {"program_blur_passes",
         [] {
             // The program's pixel-space bracket around its two blur passes,
             // then a shape drawn in the perspective the bracket restores.
             scene_access scene;
             scene.InitGL();
             scene.ReSizeGLScene(kCaseWidth, kCaseHeight);
             scene.build(0);
             const GLuint texture = make_texture();
             // Gives the blur passes a modelview that is not the identity, so a pass that relies
             // on the identity without setting it would show.
             glLoadIdentity();
             gluLookAt(0, 0, 40, 0, 0, 0, 0, 1, 0);
             glRotatef(30, 1, 1, 0);
             scene.RenderRadialBlur(texture, 5, 0.02f);
             scene.RenderMotionBlur(texture);
             // Only the modelview is set again. The projection is whatever the blur passes left,
             // so the triangle looks right only if they restored it.
             glLoadIdentity();
             gluLookAt(0, 0, 40, 0, 0, 0, 0, 1, 0);
             glRotatef(30, 1, 1, 0);
             coloured_triangle(0, 0, 8, false);
             glDeleteTextures(1, &texture);
         }},
    };
    return table;
}

// Defined here rather than in the header, so users of demo_frames need not see CDemo.
struct demo_frames::scene {
    scene_access demo;
};

// Needs a current context, since reset() and the set-up calls use GL at once. reset() runs first,
// so that the scene's own set-up has the last word on the state both of them touch.
demo_frames::demo_frames(int family) : scene_(new scene) {
    reset();
    scene_->demo.ReSizeGLScene(800, 600);
    scene_->demo.InitGL();
    scene_->demo.build(family);
}

// Stands after the definition of scene, because destroying what scene_ holds can need the complete
// type.
demo_frames::~demo_frames() = default;

// Draws with CDemo's DrawGLScene, unlike the base scene case. There is no reset() between frames,
// so GL state carries over from one to the next.
void demo_frames::draw_next() { scene_->demo.DrawGLScene(); }

}  // namespace web_gl_drawings
