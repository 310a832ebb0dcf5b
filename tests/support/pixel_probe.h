// Pixel probes, in the way of piglit's: a test takes the frame its drawing
// left in the back buffer, then checks regions of it against what they must
// show. A probe that fails says where it looked, what it expected and what it
// observed there, and saves the frame as a PPM image named after the test
// (once per frame), for looking at.
//
//   const pixel_probe::frame shown(800, 600);
//   EXPECT_TRUE(shown.all(pixel_probe::pixel(5, 5), pixel_probe::colour({0, 0, 0})));
//
// Coordinates count from the window's top-left corner. A region is clipped
// to the window; one with no pixel in it fails every probe.
#ifndef SHAPESDEMO_TESTS_SUPPORT_PIXEL_PROBE_H
#define SHAPESDEMO_TESTS_SUPPORT_PIXEL_PROBE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace pixel_probe {

struct rgb {
    int r = 0, g = 0, b = 0;
};

inline std::string to_string(const rgb &p) {
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b);
}

struct region {
    int x = 0, y = 0, width = 0, height = 0;
};

inline region pixel(int x, int y) { return {x, y, 1, 1}; }

// The square of side 2 * half + 1 centred on (cx, cy).
inline region square(int cx, int cy, int half) {
    return {cx - half, cy - half, 2 * half + 1, 2 * half + 1};
}

// What a pixel must show: the condition, and the words that say it.
struct expectation {
    std::string text;
    std::function<bool(const rgb &)> holds;
};

// Each channel within its tolerance of `want`.
inline expectation colour(rgb want, rgb tolerance = {}) {
    std::string text = to_string(want);
    if (tolerance.r || tolerance.g || tolerance.b)
        text += " (each within " + to_string(tolerance) + ")";
    return {text, [want, tolerance](const rgb &p) {
                return std::abs(p.r - want.r) <= tolerance.r &&
                       std::abs(p.g - want.g) <= tolerance.g &&
                       std::abs(p.b - want.b) <= tolerance.b;
            }};
}

// The back buffer of the current context, `width` x `height` pixels, as it
// was when the frame was taken. `label` tells apart the images of several
// frames saved by one test.
class frame {
public:
    frame(int width, int height, std::string label = "")
        : width_(width),
          height_(height),
          label_(std::move(label)),
          pixels_(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 3) {
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
    }

    rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 3;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    // Every pixel of `r` shows `e`.
    ::testing::AssertionResult all(const region &r, const expectation &e) const {
        const std::string expected = "every pixel " + e.text;
        const region in = clip(r);
        if (in.width <= 0 || in.height <= 0)
            return failed(r, expected, "no pixel: the region lies outside the window");
        for (int y = in.y; y < in.y + in.height; ++y) {
            for (int x = in.x; x < in.x + in.width; ++x) {
                const rgb p = at(x, y);
                if (!e.holds(p))
                    return failed(r, expected, "at " + where(x, y) + ": " + to_string(p));
            }
        }
        return ::testing::AssertionSuccess();
    }

    // No pixel of `r` shows `e`.
    ::testing::AssertionResult none(const region &r, const expectation &e) const {
        const std::string expected = "no pixel " + e.text;
        const auto found = find(r, e, true);
        if (found.total == 0)
            return failed(r, expected, "no pixel: the region lies outside the window");
        if (found.count == 0)
            return ::testing::AssertionSuccess();
        return failed(r, expected, tally(found) + ", the first " + found.example);
    }

    // At least `n` pixels of `r` show `e`.
    ::testing::AssertionResult at_least(int n, const region &r, const expectation &e) const {
        const std::string expected = "at least " + std::to_string(n) + " pixels " + e.text;
        const auto found = find(r, e, false);
        if (found.total == 0)
            return failed(r, expected, "no pixel: the region lies outside the window");
        if (found.count >= n)
            return ::testing::AssertionSuccess();
        return failed(r, expected,
                      tally(found) + (found.example.empty() ? "" : "; not so " + found.example));
    }

    // How many pixels of `r` show `e`.
    int count(const region &r, const expectation &e) const { return find(r, e, true).count; }

private:
    struct search {
        int count = 0, total = 0;
        std::string example;  // the first pixel that shows `e` (or the first that does not)
    };

    region clip(const region &r) const {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, width_), y1 = std::min(r.y + r.height, height_);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    static std::string where(int x, int y) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }

    static std::string tally(const search &s) {
        return std::to_string(s.count) + " of " + std::to_string(s.total) + " pixels";
    }

    search find(const region &r, const expectation &e, bool example_shows) const {
        search s;
        const region in = clip(r);
        for (int y = in.y; y < in.y + in.height; ++y) {
            for (int x = in.x; x < in.x + in.width; ++x) {
                const rgb p = at(x, y);
                const bool shows = e.holds(p);
                ++s.total;
                s.count += shows;
                if (shows == example_shows && s.example.empty())
                    s.example = "at " + where(x, y) + ": " + to_string(p);
            }
        }
        return s;
    }

    ::testing::AssertionResult failed(const region &r, const std::string &expected,
                                      const std::string &observed) const {
        return ::testing::AssertionFailure()
               << "probe of " << r.width << "x" << r.height << " pixels at " << where(r.x, r.y)
               << "\n  expected: " << expected << "\n  observed: " << observed << "\n  " << save();
    }

    // Saves the frame the first time a probe of it fails; says where it is.
    std::string save() const {
        if (image_.empty()) {
            const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = test ? std::string(test->test_suite_name()) + "." + test->name()
                                    : std::string("pixel_probe");
            if (!label_.empty())
                name += "." + label_;
            std::replace(name.begin(), name.end(), '/', '_');
            image_ = std::filesystem::absolute(name + ".ppm").string();
            image_saved_ = write_ppm(image_);
        }
        return (image_saved_ ? "frame saved as " : "frame could not be saved as ") + image_;
    }

    bool write_ppm(const std::string &path) const {
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        std::fprintf(f, "P6\n%d %d\n255\n", width_, height_);
        const size_t row = static_cast<size_t>(width_) * 3;
        bool ok = true;
        for (int y = height_ - 1; y >= 0 && ok; --y)
            ok = std::fwrite(&pixels_[static_cast<size_t>(y) * row], 1, row, f) == row;
        return std::fclose(f) == 0 && ok;
    }

    int width_, height_;
    std::string label_;
    std::vector<GLubyte> pixels_;
    mutable std::string image_;
    mutable bool image_saved_ = false;
};

}  // namespace pixel_probe

#endif  // SHAPESDEMO_TESTS_SUPPORT_PIXEL_PROBE_H
