// Control objects of a dialog: each is attached to one child widget of the
// realised template and gives the core its plain window operations.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class Control {
public:
    virtual ~Control() = default;

    // Binds this object to its child widget; the first binding wins.
    void Attach(QWidget* widget);
    QWidget* Widget() const { return m_widget.data(); }

    void SetWindowText(const QString& text);
    QString GetWindowText() const;
    // A disabled control delivers no click. Disabling the control that has
    // the focus leaves the window without a focused control.
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;

private:
    QPointer<QWidget> m_widget;
};

class Button : public Control {};
class Edit : public Control {};
class Static : public Control {};

}  // namespace platform
