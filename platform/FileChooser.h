// The open-file chooser: one existing file, every file offered, modal to its
// owner window, which it disables while it is open. Its nested event loop
// keeps dispatching the owner's timers and paints.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace platform {

class FileChooser {
public:
    explicit FileChooser(QWidget* owner) : m_owner(owner) {}

    // Shows the chooser and returns IDOK when one file was chosen.
    int DoModal();
    // The chosen file's absolute path, after DoModal returned IDOK.
    QString GetPathName() const { return m_path; }

private:
    QPointer<QWidget> m_owner;
    QString m_path;
};

}  // namespace platform
