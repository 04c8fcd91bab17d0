#pragma once
// D-Bus method calls with a bounded wait, and the checked reading of their replies: a reply of
// another shape than expected reads as nothing, never as a default value; texts and lists from
// a service are bounded (a longer text is refused, a longer list read to its bound).
//
// The main thread never waits on another process: services call `callAsync`, which returns at
// once and hands the reply (or its absence) to a function on the same thread's event loop.
// `call` waits for its reply and is kept for tools and tests only.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtDBus/QDBusConnection>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vd::dbus {

// The longest text taken from a service (a name, a label, a language), in UTF-16 code units,
// and the most entries taken from one list (input methods, layouts, engines).
inline constexpr int kMaxTextLength = 256;
inline constexpr int kMaxListEntries = 512;

// The reply's arguments; nothing when the call failed (an error reply, no reply in time, no
// connection, or no one owning `service`). A call never starts the service: the program asks
// the services the user runs, and a framework the user stopped stays stopped. Blocks the
// calling thread up to `timeoutMs`: not for the main thread.
std::optional<QList<QVariant>> call(QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& method,
                                    const QList<QVariant>& arguments, int timeoutMs);

// What came back for an asynchronous call.
struct Reply {
    std::optional<QList<QVariant>> arguments; // nothing for an error or no reply
    bool isTimeout = false;                   // no reply within the timeout: the service is silent
};

// Sends the call (never starting the service) and returns at once: false when it could not be
// sent (no connection), and `onReply` is then never run. Otherwise `onReply` runs once on the
// thread of `context`, from its event loop, when the reply comes or `timeoutMs` has passed,
// unless `context` was destroyed first (so a service that owns `context` is never called back
// after it has gone).
bool callAsync(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
               const QString& method, const QList<QVariant>& arguments, int timeoutMs, QObject* context,
               std::function<void(const Reply&)> onReply);

// The argument as text, when it is a D-Bus string.
std::optional<std::string> stringOf(const QVariant& value);
// A variant's content with every level of D-Bus variant taken off.
QVariant unwrapped(QVariant value);
// Whether a text from a service is within kMaxTextLength.
inline bool isWithinBounds(const QString& text) {
    return text.size() <= kMaxTextLength;
}

} // namespace vd::dbus
