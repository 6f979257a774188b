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
    if (QWidget* widget = m_widget.data())
        widget->setEnabled(enable);
}

bool Control::IsWindowEnabled() const
{
    QWidget* widget = m_widget.data();
    return widget && widget->isEnabled();
}

}  // namespace platform
