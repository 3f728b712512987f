/*
 * The constructor picks the source once: a recognised environment value is applied and nothing is
 * watched, otherwise the X connection supplies the atoms and an event filter is installed.
 * attach() looks up the owner of the settings selection, subscribes to its window and calls
 * read(), which hands the property's bytes to integerSetting(). From then on nativeEventFilter()
 * sends a changed property to read(), and a destroyed owner or a newly announced manager to
 * attach(), so owner_ follows the current manager.
 */
#include "Window/ZelvoraDesktopMotionPreference.hpp"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Kit/ZelvoraReducedMotion.hpp"

namespace {

constexpr const char* overrideVariable = "ZELVORA_REDUCE_MOTION";

// Null without a QGuiApplication or on a platform other than X11, such as Wayland; callers then
// leave motion as it is.
xcb_connection_t* connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The first screen's root, matching the selection _XSETTINGS_S0, which belongs to screen 0.
xcb_window_t firstRoot(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The 0 passed as only_if_exists makes the server create a missing atom, so the names can be
// compared even before a settings manager has ever run.
std::uint32_t atom(xcb_connection_t* c, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
  return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

// Adds `events` to what this connection hears of `window`, keeping what it heard already.
void listen(xcb_connection_t* c, xcb_window_t window, std::uint32_t events) {
  const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
  if (!attributes) return;
  // The server replaces this client's whole mask for the window. Writing `events` alone would cut
  // off what Qt selected on the root window over the same connection.
  const std::uint32_t mask = attributes->your_event_mask | events;
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

// Reads the unsigned integers of the settings bytes in their own byte order.
class SettingsReader {
 public:
  explicit SettingsReader(const QByteArray& bytes) : bytes_(bytes) {}
  // The reading methods check no bounds themselves, so has() must cover the bytes before each of
  // them is called.
  bool has(qsizetype count) const { return count >= 0 && at_ + count <= bytes_.size(); }
  void skip(qsizetype count) { at_ += count; }
  std::uint8_t card8() { return std::uint8_t(bytes_[at_++]); }
  std::uint32_t card(int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint32_t byte = std::uint8_t(bytes_[at_ + i]);
      // The bytes 01 02 read as 258 with the most significant first, and as 513 otherwise.
      value |= mostSignificantFirst_ ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    at_ += size;
    return value;
  }
  std::string_view text(qsizetype length) const { return std::string_view(bytes_.constData() + at_, std::size_t(length)); }
  void setMostSignificantFirst(bool first) { mostSignificantFirst_ = first; }

 private:
  // Held by reference: the byte array must outlive the reader.
  const QByteArray& bytes_;
  qsizetype at_ = 0;
  bool mostSignificantFirst_ = false;
};

// Names and strings are padded to a multiple of four bytes: 5 becomes 8, and 20 stays 20.
qsizetype padded(qsizetype length) { return (length + 3) / 4 * 4; }

}  // namespace

std::optional<bool> ZelvoraDesktopMotionPreference::fromEnvironment(const QByteArray& value) {
  const QByteArray text = value.trimmed().toLower();
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  // An unset, empty or unrecognised value counts as no override, and the constructor goes on to
  // the desktop's setting.
  return std::nullopt;
}

std::optional<std::int32_t> ZelvoraDesktopMotionPreference::integerSetting(const QByteArray& settings, std::string_view name) {
  SettingsReader reader(settings);
  // The header takes 12 bytes: the byte order, three unused bytes, the serial and the number of
  // settings.
  if (!reader.has(12)) return std::nullopt;
  const std::uint8_t order = reader.card8();
  if (order > 1) return std::nullopt;
  reader.setMostSignificantFirst(order == 1);
  reader.skip(3);
  reader.card(4);  // the settings manager's serial
  const std::uint32_t count = reader.card(4);
  // The count comes from the data, so each entry is checked against the bytes left; too large a
  // count ends in none. An integer entry with a 20-byte name takes 4 + 20 + 4 + 4 = 32 bytes.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!reader.has(4)) return std::nullopt;
    const std::uint8_t type = reader.card8();
    reader.skip(1);
    const qsizetype nameLength = reader.card(2);
    // The extra 4 covers the serial that follows the padded name.
    if (!reader.has(padded(nameLength) + 4)) return std::nullopt;
    const bool named = reader.text(nameLength) == name;
    reader.skip(padded(nameLength));
    reader.card(4);  // the serial of its last change
    switch (type) {
      case 0: {
        if (!reader.has(4)) return std::nullopt;
        const auto value = std::int32_t(reader.card(4));
        if (named) return value;
        break;
      }
      // A string's value is skipped to reach the next entry. If it bears the wanted name, the
      // search ends with none, as the setting is no integer.
      case 1: {
        if (!reader.has(4)) return std::nullopt;
        const qsizetype length = reader.card(4);
        if (!reader.has(padded(length))) return std::nullopt;
        reader.skip(padded(length));
        if (named) return std::nullopt;
        break;
      }
      case 2:
        if (!reader.has(8)) return std::nullopt;
        reader.skip(8);
        if (named) return std::nullopt;
        break;
      // An unknown type has an unknown length, so the start of the next entry cannot be found.
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

ZelvoraDesktopMotionPreference::ZelvoraDesktopMotionPreference() {
  if (const std::optional<bool> forced = fromEnvironment(qgetenv(overrideVariable))) {
    ZelvoraReducedMotion::setEnabled(*forced);
    return;
  }
  xcb_connection_t* c = connection();
  if (c == nullptr) return;
  settingsAtom_ = atom(c, "_XSETTINGS_SETTINGS");
  selectionAtom_ = atom(c, "_XSETTINGS_S0");
  managerAtom_ = atom(c, "MANAGER");
  // A settings manager that starts later announces itself to the root window.
  listen(c, firstRoot(c), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  // Needs the atoms above, and follows the root subscription so that a manager starting between
  // the two steps is still announced.
  attach();
  qGuiApp->installNativeEventFilter(this);
  watching_ = true;
}

ZelvoraDesktopMotionPreference::~ZelvoraDesktopMotionPreference() {
  if (watching_ && qGuiApp != nullptr) qGuiApp->removeNativeEventFilter(this);
}

void ZelvoraDesktopMotionPreference::attach() {
  xcb_connection_t* c = connection();
  if (c == nullptr) return;
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selectionAtom_), nullptr), &std::free);
  // With no owner, read() returns early and the last motion setting stays in force.
  owner_ = reply ? reply->owner : std::uint32_t(XCB_NONE);
  if (owner_ != XCB_NONE) listen(c, owner_, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  xcb_flush(c);
  read();
}

void ZelvoraDesktopMotionPreference::read() {
  xcb_connection_t* c = connection();
  if (c == nullptr || owner_ == XCB_NONE) return;
  // The length is counted in 32-bit units, so up to 4 MiB are fetched.
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, owner_, settingsAtom_, settingsAtom_, 0, 1u << 20), nullptr), &std::free);
  // A missing property comes back with format 0 and is passed over here.
  if (!reply || reply->format != 8) return;
  const QByteArray settings(static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
  // Animations off is reduced motion; a desktop that says nothing leaves motion as it was.
  if (const std::optional<std::int32_t> animations = integerSetting(settings, "Gtk/EnableAnimations"))
    ZelvoraReducedMotion::setEnabled(*animations == 0);
}

bool ZelvoraDesktopMotionPreference::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client. A manager's announcement arrives that way, as
  // 33 + 128 = 161, and would match no case unmasked.
  switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
      if (owner_ != XCB_NONE && property->window == owner_ && property->atom == settingsAtom_) read();
      break;
    }
    case XCB_DESTROY_NOTIFY:
      // The lookup finds a successor or clears owner_, in which case a later announcement attaches
      // again.
      if (owner_ != XCB_NONE && static_cast<const xcb_destroy_notify_event_t*>(message)->window == owner_) attach();
      break;
    case XCB_CLIENT_MESSAGE: {
      const auto* client = static_cast<const xcb_client_message_event_t*>(message);
      // The message's second value names the selection taken, so managers of other selections are
      // ignored.
      if (client->type == managerAtom_ && client->format == 32 && client->data.data32[1] == selectionAtom_) attach();
      break;
    }
    default: break;
  }
  // False lets Qt go on handling the event, including those acted on here.
  return false;
}
