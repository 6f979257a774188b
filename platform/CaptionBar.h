// The caption that a window draws itself where the windowing system draws
// none (see ClientFrame): the window's icon and title, and a button each to
// minimise and to close the window, as a dialog box's caption offers them.
// Dragging the caption moves the window. It offers no maximise.
#pragma once

#include <QWidget>

class QColor;
class QIcon;
class QToolButton;

namespace platform {

class CaptionBar : public QWidget {
    Q_OBJECT

public:
    // A child of the top-level window, which places it.
    explicit CaptionBar(QWidget* window);

    // The caption's height for the window's font.
    static int HeightFor(const QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Glyph { Minimise, Close };
    static QIcon GlyphIcon(Glyph glyph, const QColor& colour);
    QToolButton* AddButton(const QString& name, Glyph glyph);

    QToolButton* m_minimise;
    QToolButton* m_close;
};

}  // namespace platform
