// One real run: the player window as the application shows it, a real H.264
// file made for the test, real clicks on Open and Play. The view must show
// every frame in turn and stay on the file's last frame at the end.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "tests/support/ModalRun.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/QtTestHelpers.h"
#include "tests/support/ReferenceConverter.h"
#include "tests/support/ScreenGrabs.h"

using namespace testsupport;

namespace {

constexpr int kFrames = 12;
constexpr int kClipWidth = 1280;
constexpr int kClipHeight = 960;

bool RunFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                       QStringLiteral("error"), QStringLiteral("-y")} +
                                               arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// The last frame of the clip as the decoder gives it, fitted into the view's
// size by the tests' own reference converter: what the view must show at
// the end.
QImage ExpectedLastPicture(const QString& rawFrames, video::PixelSize target)
{
    QFile file(rawFrames);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    const qsizetype lumaBytes = qsizetype{kClipWidth} * kClipHeight;
    const qsizetype frameBytes = lumaBytes * 3 / 2;
    if (all.size() != frameBytes * kFrames)
        return {};
    const auto* last = reinterpret_cast<const uint8_t*>(all.constData() + frameBytes * (kFrames - 1));
    const YuvSource source{
        kClipWidth,    kClipHeight, last, kClipWidth, last + lumaBytes, kClipWidth / 2, last + lumaBytes * 5 / 4,
        kClipWidth / 2};
    const std::optional<RgbaPicture> picture = ReferenceFittedPicture(source, target.width, target.height);
    if (!picture)
        return {};
    return QImage(picture->pixels.get(), static_cast<int>(target.width), static_cast<int>(target.height),
                  QImage::Format_RGBA8888)
        .copy();
}

// Whether two pictures agree in colour; alpha is not compared.
bool SameColours(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (PixelAt(a, x, y) != PixelAt(b, x, y))
                return false;
        }
    }
    return true;
}

void Click(platform::Button& button)
{
    auto* widget = qobject_cast<QAbstractButton*>(button.Widget());
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

}  // namespace

TEST(PlaybackEndToEnd, ShowsEveryFrameOfARealFileAndEndsOnItsLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("moving.mp4"));
    const QString rawFrames = dir.filePath(QStringLiteral("frames.yuv"));
    ASSERT_TRUE(RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=%1x%2:rate=25").arg(kClipWidth).arg(kClipHeight),
                           QStringLiteral("-frames:v"), QString::number(kFrames), QStringLiteral("-c:v"),
                           QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip}));
    ASSERT_TRUE(RunFfmpeg({QStringLiteral("-i"), clip, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), rawFrames}));

    CTavrixVideoPlayerDlg dialog;
    PlayerProbe record(dialog);
    RunPlayerWindow(dialog, [&]() {
        ASSERT_NE(record.m_pSwapChain, nullptr);
        const QImage expectedLast = ExpectedLastPicture(rawFrames, BackBufferSize(dialog));
        ASSERT_FALSE(expectedLast.isNull());
        PresentRecorder presents(record.m_pSwapChain);

        testsupport::AnswerNextFileChooser(clip);
        Click(record.m_btnOpen);
        ASSERT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Selected.\n"));
        Click(record.m_btnPlay);

        // The most textures the device held at any moment of the run: the
        // picture kept for the window's exposes, and no more.
        int mostTextures = 0;
        const auto countTextures = [&]() { mostTextures = std::max(mostTextures, record.m_pDevice->LiveTextures()); };
        ASSERT_TRUE(testsupport::WaitUntil(
            [&]() {
                countTextures();
                return presents.Images().size() >= kFrames;
            },
            std::chrono::seconds(30)))
            << presents.Images().size() << " frames shown";
        // The input has ended: the ticks go on, but nothing more is shown.
        testsupport::WaitUntil(
            [&]() {
                countTextures();
                return false;
            },
            std::chrono::milliseconds(500));
        EXPECT_EQ(mostTextures, 1);
        const std::vector<QImage>& shown = presents.Images();
        EXPECT_EQ(shown.size(), size_t{kFrames});
        EXPECT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Playing.\n"));
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_FALSE(SameColours(shown[i - 1], shown[i])) << "frames " << i - 1 << " and " << i << " look alike";

        EXPECT_TRUE(SameColours(shown.back(), expectedLast)) << "the last present is not the last frame";
        EXPECT_TRUE(testsupport::WaitUntil([&]() { return SameColours(GrabViewFromScreen(dialog), expectedLast); }))
            << "the view does not show the last frame";
    });
}
