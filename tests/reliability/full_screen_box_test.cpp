// The full-screen request refused by the display, answered through the real
// message box with real keys: No (Escape) ends creation after the second box
// (answered with Return) and leaves nothing alive; Yes (Return) opens an
// overlapped window of the requested client size. Runs on a display of its
// own whose one mode differs from the request (tests/reliability/CMakeLists).
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "box_answerer.h"
#include "copengl.h"
#include "layer_fixture.h"
#include "run_command.h"
#include "title.h"
#include "win32_testing.h"

namespace {

char title[] = SHAPESDEMO_TITLE;

class real_full_screen_box : public layer_test {
protected:
    real_full_screen_box() : layer_test(boxes::shown) {}
};

TEST_F(real_full_screen_box, no_then_yes) {
    {
        COpenGL gl(GetModuleHandleA(NULL));
        box_answerer keys({{SHAPESDEMO_TITLE, "Escape"}, {"ERROR", "Return"}});
        EXPECT_FALSE(gl.CreateGLWindow(title, 800, 600, 16, true));
        EXPECT_EQ(keys.finish(), 2)
            << "the question or the closing box was not found on the display";
        EXPECT_EQ(gl.GethWnd(), nullptr);
        EXPECT_TRUE(nothing_alive());
    }
    {
        COpenGL gl(GetModuleHandleA(NULL));
        box_answerer keys({{SHAPESDEMO_TITLE, "Return"}});
        ASSERT_TRUE(gl.CreateGLWindow(title, 800, 600, 16, true));
        EXPECT_EQ(keys.finish(), 1) << "the question was not found on the display";
        EXPECT_EQ(gl.GetFullScreen(), 0);
        const std::string info = run_command("xwininfo -name '" SHAPESDEMO_TITLE "'");
        EXPECT_NE(info.find("Width: 800\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Height: 600\n"), std::string::npos) << info;
        EXPECT_NE(info.find("IsViewable"), std::string::npos) << info;
        gl.KillGLWindow();
        EXPECT_TRUE(nothing_alive());
    }
}

}  // namespace
