// A modal dialog realised with Qt: the window and controls of a template,
// timers with fixed ids, paint, close, OK and Cancel, button clicks by
// control id, and a modal run that ends only when the dialog is ended or its
// window destroyed.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "platform/DialogTemplate.h"

class QEventLoop;

namespace platform {

class ClientFrame;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

class Dialog : public QWidget {
    Q_OBJECT

public:
    explicit Dialog(const DialogTemplate& dialogTemplate);
    ~Dialog() override;

    // Creates the window from the template, runs OnInitDialog, shows the
    // window and dispatches events until EndDialog or DestroyWindow. Returns
    // the code given to EndDialog, or -1 when the window was destroyed.
    int DoModal();

    // Creates the window from the template and runs OnInitDialog without a
    // modal run of its own (for a window driven by an outer event loop).
    // Returns OnInitDialog's answer.
    bool Create();
    // The code the dialog ended with, or -1 while it has not ended.
    int ModalResult() const { return m_result; }
    bool IsEnded() const { return m_ended; }

    // Ends the modal run with the code once the current handler has returned.
    void EndDialog(int result);
    // Destroys the window: timers stop, the window goes, the modal run ends.
    void DestroyWindow();
    bool IsWindowDestroyed() const { return m_destroyed; }

    void ShowWindow(bool show);
    // Brings the window to the user: restored if minimised, shown, raised and
    // activated (as far as the window system lets a program do so).
    void SetForegroundWindow();
    bool IsIconic() const;
    // The window's own enabled state: false while a modal chooser it owns is open.
    bool IsWindowEnabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetWindowText(const QString& text);
    QString GetWindowText() const { return windowTitle(); }

    // The child control created for a template id, or null.
    QWidget* GetDlgItem(int id) const { return m_items.value(id); }

    // Starts (or restarts) a precise timer whose ticks reach OnTimer(id).
    bool SetTimer(unsigned id, unsigned periodMs);
    void KillTimer(unsigned id);

protected:
    // Message handlers; the base versions do what a Win32 dialog box does by default.
    virtual bool OnInitDialog();      // runs DoDataExchange; true gives focus to the first tab stop
    virtual void DoDataExchange() {}  // binds control objects to their widgets
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual void OnClose() { OnCancel(); }  // the default handling of a close request
    virtual void OnTimer(unsigned /*id*/) {}
    // A push button of the template was clicked (by pointer, Space, or Enter
    // on the focused button).
    virtual void OnButtonClicked(int /*id*/) {}
    // Runs when the window itself needs painting: shown, uncovered (its
    // client area or a native child window in it), restored or enlarged.
    // A child control that repaints itself (hover, press, focus, a new text,
    // a changed enabled state) does not bring the window here. Runs inside
    // the window's paint event, after Qt filled the background.
    virtual void OnPaint() {}

    // Lets a dialog realise a template control with a widget of its own kind.
    virtual QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent);

    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateFromTemplate();
    void ClickButton(int id);
    // Gives the focus to the first enabled push button in template (tab) order.
    void FocusFirstEnabledButton();
    // Watches the window and its native child windows for exposure.
    void WatchExposure();
    // The window's own paint, once the expose events of an uncovering are in.
    void PaintExposedWindow();

    const DialogTemplate& m_template;
    ClientFrame* m_frame = nullptr;  // the frame the window draws itself, where it does
    QHash<int, QWidget*> m_items;
    QWidget* m_firstTabStop = nullptr;
    QHash<int, unsigned> m_timerIds;  // Qt's timer id -> the dialog's timer id
    QPointer<QEventLoop> m_loop;
    int m_result = -1;
    bool m_ended = false;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_windowPaintPending = false;  // an exposure waits for its paint
    bool m_inWindowPaint = false;       // the paint under way is the window's own
};

}  // namespace platform
