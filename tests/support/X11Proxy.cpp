/*
 * Listens on a free local display socket and relays bytes between each client and a connection of
 * its own to the real server. The constructor finds the server's socket, claims a display number,
 * prepares the cookie and only then starts the thread that runs Serve. That thread owns the links
 * and handles all their traffic, while the event list is shared with the test's thread under a
 * mutex. The destructor wakes the thread through a pipe and joins it before it closes anything.
 */
#include "tests/support/X11Proxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <cstring>

namespace testsupport {
namespace {

const std::string kSocketFolder = "/tmp/.X11-unix";

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the last byte is never written, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int ConnectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// Copies what one side has to the other; false once the side has closed.
bool Pass(int from, int to)
{
    char buffer[65536];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    // A stream socket may accept only part of a write, so the rest is sent from where it stopped;
    // dropping it would corrupt the X protocol stream.
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = write(to, buffer + sent, static_cast<size_t>(got - sent));
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

}  // namespace

// One client connection paired with its own server connection; the two are always closed together.
struct X11Proxy::Link {
    int number;
    int client;
    int server;
};

X11Proxy::X11Proxy(const QString& realDisplay)
{
    // ":90" or ":90.0": the local socket of display 90.
    const QString number = realDisplay.section(QLatin1Char(':'), 1).section(QLatin1Char('.'), 0, 0);
    if (!realDisplay.startsWith(QLatin1Char(':')) || number.isEmpty())
        return;
    m_serverPath = kSocketFolder + "/X" + number.toStdString();
    struct stat info {};
    if (stat(m_serverPath.c_str(), &info) != 0)
        return;
    // Stops at the first number from 600 to 699 that can be bound. The file checks skip displays
    // that look taken, including one with only a lock file, and bind itself fails if another
    // process creates the socket in between.
    for (int candidate = 600; candidate < 700 && m_listener < 0; ++candidate) {
        const std::string path = kSocketFolder + "/X" + std::to_string(candidate);
        const std::string lock = "/tmp/.X" + std::to_string(candidate) + "-lock";
        if (access(path.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0)
            continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = AddressOf(path);
        if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, 8) == 0) {
            m_listener = fd;
            m_socketPath = path;
            m_display = QStringLiteral(":%1").arg(candidate);
        } else if (fd >= 0) {
            close(fd);
        }
    }
    // An empty display name tells the caller that there is no proxy. A listener already opened is
    // left to the destructor.
    if (m_listener < 0 || pipe2(m_stop, O_CLOEXEC) != 0) {
        m_display.clear();
        return;
    }
    EnterCookie(realDisplay);
    // Started last, because Serve reads the listener, the pipe and the server path without a lock;
    // they stay unchanged until the thread is joined.
    m_thread = std::thread([this] { Serve(); });
}

// The real display's cookie, as xauth lists it from the authority file this
// process uses, entered for the proxy's display in a file of the proxy's own.
void X11Proxy::EnterCookie(const QString& realDisplay)
{
    QProcess list;
    list.start(QStringLiteral("xauth"), {QStringLiteral("-n"), QStringLiteral("list"), realDisplay});
    if (!list.waitForFinished() || list.exitCode() != 0)
        return;
    // One entry a line: "host/unix:90  MIT-MAGIC-COOKIE-1  0a1b...".
    const QStringList entries = QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Skips lines that are not a full entry, such as the empty piece after the last newline.
        // The first full entry is the only one tried, as the loop returns after it.
        if (fields.size() != 3 || !m_authorityFolder.isValid())
            continue;
        const QString file = m_authorityFolder.filePath(QStringLiteral("Xauthority"));
        QProcess add;
        add.start(QStringLiteral("xauth"),
                  {QStringLiteral("-f"), file, QStringLiteral("add"), m_display, fields[1], fields[2]});
        // Set only on success; while it is empty, AddTo leaves XAUTHORITY as it was.
        if (add.waitForFinished() && add.exitCode() == 0)
            m_authority = file;
        return;
    }
}

void X11Proxy::AddTo(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    if (!m_authority.isEmpty())
        environment.insert(QStringLiteral("XAUTHORITY"), m_authority);
}

X11Proxy::~X11Proxy()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        // The byte makes the pipe readable, which ends the endless poll in Serve. Joining before
        // the closes below keeps the thread from using descriptors that are gone.
        [[maybe_unused]] const ssize_t n = write(m_stop[1], &stop, 1);
        m_thread.join();
    }
    for (const int fd : {m_listener, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            close(fd);
    }
    if (!m_socketPath.empty())
        unlink(m_socketPath.c_str());
}

std::vector<std::string> X11Proxy::Events() const
{
    // Returns a copy made under the lock, since Serve's thread may be appending meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

void X11Proxy::Note(std::string event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
}

void X11Proxy::Serve()
{
    std::vector<Link> links;
    int opened = 0;
    for (;;) {
        // Rebuilt each round to match links: slot 0 is the stop pipe, slot 1 the listener, and
        // link i has slots 2 + 2i and 3 + 2i, so the second link's are 4 and 5.
        std::vector<pollfd> watched{{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Link& link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents != 0)
            break;
        // Closes first: a connection that had closed by the time another
        // came is noted as closed before the other opens.
        std::vector<Link> open;
        for (size_t i = 0; i < links.size(); ++i) {
            const Link& link = links[i];
            const short fromClient = watched[2 + 2 * i].revents;
            const short fromServer = watched[3 + 2 * i].revents;
            // Any event leads to a read, hang-ups and errors included, because it is the read that
            // tells remaining data from the end. Once the client is found gone, the server's data
            // has nowhere to go and is not read.
            const bool clientGone = fromClient != 0 && !Pass(link.client, link.server);
            const bool serverGone = !clientGone && fromServer != 0 && !Pass(link.server, link.client);
            if (clientGone || serverGone) {
                close(link.client);
                close(link.server);
                Note("close " + std::to_string(link.number));
            } else {
                open.push_back(link);
            }
        }
        links = std::move(open);
        if (watched[1].revents != 0) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = ConnectTo(m_serverPath);
                if (server < 0) {
                    close(client);
                } else {
                    // Joins the poll set in the next round. The number is taken only after the
                    // server has accepted, so a failed attempt leaves no gap in the count.
                    links.push_back({++opened, client, server});
                    Note("open " + std::to_string(opened));
                }
            }
        }
    }
    // Links still open at the stop are closed without a "close" event.
    for (const Link& link : links) {
        close(link.client);
        close(link.server);
    }
}

}  // namespace testsupport
