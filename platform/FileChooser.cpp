#include "platform/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/Dialog.h"

namespace platform {

int FileChooser::DoModal()
{
    m_path.clear();
    QFileDialog chooser(nullptr);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setWindowModality(Qt::ApplicationModal);
    if (chooser.exec() != QDialog::Accepted)
        return IDCANCEL;
    const QStringList files = chooser.selectedFiles();
    if (files.size() != 1)
        return IDCANCEL;
    m_path = QFileInfo(files.first()).absoluteFilePath();
    return IDOK;
}

}  // namespace platform
