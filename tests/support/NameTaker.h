// Which connection answers a call made to a bus name. The bus writes the
// sender into every reply, but Qt 6.8's QDBusMessage::service() is empty for
// a reply (Qt 6.4's gives the sender), so the client watches the name
// instead: a call to a name reaches the connection that last took it, and
// the bus announces an owner (NameOwnerChanged) before it passes that owner
// a call, so before the reply comes.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace testsupport {

class NameTaker : public QObject {
    Q_OBJECT
public:
    // Starts watching the name on the client's connection; a name that
    // already has an owner starts with it.
    NameTaker(QDBusConnection& client, const QString& name);
    ~NameTaker() override;

    // The unique name of the connection that last took the name (one that
    // has given it up again included), once the client has heard of one
    // (events are pumped for up to ten seconds); empty when none took it.
    QString Wait();

private slots:
    void OwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    QDBusConnection m_client;
    QString m_name;
    QString m_taker;
};

}  // namespace testsupport
