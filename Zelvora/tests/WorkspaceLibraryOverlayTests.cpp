// The library overlay over a real library coordinator, in an offscreen window driven by the
// manual frame clock: the layers' sizes, the browser made inert and blurred under a form, Escape in
// a form, and the focus registry left clean once a form has closed.
#include "Library/WorkspaceLibraryOverlay.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ManualFrameClock.hpp"

namespace workspace_library_overlay_tests {
namespace {

struct Entry {
  std::string id;
  std::string name;
  friend bool operator==(const Entry&, const Entry&) = default;
};
using Coordinator = zelvora::WorkspaceLibraryCoordinator<Entry, int, int>;
using Overlay = WorkspaceLibraryOverlay<Entry, int, int>;

// Handling one event can post another, so a single pass might leave queued work behind; three
// passes let short chains finish.
void settle() {
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// The coordinator is real, but its loader yields no entries. Tests set its visibility and sessions
// directly, then call followNow so that the overlay takes up the change at once.
struct OverlayFixture : ::testing::Test {
  // Shared with the overlay, so time in its fades moves only when a test moves it.
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::shared_ptr<Coordinator> coordinator = std::make_shared<Coordinator>(
      "local", "edited", std::vector<std::string>{"samples", "local"}, [](const std::string&) { return true; },
      [](const std::string&) -> QCoro::Task<std::vector<Entry>> { co_return std::vector<Entry>{}; },
      [](const Entry&) { return 0; }, [](const Entry& e) { return e.name; }, [](const Entry&) { return std::string(); },
      [](const Entry&) { return std::string(); });
  QWidget window;
  WorkspaceModalFocusRegistry registry;
  QPushButton* saveButton = new QPushButton("Save", &window);
  std::vector<std::string> calls;
  Overlay* overlay = nullptr;

  OverlayFixture() {
    WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
    // The id "save" is the one openSave passes to beginSession; the match is how the registry
    // finds this button when the focus is to go back.
    workspaceModalLauncher(saveButton, "save");
    // The cancel callbacks only record the call and leave the coordinator's session set, so a form
    // stays open after Escape until the test clears the session.
    overlay = new Overlay(
        coordinator, &registry, [this] { calls.push_back("cancel save"); }, [this] { calls.push_back("cancel delete"); },
        [] { return new QLabel("browser"); },
        [](const Coordinator::SaveSession& session) {
          // The title becomes the field's text, which lets a test tell which session value the
          // layer is showing.
          auto* form = new QLineEdit(QString::fromStdString(session.title));
          form->setFixedHeight(120);
          return form;
        },
        [](const Coordinator::DeleteSession& session) { return new QLabel(QString::fromStdString(session.entry.name)); },
        &window, clock);
    window.resize(1200, 800);
    overlay->resize(1200, 800);
    window.show();
    window.activateWindow();
    // An ASSERT cannot be used in a constructor because it returns from the function, so this
    // check only records a failure.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Plays a presence's fade to its end.
  void finishFades() {
    // One round starts the pending animations, moves the time on by 0.5, finishes them and
    // delivers the frames that follow. Further rounds catch work that the end of a fade sets off.
    for (int round = 0; round < 4; ++round) {
      clock->frame();
      clock->now += 0.5;
      while (!clock->animations.empty()) clock->finishAnimation();
      clock->frame();
      clock->frame();
      clock->frame();
      settle();
    }
  }
  // Begins the focus session before the coordinator's session appears, in the order a real button
  // click follows, so the form finds its focus session when it is mounted.
  void openSave() {
    registry.beginSession("library-save", "save");
    coordinator->saveSession() = Coordinator::SaveSession{"5b1c", 0, 0, "Save Graph", false};
    overlay->followNow();
    finishFades();
  }
};

TEST_F(OverlayFixture, SizesItsLayersWithinTheMargin) {
  // Opens all three layers together, so one pass checks every size and the stacking.
  coordinator->isLibraryVisible() = true;
  coordinator->deleteSession() = Coordinator::DeleteSession{{"a", "Alpha"}, false, "", true};
  openSave();
  EXPECT_EQ(overlay->browserHolder()->size(), QSize(820, 760));
  EXPECT_EQ(overlay->saveLayer()->width(), 560);
  EXPECT_EQ(overlay->deleteLayer()->width(), 400);
  // The delete confirmation lies above the save form.
  EXPECT_GT(window.children().indexOf(overlay), -1);
  // Qt paints later siblings over earlier ones, so a higher child index means the layer lies on
  // top.
  EXPECT_GT(overlay->children().indexOf(overlay->deleteLayer()), overlay->children().indexOf(overlay->saveLayer()));

  // At a width of 400 the margin leaves 400 - 36 = 364, below all three maximums (820, 560 and
  // 400), so the layers end up equally wide.
  overlay->resize(400, 800);
  settle();
  EXPECT_EQ(overlay->browserHolder()->width(), 364);
  EXPECT_EQ(overlay->saveLayer()->width(), 364);
  EXPECT_EQ(overlay->deleteLayer()->width(), 364);
}

TEST_F(OverlayFixture, AFormMakesTheBrowserInertAtOnceAndBlursIt) {
  coordinator->isLibraryVisible() = true;
  overlay->followNow();
  finishFades();
  ASSERT_NE(overlay->browserHolder(), nullptr);
  EXPECT_TRUE(overlay->browserHolder()->isEnabled());
  EXPECT_EQ(overlay->browserBlur(), 0);
  EXPECT_EQ(overlay->layerScale(0), 1);

  // No focus session is begun here: the browser's state must follow from the coordinator alone.
  coordinator->saveSession() = Coordinator::SaveSession{"5b1c", 0, 0, "Save Graph", false};
  overlay->followNow();
  // Read before any frame has run. If the browser became inert only at the end of the fade, clicks
  // could still reach it under the form.
  EXPECT_FALSE(overlay->browserHolder()->isEnabled());
  EXPECT_TRUE(overlay->browserHolder()->testAttribute(Qt::WA_TransparentForMouseEvents));
  finishFades();
  EXPECT_EQ(overlay->browserBlur(), ZelvoraWorkspaceModalPresence::restingBlur);

  // The form closes, then the library: the browser fades out; the backdrop stays with the overlay.
  // (The test clock drives one display link at a time, so the two fades are played one after the
  // other.)
  coordinator->saveSession() = std::nullopt;
  overlay->followNow();
  // The browser takes input again as soon as the form starts to close, before the fade has played.
  EXPECT_TRUE(overlay->browserHolder()->isEnabled());
  finishFades();
  coordinator->isLibraryVisible() = false;
  overlay->followNow();
  finishFades();
  // The holder is gone only once its fade has finished, hence finishFades before this check.
  EXPECT_EQ(overlay->browserHolder(), nullptr);
  const QImage image = window.grab().toImage();
  // The point (10, 10) lies in the margin, outside the browser's area, so it samples the backdrop.
  EXPECT_LT(image.pixelColor(10, 10).lightness(), 160);
}

TEST_F(OverlayFixture, EscapeCancelsTheFormAndAClosedFormLeavesNoMarkOrSession) {
  openSave();
  // The fixture only began the session; the mounted mark comes from the overlay showing the form.
  EXPECT_TRUE(registry.mounted.count("library-save"));
  ASSERT_TRUE(registry.sessions.count("library-save"));
  auto* field = overlay->saveLayer()->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Escape);
  // Exactly one call, from the save form. The session is still set, so the layer remains for the
  // next step.
  EXPECT_EQ(calls, (std::vector<std::string>{"cancel save"}));

  // A new value of the same session goes into the layer already shown.
  coordinator->saveSession() = Coordinator::SaveSession{"5b1c", 0, 0, "Save before closing", true};
  overlay->followNow();
  ASSERT_NE(overlay->saveLayer()->findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(overlay->saveLayer()->findChild<QLineEdit*>()->text(), "Save before closing");
  EXPECT_TRUE(registry.mounted.count("library-save"));

  coordinator->saveSession() = std::nullopt;
  overlay->followNow();
  finishFades();
  // Content, mounted mark and focus session must all be gone; a leftover of either registry record
  // would affect the next form opened under this id.
  EXPECT_EQ(overlay->saveLayer()->findChild<QLineEdit*>(), nullptr);
  EXPECT_FALSE(registry.mounted.count("library-save"));
  EXPECT_FALSE(registry.sessions.count("library-save"));
  // The focus is given back on a later turn of the event loop, so queued events must run before it
  // is read.
  settle();
  EXPECT_TRUE(saveButton->hasFocus()) << "the keyboard goes back to the control that opened the form";
}

}  // namespace
}  // namespace workspace_library_overlay_tests
