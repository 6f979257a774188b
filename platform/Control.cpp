#include "platform/Control.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace platform {

void Control::Attach(QWidget* widget)
{
    if (m_widget.isNull())
        m_widget = widget;
}

void Control::SetWindowText(const QString& text)
{
    QWidget* widget = m_widget.data();
    if (!widget)
        return;
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else
        widget->setWindowTitle(text);
    // Assistive technologies read the control under its current text.
    widget->setAccessibleName(text);
}

QString Control::GetWindowText() const
{
    QWidget* widget = m_widget.data();
    if (!widget)
        return {};
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return widget->windowTitle();
}

void Control::EnableWindow(bool enable)
{
    QWidget* widget = m_widget.data();
    if (!widget)
        return;
    // Qt would hand the focus of a control it disables to the next one in
    // the tab chain. The focus is taken away first instead, so that it goes
    // nowhere the dialog did not choose.
    if (!enable && widget->window()->focusWidget() == widget)
        widget->clearFocus();
    widget->setEnabled(enable);
}

bool Control::IsWindowEnabled() const
{
    // The control's own state, whatever its window's is (a window that a
    // modal chooser disables leaves its controls' states as they were).
    QWidget* widget = m_widget.data();
    return widget && !widget->testAttribute(Qt::WA_ForceDisabled);
}

}  // namespace platform
