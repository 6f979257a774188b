/*
 * Keeps Qt events flowing while a test waits. Two helpers spin the event loop from the caller,
 * while the chooser helper returns at once and leaves a polling timer that acts inside the
 * chooser's modal loop.
 */
#include "tests/support/QtTestHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace testsupport {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Pump(std::chrono::milliseconds duration)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void AnswerNextFileChooser(const QString& path, std::chrono::milliseconds timeout)
{
    // On the heap because it outlives this call; the tick that finds a chooser or the timeout
    // frees it.
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, path, timeout]() {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        const bool timedOut = clock->elapsed() > timeout.count();
        if (!chooser && !timedOut)
            return;
        // Stopped before the clock is deleted, so no later tick can use it.
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (!chooser)
            return;
        if (path.isEmpty()) {
            chooser->reject();
            return;
        }
        // This is the field's object name in Qt's own dialog; without it the chooser is cancelled,
        // so its modal loop still ends.
        auto* nameField = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nameField) {
            chooser->reject();
            return;
        }
        nameField->setText(path);
        QTest::keyClick(nameField, Qt::Key_Return);
    });
    poll->start();
}

}  // namespace testsupport
