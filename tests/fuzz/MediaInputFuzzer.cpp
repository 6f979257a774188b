// One input through the player's media path, without a window: written to a
// memory-backed file that is opened by its path as the player opens a file,
// with the player's pixel-format callback, pumped packet by packet, and each
// frame the player would draw fitted into a thumbnail and into the player's
// video view, turned and in its true shape as the file says. Built with
// libFuzzer in the fuzz build, and with a replay main() in the ordinary
// builds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "media/Decoding.h"
#include "media/MediaInput.h"
#include "media/PictureShape.h"
#include "media/PixelFormat.h"
#include "video/convert/FrameConverter.h"

namespace {

using namespace video::convert;

// A real clip's first seconds (most of the samples' video); past them a run
// only costs time.
constexpr int kMaxPackets = 100;

struct TargetSize {
    uint32_t width;
    uint32_t height;
};
// A thumbnail, and the player's video view (400 x 300 dialog units).
constexpr TargetSize kTargets[] = {{64, 48}, {700, 488}};

// The file the input is written to, one for the whole process: a file in
// memory, named by the path of its descriptor.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("tavrix-fuzz-input", MFD_CLOEXEC))
    {
        if (fd_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }

    // Replaces the file's content; the path stays the same.
    const std::string& Hold(const uint8_t* data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0)
            std::abort();
        for (size_t written = 0; written < size;) {
            const ssize_t n = pwrite(fd_, data + written, size - written, static_cast<off_t>(written));
            if (n <= 0)
                std::abort();
            written += static_cast<size_t>(n);
        }
        return path_;
    }

private:
    int fd_;
    std::string path_;
};

// The render tick's choice: 8-bit 4:2:0 in either range is drawn, any other
// format only clears the view; drawn as the file says it is seen.
void ConvertAsDrawn(AVFormatContext* format, AVStream* stream, media::Orientation streamOrientation,
                    const AVFrame& frame)
{
    if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P)
        return;
    const YuvSource source = DecodedFrameSource(frame.width, frame.height, frame.data, frame.linesize);
    const media::PictureShape seen = media::ShapeOfFrame(format, stream, frame, streamOrientation);
    const DisplayShape shape{seen.pixelAspectNum, seen.pixelAspectDen, seen.orientation.quarterTurns,
                             seen.orientation.mirrored};
    for (const TargetSize& target : kTargets) {
        if (AcceptsConversion(source, target.width, target.height))
            BuildFittedPicture(source, target.width, target.height, shape);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FFmpeg's complaints about damaged input would bury the fuzzer's own output.
    static MemoryFile file = [] {
        av_log_set_level(AV_LOG_QUIET);
        return MemoryFile();
    }();

    AVFormatContext* format = nullptr;
    int videoStreamIndex = -1;
    AVStream* videoStream = nullptr;
    AVCodecContext* decoder = nullptr;
    if (media::OpenInput(file.Hold(data, size), {format, videoStreamIndex, videoStream, decoder}))
        return 0;
    // As the player does once the input is open.
    decoder->get_format = &media::SelectPixelFormat;
    const media::Orientation streamOrientation = media::StreamOrientation(videoStream);

    // One packet in, then every frame ready out. A failure report is only
    // shown by the player, which carries on with the next tick.
    for (int packet = 0; packet < kMaxPackets; ++packet) {
        media::SendNextPacket(format, decoder, videoStreamIndex);
        AVFrame* frame = nullptr;
        while (!media::ReceiveNextFrame(decoder, frame) && frame) {
            ConvertAsDrawn(format, videoStream, streamOrientation, *frame);
            av_frame_free(&frame);
        }
    }
    media::CloseInput(format, decoder);
    return 0;
}
