#include "media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

Report OpenInput(const std::string& path, InputHandles handles)
{
    // Every failure closes what was opened so far, then reports its step.
    const auto fail = [&handles](Report report) {
        CloseInput(handles.format, handles.decoder);
        return report;
    };

    handles.format = avformat_alloc_context();
    if (!handles.format)
        return fail(u"Could not allocate memory for the input format context.\n");

    if (avformat_open_input(&handles.format, path.c_str(), nullptr, nullptr) < 0)
        return fail(u"Could not open the input file.\n");  // the library freed the context

    if (avformat_find_stream_info(handles.format, nullptr) < 0)
        return fail(u"Unable to find stream info.\n");

    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream(handles.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0)
        return fail(u"Failed to find best stream.\n");
    handles.videoStreamIndex = streamIndex;
    handles.videoStream = handles.format->streams[streamIndex];

    handles.decoder = avcodec_alloc_context3(decoder);
    if (!handles.decoder)
        return fail(u"Failed to allocate decoder.\n");

    if (avcodec_parameters_to_context(handles.decoder, handles.videoStream->codecpar) < 0)
        return fail(u"Can not copy input video codec parameters to video decoder context.\n");

    if (avcodec_open2(handles.decoder, decoder, nullptr) < 0)
        return fail(u"Failed to open codec.\n");
    return kNoReport;
}

void CloseInput(AVFormatContext*& format, AVCodecContext*& decoder)
{
    // The decoder is closed, then freed. Where libavcodec marks avcodec_close
    // as going (FF_API_AVCODEC_CLOSE: FFmpeg 7.1 does, 5.1 does not) or has
    // dropped it (major version 62), avcodec_free_context, which closes an
    // open decoder itself, does the whole work.
#if !defined(FF_API_AVCODEC_CLOSE) && LIBAVCODEC_VERSION_MAJOR < 62
    avcodec_close(decoder);
#endif
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    decoder = nullptr;
    format = nullptr;
}

}  // namespace media
