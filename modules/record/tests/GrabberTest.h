#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "RecordSettings.h"
#include "TestWindows.h"

// A grabber test on the X display: the recorder's settings aim at the whole
// desktop, with no camera and no zoom, before and after each test.
class GrabberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X11 display";
        ASSERT_TRUE(windows.Ok());
        ResetSettings();
    }
    void TearDown() override { ResetSettings(); }
    static void ResetSettings()
    {
        auto& s = RecordSettings::Get();
        s.captureWindow = nullptr;
        s.captureMode = 0;
        s.cameraWindows.Assign(nullptr, 0);
        s.zoomActive = false;
    }

    TestWindows windows;
};
