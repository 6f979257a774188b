// How a decoded picture is meant to be seen, as the file says: the shape of
// its pixels and how it is turned. Read from FFmpeg's guesses and display
// matrices; drawing it that way is the video output's business.
#pragma once

#include <cstdint>

struct AVFormatContext;
struct AVStream;
struct AVFrame;

namespace media {

// Clockwise quarter turns from the stored picture to the shown one, then
// left and right exchanged when mirrored.
struct Orientation {
    uint32_t quarterTurns = 0;
    bool mirrored = false;

    bool operator==(const Orientation&) const = default;
};

struct PictureShape {
    // The width of one stored pixel over its height; 0:1 when nobody knows
    // (square, then).
    int32_t pixelAspectNum = 0;
    int32_t pixelAspectDen = 1;
    Orientation orientation;
};

// A display matrix (FFmpeg's nine values, 16.16 fixed point for the 2 x 2
// part that matters here, mapping a stored point as a row vector): the
// nearest quarter turn, mirrored when the matrix flips. Other angles round
// to the nearest quarter; a matrix that cannot be inverted means no turn.
Orientation OrientationOfMatrix(const int32_t matrix[9]);

// The display matrix the stream carries (a container's track header, for
// one); no turn without one.
Orientation StreamOrientation(const AVStream* stream);

// One frame's shape: FFmpeg's best guess at its pixel aspect (the stream's,
// else the frame's own), and its own display matrix where it has one (a
// codec's orientation message), else the stream's orientation.
PictureShape ShapeOfFrame(AVFormatContext* format, AVStream* stream, const AVFrame& frame,
                          Orientation streamOrientation);

}  // namespace media
