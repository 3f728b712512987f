/*
 * Types into, clears and resets the colour fields of the view and compares three places after each
 * step: the text in the field, the colour in the preference store and the swatch the view shows.
 * Edits run from a field through the view into the store, and changes made in the store come back
 * to the fields and swatches. The fixture gives each test an empty settings file and a shown,
 * active view. Updates may arrive on a later turn, so the event loop is run before most results
 * are read.
 */
#include "Controls/WorkspaceColorsView.hpp"
#include "Controls/WorkspaceCanvasMenuHeader.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceUnderlinedField.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace workspace_colors_view_tests {
namespace {

using zelvora::WorkspaceColorField;
using Snapshot = zelvora::ChainWorkspaceViewPreferencesSnapshot;
using View = WorkspaceColorsView<Snapshot>;

struct ColorsFixture : testing::Test {
  // Declared first so that it is removed last, after the settings that write into it. Each test
  // gets a new folder, so nothing stored by one is seen by another.
  QTemporaryDir folder;
  QSettings defaults{folder.filePath("defaults.ini"), QSettings::IniFormat};
  View::Preferences preferences{defaults, "colors", Snapshot{}, zelvora::chainViewPreferencesSnapshot,
                                [](const std::string& text) { return zelvora::WorkspaceViewColor::named(text); }};
  NativeChainCanvasStyle style;
  int closes = 0;
  // Made in SetUp from the members above and destroyed before them.
  std::unique_ptr<View> view;

  void SetUp() override {
    // White canvas and black graph. A field without a stored colour shows the graph's black in its
    // swatch, which the tests rely on.
    style.background = {1, 1, 1, 1};
    style.graph = {0, 0, 0, 1};
    view = std::make_unique<View>(preferences, style, [this] { ++closes; }, [](std::exception_ptr) {});
    view->show();
    // Only a widget in the active window can have the keyboard focus, and the first test expects
    // it in the edge field right away.
    QApplication::setActiveWindow(view.get());
    QApplication::processEvents();
  }
  QLineEdit& text(WorkspaceColorField field) const { return *view->row(field).text; }
  // An empty text means that no colour is stored for the field.
  std::string stored(WorkspaceColorField field) const { return zelvora::colorText(*preferences.snapshot(), field); }
  QColor swatch(WorkspaceColorField field) const {
    const CanvasColor color = view->fields().swatches.at(field);
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue));
  }
};

TEST_F(ColorsFixture, TypingAppliesOnlyWhatTheStoreRecognises) {
  const auto edge = WorkspaceColorField::edgeColor;
  EXPECT_TRUE(text(edge).hasFocus());
  EXPECT_EQ(view->focusedField(), edge);
  EXPECT_EQ(view->row(edge).underlined->underlineColor(), ZelvoraPalette::accent().light);
  EXPECT_EQ(text(edge).accessibleName(), QStringLiteral("Edge color"));
  EXPECT_EQ(view->row(edge).clear->accessibleName(), QStringLiteral("Clear edge color"));

  // Five characters in, the text is no colour yet, so neither the store nor the swatch may change,
  // and there is nothing to clear.
  QTest::keyClicks(&text(edge), QStringLiteral("#12ab"));
  QApplication::processEvents();
  EXPECT_EQ(stored(edge), "");
  EXPECT_EQ(swatch(edge), QColor(Qt::black));
  EXPECT_FALSE(view->row(edge).clear->isVisible());
  QTest::keyClicks(&text(edge), QStringLiteral("c"));
  QApplication::processEvents();
  EXPECT_EQ(stored(edge), "");
  // Completes six digits. The store keeps its own lower-case form, #12abcd, while the field below
  // keeps the capital D.
  QTest::keyClicks(&text(edge), QStringLiteral("D"));
  QApplication::processEvents();
  EXPECT_EQ(stored(edge), "#12abcd");
  EXPECT_EQ(swatch(edge), QColor(0x12, 0xab, 0xcd));
  // The field keeps what was typed; the cross appears.
  EXPECT_EQ(text(edge).text(), QStringLiteral("#12abcD"));
  EXPECT_TRUE(view->row(edge).clear->isVisible());
  // Another window coming to the front leaves the field focused.
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  EXPECT_EQ(view->focusedField(), edge);
  EXPECT_EQ(view->row(edge).underlined->underlineColor(), ZelvoraPalette::accent().light);
  QApplication::setActiveWindow(view.get());

  // A pasted 40-character text is cut to 32 UTF-16 code units, and those are applied.
  const auto fill = WorkspaceColorField::nodeFillColor;
  text(fill).setFocus();
  // 3 letters and 37 spaces make 40. The cut leaves red and 29 spaces, which the store still reads
  // as red.
  const QString pasted = QStringLiteral("red") + QString(37, u' ');
  text(fill).insert(pasted);
  text(fill).textEdited(text(fill).text());
  QApplication::processEvents();
  EXPECT_EQ(view->fields().drafts.at(fill).size(), 32);
  EXPECT_EQ(text(fill).text().size(), 32);
  EXPECT_EQ(stored(fill), "red");
  EXPECT_EQ(swatch(fill), QColor(255, 0, 0));
  // The other fields followed the store: a hex colour shows no name.
  EXPECT_EQ(text(edge).text(), QString());
}

TEST_F(ColorsFixture, ClearResetAndEscape) {
  // Written to the store behind the view's back, so the fields can only learn of it from the
  // store.
  preferences.setColor(WorkspaceColorField::nodeColor, "blue");
  preferences.setColor(WorkspaceColorField::textColor, "#00ff00");
  QApplication::processEvents();
  EXPECT_EQ(text(WorkspaceColorField::nodeColor).text(), QStringLiteral("blue"));
  EXPECT_TRUE(view->row(WorkspaceColorField::textColor).clear->isVisible());

  QTest::mouseClick(view->row(WorkspaceColorField::nodeColor).clear, Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_EQ(stored(WorkspaceColorField::nodeColor), "");
  // Clearing must not leave the cursor in the field it emptied.
  EXPECT_EQ(view->focusedField(), std::nullopt);
  EXPECT_EQ(text(WorkspaceColorField::nodeColor).text(), QString());

  // The text colour is the one still stored, so its return to empty, and of its swatch to black,
  // shows what the reset did.
  QTest::mouseClick(&view->resetButton(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(stored(WorkspaceColorField::textColor), "");
  EXPECT_EQ(swatch(WorkspaceColorField::textColor), QColor(Qt::black));
  EXPECT_EQ(view->size(), QSize(286, 224));

  // The key goes to a text field and has to get from there to the view's close callback; the
  // header's button makes the second call.
  QTest::keyClick(&text(WorkspaceColorField::edgeColor), Qt::Key_Escape);
  QTest::mouseClick(&view->header().closeButton(), Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(closes, 2);
}

}  // namespace
}  // namespace workspace_colors_view_tests
