/*
 * Runs a private dbus-daemon for one X display, has the org.a11y.Bus launcher on it switch
 * accessibility on, and keeps the addresses of both buses. The constructor does this in a fixed
 * order: environment, daemon, address read from its standard output, a short-lived libdbus
 * connection, then the two launcher calls. Failures go through busFailure, which throws, so a
 * constructed object has two non-empty addresses. The destructor stops the daemon.
 */
#include "support/AccessibilityBus.hpp"

#include <QProcessEnvironment>

#include <dbus/dbus.h>

#include <memory>
#include <stdexcept>

namespace zelvora::acceptance {

namespace {

[[noreturn]] void busFailure(const QString& what) { throw std::runtime_error(what.toStdString()); }

constexpr const char* launcherName = "org.a11y.Bus";
constexpr const char* launcherPath = "/org/a11y/bus";
// The launcher starts on the first call; on a loaded machine that takes a while.
constexpr int callTimeout = 30000;

// libdbus wants a private connection closed before its last reference is dropped, and forbids
// closing a shared one. This deleter therefore fits only connections from
// dbus_connection_open_private.
struct ConnectionClose {
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Frees the message libdbus may have stored, also when busFailure unwinds the stack. Copies are
// barred because two of them would free the same message.
class Error {
 public:
  Error() { dbus_error_init(&error_); }
  ~Error() { dbus_error_free(&error_); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  DBusError* operator&() { return &error_; }
  QString text() const { return QString::fromUtf8(error_.message != nullptr ? error_.message : "no message"); }

 private:
  DBusError error_;
};

// The caller keeps ownership of `request`; the returned Message owns the reply. An error reply
// from the launcher also comes back as null with `error` filled in, so one check covers both a
// refusal and a timeout.
Message call(DBusConnection* connection, DBusMessage* request, const char* what) {
  Error error;
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, request, callTimeout, &error);
  if (reply == nullptr) busFailure(QString("the bus launcher did not answer %1: %2").arg(what, error.text()));
  return Message(reply);
}

// The launcher's status enabled: org.a11y.Status.IsEnabled set to true.
void enable(DBusConnection* connection) {
  Message request(dbus_message_new_method_call(launcherName, launcherPath, DBUS_INTERFACE_PROPERTIES, "Set"));
  const char* interface = "org.a11y.Status";
  const char* property = "IsEnabled";
  // libdbus reads a boolean as 32 bits through the pointer it is given, so this must be a
  // dbus_bool_t and not a C++ bool.
  dbus_bool_t enabled = TRUE;
  DBusMessageIter arguments, variant;
  dbus_message_iter_init_append(request.get(), &arguments);
  dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &interface);
  dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &property);
  // Set takes the interface, the property and a variant (signature ssv). The variant has to be
  // closed again before the message is sent.
  dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &enabled);
  dbus_message_iter_close_container(&arguments, &variant);
  call(connection, request.get(), "the enabling of accessibility");
}

QString accessibilityAddressOf(DBusConnection* connection) {
  Message request(dbus_message_new_method_call(launcherName, launcherPath, launcherName, "GetAddress"));
  const Message reply = call(connection, request.get(), "the accessibility bus's address");
  Error error;
  const char* address = nullptr;
  if (!dbus_message_get_args(reply.get(), &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) || address == nullptr)
    busFailure("the bus launcher gave no address: " + error.text());
  // `address` points into the reply's memory, so the text is copied before `reply` is released on
  // return.
  return QString::fromUtf8(address);
}

}  // namespace

AccessibilityBus::AccessibilityBus(const QString& displayName) {
  if (!folder_.isValid()) busFailure("no temporary folder for the session bus");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The launcher the daemon starts publishes the accessibility bus on this desktop's screen too.
  environment.insert("DISPLAY", displayName);
  environment.insert("HOME", folder_.path());
  environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
  environment.insert("XDG_CACHE_HOME", folder_.filePath("cache"));
  environment.insert("XDG_RUNTIME_DIR", folder_.path());
  // Settings kept in memory only: no desktop settings service of the machine is asked.
  environment.insert("GSETTINGS_BACKEND", "memory");
  // Inherited addresses would lead the daemon's children to the buses of the surrounding desktop
  // instead of this one.
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  environment.remove("AT_SPI_BUS_ADDRESS");
  daemon_.setProcessEnvironment(environment);
  daemon_.setProgram("dbus-daemon");
  // With --nofork the daemon stays the direct child of `daemon_`, so its state and terminate()
  // concern the bus itself. Descriptor 1 is the standard output read below.
  daemon_.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1", "--address=unix:dir=" + folder_.path()});
  daemon_.setStandardErrorFile(folder_.filePath("dbus.log"));
  daemon_.start();
  if (!daemon_.waitForStarted(5000)) busFailure("dbus-daemon did not start (install the Debian package dbus)");
  // Waits for a whole line, up to 10 s for each piece of output. If the daemon ends or stays
  // silent without printing, the loop stops and the empty address is caught below.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
  }
  sessionAddress_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (sessionAddress_.isEmpty()) busFailure("dbus-daemon did not report its address");

  Error error;
  Connection connection(dbus_connection_open_private(sessionAddress_.toUtf8().constData(), &error));
  if (connection == nullptr) busFailure("cannot reach the session bus: " + error.text());
  // A connection opened privately has not introduced itself to the bus yet; it must register
  // before it may send the launcher calls.
  if (!dbus_bus_register(connection.get(), &error)) busFailure("cannot join the session bus: " + error.text());
  enable(connection.get());
  accessibilityAddress_ = accessibilityAddressOf(connection.get());
  if (accessibilityAddress_.isEmpty()) busFailure("the accessibility bus has no address (install the Debian package at-spi2-core)");
}

AccessibilityBus::~AccessibilityBus() {
  // The launcher, the accessibility bus and its registry end with the session bus they serve.
  if (daemon_.state() == QProcess::NotRunning) return;
  // Stopped here, before the members are destroyed, because the daemon's socket and log lie in
  // `folder_`. A daemon that ignores the request for 3 s is killed.
  daemon_.terminate();
  if (!daemon_.waitForFinished(3000)) {
    daemon_.kill();
    daemon_.waitForFinished(3000);
  }
}

}  // namespace zelvora::acceptance
