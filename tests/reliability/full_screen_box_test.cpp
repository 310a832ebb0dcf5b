// The full-screen request refused by the display, answered through the real
// message box with real keys: No (Escape) ends creation after the second box
// (answered with Return) and leaves nothing alive; Yes (Return) opens an
// overlapped window of the requested client size. Runs on a display of its
// own whose one mode differs from the request (tests/reliability/CMakeLists).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "copengl.h"
#include "title.h"
#include "win32_testing.h"

namespace {

char title[] = SHAPESDEMO_TITLE;

std::string run(const std::string &command)
{
    std::string out;
    if (FILE *p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The id of the window named exactly `name` in `xwininfo -root -tree`
// output (lines of the form `0x400003 "name": ...`), or "" if there is none.
std::string window_named(const std::string &tree, const std::string &name)
{
    const std::string quoted = " \"" + name + "\"";
    for (size_t at = tree.find(quoted); at != std::string::npos; at = tree.find(quoted, at + 1)) {
        const size_t start = tree.rfind('\n', at) + 1;  // npos + 1 == 0
        const std::string id = tree.substr(start, at - start);
        const size_t hex = id.find("0x");
        if (hex != std::string::npos && id.find_first_not_of(' ') == hex)
            return id.substr(hex);
    }
    return "";
}

// Answers the boxes that come up, in order: waits for a top-level window
// with the caption in the X tree, then sends the key to it. Records which
// boxes it found.
class answerer {
public:
    struct answer {
        std::string caption;
        std::string key;
    };
    explicit answerer(std::vector<answer> answers) : answers_(std::move(answers))
    {
        thread_ = std::thread([this] {
            for (const answer &a : answers_) {
                bool found = false;
                for (int i = 0; i < 300 && !found; ++i) {
                    const std::string id = window_named(run("xwininfo -root -tree"), a.caption);
                    if (!id.empty()) {
                        found = true;
                        // A key sent before the box takes input is lost: send
                        // it again until the box is gone.
                        for (int tries = 0; tries < 10; ++tries) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(200));
                            run("xdotool key --window " + id + " " + a.key);
                            if (gone(id, a.caption, 2000))
                                break;
                        }
                    } else {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                }
                if (found)
                    ++answered_;
            }
        });
    }
    ~answerer()
    {
        if (thread_.joinable())
            thread_.join();
    }
    // Waits up to `ms` for the box to leave the X tree. The next box may get
    // the same window id, so the box is the id with its caption.
    static bool gone(const std::string &id, const std::string &caption, int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (window_named(run("xwininfo -root -tree"), caption) != id)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int finish()
    {
        thread_.join();
        return answered_;
    }

private:
    std::vector<answer> answers_;
    std::atomic<int> answered_{0};
    std::thread thread_;
};

class real_full_screen_box : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
        win32_testing::reset();
        win32_testing::record_message_boxes(false);
    }
    void TearDown() override { win32_testing::reset(); }
    static bool nothing_alive()
    {
        const auto l = win32_testing::live();
        return l.classes == 0 && l.windows == 0 && l.device_contexts == 0 && l.rendering_contexts == 0;
    }
};

TEST_F(real_full_screen_box, no_then_yes)
{
    {
        COpenGL gl(GetModuleHandleA(NULL));
        answerer keys({{SHAPESDEMO_TITLE, "Escape"}, {"ERROR", "Return"}});
        EXPECT_FALSE(gl.CreateGLWindow(title, 800, 600, 16, true));
        EXPECT_EQ(keys.finish(), 2) << "the question or the closing box was not found on the display";
        EXPECT_EQ(gl.GethWnd(), nullptr);
        EXPECT_TRUE(nothing_alive());
    }
    {
        COpenGL gl(GetModuleHandleA(NULL));
        answerer keys(std::vector<answerer::answer>{{SHAPESDEMO_TITLE, "Return"}});
        ASSERT_TRUE(gl.CreateGLWindow(title, 800, 600, 16, true));
        EXPECT_EQ(keys.finish(), 1) << "the question was not found on the display";
        EXPECT_EQ(gl.GetFullScreen(), 0);
        const std::string info = run("xwininfo -name '" SHAPESDEMO_TITLE "'");
        EXPECT_NE(info.find("Width: 800\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Height: 600\n"), std::string::npos) << info;
        EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;
        gl.KillGLWindow();
        EXPECT_TRUE(nothing_alive());
    }
}

}  // namespace
