/*
 * Finds a process's visible windows among the root window's direct children and can ask a window
 * to close, all over one xcb connection that the object owns. The constructor sets the connection
 * and root together or leaves both unset, and the listing then comes back empty. Each lookup waits
 * for its reply before the next one is sent.
 */
#include "tests/support/X11Windows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace testsupport {
namespace {

// xcb allocates replies with malloc, so they must go back through free; a null reply is never
// passed to the deleter.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply)
{
    return {reply, &std::free};
}

}  // namespace

X11Windows::X11Windows()
{
    if (!std::getenv("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error must be asked for and the
    // failed connection still released.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    // The screen number counts roots: a display of ":0.1" gives 1, so the iterator advances once.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_connection = connection;
    m_root = screens.data->root;
}

X11Windows::~X11Windows()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

uint32_t X11Windows::Atom(const char* name)
{
    const auto reply = Owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
}

std::vector<uint32_t> X11Windows::ShownWindowsOf(int64_t pid)
{
    std::vector<uint32_t> shown;
    if (!m_connection)
        return shown;
    const uint32_t pidAtom = Atom("_NET_WM_PID");
    const auto tree = Owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto property = Owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // A missing property or one of another type has value length 0, so the length is tested
        // before the value is read. A window destroyed since the tree query gives no reply and is
        // skipped.
        if (!property || xcb_get_property_value_length(property.get()) != 4 ||
            *static_cast<const uint32_t*>(xcb_get_property_value(property.get())) != pid)
            continue;
        const auto attributes = Owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.push_back(children[i]);
    }
    return shown;
}

void X11Windows::RequestClose(uint32_t window)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // Sending an event has no reply to wait for, so without the flush it could stay in xcb's
    // output buffer.
    xcb_flush(m_connection);
}

}  // namespace testsupport
