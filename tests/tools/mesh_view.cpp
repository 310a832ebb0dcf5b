// Shows a mesh file as it is written: reads it with the tests' mesh reader
// (not the library), and draws its triangles lit, with the file's normals
// and, where the file has them, its vertex colours (grey otherwise), in a
// 480 x 480 X window with GLX. Prints the window id once the first frame is
// on screen, then redraws on every expose until it is killed or 60 s pass.
//   mesh_view FILE
#include <chrono>
#include <cstdio>
#include <thread>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "mesh_reader.h"

namespace {

void draw(const mesh_reader::mesh &m) {
    glClearColor(0.08f, 0.08f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-6, 6, -6, 6, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(20, 1, 0, 0);
    glRotatef(-30, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float light[] = {0.4f, 0.6f, 1.0f, 0};
    const float ambient[] = {0.25f, 0.25f, 0.25f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glBegin(GL_TRIANGLES);
    for (std::uint32_t i : m.triangles) {
        const mesh_reader::vertex &v = m.vertices.at(i);
        if (m.has_colours)
            glColor4fv(v.rgba);
        else
            glColor3f(0.7f, 0.7f, 0.7f);
        glNormal3fv(v.n);
        glVertex3fv(v.p);
    }
    glEnd();
    glFinish();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mesh_view FILE\n");
        return 2;
    }
    mesh_reader::mesh m;
    try {
        m = mesh_reader::read_file(argv[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mesh_view: %s: %s\n", argv[1], e.what());
        return 1;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "mesh_view: no display\n");
        return 1;
    }
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
    XVisualInfo *vi = glXChooseVisual(dpy, DefaultScreen(dpy), attributes);
    if (!vi) {
        std::fprintf(stderr, "mesh_view: no double-buffered RGBA visual\n");
        return 1;
    }
    const Window root = RootWindow(dpy, vi->screen);
    XSetWindowAttributes wa = {};
    wa.colormap = XCreateColormap(dpy, root, vi->visual, AllocNone);
    wa.event_mask = ExposureMask | StructureNotifyMask;
    const Window win = XCreateWindow(dpy, root, 0, 0, 480, 480, 0, vi->depth, InputOutput,
                                     vi->visual, CWColormap | CWEventMask, &wa);
    XStoreName(dpy, win, "mesh_view");
    GLXContext ctx = glXCreateContext(dpy, vi, nullptr, True);
    XMapWindow(dpy, win);
    glXMakeCurrent(dpy, win, ctx);

    bool shown = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == Expose || e.type == MapNotify) {
                glViewport(0, 0, 480, 480);
                draw(m);
                glXSwapBuffers(dpy, win);
                glFinish();
                if (!shown) {
                    std::printf("0x%lx\n", static_cast<unsigned long>(win));
                    std::fflush(stdout);
                    shown = true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    glXMakeCurrent(dpy, None, nullptr);
    glXDestroyContext(dpy, ctx);
    XCloseDisplay(dpy);
    return 0;
}
