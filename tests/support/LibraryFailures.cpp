// The wrappers behind LibraryFailures.h. This file belongs in the test
// program itself (not a library), with the matching --wrap options, so that
// the linker always has the wrappers the player's references are bent to.
#include "tests/support/LibraryFailures.h"

#include <array>
#include <cerrno>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace testsupport {
namespace {

struct Arming {
    bool armed = false;
    int failed = 0;
};

std::array<Arming, 6> g_arming;

std::vector<std::string> g_closingCalls;

Arming& ArmingOf(LibraryCall call) { return g_arming[static_cast<size_t>(call)]; }

// True when this call must fail (and counts it).
bool Fails(LibraryCall call)
{
    Arming& arming = ArmingOf(call);
    if (!arming.armed)
        return false;
    ++arming.failed;
    return true;
}

}  // namespace

LibraryFailure::LibraryFailure(LibraryCall call) : m_call(call) { ArmingOf(call) = {true, 0}; }

LibraryFailure::~LibraryFailure() { ArmingOf(m_call).armed = false; }

int LibraryFailure::Failed() const { return ArmingOf(m_call).failed; }

std::vector<std::string> ClosingCalls() { return g_closingCalls; }

void ForgetClosingCalls() { g_closingCalls.clear(); }

}  // namespace testsupport

using testsupport::Fails;
using testsupport::g_closingCalls;
using testsupport::LibraryCall;

extern "C" {

AVFormatContext* __real_avformat_alloc_context();
int __real_avformat_find_stream_info(AVFormatContext* format, AVDictionary** options);
AVCodecContext* __real_avcodec_alloc_context3(const AVCodec* codec);
int __real_avcodec_parameters_to_context(AVCodecContext* decoder, const AVCodecParameters* parameters);
AVPacket* __real_av_packet_alloc();
AVFrame* __real_av_frame_alloc();
void __real_avcodec_free_context(AVCodecContext** decoder);

AVFormatContext* __wrap_avformat_alloc_context()
{
    return Fails(LibraryCall::FormatContextAlloc) ? nullptr : __real_avformat_alloc_context();
}

int __wrap_avformat_find_stream_info(AVFormatContext* format, AVDictionary** options)
{
    return Fails(LibraryCall::FindStreamInfo) ? AVERROR(ENOMEM) : __real_avformat_find_stream_info(format, options);
}

AVCodecContext* __wrap_avcodec_alloc_context3(const AVCodec* codec)
{
    return Fails(LibraryCall::DecoderContextAlloc) ? nullptr : __real_avcodec_alloc_context3(codec);
}

int __wrap_avcodec_parameters_to_context(AVCodecContext* decoder, const AVCodecParameters* parameters)
{
    return Fails(LibraryCall::CopyParameters) ? AVERROR(ENOMEM)
                                              : __real_avcodec_parameters_to_context(decoder, parameters);
}

AVPacket* __wrap_av_packet_alloc() { return Fails(LibraryCall::PacketAlloc) ? nullptr : __real_av_packet_alloc(); }

AVFrame* __wrap_av_frame_alloc() { return Fails(LibraryCall::FrameAlloc) ? nullptr : __real_av_frame_alloc(); }

void __wrap_avcodec_free_context(AVCodecContext** decoder)
{
    g_closingCalls.emplace_back("avcodec_free_context");
    __real_avcodec_free_context(decoder);
}

// Declared here without the library's deprecation mark; the library has it
// up to major version 61.
#if LIBAVCODEC_VERSION_MAJOR < 62
int __real_avcodec_close(AVCodecContext* decoder);

int __wrap_avcodec_close(AVCodecContext* decoder)
{
    g_closingCalls.emplace_back("avcodec_close");
    return __real_avcodec_close(decoder);
}
#endif

}  // extern "C"
