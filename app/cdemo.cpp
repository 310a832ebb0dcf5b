// CDemo: building, drawing and deleting the scene's shapes, and the two
// screen-space blur passes over a caller's texture.
#include "cdemo.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <GL/gl.h>
#include <GL/glu.h>

#include "shapesdemo/shape3dk.h"

namespace {

enum Family { kBoxes = 0, kSpheres = 1, kConesAndCylinder = 2 };

const int kShininess = 40;

}  // namespace

int NextFrameCount(int frames) { return frames == INT_MAX ? INT_MIN : frames + 1; }

CDemo::CDemo(HINSTANCE hInstance) : COpenGL(hInstance), initialized(false) {}

CDemo::~CDemo() {
    if (initialized) {
        DeInitDemo();
    }
}

// A value other than 0 or 1 takes the last branch, so the list always holds three shapes and the
// indexing below stays within it.
CDemo::ShapeList CDemo::CreateFamily(int family) {
    ko3d::color<float> red(1, 0, 0, 1);
    ko3d::color<float> blue(0, 0, 1, 1);

    ShapeList made;
    switch (family) {
        case kBoxes:
            made.emplace_back(new kogl::cube(10, 5, 10, red, kShininess, 1));
            made.emplace_back(new kogl::cubeK(10, 5, 10, red, blue, kShininess, 5));
            made.emplace_back(new kogl::cube(10, 5, 10, blue, kShininess, 2));
            break;
        case kSpheres:
            made.emplace_back(new kogl::sphere(4, 2, 4, red, kShininess));
            made.emplace_back(new kogl::sphereK(4, 12, 12, red, blue, kShininess));
            made.emplace_back(new kogl::sphere(4, 12, 12, blue, kShininess));
            break;
        case kConesAndCylinder:
        default:
            // The two radii are 5 and 0, then 5 and 5, then 0 and 5: a zero radius closes that end
            // to a point, which gives a cone pointing up, a cylinder and a cone pointing down.
            made.emplace_back(new kogl::cylinder(10, 5, 0, 10, 10, red, kShininess));
            made.emplace_back(new kogl::cylinderK(10, 5, 5, 10, 10, red, blue, kShininess));
            made.emplace_back(new kogl::cylinder(10, 0, 5, 10, 10, blue, kShininess));
            break;
    }

    ko3d::vector3d<float> top(0, 10, 0);
    ko3d::vector3d<float> middle(0, 0, 0);
    ko3d::vector3d<float> bottom(0, -10, 0);
    made[0]->SetPosition(top);
    made[1]->SetPosition(middle);
    made[2]->SetPosition(bottom);
    return made;
}

int CDemo::InitDemo() {
    // The clock counts whole seconds, so two calls within one second seed alike and choose the
    // same family. The remainder by 3 gives 0, 1 or 2.
    srand(static_cast<unsigned>(time(nullptr)));
    shapes = CreateFamily(rand() % 3);
    initialized = true;
    return 1;
}

int CDemo::DeInitDemo() {
    for (auto &shape : shapes) {
        shape.reset();
    }
    shapes.clear();
    // With the flag down, the next DrawGLScene builds a newly chosen family and the destructor has
    // nothing to undo.
    initialized = false;
    return 0;
}

int CDemo::DrawGLScene() {
    static int temps = 0;
    if (!initialized) {
        InitDemo();
    }
    temps = NextFrameCount(temps);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 40, 0, 0, 0, 0, 1, 0);
    glRotatef(static_cast<float>(temps), 0, 1, 0);
    // The tilt swings between -30 and 30 degrees: at count 157 the sine of 1.57 is about 1, giving
    // 30, and a full swing takes about 628 frames.
    glRotatef(static_cast<float>(std::sin(temps / 100.0) * 30.0), 1, 0, 1);

    for (const auto &shape : shapes) {
        glPushMatrix();
        glTranslatef(-10, 0, 0);
        shape->Draw();
        glTranslatef(20, 0, 0);
        shape->DrawWire();
        glPopMatrix();
    }
    return 1;
}

// Besides what the blending needs, the pass turns lighting off inside its
// enable bracket, so that the per-pass colours and alphas take effect.
void CDemo::RenderRadialBlur(unsigned int texture, int passes, float inset) {
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture);

    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    OrthoMode(0, 0, GetWidth(), GetHeight());

    // With five passes the step is 0.04, so the alphas run 0.2, 0.16, 0.12, 0.08 and 0.04; the
    // last pass still shows.
    float alpha = 0.2f;
    float texInset = 0.0f;
    // With no pass the step is never used.
    const float alphaStep = passes > 0 ? 0.2f / passes : 0.0f;
    glBegin(GL_QUADS);
    for (int pass = 0; pass < passes; ++pass) {
        glColor4f(1, 1, 1, alpha);
        // OrthoMode makes y run downwards while texture t runs upwards, so the top edge takes 1 -
        // texInset. With an inset of 0.02 the second pass samples 0.02 to 0.98 over the same quad,
        // enlarging the middle. The corners go anticlockwise on screen, which keeps the quad from
        // being culled as a back face.
        glTexCoord2f(texInset, 1 - texInset);
        glVertex2f(0, 0);
        glTexCoord2f(texInset, texInset);
        glVertex2f(0, h);
        glTexCoord2f(1 - texInset, texInset);
        glVertex2f(w, h);
        glTexCoord2f(1 - texInset, 1 - texInset);
        glVertex2f(w, 0);
        texInset += inset;
        alpha -= alphaStep;
    }
    glEnd();

    PerspectiveMode();
    glPopAttrib();
}

// Besides what the blending needs, the pass turns texturing on inside its
// enable bracket, so that the quad shows the texture it binds.
void CDemo::RenderMotionBlur(unsigned int texture) {
    glPushAttrib(GL_ENABLE_BIT);
    // OrthoMode resets the modelview to identity without saving it, so the caller's matrix is
    // saved here. PerspectiveMode leaves the modelview stack selected, which the closing
    // glPopMatrix relies on.
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1, 1, 1, 0.9f);

    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    OrthoMode(0, 0, GetWidth(), GetHeight());
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(0, 0);
    glVertex2f(0, h);
    glTexCoord2f(1, 0);
    glVertex2f(w, h);
    glTexCoord2f(1, 1);
    glVertex2f(w, 0);
    glEnd();

    PerspectiveMode();
    glPopAttrib();
    glPopMatrix();
}
