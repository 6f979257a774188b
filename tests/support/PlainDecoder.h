// A plain decoding loop over a file's best video stream: read, send, receive
// every frame, and drain the decoder at the end. The yardstick the player's
// pumps are measured and checked against; beside it, where the demuxer
// stands, read with FFmpeg alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVFrame;

namespace testsupport {

// Calls onFrame for every decoded frame in the decoder's order; false when
// the file or its decoder cannot be opened.
bool DecodeAllFrames(const std::string& path, const std::function<void(const AVFrame&)>& onFrame);

// Byte positions of the first packets of a file, as a fresh demuxer reads
// them (fewer when the file has fewer, none when it cannot be opened).
std::vector<int64_t> FirstPacketPositions(const std::string& path, int count);

// The position of the packet the demuxer hands out next (and consumes), or
// -1 at the end of the input.
int64_t NextPacketPosition(AVFormatContext* format);

}  // namespace testsupport
