#!/usr/bin/python3
"""Makes the clips that the end-to-end scenarios play, into the folder given.

Every picture is written out as raw planar YUV 4:2:0 and encoded losslessly
(FFV1), so each pixel of a decoded frame is exactly the value written here:
  clock_960x540.mkv  220 frames; frame i is a flat grey of luma 16 + i
                     (U = V = 128), so the grey on screen tells the frame.
                     Larger than the video view, so that it plays without
                     being enlarged.
  small_320x240.mkv  10 frames of one picture: its top-left quarter luma 200,
                     the rest luma 100 (U = V = 128).
  colour_960x540.mkv 10 frames of one flat colour, Y = 100, U = 178, V = 98,
                     which the player turns into R, G, B = 58, 106, 150.
  long_160x90.mkv    800 frames, 40 s at the player's 20 a second; frame i
                     is a flat grey of luma 16 + i // 4, so the grey on
                     screen changes five times a second while it plays.

And pictures meant to be seen otherwise than stored, in lossless H.264 (a
display matrix in the MP4 track header) or FFV1 (pixels that are not square):
  portrait_quadrants.mp4  a 180x320 portrait picture of four coloured
                     quadrants (QUADRANTS, top left to bottom right), stored
                     turned a quarter anticlockwise as 320x180, with the
                     matrix that turns it a quarter clockwise to be seen.
  mirrored_halves.mp4  a 320x180 picture whose left half is LEFT and right
                     half RIGHT, stored mirrored, with the matrix that
                     mirrors it back.
  pal_wide.mkv       720x576 of one flat colour (as colour_960x540.mkv) with
                     64:45 pixels: seen as 1024x576, 16:9.
"""
import os
import struct
import subprocess
import sys


FFV1 = ("-c:v", "ffv1", "-g", "1")
LOSSLESS_H264 = ("-c:v", "libx264", "-qp", "0")


def encode(path, width, height, frames, codec=FFV1, container="matroska", options=(), finish=None):
    """Pipes the raw frames (bytes of Y, U, V planes) into a lossless file;
    finish(path) may then change the file before it takes its name."""
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
               "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", f"{width}x{height}", "-r", "25",
               "-i", "-", *codec, "-pix_fmt", "yuv420p", *options, "-f", container, path + ".tmp"]
    with subprocess.Popen(command, stdin=subprocess.PIPE) as ffmpeg:
        for frame in frames:
            ffmpeg.stdin.write(frame)
        ffmpeg.stdin.close()
        if ffmpeg.wait() != 0:
            sys.exit(f"ffmpeg failed on {path}")
    if finish:
        finish(path + ".tmp")
    os.replace(path + ".tmp", path)


def flat_grey(width, height, luma):
    chroma = bytes([128]) * ((width // 2) * (height // 2))
    return bytes([luma]) * (width * height) + chroma + chroma


def flat_colour(width, height, y, u, v):
    chroma_size = (width // 2) * (height // 2)
    return bytes([y]) * (width * height) + bytes([u]) * chroma_size + bytes([v]) * chroma_size


def quarter_picture(width, height, corner_luma, rest_luma):
    corner_row = bytes([corner_luma]) * (width // 2) + bytes([rest_luma]) * (width - width // 2)
    rest_row = bytes([rest_luma]) * width
    luma = corner_row * (height // 2) + rest_row * (height - height // 2)
    chroma = bytes([128]) * ((width // 2) * (height // 2))
    return luma + chroma + chroma


# (Y, U, V) of the quadrants: top left, top right, bottom left, bottom right.
QUADRANTS = ((100, 178, 98), (200, 128, 128), (60, 128, 200), (150, 60, 128))
LEFT, RIGHT = (100, 178, 98), (60, 128, 200)


def planes(width, height, colour_at):
    """Y, U and V planes of a picture whose colour colour_at(x, y) gives,
    constant over each 2x2 block."""
    luma = bytes(colour_at(x, y)[0] for y in range(height) for x in range(width))
    blocks = [colour_at(2 * x, 2 * y) for y in range(height // 2) for x in range(width // 2)]
    return luma + bytes(c[1] for c in blocks) + bytes(c[2] for c in blocks)


def set_display_matrix(path, a, b, c, d):
    """Writes the 2x2 part of the video track header's matrix (16.16 fixed
    point; FFmpeg's muxer here writes none of its own)."""
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        box = data.find(b"tkhd") - 4
        at = box + (48 if data[box + 8] == 0 else 60)
        struct.pack_into(">9i", data, at, a, b, 0, c, d, 0, 0, 0, 0x40000000)
        f.seek(0)
        f.write(data)


def portrait_quadrants():
    """Stored 320x180: the 180x320 portrait turned a quarter anticlockwise,
    so that stored (x, y) is seen at (179 - y, x)."""
    def seen(x, y):
        return QUADRANTS[(2 if y >= 160 else 0) + (1 if x >= 90 else 0)]
    return planes(320, 180, lambda x, y: seen(179 - y, x))


def mirrored_halves():
    """Stored 320x180: the picture mirrored, so that stored (x, y) is seen at (319 - x, y)."""
    return planes(320, 180, lambda x, y: LEFT if 319 - x < 160 else RIGHT)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_clips.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    encode(os.path.join(out, "clock_960x540.mkv"), 960, 540,
           (flat_grey(960, 540, 16 + i) for i in range(220)))
    picture = quarter_picture(320, 240, 200, 100)
    encode(os.path.join(out, "small_320x240.mkv"), 320, 240, (picture for _ in range(10)))
    colour = flat_colour(960, 540, 100, 178, 98)
    encode(os.path.join(out, "colour_960x540.mkv"), 960, 540, (colour for _ in range(10)))
    encode(os.path.join(out, "long_160x90.mkv"), 160, 90, (flat_grey(160, 90, 16 + i // 4) for i in range(800)))
    one = 1 << 16
    quadrants = portrait_quadrants()
    encode(os.path.join(out, "portrait_quadrants.mp4"), 320, 180, (quadrants for _ in range(10)), LOSSLESS_H264,
           "mp4", finish=lambda path: set_display_matrix(path, 0, one, -one, 0))
    halves = mirrored_halves()
    encode(os.path.join(out, "mirrored_halves.mp4"), 320, 180, (halves for _ in range(10)), LOSSLESS_H264,
           "mp4", finish=lambda path: set_display_matrix(path, -one, 0, 0, one))
    pal = flat_colour(720, 576, 100, 178, 98)
    encode(os.path.join(out, "pal_wide.mkv"), 720, 576, (pal for _ in range(10)), options=("-aspect", "16:9"))


if __name__ == "__main__":
    main()
