// Records every text shown in a control, through the accessibility events
// that a change of its text raises, so that a test sees reports that a later
// report has already replaced.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QAccessibleEvent;

namespace testsupport {

class StatusSpy {
public:
    explicit StatusSpy(QWidget* control);
    ~StatusSpy();
    StatusSpy(const StatusSpy&) = delete;
    StatusSpy& operator=(const StatusSpy&) = delete;

    const QStringList& Texts() const { return m_texts; }
    bool Saw(const QString& text) const { return m_texts.contains(text); }
    void Clear() { m_texts.clear(); }

private:
    friend void RecordAccessibilityEvent(QAccessibleEvent* event);
    QWidget* m_control;
    QStringList m_texts;
};

}  // namespace testsupport
