// The open-file chooser: modal, one existing file, every file offered. Its
// nested event loop keeps dispatching the owner's timers and paints.
#pragma once

#include <QString>

namespace platform {

class FileChooser {
public:
    // Shows the chooser and returns IDOK when one file was chosen.
    int DoModal();
    // The chosen file's absolute path, after DoModal returned IDOK.
    QString GetPathName() const { return m_path; }

private:
    QString m_path;
};

}  // namespace platform
