#include "platform/Dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>
#include <utility>

#include "platform/ClientFrame.h"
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

// How long the dialog gathers the expose events of one uncovering before it
// paints: the window and its native child windows hear of it separately, a
// few milliseconds apart, and paint once, as Win32 paints a
// window only when no other message waits.
constexpr int kExposureGatheringMs = 20;

// Assistive technologies meet the top-level window as a dialog named by its
// caption, as Win32 presents a dialog box.
QAccessibleInterface* DialogAccessible(const QString&, QObject* object)
{
    auto* dialog = qobject_cast<Dialog*>(object);
    if (!dialog || !dialog->isWindow())
        return nullptr;
    return new QAccessibleWidget(dialog, QAccessible::Dialog);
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
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_template(dialogTemplate)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&DialogAccessible);
        return true;
    }();
    (void)factoryInstalled;
}

Dialog::~Dialog() = default;

QWidget* Dialog::CreateControlWidget(const ControlTemplate& control, QWidget* parent)
{
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly((control.style & kStyleEditReadOnly) != 0);
        return edit;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(text, parent);
        // No button is a default button: Enter clicks only the focused one.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case ControlKind::Static: break;
    }
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    // A left-aligned static breaks its text between words onto the lines
    // below, within its own rectangle.
    label->setWordWrap((control.style & kStyleStaticTypeMask) == kStyleStaticLeft);
    return label;
}

void Dialog::CreateFromTemplate()
{
    // A control with a native window of its own (the video view) leaves its
    // siblings drawn in the dialog's window. As native windows of their own
    // on Wayland, their repaints reached the screen only in part (Qt marks
    // such a window's changes at the wrong place in the window's surface).
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    const QFont font = DialogFont(m_template);
    setFont(font);
    const DialogBaseUnits units = BaseUnitsOf(font);

    setWindowTitle(QString::fromUtf8(m_template.caption));
    // Where the window draws its own frame, the template's client area lies
    // inside it.
    if (ClientFrame::Needed())
        m_frame = new ClientFrame(this);
    const QMargins frame = m_frame ? m_frame->Margins() : QMargins();
    const PixelRect client = DialogUnitsToPixels(m_template.rect, units);
    resize(frame.left() + client.width + frame.right(), frame.top() + client.height + frame.bottom());
    // A Wayland compositor does not clip a window's native child windows to
    // the window as an X server does: there the window is not made smaller
    // than the dialog, or the video view would stand out of it.
    if (m_frame)
        setMinimumSize(size());

    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* widget = CreateControlWidget(control, this);
        const PixelRect rect = DialogUnitsToPixels(control.rect, units);
        widget->setGeometry(frame.left() + rect.x, frame.top() + rect.y, rect.width, rect.height);
        widget->setVisible((control.style & kStyleVisible) != 0);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const int id = control.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] { ClickButton(id); });
        }
        if (control.kind != ControlKind::Static && (control.style & kStyleTabStop)) {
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
        WatchExposure();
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

void Dialog::ShowWindow(bool show) { setVisible(show); }

void Dialog::SetForegroundWindow()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool Dialog::IsIconic() const { return isMinimized(); }

void Dialog::SetWindowText(const QString& text) { setWindowTitle(text); }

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

void Dialog::ClickButton(int id)
{
    QPointer<QWidget> focused = focusWidget();
    OnButtonClicked(id);
    // A command that disabled the button holding the focus leaves the focus
    // on the first button it enabled, not wherever the tab chain leads.
    if (!m_destroyed && qobject_cast<QAbstractButton*>(focused.data()) && !focused->isEnabled() && !focusWidget())
        FocusFirstEnabledButton();
}

void Dialog::FocusFirstEnabledButton()
{
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* button = control.kind == ControlKind::Button ? GetDlgItem(control.id) : nullptr;
        if (button && button->isEnabled() && button->isVisibleTo(this)) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void Dialog::WatchExposure()
{
    QList<QWindow*> windows{windowHandle()};
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->testAttribute(Qt::WA_NativeWindow))
            windows.append(child->windowHandle());
    }
    for (QWindow* window : std::as_const(windows)) {
        if (window)
            window->installEventFilter(this);
    }
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && !m_windowPaintPending) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && window->isExposed()) {
            m_windowPaintPending = true;
            QTimer::singleShot(kExposureGatheringMs, this, &Dialog::PaintExposedWindow);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Dialog::PaintExposedWindow()
{
    m_windowPaintPending = false;
    if (m_destroyed || !isVisible())
        return;
    m_inWindowPaint = true;
    repaint();
    m_inWindowPaint = false;
}

void Dialog::paintEvent(QPaintEvent*)
{
    // Qt paints the window under every child control that repaints itself;
    // only the window's own paint is the dialog's.
    if (m_inWindowPaint)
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
