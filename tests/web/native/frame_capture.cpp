// The native program with a frame grabber around SwapBuffers: the program's
// own objects linked with -Wl,--wrap=SwapBuffers, so each SwapBuffers of the
// frame loop comes here first. At frame SHAPESDEMO_CAPTURE_FRAME it reads
// the back buffer (glReadPixels, RGB, rows bottom-up) into the file
// SHAPESDEMO_CAPTURE_FILE before presenting it, then asks the program to
// end (WM_QUIT, exit code 0). This is the reference the browser build's
// frames are compared with.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <GL/gl.h>
#include <windows.h>

extern "C" BOOL __real_SwapBuffers(HDC dc);
extern "C" BOOL __wrap_SwapBuffers(HDC dc);

namespace {

unsigned long frames = 0;

bool save_frame(const char *path) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" BOOL __wrap_SwapBuffers(HDC dc) {
    ++frames;
    const char *at = std::getenv("SHAPESDEMO_CAPTURE_FRAME");
    const char *path = std::getenv("SHAPESDEMO_CAPTURE_FILE");
    if (at && path && frames == std::strtoul(at, nullptr, 10)) {
        if (!save_frame(path)) {
            std::fprintf(stderr, "frame_capture: cannot write %s\n", path);
            std::exit(3);
        }
        PostQuitMessage(0);
    }
    return __real_SwapBuffers(dc);
}
