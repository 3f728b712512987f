// The library controls of a workspace screen: the identity line's three forms, the name field's
// binding and underline, and the buttons beginning their focus sessions before their actions.
#include "Library/WorkspaceLibraryControls.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"

namespace workspace_library_controls_tests {
namespace {

// Every controls widget is parented to the window, which deletes it when the fixture goes. The
// registry, the name and the call list are shared by the widget's callbacks and the checks, so a
// test reads results here and not from the widget.
struct ControlsFixture : ::testing::Test {
  QWidget window;
  WorkspaceModalFocusRegistry registry;
  QString name;
  std::vector<std::string> calls;

  ControlsFixture() { WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry); }

  // The callbacks capture the fixture, so the name field reads and writes its name member
  // directly. Both actions are set and the separator is on; a test that wants them gone changes
  // the returned value.
  WorkspaceLibraryControls::Fields fields(std::optional<QString> editing, bool dirty, QString basedOn) {
    return {std::move(editing),
            dirty,
            std::move(basedOn),
            {[this] { return name; }, [this](const QString& text) { name = text; }},
            "Chain name",
            "Save",
            [this] { calls.push_back(registry.sessions.count("library-save") ? "save after session" : "save"); },
            [this] { calls.push_back(registry.sessions.count("library") ? "library after session" : "library"); },
            true};
  }
};

TEST_F(ControlsFixture, TheIdentityLineNamesTheEditedOrBaseEntryOrAsksForAName) {
  struct Case {
    std::optional<QString> editing;
    bool dirty;
    QString basedOn;
    QString shownName;
    bool italic;
  };
  // An edited entry wins over the base: "Walk" over "Base" shows "Walk", in italics because it has
  // unsaved changes. With nothing edited, the base entry is shown upright.
  const Case cases[] = {
      {"Walk", true, "Base", "Walk", true},
      {"Walk", false, "", "Walk", false},
      {std::nullopt, false, "Base", "Base", false},
  };
  // Starts with neither an edited nor a base entry, so the first case must also replace the name
  // field with an entry name.
  auto* controls = new WorkspaceLibraryControls(fields(std::nullopt, false, ""), &window);
  window.show();
  for (const Case& c : cases) {
    controls->setFields(fields(c.editing, c.dirty, c.basedOn));
    ASSERT_NE(controls->entryName(), nullptr);
    auto* entry = static_cast<ZelvoraWorkspaceTextLine*>(controls->entryName());
    EXPECT_EQ(entry->text(), c.shownName);
    EXPECT_EQ(entry->font().italic(), c.italic);
    EXPECT_EQ(controls->nameField(), nullptr);
    // The height stays at 24 in each form, so switching forms does not move what lies around the
    // line.
    EXPECT_EQ(controls->identityLine()->height(), 24);
  }
}

TEST_F(ControlsFixture, TheNameFieldWritesThroughAndTheButtonsBeginTheirSessionsFirst) {
  auto* controls = new WorkspaceLibraryControls(fields(std::nullopt, false, ""), &window);
  window.resize(400, 200);
  window.show();
  window.activateWindow();
  // Focus and key events depend on an active window, so the test stops here if activation fails.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_NE(controls->nameField(), nullptr);
  EXPECT_EQ(controls->nameField()->accessibleName(), "Chain name");
  // Grabs the underline anew on each call and samples the middle of its bottom pixel row, so the
  // colour reflects the focus at that moment.
  const auto underline = [&] {
    const QImage image = controls->nameUnderline()->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() - 1);
  };
  controls->nameField()->setFocus();
  QTest::keyClicks(controls->nameField(), "Walk");
  EXPECT_EQ(name, "Walk");
  // Red while focused, grey otherwise.
  EXPECT_GT(underline().red(), underline().green() + 80);
  // Equal fields set again must keep the same field in use; one rebuilt here would lose the focus
  // in the middle of typing.
  controls->setFields(fields(std::nullopt, false, ""));
  EXPECT_TRUE(controls->nameField()->hasFocus());
  controls->nameField()->clearFocus();
  // Grey has nearly equal channels, so a red and green difference under 20 passes, while the
  // focused red needed more than 80.
  EXPECT_LT(std::abs(underline().red() - underline().green()), 20);

  QTest::mouseClick(static_cast<QAbstractButton*>(controls->saveButton()), Qt::LeftButton);
  QTest::mouseClick(static_cast<QAbstractButton*>(controls->libraryButton()), Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"save after session", "library after session"}));
  EXPECT_TRUE(static_cast<ZelvoraWorkspaceButton*>(controls->saveButton())->primary());
  EXPECT_FALSE(static_cast<ZelvoraWorkspaceButton*>(controls->libraryButton())->primary());
  EXPECT_NE(controls->separator(), nullptr);

  // A null action removes its button altogether instead of leaving it disabled, and the pointers
  // to removed parts become null.
  auto bare = fields(std::nullopt, false, "");
  bare.onSave = nullptr;
  bare.onLibrary = nullptr;
  bare.showsSeparator = false;
  controls->setFields(std::move(bare));
  EXPECT_EQ(controls->saveButton(), nullptr);
  EXPECT_EQ(controls->libraryButton(), nullptr);
  EXPECT_EQ(controls->separator(), nullptr);
}

}  // namespace
}  // namespace workspace_library_controls_tests
