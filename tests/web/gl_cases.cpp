// The table of OpenGL cases (tests/web_gl/drawings.cpp), drawn as pictures:
// by the system's OpenGL (Mesa, natively) and by the browser build's OpenGL
// subset (WebGL 2 in the page). The same table goes through the subset's
// vertex stage against Mesa's feedback in web_gl_tests; here the pictures
// show what WebGL does with it (depth tests, culling, blending, textures,
// rasterising). Prints the cases' size as a line "size WIDTH HEIGHT", then
// each case's picture as one line
//   NAME HEX
// HEX the picture's RGB bytes, rows bottom-up. tests/web/web_test.py
// compares the two builds' lines. Written against Win32 and OpenGL only, so
// it builds on both layers unchanged.
//
// Its own main(), not WinMain: the program's library, which the cases that
// draw the program's scene use, brings WinMain.
#include <cstdio>
#include <vector>

#include <windows.h>
#include <GL/gl.h>

#include "drawings.h"
#include "gl_window.h"

namespace {

using web_gl_drawings::kCaseHeight;
using web_gl_drawings::kCaseWidth;

void print_picture(const std::string &name) {
    std::vector<unsigned char> rgb(kCaseWidth * kCaseHeight * 3);
    glReadPixels(0, 0, kCaseWidth, kCaseHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<char> hex(rgb.size() * 2 + 1);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        std::snprintf(&hex[2 * i], 3, "%02x", rgb[i]);
    std::printf("%s %s\n", name.c_str(), hex.data());
}

LRESULT CALLBACK case_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int run() {
    gl_window window;
    if (!window.open(GetModuleHandleA(nullptr), "gl_cases", case_window, kCaseWidth, kCaseHeight,
                     24)) {
        std::fprintf(stderr, "gl_cases: no OpenGL context\n");
        return 1;
    }
    std::printf("size %d %d\n", kCaseWidth, kCaseHeight);
    int failures = 0;
    for (const auto &c : web_gl_drawings::cases()) {
        glClearColor(0, 0, 0, 0);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        web_gl_drawings::reset();
        c.draw();
        glFinish();
        if (const GLenum e = glGetError()) {
            std::fprintf(stderr, "gl_cases: %s: GL error 0x%04X\n", c.name.c_str(), e);
            ++failures;
        }
        print_picture(c.name);
    }
    std::fflush(stdout);
    return failures;
}

}  // namespace

int main() { return end_program(run()); }
