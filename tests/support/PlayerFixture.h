// A real player window for tests: created from its template, shown on the
// test's Qt platform, with the memory reading under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QString>
#include <QTest>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/MemoryStatus.h"
#include "player/TavrixVideoPlayerDlg.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/QtTestHelpers.h"
#include "tests/support/StatusRecordingPlayer.h"
#include "tests/support/TestMedia.h"

namespace testsupport {

// The folder of real-world samples beside the project, or empty when absent.
inline QString SharedMediaDir()
{
    const QDir dir(QStringLiteral(TAVRIX_SOURCE_DIR "/../shared/media"));
    return dir.exists() ? dir.absolutePath() : QString();
}

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Plenty of memory unless a test says otherwise.
        platform::SetMemoryStatusQuery([](platform::MemoryStatus& status) {
            status.totalBytes = 8ull << 30;
            status.availableBytes = 4ull << 30;
            return true;
        });
        dlg = std::make_unique<StatusRecordingPlayer>();
        rec = std::make_unique<PlayerProbe>(*dlg);
        dlg->Create();
    }

    void TearDown() override
    {
        rec.reset();
        dlg.reset();
        platform::SetMemoryStatusQuery({});
    }

    QString Status() const { return rec->m_staticStatus.GetWindowText(); }

    void Click(platform::Button& button)
    {
        auto* widget = qobject_cast<QAbstractButton*>(button.Widget());
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // Chooses and opens a file without the chooser, as Open + Play would.
    void OpenDirectly(const QString& path)
    {
        rec->m_strFilePath = path;
        dlg->Play();
    }

    // Buttons as Open, Play, Pause, Resume, Stop, Exit.
    player::ButtonStates Buttons() const
    {
        return {rec->m_btnOpen.IsWindowEnabled(),   rec->m_btnPlay.IsWindowEnabled(), rec->m_btnPause.IsWindowEnabled(),
                rec->m_btnResume.IsWindowEnabled(), rec->m_btnStop.IsWindowEnabled(), rec->m_btnExit.IsWindowEnabled()};
    }

    // Runs both pumps by hand, in turns, until the decoder has nothing more
    // for the frame pump (or the turn limit is reached). Returns the turns.
    int PumpUntilDrained(int maxTurns = 100000)
    {
        int turns = 0;
        int idle = 0;
        while (turns < maxTurns && idle < 64) {
            const uint64_t before = rec->m_frameQueue.Size();
            dlg->ReadPacket();
            dlg->ReceiveFrame();
            idle = rec->m_frameQueue.Size() == before ? idle + 1 : 0;
            ++turns;
        }
        return turns;
    }

    std::unique_ptr<StatusRecordingPlayer> dlg;
    std::unique_ptr<PlayerProbe> rec;  // dlg's record
};

}  // namespace testsupport
