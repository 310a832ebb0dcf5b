// The scene's two screen-space blur passes over a texture, drawn by the
// program's own CDemo in its own window, natively on Mesa and in the page on
// the OpenGL subset: the 2D texture, GL_QUADS, the enable bracket of
// glPushAttrib/glPopAttrib, the pixel-space projection and additive
// blending. Each case prints one line, NAME HEX, HEX every 8th pixel of
// every 8th row (RGB, rows bottom-up); then the state the passes must leave
// behind, as a line "after ...". tests/web/web_test.py compares the two
// builds' lines.
//
// Its own main(), not WinMain: the program's library brings WinMain.
#include <cstdio>
#include <vector>

#include <windows.h>
#include <GL/gl.h>

#include "cdemo.h"
#include "gl_window.h"

namespace {

constexpr int kStep = 8;

void print_samples(const char *name, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::printf("%s ", name);
    for (int y = 0; y < height; y += kStep)
        for (int x = 0; x < width; x += kStep)
            for (int k = 0; k < 3; ++k)
                std::printf("%02x", rgb[(static_cast<std::size_t>(y) * width + x) * 3 + k]);
    std::printf("\n");
}

// A 64 x 64 texture of colour bands and a bright square off the centre.
GLuint make_texture() {
    std::vector<unsigned char> texels(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char *t = &texels[(y * 64 + x) * 3];
            const bool square = x >= 36 && x < 52 && y >= 20 && y < 36;
            t[0] = square ? 255 : static_cast<unsigned char>(x * 4);
            t[1] = square ? 255 : static_cast<unsigned char>((y / 8) % 2 ? 160 : 20);
            t[2] = square ? 255 : static_cast<unsigned char>(255 - y * 4);
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texture;
}

int run() {
    CDemo scene(GetModuleHandleA(nullptr));
    char title[] = "blur_cases";
    if (!scene.CreateGLWindow(title, scene.GetWidth(), scene.GetHeight(), scene.GetBits(), false))
        return 1;
    const int width = scene.GetWidth(), height = scene.GetHeight();
    const GLuint texture = make_texture();
    struct pass {
        const char *name;
        int passes;  // 0: the motion blur
        float inset;
    };
    for (const pass &p : {pass{"motion_blur", 0, 0}, pass{"radial_blur_1", 1, 0.0f},
                          pass{"radial_blur_5", 5, 0.03f}, pass{"radial_blur_12", 12, 0.015f}}) {
        glClearColor(0.1f, 0.05f, 0.2f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (p.passes == 0)
            scene.RenderMotionBlur(texture);
        else
            scene.RenderRadialBlur(texture, p.passes, p.inset);
        print_samples(p.name, width, height);
    }
    // What the passes leave: their enable bracket restored, no error.
    std::printf("after lighting %d depth_test %d texture_2d %d blend %d error 0x%04X\n",
                glIsEnabled(GL_LIGHTING), glIsEnabled(GL_DEPTH_TEST), glIsEnabled(GL_TEXTURE_2D),
                glIsEnabled(GL_BLEND), glGetError());
    std::fflush(stdout);
    glDeleteTextures(1, &texture);
    scene.KillGLWindow();
    return 0;
}

}  // namespace

int main() { return end_program(run()); }
