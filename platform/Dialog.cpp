#include "platform/Dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>

#include "platform/DialogUnits.h"

namespace platform {
namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

QFont DialogFont(const DialogTemplate& dialogTemplate)
{
    // The template's font face is a Windows alias for the system's dialog
    // font; here it is the desktop's sans-serif face at the same size.
    QFont font(QStringLiteral("Sans Serif"), dialogTemplate.fontPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    DialogBaseUnits units;
    units.x = AverageLetterWidth(metrics.horizontalAdvance(QString::fromLatin1(kLetters)));
    units.y = metrics.height();
    return units;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_template(dialogTemplate)
{
}

Dialog::~Dialog() = default;

QWidget* Dialog::CreateControlWidget(const ControlTemplate& control, QWidget* parent)
{
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly((control.style & style::kEditReadOnly) != 0);
        return edit;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(text, parent);
        // No button is a default button: Enter clicks only the focused one.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case ControlKind::Static:
        break;
    }
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void Dialog::CreateFromTemplate()
{
    const QFont font = DialogFont(m_template);
    setFont(font);
    const DialogBaseUnits units = BaseUnitsOf(font);

    setWindowTitle(QString::fromUtf8(m_template.caption));
    const PixelRect frame = DialogUnitsToPixels(m_template.rect, units);
    resize(frame.width, frame.height);

    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* widget = CreateControlWidget(control, this);
        const PixelRect rect = DialogUnitsToPixels(control.rect, units);
        widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
        widget->setVisible((control.style & style::kVisible) != 0);
        if (control.kind != ControlKind::Static && (control.style & style::kTabStop)) {
            widget->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, widget);
            else
                m_firstTabStop = widget;
            previousTabStop = widget;
        } else {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        if (control.id >= 0)
            m_items.insert(control.id, widget);
    }
    m_created = true;
}

bool Dialog::OnInitDialog()
{
    DoDataExchange();
    return true;
}

bool Dialog::Create()
{
    if (m_created)
        return false;
    CreateFromTemplate();
    const bool focusFirst = OnInitDialog();
    if (!m_ended && !m_destroyed) {
        show();
        if (focusFirst && m_firstTabStop)
            m_firstTabStop->setFocus(Qt::OtherFocusReason);
    }
    return focusFirst;
}

int Dialog::DoModal()
{
    if (m_created)
        return -1;
    Create();
    if (!m_ended && !m_destroyed) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    if (!m_destroyed)
        DestroyWindow();
    return m_result;
}

void Dialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    hide();
    if (m_loop)
        m_loop->exit(result);
}

void Dialog::DestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    for (auto it = m_timerIds.cbegin(); it != m_timerIds.cend(); ++it)
        killTimer(it.key());
    m_timerIds.clear();
    hide();
    if (m_loop)
        m_loop->exit(m_result);
}

void Dialog::ShowWindow(bool show)
{
    setVisible(show);
}

bool Dialog::IsIconic() const
{
    return isMinimized();
}

void Dialog::SetWindowText(const QString& text)
{
    setWindowTitle(text);
}

bool Dialog::SetTimer(unsigned id, unsigned periodMs)
{
    if (m_destroyed)
        return false;
    KillTimer(id);
    const int qtId = startTimer(static_cast<int>(periodMs), Qt::PreciseTimer);
    if (qtId == 0)
        return false;
    m_timerIds.insert(qtId, id);
    return true;
}

void Dialog::KillTimer(unsigned id)
{
    for (auto it = m_timerIds.begin(); it != m_timerIds.end();) {
        if (it.value() == id) {
            killTimer(it.key());
            it = m_timerIds.erase(it);
        } else {
            ++it;
        }
    }
}

void Dialog::timerEvent(QTimerEvent* event)
{
    const auto it = m_timerIds.constFind(event->timerId());
    if (it == m_timerIds.cend()) {
        QWidget::timerEvent(event);
        return;
    }
    OnTimer(it.value());
}

void Dialog::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void Dialog::closeEvent(QCloseEvent* event)
{
    // The dialog decides for itself whether a close request ends it.
    event->ignore();
    OnClose();
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->window() == this) {
            if (button->isEnabled())
                button->click();
        } else {
            OnOK();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace platform
