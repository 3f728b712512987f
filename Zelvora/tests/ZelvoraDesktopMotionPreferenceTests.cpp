// The desktop's reduce-motion preference: the settings bytes read, the environment override, and
// a settings manager on the test's own X display whose Gtk/EnableAnimations the application follows.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Kit/ZelvoraReducedMotion.hpp"
#include "Window/ZelvoraDesktopMotionPreference.hpp"

namespace zelvora_desktop_motion_preference_tests {
namespace {

// One setting of an _XSETTINGS_SETTINGS property: an integer, a string or a colour.
struct Setting {
  // 0 is an integer, 1 a string and 2 a colour; the type decides which of the value fields below
  // is written.
  std::uint8_t type;
  std::string name;
  std::int32_t integer = 0;
  std::string text = {};
};

// The property's bytes as a settings manager writes them, in either byte order.
QByteArray settingsBytes(bool mostSignificantFirst, const std::vector<Setting>& settings) {
  QByteArray bytes;
  // Appends the low bytes of a value in the chosen order. With size 4, the value 7 becomes 00 00
  // 00 07 when the most significant byte comes first (the first shift is 24) and 07 00 00 00
  // otherwise (the first shift is 0).
  const auto card = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = mostSignificantFirst ? 8 * (size - 1 - i) : 8 * i;
      bytes.append(char((value >> shift) & 0xff));
    }
  };
  // Pads the whole buffer to a multiple of four, which pads the text itself because every text
  // starts on such a boundary. "Net/ThemeName" has 13 bytes and gets three zeros;
  // "Gtk/EnableAnimations" has 20 and gets none.
  const auto padded = [&](const std::string& text) {
    bytes.append(text.data(), qsizetype(text.size()));
    while (bytes.size() % 4 != 0) bytes.append('\0');
  };
  // The first byte names the byte order of all the numbers after it; three filler bytes bring the
  // header back to a multiple of four.
  bytes.append(char(mostSignificantFirst ? 1 : 0));
  bytes.append(3, '\0');
  card(7, 4);
  card(std::uint32_t(settings.size()), 4);
  for (const Setting& setting : settings) {
    bytes.append(char(setting.type));
    bytes.append('\0');
    card(std::uint32_t(setting.name.size()), 2);
    padded(setting.name);
    card(3, 4);
    if (setting.type == 0) card(std::uint32_t(setting.integer), 4);
    if (setting.type == 1) {
      card(std::uint32_t(setting.text.size()), 4);
      padded(setting.text);
    }
    // A colour's value takes eight bytes, all zero here. A reader must step over them to find the
    // setting that follows.
    if (setting.type == 2) {
      card(0, 4);
      card(0, 4);
    }
  }
  return bytes;
}

const std::string animations = "Gtk/EnableAnimations";

TEST(ZelvoraDesktopMotionPreference, ReadsTheIntegerSettingInEitherByteOrderAndNothingElse) {
  const Setting theme{1, "Net/ThemeName", 0, "Adwaita"};
  const Setting colour{2, "Gtk/Colour"};
  // The cut at 30 bytes falls inside the first setting: 12 bytes of header, 4 before the name and
  // 13 of name make 29, so the name's padding is already incomplete. The unknown byte order is a
  // first byte of 7, neither 0 nor 1.
  const struct {
    const char* what;
    QByteArray bytes;
    // Empty means that no integer of that name could be read, which has to stay distinct from a
    // setting that is present and 0.
    std::optional<std::int32_t> read;
  } cases[] = {
      {"off, least significant first", settingsBytes(false, {{0, animations, 0}}), 0},
      {"on, most significant first", settingsBytes(true, {{0, animations, 1}}), 1},
      {"after a string and a colour", settingsBytes(true, {theme, colour, {0, animations, 0}}), 0},
      {"absent", settingsBytes(false, {theme, {0, "Gtk/CursorBlink", 0}}), std::nullopt},
      {"a string of that name", settingsBytes(false, {{1, animations, 0, "0"}}), std::nullopt},
      {"cut short", settingsBytes(false, {theme, {0, animations, 0}}).left(30), std::nullopt},
      {"an unknown byte order", QByteArray(16, '\x07'), std::nullopt},
      {"empty", QByteArray(), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZelvoraDesktopMotionPreference::integerSetting(c.bytes, animations), c.read) << c.what;

  // Surrounding blanks and letter case do not matter. An empty or unknown word forces nothing,
  // which differs from forcing false.
  for (const auto& [value, forced] : std::vector<std::pair<QByteArray, std::optional<bool>>>{
           {"1", true}, {"true", true}, {" 0 ", false}, {"FALSE", false}, {"", std::nullopt}, {"yes", std::nullopt}})
    EXPECT_EQ(ZelvoraDesktopMotionPreference::fromEnvironment(value), forced) << value.toStdString();
}

// A settings manager of the test's own: a window owning the screen's settings selection, its
// settings property holding Gtk/EnableAnimations.
class SettingsManager {
 public:
  // The window is never mapped; it exists to own the selection and to carry the property. The
  // selection's name ends in the screen number, here 0. The ownership request may wait in the
  // connection's buffer until publish() flushes it.
  explicit SettingsManager(xcb_connection_t* c) : c_(c), window_(xcb_generate_id(c)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    settings_ = atom("_XSETTINGS_SETTINGS");
    xcb_set_selection_owner(c, window_, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
  }
  // Destroying the owner window gives up the selection too. The flush sends the request now, since
  // the connection stays open and might otherwise hold it back.
  ~SettingsManager() {
    xcb_destroy_window(c_, window_);
    xcb_flush(c_);
  }
  // Replaces the whole property, whose type is the same atom as its name. The X server reports
  // each such write to clients watching the window, even when the bytes are unchanged. The theme
  // name comes first, so a reader has to walk past a string.
  void publish(std::int32_t enableAnimations) {
    const QByteArray bytes = settingsBytes(false, {{1, "Net/ThemeName", 0, "Adwaita"}, {0, animations, enableAnimations}});
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, settings_, settings_, 8, std::uint32_t(bytes.size()), bytes.constData());
    xcb_flush(c_);
  }

 private:
  // Waits for the server's answer and creates the atom if it does not exist yet. The reply is the
  // caller's to free; a failed request gives a null reply and the result XCB_ATOM_NONE.
  std::uint32_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t found = reply != nullptr ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  }

  // Borrowed from the application, so it is never closed here.
  xcb_connection_t* c_;
  xcb_window_t window_;
  std::uint32_t settings_ = XCB_ATOM_NONE;
};

TEST(ZelvoraDesktopMotionPreference, FollowsTheDesktopsSettingsManagerUnlessTheEnvironmentSaysOtherwise) {
  // Null when Qt runs on a platform other than X11.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr) << "the view tests run on an X display";
  // The flag is shared by the whole process. Starting from false shows that the true below comes
  // from the preference.
  ZelvoraReducedMotion::setEnabled(false);
  {
    SettingsManager manager(x11->connection());
    manager.publish(0);
    {
      // Animations were published as off before this object exists, and the flag is checked with
      // no event loop turn in between, so the constructor itself must read the desktop's value.
      const ZelvoraDesktopMotionPreference preference;
      EXPECT_TRUE(ZelvoraReducedMotion::enabled()) << "animations off on the desktop";
      // The desktop switches them on again, and then off: each change is followed.
      manager.publish(1);
      // Later changes arrive as X events, so the event loop has to run before the flag can follow.
      EXPECT_TRUE(QTest::qWaitFor([] { return !ZelvoraReducedMotion::enabled(); }, 3000)) << "animations on again";
      manager.publish(0);
      EXPECT_TRUE(QTest::qWaitFor([] { return ZelvoraReducedMotion::enabled(); }, 3000)) << "animations off again";
    }
    // The environment holds over the desktop.
    qputenv("ZELVORA_REDUCE_MOTION", "0");
    { const ZelvoraDesktopMotionPreference preference; }
    // The manager's last published value still has animations off, so false here goes against the
    // desktop.
    EXPECT_FALSE(ZelvoraReducedMotion::enabled());
    // Removed so that later tests in the same process do not inherit the override.
    qunsetenv("ZELVORA_REDUCE_MOTION");
  }
  ZelvoraReducedMotion::setEnabled(false);
}

}  // namespace
}  // namespace zelvora_desktop_motion_preference_tests
