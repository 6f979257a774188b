#include "platform/CaptionBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace platform {
namespace {

constexpr int kPadding = 4;  // around the icon and the buttons, in pixels
constexpr int kGlyphSide = 16;

}  // namespace

// A bar along the bottom (minimise) or a cross (close), in two-pixel lines.
QIcon CaptionBar::GlyphIcon(Glyph glyph, const QColor& colour)
{
    QPixmap pixmap(kGlyphSide, kGlyphSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    const qreal near = 4;
    const qreal far = kGlyphSide - 4;
    if (glyph == Glyph::Minimise) {
        painter.drawLine(QPointF(near, far - 1), QPointF(far, far - 1));
    } else {
        painter.drawLine(QPointF(near, near), QPointF(far, far));
        painter.drawLine(QPointF(near, far), QPointF(far, near));
    }
    painter.end();
    return QIcon(pixmap);
}

CaptionBar::CaptionBar(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    m_minimise = AddButton(QStringLiteral("Minimize"), Glyph::Minimise);
    m_close = AddButton(QStringLiteral("Close"), Glyph::Close);
    // Minimised, the window is the compositor's to show again; closing is the
    // same request as the close of any window frame.
    connect(m_minimise, &QToolButton::clicked, window, &QWidget::showMinimized);
    connect(m_close, &QToolButton::clicked, window, &QWidget::close);
    // The title and the icon are the window's.
    window->installEventFilter(this);
}

QToolButton* CaptionBar::AddButton(const QString& name, Glyph glyph)
{
    auto* button = new QToolButton(this);
    button->setIcon(GlyphIcon(glyph, palette().color(QPalette::Active, QPalette::WindowText)));
    button->setIconSize(QSize(kGlyphSide, kGlyphSide));
    button->setAutoRaise(true);
    // The caption's buttons are the frame's, not the dialog's: no tab stop.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

int CaptionBar::HeightFor(const QWidget* window) { return QFontMetrics(window->font()).height() + 4 * kPadding; }

void CaptionBar::resizeEvent(QResizeEvent*)
{
    const int side = height() - 2 * kPadding;
    m_close->setGeometry(width() - kPadding - side, kPadding, side, side);
    m_minimise->setGeometry(m_close->x() - kPadding - side, kPadding, side, side);
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, QPalette::Window).darker(112));

    const int iconSide = height() - 2 * kPadding;
    const QRect iconRect(kPadding, kPadding, iconSide, iconSide);
    window()->windowIcon().paint(&painter, iconRect);

    // The title centred over the whole caption, elided between the icon and
    // the buttons.
    const int left = iconRect.right() + 1 + kPadding;
    const int right = m_minimise->x() - kPadding;
    const int room = std::max(0, std::min(width() / 2 - left, right - width() / 2) * 2);
    const QString title = fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, room);
    painter.setPen(isActiveWindow() ? palette().color(QPalette::Active, QPalette::WindowText)
                                    : palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(width() / 2 - room / 2, 0, room, height()), Qt::AlignCenter, title);
}

void CaptionBar::mousePressEvent(QMouseEvent* event)
{
    // The compositor moves the window while the button is held.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

bool CaptionBar::event(QEvent* event)
{
    // The window's activation reaches its children as these two events.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

bool CaptionBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() &&
        (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange))
        update();
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
