#include "platform/automation/ClassObject.h"

#include <QDBusObjectPath>

#include "platform/automation/AutomationNames.h"
#include "platform/automation/PeerCalls.h"
#include "platform/automation/Registration.h"
#include "platform/automation/SessionBus.h"
#include "platform/automation/StartedByTheBus.h"

namespace platform::automation {
namespace {

ClassObject* g_classObject = nullptr;

const QString kClassObjectPath = QLatin1String(kFactoryPath);
// The one object's node below the class object.
const QString kObjectNode = QStringLiteral("1");
const QString kObjectPath = kClassObjectPath + QLatin1Char('/') + kObjectNode;

QString FactoryIntrospection()
{
    return QStringLiteral(
               "  <interface name=\"%1\">\n"
               "    <method name=\"%2\">\n"
               "      <arg name=\"object\" type=\"o\" direction=\"out\"/>\n"
               "    </method>\n"
               "  </interface>\n")
        .arg(QLatin1String(kFactoryInterface), QLatin1String(kCreateObject));
}

QString ObjectIntrospection()
{
    return QStringLiteral(
               "  <interface name=\"%1\">\n"
               "    <method name=\"%2\"/>\n"
               "  </interface>\n")
        .arg(QLatin1String(kObjectInterface), QLatin1String(kRelease));
}

// A call of member on interface, or on no interface at all.
bool IsCall(const QDBusMessage& message, const char* interface, const char* member)
{
    return (message.interface().isEmpty() || message.interface() == QLatin1String(interface)) &&
           message.member() == QLatin1String(member) && message.signature().isEmpty();
}

void ReplyUnknownMethod(const QDBusMessage& message, const QDBusConnection& connection)
{
    connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                             QStringLiteral("No such method '%1' in interface '%2' at object path '%3'")
                                                 .arg(message.member(), message.interface(), message.path())));
}

}  // namespace

bool ClassObject::Offer(ObjectCreator create, ServerLifetime& lifetime)
{
    QDBusConnection connection = Connection();
    if (!connection.isConnected())
        return false;
    if (!g_classObject)
        g_classObject = new ClassObject(connection, std::move(create), lifetime);
    // The whole tree, from its root: every call on the connection, whatever
    // its path, passes here first, so that every caller is seen.
    if (!connection.registerVirtualObject(QStringLiteral("/"), g_classObject, QDBusConnection::SubPath))
        return false;
    RoutePeerCallsToObjects(connection);
    // Asked before the name is taken: the bus lets go of the fork that
    // started this program once the name is taken.
    const bool startedByTheBus = StartedByTheBus(connection);
    g_classObject->m_bNameHeld = connection.registerService(QLatin1String(kProgId));
    if (g_classObject->m_bNameHeld)
        lifetime.Offered(*g_classObject, startedByTheBus);
    return g_classObject->m_bNameHeld;
}

void ClassObject::Withdraw()
{
    delete g_classObject;
    g_classObject = nullptr;
}

ClassObject::ClassObject(const QDBusConnection& connection, ObjectCreator create, ServerLifetime& lifetime)
    : m_create(std::move(create)), m_lifetime(lifetime)
{
    m_clients.setConnection(connection);
    m_clients.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_clients, &QDBusServiceWatcher::serviceUnregistered, this, &ClassObject::ReleaseObjectOf);
    m_callers.setConnection(connection);
    m_callers.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_callers, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& caller) { m_lifetime.CallerGone(caller.toStdString()); });
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, [this] { m_lifetime.GracePeriodOver(); });
}

ClassObject::~ClassObject()
{
    QDBusConnection connection = m_clients.connection();
    connection.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    DropName();
    FreeObject();
}

QString ClassObject::introspect(const QString& path) const
{
    // The nodes on the way down to the class object.
    const QString below = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    if (kClassObjectPath.startsWith(below)) {
        const QString next = kClassObjectPath.mid(below.size()).section(QLatin1Char('/'), 0, 0);
        return QStringLiteral("  <node name=\"%1\"/>\n").arg(next);
    }
    if (path == kClassObjectPath) {
        QString xml = FactoryIntrospection();
        if (m_object)
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(kObjectNode);
        return xml;
    }
    if (!m_object || path != kObjectPath)
        return {};
    return InterfaceElement(TypeLibraryXml(), QLatin1String(kDispatchInterface)) + QLatin1Char('\n') +
           ObjectIntrospection();
}

bool ClassObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    m_lifetime.Called(message.service().toStdString());
    if (AnswerPeerCall(message, connection))
        return true;
    // Introspection and properties are Qt's to answer.
    if (message.interface().startsWith(QLatin1String("org.freedesktop.DBus.")))
        return false;
    if (message.interface().isEmpty() && message.member() == QLatin1String("Introspect"))
        return false;

    if (message.path() == kClassObjectPath) {
        if (IsCall(message, kFactoryInterface, kCreateObject)) {
            CreateObject(message, connection);
            return true;
        }
    } else if (m_object && message.path() == kObjectPath) {
        if (IsCall(message, kObjectInterface, kRelease)) {
            Release(message, connection);
            return true;
        }
    } else {
        connection.send(message.createErrorReply(QDBusError::UnknownObject,
                                                 QStringLiteral("No such object path '%1'").arg(message.path())));
        return true;
    }
    // The dispatch interface has no members, and nothing else is offered:
    // whatever else is called fails and changes nothing.
    ReplyUnknownMethod(message, connection);
    return true;
}

void ClassObject::WatchCaller(const std::string& caller)
{
    const QString name = QString::fromStdString(caller);
    m_callers.addWatchedService(name);
    // A caller that left before the watch stood would be waited for in
    // vain: ask once, now that it stands.
    IfGoneFromTheBus(m_callers.connection(), name, this, [this, caller] { m_lifetime.CallerGone(caller); });
}

void ClassObject::AskBehindTheQueue()
{
    AfterTheQueue(m_clients.connection(), this, [this] { m_lifetime.QueueHandedOver(); });
}

void ClassObject::StartGracePeriod(std::chrono::milliseconds period) { m_grace.start(period); }

void ClassObject::StopWatching()
{
    m_grace.stop();
    m_callers.setWatchedServices({});
}

void ClassObject::GiveUpName()
{
    DropName();
    // A call that came before is queued ahead of this.
    QMetaObject::invokeMethod(
        this, [this] { m_lifetime.NameGivenUp(); }, Qt::QueuedConnection);
}

void ClassObject::DropName()
{
    if (!m_bNameHeld)
        return;
    m_clients.connection().unregisterService(QLatin1String(kProgId));
    m_bNameHeld = false;
}

void ClassObject::CreateObject(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (m_bUsed) {
        connection.send(message.createErrorReply(
            QLatin1String(kSingleUseError),
            QStringLiteral("This instance has made its one object; call %1 on the well-known name %2, and the bus "
                           "starts a new instance for it")
                .arg(QLatin1String(kCreateObject), QLatin1String(kProgId))));
        return;
    }
    m_bUsed = true;
    const QString creator = message.service();
    m_object = Binding{m_create(), creator};
    m_clients.addWatchedService(creator);
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kObjectPath))));

    // Single use: the next request for the name starts another instance.
    DropName();
    // A client that left before the watch was in place would hold its
    // object for ever: ask once, now that the watch stands.
    IfGoneFromTheBus(connection, creator, this, [this, creator] { ReleaseObjectOf(creator); });
}

void ClassObject::Release(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (m_object->creator != message.service()) {
        connection.send(message.createErrorReply(
            QDBusError::AccessDenied,
            QStringLiteral("Only the client that created %1 may release it").arg(kObjectPath)));
        return;
    }
    connection.send(message.createReply());
    FreeObject();
}

void ClassObject::ReleaseObjectOf(const QString& client)
{
    if (m_object && m_object->creator == client)
        FreeObject();
}

void ClassObject::FreeObject()
{
    if (!m_object)
        return;
    const Binding binding = *m_object;
    m_object.reset();
    m_clients.removeWatchedService(binding.creator);
    binding.object->OnFinalRelease();
}

}  // namespace platform::automation
