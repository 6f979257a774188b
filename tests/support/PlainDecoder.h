// A plain decoding loop over a file's best video stream: read, send, receive
// every frame, and drain the decoder at the end. The yardstick the player's
// pumps are measured and checked against.
#pragma once

#include <functional>
#include <string>

struct AVFrame;

namespace testsupport {

// Calls onFrame for every decoded frame in the decoder's order; false when
// the file or its decoder cannot be opened.
bool DecodeAllFrames(const std::string& path, const std::function<void(const AVFrame&)>& onFrame);

}  // namespace testsupport
