// The fixture of every in-process test that drives our Win32 layer on a
// display: the layer starts clean before each test and is reset after it, so
// that whatever a test leaves alive is released, and nothing_alive() tells
// whether the test released everything itself. Message boxes are either
// recorded and answered by the test, or shown on the display to be answered
// with real keys. Tests without a display are skipped. The layer's test seam
// (win32_testing.h) comes with platform_testing, which the test links.
#ifndef SHAPESDEMO_TESTS_SUPPORT_LAYER_FIXTURE_H
#define SHAPESDEMO_TESTS_SUPPORT_LAYER_FIXTURE_H

#include <cstdlib>

#include <gtest/gtest.h>

#include "win32_testing.h"

class layer_test : public ::testing::Test {
protected:
    enum class boxes { recorded, shown };

    explicit layer_test(boxes message_boxes = boxes::recorded) : message_boxes_(message_boxes) {}

    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP()
                << "needs an X display: DISPLAY is unset (run under tests/support/with-xvfb)";
        win32_testing::reset();
        win32_testing::record_message_boxes(message_boxes_ == boxes::recorded);
    }
    void TearDown() override { win32_testing::reset(); }

    static bool nothing_alive() {
        const auto live = win32_testing::live();
        return live.classes == 0 && live.windows == 0 && live.device_contexts == 0 &&
               live.rendering_contexts == 0;
    }

private:
    boxes message_boxes_;
};

#endif  // SHAPESDEMO_TESTS_SUPPORT_LAYER_FIXTURE_H
