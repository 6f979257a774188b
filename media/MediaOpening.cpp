// Opening the chosen file with its best video stream's decoder, and closing both.
#include "platform/TextConversion.h"
#include "player/TavrixVideoPlayerDlg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

void CTavrixVideoPlayerDlg::OpenMedia()
{
    // Every failure closes what was opened so far, then reports its step.
    const auto fail = [this](const char16_t* message) {
        CloseMedia();
        SetStatus(message, false);
    };

    m_pFormatContext = avformat_alloc_context();
    if (!m_pFormatContext)
        return fail(u"Could not allocate memory for the input format context.\n");

    const std::string path = platform::ToUtf8(m_strFilePath);
    if (avformat_open_input(&m_pFormatContext, path.c_str(), nullptr, nullptr) < 0)
        return fail(u"Could not open the input file.\n");  // the library freed the context

    if (avformat_find_stream_info(m_pFormatContext, nullptr) < 0)
        return fail(u"Unable to find stream info.\n");

    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream(m_pFormatContext, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0)
        return fail(u"Failed to find best stream.\n");
    m_nVideoStreamIndex = streamIndex;
    m_pVideoStream = m_pFormatContext->streams[streamIndex];

    m_pCodecContext = avcodec_alloc_context3(decoder);
    if (!m_pCodecContext)
        return fail(u"Failed to allocate decoder.\n");

    if (avcodec_parameters_to_context(m_pCodecContext, m_pVideoStream->codecpar) < 0)
        return fail(u"Can not copy input video codec parameters to video decoder context.\n");

    if (avcodec_open2(m_pCodecContext, decoder, nullptr) < 0)
        return fail(u"Failed to open codec.\n");

    m_pCodecContext->get_format = &CTavrixVideoPlayerDlg::SelectPixelFormat;
    m_bPaused = false;
    m_bStopped = false;
    SetStatus(u"Opened.\n", true);
}

void CTavrixVideoPlayerDlg::CloseMedia()
{
    avcodec_close(m_pCodecContext);
    avcodec_free_context(&m_pCodecContext);
    avformat_close_input(&m_pFormatContext);
    m_pCodecContext = nullptr;
    m_pFormatContext = nullptr;
}

AVPixelFormat CTavrixVideoPlayerDlg::SelectPixelFormat(AVCodecContext* context, const AVPixelFormat* formats)
{
    if (!context || !context->codec || context->codec->type != AVMEDIA_TYPE_VIDEO)
        return AV_PIX_FMT_NONE;
    // Planar 8-bit 4:2:0 only, in limited or full (JPEG) range: both have
    // the same planes. The first one offered wins.
    for (const AVPixelFormat* format = formats; format && *format != AV_PIX_FMT_NONE; ++format) {
        if (*format == AV_PIX_FMT_YUV420P || *format == AV_PIX_FMT_YUVJ420P)
            return *format;
    }
    return AV_PIX_FMT_NONE;
}
