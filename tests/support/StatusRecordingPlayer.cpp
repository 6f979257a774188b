#include "tests/support/StatusRecordingPlayer.h"

#include <QWidget>

#include "res/Resource.h"

namespace testsupport {

QWidget* StatusRecordingPlayer::CreateControlWidget(const platform::ControlTemplate& control, QWidget* parent)
{
    if (control.id != IDC_STATIC_STATUS)
        return CTavrixVideoPlayerDlg::CreateControlWidget(control, parent);
    // Not a label: the control's text becomes the widget's title, whose
    // every change is signalled at once.
    auto* status = new QWidget(parent);
    QObject::connect(status, &QWidget::windowTitleChanged, [this](const QString& text) { m_statusTexts.append(text); });
    return status;
}

}  // namespace testsupport
