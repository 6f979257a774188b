/*
 * Learns who owns a bus name from two sources, a NameOwnerChanged subscription and a direct query,
 * which both write m_taker; Wait() polls that field while pumping events.
 */
#include "tests/support/NameTaker.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <chrono>

#include "tests/support/QtTestHelpers.h"

namespace testsupport {
namespace {

const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

}  // namespace

NameTaker::NameTaker(QDBusConnection& client, const QString& name) : m_client(client), m_name(name)
{
    // Subscribing before asking for the owner leaves no gap in which a change could go unseen; the
    // argument match limits the signal to this name.
    m_client.connect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {name}, QString(), this,
                     SLOT(OwnerChanged(QString, QString, QString)));
    const QDBusReply<QString> owner = m_client.interface()->serviceOwner(name);
    if (owner.isValid())
        m_taker = owner.value();
}

NameTaker::~NameTaker()
{
    m_client.disconnect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {m_name}, QString(), this,
                        SLOT(OwnerChanged(QString, QString, QString)));
}

QString NameTaker::Wait()
{
    // What the bus said before the reply came is delivered first.
    QCoreApplication::processEvents();
    WaitUntil([this] { return !m_taker.isEmpty(); }, std::chrono::seconds(10));
    return m_taker;
}

void NameTaker::OwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    // An empty new owner means the name was released; skipping it keeps the last taker.
    if (name == m_name && !newOwner.isEmpty())
        m_taker = newOwner;
}

}  // namespace testsupport
