/*
 * Drives a modal that keeps its last value on view while it fades out, following its presence
 * through mounting, entering, shown, exiting, settling and hidden. The owner's side is played by
 * setModal, which takes a value and an identity, or two nullopts to close. A hand-driven clock
 * moves the fades, and the tests read phase, opacity, content and retained value between steps.
 * The fixture's clock, presence and window are shared by the modal, so the order of clock calls in
 * a test decides which phase it sees.
 */
#include "Kit/ZelvoraWorkspaceRetainedModal.hpp"
#include "support/ManualFrameClock.hpp"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvora_workspace_retained_modal_tests {
namespace {

using Phase = ZelvoraWorkspaceModalPresence::Phase;
using Modal = ZelvoraWorkspaceRetainedModal<QString, QLineEdit>;

// Members are initialised in the order written, and the modal needs the clock, presence and window
// before it. The window is the modal's parent and deletes it unless a test has done so first,
// while the presence and clock are still alive.
struct RetainedModalTest : testing::Test {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::shared_ptr<ZelvoraWorkspaceModalPresence> presence = ZelvoraWorkspaceModalPresence::create(clock);
  QWidget window;
  int builds = 0;
  // The first function builds the content and counts it, the second updates content already there.
  // `builds` therefore tells a rebuilt view from an updated one.
  Modal* modal = new Modal(
      presence, true,
      [this](const QString& value) {
        ++builds;
        return new QLineEdit(value);
      },
      [](QLineEdit& field, const QString& value) { field.setText(value); }, &window, clock);

  QString shownText() const { return modal->content() == nullptr ? QString() : modal->content()->text(); }
  // The widget the pointer would reach at the content's centre.
  QWidget* underPointer() {
    // Sizes are set and the layout activated by hand because no event loop turn comes in between.
    // The content must exist, as it is dereferenced. childAt passes over widgets that are
    // transparent to the mouse and gives null where no child is hit.
    window.resize(240, 120);
    modal->resize(240, 120);
    modal->layout()->activate();
    return window.childAt(modal->content()->mapTo(&window, modal->content()->rect().center()));
  }
};

TEST_F(RetainedModalTest, FadesInAndKeepsTheLastValueWhileFadingOut) {
  window.show();
  modal->setModal("Export", "export");
  EXPECT_EQ(*presence->phase, Phase::mounting);
  EXPECT_EQ(shownText(), "Export");
  EXPECT_EQ(modal->contentOpacity(), 0);
  clock->frame();  // the one frame before the entrance
  EXPECT_EQ(*presence->phase, Phase::entering);
  // Opacity is read from the clock's time, so no frame is needed between moving it and checking.
  // The phase, however, changes only at finishAnimation below, after 0.19 s in total.
  clock->now += 0.09;
  EXPECT_GT(modal->contentOpacity(), 0);
  EXPECT_LT(modal->contentOpacity(), 1);
  clock->now += 0.1;
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::shown);
  EXPECT_EQ(modal->contentOpacity(), 1);
  EXPECT_TRUE(modal->content()->isEnabled());
  EXPECT_EQ(underPointer(), modal->content());

  // The owner closes it: the last value stays, fading, disabled and deaf to the pointer.
  modal->setModal(std::nullopt, std::nullopt);
  EXPECT_EQ(*presence->phase, Phase::exiting);
  EXPECT_EQ(shownText(), "Export");
  EXPECT_FALSE(modal->content()->isEnabled());
  EXPECT_NE(underPointer(), modal->content());
  clock->now += 0.09;
  EXPECT_LT(modal->contentOpacity(), 1);
  clock->now += 0.1;
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::settling);
  // The end of the fade is not yet the end of the content: two more frames pass before the view
  // and the retained value are dropped.
  clock->frame();
  clock->frame();
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(modal->content(), nullptr);
  EXPECT_FALSE(modal->retained().has_value());
}

TEST_F(RetainedModalTest, AHandoffClosesAtOnceAndLeavingTheScreenUnmounts) {
  modal->setModal("Library", "library");
  EXPECT_EQ(*presence->phase, Phase::hidden);  // nothing until the view is first shown
  window.show();
  EXPECT_EQ(*presence->phase, Phase::mounting);
  // The third argument skips the exit: the phase goes straight to hidden with the clock untouched.
  modal->setModal(std::nullopt, std::nullopt, true);
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(modal->content(), nullptr);

  modal->setModal("Library", "library");
  EXPECT_EQ(shownText(), "Library");
  // Deleting the child takes it off the window, so it is not deleted twice. The fixture's presence
  // outlives it and must not keep an anchor to the dead widget.
  delete modal;
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(presence->anchor(), nullptr);
}

// Hidden, alone or with its window, the modal unmounts at once and forgets its value; shown again
// it presents the owner's open modal afresh.
TEST_F(RetainedModalTest, HidingUnmountsAndShowingAgainPresents) {
  const auto hideModal = [this] { modal->hide(); };
  const auto hideWindow = [this] { window.hide(); };
  const auto showModal = [this] { modal->show(); };
  const auto showWindow = [this] { window.show(); };
  const struct {
    std::function<void()> hide, show;
  } cases[] = {{hideModal, showModal}, {hideWindow, showWindow}};
  window.show();
  modal->setModal("Export", "export");
  // Each pass starts in the mounting phase: the first from setModal above, the second from the
  // show that ended the pass before. The order of the steps in the body matters for that reason.
  for (const auto& c : cases) {
    clock->frame();
    clock->now += 0.2;
    clock->finishAnimation();
    ASSERT_EQ(*presence->phase, Phase::shown);
    c.hide();
    EXPECT_FALSE(*presence->isMounted);
    EXPECT_EQ(*presence->phase, Phase::hidden);
    EXPECT_EQ(presence->anchor(), nullptr);
    EXPECT_EQ(modal->content(), nullptr);
    EXPECT_FALSE(modal->retained().has_value());
    c.show();
    EXPECT_EQ(*presence->phase, Phase::mounting);
    // The retained value was cleared on hiding, so this text comes from the modal the owner still
    // holds open.
    EXPECT_EQ(shownText(), "Export");
  }
  // Closed while hidden: nothing comes back.
  modal->hide();
  modal->setModal(std::nullopt, std::nullopt);
  modal->show();
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(modal->content(), nullptr);
}

TEST_F(RetainedModalTest, ANewValueUnderTheSameIdentityKeepsTheViewThroughItsExit) {
  window.show();
  window.activateWindow();
  // A widget gets keyboard focus only in an active window, so the focus checks would mean nothing
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  modal->setModal("1 -> 0", "panel");
  clock->frame();
  clock->now += 0.2;
  clock->finishAnimation();
  // Kept to compare by address: later checks need the very same widget, not one with equal text.
  QLineEdit* field = modal->content();
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());

  // The owner updates the panel while it is open: no new life cycle, the same view, still focused.
  modal->setModal("1 -> 0 -> 1", "panel");
  EXPECT_EQ(*presence->phase, Phase::shown);
  EXPECT_EQ(modal->content(), field);
  // Still 1, so the new value went through the update function. A rebuild would have lost the
  // focus and cursor.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(field->text(), "1 -> 0 -> 1");
  EXPECT_TRUE(field->hasFocus());

  // Closed, it fades out showing its latest value, then goes.
  modal->setModal(std::nullopt, std::nullopt);
  EXPECT_EQ(*presence->phase, Phase::exiting);
  EXPECT_EQ(modal->content(), field);
  EXPECT_EQ(field->text(), "1 -> 0 -> 1");
  EXPECT_FALSE(field->isEnabled());
  clock->now += 0.09;
  EXPECT_GT(modal->contentOpacity(), 0);
  EXPECT_LT(modal->contentOpacity(), 1);
  clock->now += 0.1;
  clock->finishAnimation();
  clock->frame();
  clock->frame();
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(modal->content(), nullptr);
  EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace zelvora_workspace_retained_modal_tests
