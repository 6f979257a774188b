// The player with its status line realised as a plain widget that keeps
// every text it is given, so that a test sees a report that a later one has
// already replaced. A text equal to the one before leaves no new entry.
#pragma once

#include <QStringList>

#include "player/TavrixVideoPlayerDlg.h"

namespace testsupport {

class StatusRecordingPlayer : public CTavrixVideoPlayerDlg {
public:
    const QStringList& StatusTexts() const { return m_statusTexts; }
    bool Saw(const QString& text) const { return m_statusTexts.contains(text); }
    void ClearStatusTexts() { m_statusTexts.clear(); }

protected:
    QWidget* CreateControlWidget(const platform::ControlTemplate& control, QWidget* parent) override;

private:
    QStringList m_statusTexts;
};

}  // namespace testsupport
