/*
 * Forwards each request to two mechanisms, the X screen saver and the session's inhibitor. The
 * session object is created on first use and kept for later requests, and destruction releases
 * both.
 */
#include "platform/IdleInhibitor.h"

#include <QGuiApplication>
#include <QWidget>

#include "platform/SessionIdleInhibitor.h"

namespace platform {

IdleInhibitor::IdleInhibitor(QWidget* window, QString appId, QString reason)
    : m_window(window), m_appId(std::move(appId)), m_reason(std::move(reason))
{
}

IdleInhibitor::~IdleInhibitor() { Uninhibit(); }

QString IdleInhibitor::PortalWindow() const
{
    if (!m_window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QWidget* window = m_window->window();
    // winId() would create the native window if there were none yet, so an uncreated window yields
    // an empty handle instead.
    if (!window->testAttribute(Qt::WA_WState_Created))
        return {};
    return QStringLiteral("x11:%1").arg(window->winId(), 0, 16);
}

void IdleInhibitor::Inhibit()
{
    m_inhibiting = true;
    m_screenSaver.Suspend(true);
    if (!m_session)
        m_session = std::make_unique<SessionIdleInhibitor>(m_appId, m_reason);
    // The handle is worked out anew for each request, since the window may have been created or
    // destroyed since the last one.
    m_session->Inhibit(PortalWindow());
}

void IdleInhibitor::Uninhibit()
{
    m_inhibiting = false;
    m_screenSaver.Suspend(false);
    if (m_session)
        m_session->Uninhibit();
}

}  // namespace platform
