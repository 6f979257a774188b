// The player window run modally on the X display, as the application runs
// it, with its video surface in place: the fixture of the tests that drive
// the record by hand and read what the view shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ModalRun.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/ScreenGrabs.h"
#include "tests/support/StatusRecordingPlayer.h"

namespace testsupport {

class PlayerOnScreen : public ::testing::Test {
protected:
    // Runs body inside the window's modal run once the view is on screen and
    // every field of its surface is set; the teardown ends the run after it.
    void Run(const std::function<void()>& body)
    {
        RunPlayerWindow(dialog, [&]() {
            for (const void* field : SurfaceFields(dialog))
                ASSERT_NE(field, nullptr) << "the view has no video surface";
            body();
        });
    }

    StatusRecordingPlayer dialog;
    PlayerProbe record{dialog};
};

}  // namespace testsupport
