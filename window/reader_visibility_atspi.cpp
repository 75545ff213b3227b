#include "window/reader_visibility.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

namespace a11y {

namespace {

// The toolkit's connection to the accessibility bus, and the paths it gives
// the objects on it.
constexpr const char *kBusName = "a11y";
constexpr const char *kObjectPathPrefix = "/org/a11y/atspi/accessible/";
constexpr const char *kRootPath = "/org/a11y/atspi/accessible/root";

// An object on the bus: the sender's name and the object's path, the last
// part of every event, as the toolkit sends it.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &arg, const ObjectReference &ref)
{
    arg.beginStructure();
    arg << ref.service << ref.path;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, ObjectReference &ref)
{
    arg.beginStructure();
    arg >> ref.service >> ref.path;
    arg.endStructure();
    return arg;
}

} // namespace

} // namespace a11y

Q_DECLARE_METATYPE(a11y::ObjectReference)

namespace a11y {

void tellVisible(QWidget *shown)
{
    if (!QAccessible::isActive() || !shown)
        return;
    QDBusConnection bus(QString::fromLatin1(kBusName));
    if (!bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    (void)registered;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(shown);
    if (!iface)
        return;
    const QString path = QString::fromLatin1(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    const ObjectReference root{bus.baseService(), QDBusObjectPath(QString::fromLatin1(kRootPath))};
    signal << QStringLiteral("visible") << 1 << 0 << QVariant::fromValue(QDBusVariant(QVariant(0)))
           << QVariant::fromValue(root);
    bus.send(signal);
}

} // namespace a11y
