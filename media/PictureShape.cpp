#include "media/PictureShape.h"

#include <cmath>
#include <cstddef>
#include <numbers>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace media {
namespace {

constexpr size_t kMatrixBytes = 9 * sizeof(int32_t);

}  // namespace

Orientation OrientationOfMatrix(const int32_t matrix[9])
{
    // The 2 x 2 part: a stored point (x, y) is shown at (a x + c y, b x + d y).
    double a = matrix[0] / 65536.0;
    const double b = matrix[1] / 65536.0;
    double c = matrix[3] / 65536.0;
    const double d = matrix[4] / 65536.0;
    const double determinant = a * d - b * c;
    const double size = a * a + b * b + c * c + d * d;
    if (!(std::fabs(determinant) > 1e-6 * size))
        return {};

    Orientation orientation;
    // A flip is taken as a mirror of the shown picture after the turn;
    // undone, what remains is a turn.
    if (determinant < 0) {
        orientation.mirrored = true;
        a = -a;
        c = -c;
    }
    // A turn by t anticlockwise has a = d = cos t and c = -b = sin t.
    const double cosine = a + d;
    const double sine = c - b;
    if (cosine == 0.0 && sine == 0.0)
        return {};
    const double quarters = -std::atan2(sine, cosine) / (std::numbers::pi / 2);
    const long turns = std::lround(quarters);
    orientation.quarterTurns = static_cast<uint32_t>(((turns % 4) + 4) % 4);
    return orientation;
}

Orientation StreamOrientation(const AVStream* stream)
{
    if (!stream)
        return {};
    // A stream's side data is read from its codec parameters where
    // libavformat marks the stream's own list as going
    // (FF_API_AVSTREAM_SIDE_DATA: FFmpeg 7.1 does, 5.1 does not) or has
    // dropped it (major version 62).
#if defined(FF_API_AVSTREAM_SIDE_DATA) || LIBAVFORMAT_VERSION_MAJOR >= 62
    const AVPacketSideData* matrix = av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    const uint8_t* data = matrix ? matrix->data : nullptr;
    const size_t size = matrix ? matrix->size : 0;
#else
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
#endif
    if (!data || size < kMatrixBytes)
        return {};
    return OrientationOfMatrix(reinterpret_cast<const int32_t*>(data));
}

PictureShape ShapeOfFrame(AVFormatContext* format, AVStream* stream, const AVFrame& frame,
                          Orientation streamOrientation)
{
    PictureShape shape;
    // FFmpeg's guess only reads the frame.
    const AVRational aspect = av_guess_sample_aspect_ratio(format, stream, const_cast<AVFrame*>(&frame));
    shape.pixelAspectNum = aspect.num;
    shape.pixelAspectDen = aspect.den;
    const AVFrameSideData* matrix = av_frame_get_side_data(&frame, AV_FRAME_DATA_DISPLAYMATRIX);
    if (matrix && matrix->size >= kMatrixBytes)
        shape.orientation = OrientationOfMatrix(reinterpret_cast<const int32_t*>(matrix->data));
    else
        shape.orientation = streamOrientation;
    return shape;
}

}  // namespace media
