// Helpers for tests that drive real Qt windows.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace testsupport {

// Runs the event loop until the condition holds or the time is up; returns
// whether it holds.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Processes events for the given time.
void Pump(std::chrono::milliseconds duration);

// Answers the next modal file chooser that opens: types the path into its
// file-name field and presses Return, or, with an empty path, cancels it.
// Gives up after the timeout, so a test that never opens a chooser ends.
void AnswerNextFileChooser(const QString& path, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace testsupport
