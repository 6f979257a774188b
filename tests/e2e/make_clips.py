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
"""
import os
import subprocess
import sys


def encode(path, width, height, frames):
    """Pipes the raw frames (bytes of Y, U, V planes) into a lossless file."""
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
               "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", f"{width}x{height}", "-r", "25",
               "-i", "-", "-c:v", "ffv1", "-pix_fmt", "yuv420p", "-g", "1", "-f", "matroska", path + ".tmp"]
    with subprocess.Popen(command, stdin=subprocess.PIPE) as ffmpeg:
        for frame in frames:
            ffmpeg.stdin.write(frame)
        ffmpeg.stdin.close()
        if ffmpeg.wait() != 0:
            sys.exit(f"ffmpeg failed on {path}")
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


if __name__ == "__main__":
    main()
