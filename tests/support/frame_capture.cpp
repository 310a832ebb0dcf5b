// Frame capture build of the program: its own objects linked with
// -Wl,--wrap=SwapBuffers, so each SwapBuffers of the frame loop comes here
// first. Frame N (the Nth swap, which shows the view turned by N degrees) is
// read back from the back buffer before it is presented and written as
// $SHAPESDEMO_CAPTURE_DIR/frame-NNNNN.ppm when N is listed in
// $SHAPESDEMO_CAPTURE_FRAMES ("30" or "1-120" or "30,200-240:2", a range
// with an optional step). The pictures depend on nothing but the frame
// number and the family, so the same frame is the same picture on every run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <windows.h>
#include <GL/gl.h>

extern "C" BOOL __real_SwapBuffers(HDC dc);
extern "C" BOOL __wrap_SwapBuffers(HDC dc);

namespace {

std::set<long> listed_frames() {
    std::set<long> frames;
    const char *list = std::getenv("SHAPESDEMO_CAPTURE_FRAMES");
    for (const char *p = list ? list : ""; *p;) {
        char *end;
        const long first = std::strtol(p, &end, 10);
        long last = first, step = 1;
        if (*end == '-')
            last = std::strtol(end + 1, &end, 10);
        if (*end == ':')
            step = std::strtol(end + 1, &end, 10);
        if (end == p || step < 1 || last < first || last - first > 1000000) {
            std::fprintf(stderr, "frame capture: bad SHAPESDEMO_CAPTURE_FRAMES \"%s\"\n", list);
            std::exit(2);
        }
        for (long n = first; n <= last; n += step)
            frames.insert(n);
        p = *end == ',' ? end + 1 : end;
    }
    return frames;
}

// The viewport is the client area; rows come bottom-up from GL.
void write_back_buffer(const std::string &path) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::FILE *out = std::fopen(path.c_str(), "wb");
    bool written = out && std::fprintf(out, "P6\n%d %d\n255\n", w, h) > 0;
    for (int row = h - 1; written && row >= 0; --row)
        written = std::fwrite(&pixels[static_cast<size_t>(row) * w * 3], 3, w, out) ==
                  static_cast<size_t>(w);
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written) {
        std::fprintf(stderr, "frame capture: cannot write %s\n", path.c_str());
        std::exit(2);
    }
    std::fprintf(stderr, "frame capture: %s\n", path.c_str());
}

struct capture {
    std::set<long> frames = listed_frames();
    std::string dir =
        std::getenv("SHAPESDEMO_CAPTURE_DIR") ? std::getenv("SHAPESDEMO_CAPTURE_DIR") : ".";
    long swaps = 0;
};

capture state;

}  // namespace

extern "C" BOOL __wrap_SwapBuffers(HDC dc) {
    if (state.frames.count(++state.swaps)) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05ld.ppm", state.swaps);
        write_back_buffer(state.dir + name);
    }
    return __real_SwapBuffers(dc);
}
