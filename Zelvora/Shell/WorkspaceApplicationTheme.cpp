#include "Shell/WorkspaceApplicationTheme.hpp"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "Shell/WorkspaceThemePreference.hpp"

namespace WorkspaceApplicationTheme {
namespace {

struct Follower {
  QPointer<QWidget> screen;
  std::optional<bool> forcedDark;
};

// Hears the desktop's theme change (the platform tells each window) while a scheme is forced: it
// sees every event of the application, so it is there only while a scheme is forced.
class ThemeWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool scheduled_ = false;
};

struct State {
  // The screens in the order they last called, the latest last.
  std::vector<Follower> followers;
  // The application's palette as the system gave it, kept while a scheme is forced.
  std::optional<QPalette> system;
  std::optional<bool> forced;
  // While the application's palette changes, the screens hear it and call again; that changes
  // nothing more.
  bool changing = false;
  QPointer<ThemeWatch> watch;
};

State& state() {
  static State shared;
  return shared;
}

// The scheme's palette, with the texts of what is disabled (a menu's Undo with nothing to undo)
// drawn between the text and the window colours, as the system's palette draws them.
QPalette applicationPalette(bool dark) {
  QPalette palette = WorkspaceThemePreference::schemePalette(dark);
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  constexpr float share = 0.45f;
  const QColor disabled = QColor::fromRgbF(text.redF() * share + window.redF() * (1 - share), text.greenF() * share + window.greenF() * (1 - share),
                                           text.blueF() * share + window.blueF() * (1 - share));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabled);
  return palette;
}

void update(const QObject* gone = nullptr) {
  State& shared = state();
  std::erase_if(shared.followers,
                [gone](const Follower& follower) { return follower.screen.isNull() || follower.screen.data() == gone; });
  const std::optional<bool> wanted = shared.followers.empty() ? std::nullopt : shared.followers.back().forcedDark;
  if (wanted == shared.forced || shared.changing) return;
  shared.forced = wanted;
  shared.changing = true;
  if (wanted) {
    if (!shared.system) shared.system = QApplication::palette();
    if (!shared.watch) {
      shared.watch = new ThemeWatch(qApp);
      qApp->installEventFilter(shared.watch);
    }
    QApplication::setPalette(applicationPalette(*wanted));
  } else {
    // The application's palette is the system's own again and follows the desktop by itself.
    delete shared.watch;
    if (shared.system) QApplication::setPalette(*std::exchange(shared.system, std::nullopt));
  }
  shared.changing = false;
}

// The system's palette read again while a scheme is forced: given back to the application for a
// moment (a palette of the system's own sets no colour, so it takes the desktop's as they are now),
// then the scheme's again.
void readSystemAgain() {
  State& shared = state();
  if (!shared.forced || !shared.system || shared.changing) return;
  shared.changing = true;
  QApplication::setPalette(*shared.system);
  shared.system = QApplication::palette();
  QApplication::setPalette(applicationPalette(*shared.forced));
  shared.changing = false;
}

bool ThemeWatch::eventFilter(QObject*, QEvent* event) {
  // Once for all the windows told of one change, after they have heard it.
  if (event->type() == QEvent::ThemeChange && !scheduled_) {
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          scheduled_ = false;
          readSystemAgain();
        },
        Qt::QueuedConnection);
  }
  return false;
}

}  // namespace

void follow(QWidget& screen, std::optional<bool> forcedDark) {
  State& shared = state();
  const auto known = std::find_if(shared.followers.begin(), shared.followers.end(),
                                  [&](const Follower& follower) { return follower.screen == &screen; });
  if (known != shared.followers.end()) {
    shared.followers.erase(known);
  } else {
    // A screen that goes no longer holds the application to its scheme.
    QObject::connect(&screen, &QObject::destroyed, qApp, [](QObject* gone) { update(gone); });
  }
  shared.followers.push_back({&screen, forcedDark});
  update();
}

QPalette systemPalette() {
  const State& shared = state();
  return shared.system ? *shared.system : QApplication::palette();
}

}  // namespace WorkspaceApplicationTheme
