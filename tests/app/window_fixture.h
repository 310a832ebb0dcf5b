// Shared setup for the program's in-process tests on a virtual display: the
// layer starts clean, message boxes are recorded instead of shown, and
// whatever a test leaves alive is released after it.
#ifndef SHAPESDEMO_TESTS_APP_WINDOW_FIXTURE_H
#define SHAPESDEMO_TESTS_APP_WINDOW_FIXTURE_H

#include <cstdlib>

#include <gtest/gtest.h>

#include "win32_testing.h"

class window_test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
        win32_testing::reset();
        win32_testing::record_message_boxes(true);
    }
    void TearDown() override { win32_testing::reset(); }

    static bool nothing_alive() {
        const auto live = win32_testing::live();
        return live.classes == 0 && live.windows == 0 && live.device_contexts == 0 &&
               live.rendering_contexts == 0;
    }
};

#endif  // SHAPESDEMO_TESTS_APP_WINDOW_FIXTURE_H
