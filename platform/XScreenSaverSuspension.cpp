/*
 * Sends suspend requests on Qt's X connection and remembers the last one sent, so that each
 * suspension is matched by at most one lifting.
 */
#include "platform/XScreenSaverSuspension.h"

#include <QGuiApplication>
#include <xcb/screensaver.h>

namespace platform {
namespace {

// Qt's connection, where Qt runs on X11 and the server can suspend its saver.
xcb_connection_t* SaverConnection()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    return extension && extension->present ? connection : nullptr;
}

}  // namespace

XScreenSaverSuspension::~XScreenSaverSuspension() { Suspend(false); }

void XScreenSaverSuspension::Suspend(bool suspend)
{
    if (suspend == m_suspended)
        return;
    xcb_connection_t* connection = SaverConnection();
    // m_suspended stays as it was, so a later call with the same value tries again.
    if (!connection)
        return;
    xcb_screensaver_suspend(connection, suspend ? 1 : 0);
    // xcb buffers requests; without the flush this one could wait until something else is sent.
    xcb_flush(connection);
    m_suspended = suspend;
}

}  // namespace platform
