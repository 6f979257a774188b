// Failures of FFmpeg's allocations and of the steps that only fail when
// memory runs out, on demand. The test program is linked with the linker's
// --wrap for each of these functions, so that the player's own calls reach
// the wrappers while the libraries' inner calls do not. Unarmed, a wrapper
// passes the call on; armed, it fails it the way the library does when
// memory is exhausted: a null object, or AVERROR(ENOMEM). The wrappers of
// the calls that close and free a decoder context only record them.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

enum class LibraryCall {
    FormatContextAlloc,   // avformat_alloc_context
    FindStreamInfo,       // avformat_find_stream_info
    DecoderContextAlloc,  // avcodec_alloc_context3
    CopyParameters,       // avcodec_parameters_to_context
    PacketAlloc,          // av_packet_alloc
    FrameAlloc,           // av_frame_alloc
};

// Every call of the function fails for as long as this object lives.
class LibraryFailure {
public:
    explicit LibraryFailure(LibraryCall call);
    ~LibraryFailure();
    LibraryFailure(const LibraryFailure&) = delete;
    LibraryFailure& operator=(const LibraryFailure&) = delete;

    // How many calls failed so far.
    int Failed() const;

private:
    LibraryCall m_call;
};

// The program's own calls (the player's, the tests') of avcodec_close and
// avcodec_free_context, by name, in the order made since the last
// ForgetClosingCalls().
std::vector<std::string> ClosingCalls();
void ForgetClosingCalls();

}  // namespace testsupport
