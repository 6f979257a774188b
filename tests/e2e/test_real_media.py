#!/usr/bin/python3
"""Every real-world file in ../shared/media: Open, Play, wait for the
file's outcome, Stop. A file whose best video stream decodes to 8-bit
planar 4:2:0 (yuv420p, or full-range yuvj420p, drawn alike) shows a picture with black
margins where the fit gives them and reads "Playing.\\n"; every other file
shows the report that its failure gives, and the player goes on.

Each row below is worked out from what the file is (MANIFEST.tsv beside
the files, ffprobe and ffmpeg of FFmpeg 5.1, and of FFmpeg 7.1 for the two
files it reads otherwise), not from the player. How the
player meets a pixel format it does not draw: its get_format callback only
takes yuv420p and yuvj420p, so a decoder that asks and is refused fails the
packet it was given (avcodec_send_packet), and a decoder that hands out
another format without asking gets "Failed to create texture.\\n" from the
render tick, which stays.
"""
import os
import re
import subprocess
import time
import unittest

import tavrix_e2e as e2e

PLAYING = "Playing.\n"
OPENED = "Opened.\n"
NOT_OPENED = "Could not open the input file.\n"
NO_STREAM = "Failed to find best stream.\n"
SEND_FAILED = "Failed to send packet.\n"
NO_TEXTURE = "Failed to create texture.\n"
# Reports that leave the file closed: Play stays offered and Stop is not.
OPEN_FAILURES = {NOT_OPENED, "Unable to find stream info.\n", NO_STREAM, "Failed to open codec.\n"}


def picture(width, height, reason):
    return ({PLAYING}, (width, height), reason)


def report(statuses, reason):
    return (set(statuses), None, reason)


# file -> (status texts of the outcome, the picture's size as seen (pixel
# aspect applied, turned as its display matrix says) when a picture shows, why)
EXPECTED = {
    "01-portrait_4k60.mp4": picture(2160, 3840, "H.264 High, yuvj420p: full-range 4:2:0 is drawn like "
                                    "yuv420p; its display matrix turns it a quarter clockwise, upright"),
    "02-sample_mpeg4_mp3.avi": picture(960, 400, "MPEG-4 Visual, Simple Profile: asks get_format and is "
                                       "given yuv420p"),
    "03-bbb_176x144_h263.3gp": picture(176, 144, "H.263 yuv420p, smaller than the view: enlarged"),
    "04-sample_h264_aac.flv": picture(1080, 720, "H.264 yuv420p in FLV"),
    "05-sample_with_pgs_subtitles.mkv": picture(1080, 720, "H.264 yuv420p; the PGS subtitle stream is no "
                                                "video stream"),
    "06-sample_mpeg2_mp2.mpg": picture(640, 426, "MPEG-2 4:2:0 (asks, given yuv420p); the DVD nav stream "
                                       "is data, not video"),
    "07-iphone_dolbyVision-hdr.MOV": report([NO_TEXTURE], "HEVC Main 10: get_format is refused on the first "
                                            "packet (send fails), then the decoder hands out yuv420p10le "
                                            "frames without asking again; the render tick's report is last"),
    "08-water_180_mvhevc_5frames.mov": picture(1934, 2160, "MV-HEVC: FFmpeg 5.1 decodes the 8-bit 4:2:0 "
                                               "base view"),
    "09-sample_vvc.mp4": report([NO_STREAM], "H.266/VVC has no decoder in FFmpeg 5.1: "
                                "av_find_best_stream answers decoder not found"),
    "10-hdr10-av1.mp4": report([NO_TEXTURE], "AV1 goes to libdav1d, which never calls get_format and "
                               "hands out yuv420p10le"),
    "11-bear-vp9-odd-dimensions.webm": picture(161, 121, "VP9 profile 0 yuv420p, odd size, enlarged"),
    "12-roadtrip-vp92-10bit.webm": report([SEND_FAILED], "VP9 profile 2 offers only yuv420p10le to "
                                          "get_format: refused, every packet fails, no frame"),
    "13-invalid-bitstream.webm": report([SEND_FAILED], "corrupt VP9: the decoder rejects the packets "
                                        "(invalid data), no frame"),
    "14-sample_mdat_too_long.mp4": picture(1080, 720, "H.264 yuv420p; the oversized mdat ends as a plain "
                                           "end of file"),
    "15-opus-5.1.mka": report([NO_STREAM], "audio only"),
    "16-large_stbl_truncated_after_moov.m4b": report([NO_STREAM], "audio only (the header still opens)"),
    "17-video_rotation_90.mp4": picture(60, 100, "one H.264 yuv420p frame, turned a quarter clockwise as "
                                        "its track header says, enlarged"),
    "18-short-cenc.mp4": report([SEND_FAILED], "encrypted H.264 samples: the decoder rejects them "
                                "(invalid data), no frame"),
    "19-chunk_out_of_range.mp4": report([NOT_OPENED], "contradictory stsc/stco: avformat_open_input "
                                        "fails on the header"),
    "20-prores_frame.mov": report([SEND_FAILED], "ProRes 4444 offers only yuv444p12le to get_format: "
                                  "refused"),
    "21-theora-vorbis.ogv": picture(320, 240, "Theora hands out yuv420p without asking; enlarged"),
    "22-test_pcr_rollover.ts": picture(640, 360, "H.264 yuv420p; the file's timestamps are not used"),
    "23-avchd_623663.mts": report([OPENED], "one truncated H.264 packet: the decoder takes it without "
                                  "error and gives no frame, so nothing follows \"Opened.\""),
    "24-partialframe.mjpeg": report([SEND_FAILED], "MJPEG offers only yuvj422p (and hardware) to "
                                    "get_format: refused"),
    "25-cursed-vfr.mp4": picture(3026, 1386, "H.264 yuv420p; the file's frame timing is not used"),
    "26-no-initial-keyframe.ts": picture(640 * 44 / 45, 352, "H.264 yuv420p with 44:45 pixels; packets "
                                         "before the first keyframe are dropped without an error, then frames "
                                         "come"),
    "27-pentax_camera_mjpeg_headeronly.avi": report([OPENED], "headers only: the first read is the end of "
                                                    "the file and the drained decoder gives no frame"),
    "28-dv_pal_truncated.dv": picture(720 * 64 / 45, 576, "DV PAL is 4:2:0, handed out as yuv420p without "
                                      "asking, with 64:45 pixels (16:9); the cut frame still decodes"),
    "29-flash_vp6_headeronly.flv": picture(192, 154, "VP6 hands out yuv420p without asking; its one packet "
                                           "decodes; the text and MP3 streams are no video"),
}



def libavcodec_major():
    """The major version of libavcodec, as the ffmpeg command (built on the
    same libraries as the player) names it."""
    out = subprocess.run(["ffmpeg", "-version"], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^libavcodec\s+(\d+)\.", out, re.MULTILINE).group(1))


# FFmpeg 7 (libavcodec 61) decodes H.266 and asks get_format anew for every
# HEVC packet.
if libavcodec_major() >= 61:
    EXPECTED.update({
        "07-iphone_dolbyVision-hdr.MOV": report([SEND_FAILED], "HEVC Main 10: get_format is refused on "
                                                "every packet, so every packet fails and no frame comes"),
        "09-sample_vvc.mp4": report([NO_TEXTURE], "H.266/VVC 10-bit: FFmpeg 7's decoder hands out "
                                    "yuv420p10le without asking get_format"),
    })

# An outcome comes as soon as the file's first packets are decoded, which
# for a 4K picture on a loaded machine takes a while. Only "Opened." is
# there at once: that nothing follows it is read after a fixed time, the
# longer under an emulator, where what might follow comes later too.
OUTCOME_TIMEOUT = 30.0 * e2e.SLOWDOWN
NOTHING_FOLLOWS = 1.5 * e2e.SLOWDOWN


def media_dir():
    folder = os.environ.get("TAVRIX_MEDIA_DIR", "")
    if not os.path.isdir(folder):
        raise unittest.SkipTest(f"no real-world media folder at {folder!r}")
    return folder


class RealMediaTest(unittest.TestCase):
    def setUp(self):
        self.folder = media_dir()
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)
        self.player = None

    def tearDown(self):
        if self.player:
            self.player.close()

    def fresh_player(self):
        if self.player:
            self.player.close()
        self.player = e2e.Player(self.screen)
        return self.player

    def view_image(self):
        return self.screen.grab(*self.player.device_rect(self.player.view()))

    def check_picture(self, size, before):
        """The view shows a new picture (not what it showed before Play: dark
        grey or the last file's picture), not all black, with black margins
        where the fit gives them."""
        image = self.view_image()
        vx, vy, w, h = image.x, image.y, image.width, image.height
        self.assertTrue(image.data != before.data, "the view shows what it showed before Play: nothing was drawn")
        m_c, m_r = e2e.fit_margins(w, h, *size)
        inside = image.colours(vx + m_c, vy + m_r, vx + w - m_c, vy + h - m_r)
        self.assertTrue(set(inside) != {e2e.DARK_GREY}, "the view is dark grey: nothing was drawn")
        self.assertTrue(set(inside) != {e2e.BLACK}, "the picture area is all black")
        margin = image.colours(vx, vy, vx + m_c, vy + h) + image.colours(vx + w - m_c, vy, vx + w, vy + h) + \
            image.colours(vx, vy, vx + w, vy + m_r) + image.colours(vx, vy + h - m_r, vx + w, vy + h)
        self.assertLessEqual(set(margin), {e2e.BLACK},
                             f"margins of {m_c} columns / {m_r} rows in the {w}x{h} view are not all black: "
                             f"{margin.most_common(3)}")

    def test_every_file(self):
        files = sorted(f for f in os.listdir(self.folder) if f[:2].isdigit())
        unknown = sorted(set(files) - set(EXPECTED))
        self.assertFalse(unknown, f"files without an expected outcome in the table: {unknown}")
        shown = []
        self.fresh_player()
        for name in files:
            statuses, size, reason = EXPECTED[name]
            with self.subTest(file=name, why=reason):
                player = self.player if self.player and self.player.running() else self.fresh_player()
                if player.enabled_buttons() != e2e.ROW_STOPPED:  # a check above failed half-way
                    player = self.fresh_player()
                player.select(os.path.join(self.folder, name))
                before = self.view_image()
                e2e.press(player.button("Play"))
                if statuses == {OPENED}:
                    time.sleep(NOTHING_FOLLOWS)
                    status = player.status()
                else:
                    status = player.wait_status(*statuses, timeout=OUTCOME_TIMEOUT)
                self.assertIn(status, statuses)
                if size:
                    e2e.wait_until(lambda: self.view_image().data != before.data, e2e.PROMPT)
                    self.check_picture(size, before)
                    shown.append(name)
                if status in OPEN_FAILURES:
                    # The file never opened: Play stays offered, Stop does not; Exit ends the run.
                    self.assertEqual(player.enabled_buttons(), e2e.ROW_SELECTED)
                    e2e.press(player.button("Exit"))
                    self.assertEqual(player.wait_exit(), 0, "Exit did not end the program")
                    continue
                self.assertTrue(player.running(), f"the program ended while playing: {player.output()}")
                e2e.press(player.button("Stop"))
                self.assertEqual(player.wait_status("Stoped.\n"), "Stoped.\n")
                self.assertEqual(player.wait_buttons(e2e.ROW_STOPPED), e2e.ROW_STOPPED)
                self.assertTrue(player.running())
        pictures = sum(1 for _, size, _ in (EXPECTED[f] for f in files) if size)
        print(f"{len(shown)} of {len(files)} files show a picture ({pictures} should)")


if __name__ == "__main__":
    e2e.run(__name__)
