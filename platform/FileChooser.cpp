#include "platform/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include "platform/Dialog.h"

namespace platform {
namespace {

// Disables the owner for as long as the chooser is open, as a modal box
// does, and gives it back its focus afterwards.
class OwnerDisabled {
public:
    explicit OwnerDisabled(QWidget* owner) : m_owner(owner)
    {
        if (!m_owner || !m_owner->isEnabled())
            return;
        m_focus = m_owner->focusWidget();
        m_owner->setEnabled(false);
        m_disabled = true;
    }
    ~OwnerDisabled()
    {
        if (!m_disabled || !m_owner)
            return;
        m_owner->setEnabled(true);
        if (m_focus && m_focus->isEnabled() && !m_owner->focusWidget())
            m_focus->setFocus(Qt::OtherFocusReason);
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_focus;
    bool m_disabled = false;
};

}  // namespace

int FileChooser::DoModal()
{
    m_path.clear();
    QFileDialog chooser(m_owner.data());
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setWindowModality(Qt::ApplicationModal);
    int answer = QDialog::Rejected;
    {
        const OwnerDisabled ownerDisabled(m_owner.data());
        // A child window shares its owner's disabled state unless told
        // otherwise; the chooser is the one part that takes input now.
        chooser.setEnabled(true);
        answer = chooser.exec();
    }
    if (answer != QDialog::Accepted)
        return IDCANCEL;
    const QStringList files = chooser.selectedFiles();
    if (files.size() != 1)
        return IDCANCEL;
    m_path = QFileInfo(files.first()).absoluteFilePath();
    return IDOK;
}

}  // namespace platform
